#pragma once

#include <QDateTime>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Receiving mail: one POP3 session per job that needs one. A session is used from one thread at
// a time; only Cancel may come from another. Texts are GBK. Port 995 speaks TLS from the start;
// other ports switch to TLS when the server offers STLS. Server certificates are verified against
// the system CA store. A function that fails puts the reason (GBK, never holding the password)
// into error when it is given: what the server answered, or what went wrong on the way.

namespace Pop3 {

struct Attachment
{
    std::string Name; // the file name the mail gives it (GBK), may be empty
    std::string Data; // the file's bytes
};

struct Mail
{
    std::string Subject;
    QDateTime Date; // local time; invalid when the mail has no readable date
    std::string Sender_Display_Name;
    int Attachment_Count = 0;
    std::vector<Attachment> Attachments; // Attachments[0] is attachment 1
};

/** What a progress report tells. */
enum class Progress_Kind {
    Received = 3, // bytes more bytes of mail n were received
};

/** Hears of the progress of a retrieve. Returning false cancels it. */
using Progress_Callback = std::function<bool(Progress_Kind kind, int n, long long bytes)>;

/** Hears of one header of Get_Headers (nothing when the server refused it); false stops the reading. */
using Header_Callback = std::function<bool(int n, std::optional<Mail> header)>;

/** How the end of a session went, which decides whether its deletions took effect. */
enum class Close_Result {
    Confirmed,  // the server answered QUIT with +OK: the deletions took effect
    Not_Sent,   // no QUIT went out (no connection left, or cancelled before): the deletions are rolled back
    Refused,    // the server answered QUIT with -ERR: some deletions may not have taken effect
    Unanswered, // QUIT went out but no answer came: whether the deletions took effect is unknown
};

/** What STAT, LIST and UIDL tell of a mailbox, each part with whether it was read. */
struct Mailbox_Listing
{
    bool status_read = false;
    int count = 0;
    long long total_size = 0;
    bool sizes_read = false;
    std::vector<long long> sizes; // sizes[i - 1] is the size of mail i
    bool ids_read = false;        // false when the server does not offer UIDL or refused it
    std::vector<std::string> ids; // ids[i - 1] is the unique id of mail i
};

/** The most bytes of one mail's header that a header read accepts; more fails the read. */
constexpr size_t Max_Header_Bytes = 1024 * 1024;

class Session
{
public:
    Session();
    /** Ends the session: QUIT when it is still usable and was not cancelled (a job calls Close on its own thread first). */
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /**
     * Ends any previous session of this object (QUIT) and logs in with USER/PASS.
     * timeout_ms: how long a command may wait for data before it fails (0: no limit).
     */
    bool Login(std::string_view server, int port, std::string_view user, std::string_view password,
               long long timeout_ms, std::string *error = nullptr);

    /** STAT: the number of mails and their total size in bytes. */
    bool Status(int &count, long long &total_size, std::string *error = nullptr);

    /**
     * LIST: sizes[i - 1] is the size of mail i. message -1 lists every mail; a number lists that
     * one mail only (sizes then holds one element). count receives the number of sizes.
     */
    bool List_Sizes(int message, std::vector<long long> &sizes, int &count, std::string *error = nullptr);

    /**
     * UIDL: ids[i - 1] is the unique id of mail i. False when the server does not offer UIDL or
     * refused it (the session goes on).
     */
    bool Unique_Ids(std::vector<std::string> &ids, std::string *error = nullptr);
    /**
     * STAT, LIST and UIDL together. Where the server announces PIPELINING the three requests go
     * out in one write, so a slow line costs one wait for all of them. True when STAT was read;
     * error then says why LIST failed, if it did (a refused UIDL is no failure).
     */
    bool Read_Listing(Mailbox_Listing &listing, std::string *error = nullptr);

    /** UIDL n: the unique id of mail n; nothing when refused or not offered. */
    std::optional<std::string> Unique_Id(int n, std::string *error = nullptr);

    /**
     * TOP n 0: Subject, Date and Sender_Display_Name of mail n (no attachments). The display name
     * is the address itself when From has no display part.
     */
    std::optional<Mail> Get_Header(int n, std::string *error = nullptr);

    /**
     * The headers of mails first to last, one TOP n 0 each, handed to on_header in order. Where
     * the server announces PIPELINING the requests go out ahead of the answers, so a slow line
     * costs one wait for many mails rather than one per mail. False when the connection failed,
     * a header was larger than Max_Header_Bytes or the session was cancelled (error says
     * why): the mails after it get no call and the session has ended.
     */
    bool Get_Headers(int first, int last, const Header_Callback &on_header, std::string *error = nullptr);

    /** The routine every later Retrieve reports its progress to, on the retrieving thread. */
    void Set_Progress_Callback(Progress_Callback callback);

    /** RETR n: the whole mail with its attachments; nothing when it failed or was cancelled. */
    std::optional<Mail> Retrieve(int n, std::string *error = nullptr);

    /** DELE n: true when the server accepted it; it takes effect when Close confirms the end. */
    bool Delete(int n, std::string *error = nullptr);

    /**
     * RSET: the deletions of this session are taken back; true when the server confirmed it. A
     * refusal ends the session without QUIT (which rolls them back too), so none can take effect.
     */
    bool Reset(std::string *error = nullptr);

    /**
     * Ends the session with QUIT and says how it ended: only Confirmed means that this session's
     * deletions have taken effect. error gets the reason of any other result.
     */
    Close_Result Close(std::string *error = nullptr);

    /**
     * From any thread: the running command and every later one fail at once, and the session
     * ends without QUIT (its deletions are rolled back).
     */
    void Cancel();
    bool Cancelled() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace Pop3
