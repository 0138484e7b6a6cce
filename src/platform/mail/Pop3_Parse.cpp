#include "platform/mail/Pop3_Parse.h"

#include "platform/core/Codec.h"
#include "platform/mail/Mail_Vmime.h"

#include <QTimeZone>

#include <array>
#include <map>

#include <istream>
#include <streambuf>
#include <vmime/contentTypeField.hpp>
#include <vmime/utility/seekableInputStreamRegionAdapter.hpp>

namespace {

/** The first Subject, From and Date of a header block, unfolded, as they stand after the colon. */
struct Header_Values
{
    std::optional<std::string> subject, from, date;
};

bool Same_Name(std::string_view name, std::string_view lower)
{
    if (name.size() != lower.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (char(name[i] | 0x20) != lower[i])
            return false;
    return true;
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Header_Values Scan_Header(std::string_view bytes)
{
    Header_Values values;
    std::optional<std::string> *folding = nullptr; // the field that a continuation line extends
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break; // the end of the header
        if (line.front() == ' ' || line.front() == '\t') {
            if (folding)
                (*folding)->append(line);
            continue;
        }
        folding = nullptr;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = Trim(line.substr(0, colon));
        std::optional<std::string> *field = Same_Name(name, "subject") ? &values.subject
                                            : Same_Name(name, "from")  ? &values.from
                                            : Same_Name(name, "date")  ? &values.date
                                                                       : nullptr;
        if (field && !*field) {
            *field = std::string(line.substr(colon + 1));
            folding = field;
        }
    }
    return values;
}

std::string Decode(const std::string &value)
{
    return Mail_Vmime::Decode_Text(*vmime::text::decodeAndUnfold(std::string(Trim(value))));
}

/** The text of a quoted string without its quotes and escapes, blanks kept. */
std::string Unquote(std::string_view quoted)
{
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size())
            ++i;
        text += quoted[i];
    }
    return text;
}

/** Where the "<" of the address stands, outside quoted strings and comments; npos when none. */
size_t Address_Start(std::string_view from)
{
    size_t found = std::string_view::npos;
    bool quoted = false;
    int comment = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        const char c = from[i];
        if (c == '\\')
            ++i;
        else if (quoted)
            quoted = c != '"';
        else if (c == '"' && comment == 0)
            quoted = true;
        else if (c == '(')
            ++comment;
        else if (c == ')' && comment > 0)
            --comment;
        else if (c == '<' && comment == 0)
            found = i;
    }
    return found;
}

/** The display part of From; the address itself when the header has none. */
std::string Display_Name_Of(const std::string &from)
{
    const std::string_view value = Trim(from);
    const size_t open = Address_Start(value);
    if (open == std::string_view::npos) { // a bare address, perhaps with a comment holding the name
        const size_t comment = value.find('(');
        const size_t close = value.rfind(')');
        if (comment != std::string_view::npos && close != std::string_view::npos && close > comment + 1)
            return Decode(std::string(value.substr(comment + 1, close - comment - 1)));
        return std::string(Trim(value.substr(0, comment)));
    }
    const std::string_view display = Trim(value.substr(0, open));
    if (display.empty()) {
        const size_t close = value.find('>', open);
        return std::string(
            Trim(value.substr(open + 1, (close == std::string_view::npos ? value.size() : close) - open - 1)));
    }
    if (display.size() >= 2 && display.front() == '"' && display.back() == '"') {
        const std::string inner = Unquote(display);
        return inner.find("=?") == std::string::npos ? inner : Decode(inner);
    }
    return Decode(std::string(display));
}

QDateTime Date_Of(const std::string &value)
{
    const std::string_view text = Trim(value);
    QDateTime date = QDateTime::fromString(QString::fromLatin1(text.data(), qsizetype(text.size())), Qt::RFC2822Date);
    if (!date.isValid()) {
        vmime::datetime parsed;
        parsed.parse(std::string(text));
        if (parsed.getYear() <= 1970) // what an unreadable date parses to
            return {};
        date = QDateTime(QDate(parsed.getYear(), parsed.getMonth(), parsed.getDay()),
                         QTime(parsed.getHour(), parsed.getMinute(), parsed.getSecond()), QTimeZone::utc());
        if (!date.isValid())
            return {};
        date = date.addSecs(-60LL * parsed.getZone());
    }
    return date.toLocalTime();
}

