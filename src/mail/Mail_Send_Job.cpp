/*
 * Runs one batch send on a thread of its own. Start registers the job as running work with a
 * cancel callback, starts Run, and counts the job in g_running. Run logs in once; Send_All then
 * sends to each recipient in order, copying the subject and body under the mutex for each mail, so
 * Set_Texts from the UI thread reaches the mails not yet sent. When Run ends it queues
 * On_Thread_Ended onto the job's own thread, which joins, uncounts, unregisters and emits Ended.
 * The destructor does the cancel, join and uncount itself when the thread was never joined.
 */
#include "mail/Mail_Send_Job.h"

#include "common/Shell_Link.h"
#include "platform/core/Codec.h"

#include <atomic>
#include <system_error>

namespace {

// The SMTP login timeout, in milliseconds (30 s).
const long long Smtp_Timeout_Ms = 30000;

// The number of jobs whose thread is started and not yet joined, across the process; it is read by
// Any_Running.
std::atomic<int> g_running {0};

} // namespace

Mail_Send_Job::Mail_Send_Job(Request request, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_subject(m_request.subject)
    , m_body(m_request.body)
{
    for (const std::string &path : m_request.attachments)
        m_session.Add_Attachment(path);
}

Mail_Send_Job::~Mail_Send_Job()
{
    // Not joinable means the thread never started or On_Thread_Ended has already joined and
    // uncounted it.
    if (!m_thread.joinable())
        return;
    Cancel();
    m_thread.join();
    --g_running;
    Shell_Link::Set_Mini_Window_Busy(false);
}

bool Mail_Send_Job::Any_Running() { return g_running > 0; }

bool Mail_Send_Job::Start()
{
    // The registration comes before the thread so that quitting can cancel the job. A failed
    // thread start throws std::system_error; the registration is then dropped and the counter left
    // untouched.
    m_registration = std::make_unique<Running_Work::Registration>(G("邮件快发精灵: 邮件发送"), [this] { Cancel(); });
    try {
        m_thread = std::thread(&Mail_Send_Job::Run, this);
    } catch (const std::system_error &) {
        m_registration.reset();
        return false;
    }
    ++g_running;
    Shell_Link::Set_Mini_Window_Busy(true);
    return true;
}

void Mail_Send_Job::Set_Texts(std::string subject, std::string body)
{
    std::lock_guard lock(m_texts_mutex);
    m_subject = std::move(subject);
    m_body = std::move(body);
}

void Mail_Send_Job::Cancel()
{
    m_cancelled = true;
    m_session.Cancel();
}

void Mail_Send_Job::Run()
{
    const Current_Account_Values &account = m_request.account;
    const bool logged_in =
        m_session.Login(account.smtp_server, account.smtp_port, account.login, account.password, Smtp_Timeout_Ms);
    if (m_cancelled) // a cancelled login fails too: it is no login failure
        Q_EMIT Cancelled();
    else if (!logged_in)
        Q_EMIT Login_Failed();
    else
        Send_All();
    // The join is queued to the job's own thread, because the worker cannot join itself; the job
    // must still exist when the queued call runs.
    QMetaObject::invokeMethod(this, &Mail_Send_Job::On_Thread_Ended, Qt::QueuedConnection);
}

void Mail_Send_Job::Send_All()
{
    const Current_Account_Values &account = m_request.account;
    const int n = int(m_request.recipients.size());
    int k = 0;
    // i counts from 1 so that Progress reports how many recipients have been tried.
    for (int i = 1; i <= n && !m_cancelled; ++i) {
        std::string subject, body;
        {
            std::lock_guard lock(m_texts_mutex);
            subject = m_subject;
            body = m_body;
        }
        // The account's mailbox is passed twice, as the two address arguments after the recipient.
        if (m_session.Send_Mail(subject, body, m_request.recipients[size_t(i - 1)], account.mailbox, account.mailbox))
            ++k;
        Q_EMIT Progress(n, i, k);
    }
    if (m_cancelled) // also when it came during the last mail: a cancelled send shows no report
        Q_EMIT Cancelled();
    else
        Q_EMIT Finished(n, k);
}

void Mail_Send_Job::On_Thread_Ended()
{
    m_thread.join();
    --g_running;
    m_registration.reset();
    Shell_Link::Set_Mini_Window_Busy(false);
    Q_EMIT Ended();
}
