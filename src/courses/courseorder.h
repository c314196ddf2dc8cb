#pragma once
// The course order (`cosalc`): a header, its lines (`cositem`), each line's
// balance rows of sessions bought and used (`cositem2`) and the instalment
// plan (`coscpay`), with the sales document that mirrors the order in the
// trade books. Every step of the order's screen is a method here that tests
// call without widgets.
//
// The header and lines are a document set: the lines are replaced whole by
// each save. Balance rows and instalments are not: other screens move them
// while the order is open (a service uses sessions, a receipt collects an
// instalment), so the order writes each row by its identity with only the
// fields it changed itself; `shipqty`, `lastdate` and `moneypay` are never
// written here, and a row used meanwhile keeps what was used.
//
// Line keys (`pkno`) come from the header's `imaxno` and are never used
// twice in one order: a balance row finds its line by them, and a service
// finds its balance row by order, line key and course.
//
// With main setting 340 "0" the save keeps the order's sales document in
// step inside the order's own transaction: a new order with lines makes one
// (marked with the order in `salcno` and `tradenosc`, numbered as sales
// documents are, moving stock and credit by the sale kind); an edited order
// rebuilds it in place under its number, keeping what receipts and
// postings wrote on it; an order emptied of lines loses it, unless it is
// settled or posted: that save is refused as the delete is. A posted
// document (its voucher `accno`) is never rebuilt nor deleted: a save that
// would change it is refused naming the voucher. A save that leaves the
// document's contents as they are does not touch it.
//
// Refused, with nothing stored and the entry kept: an order without a
// customer; a line, or balance row, removed while sessions were used on it;
// a balance row's bought quantity lowered below its used one; a delete while
// an instalment holds a collected amount or the document is settled or
// posted.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/decimal.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"
#include "trade/madesale.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vn::store {
class Cursor;
class DataSession;
class Store;
}

namespace vn::courses {

using store::Decimal;

// Main setting 340: "0" converts every saved order into its sales document.
inline constexpr int m340_cosalcsale = 340;
// Main setting 353: "1" checks the customer's validity date as the order
// takes him (settings 4:400 says how).
inline constexpr int m353_expchkorder = 353;
// Settings string 5: "0" hides the order's prepayment and instalment buttons.
inline constexpr int m5_147_prepay = 147;
inline constexpr int m5_151_instal = 151;
// Main setting 360: "1" the order's balance-row window types the next dates.
inline constexpr int m360_nextdate = 360;
// The standard price type, and the names a header's price type is chosen
// from: the standard one, then the five level names of the settings.
inline constexpr const char* kStandardPriceType = "標準售價";
QStringList priceTypeNames(const core::Globals& g);

// How course orders are numbered; their month numbers carry three digits
// of the year.
inline constexpr core::NumberingKind kCourseOrderNumbering{
    .name = "cosalc", .modeString = '2', .modePos = core::m2_367_cosalcmode, .letterString = '2', .letterPos = core::m2_368_cosalcletter,
    .checked = true, .counterTable = "st.stseqno", .counterField = "cosalcseqno", .documentTable = "oi.cosalc", .numberField = "salcno",
    .datedTable = "oi.coseqno", .threeDigitYear = true};

// The course order as a document kind: header `cosalc_v`, lines `cositem_v`,
// numbered by kCourseOrderNumbering. The effects run the balance rows, the
// instalments and the sales document (CourseOrder installs them).
store::DocumentKind courseOrderKind(const core::Globals& g);

// A course order a clinic visit makes: the customer, the date, the
// salesperson and the courses sold, each line with its one balance row.
struct VisitOrderLine {
    QString cono;
    Decimal quantity;
    Decimal price;
};
struct VisitOrder {
    QString ctmno;
    QDate date;
    QString salesno;
    QList<VisitOrderLine> lines;
    QString remark;   // the visit's complaint and history
    QString doctor;   // the visit's doctor (dsalesno)
};
// A step run inside a course order's save transaction once the order and
// its dependents are written, given the order's number (a caller's own
// record of the order, written with it or not at all).
using InSave = std::function<store::Status(store::Store& st, const QString& number)>;

// Enters `order` as a new course order and saves it as the order screen
// does (one save for both: its number by the kind "cosalc", its balance
// rows, and under main setting 340 "0" its sales document, in the store's
// retrying save transaction, refused inside an open one), with `inSave` in
// that transaction; answers its number. The order takes the screen's
// defaults (the standard price type, the default department, the tax
// type); each line gets one balance row for its course and the remark the
// course's name, "*" and the quantity in whole units. An order without
// lines is a header of amount 0 (a visit without treatments still closes
// by it). Fails, storing nothing, on a blank customer, a course not on
// file, a refusal of the order's save or of `inSave`.
store::Result<QString> writeVisitOrder(store::Store& st, core::Globals& g, const VisitOrder& order, const InSave& inSave = {});

// Refuses the removal of sales document `tradeno` while a voucher, a
// receipt, money paid or a discount stands on it, in the delete's words;
// a document not on file passes.
store::Status refusedSettledDocument(store::Store& st, bool english, const QString& tradeno);

// The order form the engine serves: the current one keeps the sales
// document in step with every save; the earlier one (`cosalc_temp`) makes it
// once and then freezes the order: while its document exists the order is
// neither edited nor deleted, and its document carries the order in
// `salcno` only (no `tradenosc`).
enum class OrderForm { Current, Earlier };

class CourseOrder final : public store::DocumentEngine {
public:
    CourseOrder(core::Globals& g, store::DataSession& session, OrderForm form = OrderForm::Current);
    OrderForm form() const { return m_form; }
    ~CourseOrder() override;
    CourseOrder(const CourseOrder&) = delete;
    CourseOrder& operator=(const CourseOrder&) = delete;