/** Lets vmime read a mail held in memory in place, without a copy of its parts. */
class Memory_Buffer : public std::streambuf
{
public:
    explicit Memory_Buffer(const std::string &bytes)
    {
        char *start = const_cast<char *>(bytes.data()); // only ever read
        setg(start, start, start + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? off_type(gptr() - eback())
                                                                : off_type(egptr() - eback());
        return seekpos(pos_type(base + offset), std::ios_base::in);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        if (off_type(position) < 0 || off_type(position) > off_type(egptr() - eback()))
            return pos_type(off_type(-1));
        setg(eback(), eback() + off_type(position), egptr());
        return position;
    }
};

/** The value of each base64 letter; -1 for bytes outside the alphabet. */
const std::array<signed char, 256> &Base64_Values()
{
    static const std::array<signed char, 256> values = [] {
        std::array<signed char, 256> table {};
        table.fill(-1);
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return table;
    }();
    return values;
}

/**
 * Decodes the base64 text in bytes[begin, end) to the start of bytes, as Base64_Decoder does, and
 * cuts bytes to the result. The writing never overtakes the reading: 4 letters give 3 bytes.
 */
void Decode_Base64_In_Place(std::string &bytes, size_t begin, size_t end)
{
    const std::array<signed char, 256> &values = Base64_Values();
    char *const data = bytes.data();
    size_t out = 0;
    unsigned bits = 0;
    int held = 0;
    auto finish = [&] {
        if (held == 2)
            data[out++] = char(bits >> 4);
        else if (held == 3) {
            data[out++] = char(bits >> 10);
            data[out++] = char(bits >> 2);
        }
        bits = 0;
        held = 0;
    };
    for (size_t i = begin; i < end; ++i) {
        const int value = values[static_cast<unsigned char>(data[i])];
        if (value < 0) {
            if (data[i] == '=')
                finish();
            continue;
        }
        bits = (bits << 6) | unsigned(value);
        if (++held == 4) {
            data[out++] = char(bits >> 16);
            data[out++] = char(bits >> 8);
            data[out++] = char(bits);
            bits = 0;
            held = 0;
        }
    }
    finish();
    bytes.resize(out);
}

/** Decodes base64 as it is written to it, skipping line ends and anything else outside the alphabet. */
class Base64_Decoder : public vmime::utility::outputStream
{
public:
    explicit Base64_Decoder(std::string &out)
        : m_out(out)
    {
    }
    void flush() override { }

    /** The bytes of a last group that came without its padding. */
    void Finish()
    {
        if (m_held == 2)
            m_out += char(m_bits >> 4);
        else if (m_held == 3) {
            m_out += char(m_bits >> 10);
            m_out += char(m_bits >> 2);
        }
        m_bits = 0;
        m_held = 0;
    }

protected:
    void writeImpl(const vmime::byte_t *const data, const size_t count) override
    {
        const std::array<signed char, 256> &values = Base64_Values();
        for (size_t i = 0; i < count; ++i) {
            const int value = values[data[i]];
            if (value < 0) {
                if (data[i] == '=')
                    Finish(); // padding closes the group
                continue;
            }
            m_bits = (m_bits << 6) | unsigned(value);
            if (++m_held == 4) {
                const char bytes[3] = {char(m_bits >> 16), char(m_bits >> 8), char(m_bits)};
                m_out.append(bytes, 3);
                m_bits = 0;
                m_held = 0;
            }
        }
    }

private:
    std::string &m_out;
    unsigned m_bits = 0;
    int m_held = 0;
};

std::string Name_Of(const vmime::attachment &attachment)
{
    vmime::text name;
    name.appendWord(std::make_shared<vmime::word>(attachment.getName()));
    return Mail_Vmime::Decode_Text(name);
}

/** The decoded size an encoded part can have at most, to hold it without growing copies. */
size_t Decoded_Size_Bound(const vmime::contentHandler &data)
{
    const size_t length = data.getLength();
    return data.getEncoding().getName() == vmime::encodingTypes::BASE64 ? length / 4 * 3 + 3 : length;
}

// The structure of a mail in memory: headers parsed by the library, bodies split at their
// boundaries here and left in place as regions of the mail (the library's own parse of a large
// mail is slow and holds copies of its parts).
class Mail_Structure
{
public:
    explicit Mail_Structure(const std::string &bytes)
        : m_bytes(bytes)
        , m_buffer(bytes)
        , m_in(&m_buffer)
        , m_stream(std::make_shared<vmime::utility::inputStreamAdapter>(m_in))
    {
    }

