// The POP3 session of the mail engine module, over vmime.
#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail_Engine_Sessions.h"
#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Pop3_Parse.h"
#include "platform/mail/Pop3_Reader.h"

#include <vmime/net/pop3/POP3Store.hpp>

#include <algorithm>
#include <sstream>

using Pop3::Header_Callback;
using Pop3::Mail;
using Pop3::Max_Header_Bytes;
using Pop3::Progress_Callback;

namespace {

struct Transfer_Cancelled : std::exception
{
    const char *what() const noexcept override { return "the transfer was cancelled"; }
};

/** A server's "-ERR" answer: the connection itself is still sound. */
struct Server_Refused : std::exception
{
    explicit Server_Refused(std::string answer)
        : text(std::move(answer))
    {
    }
    const char *what() const noexcept override { return text.c_str(); }
    std::string text;
};

// What a server may make this program hold: more is refused or cut, never allocated.
constexpr long long Largest_Mail_Count = 1'000'000;
const size_t Max_Mail_Bytes = 512 * 1024 * 1024;
const size_t Max_Unique_Id_Line = 80; // "n " and an id of at most 70 characters (RFC 1939)
const size_t Max_List_Line = 48;      // "n size" with room to spare
// Header requests under way at once when the server takes pipelined requests, and how many
// answers are read before the window is topped up again (one write for many requests). 2048
// requests ("TOP n 0", at most 17 bytes) fit the sockets' buffers, so a write never waits for
// answers that nobody reads, and on a slow line the answers of a typical mailbox all travel in
// one round trip.
const int Pipeline_Depth = 2048;
const int Pipeline_Refill = 16;
// What an operation is expected to move, for its budget (Mail_Vmime::Operation_Budget): a login
// with its TLS handshake, a one-line answer, a header, and the lines of LIST and UIDL per mail.
const long long Login_Bytes = 16 * 1024;
const long long Answer_Bytes = 1024;
const long long Header_Bytes = 1024;
const long long List_Line_Bytes = 16;
const long long Unique_Id_Line_Bytes = 40;

/** The leading numbers of an answer such as "3 581" or "2 1024". */
std::vector<long long> Numbers(const std::string &text)
{
    std::vector<long long> numbers;
    std::istringstream words(text);
    for (long long value; words >> value;)
        numbers.push_back(value);
    return numbers;
}

/** "n id" of a UIDL answer: the id when it is one RFC 1939 allows (1 to 70 printable characters). */
std::optional<std::string> Unique_Id_Of(std::string_view line, long long &n)
{
    std::istringstream words {std::string(line)};
    std::string id;
    if (!(words >> n >> id) || id.size() > 70)
        return std::nullopt;
    for (const char c : id)
        if (c < 0x21 || c > 0x7E)
            return std::nullopt;
    return id;
}

class Vmime_Pop3_Session final : public Pop3_Engine
{
public:
    ~Vmime_Pop3_Session() override { Close(nullptr); }

    bool Login(std::string_view server, int port, bool implicit_tls, std::string_view user, std::string_view password,
               long long timeout_ms, std::string *error) noexcept override;
    bool Status(int &count, long long &total_size, std::string *error) noexcept override;
    bool List_Sizes(int message, std::vector<long long> &sizes, int &count, std::string *error) noexcept override;
    bool Unique_Ids(std::vector<std::string> &ids, std::string *error) noexcept override;
    bool Read_Listing(Pop3::Mailbox_Listing &listing, std::string *error) noexcept override;
    std::optional<std::string> Unique_Id(int n, std::string *error) noexcept override;
    std::optional<Mail> Get_Header(int n, std::string *error) noexcept override;
    bool Get_Headers(int first, int last, const Header_Callback &on_header, std::string *error) noexcept override;
    void Set_Progress_Callback(Progress_Callback callback) noexcept override { progress = std::move(callback); }
    std::optional<Mail> Retrieve(int n, std::string *error) noexcept override;
    bool Delete(int n, std::string *error) noexcept override;
    bool Reset(std::string *error) noexcept override;
    Pop3::Close_Result Close(std::string *error) noexcept override;
    void Cancel() noexcept override { cancel->store(true); }

private:
    std::shared_ptr<vmime::net::session> net_session;
    std::shared_ptr<vmime::net::pop3::POP3Store> store;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Mail_Vmime::Operation_Budget> budget = std::make_shared<Mail_Vmime::Operation_Budget>();
    std::shared_ptr<const std::atomic<bool>> tls_required; // as the last login's connection decided it
    std::string password;
    long long mail_count = -1;      // as the last STAT gave it
    std::optional<bool> pipelining; // the server takes pipelined requests (asked once)
    std::string last_failure;       // why the last call failed: Close gives it when a failure ended the session
    std::string ended_by;           // why a failure ended the session: what later calls fail with
    Progress_Callback progress;

