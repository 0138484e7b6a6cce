#pragma once

#include <QImage>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

// Icon files (.ico) and the pictures the desktop shows for files.
namespace Icon_File {

/** The picture of an icon (or other picture) file's bytes at size x size: the frame closest to
 *  that size, scaled; a null image when the bytes are no picture, or when the read was given up
 *  once *stop became true (stop may be null). */
QImage Read(std::string_view bytes, int size, const std::atomic<bool> *stop = nullptr);

/**
 * The bytes of a one-picture .ico file of size x size (32 bits with transparency); nothing on
 * failure (no picture, a size that is no size, the encoder refused), error then says why.
 */
std::optional<std::string> Write(const QImage &picture, int size, std::string *error = nullptr);

/**
 * The .ico bytes of the first icon group of a Windows executable or library; nothing when it has
 * none or it is damaged, error then says which.
 */
std::optional<std::string> Executable_Icon(std::string_view bytes, std::string *error = nullptr);

/**
 * The picture the desktop shows for a file, at size x size: a desktop entry's icon, a Windows
 * executable's own icon, else the themed icon of the file's type; a null image when there is none.
 */
QImage File_Icon(std::string_view path, int size);

} // namespace Icon_File