    /** Where each part's content lies in the mail's bytes, by its content handler. */
    std::map<const vmime::contentHandler *, std::pair<size_t, size_t>> regions;

    std::shared_ptr<vmime::message> Message()
    {
        auto message = std::make_shared<vmime::message>();
        Build(*message, 0, m_bytes.size(), 0);
        return message;
    }

private:
    static constexpr int Max_Depth = 16;

    /** Where the body starts: after the first empty line, or the end when there is none. */
    size_t Body_Start(size_t begin, size_t end) const
    {
        if (begin < end && (m_bytes[begin] == '\n' || m_bytes.compare(begin, 2, "\r\n") == 0))
            return begin + (m_bytes[begin] == '\n' ? 1 : 2); // no header at all
        for (size_t at = m_bytes.find('\n', begin); at != std::string::npos && at < end;
             at = m_bytes.find('\n', at + 1)) {
            if (at + 1 < end && m_bytes[at + 1] == '\n')
                return at + 2;
            if (at + 2 < end && m_bytes[at + 1] == '\r' && m_bytes[at + 2] == '\n')
                return at + 3;
        }
        return end;
    }

    /** The starts of the lines in [begin, end) that begin with the delimiter. */
    std::vector<size_t> Delimiters(const std::string &delimiter, size_t begin, size_t end) const
    {
        std::vector<size_t> found;
        if (m_bytes.compare(begin, delimiter.size(), delimiter) == 0)
            found.push_back(begin);
        for (size_t at = m_bytes.find("\n" + delimiter, begin); at != std::string::npos && at + 1 < end;
             at = m_bytes.find("\n" + delimiter, at + 1)) {
            if (found.size() > size_t(Pop3::Max_Mail_Parts) + 1) // the closing delimiter may follow the last
                throw Pop3::Too_Many_Parts();
            found.push_back(at + 1);
        }
        return found;
    }

    static size_t Line_End(const std::string &bytes, size_t at, size_t end)
    {
        const size_t line_end = bytes.find('\n', at);
        return line_end == std::string::npos || line_end >= end ? end : line_end + 1;
    }

    /** The end of a part's content: without the line break that belongs to the next delimiter. */
    size_t Content_End(size_t begin, size_t delimiter) const
    {
        size_t end = delimiter;
        if (end > begin && m_bytes[end - 1] == '\n')
            --end;
        if (end > begin && m_bytes[end - 1] == '\r')
            --end;
        return end;
    }

    void Build(vmime::bodyPart &part, size_t begin, size_t end, int depth)
    {
        const size_t body = Body_Start(begin, end);
        part.getHeader()->parse(m_bytes.substr(begin, body - begin));
        const auto type = std::dynamic_pointer_cast<vmime::contentTypeField>(
            part.getHeader()->findField(vmime::fields::CONTENT_TYPE));
        const bool multipart = type && type->getValue<vmime::mediaType>()->getType() == vmime::mediaTypes::MULTIPART &&
                               type->hasBoundary() && !type->getBoundary().empty() && depth < Max_Depth;
        if (multipart)
            Build_Parts(part, "--" + type->getBoundary(), body, end, depth);
        else
            Keep_In_Place(part, body, end);
    }

    void Build_Parts(vmime::bodyPart &part, const std::string &delimiter, size_t body, size_t end, int depth)
    {
        const std::vector<size_t> delimiters = Delimiters(delimiter, body, end);
        for (size_t i = 0; i < delimiters.size(); ++i) {
            if (m_bytes.compare(delimiters[i] + delimiter.size(), 2, "--") == 0)
                break; // the closing delimiter
            const size_t start = Line_End(m_bytes, delimiters[i], end);
            const size_t stop = i + 1 < delimiters.size() ? Content_End(start, delimiters[i + 1]) : end;
            if (++m_parts > Pop3::Max_Mail_Parts)
                throw Pop3::Too_Many_Parts();
            auto child = std::make_shared<vmime::bodyPart>();
            Build(*child, start, std::max(start, stop), depth + 1);
            part.getBody()->appendPart(child);
        }
    }

