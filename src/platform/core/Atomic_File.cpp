#include "platform/core/Atomic_File.h"

#include "platform/core/Files.h"

#include <QString>

Atomic_File::Atomic_File(std::string_view path)
    : m_file(QString::fromStdString(Files::Native_Path(path).string()))
{
    m_ok = m_file.open(QIODevice::WriteOnly);
}

bool Atomic_File::Write(std::string_view bytes)
{
    m_ok = m_ok && m_file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    return m_ok;
}

bool Atomic_File::Commit()
{
    if (!m_ok) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    return m_file.commit();
}
