#pragma once
// The cheque registers `ck.checkin` (cheques received from customers) and
// `ck.checkout` (cheques issued to suppliers), without widgets: what the
// cheque forms, the batch cashing and the cheque reports of the add-on do
// to them.
//
// A cheque is known by its register, the receipt or payment that brought it
// (`cashino`, "0000" for one entered by hand) and its number `checkno`;
// where a list holds the row, also by its row identity. Every write here
// goes by that identity, never by the number alone, so two rows that share
// a number (older data) never change together.
//
// While a stored receipt (payment) carries a cheque — its header names the
// cheque's number and its own number is the cheque's `cashino` — the fields
// the settlement writes belong to the settlement: the cheque form may not
// change them nor delete the cheque; status, collection, clearing days,
// payee, own account and remark stay the form's.
//
// Every state change is one transaction that writes the cheque rows only;
// nothing here posts to the ledger (`gaaccno` stays as it is).

#include "core/globals.h"
#include "masters/stockreports.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vn::store {
class Store;
}

namespace vn::addons {

// `outchk`: the codes of both registers (3 is bounced on the received
// side and void on the issued side).
inline constexpr int kUncashed = 1, kCashed = 2, kBounced = 3;
// The `cashino` of a cheque entered on the cheque form.
inline const QString kHandEntry = QStringLiteral("0000");

struct ChequeRegister {
    const char* name;            // "checkin", "checkout": the form set
    const char* table;           // "ck.checkin"
    const char* partyField;      // "ctmno"
    const char* partyTable;      // "st.ctm"
    const char* partyName;       // "ctmname"
    const char* secondDate;      // the batch cashing's second date: "wdatadate", "indate"
    const char* remark;          // "rem", "remark"
    const char* settlements;     // "st.cashin", "st.cashout"
    const char* settlementZh;    // "收款單"
    const char* settlementEn;    // "receipt"
    const char* cashedText;      // the browse lists' text of status 2: "已兌"
    const char* thirdOption;     // the form's option of status 3: "退票", "作廢"
};
const ChequeRegister& receivedCheques();
const ChequeRegister& issuedCheques();

// The fields a settlement writes into its cheque (besides `checkno`).
QStringList settlementFields(const ChequeRegister& reg);

// The status as the form's option group names it: "未兌", "兌現", and
// "退票" or "作廢"; and as the browse lists show it: "未兌", "已兌",
// and "退票" for every other value.
QString statusOption(const ChequeRegister& reg, int outchk);
QString statusText(const ChequeRegister& reg, int outchk);

// The expected cashing date: the cash date plus the clearing days; no date
// without a cash date.
QDate pcashdate(const QDate& cashdate, int cashday);

// The stored settlement that carries the cheque (`cashino`, `checkno`): its
// number, or an empty text when none does (a hand entry never is).
store::Result<QString> carryingSettlement(store::Store& st, const ChequeRegister& reg, const QString& cashino, const QString& checkno);

// The checks of a cheque form's save, inside its transaction after the
// form's row is written (the register is held from here to the commit).
// `before` holds the cheque's fields as the form fetched them (empty for a
// new cheque), `now` as it wrote them. Refused: a blank number
// ("支票號碼不可空白"), a number another row of the register holds
// ("此編號已存在檔內"), and, while a stored settlement carries the fetched
// cheque, any change of the fields that settlement writes (the message
// names it).
store::Status refuseChequeSave(store::Store& st, const ChequeRegister& reg, const QVariantMap& before, const QVariantMap& now);
// The check of a delete: refused while a stored settlement carries the
// cheque, naming it.
store::Status refuseChequeDelete(store::Store& st, const ChequeRegister& reg, const QString& cashino, const QString& checkno);

// ---- batch cashing -------------------------------------------------------------

// One listed cheque with what the list showed of it; `ticked` cashes it.
struct DueCheque {
    qint64 row = 0;
    QString cashino, checkno;
    QString party, partyName;
    store::Decimal amount;
    QDate cashdate;
    QDate secondDate;            // collection date (received) or transfer date (issued)
    QString accno, accname;
    bool ticked = true;
};

// The uncashed cheques (status 1) due on or before `cutoff` or without a
// cash date, by cash date then number, all ticked.
store::Result<QList<DueCheque>> dueCheques(store::Store& st, const ChequeRegister& reg, const QDate& cutoff);
// Sets status 2 on every ticked cheque, in one transaction that holds the
// register: each must still be uncashed and as it was listed; when one was
// bounced, voided, cashed, renumbered, changed or deleted meanwhile, nothing
// changes and the message names it. Answers how many were cashed.
store::Result<int> cashCheques(store::Store& st, const ChequeRegister& reg, const QList<DueCheque>& listed);

// ---- reports ------------------------------------------------------------------

enum class ChequeDateKind { Cash, Issue, Expected };   // cashdate, datadate, pcashdate
enum class ChequeStatusChoice { Uncashed, Cashed, All };

struct ChequePeriod {
    QDate from, to;
    QString partyFrom, partyTo;    // both ends included; a blank first end takes in blank codes
    ChequeStatusChoice status = ChequeStatusChoice::Cashed;
    ChequeDateKind kind = ChequeDateKind::Cash;
    QString bank;                  // blank: every account
    ChequeDateKind sort = ChequeDateKind::Cash;   // issued cheques only; received ones sort by the kind
};
// The prefill: the earliest and latest cash date and the first and last party code.
store::Result<ChequePeriod> chequePeriodDefaults(store::Store& st, const ChequeRegister& reg);
// `pckin` and `pckout`: the cheques of the period with their party and
// account names (every field of the register first), the expected date in
// `cashdate` for that date kind; "W無此資料" when none.
store::Result<reporting::PreparedReport> chequePeriodReport(store::Store& st, const core::Globals& g, const ChequeRegister& reg,
                                                       const ChequePeriod& p);
// `pckage`: received cheques due on or after `start`, choice "已兌" (2),
// "未兌" (1) or "全部" (every status but 3), by cash date then number;
// "S無此期間資料" when none.
store::Result<reporting::PreparedReport> chequeAgeingReport(store::Store& st, const core::Globals& g, const QDate& start,
                                                       ChequeStatusChoice choice);

enum class SignOffType { Single, Two, ChequeForm };   // "一般", "2張", "支票套印"
// `pchksign2`: the issued cheques numbered within the range (both ends), any
// status; "一般" one run per cheque with its sign-off values, the others one
// run over them all. "W無此資料" when none.
store::Result<QList<reporting::PreparedReport>> signOffRuns(store::Store& st, const core::Globals& g, const QString& from, const QString& to,
                                                       SignOffType type);
// `pcheckout`: the issued cheques numbered `checkno`, on the cheque form
// `rpcheckout`; an empty table when none (the form prints empty).
store::Result<reporting::PreparedReport> chequeFormPrint(store::Store& st, const core::Globals& g, const QString& checkno);

// ---- bank accounts ---------------------------------------------------------

// The rate an account takes when its currency is chosen: the currency's
// rate while `rate` is 0, else `rate` itself (also for a code not on file).
store::Result<store::Decimal> accountRate(store::Store& st, const QString& currencyText, const store::Decimal& rate);
// The checks of the account form's save, inside its transaction after the
// row is written: a blank code, or one another row holds, is refused.
store::Status refuseAccountSave(store::Store& st, const QString& accno);

} // namespace vn::addons
