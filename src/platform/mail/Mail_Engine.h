#pragma once

#include "platform/mail/Pop3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The contract between the mail sessions (Pop3.h, Smtp.h) and the mail engine module, the one
// library that links the mail and TLS libraries. The module is loaded into the process when the
// first session needs it, never before. No function of the contract lets an exception out; a
// session object is used as the matching public session describes, and a call that fails puts its
// reason into error when it is given.

class Pop3_Engine
{
public:
    virtual ~Pop3_Engine() = default;
    /** implicit_tls: the port speaks TLS from the first byte. */
    virtual bool Login(std::string_view server, int port, bool implicit_tls, std::string_view user,
                       std::string_view password, long long timeout_ms, std::string *error) noexcept = 0;
    virtual bool Status(int &count, long long &total_size, std::string *error) noexcept = 0;
    virtual bool List_Sizes(int message, std::vector<long long> &sizes, int &count, std::string *error) noexcept = 0;
    virtual bool Unique_Ids(std::vector<std::string> &ids, std::string *error) noexcept = 0;
    virtual bool Read_Listing(Pop3::Mailbox_Listing &listing, std::string *error) noexcept = 0;
    virtual std::optional<std::string> Unique_Id(int n, std::string *error) noexcept = 0;
    virtual std::optional<Pop3::Mail> Get_Header(int n, std::string *error) noexcept = 0;
    virtual bool Get_Headers(int first, int last, const Pop3::Header_Callback &on_header,
                             std::string *error) noexcept = 0;
    virtual void Set_Progress_Callback(Pop3::Progress_Callback callback) noexcept = 0;
    virtual std::optional<Pop3::Mail> Retrieve(int n, std::string *error) noexcept = 0;
    virtual bool Delete(int n, std::string *error) noexcept = 0;
    virtual bool Reset(std::string *error) noexcept = 0;
    /** error gets the reason of any result but Confirmed: when nothing was sent, that of the failure that ended the session. */
    virtual Pop3::Close_Result Close(std::string *error) noexcept = 0;
    /** Any thread. */
    virtual void Cancel() noexcept = 0;
};

class Smtp_Engine
{
public:
    virtual ~Smtp_Engine() = default;
    virtual bool Login(std::string_view server, int port, bool implicit_tls, std::string_view user,
                       std::string_view password, long long timeout_ms, std::string *error) noexcept = 0;
    /** Sends over the last Login with these files (GBK paths) attached; true when the server took it. */
    virtual bool Send_Mail(std::string_view subject, std::string_view body, std::string_view to, std::string_view from,
                           std::string_view sender, const std::vector<std::string> &attachments,
                           std::string *error) noexcept = 0;
    /** Drops the body kept for the last attachment list. */
    virtual void Release_Attachments() noexcept = 0;
    /** After a failed Send_Mail: the whole mail had gone to the server, which may have taken it. */
    virtual bool Last_Send_Uncertain() noexcept = 0;
    /** Any thread. */
    virtual void Cancel() noexcept = 0;
};

class Mail_Engine
{
public:
    virtual ~Mail_Engine() = default;
    /** A new session; nothing when there is no memory for one. The caller owns it. */
    virtual Pop3_Engine *New_Pop3_Session() noexcept = 0;
    virtual Smtp_Engine *New_Smtp_Session() noexcept = 0;
    /** Trusts the PEM certificates of these bytes besides the system CA store; false when they hold none. */
    virtual bool Trust_Certificates(const std::string &pem) noexcept = 0;
    /** The slowest answer a POP3 session accepts (Mail_Pace::Set_Slowest_Answer). */
    virtual void Set_Slowest_Answer(long long bytes_per_second, long long window_ms) noexcept = 0;
};

/** The module's one entry point: the engine, which lives as long as the process. */
using Get_Mail_Engine = Mail_Engine *();
inline constexpr const char *Get_Mail_Engine_Symbol = "Zanto_Mail_Engine";

/**
 * The version of this contract, which the module exports as an unsigned under the name below and
 * the sessions compare before any call. Raise it with every change to this file.
 */
inline constexpr unsigned Mail_Engine_Version = 7;
inline constexpr const char *Mail_Engine_Version_Symbol = "Zanto_Mail_Engine_Version";
