#include "launcher/Catalog_Icon_Job.h"

#include "common/Catalog.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/icon_file/Icon_File.h"

#include <QFile>
#include <QFileInfo>

#include <QMetaObject>

#include <filesystem>

namespace {

// Pictures handed over at a time: a screenful, so the tree is drawn again once per screen.
constexpr size_t Batch = 64;

// A picture file named by a desktop entry is read up to this size.
constexpr size_t Largest_Picture_File = size_t(4) << 20;

} // namespace

Catalog_Icon_Job::Catalog_Icon_Job(int size)
    : m_size(size)
    , m_worker(&Catalog_Icon_Job::Run, this)
{
}

Catalog_Icon_Job::~Catalog_Icon_Job()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_give_up = true;
    m_wake.notify_one();
    m_worker.join();
}

void Catalog_Icon_Job::Request(const std::string &icon_name)
{
    {
        std::lock_guard lock(m_mutex);
        m_wanted.push_back(icon_name);
    }
    m_wake.notify_one();
}

/** The worker: decodes what is wanted, handing over a batch whenever it is full or nothing more waits. */
void Catalog_Icon_Job::Run()
{
    Pictures done;
    const auto hand_over = [this, &done] {
        // Queued to this object: dropped when the job is gone before the UI thread gets to it.
        QMetaObject::invokeMethod(
            this, [this, pictures = std::move(done)] { Q_EMIT Decoded(pictures); }, Qt::QueuedConnection);
        done.clear();
    };
    for (;;) {
        std::string icon_name;
        {
            std::unique_lock lock(m_mutex);
            if (m_wanted.empty() && !done.empty()) {
                lock.unlock();
                hand_over();
                continue;
            }
            m_wake.wait(lock, [this] { return m_stopping || !m_wanted.empty(); });
            if (m_stopping)
                return;
            icon_name = std::move(m_wanted.front());
            m_wanted.pop_front();
        }
        done.emplace_back(icon_name, Icon_File::Read(Common::Read_Catalog_Icon_File(icon_name), m_size, &m_give_up));
        if (done.size() >= Batch)
            hand_over();
    }
}

Program_Icon_Job::Program_Icon_Job(std::string path, int size)
    : m_path(std::move(path))
    , m_size(size)
    , m_worker(&Program_Icon_Job::Run, this)
{
}

Program_Icon_Job::~Program_Icon_Job()
{
    m_give_up = true;
    m_worker.join();
}

namespace {

/** The picture file named by "Icon=" in the [Desktop Entry] group, when it names one by its full path. */
std::string Desktop_Entry_Picture_File(std::string_view bytes)
{
    bool in_entry = false;
    for (const QString &raw : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('['))
            in_entry = line == QStringLiteral("[Desktop Entry]");
        else if (in_entry && line.startsWith(QStringLiteral("Icon="))) {
            const QString icon = line.mid(5).trimmed();
            return QFileInfo(icon).isAbsolute() ? Codec::From_Unicode(icon) : std::string();
        }
    }
    return {};
}

} // namespace

void Program_Icon_Job::Run()
{
    QImage picture;
    bool own = false;
    std::error_code error;
    // A pipe or device is never opened: reading one could wait for ever.
    if (std::filesystem::is_regular_file(Files::Native_Path(m_path), error)) {
        // Mapped rather than read: a program may be large and only a few pages are looked at.
        QFile file(QString::fromStdString(Files::Native_Path(m_path).string()));
        const uchar *mapped = file.open(QIODevice::ReadOnly) && file.size() > 0 ? file.map(0, file.size()) : nullptr;
        const std::string_view bytes =
            mapped ? std::string_view(reinterpret_cast<const char *>(mapped), size_t(file.size())) : std::string_view();
        std::string icon;
        if (Codec::To_Unicode(m_path).endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
            const std::string picture_file = Desktop_Entry_Picture_File(bytes);
            if (!picture_file.empty())
                icon = Files::Read_File(picture_file, Largest_Picture_File);
            own = !picture_file.empty();
        }
        if (!own) {
            icon = Icon_File::Executable_Icon(bytes).value_or("");
            own = !icon.empty();
        }
        if (own)
            picture = Icon_File::Read(icon, m_size, &m_give_up);
    }
    // Queued to this object: dropped when the job is gone before the UI thread gets to it.
    QMetaObject::invokeMethod(
        this, [this, picture, own] { Q_EMIT Read(picture, own); }, Qt::QueuedConnection);
}

Icon_File_Job::Icon_File_Job(std::string icon_name, int size)
    : m_icon_name(std::move(icon_name))
    , m_size(size)
    , m_worker(&Icon_File_Job::Run, this)
{
}

Icon_File_Job::~Icon_File_Job()
{
    m_give_up = true;
    m_worker.join();
}

void Icon_File_Job::Run()
{
    const QImage picture = Icon_File::Read(Common::Read_Catalog_Icon_File(m_icon_name), m_size, &m_give_up);
    // Queued to this object: dropped when the job is gone before the UI thread gets to it.
    QMetaObject::invokeMethod(
        this, [this, picture] { Q_EMIT Read(picture); }, Qt::QueuedConnection);
}
