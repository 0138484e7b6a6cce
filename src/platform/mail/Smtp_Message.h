#pragma once

// The mails the SMTP layer sends, built over vmime; not part of the platform interface.
#include <vmime/vmime.hpp>

#include <QTemporaryFile>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Smtp_Message {

/** A mail that cannot be sent as asked (an unusable address or attachment); no retry helps. */
struct Refused : std::exception
{
    explicit Refused(std::string why)
        : text(std::move(why))
    {
    }
    const char *what() const noexcept override { return text.c_str(); }
    std::string text;
};

/** What tells one version of a file from another without reading it. */
struct File_Identity
{
    std::string path;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modified_ns = 0, changed_ns = 0;
    bool operator==(const File_Identity &) const = default;
};

/**
 * The body of a mail (its text and every attachment, MIME encoded) generated once into a
 * temporary file and kept while the text and the attached files stay the same, so that a mail
 * sent to many recipients reads and encodes each attachment once. Each mail gets its own header.
 */
class Prepared_Mail
{
public:
    /**
     * Makes the body ready for this text and these files (GBK paths), reusing the last one when
     * nothing changed. Throws Refused when an attachment is no readable regular file.
     */
    void Prepare(const std::string &text, const std::vector<std::string> &attachments);

    /** The header for one mail, ending in the blank line before the body. */
    std::string Header(const std::string &encoded_subject, const std::string &from_field, const std::string &to);

    const QString &Body_Path() const { return m_body_path; }
    size_t Body_Size() const { return m_body_size; }

    /** Drops the kept body and its temporary file. */
    void Release();

private:
    void Build(const std::string &text, const std::vector<std::string> &attachments);

    std::string m_text;
    std::vector<File_Identity> m_files;
    std::shared_ptr<vmime::message> m_message;
    std::unique_ptr<QTemporaryFile> m_body_file;
    QString m_body_path;
    size_t m_body_size = 0;
};

/** Reads a header held in memory, then the body file, as one mail. */
class Joined_Input : public vmime::utility::inputStream
{
public:
    Joined_Input(std::string header, const QString &body_path);

    bool Is_Open() const { return bool(m_body); }
    bool eof() const override;
    void reset() override;
    size_t read(vmime::byte_t *const data, const size_t count) override;
    size_t skip(const size_t count) override;

private:
    std::string m_header;
    size_t m_at = 0;
    std::ifstream m_body;
};

} // namespace Smtp_Message
