// Figures, not a test: the time and peak memory of reading each costly picture as a catalog icon.
#include "Benchmark.h"
#include "Hostile_Pictures.h"
#include "Process_Memory.h"
#include "platform/icon_file/Icon_File.h"

#include <QElapsedTimer>

#include <cstdio>

int Benchmark::Run()
{
    Icon_File::Read(Hostile_Pictures::All().back().bytes, 32); // worker threads start once, before
    for (const Hostile_Pictures::Picture &picture : Hostile_Pictures::All()) {
        Process_Memory::Reset_Peak();
        const long start_kb = Process_Memory::Resident_Kb();
        QElapsedTimer clock;
        clock.start();
        const bool shown = !Icon_File::Read(picture.bytes, 32).isNull();
        const qint64 ms = clock.elapsed();
        std::printf("%-50s %8zu bytes  %s  %6lld ms (goal < 1000)  peak +%ld MB (bound < 100)\n", picture.name.c_str(),
                    picture.bytes.size(), shown ? "shown  " : "refused", static_cast<long long>(ms),
                    (Process_Memory::Peak_Kb() - start_kb) / 1024);
    }
    return 0;
}
