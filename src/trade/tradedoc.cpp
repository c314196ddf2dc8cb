/*
 * Holds the logic of one open trade document, the same for sales, quotations, purchases, returns,
 * requisitions and transfers, with a table row of switches per form. The form calls a method when
 * a field is left or a window answers; the method writes to the header and line cursors, and most
 * of those that change a line then total the amounts again. Saving drops empty lines, stamps
 * header values on the rest, recomputes amounts and tax and hands over to the document set. The
 * constructor hooks the guards into that set, so they run again on the stored data during the
 * save. The guards read the new customer and the deleting flag, which therefore must be set before
 * the set is called.
 */
#include "trade/tradedoc.h"
#include "core/messages.h"

#include "core/costvisibility.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/quantitycalculator.h"
#include "trade/salesreturn.h"
#include "store/decimalvalue.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace vn::trade {

using store::Cursor;
using store::Result;
using store::Status;
using store::uiText;

namespace {

// The stamped fields are header values that cleanLines copies onto the kept lines. The price
// lookups depend on them: latestPrice filters and sorts the line table by partner and date without
// joining the header.
const QStringList kSaleStamped{QStringLiteral("tradedate"), QStringLiteral("ctmno"), QStringLiteral("curtype"), QStringLiteral("exrate")};
const QStringList kPurchaseStamped{QStringLiteral("tradedate"), QStringLiteral("supno"), QStringLiteral("curtype"), QStringLiteral("exrate")};
const QStringList kRequisitionStamped{QStringLiteral("datadate"), QStringLiteral("supno"), QStringLiteral("curtype"), QStringLiteral("exrate")};
// A transfer has no partner or currency, so its lines get the date and the header's warehouse.
const QStringList kTransferStamped{QStringLiteral("tradedate"), QStringLiteral("stno")};
const QStringList kQuotStamped{QStringLiteral("datadate"), QStringLiteral("ctmno"), QStringLiteral("curtype"), QStringLiteral("exrate")};

// A form's row with the views, tables, fields and numbering of its kind.
TradeVariant ofKind(TradeVariant v)
{
    // The row must already name its kind in v.of, since the names and the numbering are taken from
    // there. The numbering is kept as a pointer into the kind, not as a copy.
    v.headerView = v.of->headerView;
    v.lineView = v.of->lineView;
    v.headerTable = v.of->headerTable;
    v.lineTable = v.of->lineTable;
    v.numberField = v.of->numberField;
    v.dateField = v.of->dateField;
    v.numbering = &v.of->numbering;
    return v;
}

// Each form is one row with its members named; a member left out keeps
// the default of TradeVariant.
const TradeVariant kVariants[] = {
    ofKind({.form = QStringLiteral("output"), .captionZh = "客戶銷貨資料管理系統", .captionEn = "Customer sales documents",
     .of = &kSaleKind, .stamped = kSaleStamped, .costTotalField = "costamt", .priceSetting = m271_saleprice,
     .firstLineAdjust = true, .stockCheck = true, .voucherStamp = true, .courseMade = true, .settledByReceipts = true, .profit = false,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return sale(g); },
     .blankNumberZh = "S 銷貨單號無法為空白,故不可存檔", .blankNumberEn = "S The sales document number cannot be blank; nothing was saved",
     .noDateZh = "W銷貨日期未輸入", .noDateEn = "WThe sales date is not entered"}),
    ofKind({.form = QStringLiteral("output1"), .captionZh = "客戶銷貨資料管理系統", .captionEn = "Customer sales documents",
     .of = &kSaleKind, .stamped = kSaleStamped, .costTotalField = "costamt", .priceSetting = m271_saleprice,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = true, .courseMade = true, .settledByReceipts = true, .profit = false,
     .conversionUnits = true, .kind = [](const core::Globals& g) { return sale(g); },
     .blankNumberZh = "S 銷貨單號無法為空白,故不可存檔", .blankNumberEn = "S The sales document number cannot be blank; nothing was saved",
     .noDateZh = "X銷貨日期未輸入", .noDateEn = "XThe sales date is not entered"}),
    ofKind({.form = QStringLiteral("quot"), .captionZh = "客戶報價資料管理系統", .captionEn = "Customer quotations",
     .of = &kQuotationKind, .stamped = kQuotStamped, .costTotalField = "totcost", .priceSetting = m245_quotprice,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = false, .courseMade = false, .settledByReceipts = false, .profit = true,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return quotation(g); },
     .blankNumberZh = "S 報價單號無法為空白,故不可存檔", .blankNumberEn = "S The quotation number cannot be blank; nothing was saved",
     .noDateZh = "W報價日期未輸入", .noDateEn = "WThe quotation date is not entered"}),
    ofKind({.form = QStringLiteral("input"), .captionZh = "廠商進貨資料管理系統", .captionEn = "Supplier purchases",
     .of = &kPurchaseKind, .stamped = kPurchaseStamped, .costTotalField = nullptr, .priceSetting = 0,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = true, .courseMade = false, .settledByReceipts = true, .profit = false,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return purchase(g); },
     .blankNumberZh = "S 進貨單號無法為空白,故不可存檔", .blankNumberEn = "S The purchase number cannot be blank; nothing was saved",
     .noDateZh = "X進貨日期未輸入", .noDateEn = "XThe purchase date is not entered", .buying = true}),
    ofKind({.form = QStringLiteral("inpback"), .captionZh = "廠商進貨退出資料管理系統", .captionEn = "Purchase returns",
     .of = &kPurchaseReturnKind, .stamped = kPurchaseStamped, .costTotalField = nullptr, .priceSetting = 0,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = true, .courseMade = false, .settledByReceipts = false, .profit = false,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return purchaseReturn(g); },
     .blankNumberZh = "S 進貨退回單號無法為空白,故不可存檔", .blankNumberEn = "S The purchase-return number cannot be blank; nothing was saved",
     .noDateZh = "X進貨日期未輸入", .noDateEn = "XThe purchase date is not entered", .buying = true, .returned = true}),
    ofKind({.form = QStringLiteral("prepo"), .captionZh = "請購管理系統", .captionEn = "Purchase requisitions",
     .of = &kRequisitionKind, .stamped = kRequisitionStamped, .costTotalField = nullptr, .priceSetting = 0,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = false, .courseMade = false, .settledByReceipts = false, .profit = false,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return requisition(g); },
     .blankNumberZh = "S 請購單號無法為空白,故不可存檔", .blankNumberEn = "S The requisition number cannot be blank; nothing was saved",
     .noDateZh = "W請購日期未輸入", .noDateEn = "WThe requisition date is not entered", .buying = true, .returned = false,
     .numberedLines = false}),
    ofKind({.form = QStringLiteral("outpback"), .captionZh = "客戶銷貨退貨資料管理系統", .captionEn = "Customer sales returns",
     .of = &kSalesReturnKind, .stamped = kSaleStamped, .costTotalField = nullptr, .priceSetting = m290_sretprice,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = true, .courseMade = false, .settledByReceipts = false, .profit = false,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return salesReturn(g); },
     .blankNumberZh = "S 銷退單號無法為空白,故不可存檔", .blankNumberEn = "S The sales return number cannot be blank; nothing was saved",
     .noDateZh = "W退貨日期未輸入", .noDateEn = "WThe return date is not entered", .buying = false, .returned = false,
     .numberedLines = true, .validitySetting = m356_expchkret, .ownMonthSetting = m2_161_retmonth, .zeroLinesByPosition = true,
     .batchLevelPrice = true, .queryWindow = "outpbacksfmt", .printWindow = "poutpback", .batchWindow = "opgoodaddo",
     .storedGuard = [](store::Store& st, const QString& number, bool english) { return refusedOffsetReturn(st, number, english); }}),
    ofKind({.form = QStringLiteral("tran"), .captionZh = "貨品調撥管理系統", .captionEn = "Warehouse transfers",
     .of = &kTransferKind, .stamped = kTransferStamped, .costTotalField = nullptr, .priceSetting = 0,
     .firstLineAdjust = false, .stockCheck = false, .voucherStamp = false, .courseMade = false, .settledByReceipts = false, .profit = false,
     .conversionUnits = false, .kind = [](const core::Globals& g) { return transfer(g); },
     .blankNumberZh = "S 調撥單號無法為空白,故不可存檔", .blankNumberEn = "S The transfer number cannot be blank; nothing was saved",
     .noDateZh = "W調撥日期未輸入", .noDateEn = "WThe transfer date is not entered", .buying = false, .returned = false,
     .numberedLines = true, .zeroLinesByPosition = true, .queryWindow = "transfmt", .printWindow = "ptran", .batchWindow = "ogoodadd",
     .transferLines = true}),
};

// Puts the decimal into the variant as its own type, so a value on its way to a cursor does not
// pass through a floating point number.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

// A value that cannot be read as a decimal counts as 0. Callers therefore see no difference
// between an empty field and a zero, and the tests for "has no price yet" further down rely on
// that.
Decimal decimalOf(const QVariant& v)
{
    return store::decimalOfValue(v).value_or(Decimal(0));
}

// Integers pass straight through. Other types go through a decimal rounded to no places, whose
// units are then the whole number, so a stored 1.00 gives 1 and an empty value gives 0.
int wholeOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return int(v.toLongLong());
    return int(decimalOf(v).rounded(0).units());
}

