#pragma once

#include "platform/record_source/Record_Table.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Like_Pattern;

// A database file seen as tables of records, for the database browser: one open table (or
// search result) at a time, with a current record, every name and value as GBK text.
// Open() picks the back end from the file's first bytes: an Access file (.mdb, Jet 3 and
// Jet 4) is read-only, an SQLite file is read and written.
//
// Records are read in ranges as they are asked for, and only a few ranges are kept, so a table
// of a million records opens as fast as a small one and costs no more memory. The records are
// counted in steps (Count_More) while the first ones are already shown.
// No function throws; failures come back as false or nullptr with a GBK error text.
class Record_Source
{
public:
    /** Bytes of a value that Cell_Text keeps; the whole value comes from Field_Text. */
    static constexpr int Cell_Limit = 1024;

    /** What a field of the current record holds: text (numbers too), no value, or bytes (shown described). */
    enum class Value_Kind { Text, Null, Blob };

    virtual ~Record_Source();

    /**
     * Opens a database file (GBK path); nullptr and error when it is neither kind or unreadable.
     * A file another program holds locked is not waited for: what cannot be read then is read
     * once the lock is gone (Met_Lock, Recount_If_Changed).
     */
    static std::unique_ptr<Record_Source> Open(std::string_view path, std::string *error = nullptr);
    /** Waits up to ms for another program's lock at each read from now on (off the UI thread only). */
    virtual void Wait_For_Locks(int) { }

    /**
     * Names of the plain tables, in the file's order (system tables, views and links left out).
     * When they cannot all be read, those read and the reason (the file damaged or cut short).
     */
    std::vector<std::string> Table_Names(std::string *error = nullptr);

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

    /** The records counted so far; every record once Count_Complete(). */
    int Known_Record_Count() const;
    bool Count_Complete() const;
    /** Counts on for about budget_ms milliseconds; true once every record is counted. */
    bool Count_More(int budget_ms = 10);
    /** Whether the record (0-based) exists; counts on as far as needed. */
    bool Has_Record(int record);
    /** Every record of the record set (counts to the end first). */
    int Record_Count();

    /** The current record (0-based); the record count when past the last one. */
    int Position() const;
    /** Goes to a record (0-based); false and no move when there is no such record. Unsaved changes are dropped. */
    bool Go_To(int record);
    /** Goes to the next record, or past the last one. Unsaved changes are dropped. */
    void Move_Next();
    /** Field (0-based) of the current record as text, whole; "" when there is no current record. */
    std::string Field_Text(int field);
    Value_Kind Field_Kind(int field);
    /** Every whole value of the current record; nullptr when there is none or it cannot be read. */
    const std::vector<std::string> *Record_Values();
    /**
     * Whether the file was found damaged so far: records that cannot be read are left out
     * (a search or count goes on past them where the file allows).
     */
    bool Damaged() const { return m_damaged || File_Damaged(); }
    /**
     * When another program changed the file since the records were counted (or a read found
     * records gone, or met a lock), forgets the count and the ranges read and counts again from
     * the start; true then. While the file is locked what was read stays, and this is false.
     */
    bool Recount_If_Changed();
    /** Whether a read found that the records counted are no longer all there (Recount_If_Changed mends it). */
    bool Needs_Recount() const { return m_stale; }
    /**
     * Whether a count or read since the records were last counted stopped short because another
     * program held the file locked: not damage, but what was read is not all there is.
     */
    bool Met_Lock() const { return m_locked; }

    /** Field of any record as a list shows it: at most Cell_Limit bytes; "" out of range. */
    std::string Cell_Text(int record, int field);

    /**
     * Changes a field of the current record, kept until Save_Record. A text equal to what the
     * field shows changes nothing (so NULL stays NULL and a value the view cannot show exactly is
     * kept). False with the reason when refused: a read-only file, bytes (a blob), or a value
     * that does not fit the field's type.
     */
    bool Write_Field(int field, std::string_view text, std::string *error = nullptr);
    /** Stores the changes into the record last gone to (by its row identity in the file). */
    bool Save_Record(std::string *error = nullptr);

protected:
    /** Sets *error to text when error is given; false, for "return Fail(error, ...)". */
    static bool Fail(std::string *error, std::string text);
    /** The first Cell_Limit bytes of a GBK text, cut between characters. */
    static std::string Cell_Cut(std::string_view gbk);

