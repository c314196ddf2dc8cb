#pragma once
// The clinic counter's list: the registrations of one date and one doctor,
// read again every second by one query over rg.ctmreg left-joined to the
// patients of st.ctm (the tag vx_regdate serves the date and doctor).
//
// CounterModel holds the rows for the grid and takes each new reading in
// place: rows that stay keep their position, their tick and the grid's
// current row and scroll; rows gone are removed and new ones inserted where
// the stored order puts them. A tick therefore always belongs to the
// registration of its row.

#include "store/result.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::clinic {

struct CounterFilter {
    QDate date;              // empty: every date
    QString salesno;         // blank: every doctor; otherwise codes beginning with it
    bool showSeen = false;   // "顯示已看診"
};

struct CounterRow {
    qint64 rowid = 0;        // the registration's row identity (stored order)
    int chkmk = 0;
    QString ctmno, ctmname;
    int age = 0;
    QString csex, regtype, srno, hrno, ctrmark, regstatus;
    int regpeople = 0;
    QString tradeno;
    bool operator==(const CounterRow& o) const = default;
};

// One reading of the list; ages at `today`. With `only` given, just the
// registrations of those row identities that the filter keeps.
store::Result<QList<CounterRow>> readCounter(store::Store& st, const CounterFilter& filter, const QDate& today,
                                             const QList<qint64>* only = nullptr);
// The row identities the filter keeps, in stored order: the list of every
// date is read this way, its details only for the rows in view.
store::Result<QList<qint64>> readCounterIds(store::Store& st, const CounterFilter& filter);

class CounterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CounterModel(QObject* parent = nullptr);

    // The eleven columns of the grid: 選擇 … 看診人數.
    static QStringList headers();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Takes a new reading in place (see above).
    void update(const QList<CounterRow>& rows);
    // The same for a reading of row identities (in stored order) of which
    // only `fresh` (in the same order) were read whole: a kept row not in
    // `fresh` keeps what it holds, a new one is blank until it is read.
    // A list of every date holds little more than its identities.
    void update(const QList<qint64>& ids, const QList<CounterRow>& fresh);
    // The row at `row` (blank but for its identity while it was never read).
    CounterRow row(int row) const;
    QList<CounterRow> rows() const;

Q_SIGNALS:
    // The row's tick box was ticked: the counter opens its visit.
    void ticked(const CounterRow& row);

private:
    QList<qint64> m_ids;                 // the rows, in stored order
    QHash<qint64, CounterRow> m_read;    // the rows read whole, with their ticks
};

} // namespace vn::clinic