// Compares without regard to case, unlike the browse list lookup. The pointer leads into the
// static table and stays valid; null means that no form has this name.
const TradeVariant* tradeVariant(const QString& form)
{
    for (const TradeVariant& v : kVariants)
        if (v.form.compare(form, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

store::DocumentKind quotation(const core::Globals& g) { return plainKind(g, kQuotationKind); }

// ---- the goods a line reads -----------------------------------------------------


TradeDocument::TradeDocument(core::Globals& g, store::DataSession& session, const TradeVariant& variant)
    : m_g(g), m_session(session), m_variant(variant), m_decimals(documentDecimals(g))
{
    // Without a numbering the mode is '0' and the letter empty, which switches off the letter
    // handling below. The letter is trimmed, so a blank setting also counts as no letter.
    const core::NumberingKind* numbered = variant.numbering;
    m_mode = numbered ? core::numberingMode(g, *numbered) : QChar(u'0');
    m_letter = numbered ? g.getNmark(QString(QChar::fromLatin1(numbered->letterString)), numbered->letterPos, 1).trimmed() : QString();

    // A private copy of the kind: its hooks are replaced step by step and the result is moved into
    // the document set at the end, so changes to it must come before that move.
    store::DocumentKind kind = variant.kind(g);
    // A number taken for a save that failed stays used; numbers of the
    // lettered modes always begin with the letter.
    kind.failedNumber = store::DocumentKind::FailedNumber::StaysUsed;
    auto numbering = kind.numbering;
    // In mode '3' a kind with its own month letter gets an empty letter here, and the wrapper then
    // passes its numbers through unchanged.
    const QChar mode = m_mode;
    // A kind whose month numbers carry a fixed letter (purchases' "B") keeps it.
    const QString letter = m_mode == u'3' && numbered && numbered->monthLetter ? QString() : m_letter;
    // Runs the kind's own numbering first and adjusts its result. Failures, empty numbers, a
    // missing letter and modes other than '0' and '3' are returned as they come. Mode and letter
    // are captured by value because the hook is kept by the document set.
    kind.numbering = [numbering, mode, letter](store::Store& st, store::NumberStep step, const QString& number,
                                               const Cursor& header) -> Result<QString> {
        auto next = numbering(st, step, number, header);
        if (!next || next->isEmpty() || letter.isEmpty() || (mode != u'0' && mode != u'3'))
            return next;
        QString n = *next;
        // The first character is replaced, not put in front, so the number keeps its length: with
        // the letter S, "A00012" becomes "S00012". The empty case was returned above, so there is
        // a first character.
        if (!n.startsWith(letter))
            n[0] = letter[0];
        return n;
    };
    // The guards and the stock check only read: they leave the lines as written.
    kind.effectsKeepLines = kind.effectsKeepLines || (!kind.effects && !kind.otherEffects);
    // The original hook must be saved before it is overwritten, and the effectsKeepLines test
    // above must run before that too, since it asks whether the kind has effects of its own.
    auto effects = kind.effects;
    // Direction below 0 takes the stored document's effects back, and the guards run before that
    // happens. Direction above 0 books the new state, and the stock check runs first if the form
    // and the setting want it. A refusal returns before the kind's own effects. The hook captures
    // this, so the object must stay where it is while the set exists.
    kind.effects = [this, effects](store::Store& st, const QString& number, int direction) -> Status {
        if (direction < 0)
            if (Status s = guardStored(st, number, m_deleting); !s)
                return s;
        if (direction > 0 && m_variant.stockCheck && m_g.get2mark(m2_358_stockcheck, 1) == u"1")
            if (Status s = checkStock(st, number); !s)
                return s;
        return effects ? effects(st, number, direction) : Status::ok();
    };
    m_set = std::make_unique<store::DocumentSet>(session, std::move(kind));
}

TradeDocument::~TradeDocument() = default;

Status TradeDocument::open() { return m_set->open(); }

QString TradeDocument::caption() const { return uiText(m_g.english(), m_variant.captionZh, m_variant.captionEn); }

// Setting "0" hides the costs outright. Otherwise the general cost visibility rule decides, so
// both have to agree before costs appear.
bool TradeDocument::costsShown() const
{
    if (m_g.getmark(m272_costcols, 1) == u"0")
        return false;
    return core::showCosts(m_g);
}

// An empty or zero exchange rate reads as 1, so callers get a usable factor even before a rate is
// entered.
Decimal TradeDocument::rate() const
{
    const Decimal r = decimalOf(header().value(QStringLiteral("exrate")));
    return r.isZero() ? Decimal(1) : r;
}

// There are three outcomes to tell apart: a failed query is a failed result, an unknown code is an
// empty optional, and a known one is filled in. Callers test the result first and the optional
// second.
Result<std::optional<TradeDocument::Goods>> TradeDocument::goods(const QString& code)
{
    store::Store& st = m_session.store();
    auto q = st.exec(QStringLiteral("SELECT goodno, listprice, listprice1, listprice2, listprice3, listprice4, listprice5, scost, cost, "
                                    "unit, punit1, punit2, pquan1, pquan2, quantity, safeqty, nonqty FROM st.goods WHERE goodno = :g"),
                     {{QStringLiteral("g"), code}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Goods>();
    Goods g;
    // Reads by position in the SELECT list, so the list and these indexes have to change together.
    // Columns 1 to 6 are the six list prices, filling list[0] to list[5].
    auto d = [&](int i) { return decimalOf(q->value(i)); };
    g.code = trimmed(q->value(0));
    for (int i = 0; i < 6; ++i)
        g.prices.list[i] = d(1 + i);
    g.prices.standardCost = d(7);
    g.prices.averageCost = d(8);
    g.unit = trimmed(q->value(9));
    g.punit1 = trimmed(q->value(10));
    g.punit2 = trimmed(q->value(11));
    g.pquan1 = d(12);
    g.pquan2 = d(13);
    g.quantity = d(14);
    g.safeqty = d(15);
    g.service = wholeOf(q->value(16)) == 1;
    return std::optional<Goods>(g);
}

// The customer's price level, or -1 if there is none: an unknown customer, an empty field and a
// failed query all give -1. Level 0 is a real value and must not be mixed up with it.
int TradeDocument::customerLevel()
{
    auto v = m_session.store().scalar(QStringLiteral("SELECT outside FROM st.ctm WHERE ctmno = :c"),
                                      {{QStringLiteral("c"), trimmed(header().value(QStringLiteral("ctmno")))}});
    return v && v->isValid() && !v->isNull() ? wholeOf(*v) : -1;
}

// ---- new document and header ----------------------------------------------------

Status TradeDocument::startNew()
{
    if (Status s = m_set->appendNew(); !s)
        return s;
    return newDefaults();
}

Status TradeDocument::newDefaults()
{
    // Sets the starting values of an appended document. Transfers get the date alone. The others
    // share one map that also holds fields some kinds lack; the loop below skips those the header
    // does not have.
    Cursor& h = header();
    if (m_variant.transferLines) {
        if (Status s = h.setValue(QLatin1String(m_variant.dateField), m_g._xtoday); !s)
            return s;
        return m_mode == u'2' || m_mode == u'3' ? dateLeft() : Status::ok();
    }
    // A new return starts open (its settlement mark 1 未沖); other documents have no mark.
    QVariantMap values{{QLatin1String(m_variant.dateField), m_g._xtoday}, {QStringLiteral("exrate"), dec(Decimal(1))}, {QStringLiteral("paymark"), 1}};
    // A default of 0 means no tax type is preset, and the header field is left as it is.
    if (const int tax = defaultTaxType(m_g); tax)
        values.insert(QStringLiteral("taxmark"), tax);
    const QString currency = m_g.getmark(m335_currency, 3).trimmed();
    values.insert(QStringLiteral("curtype"), currency.isEmpty() ? QStringLiteral("NTD") : currency);
    const QString dept = m_g.getmark(m343_dept, 10);
    // The department is preset when the setting holds something, is not ten zeros, and the header
    // has the field.
    if (!dept.trimmed().isEmpty() && dept != QStringLiteral("0000000000") && h.fieldIndex(QStringLiteral("deptno")) >= 0)
        values.insert(QStringLiteral("deptno"), dept.trimmed());
    for (auto it = values.begin(); it != values.end(); ++it)
        if (h.fieldIndex(it.key()) >= 0)
            if (Status s = h.setValue(it.key(), it.value()); !s)
                return s;
    // A dated number can be previewed now that the date is there.
    if (m_mode == u'2' || m_mode == u'3')
        return dateLeft();
    return Status::ok();
}

Status TradeDocument::dateLeft()
{
    // Previews the number after the date is left, for new documents in modes '2' and '3', where
    // the number depends on the date. A stored document keeps its number when its date is changed.
    if (header().state() != store::RowState::Appended || (m_mode != u'2' && m_mode != u'3'))
        return Status::ok();
    // The preview reads the date from the header, so an empty date is refused here with the form's
    // own message.
    if (!header().value(QLatin1String(m_variant.dateField)).toDate().isValid())
        return Status::fail(uiText(m_g.english(), m_variant.noDateZh, m_variant.noDateEn));
    auto n = m_set->previewNumber();
    if (!n)
        return n.status();
    return header().setValue(QLatin1String(m_variant.numberField), *n);
}

Status TradeDocument::customerLeft(bool picked, const std::function<QString(const QString&)>& addCustomer)
{
    // Checks the typed customer and fills the header from its record. A typed value is tried as a
    // code, then as a card number if that is switched on, and then offered for adding. A picked
    // code skips these steps. An empty field is accepted, as the user may come back to it.
    if (m_variant.buying)
        return supplierLeft(picked);
    Cursor& h = header();
    const QString typed = trimmed(h.value(QStringLiteral("ctmno")));
    if (typed.isEmpty())
        return Status::ok();
    store::Store& st = m_session.store();
    QString code = typed;
    if (!picked) {
        auto byCode = st.scalar(QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), typed}});
        if (!byCode)
            return byCode.status();
        QString found = byCode->isValid() ? trimmed(*byCode) : QString();
        if (found.isEmpty() && m_g.getNmark(QStringLiteral("4"), m4_399_cardno, 1) == u"1") {
            // Several customers may carry the same card number; the lowest code is taken, so
            // repeated entry gives the same customer.
            auto byCard = st.scalar(QStringLiteral("SELECT ctmno FROM st.ctm WHERE cardno = :c ORDER BY ctmno LIMIT 1"), {{QStringLiteral("c"), typed}});
            if (!byCard)
                return byCard.status();
            found = byCard->isValid() ? trimmed(*byCard) : QString();
        }
        if (found.isEmpty()) {
            if (m_g.getmark(m338_quickctm, 1) == u"0" || !addCustomer)
                return Status::fail(uiText(m_g.english(), "S 資料不存在,請重新輸入", "S The data does not exist; please enter again"));
            // A declined question and a cancelled add window both end in a failure with an empty
            // text: the field is not accepted, but there is nothing more to tell the user.
            if (core::msgbox(m_g, uiText(m_g.english(), "Y 資料不在檔內,是否新增?", "Y Not on file; add it?")) != core::Answer::Yes)
                return Status::fail(QString());
            found = addCustomer(typed).trimmed();
            if (found.isEmpty() || found.startsWith(QStringLiteral("NOSHOW")))
                return Status::fail(QString());
        }
        code = found;
        // A card number, or the code the add window answered, is replaced in the header by the
        // real customer code before other steps read it.
        if (code != typed)
            if (Status s = h.setValue(QStringLiteral("ctmno"), code); !s)
                return s;
    }
    auto q = st.exec(QStringLiteral("SELECT salesno, paytype, payday, addresss, debtday, enddate FROM st.ctm WHERE ctmno = :c"),
                     {{QStringLiteral("c"), code}});
    if (!q)
        return q.status();
    if (!q->next())
        return Status::ok();
    QVariantMap values;
    // Staff member, address and account month are filled when they are blank, so typed values
    // survive. The payment terms are the exception and are rewritten each time a known customer is
    // entered.
    if (h.fieldIndex(QStringLiteral("salesno")) >= 0 && trimmed(h.value(QStringLiteral("salesno"))).isEmpty())
        values.insert(QStringLiteral("salesno"), trimmed(q->value(0)));
    if (h.fieldIndex(QStringLiteral("payment")) >= 0) {
        // Pay type 1 gives the terms for payment on delivery. Other types build the text from the
        // days, padded to three places: 30 days read "月結 30 天內期票".
        const QString terms = wholeOf(q->value(1)) == 1
            ? QStringLiteral("貨到")
            : QStringLiteral("月結") + QString::number(wholeOf(q->value(2))).rightJustified(3, u' ') + QStringLiteral(" 天內期票");
        values.insert(QStringLiteral("payment"), terms);
    }
    if (h.fieldIndex(QStringLiteral("addresss")) >= 0 && trimmed(h.value(QStringLiteral("addresss"))).isEmpty())
        values.insert(QStringLiteral("addresss"), trimmed(q->value(3)));
    if (h.fieldIndex(QStringLiteral("monthsec")) >= 0 && trimmed(h.value(QStringLiteral("monthsec"))).isEmpty()) {
        // The account month is counted from the document date, or from today as long as no valid
        // date is entered.
        QDate date = h.value(QLatin1String(m_variant.dateField)).toDate();
        if (!date.isValid())
            date = m_g._xtoday;
        // For kinds with such a setting, "0" passes 31 in place of the customer's closing day. The
        // first test keeps kinds without the setting from reading position 0.
        const bool ownMonth = m_variant.ownMonthSetting && m_g.get2mark(m_variant.ownMonthSetting, 1) == u"0";
        values.insert(QStringLiteral("monthsec"), getdebtm(m_g, ownMonth ? 31 : wholeOf(q->value(4)), date));
    }
    if (Status s = h.setValues(values); !s)
        return s;
    // Runs after the header values have been written, so they stay filled even if the customer is
    // refused. An end date of today still counts as valid. Validity "2" refuses the customer,
    // while other values above "0" show the message and go on.
    const QDate end = q->value(5).toDate();
    const QString validity = m_g.getNmark(QStringLiteral("4"), m4_400_validity, 1);
    if (m_g.getmark(m_variant.validitySetting, 1) == u"1" && validity > u"0" && end.isValid() && end < m_g._xtoday) {
        const QString text = uiText(m_g.english(), "S該客戶資格已超過有效日期", "SThe customer's validity has expired");
        if (validity == u"2")
            return Status::fail(text);
        core::msgbox(m_g, text);
    }
    return Status::ok();
}

Status TradeDocument::addressLeft()
{
    // "#1" … "#3" name the customer's addresses; a supplier's document keeps what was typed.
    if (m_variant.buying)
        return Status::ok();
    // The mark is recognised at the beginning of the text, so "#2" and "#2 xyz" both fetch
    // addresss2. The address is read for the customer now in the header, and an unknown customer
    // leaves the field empty.
    Cursor& h = header();
    const QString value = h.value(QStringLiteral("addresss")).toString();
    static const QStringList fields{QStringLiteral("addresss"), QStringLiteral("addresss2"), QStringLiteral("addresss3")};
    for (int i = 0; i < 3; ++i)
        if (value.startsWith(QStringLiteral("#%1").arg(i + 1))) {
            auto a = m_session.store().scalar(QStringLiteral("SELECT %1 FROM st.ctm WHERE ctmno = :c").arg(fields[i]),
                                              {{QStringLiteral("c"), trimmed(h.value(QStringLiteral("ctmno")))}});
            if (!a)
                return a.status();
            return h.setValue(QStringLiteral("addresss"), a->isValid() ? trimmed(*a) : QString());
        }
    return Status::ok();
}

Status TradeDocument::currencyLeft() { return rateFromCurrency(m_session.store(), header()); }

Status rateFromCurrency(store::Store& st, Cursor& h)
{
    // A rate that is already there is kept, so changing the currency alone does not replace it.
    // Only a zero or empty rate is looked up, by the first three characters of the currency.
    if (!decimalOf(h.value(QStringLiteral("exrate"))).isZero())
        return Status::ok();
    auto r = st.scalar(QStringLiteral("SELECT exrate FROM st.currency WHERE curtype = :c"),
                       {{QStringLiteral("c"), h.value(QStringLiteral("curtype")).toString().left(3).trimmed()}});
    if (!r)
        return r.status();
    // An unknown currency or one without a rate is no error: the header rate stays empty, and
    // rate() reads it as 1.
    if (!r->isValid() || r->isNull())
        return Status::ok();
    return h.setValue(QStringLiteral("exrate"), dec(decimalOf(*r)));
}

Status TradeDocument::headerDiscountLeft()
{
    // Prices the lines that have none yet from the reference price and the header's percentage:
    // 200 at 85 gives 200 × 85 × 0.01 = 170. Lines with a price are left alone, so a second
    // percentage does not change those priced by the first one. The customer level is the same for
    // the whole document and is read once.
    const Decimal percent = decimalOf(header().value(QStringLiteral("discrate")));
    const int level = customerLevel();
    Cursor& l = lines();
    for (int row = 1; row <= l.reccount(); ++row) {
        if (Status s = l.go(row); !s)
            return s;
        if (!decimalOf(l.value(QStringLiteral("saleprice"))).isZero())
            continue;
        auto gd = goods(trimmed(l.value(QStringLiteral("goodno"))));
        if (!gd)
            return gd.status();
        if (!*gd)
            continue;
        const Decimal ref = referencePrice(m_g, (*gd)->prices, level);
        // Not rounded: the price field keeps what its decimals hold.
        if (Status s = l.setValue(QStringLiteral("saleprice"), dec(ref * percent * Decimal(1, 2))); !s)
            return s;
    }
    return recomputeAmounts();
}

// ---- lines ----------------------------------------------------------------------

Result<QString> TradeDocument::findGoods(const QString& value)
{
    // Matches a typed value exactly, unlike scanGoods, which also takes beginnings. Unless the
    // setting is "0", the barcode is tried first, so a barcode of one article wins over an equal
    // goods code of another. An empty string means not found; a failed query is reported as a
    // failure.
    store::Store& st = m_session.store();
    const QString v = value.trimmed();
    if (m_g.getmark(m248_barcodefirst, 1) != u"0") {
        auto b = st.scalar(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = :v ORDER BY goodno LIMIT 1"), {{QStringLiteral("v"), v}});
        if (!b)
            return b.status();
        if (b->isValid() && !b->isNull())
            return trimmed(*b);
    }
    auto c = st.scalar(QStringLiteral("SELECT goodno FROM st.goods WHERE goodno = :v"), {{QStringLiteral("v"), v}});
    if (!c)
        return c.status();
    return c->isValid() && !c->isNull() ? trimmed(*c) : QString();
}

// Looks for a scanned or half-typed text in three steps: exact goods code, exact barcode, then a
// code or barcode that begins with it. The exact steps come first so that "A1" finds A1 itself and
// not A10. Where several match, the lowest goods code is taken, and an empty answer means none
// did.
Result<QString> TradeDocument::scanGoods(const QString& text)
{
    store::Store& st = m_session.store();
    const QString v = text.trimmed();
    if (v.isEmpty())
        return QString();
    for (const char* field : {"goodno", "gbarcode"}) {
        // The field name comes from the fixed pair in the loop and is put into the SQL text, while
        // the scanned text itself is bound as a parameter.
        auto exact = st.scalar(QStringLiteral("SELECT goodno FROM st.goods WHERE %1 = :v ORDER BY goodno LIMIT 1").arg(QLatin1String(field)),
                               {{QStringLiteral("v"), v}});
        if (!exact)
            return exact.status();
        if (exact->isValid() && !exact->isNull())
            return trimmed(*exact);
    }
    // Typed text matches as it stands: "%" and "_" are plain characters.
    auto begins = st.scalar(QStringLiteral("SELECT goodno FROM st.goods WHERE %1 OR %2 ORDER BY goodno LIMIT 1")
                                .arg(st.dialect().beginsWithSql(QStringLiteral("goodno"), QStringLiteral(":v")),
                                     st.dialect().beginsWithSql(QStringLiteral("gbarcode"), QStringLiteral(":v"))),
                            {{QStringLiteral("v"), v}});
    if (!begins)
        return begins.status();
    return begins->isValid() && !begins->isNull() ? trimmed(*begins) : QString();
}

Result<std::optional<Decimal>> TradeDocument::latestPrice(const QString& customer, const QString& goodsCode)
{
    // The profit switch is what marks a quotation here: it selects the quotation lines and their
    // date field. Other forms read the purchase lines when buying and the sales lines when
    // selling.
    const bool quot = m_variant.profit;
    // Purchases and their returns price by the supplier's purchases.
    const QString table = m_variant.buying ? QStringLiteral("st.ipitem") : quot ? QStringLiteral("st.qitem") : QStringLiteral("st.opitem");
    const QString date = quot ? QStringLiteral("datadate") : QStringLiteral("tradedate");
    const QString price = m_variant.conversionUnits ? QStringLiteral("saleprice2") : QStringLiteral("saleprice");
    // The newest date comes first and, within one day, the highest row id, so the last line stored
    // that day wins. An empty optional means there is no earlier line, which is different from an
    // earlier price of 0.
    auto q = m_session.store().exec(QStringLiteral("SELECT %3 FROM %1 WHERE %4 = :c AND goodno = :g ORDER BY %2 DESC, _rid DESC LIMIT 1")
                                        .arg(table, date, price, partyField()),
                                    {{QStringLiteral("c"), customer.trimmed()}, {QStringLiteral("g"), goodsCode.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Decimal>();
    return std::optional<Decimal>(decimalOf(q->value(0)));
}

Result<QList<TradeDocument::PriceHistoryRow>> TradeDocument::priceHistory(const QString& customer, const QString& goodsCode)
{
    // Uses the same tables and order as latestPrice but returns the whole list with document
    // numbers. The price is saleprice on every form, that is per stock unit, and applyHistoryPrice
    // converts it for the conversion-unit form.
    const bool quot = m_variant.profit;
    const QString table = m_variant.buying ? QStringLiteral("st.ipitem") : quot ? QStringLiteral("st.qitem") : QStringLiteral("st.opitem");
    const QString number = quot ? QStringLiteral("quotno") : QStringLiteral("tradeno");
    const QString date = quot ? QStringLiteral("datadate") : QStringLiteral("tradedate");
    auto q = m_session.store().exec(QStringLiteral("SELECT %2, %3, saleprice FROM %1 WHERE %4 = :c AND goodno = :g ORDER BY %3 DESC, _rid DESC")
                                        .arg(table, number, date, partyField()),
                                    {{QStringLiteral("c"), customer.trimmed()}, {QStringLiteral("g"), goodsCode.trimmed()}});
    if (!q)
        return q.status();
    QList<PriceHistoryRow> rows;
    while (q->next())
        rows.append({trimmed(q->value(0)), QDate::fromString(q->value(1).toString().left(10), Qt::ISODate), decimalOf(q->value(2))});
    return rows;
}

Status TradeDocument::applyHistoryPrice(int row, const std::optional<Decimal>& chosen)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    // Closed without a choice: the price stays as it was.
    if (!chosen)
        return Status::ok();
    if (m_variant.conversionUnits) {
        // A stock-unit price back to the line's sales unit, whatever the price was.
        const Decimal sales = decimalOf(l.value(QStringLiteral("pquan2")));
        // Inverse of the conversion in convertLine. A price of 5 per stock unit with pquan1 = 12
        // and pquan2 = 1 gives 5 × 12 / 1 = 60 per sales unit. A pquan2 of 0 is taken as 1 to
        // avoid dividing by zero.
        const Decimal perSalesUnit = (*chosen * decimalOf(l.value(QStringLiteral("pquan1")))).divided(sales.isZero() ? Decimal(1) : sales,
                                                                                                     m_decimals.price);
        if (Status s = l.setValue(QStringLiteral("saleprice2"), dec(perSalesUnit)); !s)
            return s;
        // Derives the stock quantity and price again from the new sales price, with the factors
        // already on the line. With false the totals are left out, hence the separate call below.
        if (Status s = convertLine(row, false); !s)
            return s;
        return recomputeAmounts();
    }
    // A sales line keeps a price it has; a quotation line takes the chosen one.
    if (!m_variant.profit && !decimalOf(l.value(QStringLiteral("saleprice"))).isZero())
        return Status::ok();
    if (Status s = l.setValue(QStringLiteral("saleprice"), dec(*chosen)); !s)
        return s;
    return recomputeAmounts();
}

Status TradeDocument::lineDefaults(int row, bool quantityEntry)
{
    // Fills a line from its goods record. Cost is refreshed each time, while units, factors and
    // the second price are set where they are blank or zero, so typed values stay. A line with
    // unknown goods is left as it is and is no error.
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    auto gd = goods(trimmed(l.value(QStringLiteral("goodno"))));
    if (!gd)
        return gd.status();
    if (!*gd)
        return Status::ok();
    const Goods& g = **gd;
    QVariantMap values;
    // A transfer's lines carry no cost.
    if (l.fieldIndex(QStringLiteral("cost")) >= 0)
        if (auto cost = convertedCost(m_g, g.prices, decimalOf(header().value(QStringLiteral("exrate")))))
            values.insert(QStringLiteral("cost"), dec(*cost));
    // The conversion-unit form refreshes only the cost on entering the quantity.
    if (m_variant.conversionUnits && quantityEntry)
        return l.setValues(values);
    // The source differs by occasion: on entering the quantity it is the first list price, and on
    // leaving the goods code it is the reference price for the customer's level.
    if (!m_variant.conversionUnits && decimalOf(l.value(QStringLiteral("saleprice2"))).isZero())
        values.insert(QStringLiteral("saleprice2"), dec(quantityEntry ? g.prices.list[0] : referencePrice(m_g, g.prices, customerLevel())));
    for (const auto& [field, value] : {std::pair{"punit1", g.punit1}, {"punit2", g.punit2}, {"unit", g.unit}})
        if (trimmed(l.value(QLatin1String(field))).isEmpty())
            values.insert(QLatin1String(field), value);
    // With this setting at "1" the goods' packing factors are not brought in, and the line keeps
    // what it holds.
    if (m_g.getNmark(QStringLiteral("3"), m3_1_partqty, 1) != u"1") {
        if (decimalOf(l.value(QStringLiteral("pquan1"))).isZero())
            values.insert(QStringLiteral("pquan1"), dec(g.pquan1));
        if (decimalOf(l.value(QStringLiteral("pquan2"))).isZero())
            values.insert(QStringLiteral("pquan2"), dec(g.pquan2));
    }
    return l.setValues(values);
}

// Accepts the goods code of a line and fills in what depends on it. The order matters: the typed
// value is first resolved to a real code and written back, then the price is set, and then
// lineDefaults reads the code from the line again. Buying forms leave after the first step, as
// they price by their own rules.
Status TradeDocument::goodsLeft(int row, bool picked, const std::function<QString(const QString&)>& addGoods)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    const QString typed = trimmed(l.value(QStringLiteral("goodno")));
    if (typed.isEmpty())
        return Status::ok();
    QString code = typed;
    if (!picked) {
        auto found = findGoods(typed);
        if (!found)
            return found.status();
        code = *found;
        if (code.isEmpty()) {
            if (m_g.get2mark(m2_166_quickgoods, 1) == u"0" || !addGoods)
                return Status::fail(uiText(m_g.english(), "S 資料不存在,請重新輸入", "S The data does not exist; please enter again"));
            if (core::msgbox(m_g, uiText(m_g.english(), "Y 資料不在檔內,是否新增?", "Y Not on file; add it?")) != core::Answer::Yes)
                return Status::fail(QString());
            code = addGoods(typed).trimmed();
            if (code.isEmpty() || code.startsWith(QStringLiteral("NOSHOW")))
                return Status::fail(QString());
        }
        // A barcode typed into the cell is replaced by the goods code it belongs to, so the stored
        // line holds the code.
        if (code != typed)
            if (Status s = l.setValue(QStringLiteral("goodno"), code); !s)
                return s;
    }
    if (m_variant.buying)
        return purchaseLineDefaults(row);
    // The default price of a line that has none (per sales unit on the conversion-unit form).
    const QString priceField = m_variant.conversionUnits ? QStringLiteral("saleprice2") : QStringLiteral("saleprice");
    // The price is set only where the line has the field and it is still zero, so re-entering the
    // goods code does not overwrite a typed price.
    if (l.fieldIndex(priceField) >= 0 && decimalOf(l.value(priceField)).isZero()) {
        const PriceSource source = priceSource(m_g.getmark(m_variant.priceSetting, 1));
        auto gd = goods(code);
        if (!gd)
            return gd.status();
        if (*gd) {
            std::optional<Decimal> latest;
            // The customer's last price costs a query and is fetched just for the price source
            // that uses it.
            if (source == PriceSource::Latest) {
                auto lp = latestPrice(trimmed(header().value(QStringLiteral("ctmno"))), code);
                if (!lp)
                    return lp.status();
                latest = *lp;
            }
            // The rule may answer no price, for instance when nothing suits the chosen source. The
            // line's price then stays at zero.
            if (auto price = defaultPrice(source, (*gd)->prices, customerLevel(), latest))
                if (Status s = l.setValue(priceField, dec(*price)); !s)
                    return s;
        }
    }
    return lineDefaults(row, false);
}

// Buying lines take nothing on entering the quantity; their defaults are set when the goods code
// is left.
Status TradeDocument::quantityEntered(int row) { return m_variant.buying ? Status::ok() : lineDefaults(row, true); }

QString TradeDocument::quantityLeft(int row, bool adding)
{
    // The amounts are brought up to date before the checks below can return. On the
    // conversion-unit form this also sets tradeqty, which the safety stock check reads.
    [[maybe_unused]] const Status amounts = m_variant.conversionUnits ? convertLine(row, true) : recomputeAmounts();
    if (!adding || m_variant.buying || m_g.getmark(m372_nosafeqty, 1) == u"1")
        return {};
    Cursor& l = lines();
    if (!l.go(row))
        return {};
    auto gd = goods(trimmed(l.value(QStringLiteral("goodno"))));
    if (!gd || !*gd)
        return {};
    // Compares what would be left after this line: stock 10, quantity 7 and safety stock 5 leave
    // 3, which is below 5 and gives the note. It is a warning text for the form and does not
    // refuse the quantity.
    if ((*gd)->quantity - decimalOf(l.value(QStringLiteral("tradeqty"))) < (*gd)->safeqty)
        return uiText(m_g.english(), "S注意!銷貨後,庫存量將小於安全庫存", "SNote: after this sale the stock will be below the safety stock");
    return {};
}

QString TradeDocument::priceLeft(int row)
{
    // On the conversion-unit form the typed price is saleprice2. The conversion has to come first,
    // since the comparison below uses saleprice, which like the cost is per stock unit.
    [[maybe_unused]] const Status amounts = m_variant.conversionUnits ? convertLine(row, true) : recomputeAmounts();
    if (m_variant.buying || m_g.getmark(m373_nocostwarn, 1) == u"1")
        return {};
    Cursor& l = lines();
    if (!l.go(row))
        return {};
    // A price equal to the cost passes without a note. Two empty fields both read 0 and therefore
    // pass as well.
    if (decimalOf(l.value(QStringLiteral("saleprice"))) < decimalOf(l.value(QStringLiteral("cost"))))
        return uiText(m_g.english(), "S 銷貨價低於標準成本", "S The price is below the standard cost");
    return {};
}

// ---- totals ---------------------------------------------------------------------

Decimal TradeDocument::salesQuantity() const
{
    // Reads the current line, while salesQuantityAt reads a given row without moving the cursor.
    // Both hand a field reader to quantityOf, which keeps the rule for the quantity in one place.
    const Cursor& l = lines();
    return quantityOf([&](const char* field) { return l.value(QLatin1String(field)); });
}

Decimal TradeDocument::salesQuantityAt(int row) const
{
    const Cursor& l = lines();
    return quantityOf([&](const char* field) { return l.valueAt(row, l.fieldIndex(QLatin1String(field))); });
}

Decimal TradeDocument::quantityOf(const std::function<QVariant(const char*)>& at) const
{
    // Ordinary forms sell in the stock unit and use tradeqty. The conversion-unit form uses the
    // typed pqty1, whose digits are read as sixteenths if the line's unit is one that the settings
    // treat so.
    if (!m_variant.conversionUnits)
        return decimalOf(at("tradeqty"));
    const Decimal typed = decimalOf(at("pqty1"));
    return readsSixteenths(m_g, at("punit1").toString()) ? sixteenthsReading(typed) : typed;
}

// Gives the text or amount of a computed grid column without moving the cursor, so painting does
// not disturb the line being edited. Rows count from 0 here, unlike go(), which counts from 1. An
// absent line set or a row out of range gives an empty value.
QVariant TradeDocument::lineShows(int row, const QString& column) const
{
    const Cursor* l = m_session.cursor(QLatin1String(m_variant.lineView));
    if (!l || row < 0 || row >= l->reccount())
        return {};
    // A field that this form's lines do not have reads as an empty value, so the code below can
    // ask for note fields without knowing the form.
    auto at = [&](const char* field) {
        const int c = l->fieldIndex(QLatin1String(field));
        return c < 0 ? QVariant() : l->valueAt(row, c);
    };
    if (column == u"lineamount" || column == u"linecost") {
        // The line cost is the stock quantity times cost on every form. The line amount on the
        // conversion-unit form is the sales quantity times the price per sales unit, as the
        // customer sees it.
        Decimal qty = decimalOf(at("tradeqty"));
        Decimal price = decimalOf(at(column == u"linecost" ? "cost" : "saleprice"));
        if (m_variant.conversionUnits && column == u"lineamount") {
            const Decimal typed = decimalOf(at("pqty1"));
            qty = readsSixteenths(m_g, at("punit1").toString()) ? sixteenthsReading(typed) : typed;
            price = decimalOf(at("saleprice2"));
        }
        return QVariant::fromValue(lineAmount(qty, price, m_decimals.amount));
    }
    const QString code = trimmed(at("goodno"));
    // A line without goods can still be a remark line, so its remark stands in the name column.
    if (code.isEmpty())
        return column == u"goodname" ? QVariant(trimmed(at("rem"))) : QVariant(QString());
    // Name and unit are kept per goods code, since a grid asks for the same cells again and again.
    // A code that is not found is not kept, so goods added later show up at the next painting.
    auto known = m_shownGoods.constFind(code);
    if (known == m_shownGoods.constEnd()) {
        auto q = m_session.store().exec(QStringLiteral("SELECT goodname, unit FROM st.goods WHERE goodno = :g"), {{QStringLiteral("g"), code}});
        if (!q || !q->next())
            return column == u"goodname" ? QVariant(trimmed(at("rem"))) : QVariant(QString());
        known = m_shownGoods.insert(code, {trimmed(q->value(0)), trimmed(q->value(1))});
    }
    if (column == u"unit")
        return known->second;
    // The quotation follows the name with its note, the requisition with
    // its remark directly; the other forms put two blanks between.
    if (m_variant.profit)
        return QString(known->first + trimmed(at("gnote15")));
    if (m_variant.conversionUnits)
        return known->first;
    const QString rem = trimmed(at("rem"));
    // Buying without numbered lines singles out the requisition among the forms.
    if (m_variant.buying && !m_variant.numberedLines)
        return QString(known->first + rem);
    return rem.isEmpty() ? known->first : QString(known->first + QStringLiteral("  ") + rem);
}

QString TradeDocument::shownPriceField() const { return m_variant.conversionUnits ? QStringLiteral("saleprice2") : QStringLiteral("saleprice"); }

Decimal TradeDocument::shownPrice() const { return decimalOf(lines().value(shownPriceField())); }

// Derives the header totals from the lines and, for quotations, the profit of each line. Tax and
// grand total are not touched here: applyTaxRule has to follow where they matter, and it relies on
// the amount written by this method.
Status TradeDocument::recomputeAmounts()
{
    // Every line read where it stands, its fields looked up once: the
    // current line stays where the user left it.
    Cursor& l = lines();
    const int quantity = l.fieldIndex(QStringLiteral("tradeqty"));
    const int unitCost = l.fieldIndex(QStringLiteral("cost"));
    const int price = l.fieldIndex(shownPriceField());
    // The field is looked up for quotations alone, and -1 is not used as an index because the
    // write below has the same condition.
    const int profitField = m_variant.profit ? l.fieldIndex(QStringLiteral("profit")) : -1;
    Decimal amount(0), cost(0);
    const int rows = l.reccount();
    // valueAt, state and setValueAt count rows from 0, so this loop runs below the row count,
    // while loops using go() run from 1 up to and including it.
    for (int row = 0; row < rows; ++row) {
        if (l.state(row) == store::RowState::Deleted)
            continue;
        const Decimal qty = m_variant.conversionUnits ? salesQuantityAt(row) : decimalOf(l.valueAt(row, quantity));
        // Cost is kept per stock unit, so it goes with tradeqty even on the conversion-unit form,
        // where the amount uses the sales quantity.
        const Decimal lineCost = lineAmount(decimalOf(l.valueAt(row, quantity)), decimalOf(l.valueAt(row, unitCost)), m_decimals.amount);
        const Decimal shown = lineAmount(qty, decimalOf(l.valueAt(row, price)), m_decimals.amount);
        amount += shown;
        cost += lineCost;
        if (m_variant.profit)
            if (Status s = l.setValueAt(row, profitField, dec(shown - lineCost)); !s)
                return s;
    }
    QVariantMap values{{QStringLiteral("amount"), dec(amount)}};
    // The conversion-unit form keeps no cost total.
    if (!m_variant.conversionUnits && m_variant.costTotalField)
        values.insert(QLatin1String(m_variant.costTotalField), dec(cost));
    if (m_variant.profit) {
        const Decimal profit = amount - cost;
        values.insert(QStringLiteral("totprofit"), dec(profit));
        // A quotation without an amount has no profit rate.
        values.insert(QStringLiteral("prate"), dec(amount.isZero() ? Decimal(0) : (profit * Decimal(100)).divided(amount, 4)));
    }
    return header().setValues(values);
}

// ---- conversion units --------------------------------------------------------------

Status TradeDocument::convertLine(int row, bool lookUp)
{
    // Derives tradeqty and saleprice from the sales quantity, the sales price and the two factors.
    // With lookUp the factors are first read from the conversion table and the totals are computed
    // at the end. Without it the line's own factors are used and totalling is left to the caller,
    // which lets cleanLines convert many lines and total them once.
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    if (lookUp) {
        // The conversion is found through the goods' stock unit and the line's sales unit. If a
        // pair is entered twice, the row stored first is used.
        auto q = m_session.store().exec(QStringLiteral("SELECT c.pquan1, c.pquan2 FROM st.unitchg c JOIN st.goods g ON g.unit = c.unit "
                                                       "WHERE g.goodno = :g AND c.punit1 = :u ORDER BY c._rid LIMIT 1"),
                                        {{QStringLiteral("g"), trimmed(l.value(QStringLiteral("goodno")))},
                                         {QStringLiteral("u"), trimmed(l.value(QStringLiteral("punit1")))}});
        if (!q)
            return q.status();
        // Without a conversion row the line keeps what it holds.
        if (!q->next())
            return recomputeAmounts();
        // A sales factor of 0 is stored as 1, as applyUnitChoice does too, so the line does not
        // carry a zero factor.
        const Decimal sales = decimalOf(q->value(1));
        if (Status s = l.setValues({{QStringLiteral("pquan1"), dec(decimalOf(q->value(0)))},
                                    {QStringLiteral("pquan2"), dec(sales.isZero() ? Decimal(1) : sales)}});
            !s)
            return s;
    }
    const ConvertedLine c = convertUnits(salesQuantity(), decimalOf(l.value(QStringLiteral("saleprice2"))), decimalOf(l.value(QStringLiteral("pquan1"))),
                                         decimalOf(l.value(QStringLiteral("pquan2"))));
    if (Status s = l.setValues({{QStringLiteral("tradeqty"), dec(c.tradeqty)}, {QStringLiteral("saleprice"), dec(c.saleprice)}}); !s)
        return s;
    return lookUp ? recomputeAmounts() : Status::ok();
}

Status TradeDocument::salesUnitLeft(int row)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    // An empty unit is accepted and goes on to the conversion. A typed one must be in the unit
    // table, and the check stands before the conversion so that an unknown unit leaves quantity
    // and price unchanged.
    const QString unit = trimmed(l.value(QStringLiteral("punit1")));
    if (!unit.isEmpty()) {
        auto known = m_session.store().scalar(QStringLiteral("SELECT count(*) FROM st.gunit WHERE unit = :u"), {{QStringLiteral("u"), unit}});
        if (!known)
            return known.status();
        if (wholeOf(*known) == 0)
            return Status::fail(uiText(m_g.english(), "S 此資料不在檔內", "S Not on file"));
    }
    return convertLine(row, true);
}

Result<QList<TradeDocument::UnitChoice>> TradeDocument::unitChoices(int row)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    // Lists the conversions for the stock unit of the line's goods in the order they were stored.
    // An empty list is reported as a failure, because the window would have nothing to choose
    // from.
    auto q = m_session.store().exec(QStringLiteral("SELECT c.pquan2, c.punit1, c.pquan1, c.unit FROM st.unitchg c JOIN st.goods g ON g.unit = c.unit "
                                                   "WHERE g.goodno = :g ORDER BY c._rid"),
                                    {{QStringLiteral("g"), trimmed(l.value(QStringLiteral("goodno")))}});
    if (!q)
        return q.status();
    QList<UnitChoice> out;
    while (q->next())
        out.append({decimalOf(q->value(0)), trimmed(q->value(1)), decimalOf(q->value(2)), trimmed(q->value(3))});
    if (out.isEmpty())
        return Status::fail(uiText(m_g.english(), "s 此庫存單位未建立單位換算值", "s No unit conversion is set up for this stock unit"));
    return out;
}

QString TradeDocument::unitChoiceAnswer(const UnitChoice& c)
{
    // The unit takes four positions of the code page (a Chinese character two).
    const QString unit = core::leftCp950(c.salesUnit, 4);
    return unit + QString(4 - int(core::toCp950(unit).size()), u' ') + c.salesValue.toString(4).rightJustified(10, u' ') + c.stockValue.toString(4).rightJustified(10, u' ');
}

Status TradeDocument::applyUnitChoice(int row, const QString& answer)
{
    // The answer is cut in code page bytes, not characters: a unit of two Chinese characters fills
    // its four positions with two characters, and cutting the string itself would shift the
    // numbers.
    const QByteArray bytes = core::toCp950(answer);
    // An answer that is too short or begins with NOSHOW comes from a window closed without a
    // choice. It leaves the line alone and is not an error, and so does an answer whose numbers
    // cannot be read.
    if (bytes.size() < 24 || answer.startsWith(QStringLiteral("NOSHOW")))
        return Status::ok();
    const QString unit = core::fromCp950(bytes.left(4)).trimmed();
    const auto sales = Decimal::parse(core::fromCp950(bytes.mid(4, 10)).trimmed());
    const auto stock = Decimal::parse(core::fromCp950(bytes.mid(14, 10)).trimmed());
    if (!sales || !stock)
        return Status::ok();
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    const Decimal salesValue = sales->isZero() ? Decimal(1) : *sales;
    // The unit has to be on the line before the next step, because salesQuantity looks at punit1
    // to decide whether the typed quantity is read in sixteenths.
    if (Status s = l.setValues({{QStringLiteral("punit1"), unit}, {QStringLiteral("pquan1"), dec(*stock)},
                                {QStringLiteral("pquan2"), dec(salesValue)}});
        !s)
        return s;
    const ConvertedLine c = convertUnits(salesQuantity(), decimalOf(l.value(QStringLiteral("saleprice2"))), *stock, salesValue, true);
    if (Status s = l.setValues({{QStringLiteral("tradeqty"), dec(c.tradeqty)}, {QStringLiteral("saleprice"), dec(c.saleprice)}}); !s)
        return s;
    return recomputeAmounts();
}

Status TradeDocument::applyPriceAnswer(int row, const QString& answer)
{
    // The answer holds two numbers, 14 and 10 places wide with four decimals each: the price, then
    // the discount rate. If they cannot be read, nothing is changed.
    const auto values = readValueAnswer(answer, {{14, 4}, {10, 4}});
    if (!values)
        return Status::ok();
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    const QString price = m_variant.conversionUnits ? QStringLiteral("saleprice2") : QStringLiteral("saleprice");
    if (Status s = l.setValues({{price, dec(values->value(0))}, {QStringLiteral("discrate"), dec(values->value(1))}}); !s)
        return s;
    return m_variant.conversionUnits ? convertLine(row, false) : recomputeAmounts();
}

Status TradeDocument::applyCostAnswer(int row, const QString& answer)
{
    // Same two-number layout as the price answer, but the first number goes to the cost. The
    // totals follow, because the cost total and a quotation's profit depend on it.
    const auto values = readValueAnswer(answer, {{14, 4}, {10, 4}});
    if (!values)
        return Status::ok();
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    if (Status s = l.setValues({{QStringLiteral("cost"), dec(values->value(0))}, {QStringLiteral("discrate"), dec(values->value(1))}}); !s)
        return s;
    return recomputeAmounts();
}

Result<QString> TradeDocument::quantityCallFor(int row, int mode)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    // Collects the line's quantities, factors and units for the calculator window, which answers
    // in the form that applyQuantityAnswer reads.
    QuantityLine q;
    q.goods = trimmed(l.value(QStringLiteral("goodno")));
    q.pqty1 = decimalOf(l.value(QStringLiteral("pqty1")));
    q.pqty2 = decimalOf(l.value(QStringLiteral("pqty2")));
    q.pqty4 = decimalOf(l.value(QStringLiteral("pqty4")));
    q.pquan1 = decimalOf(l.value(QStringLiteral("pquan1")));
    q.pquan2 = decimalOf(l.value(QStringLiteral("pquan2")));
    q.punit1 = trimmed(l.value(QStringLiteral("punit1")));
    q.punit2 = trimmed(l.value(QStringLiteral("punit2")));
    q.unit = trimmed(l.value(QStringLiteral("unit")));
    q.tradeqty = decimalOf(l.value(QStringLiteral("tradeqty")));
    q.mode = mode;
    // Multiplying is meant for the selling documents apart from quotations, and setting "0"
    // switches it off there as well.
    const bool multiplying = !m_variant.profit && !m_variant.buying && m_g.getNmark(QStringLiteral("3"), m3_1_partqty, 1) != u"0";
    return quantityCall(m_g, q, multiplying);
}

Status TradeDocument::applyQuantityAnswer(int row, const QString& answer)
{
    const auto v = readQuantityAnswer(answer);
    if (!v)
        return Status::ok();
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    // The six numbers come in a fixed order: total quantity, the three part quantities pqty1,
    // pqty2 and pqty4, then the two factors.
    if (Status s = l.setValues({{QStringLiteral("tradeqty"), dec(v->value(0))}, {QStringLiteral("pqty1"), dec(v->value(1))},
                                {QStringLiteral("pqty2"), dec(v->value(2))}, {QStringLiteral("pqty4"), dec(v->value(3))},
                                {QStringLiteral("pquan1"), dec(v->value(4))}, {QStringLiteral("pquan2"), dec(v->value(5))}});
        !s)
        return s;
    // On the conversion-unit form the total just written is replaced, since the conversion derives
    // it again from pqty1 and the factors found in the table.
    return m_variant.conversionUnits ? convertLine(row, true) : recomputeAmounts();
}

Status TradeDocument::applyTaxAnswer(const QString& answer)
{
    // One number, eight places with two decimals, taken as a percentage. An unreadable answer
    // leaves the tax as it is.
    const auto values = readValueAnswer(answer, {{8, 2}});
    return values ? applyTaxRate(values->value(0)) : Status::ok();
}

Status TradeDocument::applyTaxRule()
{
    // Works from the amount in the header, so recomputeAmounts must have run before. The present
    // tax is passed in too, which lets the rule take it into account for the tax type at hand.
    Cursor& h = header();
    const Decimal amount = decimalOf(h.value(QStringLiteral("amount")));
    const Decimal tax = taxOf(m_g, wholeOf(h.value(QStringLiteral("taxmark"))), amount, decimalOf(h.value(QStringLiteral("tax"))));
    return h.setValues({{QStringLiteral("tax"), dec(tax)}, {QStringLiteral("tamount"), dec(amount + tax)}});
}

Status TradeDocument::taxLeft()
{
    // Here the user's own tax stands and the grand total follows it; the tax rule is not applied
    // on this path.
    Cursor& h = header();
    return h.setValue(QStringLiteral("tamount"), dec(decimalOf(h.value(QStringLiteral("amount"))) + decimalOf(h.value(QStringLiteral("tax")))));
}

Status TradeDocument::applyTaxRate(const Decimal& ratePercent)
{
    Cursor& h = header();
    const Decimal amount = decimalOf(h.value(QStringLiteral("amount")));
    // The tax is rounded to whole currency units: 5 percent of 1240 is 62. The total adds the
    // rounded tax, so the three figures in the header agree.
    const Decimal tax = (ratePercent * amount).divided(Decimal(100), 0);
    return h.setValues({{QStringLiteral("tax"), dec(tax)}, {QStringLiteral("tamount"), dec(amount + tax)}});
}

Status TradeDocument::discountAll(const Decimal& ratePercent)
{
    // Reprices the lines one after the other and only then totals and taxes the document, in that
    // order, since the tax is computed from the new amount. The cursor ends on the first line, if
    // there is one.
    Cursor& l = lines();
    for (int row = 1; row <= l.reccount(); ++row) {
        if (Status s = l.go(row); !s)
            return s;
        if (Status s = l.setValue(QStringLiteral("saleprice"), dec(discounted(decimalOf(l.value(QStringLiteral("saleprice"))), ratePercent, m_decimals.price)));
            !s)
            return s;
    }
    if (Status s = recomputeAmounts(); !s)
        return s;
    if (Status s = applyTaxRule(); !s)
        return s;
    return l.reccount() > 0 ? l.go(1) : Status::ok();
}

Status TradeDocument::taxIncludedToNet(const std::function<bool(const Decimal&)>& keepAdjusting)
{
    // First collects quantity and price of the lines, then has the net prices computed for the
    // document as a whole, and then writes them back. One computation over the full list is needed
    // because the rounding is settled against the document total.
    Cursor& l = lines();
    QList<PricedLine> priced;
    for (int row = 1; row <= l.reccount(); ++row) {
        if (Status s = l.go(row); !s)
            return s;
        priced.append({salesQuantity(), shownPrice()});
    }
    const TaxIncludedResult r = trade::taxIncludedToNet(priced, m_decimals, m_variant.firstLineAdjust, keepAdjusting);
    for (int row = 1; row <= l.reccount(); ++row) {
        if (Status s = l.go(row); !s)
            return s;
        // Lists count from 0 and go() from 1, hence row - 1. The prices come back in the order the
        // lines were collected, so lines must not be added, removed or moved between the two
        // loops.
        if (Status s = l.setValue(m_variant.conversionUnits ? QStringLiteral("saleprice2") : QStringLiteral("saleprice"), dec(r.prices[row - 1])); !s)
            return s;
    }
    if (Status s = recomputeAmounts(); !s)
        return s;
    // Must come after recomputeAmounts, which writes its own sum of the lines to the amount. The
    // figures of the conversion replace it here, and the tax type becomes tax added, as the prices
    // no longer contain the tax.
    if (Status s = header().setValues({{QStringLiteral("amount"), dec(r.amount)}, {QStringLiteral("tax"), dec(r.tax)},
                                       {QStringLiteral("tamount"), dec(r.total)}, {QStringLiteral("taxmark"), int(TaxAdded)}});
        !s)
        return s;
    return Status::ok();
}

// ---- copying into a sales document ------------------------------------------------

Result<QList<QVariantMap>> TradeDocument::storedRows(const char* table, const QString& sql, const QVariantMap& params)
{
    // Reads rows as maps from field name to value. A column known to the named table is converted
    // by its field definition, so it arrives in the type a cursor of that field expects. Columns
    // from joined tables are passed on as the driver delivers them.
    store::Store& st = m_session.store();
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    QList<QVariantMap> rows;
    while (q->next()) {
        QVariantMap row;
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i) {
            const store::FieldDef* f = t ? t->field(rec.fieldName(i)) : nullptr;
            row.insert(rec.fieldName(i), f ? st.dialect().fromSql(*f, q->value(i)) : q->value(i));
        }
        rows.append(row);
    }
    return rows;
}

