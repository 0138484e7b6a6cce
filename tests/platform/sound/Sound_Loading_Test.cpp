// The mixer, its decoders and the synthesizer come into the process with the first play only.
#include "platform/core/Codec.h"
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

const char *const Engine_Libraries[] = {"libzanto_sound_engine", "libSDL2-2", "libSDL2_mixer", "libfluidsynth"};

/** Whether a library whose file name starts with name is mapped into this process. */
bool Mapped(const std::string &name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(Sound_Loading, TheEngineIsLoadedByTheFirstPlayOnly)
{
    ASSERT_TRUE(Mapped("libgtest") || Mapped("libQt6Core")) << "the maps are read";
    Sound::Stop();
    EXPECT_FALSE(Sound::Is_Playing());
    for (const char *library : Engine_Libraries)
        EXPECT_FALSE(Mapped(library)) << library << " is mapped before anything played";

    const char *music = std::getenv("ZANTO_DEFAULT_MUSIC");
    ASSERT_NE(music, nullptr);
    std::string error;
    ASSERT_TRUE(Sound::Play_Midi_Or_Wav(Codec::From_Utf8(music), &error)) << error;
    EXPECT_TRUE(Sound::Is_Playing());
    for (const char *library : Engine_Libraries)
        EXPECT_TRUE(Mapped(library)) << library << " is not mapped after a MIDI piece played";
    Sound::Stop();
    EXPECT_FALSE(Sound::Is_Playing());
}
