#pragma once
// The promotions of a menu goods touch: five kinds of rule, each switched on
// by its own setting, that may reprice the touch's main line, add gift,
// add-on or companion lines, or refuse the goods; holidays switch rules that
// are bound to weekdays. The rules are read through MenuReads; the stage
// works on the host's open order and second-screen rows only.
//
// Which price wins: a rule that prices the main line recomputes `saleprice`
// from `saleprice2` and the touch's add-on amounts, so the customer's
// discount no longer shows once a promotion applies. A promotion price
// replaces `saleprice2`; a discount percent multiplies what earlier rules
// left, so discounts compound (time-limited sale, then time-limited
// promotion, then the full-amount rule).

#include "store/result.h"
#include "touch/tiles/touchcatalog.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::touch {

struct TouchHost;
struct TouchLine;
class TouchOrder;

// The settings that switch the kinds on, and their tables.
enum class RuleKind { TimedPromotion = 1, Quantity = 2, TimedSale = 3, FullAmount = 4, Combination = 5 };

// One row of promotion1 .. promotion5. `row` holds the period, the daily
// minutes, the weekday flags and the prices, as the goods tiles' rules do.
struct MenuRule {
    RuleKind kind = RuleKind::TimedPromotion;
    PromotionRow row;
    int day8 = 0;                  // 1: not valid on holidays
    int day9 = 0;                  // promotion1: 1 also valid on holidays
    QString tsmno, gsize, tsmno2, promno;
    int gpkno = 0, gpkno2 = 0, dstype = 0, line_no = 0, bommark = 0;
    Decimal setamo;
};

// A menu goods row (tsmmg) as the button and the promotions read it.
struct MenuGoodsRow {
    QString goodno, goodname2, mkdname;
    Decimal listprice, cost;
    int kpkno = 0, pkno = 0;
    int pakmark = 0, tstqty = 0, sizeqty = 0, pakqty = 0, stopmark = 0, kbmark = 0, nosmark = 0, notdis = 0;
};

// An item of a set-meal group (tsmmgp joined with tststgi).
struct SetMealItem {
    QString gtstno, pkgoodname, goodno;
    int pkno = 0;
};

// What a menu goods touch reads of the menu and rule tables. Every value is
// bound; a missing row reads as nothing.
class MenuReads {
public:
    virtual ~MenuReads() = default;
    // The first menu goods row of the menu, category serial and goods serial.
    virtual std::optional<MenuGoodsRow> menuGoods(const QString& tsmno, int kpkno, int pkno) const = 0;
    // The first menu goods row of the menu and goods serial alone.
    virtual std::optional<MenuGoodsRow> menuGoodsOf(const QString& tsmno, int pkno) const = 0;
    // The category's taste count (tsmmk), when the category has a row.
    virtual std::optional<int> categoryTastes(const QString& tsmno, int kpkno) const = 0;
    // Every item of every set-meal group of the menu goods, groups in their
    // order, items in `line_no` order.
    virtual QList<SetMealItem> setMealItems(const QString& tsmno, int kpkno, int gpkno) const = 0;
    // The rules of a kind for the menu goods, in the table's order.
    virtual QList<MenuRule> rules(RuleKind kind, const QString& tsmno, int gpkno) const = 0;
    // The combination rows of a promotion number, in `line_no` order.
    virtual QList<MenuRule> combination(const QString& promno) const = 0;
    virtual bool isHoliday(const QDate& day) const = 0;
    // How many reads the store refused since the reads were made (a
    // refused read reads as nothing, like a missing row); a memory
    // source refuses none.
    virtual int failedReads() const { return 0; }
};

class StoreMenuReads : public MenuReads {
public:
    explicit StoreMenuReads(store::Store& st) : m_st(st) {}
    std::optional<MenuGoodsRow> menuGoods(const QString& tsmno, int kpkno, int pkno) const override;
    std::optional<MenuGoodsRow> menuGoodsOf(const QString& tsmno, int pkno) const override;
    std::optional<int> categoryTastes(const QString& tsmno, int kpkno) const override;
    QList<SetMealItem> setMealItems(const QString& tsmno, int kpkno, int gpkno) const override;
    QList<MenuRule> rules(RuleKind kind, const QString& tsmno, int gpkno) const override;
    QList<MenuRule> combination(const QString& promno) const override;
    bool isHoliday(const QDate& day) const override;
    int failedReads() const override { return m_failed; }

private:
    // Every read goes through here, so a refused one is counted.
    store::Result<QSqlQuery> read(const QString& sql, const QVariantMap& values) const;
    store::Store& m_st;
    mutable int m_failed = 0;
};

