#pragma once
// The course order's payment on the spot: the dialog `getcomoney`
// ("結帳收款視窗", form set `getmoney`) that the order's "付款" opens for the
// order's sales document. It shows what the document still owes, takes the
// payment split into cash, a post-dated cheque, an allowance, prepayment,
// returns, a card and redeemed points, and on confirmation stores one
// ordinary receipt with one row for the document through the receipt's
// settlement engine, in one transaction: the document's money received,
// allowance and open amount, the customer's credit in use, prepayment and
// points, the cheque register and the change log move exactly as for a
// receipt entered by hand, so the receipt screen can later edit or delete
// it without drift.
//
// Points follow the rules every receipt shares (trade/points.h): the
// earning base of a course-order payment, the standard rates or the
// formulas `set_addpoint` / `set_cutpoint`, and the shortage test of main
// setting 358. A customer whose points are stopped earns and redeems
// nothing on the receipt, so his balance stays the sum of his documents.
//
// Nothing is computed from values read before the save: every balance
// moves by an increment inside the receipt's transaction, so two payments
// of one document at once both count.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::courses {

using store::Decimal;

// Settings string 5: "1" the points earned (and the amount behind them in
// the popup) may be typed; "1" the point discount may be typed.
inline constexpr int m5_201_pointlock = 201;
inline constexpr int m5_202_redeemlock = 202;

// The receipt function (05-07) whose add right the payment needs.
inline constexpr int kReceiptPad = 5, kReceiptBar = 7;

// What the dialog shows and takes; amounts in the document's currency.
struct CoursePayment {
    int mode = 3;                       // the opener's mode (`lnPcondflag`)
    QString cashino;                    // "沖帳序號": previewed, then taken
    QDate datadate;                     // "沖帳日期"
    QString ctmno, ctmname, monthsec, salcno, tradeno, curtype;
    Decimal exrate{1};
    Decimal tamount{0}, amount{0}, tax{0};
    Decimal unpaid{0};                  // "目前未收": total − paid − allowance
    Decimal cash{0}, cheque{0}, discount{0}, prepay{0}, returns{0}, card{0};
    Decimal cutMoney{0};                // "點數折扣"
    Decimal total{0};                   // "沖帳總計"
    QString crdno, checkno, paybank;
    QDate cashdate, paydate, pcashdate;
    bool outplace = false;
    int cashday = 0;
    Decimal cutPoints{0};               // "扣點點數"
    Decimal currentPoints{0};           // "目前可用點數"
    Decimal addPoints{0};               // "加點點數"
    bool points = false;                // setting 5:159 "1": the points area shows
    bool prepayOn = false;              // setting 5:147 "1": "預收金額" draws on the balance
    bool addPointsTyped = false;        // 5:201 "1": "加點點數" editable
    bool cutMoneyTyped = false;         // 5:202 "1": "點數折扣" editable
    int stoppoint = 0;
    Decimal prepayBalance{0};           // the customer's balance at opening
    bool found = false;                 // the document was on file at opening
    QVariantMap document;               // the document's row, for the point scripts
    QString notice;                     // a failed points formula, to show
};

// The add right of the receipt function, tested by the order's button
// after its own checks: refused with the message the button shows.
store::Status mayTakeCoursePayment(const core::Globals& g);

// Opening: the document's values, the customer's name, points and
// prepayment, the previewed receipt number. "預收金額" starts at the smaller
// of the prepayment balance and the open amount (never below 0), and at 0
// with 5:147 off. A document not on file leaves the fields empty.
store::Result<CoursePayment> openCoursePayment(store::Store& st, core::Globals& g, int mode, const QString& tradeno,
                                               const QString& ctmno);

// The amount that earns points: the cash and each amount whose exclusion
// flag (5:194 to 5:199) is "0".
Decimal coursePaymentEarning(const core::Globals& g, const CoursePayment& p);
// Recomputes "沖帳總計".
void recomputeCoursePayment(CoursePayment& p);
// Leaving one of the six amounts: the total and, with points on, the points
// earned (a typed "加點點數" is replaced). A failing formula earns nothing
// and answers its message.
store::Status coursePaymentAmountLeft(CoursePayment& p, const core::Globals& g);
// "扣點點數" validated: the point discount (kept when typed by hand under
// 5:202), the total and the points earned.
store::Status coursePaymentPointsLeft(CoursePayment& p, const core::Globals& g);
// After the earned-amount popup: the points `amount` earns, and the total.
store::Status coursePaymentEarnedFrom(CoursePayment& p, const core::Globals& g, const Decimal& amount);
// "預計兌現天數" validated: "預估兌現日期" is "兌現日期" plus the days.
void coursePaymentDaysLeft(CoursePayment& p);

// Confirming, in this order: the total; the customer and the document still
// on file (else refused, nothing written); the point check (main 358 "0"
// refuses, else `warning`); the overpayment question (`overpay` answers;
// false stops); the prepayment (5:147 off: none); then the receipt is
// stored and logged. Answers the receipt number, kept in `p.cashino`. A
// refusal or failure writes nothing but the number the save took.
store::Result<QString> confirmCoursePayment(core::Globals& g, store::Store& st, CoursePayment& p,
                                            const std::function<bool()>& overpay, QString* warning = nullptr);

QString coursePaymentDoneText(bool english);     // "S 收款完成!"
QString overpaymentQuestion(bool english);       // "Y 沖帳總計大於目前未收金額，是否繼續"

} // namespace vn::courses
