/*
 * Runs each network-disk job on a thread of its own. Start registers the job as running work whose
 * cancel calls Cancel, then runs Run. It clears m_running, ends the sessions on that thread and
 * queues On_Thread_Ended to join the thread from the object's thread. Cancel and End_Sessions both
 * take m_sessions_mutex, so Cancel reaches a session either before it is taken away or not at all.
 * Each job logs in, uses Still_The_Mail to check that a record's number still names its mail, and
 * emits one Finished signal.
 */
#include "netdisk/Disk_Jobs.h"

#include "platform/core/Codec.h"

#include <chrono>

namespace {

// How long a command waits for data before it fails.
const long long Structure_Timeout_Ms = 180'000;
const long long Upload_Timeout_Ms = 180'000;
const long long Download_Timeout_Ms = 820'130;
const long long Delete_Timeout_Ms = 180'000;
// Download progress reaches the window at most this often.
const auto Progress_Interval = std::chrono::milliseconds(50);

} // namespace

// Each subclass destructor has already called Stop, so here the thread is no longer joinable and
// only the registration reset runs again.
Disk_Job::~Disk_Job() { Stop(); }

void Disk_Job::Start()
{
    // Registered before the thread starts, so quitting during the run can already cancel it.
    m_registration = std::make_unique<Running_Work::Registration>(m_work_name, [this] { Cancel(); });
    // Set before the thread exists, so Running() is true as soon as Start returns.
    m_running = true;
    m_thread = std::thread([this] {
        Run();
        // Cleared after Run has emitted Finished but before the sessions end, so Running() is
        // false while QUIT may still be waiting.
        m_running = false;
        End_Sessions();
        // The thread cannot join itself, so the join is queued to the object's own thread.
        QMetaObject::invokeMethod(this, &Disk_Job::On_Thread_Ended, Qt::QueuedConnection);
    });
}

void Disk_Job::End_Sessions()
{
    m_pop3->Close();
    // The sending session needs no confirmed end: cancelled, it says QUIT without waiting for the answer.
    m_smtp->Cancel();
    // The sessions are moved out under the mutex and destroyed after it is released, so a
    // concurrent Cancel finds null pointers rather than a session being destroyed.
    std::unique_ptr<Pop3::Session> pop3;
    std::unique_ptr<Smtp::Session> smtp;
    {
        std::lock_guard lock(m_sessions_mutex);
        pop3 = std::move(m_pop3);
        smtp = std::move(m_smtp);
    } // both end here, on this thread, with nothing left to wait for
}

void Disk_Job::On_Thread_Ended()
{
    // After Stop has already joined, the thread is not joinable and the join is skipped.
    if (m_thread.joinable())
        m_thread.join();
    m_registration.reset();
}

void Disk_Job::Cancel()
{
    // The flag is set before the mutex is taken, so Cancel_Requested reports the cancel even while
    // End_Sessions holds the lock.
    m_cancel = true;
    std::lock_guard lock(m_sessions_mutex);
    if (m_pop3)
        m_pop3->Cancel();
    if (m_smtp)
        m_smtp->Cancel();
}

void Disk_Job::Stop()
{
    // Only a started, unjoined thread is cancelled and joined; in every case the registration is
    // dropped.
    if (m_thread.joinable()) {
        Cancel();
        m_thread.join();
    }
    m_registration.reset();
}

bool Disk_Job::Log_In_Pop3(long long timeout_ms)
{
    return m_pop3->Login(m_account.pop3_server, m_account.pop3_port, m_account.login, m_account.password, timeout_ms,
                         &m_pop3_error);
}

