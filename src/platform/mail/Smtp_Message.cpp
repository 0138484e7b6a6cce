/*
 * Builds a mail's body once with vmime, writes it to a temporary file, and streams a header made
 * for each recipient followed by that file. Prepared_Mail::Prepare compares the text and each
 * attachment's stat identity with the last build, and rebuilds only when they differ. Build
 * assembles the message, rewrites attachment file names in RFC 2231 form, fixes the multipart
 * boundary and writes the body out. Header sets subject, From, To and Date on the kept message.
 * Joined_Input then reads the header text and the body file as one stream.
 */
#include "platform/mail/Smtp_Message.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail_Vmime.h"

#include <QFileInfo>
#include <vmime/contentTypeField.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace Smtp_Message {

namespace {

// Seconds and nanoseconds are combined so that two timestamps compare as one number; for example,
// 2 s and 5 ns give 2000000005.
long long Nanoseconds(const timespec &time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

/** The file as it is now; throws Refused unless it is a regular file that can be opened. */
File_Identity Identity_Of(const std::string &path)
{
    const std::string native = Files::Native_Path(path).string();
    struct stat info
    {
    };
    // Directories, devices and unreadable files are refused with a text that names the attachment.
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !Files::Is_Readable_File(path))
        throw Refused(G("附件 \"") + path + G("\" 无法读取"));
    // Device, inode, size, modification time and status-change time stand for the file's contents
    // cheaply. Any change to them makes Prepare rebuild.
    return {path,
            static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size),
            Nanoseconds(info.st_mtim),
            Nanoseconds(info.st_ctim)};
}

/** RFC 2231 attr-char: what an extended parameter value may hold unencoded. */
bool Is_Attribute_Char(unsigned char c) { return c > 0x20 && c < 0x7f && !std::strchr("*'%()<>@,;:\\\"/[]?=", c); }

/** The length of the GB18030 character that starts at bytes[at]: 1, 2 or 4 bytes. */
size_t Character_Length(const std::string &bytes, size_t at)
{
    // One byte for ASCII, and also when a lead byte is the name's last byte.
    if (static_cast<unsigned char>(bytes[at]) < 0x80 || at + 1 >= bytes.size())
        return 1;
    const unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
    // A second byte in '0'..'9' marks a four-byte sequence, used only when all four bytes fit in
    // the name; otherwise the character is two bytes. Example: 0x81 followed by 0x30 gives 4.
    return second >= 0x30 && second <= 0x39 && at + 3 < bytes.size() ? 4 : 2;
}

/**
 * The file name of an attachment in the form RFC 2231 asks for: every byte that is no attr-char
 * percent-encoded, in sections of whole characters on lines of their own when it is long. A short
 * name of attr-chars only goes out as it is.
 */
class File_Name_Parameter final : public vmime::parameter
{
public:
    explicit File_Name_Parameter(std::string gb18030_name)
        : vmime::parameter("filename", vmime::word(gb18030_name, vmime::charset("gb18030")))
        , m_name(std::move(gb18030_name))
    {
    }
    std::shared_ptr<vmime::component> clone() const override { return std::make_shared<File_Name_Parameter>(m_name); }
    // A fold is always counted, so this is an upper bound: generateImpl folds only when it needs
    // to.
    size_t getGeneratedSize(const vmime::generationContext &) override { return Fold.size() + Text().size(); }

protected:
    void generateImpl(const vmime::generationContext &, vmime::utility::outputStream &os, const size_t cur_line_pos,
                      size_t *new_line_pos) const override
    {
        const std::string text = Text();
        // Folds when the parameter would pass column 76, or when it was split into sections, which
        // already contain line breaks.
        const bool fold = cur_line_pos + text.size() > Line_Chars || text.find('\n') != std::string::npos;
        if (fold)
            os.write(Fold.data(), Fold.size());
        os.write(text.data(), text.size());
        if (new_line_pos) {
            // The new column is counted from the last line break inside the text, else from just
            // past the fold's space, else from the current column. Example: a fold followed by 20
            // characters gives 21.
            const size_t line_end = text.rfind('\n');
            *new_line_pos = line_end != std::string::npos ? text.size() - line_end - 1
                            : fold                        ? 1 + text.size()
                                                          : cur_line_pos + text.size();
        }
    }

private:
    static constexpr size_t Section_Chars = 60, Line_Chars = 76;
    static constexpr std::string_view Fold = "\r\n ";

