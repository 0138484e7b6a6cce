// Damaged and foreign module files, put beside a copy of a small program that loads them through
// the mail and sound fronts as the resident program does on first use. Each load runs in a child
// process, so a module that would crash the program fails the test instead of ending it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Front
{
    const char *name;        // as the probe takes it
    const char *module_file; // the file name the front looks for beside the executable
    const char *real_module; // the module the build made
    const char *not_loaded;  // how the front begins its reason (UTF-8)
};

const Front Fronts[] = {
    {"mail", "libzanto_mail_engine.so", MAIL_MODULE, "无法载入邮件组件"},
    {"sound", "libzanto_sound_engine.so", SOUND_MODULE, "无法载入声音模块"},
};

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/** The module with its ELF machine changed to another processor's. */
QByteArray Of_Other_Machine(QByteArray module)
{
    Elf64_Half machine = 0;
    std::memcpy(&machine, module.constData() + offsetof(Elf64_Ehdr, e_machine), sizeof machine);
    const Elf64_Half other = machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    std::memcpy(module.data() + offsetof(Elf64_Ehdr, e_machine), &other, sizeof other);
    return module;
}

/** The module with its section table removed and cut inside its last loaded segment. */
QByteArray Cut_Inside_Its_Segments(QByteArray module)
{
    Elf64_Ehdr header;
    if (module.size() < qsizetype(sizeof header))
        return module;
    std::memcpy(&header, module.constData(), sizeof header);
    header.e_shoff = 0;
    header.e_shnum = 0;
    header.e_shstrndx = 0;
    std::memcpy(module.data(), &header, sizeof header);
    Elf64_Off segments_end = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, module.constData() + header.e_phoff + i * sizeof segment, sizeof segment);
        segments_end = std::max(segments_end, segment.p_offset + segment.p_filesz);
    }
    return module.left(qsizetype(segments_end) - 1);
}

/** The module with its second half zero-filled, as a copy that set the file's size first and then stopped. */
QByteArray Zero_Filled_From_Its_Middle(QByteArray module)
{
    std::fill(module.begin() + module.size() / 2, module.end(), '\0');
    return module;
}

const char Not_This_Build[] = "内容与本程序构建时的不同";

struct Module_Case
{
    std::string name;
    std::function<void(const QString &path, const QByteArray &real)> put; // writes the module file
    const char *reason;                                                   // UTF-8; nullptr: it loads
};

std::vector<Module_Case> Cases()
{
    auto cut = [](qsizetype size) {
        return [size](const QString &path, const QByteArray &real) {
            Write(path, real.left(size >= 0 ? size : real.size() + size));
        };
    };
    auto copy_of = [](const char *file) {
        return [file](const QString &path, const QByteArray &) { Write(path, Read(file)); };
    };
    return {
        {"whole", [](const QString &path, const QByteArray &real) { Write(path, real); }, nullptr},
        {"empty", cut(0), "文件不完整"},
        {"cut to 4 KiB", cut(4 << 10), "文件不完整"},
        {"cut to 16 KiB", cut(16 << 10), "文件不完整"},
        {"cut to 200 KiB", cut(200 << 10), "文件不完整"},
        {"cut by its last byte", cut(-1), "文件不完整"},
        {"with its section table removed and cut inside its segments",
         [](const QString &path, const QByteArray &real) { Write(path, Cut_Inside_Its_Segments(real)); }, "文件不完整"},
        {"zero-filled from its middle on",
         [](const QString &path, const QByteArray &real) { Write(path, Zero_Filled_From_Its_Middle(real)); },
         Not_This_Build},
        {"changed in its last byte",
         [](const QString &path, const QByteArray &real) {
             QByteArray changed = real;
             changed.back() = char(changed.back() ^ 1);
             Write(path, changed);
         },
         Not_This_Build},
        {"of an older build without a version", copy_of(FOREIGN_MODULE), "另一个版本"},
        {"of another contract version", copy_of(FOREIGN_VERSIONED_MODULE), "另一个版本"},
        {"of another processor",
         [](const QString &path, const QByteArray &real) { Write(path, Of_Other_Machine(real)); },
         "不是本机可以载入的程序模块"},
        {"text", [](const QString &path, const QByteArray &) { Write(path, "not a module\n"); },
         "不是本机可以载入的程序模块"},
        {"a folder", [](const QString &path, const QByteArray &) { ASSERT_TRUE(QDir().mkdir(path)); }, "不是普通文件"},
        {"a pipe", [](const QString &path, const QByteArray &) { ASSERT_EQ(mkfifo(QFile::encodeName(path), 0600), 0); },
         "不是普通文件"},
        {"missing", [](const QString &, const QByteArray &) {}, "找不到文件"},
    };
}