Disk_Job::Check Disk_Job::Still_The_Mail(const Disk_File_Record &record)
{
    bool same = false;
    // With a unique id, the id alone decides. Without one, the header must be a store mail with
    // the same name and directory.
    if (!record.unique_id.empty()) {
        const std::optional<std::string> id = m_pop3->Unique_Id(record.mail_number, &m_pop3_error);
        same = id && *id == record.unique_id;
    } else if (const std::optional<Pop3::Mail> header = m_pop3->Get_Header(record.mail_number, &m_pop3_error)) {
        // Size 0 is passed because only name and directory are compared.
        const Disk_File_Record seen = Store_Mail::Record_From_Mail(*header, 0, record.mail_number);
        same = Store_Mail::Is_Store_Mail(header->Subject) && seen.name == record.name &&
               seen.directory == record.directory;
    }
    if (same)
        return Check::Same;
    // A refusal ("no such message") leaves the session usable; a line that died does not, and
    // says nothing about the mailbox.
    int count = 0;
    long long total = 0;
    // STAT works as a probe: if it succeeds the session is alive, so the mismatch is real
    // (Changed); if it fails the session broke (Failed).
    return m_pop3->Status(count, total) ? Check::Changed : Check::Failed;
}

Structure_Read_Job::Structure_Read_Job(Current_Account_Values account)
    : Disk_Job(std::move(account), G("网络U盘: 读取结构"))
{
}

void Structure_Read_Job::Run()
{
    auto structure = std::make_shared<Disk_Structure>();
    structure->logged_in = Log_In_Pop3(Structure_Timeout_Ms);
    // On a failed login, cancelled tells the window whether the user caused it.
    if (!structure->logged_in) {
        structure->cancelled = Cancel_Requested();
        structure->error = m_pop3_error;
        Q_EMIT Finished(structure);
        return;
    }
    Q_EMIT Status_Changed(G(" ::: 连接到服务器成功,正在组织提取网络U盘结构信息!"));
    Pop3::Mailbox_Listing listing;
    structure->status_read = m_pop3->Read_Listing(listing, &m_pop3_error);
    // a failed LIST usually ends the session: its reason is the one to show
    const std::string list_error = structure->status_read && !listing.sizes_read ? m_pop3_error : std::string();
    structure->sizes = std::move(listing.sizes);
    const int count = listing.count;
    // Set to 0 when STAT failed, so mail_count is only meaningful when status_read is true.
    structure->mail_count = structure->status_read ? count : 0;
    if (!structure->status_read) {
        structure->cancelled = Cancel_Requested();
        Q_EMIT Finished(structure);
        return;
    }
    // a server without UIDL: the rows are checked by their headers instead
    const std::vector<std::string> ids = std::move(listing.ids);
    int shown_percent = 0, handed = 0;
    const auto on_header = [&](int n, std::optional<Pop3::Mail> header) {
        if (header && Store_Mail::Is_Store_Mail(header->Subject)) {
            // n is 1-based, so mail n's size and id sit at index n - 1. A missing entry gives size
            // 0 and an empty id, which makes Still_The_Mail compare headers later.
            const size_t i = size_t(n) - 1;
            Disk_File_Record record =
                Store_Mail::Record_From_Mail(*header, i < structure->sizes.size() ? structure->sizes[i] : 0, n);
            record.unique_id = i < ids.size() ? ids[i] : std::string();
            structure->records.push_back(std::move(record));
        }
        handed = n;
        // Example: count 250 and n 3 give 300 / 250 = 1 percent. The 64-bit product avoids
        // overflow, and a signal goes out only when the whole percent changes, so there are at
        // most 100 of them.
        const int percent = int(100LL * n / count);
        if (percent != shown_percent)
            Q_EMIT Progress(shown_percent = percent);
        return !Cancel_Requested();
    };
    // With count 0 nothing is read: handed stays 0, equal to count, so the read counts as through.
    if (count > 0)
        m_pop3->Get_Headers(1, count, on_header, &m_pop3_error);
    structure->read_through = handed == count; // a cancel keeps what was read
    // cancelled is set only when the headers were not all read.
    structure->cancelled = !structure->read_through && Cancel_Requested();
    if (!structure->read_through)
        structure->error = list_error.empty() ? m_pop3_error : list_error;
    Q_EMIT Finished(structure);
}

