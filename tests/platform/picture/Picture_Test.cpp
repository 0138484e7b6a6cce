#include "../../support/Process_Memory.h"
#include "Hostile_Pictures.h"
#include "Picture_Helper_Process.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/icon_file/Icon_File.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Picture_Check.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

/** A few kilobytes of PNG that decode to a picture of side x side pixels. */
std::string Png_Bomb(int side)
{
    QImage picture(side, side, QImage::Format_Mono);
    picture.fill(0);
    return Encoded(picture, "png");
}

std::string Big_Endian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16 & 0xff), char(value >> 8 & 0xff), char(value & 0xff)};
}

/** A whole chunk: length, type, data and CRC. */
std::string Chunk(const std::string &type, const std::string &data)
{
    const std::string typed = type + data;
    return Big_Endian(uint32_t(data.size())) + typed +
           Big_Endian(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
}

/** The PNG with bytes put in after its header chunk (signature 8 bytes, header chunk 25). */
std::string After_Header(const std::string &png, const std::string &bytes)
{
    return png.substr(0, 33) + bytes + png.substr(33);
}

/** Size bytes of one letter deflated, made a megabyte at a time so the test never holds them all. */
std::string Deflated_Letters(size_t size, char letter = 'x')
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15, 8, Z_RLE);
    const std::string block(1 << 20, letter);
    std::string out, buffer(1 << 16, '\0');
    for (size_t left = size; left > 0 || stream.avail_in > 0;) {
        const size_t take = std::min(left, block.size());
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.data()));
        stream.avail_in = uInt(take);
        left -= take;
        int result;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            result = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (left == 0 && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

/** A one-frame icon file whose frame is the given bytes, as icons of 256 pixels store PNG. */
std::string Icon_Holding(const std::string &frame)
{
    std::string icon("\0\0\1\0\1\0", 6);
    std::string entry("\0\0\0\0\1\0\x20\0", 8);
    const uint32_t size = uint32_t(frame.size()), offset = 22;
    for (uint32_t value : {size, offset})
        for (int i = 0; i < 4; ++i)
            entry += char(value >> (8 * i) & 0xff);
    return icon + entry + frame;
}

std::string Repeated(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

/** An SVG whose gradients each take their stops from the one before: count references in a row. */
std::string Gradient_Chain(int count)
{
    std::string svg = "<svg xmlns:xlink='http://www.w3.org/1999/xlink'><linearGradient id='g0'/>";
    for (int i = 1; i <= count; ++i)
        svg += "<linearGradient id='g" + std::to_string(i) + "' xlink:href='#g" + std::to_string(i - 1) + "'/>";
    return svg + "</svg>";
}

QImage Filled(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QImage Red(int width, int height)
{
    QImage small(width, height, QImage::Format_ARGB32);
    small.fill(Qt::red);
    return small;
}

/** The markup in UTF-16 with its byte-order mark, as an editor may save it. */
std::string Utf16(const char *markup)
{
    const QString text = QChar(QChar::ByteOrderMark) + QString::fromUtf8(markup);
    return std::string(reinterpret_cast<const char *>(text.utf16()), size_t(text.size()) * 2);
}

} // namespace

TEST(Picture, FramesBeyondTheLimitsAreNotDecoded)
{
    const std::string bomb = Png_Bomb(12000);
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_TRUE(Picture::Decode(bomb, Picture::Icon_Limits).isNull());
    EXPECT_TRUE(Icon_File::Read(bomb, 16).isNull()) << "a catalog icon goes through the same limits";
    EXPECT_TRUE(Picture::Decode(bomb, {16384, 1 << 20, 1}).isNull()) << "pixels count, not only sides";

    for (const char *format : {"png", "bmp", "ico"}) {
        SCOPED_TRACE(format);
        const QImage decoded = Picture::Decode(Encoded(Red(40, 30), format), Picture::Icon_Limits);
        EXPECT_EQ(decoded.size(), QSize(40, 30));
        EXPECT_EQ(Picture::Decode(Encoded(Red(40, 30), format), {39, 100000, 1}).isNull(), true);
    }
    EXPECT_TRUE(Picture::Decode("not a picture").isNull());
    EXPECT_TRUE(Picture::Decode_Nearest({}, 16, Picture::Icon_Limits).isNull());
}

// Many large icon frames, a frame larger than its directory says, vector pictures of more elements
// or longer reference chains than an icon has: bounded before any decoder runs. Pictures that pass
// every check and would take minutes to decode are ended at the time limit and count as damaged.
// Reading a catalog icon never costs this process hundreds of megabytes (nor, measured by
// bench_picture, seconds).
TEST(Picture, CostlyIconsAreBoundedBeforeOrWhileTheyAreDecoded)
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    ASSERT_FALSE(Icon_File::Read(pictures.back().bytes, 32).isNull()); // the helper starts once, before
    for (const Hostile_Pictures::Picture &picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.bytes.empty());
        Process_Memory::Reset_Peak();
        const long start_kb = Process_Memory::Resident_Kb();
        const int ended_before = Picture::Ended_Decodes();
        const QImage icon = Icon_File::Read(picture.bytes, 32);
        const bool ended = Picture::Ended_Decodes() > ended_before;
        using Outcome = Hostile_Pictures::Outcome;
        switch (picture.outcome) {
        case Outcome::Shown:
        case Outcome::Refused:
            EXPECT_EQ(icon.isNull(), picture.outcome == Outcome::Refused);
            EXPECT_FALSE(ended);
            break;
        case Outcome::Ended:
            EXPECT_TRUE(icon.isNull());
            EXPECT_TRUE(ended);
            break;
        case Outcome::Shown_Or_Ended:
            EXPECT_NE(icon.isNull(), !ended);
            break;
        }
        EXPECT_LT(Process_Memory::Peak_Kb() - start_kb, 100 * 1024);
    }
    EXPECT_EQ(Icon_File::Read(pictures.back().bytes, 32).size(), QSize(32, 32)) << "the next helper decodes";
}