Result<QList<QVariantMap>> TradeDocument::customerQuotations()
{
    // Oldest quotation first, for the customer now in the header. The left join keeps a quotation
    // in the list even if its customer record is gone.
    return storedRows("st.quot",
                      QStringLiteral("SELECT q.quotno, q.datadate, q.ctmno, c.ctmname, q.tamount, q.vaidity FROM st.quot q "
                                     "LEFT JOIN st.ctm c ON c.ctmno = q.ctmno WHERE q.ctmno = :c ORDER BY q.datadate, q.quotno"),
                      {{QStringLiteral("c"), trimmed(header().value(QStringLiteral("ctmno")))}});
}

Status TradeDocument::copyHeader(const QVariantMap& source, const QStringList& fields)
{
    // Takes a field when both the source row and this header have it, so one field list can serve
    // forms with different headers. Empty source values are copied as well and replace what was
    // there.
    QVariantMap values;
    for (const QString& f : fields)
        if (source.contains(f) && header().fieldIndex(f) >= 0)
            values.insert(f, source.value(f));
    return header().setValues(values);
}

Status TradeDocument::replaceLinesWith(const QList<QVariantMap>& rows, const char* askZh)
{
    Cursor& l = lines();
    // Lines already entered are replaced only when the user agrees.
    if (l.reccount() > 0 && l.first() && !trimmed(l.value(QStringLiteral("goodno"))).isEmpty()
        && core::msgbox(m_g, uiText(m_g.english(), askZh ? askZh : "Y 目前銷貨明細中有資料,是否刪除", "Y The document has lines; delete them?")) != core::Answer::Yes)
        return Status::fail(QString());
    // Old lines go before new ones are added, so the line set holds the copied rows alone. A
    // refusal above returns with an empty text and leaves the lines as they were.
    if (Status s = l.deleteAll(); !s)
        return s;
    for (int i = 0; i < rows.size(); ++i) {
        if (Status s = l.appendBlank(); !s)
            return s;
        QVariantMap values;
        // Fields this form's lines do not have are dropped. The number field is left out so that
        // the copy does not carry the source document's number.
        for (auto it = rows[i].begin(); it != rows[i].end(); ++it)
            if (l.fieldIndex(it.key()) >= 0 && it.key() != QLatin1String(m_variant.numberField))
                values.insert(it.key(), it.value());
        // Set after the copied fields and so replaces the source's line number: the lines run 1,
        // 2, 3 even where the source had gaps.
        values.insert(QStringLiteral("line_no"), dec(Decimal(i + 1)));
        if (Status s = l.setValues(values); !s)
            return s;
    }
    if (!rows.isEmpty())
        if (Status s = l.first(); !s)
            return s;
    return recomputeAmounts();
}