Upload_Job::Upload_Job(Current_Account_Values account, std::string path, std::string directory)
    : Disk_Job(std::move(account), G("网络U盘: 上传文件"))
    , m_path(std::move(path))
    , m_directory(std::move(directory))
{
}

void Upload_Job::Run()
{
    // Upload uses only the SMTP session; the POP3 session stays unused.
    if (!m_smtp->Login(m_account.smtp_server, m_account.smtp_port, m_account.login, m_account.password,
                       Upload_Timeout_Ms, &m_smtp_error)) {
        Q_EMIT Finished(Outcome::Login_Failed, m_smtp_error);
        return;
    }
    Q_EMIT Status_Changed(G(" ::: 连接到服务器成功,正在上传文件!"));
    const bool sent =
        Store_Mail::Send(*m_smtp, m_directory, m_path.empty() ? "." : m_path, m_account.mailbox, &m_smtp_error);
    // Uncertain only when the send failed and the session reports that the mail may have arrived
    // anyway.
    const Outcome outcome = sent                            ? Outcome::Sent
                            : m_smtp->Last_Send_Uncertain() ? Outcome::Uncertain
                                                            : Outcome::Refused;
    Q_EMIT Finished(outcome, sent ? std::string() : m_smtp_error);
}

Download_Job::Download_Job(Current_Account_Values account, Disk_File_Record record, long long size)
    : Disk_Job(std::move(account), G("网络U盘: 下载文件"))
    , m_record(std::move(record))
    , m_size(size)
{
}

void Download_Job::Run()
{
    std::shared_ptr<Pop3::Mail> mail;
    const Outcome outcome = Retrieve(mail);
    // A cancel overrides any outcome, and the mail is passed on only with Retrieved.
    Q_EMIT Finished(Cancel_Requested() ? Outcome::Cancelled : outcome, outcome == Outcome::Retrieved ? mail : nullptr,
                    m_pop3_error);
}

Download_Job::Outcome Download_Job::Retrieve(std::shared_ptr<Pop3::Mail> &mail)
{
    if (!Log_In_Pop3(Download_Timeout_Ms))
        return Outcome::Login_Failed;
    Q_EMIT Status_Changed(G(" ::: 正在下载网络U盘文件到您的电脑!"));
    // Checked before retrieving, so a number that has shifted since the structure read never
    // downloads a different mail.
    switch (Still_The_Mail(m_record)) {
    case Check::Same:
        break;
    case Check::Changed:
        return Outcome::Mail_Changed;
    case Check::Failed:
        return Outcome::Failed;
    }
    if (m_size <= 0) { // uploaded since the last structure read: this session knows its size
        std::vector<long long> listed;
        int count = 0;
        // A size is taken only when LIST answers with exactly one entry; otherwise m_size stays at
        // or below 0, received is always at least m_size, and every chunk emits progress.
        if (m_pop3->List_Sizes(m_record.mail_number, listed, count, &m_pop3_error) && count == 1)
            m_size = listed.front();
    }
    using Clock = std::chrono::steady_clock;
    long long received = 0;
    Clock::time_point shown {};
    m_pop3->Set_Progress_Callback([&](Pop3::Progress_Kind kind, int, long long bytes) {
        // Only received bytes move the progress; other kinds continue without checking for a
        // cancel.
        if (kind != Pop3::Progress_Kind::Received)
            return true;
        received += bytes;
        // shown starts at the clock's epoch, so the first chunk always emits, and reaching m_size
        // always emits, so the bar ends full even within 50 ms of the last signal.
        if (Clock::now() - shown >= Progress_Interval || received >= m_size) {
            shown = Clock::now();
            Q_EMIT Progress(received, m_size);
        }
        return !Cancel_Requested();
    });
    std::optional<Pop3::Mail> retrieved = m_pop3->Retrieve(m_record.mail_number, &m_pop3_error);
    // The cancel is checked before the result, because a cut transfer yields no mail and would
    // otherwise report Failed.
    if (Cancel_Requested())
        return Outcome::Cancelled;
    if (!retrieved)
        return Outcome::Failed;
    if (!Store_Mail::Is_Store_Mail(retrieved->Subject))
        return Outcome::Not_Store_Mail;
    // Both the declared count and the parsed list must be non-empty.
    if (retrieved->Attachment_Count == 0 || retrieved->Attachments.empty())
        return Outcome::No_File;
    mail = std::make_shared<Pop3::Mail>(std::move(*retrieved));
    return Outcome::Retrieved;
}

