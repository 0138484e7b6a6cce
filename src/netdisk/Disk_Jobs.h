#pragma once

#include "mail/Mail_State.h"
#include "netdisk/Store_Mail.h"
#include "platform/core/Running_Work.h"
#include "platform/mail/Pop3.h"
#include "platform/mail/Smtp.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The network disk's work off the UI thread. Each job runs once on a thread of its own with its
// own mail sessions, reports through signals (queued to the window that owns it) and is cancelled
// by its owner or by quitting (it is registered as running work until its thread has ended). After
// its report the thread ends its sessions itself (a server may take long to answer QUIT), so no
// network wait ever falls to the UI thread; the destructor cancels that and waits for the thread.
class Disk_Job : public QObject
{
    Q_OBJECT

public:
    ~Disk_Job() override;
    void Start();
    /** Ends the job's sessions at once; the job then finishes soon with what it has. */
    void Cancel();
    bool Cancel_Requested() const { return m_cancel.load(); }
    /** Until the job has reported; its thread may still end its sessions afterwards. */
    bool Running() const { return m_running.load(); }

Q_SIGNALS:
    /** A text for the window's status line (GBK). */
    void Status_Changed(const std::string &text);

protected:
    /** work_name: what quitting names the job by (GBK). */
    Disk_Job(Current_Account_Values account, std::string work_name)
        : m_account(std::move(account))
        , m_work_name(std::move(work_name))
    {
    }
    virtual void Run() = 0;
    /** Cancels and waits for the thread; every job's destructor calls it before its members go. */
    void Stop();
    bool Log_In_Pop3(long long timeout_ms);
    enum class Check { Same, Changed, Failed };
    /**
     * Whether the mail at the record's number is still the one the record stands for (same
     * session); Failed when the session failed on the way (m_pop3_error says why).
     */
    Check Still_The_Mail(const Disk_File_Record &record);

    const Current_Account_Values m_account;
    // Made with the job, ended and destroyed by its thread (under m_sessions_mutex, which Cancel takes).
    std::unique_ptr<Pop3::Session> m_pop3 = std::make_unique<Pop3::Session>();
    std::unique_ptr<Smtp::Session> m_smtp = std::make_unique<Smtp::Session>();
    std::string m_pop3_error; // why the last failed call of m_pop3 failed
    std::string m_smtp_error;

private:
    /** On the job's thread: QUIT on the POP3 session (a cancel cuts its wait), then both sessions go. */
    void End_Sessions();
    void On_Thread_Ended();

    const std::string m_work_name;
    std::unique_ptr<Running_Work::Registration> m_registration;
    std::thread m_thread;
    std::mutex m_sessions_mutex;
    std::atomic<bool> m_cancel {false};
    std::atomic<bool> m_running {false};
};

/** What a structure read found. */
struct Disk_Structure
{
    bool logged_in = false;
    bool status_read = false;
    bool read_through = false; // every header was read
    bool cancelled = false;    // the job was cancelled before it had read everything
    std::string error;         // why it was not read through
    int mail_count = 0;
    std::vector<long long> sizes;
    std::vector<Disk_File_Record> records;
};

/** Reads the mailbox: its count, sizes and unique ids, and the header of every mail. */
class Structure_Read_Job final : public Disk_Job
{
    Q_OBJECT

public:
    explicit Structure_Read_Job(Current_Account_Values account);
    ~Structure_Read_Job() override { Stop(); }

Q_SIGNALS:
    void Progress(int percent);
    void Finished(std::shared_ptr<const Disk_Structure> structure);

private:
    void Run() override;
};

/** Sends one store mail (a file, or a directory marker when the path is empty) to the account itself. */
class Upload_Job final : public Disk_Job
{
    Q_OBJECT

public:
    enum class Outcome {
        Sent,
        Login_Failed, // the SMTP login failed
        Refused,      // logged in, but the mail did not go out
        Uncertain,    // cut after the whole mail had gone out: the server may have taken it
    };
    /** path "" uploads a directory marker. */
    Upload_Job(Current_Account_Values account, std::string path, std::string directory);
    ~Upload_Job() override { Stop(); }
    const std::string &Path() const { return m_path; }
    const std::string &Directory() const { return m_directory; }

Q_SIGNALS:
    /** error: why the mail was not sent. */
    void Finished(Upload_Job::Outcome outcome, const std::string &error);

private:
    void Run() override;
    const std::string m_path, m_directory;
};

/** Retrieves the store mail of one record after checking that its number still names it. */
class Download_Job final : public Disk_Job
{
    Q_OBJECT

public:
    enum class Outcome { Retrieved, Login_Failed, Cancelled, Mail_Changed, Failed, Not_Store_Mail, No_File };
    Download_Job(Current_Account_Values account, Disk_File_Record record, long long size);
    ~Download_Job() override { Stop(); }

Q_SIGNALS:
    void Progress(long long received, long long size);
    /** mail is set for Retrieved only; error holds the session's text for Failed. */
    void Finished(Download_Job::Outcome outcome, std::shared_ptr<Pop3::Mail> mail, const std::string &error);

private:
    void Run() override;
    Outcome Retrieve(std::shared_ptr<Pop3::Mail> &mail);
    const Disk_File_Record m_record;
    long long m_size;
};

/** Deletes the store mails of records, each checked first, and ends the session with QUIT. */
class Delete_Job final : public Disk_Job
{
    Q_OBJECT

public:
    enum class Outcome {
        Deleted,
        Unreachable,           // the sending server (the reachability test) could not be reached
        Receiving_Unreachable, // the POP3 login failed
        Mail_Changed,
        Refused,
        Kept,      // deletions were accepted, but the session ended without QUIT: the server rolled them back
        Unknown,   // QUIT went out but the server did not confirm it: the mails may or may not be gone
        Cancelled, // ended by a cancel before anything was deleted
    };
    Delete_Job(Current_Account_Values account, std::vector<Disk_File_Record> queue);
    ~Delete_Job() override { Stop(); }

Q_SIGNALS:
    /** deleted: the mail numbers whose deletion the server confirmed, in queue order; error: why not all. */
    void Finished(Delete_Job::Outcome outcome, const std::vector<int> &deleted, const std::string &error);

private:
    void Run() override;
    const std::vector<Disk_File_Record> m_queue;
};