    void Set_Error(const std::string &text, std::string *error)
    {
        last_failure = Mail_Vmime::Mask_Password(text, password);
        if (error)
            *error = last_failure;
    }

    bool Connected() const { return store && store->isConnected(); }

    std::shared_ptr<vmime::net::pop3::POP3Connection> Connection()
    {
        if (cancel->load())
            throw Transfer_Cancelled();
        if (!Connected())
            throw std::runtime_error("not logged in to a POP3 server");
        return store->getConnection();
    }

    Pop3_Reader Reader()
    {
        auto connection = Connection();
        return Pop3_Reader(connection->getSocket(), connection->getTimeoutHandler());
    }

    /** Sends one command and reads its one-line answer: the text after "+OK"; "-ERR" throws Server_Refused. */
    std::string Command(const std::string &command)
    {
        Pop3_Reader reader = Reader();
        reader.Send(command + "\r\n");
        std::string status;
        if (!reader.Read_Status(status))
            throw Server_Refused(status);
        return Text::Trim(std::string_view(status).substr(3));
    }

    /** Drops the connection without QUIT: the server rolls this session's deletions back. */
    void Drop()
    {
        try {
            if (store && store->getConnection() && store->getConnection()->getSocket())
                store->getConnection()->getSocket()->disconnect();
        } catch (const std::exception &) {
            // It is closed either way.
        }
        store.reset();
        net_session.reset();
    }

    /**
     * Runs one operation within the budget for expected_bytes (none when negative: no network);
     * a refusal leaves the session as it is, any other failure ends it.
     */
    template <typename Operation>
    bool Run(std::string *error, long long expected_bytes, Operation &&operation)
    {
        const bool was_connected = Connected();
        if (expected_bytes >= 0)
            budget->Start(expected_bytes);
        struct End_Budget
        {
            Mail_Vmime::Operation_Budget &budget;
            ~End_Budget() { budget.End(); }
        } end_budget {*budget};
        try {
            operation();
            return true;
        } catch (const Server_Refused &refused) {
            Set_Error(Mail_Vmime::Error_Text(refused), error);
        } catch (const std::exception &failure) {
            if (!was_connected && !ended_by.empty() && !cancel->load()) {
                Set_Error(ended_by, error); // the session was lost earlier: that is the reason
                return false;
            }
            Set_Error(cancel->load()     ? Mail_Vmime::Cancelled_Text()
                      : budget->Passed() ? budget->Text()
                                         : Mail_Vmime::Error_Text(failure),
                      error);
            ended_by = last_failure;
            Drop();
        }
        return false;
    }
    long long Mails() const { return std::max(1LL, mail_count); }

    /** True when the server takes several requests before the first answer (CAPA, RFC 2449). */
    bool Takes_Pipelining()
    {
        if (!pipelining) {
            Pop3_Reader reader = Reader();
            reader.Send("CAPA\r\n");
            std::string status, capabilities;
            if (reader.Read_Status(status))
                reader.Read_Data(capabilities, Max_Header_Bytes, Pop3_Reader::Excess::Drop);
            pipelining = false;
            std::istringstream lines(capabilities);
            for (std::string line; std::getline(lines, line);)
                if (Text::To_Upper_Ascii(Text::Trim(line)) == "PIPELINING")
                    pipelining = true;
        }
        return *pipelining;
    }

    /** The lines of a multi-line answer, what goes beyond limit dropped; a refusal throws Server_Refused. */
    static std::string Read_Lines_Answer(Pop3_Reader &reader, size_t limit)
    {
        std::string status;
        if (!reader.Read_Status(status))
            throw Server_Refused(status);
        std::string lines;
        reader.Read_Data(lines, limit, Pop3_Reader::Excess::Drop);
        return lines;
    }

