/*
 * Versions a file's content by its byte size and SHA-256 digest, taken from the bytes a read gave.
 * Read_Versioned reads a file and versions it in one step, and Now reads it again for comparison.
 */
#include "platform/core/File_Version.h"

#include "platform/core/Files.h"

#include <QCryptographicHash>

File_Version File_Version::Of_Bytes(std::string_view bytes)
{
    File_Version version;
    version.m_readable = true;
    version.m_size = bytes.size();
    version.m_digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
    return version;
}

File_Version File_Version::Of(const std::optional<std::string> &bytes)
{
    return bytes ? Of_Bytes(*bytes) : File_Version();
}

File_Version File_Version::Now(std::string_view path, size_t limit) { return Read_Versioned(path, limit).version; }

bool File_Version::operator==(const File_Version &other) const
{
    // Both sides must be readable, so a failed read never matches, not even another failed read.
    return m_readable && other.m_readable && m_size == other.m_size && m_digest == other.m_digest;
}

Versioned_Read Read_Versioned(std::string_view path, size_t limit)
{
    Versioned_Read read;
    // A missing file is read as empty bytes, which gives a readable version, instead of the
    // nothing that Try_Read_File returns for it.
    if (!Files::Exists(path))
        read.bytes = std::string();
    else
        read.bytes = Files::Try_Read_File(path, limit);
    read.version = File_Version::Of(read.bytes);
    return read;
}
