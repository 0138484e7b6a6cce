#include "platform/sound/Sound.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/sound/Sound_Engine.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include <dlfcn.h>

namespace {

const char *Engine_Library = "libzanto_sound_engine.so";

std::atomic<Sound_Engine *> loaded_engine {nullptr};
std::mutex loading;

/** Where the engine module may lie: beside the executable, else where the build wrote it. */
std::filesystem::path Engine_Path()
{
    std::error_code ec;
    std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / Engine_Library;
    if (!ec && std::filesystem::is_regular_file(beside, ec))
        return beside;
    return ZANTO_SOUND_ENGINE_BUILD_PATH;
}

/** Loads the engine module once (it stays loaded); nothing and the reason when it cannot. */
Sound_Engine *Engine(std::string *error)
{
    std::lock_guard lock(loading);
    if (Sound_Engine *engine = loaded_engine.load())
        return engine;
    void *library = dlopen(Engine_Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    auto *get = library ? reinterpret_cast<Get_Sound_Engine *>(dlsym(library, Get_Sound_Engine_Symbol)) : nullptr;
    if (!get) {
        const char *reason = dlerror();
        if (error)
            *error = G("无法载入声音模块，不能播放音乐：") + (reason ? reason : Engine_Library);
        return nullptr;
    }
    loaded_engine = get();
    return loaded_engine;
}

bool Play(std::string_view path, bool mp3, std::string *error)
{
    Sound_Engine *engine = Engine(error);
    return engine && engine->Play(Files::Native_Path(path).string(), mp3, error);
}

} // namespace

namespace Sound {

bool Play_Mp3(std::string_view path, std::string *error) { return Play(path, true, error); }
bool Play_Midi_Or_Wav(std::string_view path, std::string *error) { return Play(path, false, error); }

void Stop()
{
    if (Sound_Engine *engine = loaded_engine.load())
        engine->Stop();
}

bool Is_Playing()
{
    Sound_Engine *engine = loaded_engine.load();
    return engine && engine->Is_Playing();
}

} // namespace Sound
