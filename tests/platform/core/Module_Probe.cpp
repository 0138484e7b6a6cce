// Loads a module through the front that uses it, as the program does on first use, and says how
// it went: "loaded" or "refused" on the first line, the reason (UTF-8) on the second.
// Usage: module_probe mail | module_probe sound MUSIC_FILE | module_probe mail+sound MUSIC_FILE
// (both, one after the other in the same process: "loaded" only when both load).
// With --twice first, it says so once, waits for a line on its input, and then calls the module
// again and says so again: meanwhile the module file can be changed under the loaded module.
#include "platform/core/Codec.h"
#include "platform/mail/Mail.h"
#include "platform/sound/Sound.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/** Whether the mail engine loaded: a login to a closed loopback port then fails for its own reason. */
bool Mail_Loads(std::string &error)
{
    Pop3::Session session;
    session.Login("127.0.0.1", 9, "user", "password", 5000, &error);
    return error.find(G("无法载入邮件组件")) == std::string::npos;
}

bool Sound_Loads(const char *music, std::string &error)
{
    const bool played = Sound::Play_Midi_Or_Wav(Codec::From_Utf8(music), &error);
    Sound::Stop();
    return played;
}

} // namespace

int main(int argc, char **argv)
{
    const bool twice = argc > 1 && std::strcmp(argv[1], "--twice") == 0;
    if (twice) {
        --argc;
        ++argv;
    }
    const bool mail = argc == 2 && std::strcmp(argv[1], "mail") == 0;
    const bool sound = argc == 3 && std::strcmp(argv[1], "sound") == 0;
    const bool both = argc == 3 && std::strcmp(argv[1], "mail+sound") == 0;
    if (!mail && !sound && !both) {
        std::fprintf(stderr, "usage: module_probe [--twice] mail | sound MUSIC_FILE | mail+sound MUSIC_FILE\n");
        return 2;
    }
    for (int round = twice ? 2 : 1; round > 0; --round) {
        std::string error;
        const bool loaded = mail   ? Mail_Loads(error)
                            : both ? Mail_Loads(error) && Sound_Loads(argv[2], error)
                                   : Sound_Loads(argv[2], error);
        std::printf("%s\n%s\n", loaded ? "loaded" : "refused", Codec::To_Utf8(error).c_str());
        std::fflush(stdout);
        if (round > 1 && std::getchar() == EOF)
            return 1;
    }
    return 0;
}
