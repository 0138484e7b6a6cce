#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTimer>

#include <string>
#include <vector>

class Record_Source;

// The record grid's rows and columns: columns are the field names it is given, rows are the
// records of a record source, read only as the view shows them. While the source is still
// counting its records, the rows grow in short steps between window events. While another program
// holds the file locked the rows read stay, and the file is looked at again every half second
// until the rows can be counted again.
class Record_Grid_Model final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit Record_Grid_Model(QObject *parent = nullptr);

    /** Column titles (GBK); rows are cleared. */
    void Set_Columns(const std::vector<std::string> &titles);
    /** Rows from the source (nullptr: none); the source must outlive its use here. */
    void Set_Records(Record_Source *source);
    /** Whether the row exists, counting on as far as needed and showing the rows counted. */
    bool Has_Row(int row);
    /** Every row, counted to the end. */
    int Count_All();
    /** The row's cells are read again. */
    void Row_Changed(int row);

    const std::string &Column_Title(int column) const { return m_titles[size_t(column)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    /** Once per record set, from the event loop: the source found its file damaged. */
    void Damage_Found();
    /** Another program changed the records: the rows were counted again (no row is current). */
    void Recounted();
    /** From the event loop: a read stopped at another program's lock on the file (told again after each recount). */
    void Lock_Met();

private:
    /** Tells Damage_Found (once, queued) when the source has found damage, and Lock_Met. */
    void Check_Damage() const;
    void Count_Step();
    /** Counts the rows again when the source found its records changed by another program. */
    void Follow_Changes();
    void Show_Counted();

    std::vector<std::string> m_titles;
    Record_Source *m_source = nullptr;
    int m_rows = 0;
    QPixmap m_row_picture;
    QTimer m_count_timer;
    QTimer m_lock_timer; // while a lock is met: looks again whether it is gone
    mutable bool m_damage_told = false;
    mutable bool m_lock_told = false;
    mutable bool m_follow_queued = false;
};
