/*
 * Keeps the start-with-computer value in a desktop entry file. Write builds the whole entry, with
 * the quoted program in Exec and the given text again under a private key. Read scans for that key
 * and undoes its escaping, so it gives back what Write got without parsing Exec.
 */
#include "platform/autostart/Autostart.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <sstream>

namespace {

const char *const value_key = "X-ZANTO-Run-Value=";

/** A desktop-entry string value: backslash, line ends and tabs escaped. */
std::string Escape_Value(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    // A leading space becomes \s, since a desktop-entry reader trims blanks after the equals sign.
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

std::string Unescape_Value(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c == 's' ? ' ' : c;
    }
    return out;
}

/** One quoted argument of an Exec line, then escaped as a string value. */
std::string Exec_Argument(const std::string &path)
{
    std::string quoted = "\"";
    for (char c : path) {
        // Exec quoting escapes these four characters inside double quotes. The result is then
        // escaped once more as a string value, so a path a\b ends as "a\\\\b".
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%'; // a lone % would start a field code such as %f
        quoted += c;
    }
    quoted += '"';
    return Escape_Value(quoted);
}

} // namespace

namespace Autostart {

std::string Entry_Path() { return Program::Config_Home() + "/autostart/zanto.desktop"; }

std::string Read()
{
    std::istringstream entry(Files::Read_File(Entry_Path()));
    std::string line;
    while (std::getline(entry, line)) {
        // A prefix test: only a line that begins with the key counts, and the first such line
        // wins.
        if (line.rfind(value_key, 0) == 0)
            return Codec::From_Utf8(Unescape_Value(line.substr(std::string(value_key).size())));
    }
    return {};
}

bool Write(std::string_view value)
{
    // An empty value still writes a full entry, with Exec=true and Hidden=true, so the file stays
    // but starts nothing.
    bool enabled = !value.empty();
    std::string program = Files::Native_Path(value).string();
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=ZANTO\n";
    text += "Exec=" + (enabled ? Exec_Argument(program) : std::string("true")) + "\n";
    text += std::string("Hidden=") + (enabled ? "false" : "true") + "\n";
    text += std::string("X-GNOME-Autostart-enabled=") + (enabled ? "true" : "false") + "\n";
    text += value_key + Escape_Value(Codec::To_Utf8(value)) + "\n";
    // The autostart folder may not exist yet.
    Files::Create_Folder(Program::Config_Home() + "/autostart");
    return Files::Write_File(Entry_Path(), text);
}

} // namespace Autostart
