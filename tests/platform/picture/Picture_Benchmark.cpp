// Figures, not a test: the time and peak memory of reading each costly picture, and an ordinary
// small and large one, as a catalog icon, and why a decode was ended. The decode runs in the picture helper: its peak is
// the helper's, this process's own is given beside it.
#include "Benchmark.h"
#include "Hostile_Pictures.h"
#include "Process_Memory.h"
#include "platform/icon_file/Icon_File.h"
#include "platform/picture/Picture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

/** The /proc folder of the picture helper this process runs; "" when none runs. */
std::string Helper_Folder()
{
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t name_end = line.rfind(')');
        if (line.find("(zanto-picture)") == std::string::npos || name_end == std::string::npos)
            continue;
        if (std::stol(line.substr(name_end + 4)) == long(getpid()))
            return entry.path().string();
    }
    return {};
}

/** The helper's peak resident size in kB since its last reset; -1 when it is gone (ended). */
long Helper_Peak_Kb(const std::string &folder)
{
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

std::string Ordinary_Png(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, (x ^ y) & 0xff, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes.toStdString();
}

} // namespace

int Benchmark::Run()
{
    std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    pictures.push_back({"an ordinary PNG of 32 x 32", Ordinary_Png(32), Hostile_Pictures::Outcome::Shown});
    pictures.push_back({"an ordinary PNG of 1024 x 1024", Ordinary_Png(1024), Hostile_Pictures::Outcome::Shown});
    Icon_File::Read(pictures.back().bytes, 32); // the helper starts once, before
    for (const Hostile_Pictures::Picture &picture : pictures) {
        std::string helper = Helper_Folder(); // none after an ended decode: the read starts one
        std::ofstream(helper + "/clear_refs") << "5";
        Process_Memory::Reset_Peak();
        const long start_kb = Process_Memory::Resident_Kb();
        const long helper_start_kb = std::max(0L, Helper_Peak_Kb(helper));
        const int ended_before = Picture::Ended_Decodes();
        const int spent_before = Picture::Ended_Decodes(Picture::Ended_By::Processor_Time);
        const int late_before = Picture::Ended_Decodes(Picture::Ended_By::Clock);
        QElapsedTimer clock;
        clock.start();
        const bool shown = !Icon_File::Read(picture.bytes, 32).isNull();
        const qint64 ms = clock.elapsed();
        helper = helper.empty() ? Helper_Folder() : helper;
        const long helper_peak_kb = Helper_Peak_Kb(helper);
        const char *outcome = shown ? "shown  "
                              : Picture::Ended_Decodes(Picture::Ended_By::Processor_Time) > spent_before
                                  ? "ended (processor time)"
                              : Picture::Ended_Decodes(Picture::Ended_By::Clock) > late_before ? "ended (clock)"
                              : Picture::Ended_Decodes() > ended_before                        ? "ended (helper lost)"
                                                                                               : "refused";
        std::printf(
            "%-52s %8zu bytes  %-22s %6lld ms (goal < 1000)  helper peak %s  program peak +%ld MB (bound < 100)\n",
            picture.name.c_str(), picture.bytes.size(), outcome, static_cast<long long>(ms),
            helper_peak_kb < 0 ? "(ended)     "
                               : (std::to_string(helper_peak_kb / 1024) + " MB (+" +
                                  std::to_string((helper_peak_kb - helper_start_kb) / 1024) + ")")
                                     .c_str(),
            (Process_Memory::Peak_Kb() - start_kb) / 1024);
    }
    return 0;
}
