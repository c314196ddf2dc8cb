#pragma once
// The second screen: a viewer program beside the touch sales screen shows
// one summary record (oi.scr2_data) and one row per order line
// (oi.scr2_datai) of this station, which every touch writes. The rows live
// in the store under the station's name, so stations sharing the data never
// see each other's, and the viewer reads them between touches. Each write
// is its own transaction, or a savepoint of the touch's.

#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::touch {

class TouchSettings;

struct SecondScreenCustomer {
    QString ctmno, vipno, mobtel, ctmname, attention, photopath;
    QDate enddate;
    store::Decimal prepay{0};
};

struct SecondScreenSummary {
    QString line1, line2, line3;
    int itemcount = 0;
    store::Decimal tamount{0};     // tax + amount, rounded to the amount decimals
    // The timed-goods tile's customer fields; none: they stay as they are.
    std::optional<SecondScreenCustomer> customer;
};

// One order line as the second screen shows it.
struct SecondScreenRow {
    int pkno = 0;
    QString goodname2, okind, gnote2, rem;
    store::Decimal tradeqty{0};
    store::Decimal saleprice{0};
    int prtmark = 0;
    int bpkno = 0;
    int tunitqty = 0;
    int delmark = 0;
};

class SecondScreen {
public:
    SecondScreen(store::Store& store, QString station);

    const QString& station() const { return m_station; }
    // Every summary record of the station takes the texts, the count and
    // the total, cashpay and retcash 0 (one is made when there is none);
    // datadate and autoexit stay the viewer's.
    store::Status writeSummary(const SecondScreenSummary& summary);
    // `fields` name what is copied from the line (the class's list, of
    // goodname2 okind gnote2 rem tradeqty saleprice prtmark bpkno tunitqty);
    // pkno is the key, delmark the synchronisation's.
    // A new line's row; a row already under that key is written over and
    // counts as present again.
    store::Status append(const SecondScreenRow& line, const QStringList& fields);
    // The row of the line's key takes its values; nothing when there is none.
    // Only a list naming "delmark" writes the deletion mark.
    store::Status refreshByKey(const SecondScreenRow& line, const QStringList& fields);
    // Every line's row written (made when missing), then every row of the
    // station marked: delmark 0 for a key of the order, 1 for one no longer
    // in it.
    store::Status synchronise(const QList<SecondScreenRow>& lines, const QStringList& fields);
    // The order is done: the station's line rows go, its summary is blanked.
    store::Status clear();

    // What the viewer reads, in key order.
    store::Result<QList<SecondScreenRow>> rows() const;
    store::Result<SecondScreenSummary> summary() const;

    // A class's field list as written in its rule ("goodname2 okind pkno").
    static QStringList fieldList(const char* blankSeparated);

private:
    // The lines' rows written, made where missing, present again (delmark 0).
    store::Status upsert(const QList<SecondScreenRow>& lines, const QStringList& fields);
    // The statements a touch writes for one field list, made once: every
    // touch of a class writes the same texts with other values.
    struct Texts {
        QStringList names;       // the copyable fields of the list, in their fixed order
        bool mark = false;       // the list names the deletion mark
        QString columns;         // the row's columns and, on a conflict, what is written over
        QString update;
        QString appendOne;       // one line's row, made or written over
        QString refresh;         // the row of a key; empty when nothing is written
    };
    const Texts& textsOf(const QStringList& fields);
    store::Store& m_store;
    QString m_station;
    QHash<QStringList, Texts> m_texts;
};

// Starting the viewer: only the program the settings name by an absolute
// path, only when it is there and may be run; it is given the program
// folder and the station ("--home", home, "--station", station).
enum class ViewerStart { NotSet, Missing, Started, Failed };
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
ViewerStart startSecondScreenViewer(const TouchSettings& ts, const QString& home, const ProgramLauncher& launch = {});

} // namespace vn::touch