    /** The answer to STAT: "+OK count size". */
    void Read_Status_Answer(Pop3_Reader &reader, int &count, long long &total_size)
    {
        std::string status;
        if (!reader.Read_Status(status))
            throw Server_Refused(status);
        const std::vector<long long> numbers = Numbers(status.substr(3));
        if (numbers.size() < 2 || numbers[0] < 0 || numbers[0] > Largest_Mail_Count || numbers[1] < 0)
            throw Server_Refused("unreadable STAT answer");
        count = int(numbers[0]);
        total_size = numbers[1];
        mail_count = numbers[0];
    }

    /** The answer to LIST: sizes[i - 1] is the size of mail i. */
    void Read_List_Answer(Pop3_Reader &reader, std::vector<long long> &sizes)
    {
        sizes.clear();
        const long long most = mail_count >= 0 ? mail_count : Largest_Mail_Count;
        const std::string data = Read_Lines_Answer(reader, size_t(most + 1) * Max_List_Line);
        // A message number is at most the count STAT gave (or, without one, the lines listed).
        const long long listed = std::count(data.begin(), data.end(), '\n');
        const long long last = std::min(Largest_Mail_Count, mail_count >= 0 ? mail_count : listed);
        std::istringstream stream(data);
        for (std::string line; std::getline(stream, line);) {
            const std::vector<long long> numbers = Numbers(line);
            if (numbers.size() < 2 || numbers[0] < 1 || numbers[0] > last || numbers[1] < 0)
                continue;
            if (sizes.size() < size_t(numbers[0]))
                sizes.resize(size_t(numbers[0]), 0);
            sizes[size_t(numbers[0]) - 1] = numbers[1];
        }
    }

    /** The answer to UIDL: ids[i - 1] is the unique id of mail i. */
    void Read_Uidl_Answer(Pop3_Reader &reader, std::vector<std::string> &ids)
    {
        ids.clear();
        const long long last = mail_count >= 0 ? mail_count : Largest_Mail_Count;
        const std::string lines = Read_Lines_Answer(reader, size_t(last + 1) * Max_Unique_Id_Line);
        std::istringstream stream(lines);
        for (std::string line; std::getline(stream, line);) {
            long long n = 0;
            const std::optional<std::string> id = Unique_Id_Of(line, n);
            if (!id || n < 1 || n > last)
                continue;
            if (ids.size() < size_t(n))
                ids.resize(size_t(n));
            ids[size_t(n) - 1] = *id;
        }
    }