/** Starts a copy of the probe from folder, through the fronts named. */
void Start_Probe(QProcess &process, const QString &folder, const char *fronts, QStringList arguments = {})
{
    const QString probe = folder + "/module_probe";
    EXPECT_TRUE(QFile::copy(MODULE_PROBE, probe));
    QFile(probe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SDL_AUDIODRIVER", "dummy");
    process.setProcessEnvironment(environment);
    arguments << fronts;
    if (std::string(fronts) != "mail")
        arguments << MUSIC_FILE;
    process.start(probe, arguments);
}

/** Runs a copy of the probe from folder; its two lines, or the failure of the run. */
std::vector<std::string> Probe(const QString &folder, const char *fronts)
{
    QProcess process;
    Start_Probe(process, folder, fronts);
    if (!process.waitForFinished(60000))
        return {"did not finish"};
    if (process.exitStatus() != QProcess::NormalExit)
        return {"crashed", process.readAllStandardError().toStdString()};
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    return {lines.value(0).toStdString(), lines.value(1).toStdString()};
}

} // namespace

TEST(Module_Loader, A_Damaged_Or_Foreign_Module_Is_Refused_With_Its_Reason_And_Nothing_Crashes)
{
    for (const Front &front : Fronts) {
        const QByteArray real = Read(front.real_module);
        ASSERT_GT(real.size(), 200 << 10) << front.real_module;
        for (const Module_Case &module : Cases()) {
            SCOPED_TRACE(std::string(front.name) + " module " + module.name);
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            module.put(folder.filePath(front.module_file), real);
            const std::vector<std::string> said = Probe(folder.path(), front.name);
            if (!module.reason) {
                EXPECT_EQ(said.at(0), "loaded") << said.back();
                continue;
            }
            ASSERT_EQ(said.size(), 2u);
            EXPECT_EQ(said[0], "refused") << said[1];
            EXPECT_NE(said[1].find(front.not_loaded), std::string::npos) << said[1];
            EXPECT_NE(said[1].find(module.reason), std::string::npos) << said[1];
        }
    }
}

TEST(Module_Loader, Each_Module_Loads_When_Another_Was_Loaded_Before_It)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Front &front : Fronts)
        ASSERT_TRUE(QFile::copy(front.real_module, folder.filePath(front.module_file)));
    const std::vector<std::string> said = Probe(folder.path(), "mail+sound");
    EXPECT_EQ(said.at(0), "loaded") << said.back();
}

TEST(Module_Loader, A_Module_File_Overwritten_In_Place_While_Loaded_Changes_Nothing_In_The_Program)
{
    for (const Front &front : Fronts) {
        const QByteArray real = Read(front.real_module);
        const std::pair<const char *, QByteArray> overwrites[] = {
            {"the same bytes", real},
            {"another module", Read(&front == &Fronts[0] ? Fronts[1].real_module : Fronts[0].real_module)},
            {"zeros", QByteArray(real.size(), '\0')},
        };
        for (const auto &[name, bytes] : overwrites) {
            SCOPED_TRACE(std::string(front.name) + " module overwritten with " + name);
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const QString module = folder.filePath(front.module_file);
            Write(module, real);
            QProcess process;
            Start_Probe(process, folder.path(), front.name, {"--twice"});
            while (process.state() != QProcess::NotRunning && !process.canReadLine())
                process.waitForReadyRead(60000);
            ASSERT_EQ(process.readLine().trimmed().toStdString(), "loaded");
            Write(module, bytes); // opened for writing and truncated, as cp does over an existing file
            process.write("\n");
            process.closeWriteChannel();
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
            const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
            EXPECT_EQ(lines.value(1).toStdString(), "loaded") << lines.value(2).toStdString();
        }
    }
}