// A vector picture is drawn at the size wanted, not at the larger size it claims, then scaled.
TEST(Picture, AVectorPictureIsDrawnAtTheWantedSize)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1024' height='512'>"
                            "<rect width='1024' height='512' fill='red'/></svg>";
    const QImage nearest = Picture::Decode_Nearest(svg, 32, Picture::Icon_Limits);
    EXPECT_EQ(nearest.size(), QSize(32, 16));
    EXPECT_EQ(nearest.pixel(16, 8), qRgb(255, 0, 0));
    EXPECT_EQ(Picture::Decode(svg, Picture::Icon_Limits).size(), QSize(1024, 512)) << "shown whole, at its size";
    EXPECT_EQ(Icon_File::Read(svg, 32).size(), QSize(32, 32));
}

// Of an icon's frames (PNG or bitmap) the one nearest the wanted size is shown: the smallest that
// is as large, else the largest.
TEST(Picture, AnIconShowsTheFrameNearestTheWantedSize)
{
    const std::string icon =
        Hostile_Pictures::Icon_Of({Encoded(Filled(16, Qt::red), "png"), Encoded(Filled(48, Qt::blue), "png"),
                                   Encoded(Filled(32, Qt::green), "ico").substr(22)});
    struct Case
    {
        int size;
        QRgb shown;
    } cases[] = {{16, qRgb(255, 0, 0)}, {20, qRgb(0, 255, 0)},  {32, qRgb(0, 255, 0)},
                 {33, qRgb(0, 0, 255)}, {200, qRgb(0, 0, 255)}, {8, qRgb(255, 0, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QImage read = Icon_File::Read(icon, c.size);
        ASSERT_EQ(read.size(), QSize(c.size, c.size));
        EXPECT_EQ(read.pixel(c.size / 2, c.size / 2), c.shown);
    }
    // A larger frame beyond the limits is never chosen, however near it is.
    const std::string beyond = Hostile_Pictures::Icon_Of(
        {Encoded(Filled(16, Qt::red), "png"), Encoded(Filled(Picture::Icon_Limits.largest_side + 1, Qt::blue), "png")});
    const QImage read = Icon_File::Read(beyond, 32);
    ASSERT_EQ(read.size(), QSize(32, 32));
    EXPECT_EQ(read.pixel(16, 16), qRgb(255, 0, 0));
}

// A chunk that claims nearly 2 GB (or one that inflates to 1 GB) costs nothing: the decoder
// never sees it, whether the PNG comes alone or inside an icon file. Image data that inflates to
// far more than the picture's size is refused before the decoder spends seconds on it.
TEST(Picture, ChunksThatClaimOrInflateToMoreThanTheFileAreNeverAllocated)
{
    const std::string png = Encoded(Red(512, 512), "png");
    const std::string lying_text = Big_Endian(0x6F640019) + "tEXtComment";
    const std::string inflating_text = Chunk("zTXt", std::string("Comment\0\0", 9) + Deflated_Letters(size_t(1) << 30));
    ASSERT_LT(inflating_text.size(), 2u << 20);
    // Rows of transparent pixels far beyond the header's size: the decoder would inflate them all.
    const std::string image_data_bomb =
        png.substr(0, 33) + Chunk("IDAT", Deflated_Letters(size_t(256) << 20, '\0')) + Chunk("IEND", "");
    // Decoding and scaling start worker threads whose stacks and heaps count once, before.
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(Icon_File::Read(png, 16).isNull() || Picture::Decode(png).isNull());
    const long peak_before = Process_Memory::Peak_Address_Space_Kb();
    struct Case
    {
        const char *name;
        std::string bytes;
        bool shown;
    } cases[] = {
        {"text chunk longer than the file", After_Header(png, lying_text), false},
        {"same inside an icon file", Icon_Holding(After_Header(png, lying_text)), false},
        {"compressed text of 1 GB", After_Header(png, inflating_text), true},
        {"same inside an icon file", Icon_Holding(After_Header(png, inflating_text)), true},
        {"no end chunk", png.substr(0, png.size() - 12), false},
        {"image data of 256 MB", image_data_bomb, false},
        {"same inside an icon file", Icon_Holding(image_data_bomb), false},
        {"plain text and colour profile chunks",
         After_Header(png, Chunk("tEXt", std::string("a\0b", 3)) + Chunk("iCCP", std::string("p\0\0", 3))), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage decoded = Picture::Decode(c.bytes, Picture::Photo_Limits);
        EXPECT_EQ(decoded.isNull(), !c.shown);
        if (c.shown) {
            EXPECT_EQ(decoded.pixel(100, 100), qRgb(255, 0, 0));
        }
        EXPECT_EQ(Icon_File::Read(c.bytes, 16).isNull(), !c.shown);
    }
    EXPECT_LT(Process_Memory::Peak_Address_Space_Kb() - peak_before, 256 * 1024);
}

TEST(Picture, VectorPicturesThatNameOtherPicturesAreNotDecoded)
{
    const std::string plain = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                              "<rect width='20' height='10' fill='red'/></svg>";
    EXPECT_EQ(Picture::Decode(plain).size(), QSize(20, 10));
    const QByteArray png = QByteArray::fromStdString(Encoded(Red(4, 4), "png")).toBase64();
    for (const std::string &image : {"<image href='data:image/png;base64," + png.toStdString() + "'",
                                     std::string("<svg:image xlink:href='/etc/passwd'")}) {
        SCOPED_TRACE(image);
        std::string named = plain;
        named.insert(named.find("<rect"), image + " width='4' height='4'/>");
        EXPECT_TRUE(Picture::Decode(named).isNull());
    }
}

TEST(Picture, RefusedBytesSayWhy)
{
    const std::string png = Encoded(Red(8, 8), "png");
    const std::string lying_text = Big_Endian(0x6F640019) + "tEXtComment";
    std::string icon_past_end = Icon_Holding(png);
    icon_past_end[18] = char(0x7f); // the frame's offset points far past the file
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *error; // "" when the bytes pass
    } cases[] = {
        {"a whole PNG", png, ""},
        {"a chunk longer than the file", After_Header(png, lying_text), "the PNG's chunks do not fit its bytes"},
        {"no end chunk", png.substr(0, png.size() - 12), "the PNG's chunks do not fit its bytes"},
        {"an icon frame past the end", icon_past_end, "the icon's frames do not fit its bytes"},
        {"an icon frame that lies", Icon_Holding(After_Header(png, lying_text)),
         "the icon's frames do not fit its bytes"},
        {"an SVG naming a file", "<svg><image href='/etc/passwd'/></svg>", "the picture loads other pictures"},
        {"an SVG in UTF-16 naming a file", Utf16("<svg><image href='/etc/passwd'/></svg>"),
         "the picture loads other pictures"},
        {"a compressed SVG", "\x1f\x8b\x08", "the picture loads other pictures"},
        {"an SVG of 256 KB and more", "<svg>" + std::string(256 << 10, ' ') + "</svg>",
         "the vector picture is larger than a picture here may be"},
        {"an SVG of 5,001 elements", "<svg>" + Repeated("<g/>", 5000) + "</svg>",
         "the vector picture has more elements than a picture here may have"},
        {"an SVG nested 257 deep", Repeated("<g>", 257) + Repeated("</g>", 257),
         "the vector picture nests its elements deeper than a picture here may"},
        {"an SVG of 17 references in a row", Gradient_Chain(17),
         "the vector picture's references run longer than a picture here may"},
        {"an SVG of references in a loop", "<svg><g id='a' href='#b'/><g id='b' href='#a'/></svg>",
         "the vector picture's references run longer than a picture here may"},
        {"an SVG of references in a loop, named without #",
         "<svg xmlns:xlink='http://www.w3.org/1999/xlink'><g id='a' href='xb'/><g id='b' xlink:href='xa'/></svg>",
         "the vector picture's references run longer than a picture here may"},
        {"an SVG of 16 references in a row", Gradient_Chain(16), ""},
        {"an SVG of 4,097 characters of text", "<svg><text>" + std::string(4097, 'W') + "</text></svg>",
         "the vector picture has more text than a picture here may have"},
        {"an SVG of 4,096 characters of text, laid out",
         "<svg>\n <text>" + std::string(2048, 'W') + "</text>\n <text>" + std::string(2048, 'W') + "</text>\n</svg>",
         ""},
        {"an SVG cut short", "<svg><g>", "the vector picture is no well-formed markup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<std::string> checked = Picture_Check::For_Decoder(c.bytes, 1, &error);
        EXPECT_EQ(checked.has_value(), !*c.error);
        EXPECT_EQ(error, c.error);
    }
}

// A program whose icon group names the same 16 KB picture 65,535 times gives an icon of as many
// pictures as a reader looks at, and its picture is shown at little cost, as the catalog
// editor's browse shows it.
TEST(Picture, AProgramWhoseIconNamesOnePictureOverAndOverCostsLittle)
{
    // A red 64 x 64 bitmap as icons store it: its header says twice the height (colours, then a mask).
    std::string picture;
    for (uint32_t value : {40u, 64u, 128u, 1u | 32u << 16, 0u, 0u, 0u, 0u, 0u, 0u})
        picture += std::string(reinterpret_cast<const char *>(&value), 4);
    for (int pixel = 0; pixel < 64 * 64; ++pixel)
        picture += std::string("\0\0\xff\xff", 4);
    picture += std::string(64 * 64 / 8, '\0');
    const std::string program = Hostile_Pictures::Program_Naming(picture, 65535);
    const std::string icon = Icon_File::Executable_Icon(program).value_or("");
    ASSERT_GE(icon.size(), 6u);
    EXPECT_EQ(uint8_t(icon[4]) | uint8_t(icon[5]) << 8, Picture::Icon_Limits.largest_frames);
    EXPECT_LE(icon.size(), size_t(4) << 20);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("program.exe").toStdString();
    ASSERT_TRUE(Files::Write_File(path, program));
    Process_Memory::Reset_Peak();
    const long start_kb = Process_Memory::Resident_Kb();
    const QImage shown = Icon_File::File_Icon(path, 32);
    EXPECT_LT(Process_Memory::Peak_Kb() - start_kb, 150 * 1024);
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.pixel(16, 16), qRgb(255, 0, 0));
}

namespace {

/** The helper's address space in megabytes; -1 when it is gone. */
long Address_Space_Mb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7)) / 1024;
    return -1;
}