    /** The header data of one TOP answer; nothing when the server refused that mail. */
    std::optional<Mail> Read_Header(Pop3_Reader &reader)
    {
        std::string status;
        if (!reader.Read_Status(status))
            return std::nullopt;
        std::string bytes;
        try {
            reader.Read_Data(bytes, Max_Header_Bytes, Pop3_Reader::Excess::Fail);
        } catch (const Pop3_Reader::Too_Large &) {
            throw std::runtime_error(G("邮件头超过了允许的大小(1MB),读取已中止"));
        }
        return Pop3::Parse_Header(bytes);
    }
};

bool Vmime_Pop3_Session::Login(std::string_view server, int port, bool implicit_tls, std::string_view user,
                               std::string_view password, long long timeout_ms, std::string *error) noexcept
{
    Mail_Vmime::Ensure_Platform();
    Close(nullptr);
    if (cancel->load()) {
        Set_Error("the POP3 session was closed", error);
        return false;
    }
    this->password = std::string(password);
    ended_by.clear();
    mail_count = -1;
    pipelining.reset();
    tls_required.reset();
    try {
        net_session = vmime::net::session::create();
        const vmime::utility::url url(implicit_tls ? "pop3s" : "pop3", std::string(server), port);
        store = std::dynamic_pointer_cast<vmime::net::pop3::POP3Store>(net_session->getStore(url));
        if (!store)
            throw std::runtime_error("POP3 is not available");
        store->setProperty("options.sasl", false);
        store->setProperty("options.apop", false);
        store->setProperty("auth.username", std::string(user));
        store->setProperty("auth.password", std::string(password));
        tls_required = Mail_Vmime::Set_Tls_Properties(*store, implicit_tls, true);
        store->setCertificateVerifier(Mail_Vmime::Certificate_Verifier());
        const auto deadline = std::make_shared<Mail_Vmime::Login_Deadline>(timeout_ms);
        store->setTimeoutHandlerFactory(Mail_Vmime::Timeout_Factory(timeout_ms, cancel, deadline, budget));
        budget->Start(Login_Bytes);
        store->connect();
        budget->End();
        deadline->End();
        return true;
    } catch (const std::exception &failure) {
        const bool no_tls = tls_required && tls_required->load() && Mail_Vmime::Is_Missing_Tls(failure);
        Set_Error(cancel->load()     ? Mail_Vmime::Cancelled_Text()
                  : budget->Passed() ? budget->Text()
                  : no_tls           ? Mail_Vmime::No_Tls_Error_Text()
                                     : Mail_Vmime::Error_Text(failure),
                  error);
        budget->End();
        Drop();
        return false;
    }
}

bool Vmime_Pop3_Session::Status(int &count, long long &total_size, std::string *error) noexcept
{
    return Run(error, Answer_Bytes, [&] {
        Pop3_Reader reader = Reader();
        reader.Send("STAT\r\n");
        Read_Status_Answer(reader, count, total_size);
    });
}

bool Vmime_Pop3_Session::List_Sizes(int message, std::vector<long long> &sizes, int &count, std::string *error) noexcept
{
    return Run(error, message > 0 ? Answer_Bytes : Mails() * List_Line_Bytes, [&] {
        sizes.clear();
        if (message > 0) {
            const std::vector<long long> numbers = Numbers(Command("LIST " + std::to_string(message)));
            if (numbers.size() < 2 || numbers[1] < 0)
                throw Server_Refused("unreadable LIST answer");
            sizes.push_back(numbers[1]);
        } else {
            // Read as the header answers are, so a LIST that drips fails at the same pace.
            Pop3_Reader reader = Reader();
            reader.Send("LIST\r\n");
            Read_List_Answer(reader, sizes);
        }
        count = int(sizes.size());
    });
}

bool Vmime_Pop3_Session::Unique_Ids(std::vector<std::string> &ids, std::string *error) noexcept
{
    ids.clear();
    return Run(error, Mails() * Unique_Id_Line_Bytes, [&] {
        Pop3_Reader reader = Reader();
        reader.Send("UIDL\r\n");
        Read_Uidl_Answer(reader, ids);
    });
}

bool Vmime_Pop3_Session::Read_Listing(Pop3::Mailbox_Listing &listing, std::string *error) noexcept
{
    listing = {};
    bool pipelined = false;
    if (!Run(error, Answer_Bytes, [&] { pipelined = Takes_Pipelining(); }))
        return false;
    if (!pipelined) {
        listing.status_read = Status(listing.count, listing.total_size, error);
        if (!listing.status_read)
            return false;
        int listed = 0;
        std::string list_error;
        listing.sizes_read = List_Sizes(-1, listing.sizes, listed, &list_error);
        listing.ids_read = Unique_Ids(listing.ids, nullptr);
        if (!listing.sizes_read && error)
            *error = list_error;
        return true;
    }
    // One write for the three requests; a refusal of one is a one-line answer, so the answers
    // after it are read as usual.
    std::string refusal;
    const auto answer = [&](auto &&read) {
        try {
            read();
            return true;
        } catch (const Server_Refused &refused) {
            if (refusal.empty())
                refusal = Mail_Vmime::Error_Text(refused);
            return false;
        }
    };
    const bool ran = Run(error, Answer_Bytes, [&] {
        Pop3_Reader reader = Reader();
        reader.Send("STAT\r\nLIST\r\nUIDL\r\n");
        listing.status_read = answer([&] { Read_Status_Answer(reader, listing.count, listing.total_size); });
        budget->Start(Mails() * (List_Line_Bytes + Unique_Id_Line_Bytes));
        listing.sizes_read = answer([&] { Read_List_Answer(reader, listing.sizes); });
        const std::string list_refusal = refusal;
        listing.ids_read = answer([&] { Read_Uidl_Answer(reader, listing.ids); });
        refusal = list_refusal; // a server without UIDL is no failure
    });
    if (ran && !refusal.empty())
        Set_Error(refusal, error);
    return listing.status_read;
}

std::optional<std::string> Vmime_Pop3_Session::Unique_Id(int n, std::string *error) noexcept
{
    std::optional<std::string> id;
    Run(error, Answer_Bytes, [&] {
        const std::string line = Command("UIDL " + std::to_string(n));
        long long number = 0;
        id = Unique_Id_Of(line, number);
        if (number != n)
            id.reset();
    });
    return id;
}

std::optional<Mail> Vmime_Pop3_Session::Get_Header(int n, std::string *error) noexcept
{
    std::optional<Mail> header;
    const bool ok = Run(error, Header_Bytes, [&] {
        Pop3_Reader reader = Reader();
        reader.Send("TOP " + std::to_string(n) + " 0\r\n");
        header = Read_Header(reader);
        if (!header)
            throw Server_Refused("TOP " + std::to_string(n) + " refused");
    });
    return ok ? header : std::nullopt;
}

bool Vmime_Pop3_Session::Get_Headers(int first, int last, const Header_Callback &on_header, std::string *error) noexcept
{
    return Run(error, (std::max(0, last - first) + 1LL) * Header_Bytes, [&] {
        const int depth = Takes_Pipelining() ? Pipeline_Depth : 1;
        const int refill = std::min(Pipeline_Refill, depth);
        Pop3_Reader reader = Reader();
        int sent = first - 1;
        auto send_more = [&](int n) { // keeps up to depth requests under way, sent in one write
            std::string requests;
            for (; sent < last && sent - n + 1 < depth; ++sent)
                requests += "TOP " + std::to_string(sent + 1) + " 0\r\n";
            if (!requests.empty())
                reader.Send(requests);
        };
        for (int n = first; n <= last; ++n) {
            if (sent - n + 1 <= depth - refill)
                send_more(n);
            if (!on_header(n, Read_Header(reader))) {
                for (int k = n + 1; k <= sent; ++k) // the answers still under way
                    Read_Header(reader);
                return;
            }
        }
    });
}

std::optional<Mail> Vmime_Pop3_Session::Retrieve(int n, std::string *error) noexcept
{
    std::string bytes;
    const bool ok = Run(error, Answer_Bytes, [&] {
        // The mail's size first, so that its bytes are held once, without growing copies.
        const std::vector<long long> listed = Numbers(Command("LIST " + std::to_string(n)));
        if (listed.size() >= 2 && listed[1] > 0)
            bytes.reserve(size_t(std::min<long long>(listed[1], Max_Mail_Bytes)));
        budget->Start(Answer_Bytes + (listed.size() >= 2 ? std::clamp<long long>(listed[1], 0, Max_Mail_Bytes) : 0));
        Pop3_Reader reader = Reader();
        reader.Send("RETR " + std::to_string(n) + "\r\n");
        std::string status;
        if (!reader.Read_Status(status))
            throw Server_Refused(status);
        const auto report = [this, n](size_t received) {
            if (cancel->load() ||
                (progress && !progress(Pop3::Progress_Kind::Received, n, static_cast<long long>(received))))
                throw Transfer_Cancelled();
        };
        reader.Read_Data(bytes, Max_Mail_Bytes, Pop3_Reader::Excess::Fail, report);
    });
    if (!ok)
        return std::nullopt;
    std::optional<Mail> mail;
    if (!Run(error, -1, [&] { mail = Pop3::Parse_Mail(std::move(bytes), true); }))
        return std::nullopt;
    return mail;
}

bool Vmime_Pop3_Session::Delete(int n, std::string *error) noexcept
{
    return Run(error, Answer_Bytes, [&] { Command("DELE " + std::to_string(n)); });
}

bool Vmime_Pop3_Session::Reset(std::string *error) noexcept
{
    if (Run(error, Answer_Bytes, [&] { Command("RSET"); }))
        return true;
    Drop(); // refused: no QUIT may follow, so the marks go with the connection
    return false;
}

Pop3::Close_Result Vmime_Pop3_Session::Close(std::string *error) noexcept
{
    using Pop3::Close_Result;
    if (!Connected() || cancel->load()) {
        if (Connected())
            Set_Error(Mail_Vmime::Cancelled_Text(), nullptr);
        Drop();
        if (error) // the reason of an earlier failure, if any, is the reason
            *error = last_failure;
        return Close_Result::Not_Sent;
    }
    bool sent = false, refused = false;
    const bool confirmed = Run(error, Answer_Bytes, [&] {
        Pop3_Reader reader = Reader();
        reader.Send("QUIT\r\n");
        sent = true;
        std::string status;
        refused = !reader.Read_Status(status);
        if (refused)
            throw Server_Refused(status);
    });
    Drop();
    if (confirmed)
        return Close_Result::Confirmed;
    return refused ? Close_Result::Refused : sent ? Close_Result::Unanswered : Close_Result::Not_Sent;
}

} // namespace

std::unique_ptr<Pop3_Engine> Mail_Engine_Sessions::New_Pop3() { return std::make_unique<Vmime_Pop3_Session>(); }