    store::Status open() override;
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor& header() const;
    store::Cursor& lines() const;
    store::Cursor& rows() const;          // the balance rows of every line of the order
    store::Cursor& instalments() const;
    bool hasPending() const;

    // A blank order dated today with the previewed number (blank while the
    // numbering needs a date that is not entered).
    store::Status startNew() override;
    // The defaults of a blank order the document set has just added: the
    // date, the previewed number, the home currency (main 335, else "NTD")
    // at rate 1, the tax type by main 279, the price type "標準售價" and the
    // department of main 343 (unless blank or all zeros).
    store::Status newDefaults();
    // Leaving the date while adding: the number preview again; an empty
    // date under dated numbering is refused with "X 下單日期未輸入".
    store::Status dateLeft();
    // Moves to the stored order numbered `number`.
    store::Status goTo(const QString& number);

    // Leaving the customer field with `typed` (the field takes a member
    // card's 30 characters). A customer code on file is taken, subject to
    // the validity check (main 353 "1" with 4:400 above "0": a customer
    // whose validity date has passed, or who has none, draws "S該客戶資格
    // 已超過有效日期", refused with "2"); a code not on file is refused
    // ("此資料不在檔內") or, with 4:399 not "0", sought as a card number: the
    // card's customer code (blank when none, with "S資料不在檔內") replaces
    // it and the field keeps the focus for a second look. A blank passes.
    struct CustomerAnswer {
        bool accepted = true;   // false: the focus stays in the field
        QString message;        // shown first when not empty
    };
    store::Result<CustomerAnswer> customerLeft(const QString& typed);
    // Leaving the currency: a rate of 0 takes the currency's rate.
    store::Status currencyLeft();
    // The totals shown while lines are typed: the amount as the save makes
    // it, the tax unrounded (5 % of the amount with tax type 1, else 0), the
    // total their sum. The save and a tax type chosen apply the tax rule;
    // so does this where the tax may be typed (2:121 "1"), keeping a typed
    // tax.
    store::Status liveTotals();