Delete_Job::Delete_Job(Current_Account_Values account, std::vector<Disk_File_Record> queue)
    : Disk_Job(std::move(account), G("网络U盘: 删除文件"))
    , m_queue(std::move(queue))
{
}

void Delete_Job::Run()
{
    // The SMTP login only tests that the account's server is reachable, before anything is deleted.
    if (!m_smtp->Login(m_account.smtp_server, m_account.smtp_port, m_account.login, m_account.password,
                       Delete_Timeout_Ms, &m_smtp_error)) {
        // A failure caused by a cancel is reported as Cancelled.
        Q_EMIT Finished(Cancel_Requested() ? Outcome::Cancelled : Outcome::Unreachable, {}, m_smtp_error);
        return;
    }
    if (!Log_In_Pop3(Delete_Timeout_Ms)) {
        Q_EMIT Finished(Cancel_Requested() ? Outcome::Cancelled : Outcome::Receiving_Unreachable, {}, m_pop3_error);
        return;
    }
    Q_EMIT Status_Changed(G(" ::: 连接到服务器成功,正在删除您选择的文件!"));
    Outcome outcome = Outcome::Deleted;
    std::vector<int> accepted;
    // Stops at the first record that is not Same or whose DELE is refused; the records marked
    // before it stay in accepted. Example: with three records where the second has changed,
    // accepted holds the first and outcome is Mail_Changed.
    for (const Disk_File_Record &record : m_queue) {
        const Check check = Still_The_Mail(record);
        if (check != Check::Same) {
            // A failed check is reported as Refused.
            outcome = check == Check::Changed ? Outcome::Mail_Changed : Outcome::Refused;
            break;
        }
        if (!m_pop3->Delete(record.mail_number, &m_pop3_error)) {
            outcome = Outcome::Refused;
            break;
        }
        accepted.push_back(record.mail_number);
    }
    // Only Mail_Changed takes the marks back; with Refused, the earlier marks go through QUIT and
    // are reported together with Refused.
    if (!accepted.empty() && outcome == Outcome::Mail_Changed) {
        // The user chose these files among others as one delete, on numbers that no longer hold:
        // the marks are taken back (or the session ends without QUIT), so nothing is deleted.
        std::string reset_error;
        // The result is ignored and accepted is cleared either way.
        m_pop3->Reset(&reset_error);
        accepted.clear();
    }
    if (accepted.empty()) {
        Q_EMIT Finished(Cancel_Requested() ? Outcome::Cancelled : outcome, {}, m_pop3_error);
        return;
    }
    // Deletions take effect only when the server confirms the end of the session.
    const std::string error = m_pop3_error;
    switch (m_pop3->Close(&m_pop3_error)) {
    case Pop3::Close_Result::Confirmed:
        Q_EMIT Finished(outcome, accepted, error);
        return;
    case Pop3::Close_Result::Not_Sent:
        // With nothing sent, the server keeps every mail.
        Q_EMIT Finished(Cancel_Requested() ? Outcome::Cancelled : Outcome::Kept, {}, m_pop3_error);
        return;
    case Pop3::Close_Result::Refused:
    case Pop3::Close_Result::Unanswered:
        Q_EMIT Finished(Outcome::Unknown, {}, m_pop3_error);
        return;
    }
}