/** A picture that passes every check and costs minutes of processor time to decode. */
std::string Endless_Picture()
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    const auto endless = std::find_if(pictures.begin(), pictures.end(), [](const Hostile_Pictures::Picture &picture) {
        return picture.outcome == Hostile_Pictures::Outcome::Ended;
    });
    return endless == pictures.end() ? std::string() : endless->bytes;
}

/** A PNG of side x side pixels of many colours, as a photo or a large icon frame. */
std::string Ordinary_Png(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, (x ^ y) & 0xff, 255));
    return Encoded(picture, "png");
}

/** Processes that keep one processor busy, and whatever is pinned to that processor with them gets
 *  a small share of it: a machine far busier than it has processors, the same on every machine. */
class Busy_Processor
{
public:
    explicit Busy_Processor(int loops)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        CPU_ZERO(&m_one);
        sched_getaffinity(0, sizeof allowed, &allowed);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &m_one);
                break;
            }
        for (int i = 0; i < loops; ++i) {
            const pid_t loop = fork();
            if (loop == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                sched_setaffinity(0, sizeof m_one, &m_one);
                volatile unsigned long turns = 0;
                for (;;)
                    turns = turns + 1;
            }
            if (loop > 0)
                m_loops.push_back(loop);
        }
    }
    ~Busy_Processor()
    {
        for (pid_t loop : m_loops)
            kill(loop, SIGKILL);
        for (pid_t loop : m_loops)
            waitpid(loop, nullptr, 0);
    }
    Busy_Processor(const Busy_Processor &) = delete;
    Busy_Processor &operator=(const Busy_Processor &) = delete;

    int Loops() const { return int(m_loops.size()); }

    /** Pins every thread of the process to the busy processor; whether each one was. */
    bool Pin(pid_t process) const
    {
        bool pinned = true;
        for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task"))
            pinned = sched_setaffinity(pid_t(std::stol(task.path().filename().string())), sizeof m_one, &m_one) == 0 &&
                     pinned;
        return pinned;
    }

