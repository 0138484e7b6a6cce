// A program whose sound engine module is missing beside its executable: playing fails with the
// reason, nothing else; the module the build staged in the program folder is not loaded instead.
#include "platform/core/Codec.h"
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

TEST(Sound_Without_Engine, PlayingFailsWithAReasonAndStopAndStateStayQuiet)
{
    const char *music = std::getenv("ZANTO_DEFAULT_MUSIC");
    ASSERT_NE(music, nullptr);
    for (bool mp3 : {false, true, false}) {
        std::string error;
        bool played = mp3 ? Sound::Play_Mp3(Codec::From_Utf8(music), &error)
                          : Sound::Play_Midi_Or_Wav(Codec::From_Utf8(music), &error);
        EXPECT_FALSE(played);
        EXPECT_NE(error.find(G("无法载入声音模块")), std::string::npos) << Codec::To_Utf8(error);
        EXPECT_NE(error.find("/no_module/libzanto_sound_engine.so"), std::string::npos) << Codec::To_Utf8(error);
        EXPECT_FALSE(Sound::Is_Playing());
        Sound::Stop();
    }
    EXPECT_FALSE(Sound::Play_Midi_Or_Wav(Codec::From_Utf8(music))) << "no reason asked for";
}
