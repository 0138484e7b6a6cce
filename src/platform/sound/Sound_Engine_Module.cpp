// The sound engine behind Sound, built as a module that the front loads on the first play.
#include "platform/sound/Sound_Engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace {

// The first General MIDI font that exists, in the order Debian's font packages install them.
constexpr const char *Sound_Fonts[] = {
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// Mixer is the engine's only implementation. Each public entry point takes m_mutex, so plays,
// stops and queries from different threads never interleave. The device opens lazily on the first
// Play, and m_music holds at most one loaded piece.
class Mixer final : public Sound_Engine
{
public:
    // This runs at process exit, because the only Mixer is the function-local static below. It
    // undoes Open in reverse order, and only when a device was actually opened.
    ~Mixer()
    {
        if (!m_open)
            return;
        Release_Music();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Failures inside Play_Locked come back as false with the reason. The catch handles only what
    // escapes, such as the lock or a string copy throwing.
    bool Play(const std::string &native_path, bool mp3, std::string *error) noexcept override
    {
        try {
            std::lock_guard lock(m_mutex);
            return Play_Locked(native_path, mp3, error);
        } catch (...) { // out of memory copying a reason; nothing plays
            return false;
        }
    }

    void Stop() noexcept override
    {
        try {
            std::lock_guard lock(m_mutex);
            Release_Music();
        } catch (...) {
        }
    }

    bool Is_Playing() noexcept override
    {
        try {
            std::lock_guard lock(m_mutex);
            // Mix_PlayingMusic turns false once a piece ends by itself. m_music stays loaded until
            // the next Play or Stop.
            return m_open && m_music && Mix_PlayingMusic();
        } catch (...) {
            return false;
        }
    }

private:
    // The previous piece is released first, so a failed play leaves nothing playing. If the file
    // cannot be opened, m_music stays null and the reason comes from SDL_GetError. The 1 passed to
    // the loaders hands the RWops to the music, which frees it. The 1 passed to Mix_PlayMusic is
    // the loop count for a single pass.
    bool Play_Locked(const std::string &native_path, bool mp3, std::string *error)
    {
        Release_Music();
        if (!Open(error))
            return false;
        SDL_RWops *file = SDL_RWFromFile(native_path.c_str(), "rb");
        if (file)
            m_music = mp3 ? Mix_LoadMUSType_RW(file, MUS_MP3, 1) : Mix_LoadMUS_RW(file, 1);
        if (!m_music || Mix_PlayMusic(m_music, 1) != 0) {
            if (error)
                *error = SDL_GetError();
            Release_Music();
            return false;
        }
        return true;
    }

    // Once a device has opened, later calls return at once. Errors from exists are discarded, so a
    // font that cannot be checked counts as absent. When no font exists, none is set.
    bool Open(std::string *error)
    {
        if (m_open)
            return true;
        for (const char *font : Sound_Fonts) {
            std::error_code ec;
            if (std::filesystem::exists(font, ec)) {
                Mix_SetSoundFonts(font);
                break;
            }
        }
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the program's own signal handling stays
        // The result is not checked, so a decoder that is missing only shows up later, when
        // loading a file fails.
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
        m_open = Open_Device();
        if (!m_open) {
            // No usable device: the silent driver still plays in real time, so a piece still ends.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            m_open = Open_Device();
        }
        if (!m_open && error)
            *error = SDL_GetError();
        return m_open;
    }

    // Opens 44100 Hz stereo with a 2048-sample buffer. On failure it quits the audio subsystem
    // again, so the retry with the dummy driver initialises it afresh.
    static bool Open_Device()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0)
            return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    // The music is halted before it is freed, and the pointer is cleared so a second call does
    // nothing.
    void Release_Music()
    {
        if (!m_music)
            return;
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }

    std::mutex m_mutex;
    bool m_open = false;
    Mix_Music *m_music = nullptr;
};

} // namespace

// The C name matches Sound_Engine_Version_Symbol, which the front reads before it calls anything.
extern "C" __attribute__((visibility("default"))) const unsigned Zanto_Sound_Engine_Version = Sound_Engine_Version;

// The function-local static makes exactly one Mixer, and C++ guarantees its first-call
// construction is thread-safe.
extern "C" __attribute__((visibility("default"))) Sound_Engine *Zanto_Sound_Engine() noexcept
{
    static Mixer mixer;
    return &mixer;
}
