#pragma once

#include <string>
#include <vector>

// Small files that claim minutes of decoding or gigabytes of pixels, made here rather than stored.
namespace Hostile_Pictures {

/** What an icon reader makes of a picture. */
enum class Outcome {
    Shown,          // within the bounds
    Refused,        // by the checks of its bytes, before any decoder runs
    Ended,          // its decode passed a limit, on any machine
    Shown_Or_Ended, // near the time limit: shown on a fast machine, ended on a slow or busy one
};

struct Picture
{
    std::string name;
    std::string bytes;
    Outcome outcome;
};

/** An icon file of these frames (PNG or bitmap bytes), each stored apart, its directory saying 256 x 256. */
std::string Icon_Of(const std::vector<std::string> &frames);

/** A Windows program (PE32) whose one icon group names the same picture times times (at most 65,535). */
std::string Program_Naming(const std::string &picture, int times);

/** The pictures: many large icon frames, frames larger than they say, vector pictures with more
 *  elements or longer reference chains than an icon has, pictures that pass every check of their
 *  bytes and cost minutes to decode, and an ordinary icon of each kind. */
std::vector<Picture> All();

} // namespace Hostile_Pictures
