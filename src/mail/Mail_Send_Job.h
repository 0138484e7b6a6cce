#pragma once

#include "mail/Mail_State.h"
#include "platform/core/Running_Work.h"
#include "platform/mail/Smtp.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The mail sender's batch send: one SMTP session logs in once and sends one mail per recipient,
// on a thread this job owns. The job lives on the UI thread and reports through queued signals;
// while its thread runs it is registered as running work, so quitting can end it first.
class Mail_Send_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Mail_Send_Job)

public:
    struct Request
    {
        Current_Account_Values account;
        std::vector<std::string> recipients;
        std::vector<std::string> attachments; // GBK paths
        std::string subject;
        std::string body;
    };

    explicit Mail_Send_Job(Request request, QObject *parent = nullptr);
    /** Cancels a running send and waits for its thread (a few milliseconds). */
    ~Mail_Send_Job() override;

    /** Starts the send; false when no thread could be started. */
    bool Start();
    /** The subject and body of the mails not sent yet (each mail takes the texts as they are then). */
    void Set_Texts(std::string subject, std::string body);
    /** Ends the send soon: the mail under way fails and no other is sent. Any thread. */
    void Cancel();
    bool Is_Running() const { return m_thread.joinable(); }

    /** Whether a send job runs anywhere in the process. */
    static bool Any_Running();

Q_SIGNALS:
    /** The login failed (not when the send was cancelled meanwhile). */
    void Login_Failed();
    /** After each recipient: n recipients, i tried, k sent. */
    void Progress(int n, int i, int k);
    /** After the last recipient (not after a failed login or a cancel). */
    void Finished(int n, int k);
    /** The send was cancelled (by quitting) before it ended: during the login or between mails. */
    void Cancelled();
    /** The thread has ended and is joined; the job may be deleted. */
    void Ended();

private:
    void Run();
    /** One mail per recipient until the last or a cancel; emits Finished or Cancelled. */
    void Send_All();
    void On_Thread_Ended();

    const Request m_request;
    std::mutex m_texts_mutex;
    std::string m_subject, m_body;
    std::atomic<bool> m_cancelled {false};
    Smtp::Session m_session;
    std::unique_ptr<Running_Work::Registration> m_registration;
    std::thread m_thread;
};