// The words the menu buttons write and count by: "附", "折", "服務費", or
// in English mode (string 0 position 97 "!") the host's globals.
struct MenuWords {
    QString attach, discount, service;
};
MenuWords menuWords(const TouchHost& host);

// ---- the rule tests ---------------------------------------------------------------

// The period (an empty first day sets no lower bound, an empty last day
// holds on no day) and the daily minutes, both ends counted, compared as
// "HH:MM" so that a window past midnight never holds.
bool ruleInWindow(const MenuRule& rule, const QDateTime& now);
// The weekday flags with the holidays: all flags 0 is every day; otherwise
// today's weekday, or (promotion1) `day9` on a holiday; `day8` takes a
// holiday away.
bool ruleValidOn(const MenuRule& rule, const QDate& day, bool holiday);
// The promotion price P or the discount percent D applied to the main
// line: P replaces `saleprice2`, else D multiplies it (rounded to the price
// decimals); `saleprice` becomes `saleprice2` + `addOns` and the kind "促".
// Both 0: the line stays. Returns whether the line was priced.
bool priceByRule(TouchLine& line, const Decimal& promprice, const Decimal& promdis, const Decimal& addOns, int priceDecimals);
// The ordered quantity of a menu goods that may still earn an offer: lines
// of its menu number and goods serial that are neither attached, deleted,
// discount nor promotion lines and not yet used ("Y" in `gnote15`), each
// rounded to the quantity decimals.
Decimal countedQuantity(const TouchOrder& order, const QString& tsmno, int gpkno, int qtyDecimals,
                        const QString& attachWord, const QString& discountWord);

// ---- the companion window -------------------------------------------------------------

// One row of the combination's companion table: the rule's row with what
// the stage fills in for the window; the window sets `chkmark` on the rows
// taken and may change `selqty`.
struct CompanionRow {
    MenuRule rule;
    QString goodname2, mkdname;
    Decimal saleprice, promprice;
    int chkmark = 0;
    Decimal selqty;
};

struct CompanionOffer {
    QString lcMgoodname2;          // the ordered goods' menu name
    Decimal lnMqty, lnSelqty2, lnTot_tsqty;
    QList<CompanionRow> rows;
};

// The menu goods' own windows beside TouchDialogs.
class MenuDialogs {
public:
    virtual ~MenuDialogs() = default;
    // `gettsmenui2`: the combination's companions; answers in the rows.
    virtual void gettsmenui2(CompanionOffer& offer) = 0;
};

// ---- the stage --------------------------------------------------------------------------

// What the touch hands its promotion stage.
struct MenuTouch {
    QString tsmno;                 // menu number, 10 characters
    int gpkno = 0;                 // goods serial
    QString name;                  // the button's name
    int mainKey = 0;               // the main line's pkno
    int groupKey = 0;              // its bpkno
    Decimal addOns;                // the tastes' and the set meal's add-on amounts
    QString sizeNames;             // the chosen size's names (lcSmemon)
    bool screenRows = false;       // second-screen line rows are written
    QStringList screenFields;
};

// NoChannel: a read was refused; its message is shown and the touch ends
// with the lines written so far.
enum class Refusal { None, TimedSale, TimedPromotion, NoChannel };

inline const QString kTimedSaleRefused = QStringLiteral("S 此商品為限時銷售");
inline const QString kTimedPromotionRefused = QStringLiteral("S 此商品為限時促銷");

// Runs the five kinds in their order on the main line. A refused goods
// loses its main line (the counters keep their raised values) and its
// second-screen rows are marked deleted; the message is shown. A refused
// read ends the stage at once with "S 無法建立通道,請重新進入系統": no
// window is opened after it, and what the stage wrote before stays.
Refusal runMenuPromotions(TouchHost& host, const MenuReads& reads, MenuDialogs* dialogs, const MenuTouch& touch);

} // namespace vn::touch
