/*
 * Turns the contact file's text into contacts and back, loads the file with a status that says
 * whether it was read whole, and writes it. Load compares Format of what Parse read with the
 * file's bytes, so any byte the parser would drop marks the file damaged. Keep_Aside then moves
 * such a file, or an oversized one, out of the way. Merge combines this program's changes and
 * another program's against the base both started from.
 */
#include "mail/Contact_List.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <optional>

namespace {

/** The pieces of text between the separators; a separator counts only where a character starts. */
std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    // Starts with one empty piece, so text without separators is one piece. Empty text is one
    // empty piece, which Parse skips because it has no flag.
    std::vector<std::string> pieces(1);
    for (size_t at = 0; at < text.size();) {
        if (text.substr(at, separator.size()) == separator) {
            pieces.emplace_back();
            at += separator.size();
            continue;
        }
        // Steps over a whole character, so a separator's bytes inside a two-byte character are not
        // taken for a separator.
        const size_t width = size_t(Text::Character_Width(text, at));
        pieces.back().append(text.substr(at, width));
        at += width;
    }
    return pieces;
}

const std::string &Entry_Separator()
{
    static const std::string separator = G("⊙");
    return separator;
}

const std::string &Flag_Separator()
{
    static const std::string separator = G("à");
    return separator;
}

} // namespace

namespace Contact_List {

std::vector<Contact> Parse(std::string_view text)
{
    std::vector<Contact> contacts;
    // Example: "1àa@b⊙0àc@d" gives a@b checked and c@d unchecked; an entry "x" without "à" is
    // dropped.
    for (const std::string &entry : Split(text, Entry_Separator())) {
        const std::vector<std::string> parts = Split(entry, Flag_Separator());
        if (parts.size() < 2)
            continue;
        // With a second "à" the address is the text between the first and the second.
        contacts.push_back({parts[1], parts[0] == "1"});
    }
    return contacts;
}

std::string Format(const std::vector<Contact> &contacts, bool keep_checks)
{
    std::string text;
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (i > 0)
            text += Entry_Separator();
        text += (keep_checks && contacts[i].checked) ? "1" : "0";
        text += Flag_Separator();
        text += contacts[i].address;
    }
    return text;
}

std::string File_Path() { return Program::Directory() + "/Email_List.xml"; }

Loaded Load(std::string_view path)
{
    if (!Files::Exists(path))
        return {Load_Status::Missing, {}, File_Version::Of_Bytes({})};
    // The size check runs before reading; Read_Versioned caps what it reads at the same limit.
    if (Files::Is_Regular_File(path) && Files::Size(path).value_or(0) > static_cast<long long>(Max_File_Bytes))
        return {Load_Status::Too_Large, {}, {}};
    const Versioned_Read file = Read_Versioned(path, Max_File_Bytes);
    if (!file.bytes)
        return {Load_Status::Unreadable, {}, {}};
    // Parsing stops at the first zero byte, but the comparison uses all bytes. "1àa@b⊙" parses to
    // a@b alone, formats back without the trailing "⊙", and so loads as Damaged.
    const std::string_view text = std::string_view(*file.bytes).substr(0, file.bytes->find('\0'));
    std::vector<Contact> contacts = Parse(text);
    const bool whole = Format(contacts, true) == *file.bytes;
    return {whole ? Load_Status::Read : Load_Status::Damaged, std::move(contacts), file.version};
}

std::vector<Contact> Merge(const std::vector<Contact> &base, const std::vector<Contact> &ours,
                           const std::vector<Contact> &theirs)
{
    auto holds = [](const std::vector<Contact> &list, const std::string &address) {
        return std::any_of(list.begin(), list.end(), [&](const Contact &c) { return c.address == address; });
    };
    std::vector<Contact> merged;
    // Example: base {a,b}, ours {a,c}, theirs {a,b,d} gives a, d, c. We deleted b, they added d,
    // we added c. The order is theirs first, then our additions.
    for (const Contact &contact : theirs)
        if (holds(ours, contact.address) || !holds(base, contact.address)) // we did not delete it
            merged.push_back(contact);
    for (const Contact &contact : ours)
        if (!holds(base, contact.address) && !holds(merged, contact.address)) // we added it
            merged.push_back(contact);
    // A check we changed (or gave a contact of ours) is ours; one we left is theirs.
    for (Contact &contact : merged) {
        auto mine =
            std::find_if(ours.begin(), ours.end(), [&](const Contact &c) { return c.address == contact.address; });
        auto read =
            std::find_if(base.begin(), base.end(), [&](const Contact &c) { return c.address == contact.address; });
        if (mine != ours.end() && (read == base.end() || read->checked != mine->checked))
            contact.checked = mine->checked;
    }
    return merged;
}

std::optional<std::string> Keep_Aside(std::string_view path, Load_Status status)
{
    if (status == Load_Status::Damaged)
        return Files::Keep_Aside_As_Damaged(path);
    if (status != Load_Status::Too_Large)
        return std::nullopt;
    // The folder part is whatever precedes the file name in path, or "." when there is none; a
    // free name with ".过大" added is chosen there.
    const std::string name = Text::File_Name_Part(path);
    const std::string folder(path.substr(0, path.size() - name.size()));
    const std::string kept = Files::Unique_File_Name(folder.empty() ? "." : folder, name + G(".过大"), "");
    return Files::Rename(path, kept) ? std::optional<std::string>(kept) : std::nullopt;
}

bool Save(std::string_view path, const std::vector<Contact> &contacts, bool keep_checks, std::string *error)
{
    return Files::Write_File(path, Format(contacts, keep_checks), error);
}

} // namespace Contact_List
