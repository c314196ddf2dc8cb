#pragma once
// The chart of accounts `ga.items` without widgets: the range edit's save,
// the add dialog's add, the search by prefix, the kind default, and the
// checks that keep the chart sound (codes on the mask, known kinds, the
// openings balancing to the cent, used accounts kept).

#include "reporting/reportdata.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QVariantMap>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vn::store { class Store; class Cursor; }

namespace vn::accounting {

struct Account {
    QString itemno;
    QString itemname;
    QString side;              // `short`: "-" credit side, "+" or blank debit side
    QString kindno;
    store::Decimal remaina;    // opening debit
    store::Decimal remainb;    // opening credit
};

// Whether a code fits the mask "9999-XXX": four digits, a dash, three
// characters that are not all blank.
bool isAccountCode(const QString& itemno);
// The kind an account gets when left blank: the code's first two characters.
QString defaultKind(const QString& itemno);
// Whether a side cell holds "+", "-" or blank.
bool isAccountSide(const QString& side);

// Every account whose code lies between `from` and `to` (both included),
// in code order; the whole chart when both are empty.
store::Result<QList<Account>> accounts(store::Store& store, const QString& from = {}, const QString& to = {});
// The accounts whose code begins with `prefix`, in code order.
store::Result<QList<Account>> accountsWithPrefix(store::Store& store, const QString& prefix);

// Where the account is used, for the refusal of its delete or recode: a
// text naming the first use (live, cash or closed-year voucher lines),
// empty when unused.
store::Result<QString> accountUse(store::Store& store, const QString& itemno);

// Saves the edited range [from, to]: `rows` replace the accounts of the
// range; a row whose code lies outside it overwrites that account. Blank
// rows are dropped. Refused, with nothing written: a code off the mask, a
// duplicate code, an unknown kind (blank kinds take the default first), a
// side other than "+", "-" or blank, openings of the chart that would not
// balance to the cent, an account of the range that is used and would be
// removed. One transaction. `notice` is told each check that has passed.
store::Status saveChartRange(store::Store& store, const QString& from, const QString& to, QList<Account> rows,
                             const std::function<void(const QString&)>& notice = {});

// The add dialog: one new account with zero openings; refused when the
// code exists, is off the mask, or its kind is unknown.
store::Status addAccount(store::Store& store, Account account);

// getitemsv: the sum of the numeric field over every row of the cursor,
// which is left on its first row.
store::Result<store::Decimal> getitemsv(store::Cursor& cursor, const QString& field);

// The chart print (pitems, layout rpitems): the accounts of [from, to] in
// code order with their kind's name (`kindname`, blank for a kind the
// table lacks), only those whose openings do not net to zero when
// `withBalance`; the variables cBitemno, cEitemno, cPtype ("有餘額" or
// "全部") and cPridec.
struct ChartPrint {
    reporting::ReportTable rows;
    QVariantMap variables;
};
store::Result<ChartPrint> chartPrint(store::Store& store, const QString& from, const QString& to, bool withBalance,
                                     const QString& decimals);

// The name of an account, empty when the chart does not hold it.
store::Result<QString> accountName(store::Store& store, const QString& itemno);

} // namespace vn::accounting
