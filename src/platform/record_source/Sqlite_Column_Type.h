#pragma once

#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

// What a column of an SQLite table accepts, judged from its declared type by SQLite's own
// affinity rules and checked the way an Access field would check a typed value: letters
// are refused by a number column, a text longer than a CHAR(n) / VARCHAR(n) / TEXT(n)
// size is refused. An empty text stores NULL in a column that is not a text column.
class Sqlite_Column_Type
{
public:
    explicit Sqlite_Column_Type(std::string_view declared = {});

    /**
     * The value to store for a text typed by the user (UTF-8): a null QVariant for NULL,
     * qlonglong, double or QString. Returns false (value untouched) when it does not fit.
     */
    bool Convert(const QString &text, QVariant &value) const;

private:
    enum class Kind { Integer, Real, Numeric, Boolean, Date_Time, Text, Any };

    bool Convert_Number(const QString &text, QVariant &value) const;

    Kind m_kind = Kind::Any;
    int m_size = -1;
};
