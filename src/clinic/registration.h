#pragma once
// Registrations `rg.ctmreg`: one booked visit of a patient with a doctor on
// a date in a time slot, with its fees, its registration number, its daily
// visit sequence and its marks.
//
// RegistrationBook is everything the registration form does to the table,
// without widgets:
//   - numbers: the registration number by the "ctmreg" numbering kind (a
//     serial that skips numbers registrations already hold, or typed), the
//     daily sequence by getbotn2 on rg.rgseqno1, one run per registration
//     date keyed by the date in the year of main setting 31;
//   - save, one for the registration form and every other caller: the
//     amounts checked, the numbers taken (each in its own committed take:
//     a save that fails later leaves a gap, never a repeat; a retry of the
//     same entry keeps the numbers it took), then inside one retrying save
//     transaction under the registrations' write lock the checks of the
//     typed number, the doctor and the slot and the row's write, and after
//     the commit the change-log entry. A refused or failed save leaves the
//     entry as it was, in its mode;
//   - delete: refused while a visit refers to the registration;
//   - every save and delete writes its change-log entry.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/decimal.h"
#include "store/result.h"
#include "store/viewdef.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::clinic {

// How registrations are numbered.
inline constexpr core::NumberingKind kRegistrationNumbering{
    .name = "ctmreg", .modeString = '5', .modePos = core::m5_274_ctmregmode, .letterString = '5', .letterPos = core::m5_275_ctmregletter,
    .checked = true, .counterTable = "rg.rgseqno", .counterField = "regseqno", .documentTable = "rg.ctmreg", .numberField = "tradeno",
    .datedTable = nullptr};

struct Registration {
    QString tradeno, ctmno, idtype, regtype, salesno, helthno;
    store::Decimal regprice{0, 4}, saleprice{0, 4}, amount{0, 4};
    QString distype;
    QDate regdate;
    QString regno, regrem;
    store::Decimal deposit{0, 4};
    QString freason;
    int arrmark = 0, trmark = 0, medmark = 0, paymark = 0, cancelmk = 0;
    QDate datadate;
    QString cmtype, dctype;
    int srno = 0;
    store::Decimal emprice{0, 4};
    int firstmk = 0, rptmk = 0, regpeople = 0;
    QString hrno;

    qint64 rowid = -1;          // the stored row's identity; -1 for a new one
    bool numberTaken = false;   // tradeno was taken from the counter for this entry
    bool sequenceTaken = false; // srno was taken for this entry

    // Registration fee + service fee + deposit; the emergency fee is no part of it.
    store::Decimal total() const;
    // Every stored field by name, texts cut to their widths, as bound values.
    QVariantMap values() const;
    static Registration fromValues(const QVariantMap& values);
};

// The table's fields in stored order, with their widths (0 for numbers and dates).
struct RegistrationField {
    const char* name;
    const char* caption;
    int width;
};
const QList<RegistrationField>& registrationFields();

// Every registration in number order, written back by row identity: the
// registration form's set and the book's save.
store::ViewDef registrationEditingSet();

// The day key period of the daily sequence: three-digit year (Republic of
// China years or Western by main setting 31; the last three digits of
// 10000 + year), month and day.
QString sequencePeriod(const QDate& date, bool rocYears);

class RegistrationBook {
public:
    RegistrationBook(store::Store& st, core::Globals& g) : m_st(st), m_g(g) {}

    // Whether registration numbers are typed (5:274 "1") and the sequence
    // typed (5:295 other than "0").
    bool typedNumbers() const;
    bool typedSequence() const;

    // Previews: nothing is locked or stored.
    store::Result<QString> previewNumber() const;
    store::Result<int> previewSequence(const QDate& regdate) const;

    // Saves the entry (a new one when `adding`) through `row`, a cursor over
    // registrationEditingSet() standing on the registration's row (a blank
    // appended one when adding): the form passes its own. On success the
    // entry and the row hold the stored number, sequence and row identity.
    // A refusal or failure comes back with the message to show (its kind
    // letter first); the entry keeps what was typed and the numbers it
    // took, and the row what was typed once the amounts passed.
    store::Status save(store::Cursor& row, Registration& r, bool adding);
    // The same save through a one-row cursor of its own (callers without a screen).
    store::Status save(Registration& r, bool adding);
    // Amounts that are no numbers are refused before anything is taken.
    store::Status checkAmounts(const Registration& r) const;
    // The save's first step: amounts checked, the registration number and
    // the day's sequence taken when the system gives them, the total.
    store::Status prepare(Registration& r, bool adding);
    // The checks of the typed number, the doctor and the slot: with `locked`
    // inside the save's transaction, under the registrations' write lock
    // taken here; without, before it (for the message at once).
    store::Status check(const Registration& r, bool adding, bool locked);
    // After the commit: the change-log entry of the save.
    void saved(Registration& r, bool adding) const;
    // Inside the delete's transaction, under the lock: refused while a
    // visit refers to the registration, naming the visit.
    store::Status deleteCheck(const QString& tradeno);
    void deleted(const QString& tradeno) const;
    // Deletes the stored registration; refused while a visit refers to it.
    store::Status remove(const Registration& r);
    // Marks it cancelled (取消), which keeps it for the visits referring to it.
    store::Status cancel(const Registration& r);

    // The stored registration of that row identity, or of that number.
    store::Result<Registration> load(qint64 rowid) const;
    store::Result<Registration> find(const QString& tradeno) const;
    // The visit referring to the registration, blank when none.
    store::Result<QString> visitOf(const QString& tradeno) const;

private:
    void log(const QString& tradeno, const char* chinese, const char* english) const;

    store::Store& m_st;
    core::Globals& m_g;
};

} // namespace vn::clinic