    /** The plain tables' names as the file holds them (UTF-8), in the file's order; failed when not all could be read. */
    virtual std::vector<std::string> Utf8_Table_Names(bool &failed) = 0;
    /** The file's own (UTF-8) name of the table that Table_Names calls table; "" when none. */
    std::string File_Table_Name(std::string_view table);

    /**
     * Makes the table, named as Table_Names gives it, the record set: every record, or with a
     * filter only those whose field (by name) matches. Sets the field names.
     */
    virtual bool Select(std::string_view table, std::string_view filter_field, const Like_Pattern *filter,
                        std::vector<std::string> &field_names, std::string *error) = 0;
    /** Counts up to most further records; true once every record is counted. */
    virtual bool Count_Some(int most) = 0;
    virtual int Counted() const = 0;
    virtual bool Counted_All() const = 0;
    /**
     * Appends the records first .. first + count - 1 (all counted) with values cut by Cell_Cut;
     * a record is marked cut when its cells do not tell all of it (a value cut, NULL or a blob).
     * False when the file could not give them all.
     */
    virtual bool Read_Rows(int first, int count, Record_Table &rows) = 0;
    /** The whole values of the record with the given identity, and each value's kind. */
    virtual bool Read_Record(std::int64_t identity, std::vector<std::string> &values,
                             std::vector<Value_Kind> &kinds) = 0;
    /** Whether another program wrote to the file since the last call (or since Select). */
    virtual bool Changed_Elsewhere() { return false; }
    /** Whether another program holds the file locked right now. */
    virtual bool Locked_Now() const { return false; }
    /** Forgets the count of the selected records, so that Count_Some starts again. */
    virtual void Restart_Count() { }
    /** A record counted is not in the file any more: the records are counted again before they are shown. */
    void Mark_Changed() { m_stale = true; }
    /** Another program holds the file locked: what was read stands, and the records are counted again. */
    void Mark_Locked() { m_stale = m_locked = true; }

    /** Whether the back end found the file damaged while counting or reading. */
    virtual bool File_Damaged() const { return false; }
    /** Whether text may go into field of the selected table; the reason when not. */
    virtual bool Accepts(int field, std::string_view text, std::string *error) = 0;
    /** The record as it was shown: its identity, whole values and their kinds. */
    struct Shown_Record
    {
        std::int64_t identity;
        const std::vector<std::string> &values;
        const std::vector<Value_Kind> &kinds;
    };
    /**
     * Stores changes (field -> text) into the record shown, only while the file still holds it
     * as shown, and reads it back into values; false with the reason when the file refuses or
     * the record changed.
     */
    virtual bool Store(const Shown_Record &shown, const std::map<int, std::string> &changes,
                       std::vector<std::string> &values, std::vector<Value_Kind> &kinds, std::string *error) = 0;

private:
    /** Drops what was read and counted of the open table; its fields stay. */
    void Forget_Records();
    struct Page
    {
        int first = 0;
        int asked = 0; // records asked for; fewer in rows when the file could not give them
        Record_Table rows;
        std::uint64_t used = 0;
    };

    bool Open_Set(std::string_view table, std::string_view field, const Like_Pattern *filter, std::string *error);
    bool Has_Current();
    int Page_Rows() const;
    /** The cached range holding record (read when missing); nullptr when it cannot be read. */
    Page *Page_Of(int record);

    std::vector<std::string> m_field_names;
    std::vector<Page> m_pages;
    std::uint64_t m_page_clock = 0;
    int m_position = 0;
    std::optional<std::vector<std::string>> m_current_values; // whole values of m_position
    std::vector<Value_Kind> m_current_kinds;
    bool m_damaged = false;
    bool m_cut_short = false; // the file is shorter than its header says
    bool m_stale = false;     // the records counted are no longer those in the file
    bool m_locked = false;    // a read stopped at another program's lock
    std::map<int, std::string> m_changes;
};
