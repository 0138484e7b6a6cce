#pragma once

#include <string>
#include <string_view>
#include <vector>

// CD drives as the kernel knows them: which there are, the door of the first one, its disc's mount point.
namespace Cd_Drive {

/**
 * The device paths (GBK) of the CD drives the kernel lists in /proc/sys/dev/cdrom/info, or
 * failing that the /dev/sr* nodes, in drive order (sr0, sr1, ..., sr10). Empty without a drive.
 */
std::vector<std::string> List();

/** Opens the door of the first drive. False without a drive, or when the drive refuses (a mounted disc). */
bool Open_Door();

/** Closes the door of the first drive. False without a drive, or when the drive cannot close it. */
bool Close_Door();

/** Where the disc in the first drive is mounted (GBK), or "" without a drive or a mounted disc. */
std::string Mount_Point();

/** Tests read fixture folders instead of /proc and /dev; "" goes back to the real ones. */
void Set_Roots(std::string_view proc_root, std::string_view dev_root);

} // namespace Cd_Drive
