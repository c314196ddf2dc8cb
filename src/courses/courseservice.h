#pragma once
// The course service record (`cooutp`): one visit of a customer, the
// sessions it draws from the customer's course balances (`coopitem`, each
// line naming its balance row by order, line key and course), the goods it
// used up (`coopitemg`) and, once converted, the sales document that bills
// it. Every step of the screen is a method here that tests call without
// widgets.
//
// A save moves everything in one transaction: the sessions this record
// stored before are given back to their rows, the new ones drawn, and the
// linked document is rebuilt in place under its number (what receipts
// wrote on it kept), with its stock and credit taken back and applied; a
// record emptied of lines and materials drops its document, unless a
// voucher, a receipt, money or a discount stands on it (refused as the
// delete is). A
// draw is refused, with nothing stored and the entry kept, when it takes a
// row below nothing left, draws more than before on a row that has
// expired, draws on another customer's row, or is negative. The increment
// itself only matches a row that still has enough, so two stations never
// overdraw one row between them.
//
// The document's stock comes from the record's materials alone: its
// service lines bill the course's goods without moving stock, whatever the
// goods are. The give-back returns what the build took: the stored
// materials, out of the stored document's warehouse.

#include "core/globals.h"
#include "courses/courseorder.h"
#include "courses/courseledger.h"
#include "store/decimal.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace vn::store {
class Cursor;
class DataSession;
class Store;
}

namespace vn::courses {

using store::Decimal;

// Main setting 354: "1" checks the customer's validity on the service.
inline constexpr int m354_expchksvc = 354;
// Main setting 361: "1" the save fetches every line's staff bonuses anew.
inline constexpr int m361_rebonus = 361;

// How service records are numbered.
inline constexpr core::NumberingKind kCourseServiceNumbering{
    .name = "cooutp", .modeString = '2', .modePos = core::m2_363_cooutpmode, .letterString = '2', .letterPos = core::m2_364_cooutpletter,
    .checked = true, .counterTable = "st.stseqno", .counterField = "cooutpseqno", .documentTable = "oi.cooutp", .numberField = "tradeno",
    .datedTable = "oi.cooutpseqno"};

// The service record as a document kind: header `cooutp_v`, service lines
// `coopitem_v` and materials `coopitemg_v`, numbered by kCourseServiceNumbering.
store::DocumentKind courseServiceKind(const core::Globals& g);

struct BalanceKeyTexts;

class CourseService final : public store::DocumentEngine {
public:
    CourseService(core::Globals& g, store::DataSession& session);
    ~CourseService() override;
    CourseService(const CourseService&) = delete;
    CourseService& operator=(const CourseService&) = delete;

    store::Status open() override;
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor& header() const;
    store::Cursor& lines() const;       // the service lines
    store::Cursor& materials() const;   // the goods used up
    bool hasPending() const;

    // A blank record: today's date and time, the tax type by main 279, the
    // home currency at rate 1, "標準售價", the department of main 343, and
    // the previewed number.
    store::Status startNew() override;
    // The defaults of a blank record the document set has just added.
    store::Status newDefaults();
    // Leaving the date while adding: under dated numbering an empty date is
    // refused with "X　服務日期未輸入"; otherwise the number preview again.
    store::Status dateLeft();
    store::Status goTo(const QString& number);

    // The customer field (main 354, 4:400, 4:399 as the course order's);
    // a customer taken fills the service address with his own.
    store::Result<CourseOrder::CustomerAnswer> customerLeft(const QString& typed);

    // The customer's verification code is never shown: the code the
    // customer says is typed and this answers whether it is his. A blank
    // code or a customer without one never matches.
    store::Result<bool> codeMatches(const QString& typed);
    // The course's name and unit for the grid (blank when not on file).
    std::pair<QString, QString> courseNameUnit(const QString& cono);
    // The bought and used quantities of line `row`'s balance row (0 when none).
    std::pair<Decimal, Decimal> rowQuantities(int row);