    void Keep_In_Place(vmime::bodyPart &part, size_t body, size_t end)
    {
        vmime::encoding encoding(vmime::encodingTypes::SEVEN_BIT);
        if (const auto field = part.getHeader()->findField(vmime::fields::CONTENT_TRANSFER_ENCODING))
            if (const auto value = field->getValue<vmime::encoding>())
                encoding = *value;
        auto region = std::make_shared<vmime::utility::seekableInputStreamRegionAdapter>(m_stream, body, end - body);
        auto contents = std::make_shared<vmime::streamContentHandler>(region, end - body, encoding);
        regions[contents.get()] = {body, end};
        part.getBody()->setContents(contents);
    }

    const std::string &m_bytes;
    int m_parts = 0;
    Memory_Buffer m_buffer;
    std::istream m_in;
    std::shared_ptr<vmime::utility::inputStreamAdapter> m_stream;
};

Pop3::Attachment Extract(const vmime::attachment &attachment)
{
    Pop3::Attachment item;
    try {
        item.Name = Name_Of(attachment);
        const auto data = attachment.getData();
        item.Data.reserve(Decoded_Size_Bound(*data));
        if (data->getEncoding().getName() == vmime::encodingTypes::BASE64) {
            Base64_Decoder output(item.Data); // much faster than the library's own decoder
            data->extractRaw(output);
            output.Finish();
        } else {
            vmime::utility::outputStreamStringAdapter output(item.Data);
            data->extract(output);
            output.flush();
        }
    } catch (const std::exception &) {
        // A part whose content cannot be decoded still counts, with what was read of it.
    }
    return item;
}

/**
 * The attachments of the message read from bytes. The largest base64 one is decoded last, in
 * place of the mail's bytes (which are used up then), so its file is never held twice.
 */
std::vector<Pop3::Attachment> Attachments_Of(const std::shared_ptr<const vmime::message> &message,
                                             const Mail_Structure &structure, std::string &bytes)
{
    const auto attachments = vmime::attachmentHelper::findAttachmentsInMessage(message);
    std::optional<size_t> in_place;
    std::pair<size_t, size_t> in_place_region;
    for (size_t i = 0; i < attachments.size(); ++i) {
        const auto data = attachments[i]->getData();
        const auto found = structure.regions.find(data.get());
        if (found == structure.regions.end() || data->getEncoding().getName() != vmime::encodingTypes::BASE64)
            continue;
        const auto [begin, end] = found->second;
        if (!in_place || end - begin > in_place_region.second - in_place_region.first) {
            in_place = i;
            in_place_region = found->second;
        }
    }
    std::vector<Pop3::Attachment> result(attachments.size());
    for (size_t i = 0; i < attachments.size(); ++i)
        if (i != in_place)
            result[i] = Extract(*attachments[i]);
    if (in_place) {
        try {
            result[*in_place].Name = Name_Of(*attachments[*in_place]);
        } catch (const std::exception &) {
        }
        Decode_Base64_In_Place(bytes, in_place_region.first, in_place_region.second);
        result[*in_place].Data = std::move(bytes);
    }
    return result;
}

} // namespace

Pop3::Mail Pop3::Parse_Header(std::string_view bytes)
{
    Mail mail;
    try {
        const Header_Values values = Scan_Header(bytes);
        if (values.subject)
            mail.Subject = Decode(*values.subject);
        if (values.from)
            mail.Sender_Display_Name = Display_Name_Of(*values.from);
        if (values.date)
            mail.Date = Date_Of(*values.date);
    } catch (const std::exception &) {
        // Whatever was read before a field turned out unreadable is returned.
    }
    return mail;
}

Pop3::Too_Many_Parts::Too_Many_Parts()
    : std::runtime_error(G("邮件的部分太多(超过") + std::to_string(Max_Mail_Parts) + G("个),读取已中止"))
{
}

Pop3::Mail Pop3::Parse_Mail(std::string bytes, bool with_attachments)
{
    Mail mail = Parse_Header(bytes);
    if (!with_attachments)
        return mail;
    try {
        Mail_Structure structure(bytes);
        mail.Attachments = Attachments_Of(structure.Message(), structure, bytes);
    } catch (const Too_Many_Parts &) {
        throw;
    } catch (const std::exception &) {
        // A mail whose body cannot be read holds no attachment.
    }
    mail.Attachment_Count = int(mail.Attachments.size());
    return mail;
}
