#pragma once

#include <string>

// The contract between the sound front (Sound.cpp) and the engine module, the one library that
// links the mixer and its decoders. The module is loaded into the process on the first play, never
// before. Nothing thrown inside the module leaves it: every entry point is noexcept.
class Sound_Engine
{
public:
    /** Plays the file (a native path) once, replacing what plays; false and the reason otherwise. */
    virtual bool Play(const std::string &native_path, bool mp3, std::string *error) noexcept = 0;
    virtual void Stop() noexcept = 0;
    virtual bool Is_Playing() noexcept = 0;

protected:
    ~Sound_Engine() = default; // the engine lives as long as the process
};

/** The module's one entry point: the process's engine, made on the first call. */
using Get_Sound_Engine = Sound_Engine *() noexcept;
inline constexpr const char *Get_Sound_Engine_Symbol = "Zanto_Sound_Engine";

/**
 * The version of this contract, which the module exports as an unsigned under the name below and
 * the front compares before any call. Raise it with every change to this file.
 */
inline constexpr unsigned Sound_Engine_Version = 2;
inline constexpr const char *Sound_Engine_Version_Symbol = "Zanto_Sound_Engine_Version";
