#include "platform/sound/Sound.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Module_Loader.h"
#include "platform/sound/Sound_Engine.h"

#include <atomic>
#include <mutex>

// The digest of the module file the build made (written at build time).
extern const char Sound_Engine_Digest[];

namespace {

const char *Engine_Library = "libzanto_sound_engine.so";

std::atomic<Sound_Engine *> loaded_engine {nullptr};
std::mutex loading;
bool load_tried = false; // a failed load is not tried again: its reason stays
std::string load_failure;

/** Loads the engine module on the first call (it stays loaded); nothing and the reason when it cannot. */
Sound_Engine *Engine(std::string *error)
{
    std::lock_guard lock(loading);
    if (!load_tried) {
        load_tried = true;
        const Module_Loader::Contract contract {Engine_Library, Sound_Engine_Version_Symbol, Sound_Engine_Version,
                                                Get_Sound_Engine_Symbol, Sound_Engine_Digest};
        const std::optional<void *> entry = Module_Loader::Load(contract, &load_failure);
        loaded_engine = entry ? reinterpret_cast<Get_Sound_Engine *>(*entry)() : nullptr;
    }
    Sound_Engine *engine = loaded_engine.load();
    if (!engine && error)
        *error = G("无法载入声音模块，不能播放音乐：") + load_failure;
    return engine;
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