    static std::string Encoded(const std::string &bytes)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string encoded;
        for (const char byte : bytes) {
            const auto c = static_cast<unsigned char>(byte);
            // Attr-chars pass through unchanged; every other byte becomes %XX in upper-case hex,
            // so a space becomes %20.
            if (Is_Attribute_Char(c))
                encoded += byte;
            else
                encoded += {'%', hex[c >> 4], hex[c & 15]};
        }
        return encoded;
    }

    std::string Text() const
    {
        // A name of at most 60 attr-chars holds no tspecials or spaces, so it goes out as a plain
        // token with no quotes.
        if (!m_name.empty() && m_name.size() <= Section_Chars &&
            std::all_of(m_name.begin(), m_name.end(), [](char c) { return Is_Attribute_Char(c); }))
            return "filename=" + m_name;
        // The first section begins with the charset and an empty language, which an RFC 2231
        // extended value needs.
        std::vector<std::string> sections(1, "gb18030''");
        for (size_t at = 0; at < m_name.size();) {
            const size_t length = Character_Length(m_name, at);
            // Each whole character is encoded on its own, so a section never splits a multi-byte
            // character.
            const std::string encoded = Encoded(m_name.substr(at, length));
            // Example: a section already at 57 bytes cannot take the 6-byte "%B0%A1", so that
            // character opens the next section.
            if (sections.back().size() + encoded.size() > Section_Chars)
                sections.emplace_back();
            sections.back() += encoded;
            at += length;
        }
        if (sections.size() == 1)
            return "filename*=" + sections[0];
        std::string text;
        for (size_t i = 0; i < sections.size(); ++i)
            text += (i ? ";" + std::string(Fold) : "") + "filename*" + std::to_string(i) + "*=" + sections[i];
        return text;
    }

    std::string m_name;
};

std::shared_ptr<vmime::attachment> Attachment_For(const std::string &path)
{
    try {
        auto attachment = std::make_shared<vmime::fileAttachment>(Files::Native_Path(path).string(),
                                                                  vmime::mediaType("application/octet-stream"));
        attachment->getFileInfo().setFilename(vmime::word(Text::File_Name_Part(path), vmime::charset("gb18030")));
        return attachment;
    } catch (const vmime::exception &) {
        // A vmime failure to take the file becomes the same refusal as a failed identity check.
        throw Refused(G("附件 \"") + path + G("\" 无法读取"));
    }
}

/** Writes every attachment's file name of the part and its sub-parts in the RFC 2231 form. */
void Encode_File_Names(vmime::bodyPart &part)
{
    const auto disposition =
        part.getHeader()->findField<vmime::parameterizedHeaderField>(vmime::fields::CONTENT_DISPOSITION);
    if (disposition) {
        // The parameters are copied, cleared and appended again so they keep their order. Only
        // filename, matched case-insensitively, is swapped for the RFC 2231 form.
        const std::vector<std::shared_ptr<vmime::parameter>> parameters = disposition->getParameterList();
        disposition->removeAllParameters();
        for (const auto &parameter : parameters)
            disposition->appendParameter(
                vmime::utility::stringUtils::isStringEqualNoCase(parameter->getName(), "filename")
                    ? std::make_shared<File_Name_Parameter>(parameter->getValue().getBuffer())
                    : parameter);
    }
    // Recurses so that attachments nested at any depth are reached.
    for (size_t i = 0; i < part.getBody()->getPartCount(); ++i)
        Encode_File_Names(*part.getBody()->getPartAt(i));
}

/** Multipart bodies take their boundary from the header: fix it before either is written. */
void Fix_Boundary(vmime::message &message)
{
    if (message.getBody()->getPartCount() == 0)
        return;
    auto type = message.getHeader()->findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE);
    // The body is written apart from the header, so the boundary is fixed here to make both use
    // the same one.
    if (type && !type->hasBoundary())
        type->setBoundary(vmime::body::generateRandomBoundaryString());
}

} // namespace

void Prepared_Mail::Prepare(const std::string &text, const std::vector<std::string> &attachments)
{
    std::vector<File_Identity> files;
    files.reserve(attachments.size());
    // Every attachment is checked first, so an unusable file is refused before the previous build
    // is dropped.
    for (const std::string &path : attachments)
        files.push_back(Identity_Of(path));
    // Same text and same files: the last body file is reused, for example when the same mail goes
    // to the next recipient.
    if (m_message && text == m_text && files == m_files)
        return;
    // Released before building, so a failed Build leaves nothing prepared instead of the old mail.
    Release();
    Build(text, attachments);
    // The inputs are remembered only after Build succeeds, so a failed build never matches a later
    // call.
    m_text = text;
    m_files = std::move(files);
}

