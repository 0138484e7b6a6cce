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

/**
 * Opens the door of the first drive. A disc that is mounted keeps the door locked, so it is
 * unmounted first, as the desktop's own eject does (Unmount_Disc). False without a drive, when
 * the drive refuses, or when the disc stays mounted. On failure error (when given) says why the
 * disc stayed mounted (GBK), and is "" in the other cases: a missing drive or one that cannot
 * move its tray is nothing the user can act on.
 */
bool Open_Door(std::string *error = nullptr);

/**
 * Unmounts the disc in the first drive through the desktop (udisksctl unmount, else gio mount
 * --unmount, else umount), with the user's own rights. True when no disc of the drive is mounted
 * afterwards; otherwise error (when given) holds the last program's message (GBK).
 */
bool Unmount_Disc(std::string *error = nullptr);

/** Closes the door of the first drive. False without a drive, or when the drive cannot close it. */
bool Close_Door();

/** Where the disc in the first drive is mounted (GBK), or "" without a drive or a mounted disc. */
std::string Mount_Point();

/** Tests read fixture folders instead of /proc and /dev; "" goes back to the real ones. */
void Set_Roots(std::string_view proc_root, std::string_view dev_root);

} // namespace Cd_Drive
