#pragma once

#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The decoding of a tree's item icons off the UI thread: icon files are asked for as items are
// first drawn, a worker reads and decodes them one after another (in the picture helper, so a
// costly one is ended at its limit) and hands them over by a signal, as many as are done at a
// time. Deleting the job gives up the icon being decoded and waits for the worker, a moment.
class Catalog_Icon_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Catalog_Icon_Job)

public:
    /** Icons are decoded at size x size pixels. */
    explicit Catalog_Icon_Job(int size);
    ~Catalog_Icon_Job() override;

    /** Asks for the icon file's picture; Decoded follows. */
    void Request(const std::string &icon_name);

    using Pictures = std::vector<std::pair<std::string, QImage>>;

Q_SIGNALS:
    /** Pictures decoded (null where the file is no picture), on the UI thread. */
    void Decoded(const Catalog_Icon_Job::Pictures &pictures);

private:
    void Run();

    const int m_size;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_wanted;
    bool m_stopping = false;
    std::atomic<bool> m_give_up {false}; // the decode under way, once the job is being deleted
    std::thread m_worker;
};

// The reading of a chosen file's own icon off the UI thread: a Windows program's icon, or the
// picture a desktop entry names by its full path (in the picture helper, so a costly one is ended
// at its limit). Read follows once, on the UI thread. Deleting the job gives the read up and waits
// for the worker, a moment.
class Program_Icon_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Program_Icon_Job)

public:
    /** Reads the icon of the file at path, at size x size pixels. */
    Program_Icon_Job(std::string path, int size);
    ~Program_Icon_Job() override;

Q_SIGNALS:
    /** The file's own icon (null when it could not be decoded); own is false when it has none. */
    void Read(const QImage &picture, bool own);

private:
    void Run();

    const std::string m_path;
    const int m_size;
    std::atomic<bool> m_give_up {false};
    std::thread m_worker;
};

// The reading of an item's icon file off the UI thread (in the picture helper, so a costly one is
// ended at its limit). Read follows once, on the UI thread. Deleting the job gives the read up and
// waits for the worker, a moment.
class Icon_File_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Icon_File_Job)

public:
    /** Reads the icon file the catalog names icon_name, at size x size pixels. */
    Icon_File_Job(std::string icon_name, int size);
    ~Icon_File_Job() override;

Q_SIGNALS:
    /** The icon file's picture (null when it is missing or no picture). */
    void Read(const QImage &picture);

private:
    void Run();

    const std::string m_icon_name;
    const int m_size;
    std::atomic<bool> m_give_up {false};
    std::thread m_worker;
};