    // A new last line for course `cono` with its key from `imaxno` and its
    // default balance row (the course, the line's quantity; a package too:
    // its window's "代組合" fills its contents). Fails naming a course not
    // on file.
    store::Status addLine(const QString& cono, const Decimal& quantity, const Decimal& price);
    // After a line's course or quantity changed: the default row the grid
    // made for a line not yet stored follows the line; rows the line has
    // of its own (stored, or confirmed in its window) are not touched.
    store::Status lineChanged(int row);
    // A grid row entered while adding or editing: a line without a key
    // takes `imaxno` + 1 (so no key is given twice in one order).
    store::Status lineEntered(int row);
    // Leaving line `row`'s course cell: a line whose list and net prices
    // are both 0 takes the course's list price of the header's price type
    // ("標準售價" the standard price, the first equal price name its level,
    // no match 0) at discount 100; a line with a price keeps it. A line
    // without rows of its own gets its default row (its text the course's
    // name until the save); rows it has are not touched. Fails naming a
    // course not on file.
    store::Status courseLeft(int row);
    // Leaving the list price or discount cell: the net price is list price
    // × discount %, kept to the price field's four decimals.
    store::Status discountLeft(int row);
    // The tax-rate dialog's answer ("Y" and the rate in 8 places with 2
    // decimals): tax = ROUND(rate % of the amount, 0), total = amount + tax.
    // A blank answer changes nothing.
    store::Status applyTaxAnswer(const QString& answer);
    // The course's name and unit for the grid (blank when not on file).
    std::pair<QString, QString> courseNameUnit(const QString& cono);
    // The course's key as stored for a code typed or picked (a number
    // stored after a blank found too); refused with 無此 when not on file.
    store::Result<QString> courseOnFile(const QString& code);
    // Why the payment button may not open its dialog, tested in this order:
    // no sales document, the document deleted, receipts not numbered
    // automatically (main 243), nothing left to collect. Empty when it may.
    store::Result<QString> paymentRefusal();
    // A copy of line `row` (from 1) appended at the end with a key of its
    // own and the next line number; it has no balance rows (the save gives
    // it its default row).
    store::Status copyLine(int row);
    // Removes line `row` (from 1) with its balance rows.
    store::Status removeLine(int row);
    // The answer of the line's balance-row window: line `row` (from 1) gets
    // exactly these rows, a row already held for a course keeping its
    // identity (and what was used on it). Refused, changing nothing: one
    // course twice, a course not on file, a row dropped or lowered below
    // what was used on it.
    struct LineRow {
        QString cono;
        Decimal quantity;
        QString text;
    };
    store::Status setLineRows(int row, const QList<LineRow>& wanted);
    // The balance-row window of a line works on a copy of the line's rows;
    // the order changes only when the copy is confirmed.
    struct WorkRow {
        QString cono;
        Decimal quantity;
        QString bomrem;
        Decimal foday;
        QDate nextdate, lastdate;
        Decimal shipqty;
        bool closed = false;
    };
    // Line `row`'s balance rows as the order holds them now.
    QList<WorkRow> workingRows(int row) const;
    // "代組合": the rows of the package named by line `row`'s course, one per
    // package item by course code, its quantity times the line's, nothing
    // used. Fails "S 療程代號不可空白,請輸入!" for a line without a course;
    // an empty answer means the course has no package items.
    store::Result<QList<WorkRow>> packageRows(int row);
    // The line's content text from the window's rows: for each row the
    // course name, "x", the quantity with the quantity decimals, the unit
    // and six blanks, cut to 150 characters.
    QString contentText(const QList<WorkRow>& rows);
    // The window confirmed: rows without a course or quantity are dropped,
    // the rest become the line's rows (as setLineRows refuses), with their
    // follow-up days, closed marks and (main 360 "1") next dates; the line
    // takes the content text and `rem1`.
    store::Status applyWorkingRows(int row, QList<WorkRow> rows, const QString& rem1);

    // A new instalment of `amount` due on `date`.
    store::Status addInstalment(const Decimal& amount, const QDate& date);

    // The amount from the lines (each rounded to the amount decimals), the
    // tax by the document's tax type and the total.
    store::Status recomputeTotals();
    // The total recomputeTotals would set, leaving the header as it is.
    Decimal totalFromLines() const;

