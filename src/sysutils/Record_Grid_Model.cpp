/*
 * A table model showing a Record_Source's records: one row per record counted so far and one
 * column per title. Set_Records counts a first batch at once. After that, a single-shot timer with
 * a zero interval counts eight more records per step and inserts the new rows. Follow_Changes
 * resets the model when the source reports that the file changed. Damage and locks are each
 * reported once through queued signals, and while a lock is met a 500 ms timer keeps following
 * changes. data reads cells when asked and only queues a recount.
 */
#include "sysutils/Record_Grid_Model.h"

#include "platform/core/Codec.h"
#include "platform/record_source/Record_Source.h"

#include <QPainter>

namespace {

/** The small sheet shown at the start of every record row (16 x 15). */
QPixmap Row_Picture()
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x4A, 0x6E, 0xA8));
    painter.setBrush(QColor(0xF4, 0xF7, 0xFC));
    // A sheet outline with three rules, at y 4, 7 and 10.
    painter.drawRect(2, 1, 11, 12);
    for (int y = 4; y <= 10; y += 3)
        painter.drawLine(4, y, 11, y);
    return pixmap;
}

// Text shown in one line of a cell: line breaks and NUL bytes as blanks.
QString One_Line(QString text)
{
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == u'\0' || c == u'\t')
            c = u' ';
    return text;
}

} // namespace

Record_Grid_Model::Record_Grid_Model(QObject *parent)
    : QAbstractTableModel(parent)
    , m_row_picture(Row_Picture())
{
    m_count_timer.setSingleShot(true);
    connect(&m_count_timer, &QTimer::timeout, this, &Record_Grid_Model::Count_Step);
    m_lock_timer.setSingleShot(true);
    m_lock_timer.setInterval(500);
    // Each shot follows changes and starts the timer again only while the source still meets a
    // lock; Check_Damage is what first starts it.
    connect(&m_lock_timer, &QTimer::timeout, this, [this] {
        Follow_Changes();
        if (m_source && m_source->Met_Lock())
            m_lock_timer.start();
    });
}

void Record_Grid_Model::Set_Columns(const std::vector<std::string> &titles)
{
    beginResetModel();
    m_titles = titles;
    // New columns drop the source; a source must be given again through Set_Records.
    m_source = nullptr;
    m_rows = 0;
    m_count_timer.stop();
    endResetModel();
}

void Record_Grid_Model::Set_Records(Record_Source *source)
{
    beginResetModel();
    m_source = source;
    m_damage_told = false;
    m_lock_told = false;
    // Count_More runs before Known_Record_Count, so the reset already holds the first batch; false
    // leaves the rest to the timer.
    const bool complete = !source || source->Count_More(0); // one step: the first rows at once
    m_rows = source ? source->Known_Record_Count() : 0;
    endResetModel();
    Check_Damage();
    m_count_timer.stop();
    if (!complete)
        m_count_timer.start(0);
}

void Record_Grid_Model::Follow_Changes()
{
    // Cleared first, so that data can queue another recount later.
    m_follow_queued = false;
    if (!m_source || !m_source->Recount_If_Changed())
        return;
    // A changed file may meet a new lock, so a lock is reported again.
    m_lock_told = false;
    beginResetModel();
    const bool complete = m_source->Count_More(0);
    m_rows = m_source->Known_Record_Count();
    endResetModel();
    Q_EMIT Recounted();
    Check_Damage();
    m_count_timer.stop();
    if (!complete)
        m_count_timer.start(0);
}

void Record_Grid_Model::Count_Step()
{
    if (!m_source)
        return;
    // Changes are followed first, so a step never counts onto a stale total.
    Follow_Changes();
    const bool complete = m_source->Count_More(8);
    Show_Counted();
    if (!complete)
        m_count_timer.start(0);
}

void Record_Grid_Model::Check_Damage() const
{
    // Declared const so that data can call it; the timer start and the queued emits go through
    // self.
    auto *self = const_cast<Record_Grid_Model *>(this);
    if (m_source && m_source->Met_Lock() && !m_lock_timer.isActive())
        self->m_lock_timer.start();
    if (!m_lock_told && m_source && m_source->Met_Lock()) {
        m_lock_told = true;
        // The emit is queued, so the signal reaches receivers after the current call, for example
        // not from inside data during a paint.
        QMetaObject::invokeMethod(
            self, [self] { Q_EMIT self->Lock_Met(); }, Qt::QueuedConnection);
    }
    if (m_damage_told || !m_source || !m_source->Damaged())
        return;
    m_damage_told = true;
    QMetaObject::invokeMethod(
        self, [self] { Q_EMIT self->Damage_Found(); }, Qt::QueuedConnection);
}

void Record_Grid_Model::Show_Counted()
{
    Check_Damage();
    const int counted = m_source ? m_source->Known_Record_Count() : 0;
    // Only growth is shown here; fewer rows come only through the reset in Follow_Changes. For
    // example, with 40 rows and 48 counted, rows 40 to 47 are inserted.
    if (counted <= m_rows)
        return;
    beginInsertRows({}, m_rows, counted - 1);
    m_rows = counted;
    endInsertRows();
}

bool Record_Grid_Model::Has_Row(int row)
{
    if (row < 0 || !m_source)
        return false;
    Follow_Changes();
    // Has_Record may count further; Show_Counted then inserts the rows it found.
    const bool exists = row < m_rows || m_source->Has_Record(row);
    Show_Counted();
    return exists;
}

int Record_Grid_Model::Count_All()
{
    if (m_source) {
        Follow_Changes();
        // Counts to the end; the returned count is not used, because the rows come from
        // Known_Record_Count in Show_Counted.
        m_source->Record_Count();
        Show_Counted();
    }
    return m_rows;
}

void Record_Grid_Model::Row_Changed(int row)
{
    // Rows outside the shown range are ignored.
    if (row >= 0 && row < m_rows)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int Record_Grid_Model::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int Record_Grid_Model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant Record_Grid_Model::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole) {
        QString text = One_Line(Codec::To_Unicode(m_source->Cell_Text(index.row(), index.column())));
        Check_Damage();
        if (m_source->Needs_Recount() && !m_follow_queued) { // not while the view paints
            m_follow_queued = true;
            QMetaObject::invokeMethod(const_cast<Record_Grid_Model *>(this), &Record_Grid_Model::Follow_Changes,
                                      Qt::QueuedConnection);
        }
        return text;
    }
    if (role == Qt::DecorationRole && index.column() == 0)
        return m_row_picture;
    return {};
}

QVariant Record_Grid_Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers are given; vertical sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return Codec::To_Unicode(m_titles[size_t(section)]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}
