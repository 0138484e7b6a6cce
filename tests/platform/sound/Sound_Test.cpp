#include "platform/sound/Sound.h"

#include "Temp_Program.h"
#include "platform/core/Codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Appends the low `bytes` bytes of value, least significant first; for example, value 0x0102 with
// bytes 2 appends 0x02 then 0x01.
void Put_Le(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
}

// A mono 16-bit WAV of a 440 Hz tone.
std::string Wav(double seconds)
{
    // At 8000 samples per second, 0.3 s gives 2400 samples, which is 4800 data bytes at two bytes
    // each.
    const uint32_t rate = 8000, samples = uint32_t(seconds * rate);
    std::string wav = "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus the data, so 4836 for
    // 0.3 s.
    Put_Le(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    // The format chunk is 16 bytes: PCM (1), one channel, the sample rate, bytes per second (rate
    // times 2), block alignment 2 and 16 bits per sample.
    Put_Le(wav, 16, 4);
    Put_Le(wav, 1, 2);
    Put_Le(wav, 1, 2);
    Put_Le(wav, rate, 4);
    Put_Le(wav, rate * 2, 4);
    Put_Le(wav, 2, 2);
    Put_Le(wav, 16, 2);
    wav += "data";
    Put_Le(wav, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        Put_Le(wav, uint32_t(int16_t(8000 * std::sin(i * 2 * M_PI * 440 / rate))) & 0xFFFF, 2);
    return wav;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono), 26 ms each.
std::string Silent_Mp3(int frames)
{
    // Each frame is these four header bytes followed by zeros up to 417 bytes; 200 frames last
    // about 5 s.
    std::string frame("\xFF\xFB\x90\xC0", 4);
    frame.resize(417, '\0');
    std::string mp3;
    for (int i = 0; i < frames; ++i)
        mp3 += frame;
    return mp3;
}

// Polls every 20 ms and returns the state after the loop, so it reports true as soon as playback
// ends and false if it still plays at the limit.
bool Stops_Within(std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (Sound::Is_Playing() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !Sound::Is_Playing();
}

class Sound_Test : public ::testing::Test
{
protected:
    // Stopping after every test keeps a piece that is still playing from leaking into the next
    // test's Is_Playing checks.
    void TearDown() override { Sound::Stop(); }
    Temp_Program program;
};

} // namespace

TEST_F(Sound_Test, PlaysTheDefaultMidiUntilStopped)
{
    const char *music = std::getenv("ZANTO_DEFAULT_MUSIC");
    ASSERT_NE(music, nullptr);
    std::string error;
    ASSERT_TRUE(Sound::Play_Midi_Or_Wav(Codec::From_Utf8(music), &error)) << error;
    EXPECT_TRUE(Sound::Is_Playing());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Sound::Is_Playing()); // the melody lasts several seconds
    Sound::Stop();
    EXPECT_FALSE(Sound::Is_Playing());
}

TEST_F(Sound_Test, AWavPlaysOnceAndEndsByItself)
{
    program.Write(G("声音/短.wav"), Wav(0.3));
    std::string error;
    ASSERT_TRUE(Sound::Play_Midi_Or_Wav(program.Path(G("声音/短.wav")), &error)) << error;
    EXPECT_TRUE(Sound::Is_Playing());
    // The limit is far longer than the piece, so only a piece that never ends makes this fail.
    EXPECT_TRUE(Stops_Within(std::chrono::seconds(60))) << "a piece of 0.3 s that played on";
}

TEST_F(Sound_Test, AnMp3PlaysAndANewPieceReplacesIt)
{
    // Five seconds of MP3 and five seconds of WAV, so both are still playing when the next call
    // comes and the replacement is observable.
    program.Write("a.mp3", Silent_Mp3(200));
    program.Write("b.wav", Wav(5));
    std::string error;
    ASSERT_TRUE(Sound::Play_Mp3(program.Path("a.mp3"), &error)) << error;
    EXPECT_TRUE(Sound::Is_Playing());
    ASSERT_TRUE(Sound::Play_Midi_Or_Wav(program.Path("b.wav")));
    EXPECT_TRUE(Sound::Is_Playing());
    Sound::Stop();
    EXPECT_FALSE(Sound::Is_Playing());
    Sound::Stop(); // stopping twice is harmless
}

TEST_F(Sound_Test, UnplayableFilesFailQuietlyAndStopWhatPlayed)
{
    program.Write("garbage.mid", std::string(3000, '\x42'));
    program.Write("empty.wav", "");
    program.Write("tone.wav", Wav(5));
    ASSERT_TRUE(Sound::Play_Midi_Or_Wav(program.Path("tone.wav")));
    // Each bad file is played right after something playing, or after the previous failure, and
    // must leave nothing playing.
    for (const char *name : {"missing.mid", "garbage.mid", "empty.wav", ""}) {
        std::string error;
        EXPECT_FALSE(Sound::Play_Midi_Or_Wav(program.Path(name), &error)) << name;
        EXPECT_FALSE(error.empty()) << name << ": the reason is given";
        EXPECT_FALSE(Sound::Is_Playing()) << name;
        EXPECT_FALSE(Sound::Play_Mp3(program.Path(name))) << name;
        EXPECT_FALSE(Sound::Is_Playing()) << name;
    }
    EXPECT_FALSE(Sound::Play_Midi_Or_Wav(""));
    EXPECT_FALSE(Sound::Is_Playing());
}