    // A price type chosen: every line's list price anew from its course,
    // its unit price from list price × discount, typed prices too.
    store::Status priceTypeChosen();
    // Leaving line `row`'s (from 1) course cell. A line with an order and
    // an order line draws on that balance row: it takes what the row has
    // left for this record, the next date the service date plus the row's
    // follow-up days and, with bonuses as amounts, the course's bonuses in
    // the slots still 0; its prices stay. Any other line is priced as a
    // sale from the header's price type. Refused as the save refuses a draw.
    store::Status courseLeft(int row);
    // Leaving the list price or the discount: an empty unit price follows
    // them; with bonuses as percentages every bonus follows the net price.
    store::Status priceLeft(int row);
    // Leaving the quantity: the draw is checked and the totals follow.
    store::Status quantityLeft(int row);
    // A grid row entered: a line without a key takes `imaxno` + 1, a
    // material `imaxno2` + 1.
    store::Status lineEntered(int row);
    store::Status materialEntered(int row);
    // A copy of service line `row` at the end with a key of its own.
    store::Status copyLine(int row);
    store::Status removeLine(int row);

    // The subtotal from the lines (each rounded to the amount decimals),
    // the tax by the document tax rule (whole units; a typed one kept
    // where 2:121 allows) and the total.
    store::Status recomputeTotals();

    // What the draw of line `row` would be refused for, as the save would
    // say it; empty when it may be drawn.
    store::Result<QString> drawRefusal(int row);

    // The balance import: the customer's rows that remain and are valid, in
    // order-number order.
    store::Result<QList<CourseBalance>> importableRows();
    // The import confirmed with `ticked`: the service lines replaced by one
    // line per row drawing what remains, keys from 1; then the bonuses (as
    // amounts) and next dates (main 360) of the rows, totals set to 0.
    store::Status importRows(const QList<CourseBalance>& ticked);

    // Stores the record, its balances and its document in one transaction
    // and answers its number. On failure nothing is stored and the entry
    // stays in its mode.
    store::Result<QString> save() override;
    // "轉銷貨單": the stored record's sales document, numbered by main 241
    // and 284 from the service date, with the link, stock and credit in one
    // transaction; answers its number.
    store::Result<QString> convert();
    // Whether the stored record may be deleted: its document is neither
    // posted nor settled.
    store::Status mayDelete() override;
    store::Status remove() override;
    void undo() override;

private:
    store::Status effects(store::Store& st, const QString& number, int direction);
    store::Status giveBack(store::Store& st, const QString& number);
    store::Status apply(store::Store& st, const QString& number);
    store::Status guardDocument(store::Store& st, const QString& tradeno, bool deleting);
    store::Status buildDocument(store::Store& st, const QString& number, const QString& tradeno, bool fresh);
    store::Result<bool> documentDiffers(store::Store& st, const QString& number, const QString& tradeno);
    store::Status stampLines();
    store::Status checkDraws();
    store::Result<QString> firstDrawRefusal(const QList<int>& rows);
    Decimal storedUse(const QString& salcno, int pkno, const QString& cono);
    store::Result<QList<Decimal>> courseBonusValues(const QString& cono);
    store::Status courseBonuses(int row, bool onlyEmpty);
    store::Status percentBonuses(int row);
    int nextKey(const char* field);
    QString refusalOf(const QString& salcno, int pkno, const QString& cono, const QString& ctmno, const Decimal& quantity,
                      const Decimal& before, const Decimal& bought, const Decimal& used, const QString& owner, const QDate& expiry,
                      const QDate& date) const;

    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<store::DocumentSet> m_set;
    trade::MadeSale m_sale;
    bool m_removing = false;
    // Inside a save: what the record drew on each row before, and whether
    // its document is posted (then left as it stands, refused if it would
    // change) or was read unposted under the save's locks.
    QHash<QString, Decimal> m_before;
    QString m_posted;
    QString m_unposted;
    std::unique_ptr<BalanceKeyTexts> m_keyTexts;
};

} // namespace vn::courses
