/*
 * Maps a declared SQLite column type to a kind and turns entered text into a QVariant value for
 * it, refusing text that does not fit. The constructor picks the kind from substrings of the
 * uppercased declaration, plus a size in parentheses for text columns. Convert dispatches on that
 * kind and falls back to Convert_Number for numeric and real columns and for non-date text in date
 * columns.
 */
#include "platform/record_source/Sqlite_Column_Type.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

int Declared_Size(const QString &type)
{
    // Takes the first parenthesised number of up to nine digits: VARCHAR(20) gives 20, and no
    // match gives -1, meaning no limit.
    static const QRegularExpression size(R"(\(\s*(\d{1,9})\s*\))");
    QRegularExpressionMatch match = size.match(type);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool Is_Date_Time(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).isValid() || QDate::fromString(text, Qt::ISODate).isValid() ||
           QTime::fromString(text, Qt::ISODate).isValid() ||
           QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss").isValid() ||
           QDateTime::fromString(text, "yyyy-MM-dd HH:mm").isValid();
}

} // namespace

Sqlite_Column_Type::Sqlite_Column_Type(std::string_view declared)
{
    const QString type = QString::fromUtf8(declared.data(), qsizetype(declared.size())).toUpper();
    // The order of these tests is SQLite's (a type naming INT is an integer, and so on).
    if (type.contains("INT"))
        m_kind = Kind::Integer;
    else if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        m_kind = Kind::Text, m_size = Declared_Size(type);
    else if (type.isEmpty() || type.contains("BLOB"))
        m_kind = Kind::Any;
    else if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        m_kind = Kind::Real;
    else if (type.contains("BOOL"))
        m_kind = Kind::Boolean;
    else if (type.contains("DATE") || type.contains("TIME"))
        m_kind = Kind::Date_Time;
    else
        m_kind = Kind::Numeric;
}

bool Sqlite_Column_Type::Convert(const QString &text, QVariant &value) const
{
    if (m_kind == Kind::Text) {
        // The limit counts code points, so a 20-character Chinese text fits VARCHAR(20) even
        // though its UTF-8 is longer.
        if (m_size >= 0 && text.toStdU32String().size() > size_t(m_size))
            return false;
        value = text;
        return true;
    }
    if (m_kind == Kind::Any) {
        value = text;
        return true;
    }
    const QString trimmed = text.trimmed();
    // For every remaining kind, a blank entry becomes NULL.
    if (trimmed.isEmpty()) {
        value = QVariant();
        return true;
    }
    switch (m_kind) {
    case Kind::Integer: {
        bool ok = false;
        qlonglong number = trimmed.toLongLong(&ok);
        if (ok)
            value = number;
        return ok;
    }
    case Kind::Boolean: {
        const QString word = trimmed.toLower();
        if (word == "true" || word == "yes" || word == "on" || word == "-1" || word == "1")
            return value = qlonglong(1), true;
        if (word == "false" || word == "no" || word == "off" || word == "0")
            return value = qlonglong(0), true;
        return false;
    }
    case Kind::Date_Time:
        // A date column still takes a plain number through Convert_Number.
        if (!Is_Date_Time(trimmed))
            return Convert_Number(trimmed, value);
        value = trimmed;
        return true;
    default:
        return Convert_Number(trimmed, value);
    }
}

bool Sqlite_Column_Type::Convert_Number(const QString &text, QVariant &value) const
{
    bool ok = false;
    // Outside real columns a whole number stays an integer, so "42" gives 42 and "4.5" gives 4.5;
    // non-finite results are refused.
    if (m_kind != Kind::Real) {
        qlonglong whole = text.toLongLong(&ok);
        if (ok) {
            value = whole;
            return true;
        }
    }
    double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}