Status TradeDocument::copyFromQuotation(const QString& quotno, bool withHeader)
{
    // Copies a stored quotation into this document. User fields and address are copied in both
    // cases; customer, terms, currency and rate come along only with withHeader. The source is
    // read before anything is changed, so an unknown number leaves the document untouched.
    auto head = storedRows("st.quot", QStringLiteral("SELECT * FROM st.quot WHERE quotno = :n"), {{QStringLiteral("n"), quotno.trimmed()}});
    if (!head)
        return head.status();
    if (head->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料", "S No such document"));
    const QVariantMap& q = head->first();
    QStringList fields{QStringLiteral("udfkey1"), QStringLiteral("udfkey2"), QStringLiteral("udfkey3"), QStringLiteral("udfkey4"),
                       QStringLiteral("udfkey5"), QStringLiteral("addresss")};
    if (withHeader)
        fields << QStringLiteral("ctmno") << QStringLiteral("payment") << QStringLiteral("curtype") << QStringLiteral("exrate");
    if (Status s = copyHeader(q, fields); !s)
        return s;
    if (withHeader) {
        auto c = storedRows("st.ctm", QStringLiteral("SELECT addresss, debtday FROM st.ctm WHERE ctmno = :c"),
                            {{QStringLiteral("c"), trimmed(q.value(QStringLiteral("ctmno")))}});
        if (!c)
            return c.status();
        // value(0) gives an empty map if the customer no longer exists, and the fields read from
        // it below are then empty instead of failing.
        const QVariantMap customer = c->value(0);
        if (trimmed(header().value(QStringLiteral("addresss"))).isEmpty())
            if (Status s = header().setValue(QStringLiteral("addresss"), customer.value(QStringLiteral("addresss"))); !s)
                return s;
        // The account month is derived when its first four characters are blank, from the
        // customer's closing day and the document date, or from today if there is no date.
        if (header().value(QStringLiteral("monthsec")).toString().left(4).trimmed().isEmpty()) {
            QDate date = header().value(QLatin1String(m_variant.dateField)).toDate();
            if (!date.isValid())
                date = m_g._xtoday;
            if (Status s = header().setValue(QStringLiteral("monthsec"), getdebtm(m_g, wholeOf(customer.value(QStringLiteral("debtday"))), date)); !s)
                return s;
        }
    }
    auto source = storedRows("st.qitem", QStringLiteral("SELECT * FROM st.qitem WHERE quotno = :n ORDER BY line_no, _rid"), {{QStringLiteral("n"), quotno.trimmed()}});
    if (!source)
        return source.status();
    static const QStringList copied{"ctmno", "goodno", "tradeqty", "saleprice", "cost", "discrate", "saleprice2", "pquan1", "pquan2",
                                    "pqty1", "pqty2", "pqty4", "punit1", "punit2", "unit", "ctmgno", "curtype", "exrate"};
    QList<QVariantMap> rows;
    for (const QVariantMap& line : *source) {
        QVariantMap row;
        for (const QString& f : copied)
            row.insert(f, line.value(f));
        // Quotation prices carry five decimals, sales lines four.
        row.insert(QStringLiteral("saleprice"), dec(decimalOf(line.value(QStringLiteral("saleprice"))).rounded(4)));
        // Price and cost were already put in by the loop above; inserting under the same key
        // replaces them with the rounded values.
        row.insert(QStringLiteral("cost"), dec(decimalOf(line.value(QStringLiteral("cost"))).rounded(4)));
        // The quotation's note becomes the line's remark, cut to 60 bytes of the code page so that
        // it does not end in half a Chinese character.
        row.insert(QStringLiteral("rem"), core::leftCp950(line.value(QStringLiteral("gnote15")).toString().trimmed(), 60));
        rows.append(row);
    }
    return replaceLinesWith(rows);
}

Status TradeDocument::copyFromSalesDocument(const QString& tradeno)
{
    // Makes a copy of a stored sale, including its date and account month. Unlike the quotation
    // copy it takes the line fields as a whole and lets replaceLinesWith sort out what fits.
    auto head = storedRows("st.outp", QStringLiteral("SELECT * FROM st.outp WHERE tradeno = :n"), {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!head)
        return head.status();
    if (head->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料", "S No such document"));
    const QVariantMap& o = head->first();
    if (Status s = copyHeader(o, {"ctmno", "payment", "curtype", "exrate", "udfkey1", "udfkey2", "udfkey3", "udfkey4", "udfkey5", "addresss",
                                  "remark", "recpno", "sender", "salesno", "stno", "taxmark", "sendtype", "monthsec", "tradedate"});
        !s)
        return s;
    // The copied header may have had no address; then the customer's main address is used, if
    // there is one.
    if (trimmed(header().value(QStringLiteral("addresss"))).isEmpty()) {
        auto a = m_session.store().scalar(QStringLiteral("SELECT addresss FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), trimmed(o.value(QStringLiteral("ctmno")))}});
        if (!a)
            return a.status();
        if (a->isValid() && !a->isNull())
            if (Status s = header().setValue(QStringLiteral("addresss"), trimmed(*a)); !s)
                return s;
    }
    auto source = storedRows("st.opitem", QStringLiteral("SELECT * FROM st.opitem WHERE tradeno = :n ORDER BY line_no, _rid"), {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!source)
        return source.status();
    QList<QVariantMap> rows;
    for (QVariantMap line : *source) {
        // The row id belongs to the stored line. Carried along, it would tie the new line to the
        // old one.
        line.remove(QStringLiteral("_rid"));
        rows.append(line);
    }
    return replaceLinesWith(rows);
}

// ---- batch insertion ------------------------------------------------------------------

Status TradeDocument::insertBatch(const QList<BatchRow>& rows)
{
    // Adds the ticked goods of a selection window to the lines. Empty lines are removed first,
    // then the lines are appended one by one with units, cost and price, and finishTakeOver
    // numbers and totals them. Goods that are no longer on file are passed over, while a failed
    // query stops the insertion.
    if (rows.isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料代入", "S Nothing to bring in"));
    Cursor& l = lines();
    const QString quantity = m_variant.conversionUnits ? QStringLiteral("pqty1") : QStringLiteral("tradeqty");
    // Lines without goods or quantity make room for the batch.
    for (int row = l.reccount(); row >= 1; --row) {
        if (Status s = l.go(row); !s)
            return s;
        if (l.state() == store::RowState::Deleted)
            continue;
        if (trimmed(l.value(QStringLiteral("goodno"))).isEmpty() || decimalOf(l.value(quantity)).isZero())
            if (Status s = l.deleteCurrent(); !s)
                return s;
    }
    const PriceSource source = priceSource(m_g.getmark(m_variant.priceSetting, 1));
    const QString customer = trimmed(header().value(QStringLiteral("ctmno")));
    const Decimal rateNow = decimalOf(header().value(QStringLiteral("exrate")));
    for (const BatchRow& r : rows) {
        if (!r.ticked)
            continue;
        auto gd = goods(r.goods.trimmed());
        if (!gd)
            return gd.status();
        if (!*gd)
            continue;
        Goods g = **gd;
        // A list price edited in the window replaces the first list price in the local copy. Price
        // rule and saleprice2 below use it; the goods record is not changed.
        if (r.listPrice)
            g.prices.list[0] = *r.listPrice;
        QVariantMap values{{QStringLiteral("goodno"), g.code}, {QStringLiteral("tradeqty"), dec(r.quantity)}, {QStringLiteral("unit"), g.unit},
                           {QStringLiteral("punit1"), g.punit1}, {QStringLiteral("punit2"), g.punit2}, {QStringLiteral("pquan1"), dec(g.pquan1)},
                           {QStringLiteral("pquan2"), dec(g.pquan2)}, {QStringLiteral("saleprice2"), dec(g.prices.list[0])}};
        if (auto cost = convertedCost(m_g, g.prices, rateNow))
            values.insert(QStringLiteral("cost"), dec(*cost));
        Decimal price(0);
        // The level source gives a price here only for a form with batchLevelPrice, which is set
        // for sales returns. On other forms the price stays 0, as it does for the source without a
        // price.
        if (source == PriceSource::List || source == PriceSource::Latest) {
            std::optional<Decimal> latest;
            if (source == PriceSource::Latest) {
                auto lp = latestPrice(customer, g.code);
                if (!lp)
                    return lp.status();
                latest = *lp;
            }
            // -1 stands for no customer level, which these two sources do not need.
            price = defaultPrice(source, g.prices, -1, latest).value_or(Decimal(0));
        } else if (source == PriceSource::Level && m_variant.batchLevelPrice) {
            price = defaultPrice(source, g.prices, customerLevel(), std::nullopt).value_or(Decimal(0));
        }
        // The buying side prices by cost, or the supplier's latest price (purchasedoc.cpp).
        if (m_variant.buying) {
            auto bought = purchaseBatchPrice(g);
            if (!bought)
                return bought.status();
            price = *bought;
        }
        // The conversion-unit form prices per sales unit; its sales quantity is typed later.
        if (m_variant.conversionUnits)
            values.insert(QStringLiteral("saleprice2"), dec(source == PriceSource::None || source == PriceSource::Level ? g.prices.list[0] : price));
        else
            values.insert(QStringLiteral("saleprice"), dec(price));
        // Fields that this form's lines lack are removed, because one map serves all forms and
        // setValues is meant for existing fields. erase returns the next entry, so the loop moves
        // on by itself in both branches.
        for (auto it = values.begin(); it != values.end();)
            it = l.fieldIndex(it.key()) < 0 ? values.erase(it) : std::next(it);
        if (Status s = l.appendBlank(); !s)
            return s;
        if (Status s = l.setValues(values); !s)
            return s;
    }
    return finishTakeOver();
}

Status TradeDocument::finishTakeOver()
{
    Cursor& l = lines();
    bool ok = false;
    // The number of blank lines to offer after an insertion comes from a setting. Text that is no
    // number, zero and negative values all give 20.
    int blanks = m_g.getNmark(QStringLiteral("3"), m3_35_blanklines, 2).trimmed().toInt(&ok);
    if (!ok || blanks <= 0)
        blanks = 20;
    // These lines are for further typing. Left empty they are dropped by cleanLines at the save,
    // so they do not reach the store.
    for (int i = 0; i < blanks; ++i)
        if (Status s = l.appendBlank(); !s)
            return s;
    int number = 0;
    for (int row = 1; row <= l.reccount() && m_variant.numberedLines; ++row) {
        if (Status s = l.go(row); !s)
            return s;
        if (l.state() == store::RowState::Deleted)
            continue;
        if (Status s = l.setValue(QStringLiteral("line_no"), dec(Decimal(++number))); !s)
            return s;
    }
    if (Status s = l.first(); !s)
        return s;
    return recomputeAmounts();
}

// ---- commands -------------------------------------------------------------------

Status TradeDocument::refusedCourseMade(bool deleting) const
{
    // A sale made by another record has to be changed there, so it is refused here with the number
    // to go to. The order number is tested before the service number, and a document carrying both
    // is sent to the order.
    if (!m_variant.courseMade || !header().hasCurrent())
        return Status::ok();
    const Cursor& h = header();
    const QString order = h.value(QStringLiteral("tradenosc")).toString();
    const QString service = trimmed(h.value(QStringLiteral("tradenoop")));
    const bool en = m_g.english();
    const QString verbZh = deleting ? QStringLiteral("刪除") : QStringLiteral("修改");
    const QString verbEn = deleting ? QStringLiteral("delete") : QStringLiteral("change");
    if (!order.trimmed().isEmpty())
        return Status::fail(en ? QStringLiteral("S To %1 this document, go to %2 order \"%3\"").arg(verbEn, m_g._xglname, order)
                               : QStringLiteral("S 若要%1此單據，請至%2訂購單號「%3」%1即可").arg(verbZh, m_g._xglname, order.leftJustified(10, u' ')));
    if (!service.isEmpty()) {
        const QString industry = m_g.getmark(core::m339_industry, 1);
        // The industry setting changes the wording alone: with "0" or "1" the text carries the
        // configured course name, otherwise it speaks of a service record.
        if (industry == u"0" || industry == u"1")
            return Status::fail(en ? QStringLiteral("S To %1 this document, go to %2 service \"%3\"").arg(verbEn, m_g._xglname, service)
                                   : QStringLiteral("S 若要%1此單據，請至%2服務單號「%3」%1即可").arg(verbZh, m_g._xglname, service));
        return Status::fail(en ? QStringLiteral("S To %1 this document, go to service record \"%2\"").arg(verbEn, service)
                               : QStringLiteral("S 若要%1此單據，請至服務消費單號「%2」%1即可").arg(verbZh, service));
    }
    return Status::ok();
}

Status TradeDocument::refusedPosted() const
{
    // Tests the voucher number as it was loaded. It answers quickly on opening for change;
    // guardStored repeats the test on the stored row.
    if (!m_variant.voucherStamp || !header().hasCurrent())
        return Status::ok();
    const QString voucher = trimmed(header().value(QStringLiteral("accno")));
    if (voucher.isEmpty())
        return Status::ok();
    return Status::fail(m_g.english() ? QStringLiteral("S This document is posted in voucher %1 and cannot be changed").arg(voucher)
                                      : QStringLiteral("S 此單據已轉傳票 %1,不可修改或刪除").arg(voucher));
}

Status TradeDocument::mayEdit()
{
    // Asked before a change: first the two tests on the loaded header, then the form's own rule,
    // which reads the store. The first refusal is the one shown.
    if (Status s = refusedCourseMade(false); !s)
        return s;
    if (Status s = refusedPosted(); !s)
        return s;
    return refusedByStored();
}

Status TradeDocument::mayDelete()
{
    if (Status s = refusedCourseMade(true); !s)
        return s;
    if (Status s = refusedPosted(); !s)
        return s;
    return refusedByStored();
}

Status TradeDocument::refusedByStored() const
{
    // An appended document has no stored row to ask about, and not every form has such a rule. In
    // these cases there is nothing to refuse.
    if (!m_variant.storedGuard || !header().hasCurrent() || header().state() == store::RowState::Appended)
        return Status::ok();
    return m_variant.storedGuard(m_session.store(), trimmed(header().value(QLatin1String(m_variant.numberField))), m_g.english());
}

// What is stored decides, inside the save's transaction: another station
// may have posted or settled the document since it was read.
Status TradeDocument::guardStored(store::Store& st, const QString& number, bool deleting)
{
    if (m_variant.buying)
        return guardPurchase(st, number, deleting);
    if (m_variant.storedGuard)
        if (Status s = m_variant.storedGuard(st, number, m_g.english()); !s)
            return s;
    if (!m_variant.voucherStamp && !m_variant.settledByReceipts && !m_variant.courseMade)
        return Status::ok();
    const QString table = QLatin1String(m_variant.headerTable);
    // Kinds without these two fields select empty texts in their place, so the columns keep their
    // positions 4 and 5 and the query fits every header table.
    const QString courseFields = m_variant.courseMade ? QStringLiteral("tradenosc, tradenoop") : QStringLiteral("'', ''");
    auto q = st.exec(QStringLiteral("SELECT accno, ctmno, moneypay, discount, %3 FROM %1 WHERE %2 = :n")
                         .arg(table, QLatin1String(m_variant.numberField), courseFields),
                     {{QStringLiteral("n"), number}});
    if (!q)
        return q.status();
    // No stored row means there is nothing to protect, and the guard lets the operation go on.
    if (!q->next())
        return Status::ok();
    const bool en = m_g.english();
    if (m_variant.voucherStamp && !trimmed(q->value(0)).isEmpty())
        return Status::fail(en ? QStringLiteral("S This document is posted in voucher %1 and cannot be changed").arg(trimmed(q->value(0)))
                               : QStringLiteral("S 此單據已轉傳票 %1,不可修改或刪除").arg(trimmed(q->value(0))));
    if (m_variant.courseMade && (!trimmed(q->value(4)).isEmpty() || !trimmed(q->value(5)).isEmpty()))
        return Status::fail(en ? QStringLiteral("S A course record made this document; change it there")
                               : QStringLiteral("S 此單據由%1單據產生,不可在此修改或刪除")
                                     .arg(m_g._xglname.trimmed().isEmpty() ? QStringLiteral("療程") : m_g._xglname.trimmed()));
    if (!m_variant.settledByReceipts)
        return Status::ok();
    // m_newCustomer is set by save just before the set is called. A save that keeps the customer
    // may change a settled document, so the receipts are not even counted then. Deleting checks
    // them in any case.
    const bool customerChanged = trimmed(q->value(1)) != m_newCustomer;
    if (!deleting && !customerChanged)
        return Status::ok();
    auto receipts = st.scalar(QStringLiteral("SELECT count(*) FROM st.cashtra WHERE tradeno = :n"), {{QStringLiteral("n"), number}});
    if (!receipts)
        return receipts.status();
    // The document counts as settled when a settlement line names it, or when a paid amount or a
    // discount is stored on it. One of the three is enough.
    const bool settled = wholeOf(*receipts) > 0 || !decimalOf(q->value(2)).isZero() || !decimalOf(q->value(3)).isZero();
    if (!settled)
        return Status::ok();
    return Status::fail(deleting ? uiText(en, "S 此單據已有收款沖帳,不可刪除", "S A receipt settles this document; it cannot be deleted")
                                 : uiText(en, "S 此單據已有收款沖帳,不可更換客戶", "S A receipt settles this document; its customer cannot change"));
}

// The stored stock of the document's warehouse (the edited document's
// stored lines already given back) against the lines of each goods summed;
// service goods are not checked.
Status TradeDocument::checkStock(store::Store& st, const QString& number)
{
    // Lines of the same goods are added up before comparing: 6 and 5 against a stock of 10 make 11
    // and are refused, though each line alone would fit. The subquery gives NULL if the warehouse
    // has no row for the goods.
    auto q = st.exec(QStringLiteral("SELECT l.goodno, sum(l.tradeqty), (SELECT d.quantity FROM st.dgoods d WHERE d.stno = h.stno AND d.goodno = l.goodno) "
                                    "FROM st.opitem l JOIN st.outp h ON h.tradeno = l.tradeno "
                                    "WHERE l.tradeno = :n AND NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = l.goodno AND s.nonqty = 1) "
                                    "GROUP BY l.goodno, h.stno ORDER BY l.goodno"),
                     {{QStringLiteral("n"), number}});
    if (!q)
        return q.status();
    QStringList shortages;
    const bool en = m_g.english();
    while (q->next()) {
        const QString code = trimmed(q->value(0));
        const Decimal wanted = decimalOf(q->value(1));
        // No stock row counts as short whatever the quantity is, and the message then gives no
        // figure.
        if (q->value(2).isNull() || !q->value(2).isValid())
            shortages << (en ? QStringLiteral("S The stock of %1 is short").arg(code) : QStringLiteral("S 目前%1的庫存數不足").arg(code));
        else if (wanted > decimalOf(q->value(2)))
            shortages << (en ? QStringLiteral("S The stock of %1 is %2, short").arg(code, decimalOf(q->value(2)).toString(0))
                             : QStringLiteral("S 目前%1的庫存數為%2不足").arg(code, decimalOf(q->value(2)).toString(0)));
    }
    if (shortages.isEmpty())
        return Status::ok();
    // The shortages are collected first and reported together, one per line, so the user sees all
    // of them after one attempt. A quantity equal to the stock passes.
    return Status::fail(shortages.join(u'\n'));
}

Status TradeDocument::cleanLines()
{
    // Prepares the lines for saving in four steps: sort them into kept and dropped, order the kept
    // ones by number, write stamps and new numbers, and delete the dropped ones last. The deletion
    // must stay at the end, because both lists hold row positions that a deletion would shift.
    Cursor& l = lines();
    struct Kept {
        Decimal lineNo;
        int row;   // from 0
    };
    QList<Kept> kept;
    QList<int> dropped;
    // Every line's fields by their place, looked up once for the whole set.
    const int quantity = l.fieldIndex(m_variant.conversionUnits ? QStringLiteral("pqty1") : QStringLiteral("tradeqty"));
    const int lineNoField = l.fieldIndex(QStringLiteral("line_no"));
    const int goods = l.fieldIndex(QStringLiteral("goodno"));
    const int toWarehouse = m_variant.transferLines ? l.fieldIndex(QStringLiteral("istno")) : -1;
    const int rows = l.reccount();
    for (int row = 0; row < rows; ++row) {
        if (l.state(row) == store::RowState::Deleted)
            continue;
        // A line number of 0 is replaced, on the forms named below, by the line's place among the
        // live lines: with two live lines before it, it becomes 3. Otherwise it would sort to the
        // top.
        Decimal lineNo = decimalOf(l.valueAt(row, lineNoField));
        // A line the grid added without its number keeps its place.
        if ((m_variant.conversionUnits || m_variant.buying || m_variant.zeroLinesByPosition) && lineNo.isZero())
            lineNo = Decimal(kept.size() + dropped.size() + 1);
        // Goods and a quantity are needed to keep a line, and a transfer line also needs its
        // receiving warehouse. The conversion-unit form looks at the typed pqty1, not at the
        // derived tradeqty.
        if (trimmed(l.valueAt(row, goods)).isEmpty() || decimalOf(l.valueAt(row, quantity)).isZero()
            || (m_variant.transferLines && trimmed(l.valueAt(row, toWarehouse)).isEmpty()))
            dropped.append(row);
        else
            kept.append({lineNo, row});
    }
    // Rows keep their place in the set; their numbers give the stored order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.lineNo < b.lineNo; });
    const Cursor& h = header();
    // Pairs the target field of the line with the header's value once. A stamped field that header
    // or line lacks is left out.
    QList<std::pair<int, QVariant>> stamp;   // line field, header value
    for (const QString& f : m_variant.stamped)
        if (const int hf = h.fieldIndex(f), lf = l.fieldIndex(f); hf >= 0 && lf >= 0)
            stamp.append({lf, h.value(hf)});
    const int keyField = m_variant.transferLines ? l.fieldIndex(QStringLiteral("pkno")) : -1;
    QList<std::pair<int, QVariant>> cells;
    for (int i = 0; i < kept.size(); ++i) {
        const int row = kept[i].row;
        // Each line's stamped fields and number in one write to its row.
        cells = stamp;
        // New numbers run from 1 in sorted order, so numbers 2, 5 and 5 are stored as 1, 2 and 3.
        if (m_variant.numberedLines)
            cells.append({lineNoField, dec(Decimal(i + 1))});
        if (Status s = l.setValuesAt(row, cells); !s)
            return s;
        // Lines that already have a key keep it. A new key is written to the line at once, since
        // nextLineKey looks at the lines to find the highest one.
        if (m_variant.transferLines && wholeOf(l.valueAt(row, keyField)) == 0) {
            auto key = nextLineKey();
            if (!key)
                return key.status();
            if (Status s = l.setValueAt(row, keyField, *key); !s)
                return s;
        }
        // The stock quantity and price from the line's own factors.
        if (m_variant.conversionUnits)
            if (Status s = convertLine(row + 1, false); !s)
                return s;
    }
    // Backwards, so that a deletion does not shift the positions still waiting in the list.
    for (int i = dropped.size() - 1; i >= 0; --i) {
        if (Status s = l.go(dropped[i] + 1); !s)
            return s;
        if (Status s = l.deleteCurrent(); !s)
            return s;
    }
    return kept.isEmpty() ? Status::ok() : l.first();
}

Result<int> TradeDocument::nextLineKey()
{
    // The header's counter is never below a key its lines hold.
    Cursor& h = header();
    // Starts from the header's counter and raises it to the highest key on the live lines: counter
    // 4 with a line holding 7 gives 8. The counter is written back before the key is handed out,
    // so the next call goes on from there, and the key of a deleted line is not given again once
    // the counter has passed it.
    int last = wholeOf(h.value(QStringLiteral("imaxno")));
    const Cursor& l = lines();
    const int key = l.fieldIndex(QStringLiteral("pkno"));
    for (int row = 0; key >= 0 && row < l.reccount(); ++row)
        if (l.state(row) != store::RowState::Deleted)
            last = std::max(last, wholeOf(l.valueAt(row, key)));
    if (Status s = h.setValue(QStringLiteral("imaxno"), last + 1); !s)
        return s;
    return last + 1;
}

void TradeDocument::log(const QString& okmark) const
{
    // The note records the numbering letter and mode, for example "S#2". The number is read at the
    // time of the call, so the entry after a save can show one that the entry before it did not
    // have yet.
    const QString note = m_letter + u'#' + m_mode;
    core::insertlog(m_g, caption(), trimmed(header().value(QLatin1String(m_variant.numberField))), QStringLiteral("SAVEBTN"), okmark, note);
}

namespace {
// The open balance as the save's effects settle it from what is stored
// (total less paid less discount): the header row is then written with
// it, and the store has nothing left to rewrite unless another station
// recorded a payment meanwhile.
Status openBalanceShown(Cursor& h)
{
    // Applies where the view has a writable unpay field and the header also has the paid amount
    // and the discount. Other kinds pass through unchanged.
    const store::ViewField* open = h.view().field(QStringLiteral("unpay"));
    if (!open || !open->updatable || h.fieldIndex(QStringLiteral("moneypay")) < 0 || h.fieldIndex(QStringLiteral("discount")) < 0)
        return Status::ok();
    const Decimal balance = openBalance(decimalOf(h.value(QStringLiteral("tamount"))), decimalOf(h.value(QStringLiteral("moneypay"))),
                                        decimalOf(h.value(QStringLiteral("discount"))), open->type.decimals);
    // Writes only a balance that differs, so an unchanged header is not marked as changed for this
    // field.
    if (!balance.fits(open->type.width, open->type.decimals) || decimalOf(h.value(QStringLiteral("unpay"))) == balance)
        return Status::ok();   // too wide: the save's own settling says so
    return h.setValue(QStringLiteral("unpay"), dec(balance));
}
} // namespace

Result<QString> TradeDocument::save()
{
    // Saves the current document and returns its number. The cheap checks come first, then the
    // lines are cleaned, and amounts, tax and open balance follow in that order, as each builds on
    // the one before. The document set then stores it, and the guards run inside that call.
    if (!header().hasCurrent())
        return Status::fail(uiText(m_g.english(), "S 沒有單據可存檔", "S There is no document to save"));
    log(QStringLiteral("START"));
    const bool isNew = header().state() == store::RowState::Appended;
    if (!isNew)
        if (Status s = mayEdit(); !s)
            return s;
    // Typed numbers must be there; numbered kinds take theirs at the save.
    const QString shown = trimmed(header().value(QLatin1String(m_variant.numberField)));
    // A blank number is refused for a stored document and for a new one in mode '1', where the
    // user types it. In the other modes a new document may still be without one.
    if (shown.isEmpty() && (!isNew || m_mode == u'1'))
        return Status::fail(uiText(m_g.english(), m_variant.blankNumberZh, m_variant.blankNumberEn));
    // Numbers in these two modes are built from the date, so it must be there before the set asks
    // for a number.
    if (isNew && (m_mode == u'2' || m_mode == u'3') && !header().value(QLatin1String(m_variant.dateField)).toDate().isValid())
        return Status::fail(uiText(m_g.english(), m_variant.noDateZh, m_variant.noDateEn));
    if (Status s = cleanLines(); !s)
        return s;
    // Transfer lines carry no prices, so there is nothing to total or tax.
    if (!m_variant.transferLines) {
        if (Status s = recomputeAmounts(); !s)
            return s;
        if (Status s = applyTaxRule(); !s)
            return s;
        if (Status s = openBalanceShown(header()); !s)
            return s;
    }
    // Both members are the input of guardStored, which is called from within m_set->save() and has
    // no other way to learn the new partner and the purpose.
    m_newCustomer = trimmed(header().value(partyField()));
    m_deleting = false;
    auto saved = m_set->save();
    log(saved ? QStringLiteral("COMMIT") : QStringLiteral("REVERT"));
    return saved;
}

Status TradeDocument::remove()
{
    if (Status s = mayDelete(); !s)
        return s;
    // Read before the removal, since afterwards the header no longer stands on this document and
    // the closing log entry still needs its number.
    const QString number = trimmed(header().value(QLatin1String(m_variant.numberField)));
    core::insertlog(m_g, caption(), number, QStringLiteral("DELBTN"), QStringLiteral("START"), m_letter + u'#' + m_mode);
    // Tells guardStored that this is a deletion, which checks settlements even though the partner
    // is unchanged. It is reset right after, so a later save is not judged as one.
    m_deleting = true;
    Status s = m_set->remove();
    m_deleting = false;
    core::insertlog(m_g, caption(), number, QStringLiteral("DELBTN"), s ? QStringLiteral("COMMIT") : QStringLiteral("REVERT"), m_letter + u'#' + m_mode);
    return s;
}

void TradeDocument::deleteDeclined() const
{
    // Writes the same start entry as a real deletion and closes it with ABORT, so the log shows
    // that the user was asked and declined.
    const QString number = header().hasCurrent() ? trimmed(header().value(QLatin1String(m_variant.numberField))) : QString();
    for (const char* mark : {"START", "ABORT"})
        core::insertlog(m_g, caption(), number, QStringLiteral("DELBTN"), QLatin1String(mark), m_letter + u'#' + m_mode);
}

void TradeDocument::undo() { m_set->undo(); }

Status TradeDocument::copyIntoQuotation(const QString& quotno)
{
    // Copies one quotation into another. Unlike the copies into a sale, it does not ask before
    // clearing the lines, reads them by goods code instead of line number, and takes the totals
    // from the source header without computing them again.
    const QVariantMap number{{QStringLiteral("n"), quotno.trimmed()}};
    auto head = storedRows("st.quot", QStringLiteral("SELECT * FROM st.quot WHERE quotno = :n"), number);
    if (!head)
        return head.status();
    if (head->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料", "S No such document"));
    auto source = storedRows("st.qitem", QStringLiteral("SELECT * FROM st.qitem WHERE quotno = :n ORDER BY goodno, _rid"), number);
    if (!source)
        return source.status();
    static const QStringList taken{"ctmno", "datadate", "discrate", "vaidity", "curtype", "payment", "exrate", "rem",
                                   "taxmark", "amount", "tax", "tamount", "totcost", "totprofit", "prate"};
    if (Status s = copyHeader(head->first(), taken); !s)
        return s;
    Cursor& l = lines();
    if (Status s = l.deleteAll(); !s)
        return s;
    for (const QVariantMap& line : *source) {
        if (Status s = l.appendBlank(); !s)
            return s;
        QVariantMap values;
        // Left out are internal fields beginning with an underscore, the line key and the
        // quotation number, since these identify the source line. Fields the lines do not have are
        // skipped too.
        for (auto it = line.begin(); it != line.end(); ++it)
            if (l.fieldIndex(it.key()) >= 0 && !it.key().startsWith(u'_') && it.key() != u"pkno" && it.key() != QLatin1String(m_variant.numberField))
                values.insert(it.key(), it.value());
        if (Status s = l.setValues(values); !s)
            return s;
    }
    return source->isEmpty() ? Status::ok() : l.first();
}

Result<QString> TradeDocument::customerDetails(bool openBalance)
{
    // Builds the one-line customer text: name, contact, two telephone numbers, then the mobile
    // number or, if asked, the open balance, and the id number last. Without a customer, or with
    // an unknown one, the text is empty and not an error.
    const QString code = header().hasCurrent() ? trimmed(header().value(QStringLiteral("ctmno"))) : QString();
    if (code.isEmpty())
        return QString();
    auto q = m_session.store().exec(QStringLiteral("SELECT ctmname, attention, tel1, tel2, mobtel, idno FROM st.ctm WHERE ctmno = :c"),
                                    {{QStringLiteral("c"), code}});
    if (!q)
        return q.status();
    if (!q->next())
        return QString();
    QStringList parts;
    // Empty parts are kept, so the later parts still follow their separators.
    for (int i = 0; i < 4; ++i)
        parts << trimmed(q->value(i));
    const QString mobile = trimmed(q->value(4)), id = trimmed(q->value(5));
    if (openBalance) {
        auto open = getunpay(m_session.store(), m_g, code);
        if (!open)
            return open.status();
        parts << uiText(m_g.english(), "未收 ", "Open ") + open->toString(m_decimals.amount);
    } else {
        parts << mobile;
    }
    parts << id;
    return parts.join(QStringLiteral("  "));
}

// ---- scanning and the receipt mark ---------------------------------------------------

Status TradeDocument::scanIntoLines(const QString& text)
{
    // Adds one scanned article as a new line of quantity 1; goods that are already in the document
    // get a further line. At most the first 25 characters are used. The header totals are not
    // recomputed here.
    auto code = scanGoods(text.left(25));
    if (!code)
        return code.status();
    if (code->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無此貨品條碼", "S No goods has this barcode"));
    auto gd = goods(*code);
    if (!gd)
        return gd.status();
    if (!*gd)
        return Status::fail(uiText(m_g.english(), "S 無此貨品條碼", "S No goods has this barcode"));
    const Goods& g = **gd;
    Cursor& l = lines();
    // Lines without goods go; the new line follows the last one's number.
    Decimal last(0);
    // Removes empty lines from the end upwards, so deletions do not disturb the loop, and notes
    // the highest line number among those that stay.
    for (int row = l.reccount(); row >= 1; --row) {
        if (Status s = l.go(row); !s)
            return s;
        if (l.state() == store::RowState::Deleted)
            continue;
        if (trimmed(l.value(QStringLiteral("goodno"))).isEmpty()) {
            if (Status s = l.deleteCurrent(); !s)
                return s;
            continue;
        }
        last = std::max(last, decimalOf(l.value(QStringLiteral("line_no"))));
    }
    const PriceSource source = priceSource(m_g.getmark(m_variant.priceSetting, 1));
    std::optional<Decimal> latest;
    if (source == PriceSource::Latest) {
        auto lp = latestPrice(trimmed(header().value(QStringLiteral("ctmno"))), g.code);
        if (!lp)
            return lp.status();
        latest = *lp;
    }
    // For the level source a customer without a level is priced at level 0. The other sources get
    // -1, meaning no level.
    const int level = source == PriceSource::Level ? std::max(customerLevel(), 0) : -1;
    QVariantMap values{{QStringLiteral("line_no"), dec(last.rounded(0) + Decimal(1))},
                       {QStringLiteral("goodno"), g.code},
                       {QStringLiteral("tradeqty"), dec(Decimal(1))},
                       {QStringLiteral("saleprice"), dec(defaultPrice(source, g.prices, level, latest).value_or(Decimal(0)))}};
    // Setting "0" takes the standard cost, other values take the average cost.
    values.insert(QStringLiteral("cost"), dec(m_g.getmark(m328_costbase, 1) == u"0" ? g.prices.standardCost : g.prices.averageCost));
    if (Status s = l.appendBlank(); !s)
        return s;
    return l.setValues(values);
}

Result<TradeDocument::ScanLookup> TradeDocument::scanLookup(const QString& text)
{
    // Looks up an article for display and changes no line. The text joins code and name with "#",
    // so code A1 named Cup reads "A1#Cup". It uses the same search as scanIntoLines, so both find
    // the same article.
    auto code = scanGoods(text.left(25));
    if (!code)
        return code.status();
    if (code->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無此貨品條碼", "S No goods has this barcode"));
    auto q = m_session.store().exec(QStringLiteral("SELECT goodname, listprice FROM st.goods WHERE goodno = :g"), {{QStringLiteral("g"), *code}});
    if (!q)
        return q.status();
    ScanLookup out{*code + u'#', Decimal(0)};
    if (q->next()) {
        out.goods += trimmed(q->value(0));
        out.listPrice = decimalOf(q->value(1));
    }
    return out;
}

Status TradeDocument::toggleReceiptMark()
{
    if (!header().hasCurrent())
        return Status::ok();
    const QString number = trimmed(header().value(QLatin1String(m_variant.numberField)));
    store::Store& st = m_session.store();
    // The mark is flipped in the store directly and does not go through the document save. An
    // empty mark counts as 0, so it goes to 1 first and to 0 at the next call.
    if (Status s = st.run(QStringLiteral("UPDATE %1 SET unrecpmk = CASE WHEN COALESCE(unrecpmk, 0) = 0 THEN 1 ELSE 0 END WHERE %2 = :n")
                              .arg(QLatin1String(m_variant.headerTable), QLatin1String(m_variant.numberField)),
                          {{QStringLiteral("n"), number}});
        !s)
        return s;
    // Read back for the log, so the entry shows the value as stored. If the reading fails, the log
    // text stays empty and the change itself stands.
    auto now = st.scalar(QStringLiteral("SELECT unrecpmk FROM %1 WHERE %2 = :n").arg(QLatin1String(m_variant.headerTable), QLatin1String(m_variant.numberField)),
                         {{QStringLiteral("n"), number}});
    core::insertlog(m_g, caption(), number, QStringLiteral("收據註記"), now && now->isValid() ? QString::number(wholeOf(*now)) : QString());
    // Loads the document again, because the open header still holds the mark from before the
    // update.
    return m_set->goTo(number);
}

} // namespace vn::trade
