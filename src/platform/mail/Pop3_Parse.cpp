#include "platform/mail/Pop3.h"

#include "platform/mail/Mail_Vmime.h"

#include <QTimeZone>

namespace {

std::string Subject_Of(const vmime::header &header)
{
    const auto field = header.findField(vmime::fields::SUBJECT);
    if (!field)
        return {};
    const auto value = field->getValue<vmime::text>();
    return value ? Mail_Vmime::Decode_Text(*value) : std::string();
}

std::string Display_Name_Of(const vmime::header &header)
{
    const auto field = header.findField(vmime::fields::FROM);
    if (!field)
        return {};
    if (const auto mailbox = field->getValue<vmime::mailbox>())
        return Mail_Vmime::Decode_Text(mailbox->getName());
    return {};
}

QDateTime Date_Of(const vmime::header &header)
{
    const auto field = header.findField(vmime::fields::DATE);
    if (!field)
        return {};
    const auto value = field->getValue<vmime::datetime>();
    if (!value || value->getYear() <= 1970) // what an unreadable date parses to
        return {};
    const QDateTime utc(QDate(value->getYear(), value->getMonth(), value->getDay()),
                        QTime(value->getHour(), value->getMinute(), value->getSecond()), QTimeZone::utc());
    if (!utc.isValid())
        return {};
    return utc.addSecs(-60LL * value->getZone()).toLocalTime();
}

std::string Name_Of(const vmime::attachment &attachment)
{
    vmime::text name;
    name.appendWord(std::make_shared<vmime::word>(attachment.getName()));
    return Mail_Vmime::Decode_Text(name);
}

std::vector<Pop3::Attachment> Attachments_Of(const std::shared_ptr<const vmime::message> &message)
{
    std::vector<Pop3::Attachment> result;
    for (const auto &attachment : vmime::attachmentHelper::findAttachmentsInMessage(message)) {
        Pop3::Attachment item;
        try {
            item.Name = Name_Of(*attachment);
            vmime::utility::outputStreamStringAdapter output(item.Data);
            attachment->getData()->extract(output);
            output.flush();
        } catch (const std::exception &) {
            // A part whose content cannot be decoded still counts, with what was read of it.
        }
        result.push_back(std::move(item));
    }
    return result;
}

} // namespace

Pop3::Mail Pop3::Parse_Mail(const std::string &bytes, bool with_attachments)
{
    Pop3::Mail mail;
    try {
        auto message = std::make_shared<vmime::message>();
        message->parse(bytes);
        const auto header = message->getHeader();
        mail.Subject = Subject_Of(*header);
        mail.Sender_Display_Name = Display_Name_Of(*header);
        mail.Date = Date_Of(*header);
        if (with_attachments) {
            mail.Attachments = Attachments_Of(message);
            mail.Attachment_Count = int(mail.Attachments.size());
        }
    } catch (const std::exception &) {
        // Whatever was read before the mail turned out unreadable is returned.
    }
    return mail;
}