private:
    cpu_set_t m_one;
    std::vector<pid_t> m_loops;
};

} // namespace

// A helper killed while it decodes (by the user, by the system when memory runs short) costs the
// picture it was decoding, which counts as damaged, and nothing more: the next picture is decoded.
TEST(Picture, AHelperKilledWhileDecodingCostsOnlyThatPicture)
{
    const std::string ordinary = Encoded(Filled(32, Qt::green), "png");
    ASSERT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
    const pid_t helper = Picture_Helper_Process::Pid();
    ASSERT_GT(helper, 0);
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    const auto endless = std::find_if(pictures.begin(), pictures.end(), [](const Hostile_Pictures::Picture &picture) {
        return picture.outcome == Hostile_Pictures::Outcome::Ended;
    });
    ASSERT_NE(endless, pictures.end());
    const int ended_before = Picture::Ended_Decodes();
    std::thread killer([helper] {
        // Killed once it has spent a tenth of a second decoding; before that, it may not have begun.
        const long long start = Program::Processor_Ms(helper);
        for (int waited = 0;
             Program::Processor_Ms(helper) >= 0 && Program::Processor_Ms(helper) < start + 100 && waited < 600000;
             waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(helper, SIGKILL);
    });
    // Ten minutes to decode: only the kill ends it.
    const Picture::Limits patient {1024, 1024 * 1024, 64, 600000};
    const QImage killed = Picture::Decode_Nearest(endless->bytes, 32, patient);
    killer.join();
    EXPECT_TRUE(killed.isNull());
    EXPECT_EQ(Picture::Ended_Decodes(), ended_before + 1);
    EXPECT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
    EXPECT_NE(Picture_Helper_Process::Pid(), helper);
}

// A helper left idle is ended and reaped (no process is left behind, not even a finished one);
// the next picture starts another.
TEST(Picture, AnIdleHelperIsEndedAndTheNextPictureStartsAnother)
{
    const std::string ordinary = Encoded(Filled(32, Qt::green), "png");
    ASSERT_FALSE(Icon_File::Read(ordinary, 32).isNull());
    const pid_t helper = Picture_Helper_Process::Pid();
    ASSERT_GT(helper, 0);
    const std::string folder = "/proc/" + std::to_string(helper);
    for (int waited = 0; std::filesystem::exists(folder) && waited < 120000; waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the idle helper is still there, or was never reaped";
    EXPECT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
}

// A decode that needs more address space than the helper may have fails: the picture counts as
// damaged, this process goes on, and the next picture is decoded.
TEST(Picture, ADecodeBeyondTheAddressSpaceLimitShowsNothingAndTheNextIsDecoded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the helper's address space is not limited under the address sanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the helper's address space is not limited under the address sanitizer";
#endif
#endif
    const std::string small = Encoded(Filled(64, Qt::green), "png");
    const std::string large = Encoded(Filled(4096, Qt::red), "png"); // 64 MB decoded
    ASSERT_EQ(Picture::Decode(small).pixel(32, 32), qRgb(0, 255, 0));
    const pid_t helper = Picture_Helper_Process::Pid();
    ASSERT_GT(helper, 0);
    Picture::Limits tight = Picture::Photo_Limits;
    tight.address_space_mb = int(Address_Space_Mb(helper)) + 32;
    ASSERT_GT(tight.address_space_mb, 32);
    EXPECT_EQ(Picture::Decode(small, tight).pixel(32, 32), qRgb(0, 255, 0)) << "a small picture fits";
    EXPECT_TRUE(Picture::Decode(large, tight).isNull());
    EXPECT_EQ(Picture::Decode(small, tight).pixel(32, 32), qRgb(0, 255, 0)) << "the next picture is decoded";
    EXPECT_EQ(Picture::Decode(large).size(), QSize(4096, 4096)) << "within the usual limit it is shown";
}

// A costly decode is ended by the processor time it spent, not by the clock, and the next picture
// is decoded by a new helper.
TEST(Picture, ACostlyDecodeIsEndedByTheProcessorTimeItSpent)
{
    const std::string endless = Endless_Picture();
    ASSERT_FALSE(endless.empty());
    const std::string ordinary = Encoded(Filled(32, Qt::green), "png");
    ASSERT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0)); // the helper starts before
    Picture::Limits limits = Picture::Icon_Limits;
    limits.processor_ms = 300;
    const int ended_before = Picture::Ended_Decodes();
    const int spent_before = Picture::Ended_Decodes(Picture::Ended_By::Processor_Time);
    EXPECT_TRUE(Picture::Decode_Nearest(endless, 32, limits).isNull());
    EXPECT_EQ(Picture::Ended_Decodes(), ended_before + 1);
    EXPECT_EQ(Picture::Ended_Decodes(Picture::Ended_By::Processor_Time), spent_before + 1);
    EXPECT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
}

