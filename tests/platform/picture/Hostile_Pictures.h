#pragma once

#include <string>
#include <vector>

// Small files that claim minutes of decoding or gigabytes of pixels, made here rather than stored.
namespace Hostile_Pictures {

struct Picture
{
    std::string name;
    std::string bytes;
    bool shown; // whether an icon reader shows it (within the bounds) or refuses it
};

/** An icon file of these frames (PNG or bitmap bytes), each stored apart, its directory saying 256 x 256. */
std::string Icon_Of(const std::vector<std::string> &frames);

/** A Windows program (PE32) whose one icon group names the same picture times times (at most 65,535). */
std::string Program_Naming(const std::string &picture, int times);

/** The pictures: many large icon frames, frames larger than they say, vector pictures with more
 *  elements or longer reference chains than an icon has, and an ordinary icon of each kind. */
std::vector<Picture> All();

} // namespace Hostile_Pictures