    // Stores the order with its rows, instalments and sales document in one
    // transaction and answers its number. A line without rows of its own,
    // or still on the grid's default row, is stored with its default row
    // (its course and quantity) and the text name + "X" + quantity + unit;
    // a line with rows keeps them and its text. On failure nothing is stored and
    // the entry stays.
    store::Result<QString> save() override;
    // "銷貨": makes the sales document of the stored order shown, dated
    // today, numbered as sales documents are, with the link, stock and
    // credit in one transaction; answers its number. Refused, storing
    // nothing: while the order is being entered ("S 新增或修改狀態，無法轉
    // 銷貨單"), while its document exists ("S 請先刪除銷貨單" N "才可重轉") or
    // another document carries the order, under typed or unknown sales
    // numbering (main 241 "1" or above "3"), or for an order without lines.
    store::Result<QString> convert();
    // What 修改 tells before the edit starts: the order's sales document is
    // posted, so only changes that do not reach the document can be saved.
    // Empty when there is nothing to tell.
    store::Result<QString> editNotice();
    // Whether the stored order may be edited: the earlier form refuses while
    // its document exists ("S 請先刪除銷貨單" N "才可修改此單據").
    store::Status mayEdit() override;
    // Whether the stored order may be deleted, read from the store: the
    // same refusals the delete makes again inside its transaction.
    store::Status mayDelete() override;
    // Deletes the stored order with its rows, instalments and sales document.
    store::Status remove() override;
    void undo() override;

    // A step of the caller's, run inside every save's transaction after the
    // order's own writes. It writes no order lines (oi.cositem): the line
    // set takes back the lines as the save wrote them.
    void setInSave(InSave step) { m_inSave = std::move(step); }

    // Hooks of the document set's save, run inside its transaction.
    store::Status writeDependents(store::Store& st, const QString& number);
    store::Status removeDependents(store::Store& st, const QString& number);

private:
    store::Status followHeader();
    store::Status cleanAndStamp();
    store::Status guardUsed(store::Store& st, const QString& number);
    store::Status guardDelete(store::Store& st, const QString& number);
    store::Status refusedFrozen(store::Store& st, const QString& number, bool deleting);
    store::Status syncSalesDocument(store::Store& st, const QString& number);
    store::Result<bool> documentDiffers(store::Store& st, const QString& number, const QString& tradeno);
    store::Result<QString> makeSalesDocument(store::Store& st, const QString& number, QString tradeno, const QDate& date);
    // The sale the stored order makes, dated `date` when new.
    trade::SaleSource saleSource(const QString& number, const QDate& date) const;
    store::Status dropSalesDocument(store::Store& st, const QString& number, const QString& tradeno);
    int nextKey();
    Decimal linesAmount() const;
    // The balance rows (their places in the rows cursor) of line key `key`.
    QList<int> ownRows(int key) const;
    // Whether line key `key` still has only the default row the order made
    // for it, not yet stored.
    bool holdsDefaultRow(int key) const;
    store::Status renewDefaultRow(int row);

    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<store::DocumentSet> m_set;
    trade::MadeSale m_sale;
    store::Cursor* m_rows = nullptr;
    // How often the balance rows and instalments followed the header: a save
    // that moved the header to the stored order has them read already.
    int m_followed = 0;
    store::Cursor* m_pays = nullptr;
    // Line keys whose one row the order made by default while the line was
    // typed: until the order is stored that row follows the line.
    QSet<int> m_defaultRows;
    bool m_removing = false;
    OrderForm m_form;
    InSave m_inSave;
};

// The defaults of a new course document's header: `dateField` today, the
// tax type by main 279, the home currency (main 335, else "NTD") at rate
// 1, the price type "標準售價" and the department of main 343 (unless blank
// or all zeros).
QVariantMap newCourseDocumentValues(const core::Globals& g, const QString& dateField);

// Shows on a new course document the number its save would take, once the
// numbering can tell it: under a dated numbering (modes 2 and 3) a blank
// `datadate` is refused with `missingDate`. Other documents are left alone.
store::Status previewCourseNumber(store::DocumentSet& set, const core::Globals& g, const core::NumberingKind& kind,
                                  const QString& numberField, const QString& missingDate);

// The customer field's rules on any course screen's header: as
// CourseOrder::customerLeft, the validity check switched on by main
// setting `checkSetting` ("1").
store::Result<CourseOrder::CustomerAnswer> takeCustomer(store::Store& st, const core::Globals& g, store::Cursor& header,
                                                        const QString& typed, int checkSetting);

} // namespace vn::courses
