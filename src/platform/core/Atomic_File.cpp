#include "platform/core/Atomic_File.h"

#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

Atomic_File::Atomic_File(std::string_view path)
    : m_target(Files::Native_Path(path))
{
    struct stat existing;
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    if (m_target.filename().empty() || (exists && !S_ISREG(existing.st_mode)))
        return; // a folder, pipe or device is never replaced by a file
    const fs::path folder = m_target.parent_path().empty() ? fs::path(".") : m_target.parent_path();
    Files::Remove_Stale_Temporaries(folder);
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_named = Files::Temporary_Name(folder);
        m_fd = ::open(m_named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    // Held while it is written, so that no cleanup takes it for a dead writer's. A file being
    // replaced keeps its permissions.
    m_ok = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0 && (!exists || ::fchmod(m_fd, existing.st_mode & 07777) == 0);
}

Atomic_File::~Atomic_File() { Drop(); }

void Atomic_File::Drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_named.empty())
        ::unlink(m_named.c_str());
    m_named.clear();
    m_ok = false;
}

bool Atomic_File::Write(std::string_view bytes)
{
    m_ok = m_ok && Files::Write_All(m_fd, bytes);
    return m_ok;
}

bool Atomic_File::Commit()
{
    bool done = m_ok && ::fsync(m_fd) == 0;
    if (done && m_named.empty()) { // give the unnamed file a temporary name first
        const fs::path named =
            Files::Temporary_Name(m_target.parent_path().empty() ? fs::path(".") : m_target.parent_path());
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        done = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (done)
            m_named = named;
    }
    done = done && ::rename(m_named.c_str(), m_target.c_str()) == 0;
    if (done)
        m_named.clear();
    Drop();
    return done;
}
