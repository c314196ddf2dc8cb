/*
 * Describes the behaviour of the goods tiles as data: builder functions fill a SaleRules for each
 * selling class, and one table joins these with the class's display, touch member and touch kind.
 * The table is built on first use and then shared unchanged, so lookups by class or name and the
 * refresh read the same rows. Lookup by class uses the enum value as the index, so the rows must
 * keep the order of TileClass. A builder sets what differs from the SaleRules defaults.
 */
#include "touch/tiles/tileclasses.h"

#include "touch/sales/touchhost.h"

namespace vn::touch {

namespace {

// Names a setting by its string and position; a blank string character means the main string, so
// m(' ', 336) is main 336.
constexpr Mark m(char string, int pos, int len = 1) { return Mark{string, pos, len}; }

SaleRules thobjRules()
{
    SaleRules r;
    r.stop = StopCheck::EndSales;
    r.clearLevel = m(' ', 274);
    r.combination = m('5', 206);
    r.price = PriceTable::Full;
    r.priceSource = m('3', 133);
    r.maxLevel = 9;
    // The cost comes from `scost` while main 328 holds "0". thobjpr reads the same position but
    // wants "1", so changing that setting moves the two classes in opposite directions.
    r.costMark = m(' ', 328);
    r.scostWhen = u'0';
    r.photo = true;
    r.accumulate = m('9', 393);
    r.weigh = WeighCopy::Basic;
    r.safety = m('9', 397);
    r.quantityBreak = m('9', 392);
    r.pgmarkHook = true;
    r.bom = BomRule::Components;
    r.promotions = PromotionMarks{.timed = m('9', 299), .quantity = m('9', 300), .clearPriority = m('a', 241)};
    r.totals = {.qty = QtyRule::All, .taxMarks = m('5', 394), .taxMarksOn = u'!'};
    r.current = CurrentRule::Key;
    r.hook = m('7', 255);
    return r;
}

SaleRules thobjsRules()
{
    // Only its totals are read here: the screen recounts an edited order
    // with them. Its touch is its own.
    SaleRules r;
    r.totals = {.qty = QtyRule::All, .fromGamount = true, .taxMarks = m('3', 386), .taxMarksOn = u'!', .fixedRate = 5};
    return r;
}

SaleRules thobjtaxRules()
{
    SaleRules r;
    r.customerTerms = false;
    r.price = PriceTable::ListOnly;
    r.amountField = true;
    // The braces replace the whole totals value: a member not named here gets the default of
    // TotalsCopy.
    r.totals = {.qty = QtyRule::None, .taxMarks = m('2', 339), .taxMarksOn = u'!', .when = TaxWhen::TaxableReceipt,
                .showCount = false, .currency = m('2', 340)};
    r.current = CurrentRule::Key;
    r.nameFields = false;
    return r;
}

// Also the base that thobjps and thobjpst copy, so an edit here reaches those two as well, unless
// they set the same field themselves.
SaleRules thobjpRules()
{
    SaleRules r;
    r.price = PriceTable::Levels;
    r.priceSource = m('6', 32);
    r.maxLevel = 5;
    r.costMark = m('6', 40);
    r.scostWhen = u'1';
    r.unitChoice = m('7', 66);
    r.goodsPromotion = true;
    r.accumulate = m('6', 34);
    r.weigh = WeighCopy::UnitChoice;
    r.gate183 = true;
    r.bom = BomRule::SetWindow;
    r.people = m('5', 123);
    r.parentCode = true;
    r.parentQty = true;
    r.ratesA = m('5', 293);
    r.ratesB = m('5', 400);
    r.englishMissing = true;
    r.totals = {.qty = QtyRule::All, .taxMarks = m('6', 41), .taxMarksOn = u'1', .englishKind = true};
    // No other builder uses Last; the two that copy these rules must set Key again or they would
    // inherit it.
    r.current = CurrentRule::Last;
    r.hook = m('6', 33);
    return r;
}

SaleRules thobjpsRules()
{
    SaleRules r = thobjpRules();
    // The copy arrives with string 7 position 66 in this field, so leaving this line out would
    // keep the unit choice, not switch it off.
    r.unitChoice = {};
    r.goodsPromotion = false;
    r.weigh = WeighCopy::Switchable;
    r.noWeightSwitch = true;
    r.parentCode = false;
    r.parentQty = false;
    r.gamount = true;
    r.current = CurrentRule::Key;
    // Joins the hook copied from thobjp: "1" at either string 6 position 33 or string 0 position
    // 181 is enough for the closing hook.
    r.hook2 = m('0', 181);
    return r;
}

SaleRules thobjpstRules()
{
    SaleRules r = thobjpRules();
    r.goodsPromotion = false;
    r.weigh = WeighCopy::Pairing;
    r.gate183 = false;
    r.safety = m('7', 310);
    r.pairing = m('9', 130);
    r.current = CurrentRule::Key;
    r.formRefresh = true;
    r.hookShape64 = true;
    return r;
}

SaleRules thobjprRules()
{
    SaleRules r;
    r.price = PriceTable::Levels;
    r.priceSource = m('6', 352);
    r.maxLevel = 5;
    r.costMark = m(' ', 328);
    r.scostWhen = u'1';
    r.accumulate = m('6', 333);
    r.processGoods = true;
    r.groupKey = true;
    r.englishMissing = true;
    r.totals = {.qty = QtyRule::NoAttached, .taxMarks = m('6', 351), .taxMarksOn = u'1', .englishKind = true};
    r.current = CurrentRule::Key;
    r.hook = m('6', 377);
    return r;
}

SaleRules thobjrRules()
{
    SaleRules r;
    // Switches off the customer's rate alone; customerTerms keeps its default of true, and the
    // price table stays at ListOnly.
    r.customerRate = false;
    r.rentalPrice = true;
    r.priceSource = m(' ', 336);
    r.totals = {.qty = QtyRule::All, .rental = true, .header = HeaderWrite::AmountOnly};
    r.current = CurrentRule::Key;
    r.hook = m('6', 264);
    return r;
}

SaleRules mnobjpsRules()
{
    SaleRules r;
    r.customerTerms = false;
    r.price = PriceTable::ListOnly;
    r.goodsProDates = true;
    r.weigh = WeighCopy::TareEntry;
    r.parentCode = true;
    r.parentQty = true;
    r.englishMissing = true;
    r.totals = {.qty = QtyRule::None, .when = TaxWhen::HeaderTaxmark, .header = HeaderWrite::AmountOnly,
                .amountInTextbox = true, .showCount = false};
    r.current = CurrentRule::Key;
    r.nameFields = false;
    r.formRefresh = true;
    return r;
}

SaleRules thobjmpRules()
{
    SaleRules r;
    r.stop = StopCheck::StopMark;
    r.customerTerms = false;
    r.barcode = false;
    r.price = PriceTable::ListOnly;
    r.costMark = m('2', 267);
    r.scostWhen = u'1';
    r.points = true;
    r.parentCode = true;
    r.repeatWarning = true;
    r.totals = {.qty = QtyRule::Points, .header = HeaderWrite::None};
    r.current = CurrentRule::Key;
    return r;
}

SaleRules thobjmtRules()
{
    SaleRules r;
    r.stop = StopCheck::StopMark;
    r.barcode = false;
    r.price = PriceTable::Levels;
    r.priceSource = m('4', 385);
    r.maxLevel = 5;
    r.costMark = m('2', 267);
    r.scostWhen = u'1';
    r.timedUnits = true;
    r.totals = {.qty = QtyRule::Time, .header = HeaderWrite::None};
    r.current = CurrentRule::Key;
    r.screenCustomer = true;
    return r;
}

QList<TileClassRow> makeTable()
{
    using D = TileDisplay;
    using T = TileMember;
    // A new class needs its row at the same place as its enumerator: gsobj has the value 12, so it
    // must be the thirteenth row. Empty braces give plain SaleRules defaults, for classes whose
    // touch kind is neither Sale nor Rental.
    return {
        {TileClass::thobj, "thobj", D::Basic, T::Shape3, TouchKind::Sale, thobjRules()},
        {TileClass::thobjs, "thobjs", D::BlankFirst, T::Shape3, TouchKind::Server, thobjsRules()},
        {TileClass::thobjtax, "thobjtax", D::BlankFirst, T::Shape3, TouchKind::Sale, thobjtaxRules()},
        {TileClass::thobjp, "thobjp", D::BlankFirst, T::Shape3, TouchKind::Sale, thobjpRules()},
        {TileClass::thobjps, "thobjps", D::BlankFirst, T::Shape3, TouchKind::Sale, thobjpsRules()},
        {TileClass::thobjpst, "thobjpst", D::ColourText, T::Shape3, TouchKind::Sale, thobjpstRules()},
        {TileClass::thobjpr, "thobjpr", D::BlankFirst, T::Shape3, TouchKind::Sale, thobjprRules()},
        {TileClass::thobjr, "thobjr", D::BlankFirst, T::Shape3, TouchKind::Rental, thobjrRules()},
        {TileClass::thobje, "thobje", D::BlankFirst, T::Shape3, TouchKind::Entry, {}},
        {TileClass::mnobjps, "mnobjps", D::FixedPicture, T::Shape3, TouchKind::Sale, mnobjpsRules()},
        {TileClass::thobjmp, "thobjmp", D::Points, T::Shape1, TouchKind::Sale, thobjmpRules()},
        {TileClass::thobjmt, "thobjmt", D::Timed, T::Shape1, TouchKind::Sale, thobjmtRules()},
        {TileClass::gsobj, "gsobj", D::Selection, T::Shape3, TouchKind::Selection, {}},
        {TileClass::mgobj, "mgobj", D::Loan, T::Shape3, TouchKind::Loan, {}},
    };
}

} // namespace

const QList<TileClassRow>& tileClasses()
{
    // A function-local static is built once, even if several threads arrive together, and lives
    // until the program ends, so the row references handed out by tileClass stay valid.
    static const QList<TileClassRow> table = makeTable();
    return table;
}

const TileClassRow& tileClass(TileClass c)
{
    return tileClasses()[int(c)];
}

std::optional<TileClass> tileClassNamed(const QString& name)
{
    // The match is whole and case-sensitive, so "thobjp" does not pick thobjps; an unknown name
    // gives nullopt.
    for (const TileClassRow& r : tileClasses())
        if (name == QLatin1String(r.name))
            return r.id;
    return std::nullopt;
}

void refreshTile(TileClass c, TouchTile& tile, const TouchHost& host)
{
    refreshTile(tileClass(c).display, tile, host, host.fileExists);
}

} // namespace vn::touch