// On a processor so busy that the helper gets a twentieth of it, an ordinary large picture, whose
// decode spends a small part of the processor time it may, is still shown, as an icon and whole.
TEST(Picture, OnABusyProcessorAnOrdinaryPictureIsShown)
{
    const std::string ordinary = Ordinary_Png(1024);
    const QImage alone = Icon_File::Read(ordinary, 32);
    ASSERT_EQ(alone.size(), QSize(32, 32));
    const pid_t helper = Picture_Helper_Process::Pid();
    ASSERT_GT(helper, 0);
    Busy_Processor busy(19);
    ASSERT_EQ(busy.Loops(), 19);
    ASSERT_TRUE(busy.Pin(helper));
    const int ended_before = Picture::Ended_Decodes();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage shown = Icon_File::Read(ordinary, 32);
        EXPECT_EQ(shown.size(), QSize(32, 32));
        EXPECT_TRUE(shown == alone);
        EXPECT_EQ(Picture::Decode(ordinary).size(), QSize(1024, 1024));
    }
    EXPECT_EQ(Picture::Ended_Decodes(), ended_before);
    EXPECT_EQ(Picture_Helper_Process::Pid(), helper) << "the same helper served them all";
}

// A decode given up (its tree is being deleted) ends its helper at once rather than when it has
// spent its processor time; it counts as no damaged picture, and the next picture is decoded.
TEST(Picture, ADecodeGivenUpEndsItsHelperAndCountsAsNothing)
{
    const std::string endless = Endless_Picture();
    ASSERT_FALSE(endless.empty());
    const std::string ordinary = Encoded(Filled(32, Qt::green), "png");
    ASSERT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
    const pid_t helper = Picture_Helper_Process::Pid();
    ASSERT_GT(helper, 0);
    std::atomic<bool> give_up {false};
    std::thread giver([helper, &give_up] {
        // Given up once it has spent a tenth of a second decoding; before that, it may not have begun.
        const long long start = Program::Processor_Ms(helper);
        for (int waited = 0;
             Program::Processor_Ms(helper) >= 0 && Program::Processor_Ms(helper) < start + 100 && waited < 600000;
             waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        give_up = true;
    });
    Picture::Limits limits = Picture::Icon_Limits;
    limits.processor_ms = 5000; // only giving up ends it before five seconds of processor time
    const int ended_before = Picture::Ended_Decodes();
    EXPECT_TRUE(Picture::Decode_Nearest(endless, 32, limits, &give_up).isNull());
    giver.join();
    EXPECT_EQ(Picture::Ended_Decodes(), ended_before);
    EXPECT_LT(Program::Processor_Ms(helper), 0) << "the helper is ended";
    EXPECT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
}

// A helper that spends no processor time and never answers (stopped, blocked) is ended by the
// clock, and the next picture starts another.
TEST(Picture, AHelperThatNeverAnswersIsEndedByTheClock)
{
    const std::string ordinary = Encoded(Filled(32, Qt::green), "png");
    ASSERT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
    const pid_t helper = Picture_Helper_Process::Pid();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(kill(helper, SIGSTOP), 0);
    const int late_before = Picture::Ended_Decodes(Picture::Ended_By::Clock);
    EXPECT_TRUE(Icon_File::Read(ordinary, 32).isNull());
    EXPECT_EQ(Picture::Ended_Decodes(Picture::Ended_By::Clock), late_before + 1);
    EXPECT_LT(Program::Processor_Ms(helper), 0) << "the stopped helper is ended";
    EXPECT_EQ(Icon_File::Read(ordinary, 32).pixel(16, 16), qRgb(0, 255, 0));
}
