#include "platform/picture/Svg_Check.h"

#include <QHash>
#include <QXmlStreamReader>

#include <vector>

namespace {

bool Fail(std::string *error, const char *why)
{
    if (error)
        *error = why;
    return false;
}

/** The element an attribute names by "#id" (xlink:href or href), as its id; "" when it names none.
 *  The renderer drops the first character whatever it is, so "xid" names "id" as well. */
QString Referenced_Id(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == QLatin1String("href") && attribute.value().size() > 1)
            return attribute.value().mid(1).toString();
    return {};
}

/** Whether no chain of references, followed from any element, is longer than the bound (a loop is endless). */
bool Chains_Within(const QHash<QString, QString> &references)
{
    for (auto element = references.begin(); element != references.end(); ++element) {
        QString next = element.value();
        for (int steps = 1; references.contains(next); ++steps) {
            if (steps >= Svg_Check::Longest_Reference_Chain)
                return false;
            next = references.value(next);
        }
    }
    return true;
}

} // namespace

namespace Svg_Check {

bool Within_Bounds(std::string_view markup, std::string *error)
{
    if (markup.size() > Largest_File)
        return Fail(error, "the vector picture is larger than a picture here may be");
    QXmlStreamReader reader(QByteArray::fromRawData(markup.data(), qsizetype(markup.size())));
    QHash<QString, QString> references; // an element's id -> the id it takes its content from
    int elements = 0, depth = 0;
    qsizetype characters = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace() &&
            (characters += reader.text().size()) > Most_Text_Characters)
            return Fail(error, "the vector picture has more text than a picture here may have");
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++elements > Most_Elements)
            return Fail(error, "the vector picture has more elements than a picture here may have");
        if (++depth > Deepest_Nesting)
            return Fail(error, "the vector picture nests its elements deeper than a picture here may");
        // Also found in the bytes before, unless they are not ASCII-compatible (UTF-16): an image
        // element would have its file read by the renderer, unchecked, however it is encoded.
        if (reader.name() == QLatin1String("image"))
            return Fail(error, "the picture loads other pictures");
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString referenced = Referenced_Id(attributes);
        const QStringView id = attributes.value(QLatin1String("id"));
        if (!referenced.isEmpty() && !id.isEmpty())
            references.insert(id.toString(), referenced);
    }
    if (reader.hasError())
        return Fail(error, "the vector picture is no well-formed markup");
    if (!Chains_Within(references))
        return Fail(error, "the vector picture's references run longer than a picture here may");
    return true;
}

} // namespace Svg_Check