void Prepared_Mail::Build(const std::string &text, const std::vector<std::string> &attachments)
{
    vmime::messageBuilder builder;
    // Placeholders: every mail gets its own sender and recipient fields in Header().
    builder.setExpeditor(vmime::mailbox(vmime::emailAddress("sender@localhost")));
    builder.getRecipients().appendAddress(std::make_shared<vmime::mailbox>(vmime::emailAddress("to@localhost")));
    builder.getTextPart()->setCharset(vmime::charset("gb18030"));
    builder.getTextPart()->setText(std::make_shared<vmime::stringContentHandler>(text));
    for (const std::string &path : attachments)
        builder.appendAttachment(Attachment_For(path));
    auto message = builder.construct();
    Encode_File_Names(*message);
    Fix_Boundary(*message);

    const std::string folder = Program::Temp_Directory(); // "": no folder could be had, not "/"
    auto file = std::make_unique<QTemporaryFile>(QString::fromStdString(Files::Native_Path(folder).string()) +
                                                 "/zanto-mail-XXXXXX.body");
    // An empty folder would turn the template into a root path, so it is refused even if the file
    // opened.
    if (folder.empty() || !file->open())
        throw Refused(G("无法为邮件建立临时文件"));
    const QString path = file->fileName();
    // The body is written through a separate stream opened on the temporary file's name.
    // QTemporaryFile still owns the file and removes it when m_body_file is reset.
    std::ofstream output_file(path.toStdString(), std::ios::binary | std::ios::trunc);
    vmime::utility::outputStreamAdapter output(output_file);
    message->getBody()->generate(output);
    output.flush();
    output_file.close();
    // The stream is checked after close, so a failed write or flush is caught too.
    if (!output_file)
        throw Refused(G("无法把邮件写入临时文件夹"));
    // The size is read from the file, so it equals the bytes Joined_Input will deliver.
    m_body_size = static_cast<size_t>(QFileInfo(path).size());
    m_body_path = path;
    m_body_file = std::move(file);
    m_message = std::move(message);
}

std::string Prepared_Mail::Header(const std::string &encoded_subject, const std::string &from_field,
                                  const std::string &to)
{
    auto header = m_message->getHeader();
    // The subject and From text arrive already RFC 2047 encoded by the engine.
    header->getField(vmime::fields::SUBJECT)
        ->setValue(std::make_shared<Mail_Vmime::Raw_Value<vmime::text>>(encoded_subject));
    header->getField(vmime::fields::FROM)
        ->setValue(std::make_shared<Mail_Vmime::Raw_Value<vmime::mailbox>>(from_field));
    vmime::addressList recipients;
    recipients.appendAddress(std::make_shared<vmime::mailbox>(vmime::emailAddress(to)));
    header->getField(vmime::fields::TO)->setValue(recipients);
    // Each call stamps the current time, so every recipient's copy carries its own Date.
    header->getField(vmime::fields::DATE)->setValue(vmime::datetime::now());
    std::string text;
    vmime::utility::outputStreamStringAdapter output(text);
    header->generate(output);
    output.flush();
    // The blank line ends the header; the body file follows it directly.
    return text + "\r\n";
}

void Prepared_Mail::Release()
{
    m_message.reset();
    // Dropping the temporary file object deletes the body file. Clearing m_text and m_files makes
    // the next Prepare rebuild.
    m_body_file.reset();
    m_body_path.clear();
    m_body_size = 0;
    m_text.clear();
    m_files.clear();
}

Joined_Input::Joined_Input(std::string header, const QString &body_path)
    : m_header(std::move(header))
    , m_body(body_path.toStdString(), std::ios::binary)
{
}

// The stream ends only when the header is used up and the body has hit its end or failed, so an
// unopenable body file reads as empty.
bool Joined_Input::eof() const { return m_at >= m_header.size() && (m_body.eof() || m_body.fail()); }

void Joined_Input::reset()
{
    // The stream's end and fail flags are cleared before seeking, since seekg does nothing on a
    // stream left failed by a full read.
    m_at = 0;
    m_body.clear();
    m_body.seekg(0);
}

size_t Joined_Input::read(vmime::byte_t *const data, const size_t count)
{
    // A read never spans header and body: the call that finishes the header returns only header
    // bytes. Example: a 10-byte header with count 4096 returns 10.
    if (m_at < m_header.size()) {
        const size_t n = std::min(count, m_header.size() - m_at);
        std::memcpy(data, m_header.data() + m_at, n);
        m_at += n;
        return n;
    }
    m_body.read(reinterpret_cast<char *>(data), static_cast<std::streamsize>(count));
    return static_cast<size_t>(m_body.gcount());
}

size_t Joined_Input::skip(const size_t count)
{
    vmime::byte_t buffer[4096];
    size_t skipped = 0;
    // Skips by reading through a 4 KiB buffer and stops early at the end, so it may return less
    // than count.
    while (skipped < count && !eof()) {
        const size_t n = read(buffer, std::min(count - skipped, sizeof buffer));
        if (n == 0)
            break;
        skipped += n;
    }
    return skipped;
}

} // namespace Smtp_Message
