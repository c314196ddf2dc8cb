#pragma once
// Document numbering over the counter tables.
//
// Every numbered document follows one protocol: preview the next number
// without a lock when a new record starts (CounterUse::Preview), take it
// when the record is saved (CounterUse::Take). A take runs under the
// counter's write lock (the store's write lock, plus a table lock on the
// server): on its own it is a write transaction committed before it
// returns; inside a save's transaction it belongs to that save, which
// holds the lock to its end, so two stations never take the same number
// either way and a save that rolls back takes its number back with it.
//
// Counter and document tables are named "db.table" (or "db!table"); table
// and field names are the program's constants and are refused unless they
// are plain names.

#include "store/numberstep.h"
#include "store/result.h"

#include <QDate>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::core {

struct Globals;
struct NumberingKind;

// The steps of a number (store/numberstep.h); HandBack gives back
// `previous` when it is the last number taken.
using CounterUse = store::NumberStep;

// Letter (one character; an empty one is a blank) + five-digit serial: the
// first free one after the counter's serial
// (characters 2 to 6 of the counter field; blank is 0), trying S+1, S+2,
// S+4, S+7, … (the step grows by one) until the document table holds no
// number beginning with letter + candidate; past 99999 it goes on at 00000.
store::Result<QString> getbno(store::Store& st, const QString& counterTable, const QString& counterField,
                              const QString& letter, CounterUse use, const QString& previous,
                              const QString& documentTable, const QString& numberField);
store::Result<QString> getbotno(store::Store& st, const QString& counterTable, const QString& counterField,
                                const QString& letter, CounterUse use, const QString& previous,
                                const QString& documentTable, const QString& numberField);
// The second call shape (history vouchers): letter + the next number of
// the period prefix in the dated counter, as getbotn numbers.
store::Result<QString> getbotno(store::Store& st, const QString& counterTable, const QString& counterField,
                                const QString& letter, CounterUse use, const QString& previous,
                                const QString& periodPrefix, int serialLength);
// Letter + the counter's serial + 1, five digits, without looking at documents.
store::Result<QString> getbotno2(store::Store& st, const QString& counterTable, const QString& counterField,
                                 const QString& letter, CounterUse use, const QString& previous);
// Letter + the next number of the period in a dated counter table (one
// record per period, holding prefix + serial without the letter). Mode "2"
// numbers pass an eight-character prefix and length 2, mode "3" numbers a
// four-character prefix and length 4. A period whose serials are all used
// (99 a day, 9999 a month) is refused with a message.
store::Result<QString> getbotn(store::Store& st, const QString& counterTable, const QString& counterField,
                               const QString& letter, CounterUse use, const QString& previous,
                               const QString& periodPrefix, int serialLength, const QString& serialType = {});
// The daily sequence of registrations: prefix (never stored) + the next
// number of the period whose key is characters 2 to 7 of `period` (the
// registration date as three-digit year, month and day gives YYMMDD), in
// the one-field dated counter: key + serial of `serialLength` digits. A
// preview locks and writes nothing; a take runs in its own transaction
// under the counter's write lock, committed before it returns, so call it
// outside a save's transaction: a save that fails later leaves a gap, never
// a repeat. A period whose serials are all used is refused, never carried
// into the next key. `kind` "0" and any other form the same numbers here.
store::Result<QString> getbotn2(store::Store& st, const QString& counterTable, const QString& counterField,
                                const QString& prefix, CounterUse use, const QString& previous,
                                const QString& period, int serialLength, const QString& kind = QStringLiteral("0"));
// Two-digit entry-model numbers "01".."99".
store::Result<QString> getmno(store::Store& st, const QString& counterTable, const QString& counterField,
                              CounterUse use, const QString& previous);

// A block of `count` numbers of `kind` for new documents dated `date`, by
// the kind's numbering mode and letter in `g`, as nextDocumentNumber gives
// them one by one (the letter of mode "0" and "3", the kind's fixed month
// letter, both calendars), in the order they are to be used. The series is
// one counter, or one period of the dated counter; it is written once, with
// the last number of the block. Take runs under the counter's write lock:
// on its own in a write transaction committed before it returns (so the
// numbers stay used whatever the caller's save does), inside a caller's
// transaction as part of it. Preview computes the same block and writes
// nothing, for checking a series before any work. Refused, naming the series
// and the count: a typed mode (no number can be made), and a series that
// cannot hold the block (five-digit serials past the numbers in use, 99 a
// day, 9999 a month).
store::Result<QStringList> takeDocumentNumbers(store::Store& st, const Globals& g, const NumberingKind& kind,
                                               const QDate& date, int count, CounterUse use = CounterUse::Take);

// The period prefix of a document date: numbering mode '2' gives the year
// as four digits, month and day (20240521; 01130521 in Republic of China
// years); mode '3' the year's last two digits and the month (2405; 1305),
// or with `yearDigits` 3 the last three digits of 10000 + year and the
// month (02405; 11305: a Republic of China year above 99 keeps its digits).
QString periodPrefix(const QDate& date, QChar numberingMode, bool rocYears, int yearDigits = 2);

} // namespace vn::core
