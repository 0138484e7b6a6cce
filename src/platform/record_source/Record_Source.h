#pragma once

#include "platform/record_source/Record_Table.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A database file seen as tables of records, for the database browser: one open table (or
// search result) at a time, with a current record, every name and value as GBK text.
// Open() picks the back end from the file's first bytes: an Access file (.mdb, Jet 3 and
// Jet 4) is read-only, an SQLite file is read and written.
// No function throws; failures come back as false or nullptr with a GBK error text.
class Record_Source
{
public:
    virtual ~Record_Source();

    /** Opens a database file (GBK path); nullptr and error when it is neither kind or unreadable. */
    static std::unique_ptr<Record_Source> Open(std::string_view path, std::string *error = nullptr);

    /** Names of the plain tables, in the file's order (system tables, views and links left out). */
    virtual std::vector<std::string> Table_Names() = 0;

    /** Makes every record of the table the record set, standing on the first record. */
    bool Open_Table(std::string_view table, std::string *error = nullptr);
    /**
     * Makes the records of the table whose field matches like_pattern the record set
     * (see Like_Pattern; the field's text is compared, whatever its type). Names and pattern
     * are only compared, never put into a statement, so no character in them changes the search.
     */
    bool Open_Matching(std::string_view table, std::string_view field, std::string_view like_pattern,
                       std::string *error = nullptr);
    /** Empties the record set. */
    void Close_Table();

    int Field_Count() const;
    /** Name of a field (0-based), "" out of range. */
    std::string Field_Name(int field) const;
    int Record_Count() const;
    /** The current record (0-based); Record_Count() when past the last one. */
    int Position() const;
    /** Goes to a record (0-based); false and no move when there is no such record. Unsaved changes are dropped. */
    bool Go_To(int record);
    /** Goes to the next record, or past the last one. Unsaved changes are dropped. */
    void Move_Next();
    /** Field (0-based) of the current record as text; "" when there is no current record. */
    std::string Field_Text(int field) const;

    /**
     * Changes a field of the current record, kept until Save_Record. False with the reason
     * when refused: a read-only file, or a value that does not fit the field's type.
     */
    bool Write_Field(int field, std::string_view text, std::string *error = nullptr);
    /** Stores the changes into the record last gone to (by its row identity in the file). */
    bool Save_Record(std::string *error = nullptr);

protected:
    /** Sets *error to text when error is given; false, for "return Fail(error, ...)". */
    static bool Fail(std::string *error, std::string text);

    /** Reads every record of a table, named as Table_Names gives it. */
    virtual bool Load_Table(std::string_view table, Record_Table &records, std::string *error) = 0;
    /** Whether text may go into field of the loaded table; the reason when not. */
    virtual bool Accepts(int field, std::string_view text, std::string *error) = 0;
    /**
     * Stores changes (field -> text) into the record with the given identity and reads it
     * back into values; false with the reason when the file refuses.
     */
    virtual bool Store(std::int64_t identity, const std::map<int, std::string> &changes,
                       std::vector<std::string> &values, std::string *error) = 0;

private:
    bool Has_Current() const;

    Record_Table m_records;
    int m_position = 0;
    std::map<int, std::string> m_changes;
};
