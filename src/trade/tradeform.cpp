/*
 * Builds the window of a trade form from its variant and ties the widgets to one TradeDocument,
 * which holds the rules. The constructor makes the document first, then the header, the grid, the
 * buttons and the commands, since later steps look up widgets by names the earlier ones gave.
 * Handlers share one path: check the screen mode, open a window through the registry, hand its
 * answer to the document, show a failure with tell and redraw with refreshForm. Two maps,
 * m_buttons and m_opens, link a button's name to the button and to the window it opens.
 * m_gridFields turns a grid column's position into a field name, so its order must match the
 * grid's columns.
 */
#include "trade/tradeform.h"
#include "core/messages.h"

#include "trade/countercash.h"
#include "trade/countercashform.h"
#include "trade/einvoice.h"
#include "trade/salesbrowse.h"
#include "trade/tradebrowse.h"

#include "core/settingpositions.h"
#include "framework/binding.h"
#include "core/numberpictures.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/texts.h"
#include "trade/batchpick.h"
#include "trade/documentquery.h"
#include "trade/remarkdialog.h"
#include "trade/linedialogs.h"
#include "trade/goodsbatch.h"
#include "framework/controls.h"

#include <QGridLayout>
#include <QPixmap>
#include <QPainter>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::Status;
using store::uiText;

namespace {

using framework::HeaderField;
using enum framework::FieldEntry;

// The cash picture beside the sales form's cash button: a coin.
QPixmap cashPicture()
{
    // A new pixmap holds undefined pixels, so it is filled with transparency before anything is
    // drawn. The circle spans 2 to 22 of the 24 pixels, which leaves room for the 1.5 wide outline
    // inside the edge.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(235, 190, 60));
    p.drawEllipse(QRectF(2, 2, 20, 20));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    // Text is drawn with the pen and not the brush, so the pen changes from the rim's colour to a
    // darker one first. The text rectangle is the circle's own, which centres the sign in the
    // coin.
    p.setPen(QColor(110, 75, 10));
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("$"));
    return pm;
}

// The help topic of each trade form's help bar.
QString helpTopicOf(const QString& form)
{
    // Built once, on the first call. A form that has no row here gets an empty topic, because
    // value() answers a default string for an unknown key.
    static const QHash<QString, QString> topics{{QStringLiteral("output"), QStringLiteral("CH13")},
                                                {QStringLiteral("output1"), QStringLiteral("CH13")},
                                                {QStringLiteral("quot"), QStringLiteral("CH12")},
                                                {QStringLiteral("outpback"), QStringLiteral("CH34")},
                                                {QStringLiteral("prepo"), QStringLiteral("CH16")},
                                                {QStringLiteral("input"), QStringLiteral("CH17")},
                                                {QStringLiteral("inpback"), QStringLiteral("CH18")}};
    return topics.value(form);
}

// The header of each variant. The "currency" fields are shown only with
// main 278 "1", the "warehouse" one with 5:155 on, the "slip" one with a
// slip format (main 282) and the "headerdiscount" one where prices come
// from the header's discount (main 271 "4").
const HeaderField kSaleHeader[] = {
    {"tradeno", "銷貨單號", Lookup, "seekoutp", "outp", "tradeno"},
    {"tradedate", "銷貨日期", Date},
    {"recpno", "發票號碼"},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"addresss", "送貨地址"},
    {"remark", "備註"},
    {"salesno", "業務人員"},
    {"stno", "出貨庫別", Text, {}, {}, {}, "warehouse"},
    {"sendtype", "送貨方式"},
    {"monthsec", "帳款月份"},
    {"payment", "付款方式"},
    {"sender", "送貨人員"},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"ctmno2", "介紹人", Lookup, "seekctm", "ctm", "ctmno"},
    {"amount", "金額小計", Total},
    {"tax", "加值稅"},
    {"tamount", "銷貨總計", Total},
    {"costamt", "成本總計", Total},
    {"signo", "單尾", Text, {}, {}, {}, "slip"},
    {"udfkey1", "自定1"},
    {"udfkey2", "自定2"},
    {"udfkey3", "自定3"},
    {"udfkey4", "自定4"},
    {"udfkey5", "自定5"},
    {"discrate", "折數", Text, {}, {}, {}, "headerdiscount"},
    {"curtype", "幣別", Text, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"taxmark", "稅別", TaxKind},
};

// The totals are named differently from a sale's: costTotalField must be "totcost" here for
// buildHeader to find and hide the cost total. There is no `monthsec`, which is why buildCommands
// leaves out the &V key for this form, and no "currency" field, so main 278 changes nothing here.
const HeaderField kQuotHeader[] = {
    {"quotno", "報價單號", Lookup, "seekquot", "quot", "quotno"},
    {"datadate", "報價日期", Date},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"salesno", "業務代號"},
    {"vaidity", "有效日期", Date},
    {"payment", "付款方式"},
    {"taxmark", "稅別", TaxKind},
    {"amount", "報價小計", Total},
    {"tax", "稅額"},
    {"tamount", "合計", Total},
    {"totcost", "成本小計", Total},
    {"totprofit", "毛    利", Total},
    {"prate", "毛 利 率"},
};

// The names matter beyond the binding. buildHeader connects the engine's leave rules to the
// entries called `addresss`, `curtype`, `tax` and the variant's date field by looking those names
// up, so a renamed field loses its rule without any error.
const HeaderField kPurchaseHeader[] = {
    {"tradeno", "進貨單號", Lookup, "seekinp", "inp", "tradeno"},
    {"tradedate", "進貨日期", Date},
    {"recpno", "發票號碼"},
    {"supno", "廠商代號", Lookup, "seeksup", "sup", "supno"},
    {"addresss", "交貨地址"},
    {"remark", "備        註"},
    {"stno", "進貨庫別", Text, {}, {}, {}, "warehouse"},
    {"sendtype", "送貨方式"},
    {"monthsec", "帳款月份"},
    {"payment", "付款方式"},
    {"curtype", "幣        別", Text, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"taxmark", "稅別", TaxKind},
    {"amount", "進貨小計", Total},
    {"tax", "加  值  稅"},
    {"tamount", "總計金額", Total},
};

// `otradeno` is more than a note: with no supplier entered, pullLines reads the purchase number
// typed there and takes that purchase over without opening a list.
const HeaderField kPurchaseReturnHeader[] = {
    {"tradeno", "退貨單號", Lookup, "seekibp", "inpback", "tradeno"},
    {"tradedate", "退貨日期", Date},
    {"recpno", "發票號碼"},
    {"supno", "廠商代號", Lookup, "seeksup", "sup", "supno"},
    {"addresss", "進貨地址"},
    {"remark", "備        註"},
    {"stno", "退貨庫別", Text, {}, {}, {}, "warehouse"},
    {"sendtype", "退貨方式"},
    {"monthsec", "帳款月份"},
    {"otradeno", "進貨單號", Lookup, "seekinp", "inp", "tradeno"},
    {"paymark", "沖       帳"},
    {"curtype", "幣        別", Text, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"taxmark", "稅別", TaxKind},
    {"amount", "退貨小計", Total},
    {"tax", "加值稅"},
    {"tamount", "總計金額", Total},
};

// The number and date are `prepono` and `datadate` here, so code that needs them goes through
// numberField and dateField of the variant. No address, warehouse or account month is kept, and
// the lookups for those widgets simply find nothing.
const HeaderField kRequisitionHeader[] = {
    {"prepono", "請購單號", Lookup, "seekprepo", "prepo", "prepono"},
    {"datadate", "下單日期", Date},
    {"supno", "廠商代號", Lookup, "seeksup", "sup", "supno"},
    {"payment", "付款條件"},
    {"curtype", "幣      別", Text, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"taxmark", "稅別", TaxKind},
    {"amount", "金額小計", Total},
    {"tax", "加值稅"},
    {"tamount", "總計金額", Total},
};

// The sales return's header, chosen when the variant names a batchWindow and is not a buying one.
// Its party is `ctmno`, so it also gets the read-only customer line, which the buying forms and
// the quotation lack.
const HeaderField kReturnHeader[] = {
    {"tradeno", "退貨單號", Lookup, "seekoutpback", "outback", "tradeno"},
    {"tradedate", "退貨日期", Date},
    {"recpno", "發票號碼"},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"addresss", "取貨地址"},
    {"remark", "備　　註"},
    {"otradeno", "出貨單號", Lookup, "seekoutp", "outp", "tradeno"},
    {"salesno", "業務人員"},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"stno", "出貨庫別", Text, {}, {}, {}, "warehouse"},
    {"sendtype", "送貨方式"},
    {"monthsec", "帳款月份"},
    {"curtype", "幣        別", Text, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"paymark", "沖帳狀況"},
    {"taxmark", "稅別", TaxKind},
    {"amount", "金額小計", Total},
    {"tax", "加  值  稅"},
    {"tamount", "退貨總計", Total},
};

// The grid columns of each variant. Computed columns show what the
// engine's lineShows gives; hidden ones count among the columns; the
// "costs" ones are shown only with costs.
using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The order of the rows counts. `salcno` has to stay second, because buildGrid looks at the hidden
// flag of the second column to decide on its typing mask. The hidden column still takes a
// position, so `goodno` is column 3 for the grid's signals.
const LineColumn kSaleColumns[] = {
    {.field = "line_no", .caption = "項次", .picture = Pic::Number},
    {.field = "salcno", .caption = "訂單單號", .hidden = true},
    {.field = "goodno", .caption = "貨品代號"},
    {.field = "goodname", .caption = "貨品名稱", .computed = true, .chars = 30},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "tradeqty", .caption = "銷貨數量", .picture = Pic::Quantity},
    {.field = "saleprice", .caption = "單價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總價", .picture = Pic::Amount, .computed = true},
    {.field = "cost", .caption = "單位成本", .picture = Pic::Price, .when = "costs"},
    {.field = "linecost", .caption = "成本總計", .picture = Pic::Amount, .computed = true, .when = "costs"},
};
// buildGrid lays the mask "10111110" over these columns by position: the second character, a 0,
// falls on `salcno` and the eighth, also a 0, on `saleprice2`. Adding or moving a column before
// those two means the mask must change with it.
const LineColumn kConversionColumns[] = {
    {.field = "line_no", .caption = "項次", .picture = Pic::Number},
    {.field = "salcno", .caption = "訂單單號"},
    {.field = "goodno", .caption = "貨品代號"},
    {.field = "goodname", .caption = "貨品名稱", .computed = true, .chars = 30},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "pqty1", .caption = "銷貨數量", .picture = Pic::Quantity},
    {.field = "punit1", .caption = "銷貨單位"},
    {.field = "saleprice2", .caption = "單     價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總     價", .picture = Pic::Amount, .computed = true},
    {.field = "cost", .caption = "單位成本", .picture = Pic::Price, .when = "costs"},
};
// With costs hidden, both `cost` and `profit` go, since the profit per unit would give the cost
// away: 9 columns become 7.
const LineColumn kQuotColumns[] = {
    {.field = "line_no", .caption = "項次", .picture = Pic::Number},
    {.field = "goodno", .caption = "貨品代號"},
    {.field = "goodname", .caption = "貨  品  名  稱", .computed = true, .chars = 30},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "tradeqty", .caption = "數      量", .picture = Pic::Quantity},
    {.field = "saleprice", .caption = "單      價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總      價", .picture = Pic::Amount, .computed = true},
    {.field = "cost", .caption = "單位成本", .picture = Pic::Price, .when = "costs"},
    {.field = "profit", .caption = "單位毛利", .picture = Pic::Price, .when = "costs"},
};

// `pono` is hidden in second place as `salcno` is on the sale, so the same test in buildGrid sets
// the mask. There are no "costs" columns, so the cost right does not change this grid.
const LineColumn kPurchaseColumns[] = {
    {.field = "line_no", .caption = "項次", .picture = Pic::Number},
    {.field = "pono", .caption = "採購單號", .hidden = true},
    {.field = "goodno", .caption = "貨品代號"},
    {.field = "goodname", .caption = "貨品名稱", .computed = true, .chars = 30},
    {.field = "tradeqty", .caption = "進貨數量 ", .picture = Pic::Quantity},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "saleprice", .caption = "單價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總價", .picture = Pic::Amount, .computed = true},
};
const LineColumn kPurchaseReturnColumns[] = {
    {.field = "line_no", .caption = "項次", .picture = Pic::Number},
    {.field = "goodno", .caption = "貨 品 代 號"},
    {.field = "goodname", .caption = "貨   品   名   稱", .computed = true, .chars = 30},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "tradeqty", .caption = "退貨數量", .picture = Pic::Quantity},
    {.field = "saleprice", .caption = "單    價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總       價", .picture = Pic::Amount, .computed = true},
};
// The only grid without `line_no`, in line with numberedLines being false for requisitions.
// `goodno` is therefore column 1, and code must find it through m_gridFields rather than by a
// fixed position.
const LineColumn kRequisitionColumns[] = {
    {.field = "goodno", .caption = "貨 品 代 號"},
    {.field = "goodname", .caption = "貨   品   名   稱", .computed = true, .chars = 30},
    {.field = "shipdate", .caption = "預訂交期"},
    {.field = "tradeqty", .caption = "數      量", .picture = Pic::Quantity},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "saleprice", .caption = "單      價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總       價", .picture = Pic::Amount, .computed = true},
};
const LineColumn kReturnColumns[] = {
    {.field = "line_no", .caption = "項次", .picture = Pic::Number},
    {.field = "goodno", .caption = "貨 品 代 號"},
    {.field = "goodname", .caption = "貨    品   名   稱", .computed = true, .chars = 30},
    {.field = "unit", .caption = "單位", .computed = true, .chars = 4},
    {.field = "tradeqty", .caption = "退貨數量 ", .picture = Pic::Quantity},
    {.field = "saleprice", .caption = "單    價", .picture = Pic::Price},
    {.field = "lineamount", .caption = "總       價", .picture = Pic::Amount, .computed = true},
};

// The tool tips of a form's line cells: what a click or key does there.
struct ColumnTip {
    // Compared with the `field` of a grid column, so it must be spelled as in the column tables
    // above.
    const char* field;
    const char* zh;
    const char* en;
};
// What a tip promises is carried out in cellRightClicked and cellDoubleClicked. The tables only
// hold text, so a change there needs the tip changed here too.
const ColumnTip kSaleTips[] = {
    {"saleprice", "點左鍵兩下可選擇客戶歷史銷貨價格", "Double-click to pick from the customer's past sale prices"},
};
const ColumnTip kConversionTips[] = {
    {"goodname", "按右鍵輸入貨品備註", "Right-click to type the goods remark"},
    {"pqty1", "按右鍵可計算數量", "Right-click to work out the quantity"},
    {"punit1", "按滑鼠二下可瀏覽資料", "Double-click to browse the data"},
    {"saleprice2", "點左鍵兩下可選擇客戶歷史銷貨價格", "Double-click to pick from the customer's past sale prices"},
};
// Shared by the purchase and the purchase return, which differ in their windows but not in what a
// click does on these two cells.
const ColumnTip kBuyingTips[] = {
    {"goodname", "按右鍵輸入貨品備註", "Right-click to type the goods remark"},
    {"tradeqty", "按右鍵可計算數量", "Right-click to work out the quantity"},
};
const ColumnTip kRequisitionTips[] = {
    {"tradeqty", "按右鍵可計算數量", "Right-click to work out the quantity"},
};
const ColumnTip kReturnTips[] = {
    {"goodname", "按右鍵輸入貨品備註", "Right-click to type the goods remark"},
    {"tradeqty", "按滑鼠右鍵可計算數量", "Right-click to work out the quantity"},
};
const ColumnTip kQuotTips[] = {
    {"tradeqty", "按右鍵可計算數量", "Right-click to work out the quantity"},
    {"saleprice", "按滑鼠右鍵可輸入貨品折數;按滑鼠左鍵二下可瀏覽最近報價單價",
     "Right-click to type a discount; double-click to browse the latest quoted prices"},
};

// Finds the tip of a column in the table of the variant. For the conversion-unit form and "pqty1"
// the search passes `goodname`, matches the second row and answers its Chinese or English text.
QString columnTip(const TradeVariant& v, const QString& field, bool english)
{
    // A generic lambda, because the tables have different lengths and so different array types; a
    // reference to each keeps its length for the loop.
    auto find = [&](const auto& tips) -> QString {
        for (const ColumnTip& t : tips)
            if (field == QLatin1String(t.field))
                return uiText(english, t.zh, t.en);
        // A column without a row gets an empty tip.
        return {};
    };
    // The buying test comes first and numberedLines splits it further. Then batchWindow stands for
    // the sales return and profit for the quotation. variantColumns asks about profit before
    // batchWindow; the two agree as long as no variant sets both.
    if (v.buying)
        return !v.numberedLines ? find(kRequisitionTips) : find(kBuyingTips);
    if (v.batchWindow)
        return find(kReturnTips);
    if (v.profit)
        return find(kQuotTips);
    return v.conversionUnits ? find(kConversionTips) : find(kSaleTips);
}

// Answers a view of one of the static tables, so the result stays valid after the call and nothing
// is copied. buildGrid and tradeGridFields both start from it, which keeps the fields and the
// columns in the same order.
std::span<const LineColumn> variantColumns(const TradeVariant& v)
{
    // The branches are turned into spans by hand because arrays of different lengths have no
    // common type for the conditional operator. The last one may stay an array, as it converts to
    // the span of the other branch.
    if (v.buying)
        return !v.numberedLines ? std::span<const LineColumn>(kRequisitionColumns) : v.returned ? std::span<const LineColumn>(kPurchaseReturnColumns) : kPurchaseColumns;
    if (v.profit)
        return kQuotColumns;
    if (v.batchWindow)
        return kReturnColumns;
    return v.conversionUnits ? std::span<const LineColumn>(kConversionColumns) : kSaleColumns;
}

} // namespace

// The tax type as the options 三聯 (1, tax added), 二聯 (2, tax included)
// and 零稅 (3, no tax) under its caption; choosing one while adding or
// editing recomputes the tax and the total.
QWidget* TradeForm::taxOptions(QWidget* box, const QString& caption, const QString& alias)
{
    // The row itself carries the field's name, so headerField finds the tax type like any other
    // header field, though it is neither a GetKey nor an FGetKey.
    auto* row = new QWidget(box);
    row->setObjectName(QStringLiteral("taxmark"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setObjectName(QStringLiteral("label1"));
    h->addWidget(label);
    m_taxType = new framework::OpKey(QStringLiteral("opkey_taxmark"), row, 0, Qt::Horizontal);
    m_taxType->setFlat(true);
    m_taxType->layout()->setContentsMargins(0, 0, 0, 0);
    // The options are added in the order of the codes 1, 2, 3 given above; keep that order when a
    // caption changes.
    for (const char* option : {"三聯", "二聯", "零稅"})
        m_taxType->addOption(QString::fromUtf8(option));
    m_taxType->bind(alias, QStringLiteral("taxmark"));
    h->addWidget(m_taxType, 1);
    connect(m_taxType, &framework::OpKey::chosen, this, [this](int) {
        tell(m_doc->applyTaxRule());
        refreshForm();
    });
    return row;
}

// The fields of the grid in column order. Any column with a `when` counts as a cost column here,
// so a column under another condition would vanish with the costs. For a sale this gives 10 fields
// with costs and 8 without; the hidden `salcno` is counted in both.
QStringList tradeGridFields(const TradeVariant& variant, bool costsShown)
{
    QStringList out;
    for (const LineColumn& c : variantColumns(variant))
        if (costsShown || !c.when)
            out << QLatin1String(c.field);
    return out;
}

// The document keeps a reference to the variant, so the variant passed in must outlive the form.
// The document is made before the body runs, because the caption, the command menu and the cost
// columns below ask it already.
TradeForm::TradeForm(framework::FormEnv& env, const TradeVariant& variant)
    : StdForms(env, variant.form), m_variant(variant), m_doc(std::make_unique<TradeDocument>(env.g, session(), variant))
{
    setWindowTitle(m_doc->caption());
    pxytype = 2;
    m_layout = new framework::DocumentLayout(*this, 3);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = QLatin1String(variant.headerView);
    m_cmdmenu->pitemtables = {QLatin1String(variant.lineView)};
    m_cmdmenu->pmainfield = QLatin1String(variant.numberField);
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->pdelask = false;
    m_cmdmenu->bind(*m_doc);
    // The question is asked here and not left to the menu, since a "no" has to reach
    // deleteDeclined, which writes the declined delete to the change log. Answering false stops
    // the delete.
    m_cmdmenu->beforeDelete = [this]() {
        if (core::msgbox(g(), uiText(g().english(), "Y確定刪除本筆資料", "YDelete this record?")) == core::Answer::Yes)
            return true;
        m_doc->deleteDeclined();
        return false;
    };
    m_cmdmenu->seekprg = [this]() { query(); };
    m_cmdmenu->printprg = [this]() {
        // A window named by the variant wins. Otherwise a buying form puts "p" before its own
        // name, so "input" prints through "pinput"; the quotation and the two sales forms have
        // fixed names.
        const QString window = m_variant.printWindow ? QLatin1String(m_variant.printWindow)
            : m_variant.buying                   ? u'p' + m_variant.form
            : m_variant.profit                   ? QStringLiteral("pquot")
            : m_variant.conversionUnits          ? QStringLiteral("poutput1")
                                                 : QStringLiteral("poutput");
        // `this->` is needed: inside the constructor the plain name `env` means the parameter,
        // which the lambda does not capture.
        framework::FormEnv& e = this->env();
        if (e.registry && e.registry->contains(window))
            e.registry->openModal(e, window, {m_doc->header().value(QLatin1String(m_variant.numberField))});
    };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = QLatin1String(variant.headerView);
    m_pointer->pitemtables = {QLatin1String(variant.lineView)};
    m_layout->setToolbar(m_cmdmenu, m_pointer);
    // This order must hold. buildHeader sets m_headerBox, in which buildButtons and buildCommands
    // look for the tax entry, and buildCommands adds its buttons to the maps buildButtons has
    // begun.
    buildHeader();
    buildGrid();
    buildButtons();
    buildCommands();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = helpTopicOf(variant.form);
    m_layout->setFooter(help);
}

TradeForm::~TradeForm() = default;

Status TradeForm::openData() { return m_doc->open(); }

void TradeForm::load()
{
    // customerLeft and batchInsert leave a customer code in cCtmtemp; it is emptied so that none
    // from earlier work is carried along.
    cCtmtemp.clear();
    enableByRegistry();
}

// Lays out the header from the variant's table, then adds behaviour by field name: the customer
// rules on the lookups, the engine's leave rules on plain entries, the hidden cost total, the
// customer line and the user fields. A name the table lacks is passed over, which lets one method
// serve all the variants.
void TradeForm::buildHeader()
{
    QWidget* box = m_layout->body();
    m_headerBox = box;
    using Fields = std::span<const HeaderField>;
    // Starts from the quotation's or the sale's table and replaces it for the buying forms and the
    // sales return. The conversion-unit form has no table of its own and keeps the sale's.
    Fields fields = m_variant.profit ? Fields(kQuotHeader) : Fields(kSaleHeader);
    if (m_variant.buying)
        fields = !m_variant.numberedLines ? Fields(kRequisitionHeader) : m_variant.returned ? Fields(kPurchaseReturnHeader) : Fields(kPurchaseHeader);
    else if (m_variant.batchWindow)
        fields = kReturnHeader;
    const QString alias = QLatin1String(m_variant.headerView);
    // Read once while the form is built, so a changed setting shows the next time a form is made.
    const std::pair<const char*, bool> conditions[] = {
        {"currency", g().getmark(m278_currency, 1) == u"1"},
        {"warehouse", g().getNmark(QStringLiteral("5"), m5_155_warehouse, 1) != u"0"},
        {"slip", g().getmark(core::m282_slipfmt, 1) != u"0"},
        {"headerdiscount", g().getmark(m271_saleprice, 1) == u"4"},
    };
    // Both lambdas hold references to locals of this method, so addFields has to be done with them
    // when it returns.
    m_layout->addFields(
        fields,
        [&](const HeaderField& f) -> QWidget* {
            const QString field = f.fieldName();
            if (f.entry == TaxKind)
                return taxOptions(box, f.captionText(), alias);
            if (f.entry == Lookup) {
                auto* key = framework::lookupField(box, alias, f, f.captionText(), field == QLatin1String(m_variant.numberField));
                // Just the document's own party gets the customer rules. `ctmno2` is also a lookup
                // on customers, but leaving it must not refill the document with that customer's
                // terms.
                if (field == u"ctmno" || field == u"supno")
                    connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { customerLeft(false); });
                return key;
            }
            auto* entry = framework::entryField(box, alias, f, f.captionText());
            // Totals read as the grid's amounts do.
            if (f.entry == Total)
                entry->text1()->picture = core::numberPictures(g()).cAmopic;
            return entry;
        },
        [&](const QString& when) {
            for (const auto& [name, on] : conditions)
                if (when == QLatin1String(name))
                    return on;
            // A condition name missing from the list above hides its field, so a new `when` in a
            // header table needs an entry there.
            return false;
        });
    // Costs stay hidden without the cost right.
    if (!m_doc->costsShown() && m_variant.costTotalField)
        if (QWidget* cost = box->findChild<QWidget*>(QLatin1String(m_variant.costTotalField)))
            cost->hide();
    // The header fields' leave rules run in the engine.
    const std::pair<QString, Status (TradeDocument::*)()> rules[] = {
        {QLatin1String(m_variant.dateField), &TradeDocument::dateLeft}, {QStringLiteral("addresss"), &TradeDocument::addressLeft},
        {QStringLiteral("curtype"), &TradeDocument::currencyLeft},      {QStringLiteral("discrate"), &TradeDocument::headerDiscountLeft},
        {QStringLiteral("tax"), &TradeDocument::taxLeft}};
    // Fields the variant does not show are not found and get no connection: the requisition has no
    // `addresss`, and `discrate` exists only where prices come from the header's discount. The
    // init capture `rule = rule` copies the method pointer, since the loop's own variable is gone
    // when the signal comes.
    for (const auto& [field, rule] : rules)
        if (auto* entry = qobject_cast<framework::GetKey*>(box->findChild<QWidget*>(field)))
            connect(entry->text1(), &QLineEdit::editingFinished, this, [this, rule = rule]() {
                // editingFinished also comes when the focus merely passes through the entry while
                // browsing. The rules write to the header, so they must not run then.
                if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
                    return;
                // get() is needed because a unique_ptr has no `->*` operator of its own.
                tell((m_doc.get()->*rule)());
                refreshForm();
            });
    if (!m_variant.profit && !m_variant.buying) {
        // The customer's name, contact, telephones, mobile (or the open
        // balance with `pshowunpay`) and ID, read only.
        m_customerInfo = new QLabel(box);
        m_customerInfo->setObjectName(QStringLiteral("ctminfo"));
        m_layout->addFieldRow(m_customerInfo);
        // Tied to the refresh rather than to the customer field, so the line also follows when the
        // user moves to another document.
        connect(this, &StdForms::refreshed, this, &TradeForm::showCustomer);
    }
    // User field k shows when the user fields are on and its own switch is;
    // its caption is the eight characters its settings give.
    for (int k = 1; k <= 5; ++k) {
        auto* udf = box->findChild<framework::GetKey*>(QStringLiteral("udfkey%1").arg(k));
        if (!udf)
            continue;
        // Each user field takes nine characters of the setting: its switch, then eight for the
        // caption. Counted from m5_101_udfshown, field 1 has its switch at +0 and its caption at
        // +1 to +8, field 2 its switch at +9 and its caption at +10 to +17.
        const int at = m5_101_udfshown + 9 * (k - 1);
        udf->setVisible(g().getNmark(QStringLiteral("5"), m5_100_udfields, 1) == u"1" && g().getNmark(QStringLiteral("5"), at, 1) == u"1");
        // A blank caption in the settings leaves the one from the header table.
        if (const QString caption = g().getNmark(QStringLiteral("5"), at + 1, 8).trimmed(); !caption.isEmpty())
            udf->label1()->setText(caption);
    }
}

// Makes the line grid from the variant's columns and connects its three kinds of events: a value
// taken into a cell, a move from one cell to another, and the mouse. The engine does the work in
// each case; this method only translates positions into field names.
void TradeForm::buildGrid()
{
    m_grid = new framework::XBrowse(*this, this);
    m_grid->pbrowselect = QLatin1String(m_variant.lineView);
    // Has to be set before the columns are filtered below, as the filter keeps exactly these
    // fields. Position n of the grid is then entry n - 1 of this list.
    m_gridFields = tradeGridFields(m_variant, m_doc->costsShown());
    // Pictures by the decimals settings; the goods cell opens `seekgood`
    // (the engine checks the code when the cell is left); Enter moves down
    // from the last column that is shown of the amount and cost columns.
    const core::NumberPictures pictures = core::numberPictures(g());
    // The computed columns ask the engine when they are shown, with rows counted from 0. The
    // engine's cell rules, by contrast, count rows from 1.
    QList<framework::GridColumn> columns = framework::gridColumns(
        variantColumns(m_variant), pictures, [doc = m_doc.get()](int row, const QString& field) { return doc->lineShows(row, field); });
    columns.removeIf([this](const framework::GridColumn& col) { return !m_gridFields.contains(col.field); });
    for (framework::GridColumn& col : columns) {
        const QString field = col.field;
        col.tip = columnTip(m_variant, field, g().english());
        if (field == u"goodno") {
            framework::LookupSpec goods;
            goods.pshowform = QStringLiteral("seekgood");
            goods.pshowselect = QStringLiteral("goods");
            goods.pshowkey = QStringLiteral("goodno");
            goods.pshoworder = QStringLiteral("goodn");
            goods.pexitcond = framework::exitcond::always;
            col.lookup = goods;
        }
    }
    // Enter in the line's last amount column goes down a row: the cost
    // column where costs are kept (main 272 "1"), else the amount.
    const QString downField = m_variant.profit ? QStringLiteral("profit")
                              : !m_variant.buying && !m_variant.batchWindow && g().getmark(m272_costcols, 1) == u"1"
                                  ? QStringLiteral("cost")
                                  : QStringLiteral("lineamount");
    for (framework::GridColumn& col : columns)
        col.enterMovesDown = col.field == downField;
    // The order number is never typed; the conversion-unit price is set by
    // its defaults and dialogs only.
    if (m_variant.conversionUnits)
        m_grid->pbrowmark = QStringLiteral("10111110");
    else if (columns.size() > 1 && columns[1].hidden)
        m_grid->pbrowmark = QStringLiteral("10");
    m_grid->setRowHeight(30);
    m_grid->setColumns(columns);
    // A value taken into a quantity, price or cost cell moves the totals at once.
    connect(m_grid, &framework::XBrowse::cellCommitted, this, [this](int, int column) {
        // The grid counts columns from 1 and the list from 0. value() answers an empty name for a
        // position outside the list, and an empty name matches none of the fields tested below.
        const QString field = m_gridFields.value(column - 1);
        static const QStringList moving{QStringLiteral("tradeqty"), QStringLiteral("pqty1"), QStringLiteral("saleprice"),
                                        QStringLiteral("saleprice2"), QStringLiteral("cost")};
        // Values of other columns, such as the goods code, do not pass through here; their effect
        // on the totals comes from the leave rules in cellLeft.
        if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !moving.contains(field))
            return;
        tell(m_doc->recomputeAmounts());
        refreshForm();
    });
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
        // The old cell is left before the new position is noted. The other way round, the rules
        // would run on the cell just entered and the typed one would go unchecked.
        cellLeft(m_lastRow, m_lastColumn);
        m_lastColumn = column;
        m_lastRow = m_grid->pnowrecno;
        // Entering the quantity cell reads the goods again.
        const QString entered = m_gridFields.value(column - 1);
        if ((entered == u"tradeqty" || entered == u"pqty1") && (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing) && m_lastRow > 0)
            tell(m_doc->quantityEntered(m_lastRow));
    });
    // A right-click on a cell opens that column's dialog.
    m_grid->grid1()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->grid1(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_grid->grid1()->indexAt(at);
        // A click beside or below the rows hits no cell.
        if (!index.isValid())
            return;
        // The dialogs work on the current line of the cursor, not on a position handed to them, so
        // the clicked cell becomes the current one before its dialog opens.
        m_grid->grid1()->setCurrentIndex(index);
        cellRightClicked(m_gridFields.value(index.column()));
    });
    connect(m_grid->grid1(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { cellDoubleClicked(m_gridFields.value(index.column())); });
    m_layout->setLines(m_grid);
}

// Runs the engine's rule for the cell just left. Rows and columns count from 1, and anything lower
// means there was no cell to leave. pickGoods calls this too, so a goods code taken from its
// window passes the same rule as a typed one. Warnings about stock or cost are shown but do not
// undo the value; fields without a rule only cause the redraw.
void TradeForm::cellLeft(int row, int column)
{
    if (row <= 0 || column <= 0 || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing))
        return;
    const QString field = m_gridFields.value(column - 1);
    if (field == u"goodno") {
        // The callback runs when the code is not on file. `started` tells a window that opened
        // from one that could not, and an empty answer counts as cancelled, so the code is then
        // refused.
        tell(m_doc->goodsLeft(row, false, [this](const QString& typed) {
            bool started = false;
            const QVariant v = env().registry ? env().registry->openModal(env(), QStringLiteral("newgoods"), {typed}, &started) : QVariant();
            return started ? v.toString() : QString();
        }));
    } else if (field == u"punit1") {
        tell(m_doc->salesUnitLeft(row));
    } else if (field == u"tradeqty" || field == u"pqty1") {
        // The mode goes along because the engine gives the safety-stock warning only while a
        // document is being added.
        if (const QString w = m_doc->quantityLeft(row, pcondflag == framework::ScreenMode::Adding); !w.isEmpty())
            core::msgbox(g(), w);
    } else if (field == u"saleprice" || field == u"saleprice2") {
        if (const QString w = m_doc->priceLeft(row); !w.isEmpty())
            core::msgbox(g(), w);
    } else if (field == u"cost") {
        tell(m_doc->recomputeAmounts());
    }
    refreshForm();
}

// Makes a helper button and enters it in both maps under its name. `opens` is empty where no
// single window belongs to the button. Names must be unique within a form: "copybtn" appears here
// and in buildCommands, but under opposite tests of the variant.
QPushButton* TradeForm::addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click)
{
    return framework::addHelperButton(*this, m_buttons, m_opens, name, caption, opens, click);
}

void TradeForm::buildButtons()
{
    // The navigator's browse button lists the form's documents, disabled until its list is there.
    if (const DocumentBrowse* b = documentBrowse(m_variant.form)) {
        // The handler keeps the pointer, so the entry documentBrowse answers must live as long as
        // the form.
        m_pointer->browseHandler = [this, b]() { browseDocuments(*b); };
        // The navigator's own button is put into the maps by hand, as it is not made by addButton,
        // so that enableByRegistry treats it like the rest.
        m_buttons.insert(QStringLiteral("browbtn"), m_pointer->browbtn());
        m_opens.insert(QStringLiteral("browbtn"), QLatin1String(b->window));
    }
    // The sales return leaves here with its own set of buttons, so a button added further down
    // does not reach it.
    if (m_variant.batchWindow) {
        buildReturnButtons();
        return;
    }
    const bool en = g().english();
    if (m_variant.buying) {
        // The supplier query window and the batch pick of the buying forms.
        addButton(QStringLiteral("supquery"), QStringLiteral("....."), QStringLiteral("supssfmt"), [this]() {
            if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
                return;
            const QVariant v = env().registry->openModal(env(), QStringLiteral("supssfmt"));
            const QString code = v.isValid() && !isNoShow(v.toString()) ? v.toString().trimmed() : QString();
            tell(m_doc->header().setValue(QStringLiteral("supno"), code));
            customerLeft(false);
        })->setToolTip(m_variant.returned ? QStringLiteral("廠商多重查詢") : QStringLiteral("按右鍵可查詢廠商資料"));
        // A requisition is the start of the chain and has no earlier document to pull. A purchase
        // pulls a requisition, a return pulls a purchase, and pullLines makes the same choice
        // again on the click.
        if (m_variant.numberedLines)
            addButton(QStringLiteral("pullbtn"), m_variant.returned ? QStringLiteral("代入進貨") : QStringLiteral("代請購"),
                      m_variant.returned ? QStringLiteral("lookinp1") : QStringLiteral("lookprepo1"), [this]() { pullLines(); })
                ->setToolTip(m_variant.returned ? QStringLiteral("代入進貨單資料") : QStringLiteral("代入請購單資料"));
        if (m_variant.numberedLines && !m_variant.returned)
            addButton(QStringLiteral("supgoodsbtn"), QStringLiteral("廠商貨品"), QStringLiteral("getgoods1"), [this]() { supplierGoods(); });
        // The name is also what batchInsert opens: it reads the entry of "batchbtn" in m_opens, so
        // the choice between the two windows is made only here.
        const QString batch = m_variant.numberedLines ? QStringLiteral("ipgoodadd") : QStringLiteral("pogoodadd");
        addButton(QStringLiteral("batchbtn"), uiText(en, "整批代入", "Batch"), batch, [this]() { batchInsert(); })
            ->setToolTip(QStringLiteral("整批代入資料做代入"));
        addTaxIncludedButton();
        if (m_variant.numberedLines && !m_variant.returned)
            addAddressButton();
        // The tax is typed, or its rate picked by a right-click, where setting 2:121 lets it.
        if (m_headerBox)
            if (auto* tax = m_headerBox->findChild<framework::GetKey*>(QStringLiteral("tax")))
                tax->text1()->setToolTip(QStringLiteral("按右鍵可自行輸入稅率"));
        return;
    }
    addButton(QStringLiteral("ctmquery"), QStringLiteral("....."), QStringLiteral("outpcsfmt"), [this]() { customerQuery(); });
    if (!m_variant.conversionUnits)
        addButton(QStringLiteral("discbtn"), QStringLiteral("％"), QStringLiteral("getdiscrate"), [this]() { discountLines(); })
            ->setToolTip(uiText(en, "整批單價折數", "Discount every price"));
    addTaxIncludedButton();
    addButton(QStringLiteral("batchbtn"), uiText(en, "整批代入", "Batch"), m_variant.profit ? QStringLiteral("qtgoodadd") : QStringLiteral("opgoodadd"),
              [this]() { batchInsert(); })
        ->setToolTip(uiText(en, "整批代入資料做代入", "Bring in goods in a batch"));
    if (!m_variant.profit && !m_variant.conversionUnits)
        addButton(QStringLiteral("labelbtn"), uiText(en, "印條碼(&Y)", "Labels (&Y)"), QStringLiteral("plabelg2"), [this]() {
            if (pcondflag != framework::ScreenMode::Browsing) {
                core::msgbox(g(), uiText(g().english(), "S 此功能在查詢狀態下才可以使用", "S This works only while browsing"));
                return;
            }
            // The user's right counts only where main 40 is "1"; with it off, the test is skipped
            // and the labels open for anyone.
            if (g().getmark(core::m40_password, 1) == u"1" && !g().urAt(7, 1).startsWith(u'1')) {
                core::msgbox(g(), uiText(g().english(), "S 使用權限不足,不可使用此功能", "S You have no right to use this function"));
                return;
            }
            if (env().registry)
                env().registry->openModal(env(), QStringLiteral("plabelg2"),
                                          {7, 1, QStringLiteral("OUT"), m_doc->header().value(QStringLiteral("tradeno"))});
            refreshForm();
        });
    // No window is named, because copyIn picks between `lookquot1` and `choiceqt` on the click, by
    // whether a customer is entered.
    if (!m_variant.profit)
        addButton(QStringLiteral("copybtn"),
                  m_variant.conversionUnits ? uiText(en, "代入報價(&Q)", "Copy (&Q)") : uiText(en, "代報價(&Q)", "Copy (&Q)"), {},
                  [this]() { copyIn(); })
            ->setToolTip(uiText(en, "代入報價資料或按快速鍵Alt+Q", "Copy a quotation in (Alt+Q)"));
    if (!m_variant.profit) {
        addButton(QStringLiteral("invbtn"), QStringLiteral("發票列印"), {}, [this]() { handOffInvoice(); })
            ->setVisible(g().getNmark(QStringLiteral("5"), m5_212_marks, 1) != u"0");
        addButton(QStringLiteral("cashbtn"), uiText(en, "收現金(&F)", "Cash (&F)"), QStringLiteral("getmoney"), [this]() { takeCash(); })
            ->setToolTip(uiText(en, "結帳或按快速鍵Alt+F", "Take cash (Alt+F)"));
        // The picture beside the button takes cash as the button does.
        auto* picture = addButton(QStringLiteral("cashpic"), {}, QStringLiteral("getmoney"), [this]() { takeCash(); });
        picture->setIcon(QIcon(cashPicture()));
        picture->setIconSize(QSize(24, 24));
        picture->setFlat(true);
        picture->setToolTip(uiText(en, "結帳或按快速鍵Alt+F", "Take cash (Alt+F)"));
    }
    addAddressButton();
}

// The button is made in any case and shown only with setting 2:121 at "1", the same value that
// lets the tax be typed by hand in buildCommands.
void TradeForm::addTaxIncludedButton()
{
    auto* taxIncluded = addButton(QStringLiteral("taxinbtn"), QStringLiteral("..."), {}, [this]() { taxIncludedToNet(); });
    taxIncluded->setToolTip(uiText(g().english(), "將單價含稅轉未稅", "Turn tax-included prices into net prices"));
    taxIncluded->setVisible(g().get2mark(m2_121_typedtax, 1) == u"1");
}

void TradeForm::taxIncludedToNet()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    // The engine calls back while a difference above one unit remains. The answer 6 ends the
    // adjusting, and any other answer lets it go on. The amount is padded to 14 characters, so a
    // difference of 3 without decimals stands after 13 blanks.
    tell(m_doc->taxIncludedToNet([this](const Decimal& d) {
        return core::msgbox(g(), uiText(g().english(), "Y自動調整稅金後,仍有", "YAfter adjusting the tax there is still a difference of ")
                                     + d.toString(m_doc->decimals().amount).rightJustified(14, u' ')
                                     + uiText(g().english(), "元差額,手動自行調整", "; adjust it by hand"))
            != 6;
    }));
    refreshForm();
}

void TradeForm::addAddressButton()
{
    addButton(QStringLiteral("addrbtn"), QStringLiteral("..."), QStringLiteral("getaddr"), [this]() {
        if (!env().registry || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing))
            return;
        const QString more = env().registry->openModal(env(), QStringLiteral("getaddr")).toString();
        if (more.isEmpty())
            return;
        store::Cursor& h = m_doc->header();
        // The answer is added to the end of the address, whose trailing blanks are cut first;
        // otherwise the padding would stand between the two parts. An empty answer has returned
        // already and leaves the address untouched.
        tell(h.setValue(QStringLiteral("addresss"), QString(h.value(QStringLiteral("addresss")).toString().trimmed() + more)));
        refreshForm();
    })->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
}

void TradeForm::browseDocuments(const DocumentBrowse& b)
{
    cTradeno = QString(10, u' ');
    // The list may answer the number padded with blanks. cTradeno keeps it as it came, while the
    // blank test and goTo use the trimmed form.
    const QString key = framework::openBrowseList(*this, QLatin1String(b.window), b.set(), m_browse);
    if (key.trimmed().isEmpty())
        return;
    cTradeno = key;
    // A document deleted meanwhile leaves the form on the first document.
    tell(m_doc->set().goTo(key.trimmed()));
    refreshForm();
}

// Takes cash for the document shown, in a fixed order: the checks, the figures from
// openCounterCash, the window, and only after its confirmation the write. Each step that fails
// shows its message and ends the work, so nothing is written before the user has confirmed.
void TradeForm::takeCash()
{
    const bool en = g().english();
    // With no document on the form the number is blank, and it is left to mayTakeCounterCash to
    // answer for that.
    const QString number = m_doc->header().hasCurrent() ? m_doc->header().value(QLatin1String(m_variant.numberField)).toString() : QString();
    if (!tell(mayTakeCounterCash(env().store, g(), pcondflag, number)))
        return;
    // The receipt it writes needs the add right of the receipt function.
    if (passwordsOn() && core::functionRight(g(), 5, 7).mid(1, 1) == u"0") {
        core::msgbox(g(), uiText(en, "W您沒有新增收款單的權限", "WYou have no right to add receipts"));
        return;
    }
    // The window receives a pointer to this local and fills in `confirmed` and `taken`. That works
    // only because openModal returns after the window has closed; a window that stayed open would
    // hold a dangling pointer.
    CounterCashCall call;
    auto opened = openCounterCash(env().store, g(), number);
    if (!tell(opened.status()))
        return;
    call.cash = *opened;
    if (!call.cash.notice.isEmpty())
        core::msgbox(g(), call.cash.notice);
    if (!env().registry || !env().registry->contains(QStringLiteral("getmoney")))
        return;
    env().registry->openModal(env(), QStringLiteral("getmoney"), {QVariant::fromValue(&call)});
    if (!call.confirmed)
        return;
    auto written = writeCounterCash(g(), env().store, call.cash, call.taken);
    // Reloading comes before the test of the result, so the form shows what is stored whether the
    // write succeeded or not.
    tell(m_doc->set().goTo(number.trimmed()));
    refreshForm();
    if (!tell(written.status()))
        return;
    writeLog(*written, uiText(en, "收現金", "Cash"));
    // The cash is written by now. If the closing text cannot be read, its error message is shown
    // instead and the receipt stays.
    auto done = counterCashDoneText(env().store, number);
    core::msgbox(g(), done ? *done : done.message());
}

void TradeForm::handOffInvoice()
{
    // Browse mode only; the hand-off changes the document, so it needs the edit right.
    if (pcondflag != framework::ScreenMode::Browsing)
        return;
    if (!hasRight(4)) {
        core::msgbox(g(), uiText(g().english(), "W無此權限", "WYou have no right to do this"));
        return;
    }
    const QString number = m_doc->header().value(QLatin1String(m_variant.numberField)).toString();
    // The hand-off asks its questions through the callback, so it needs no window of its own;
    // anything but Yes counts as a no.
    auto done = handOffEInvoice(env().store, g(), {number, [this](const QString& q) { return core::msgbox(g(), q) == core::Answer::Yes; }});
    // An empty answer is not a failure but means there is nothing to report, so neither a log
    // entry nor a message follows.
    if (!tell(done.status()) || done->isEmpty())
        return;
    writeLog(number, QStringLiteral("發票列印"));
    // The hand-off works on the stored document, so it is fetched again before the form is
    // redrawn.
    tell(m_doc->set().goTo(number.trimmed()));
    refreshForm();
    core::msgbox(g(), *done);
}

void TradeForm::enableByRegistry()
{
    // Needs both maps complete, which they are once the constructor has run; load and afterStart
    // each call it.
    enableRegisteredOpeners(m_buttons, m_opens);
}

// Answers a null pointer for a name the variant did not add, so callers test the result.
QPushButton* TradeForm::button(const QString& name) const { return m_buttons.value(name); }

QStringList TradeForm::gridFields() const { return m_gridFields; }

// Leaves the party field, on the buying forms the supplier. Code that sets the party itself calls
// this as well, because writing to the header does not run the lookup's own signal. The answer
// says whether the code was accepted; on a refusal cCtmtemp keeps its earlier value.
bool TradeForm::customerLeft(bool picked)
{
    const bool ok = tell(m_doc->customerLeft(picked, [this](const QString& typed) {
        bool started = false;
        const QVariant v = env().registry ? env().registry->openModal(env(), QStringLiteral("newctm"), {typed}, &started) : QVariant();
        return started ? v.toString() : QString();
    }));
    if (ok)
        cCtmtemp = m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed();
    refreshForm();
    return ok;
}

void TradeForm::pickGoods()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    // The window's inputs have fixed widths: a customer "A01" is padded with 7 blanks to 10
    // characters. cSelgoodno starts as 20 blanks, so a window closed without an answer leaves it
    // blank and the line is not changed.
    cSelctmno = m_doc->header().value(QStringLiteral("ctmno")).toString().left(10).leftJustified(10, u' ');
    cSelgoodno = QString(20, u' ');
    const QVariant answer = env().registry->openModal(env(), QStringLiteral("getgoods"));
    if (answer.isValid())
        cSelgoodno = answer.toString();
    if (cSelgoodno.trimmed().isEmpty())
        return;
    // Going through cellLeft checks the code and fills price, cost and units as after typing.
    // indexOf counts from 0 and cellLeft from 1, hence the + 1: on a sale `goodno` is entry 2 and
    // column 3. cellLeft redraws by itself, so only the failed branch has to.
    if (tell(m_doc->lines().setValue(QStringLiteral("goodno"), cSelgoodno.trimmed())))
        cellLeft(row, int(m_gridFields.indexOf(QStringLiteral("goodno"))) + 1);
    else
        refreshForm();
}

void TradeForm::query()
{
    if (!env().registry)
        return;
    // A window named by the variant comes first; the two sales forms share the last one.
    const QString window = m_variant.queryWindow ? QLatin1String(m_variant.queryWindow)
        : m_variant.buying ? (!m_variant.numberedLines ? QStringLiteral("preposfmt")
                              : m_variant.returned     ? QStringLiteral("ibpsfmt")
                                                       : QStringLiteral("inpsfmt"))
        : m_variant.profit ? QStringLiteral("quosfmt")
                           : QStringLiteral("outpsfmt");
    bool started = false;
    const QString answer = env().registry->openModal(env(), window, {}, &started).toString();
    // Without `started`, a window that could not open would look like an empty answer and the form
    // would go looking for a document with a blank number.
    if (!started || isNoShow(answer))
        return;
    cTradeno = answer;
    tell(m_doc->set().goTo(answer.trimmed()));
    refreshForm();
}

void TradeForm::customerQuery()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    // Blank until the window gives a real code. A cancelled window or a blank answer therefore
    // ends below, and the header keeps the customer it has.
    cCtmno = QString(10, u' ');
    const QVariant v = env().registry->openModal(env(), QStringLiteral("outpcsfmt"));
    if (v.isValid() && !isNoShow(v.toString()) && !v.toString().trimmed().isEmpty())
        cCtmno = v.toString();
    if (cCtmno.trimmed().isEmpty())
        return;
    if (tell(m_doc->header().setValue(QStringLiteral("ctmno"), cCtmno.trimmed())))
        customerLeft(false);
}

void TradeForm::discountLines()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    const auto values = readValueAnswer(env().registry->openModal(env(), QStringLiteral("getdiscrate")).toString(), {{8, 2}});
    // No values means the dialog was left without an answer, and the prices stay. Otherwise the
    // value is a percentage of the present price: 90 turns a price of 200 into 180, and a second
    // 90 then works on the 180.
    if (!values)
        return;
    tell(m_doc->discountAll(values->value(0)));
    refreshForm();
}

// Copies an earlier document in, by one of two ways. With a customer entered, the user picks among
// that customer's quotations and the header's terms stay (`false`). With none, the choice window
// may name a quotation, which then brings its customer and terms too (`true`), or a sales
// document.
void TradeForm::copyIn()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || m_variant.profit)
        return;
    framework::ScreenRegistry& registry = *env().registry;
    if (!m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed().isEmpty()) {
        auto quotations = m_doc->customerQuotations();
        if (!tell(quotations.status()))
            return;
        // An empty list comes back as a success, so the message is given here and the list window
        // is not opened.
        if (quotations->isEmpty()) {
            core::msgbox(g(), uiText(g().english(), "S 報價單資料中,並無此客戶的資料", "S This customer has no quotations"));
            return;
        }
        QVariantList rows;
        // The list window knows only neutral names: number, date, party, partyName and two values.
        // pullLines fills the same names from other fields.
        for (const QVariantMap& q : *quotations)
            rows << QVariantMap{{QStringLiteral("number"), q.value(QStringLiteral("quotno"))}, {QStringLiteral("date"), q.value(QStringLiteral("datadate"))},
                                {QStringLiteral("party"), q.value(QStringLiteral("ctmno"))}, {QStringLiteral("partyName"), q.value(QStringLiteral("ctmname"))},
                                {QStringLiteral("value0"), q.value(QStringLiteral("tamount"))}, {QStringLiteral("value1"), q.value(QStringLiteral("vaidity"))}};
        // QVariant(rows) packs the whole list into one argument. Without it the braces could take
        // the rows themselves as the argument list, and each row would arrive as an argument of
        // its own.
        const QString chosen = registry.openModal(env(), QStringLiteral("lookquot1"), QVariantList{QVariant(rows)}).toString().trimmed();
        if (!chosen.isEmpty())
            tell(m_doc->copyFromQuotation(chosen, false));
    } else {
        const QVariantMap chosen = registry.openModal(env(), QStringLiteral("choiceqt")).toMap();
        const QString quot = chosen.value(QStringLiteral("quotno")).toString().trimmed();
        const QString trade = chosen.value(QStringLiteral("tradeno")).toString().trimmed();
        // If the answer holds both numbers, the quotation wins.
        if (!quot.isEmpty())
            tell(m_doc->copyFromQuotation(quot, true));
        else if (!trade.isEmpty())
            tell(m_doc->copyFromSalesDocument(trade));
    }
    refreshForm();
}

void TradeForm::supplierGoods()
{
    store::Cursor& l = m_doc->lines();
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !l.hasCurrent())
        return;
    // The line's number is read before the window opens, so the rule below runs on the line the
    // user started from.
    const int row = l.recno();
    const QString code = env().registry->openModal(env(), QStringLiteral("getgoods1"),
                                                   {m_doc->header().value(QStringLiteral("supno")).toString().trimmed()})
                             .toString()
                             .trimmed();
    if (code.isEmpty() || isNoShow(code))
        return;
    // Passes `true`, so the code counts as picked and is taken as it is. pickGoods differs here:
    // it goes through cellLeft, which treats the code as typed.
    if (tell(l.setValue(QStringLiteral("goodno"), code)))
        tell(m_doc->goodsLeft(row, true));
    refreshForm();
}

// Takes the lines of an earlier document into a purchase (from a requisition) or a purchase return
// (from a purchase). With a supplier entered the user picks from that supplier's documents, and
// with none the source document brings its supplier along.
void TradeForm::pullLines()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_variant.buying)
        return;
    framework::ScreenRegistry& registry = *env().registry;
    const bool supplier = !m_doc->header().value(QStringLiteral("supno")).toString().trimmed().isEmpty();
    if (supplier) {
        auto sources = m_variant.returned ? m_doc->supplierPurchases() : m_doc->supplierRequisitions();
        if (!tell(sources.status()))
            return;
        // The two sources name their number and date differently, and the last column shows the
        // invoice number of a purchase but the salesperson of a requisition.
        const QString number = m_variant.returned ? QStringLiteral("tradeno") : QStringLiteral("prepono");
        const QString date = m_variant.returned ? QStringLiteral("tradedate") : QStringLiteral("datadate");
        const QString last = m_variant.returned ? QStringLiteral("recpno") : QStringLiteral("salesno");
        QVariantList rows;
        for (const QVariantMap& r : *sources)
            rows << QVariantMap{{QStringLiteral("number"), r.value(number)}, {QStringLiteral("date"), r.value(date)},
                                {QStringLiteral("party"), r.value(QStringLiteral("supno"))}, {QStringLiteral("partyName"), r.value(QStringLiteral("supname"))},
                                {QStringLiteral("value0"), r.value(QStringLiteral("tamount"))}, {QStringLiteral("value1"), r.value(last)}};
        const QString list = m_variant.returned ? QStringLiteral("lookinp1") : QStringLiteral("lookprepo1");
        const QString chosen = registry.openModal(env(), list, QVariantList{QVariant(rows)}).toString().trimmed();
        if (!chosen.isEmpty())
            tell(m_variant.returned ? m_doc->copyFromPurchase(chosen, false) : m_doc->copyFromRequisition(chosen, false));
    } else if (m_variant.returned) {
        // No window opens in this case: the purchase is the one typed into `otradeno`. A number
        // not on file comes back as a failure with its message.
        tell(m_doc->copyFromPurchase(m_doc->header().value(QStringLiteral("otradeno")).toString(), true));
    } else {
        const QString chosen = registry.openModal(env(), QStringLiteral("choiceprepo")).toString().trimmed();
        if (!chosen.isEmpty())
            tell(m_doc->copyFromRequisition(chosen, true));
    }
}

void TradeForm::batchInsert()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    cCtmtemp = m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed();
    // Opens whichever window buildButtons recorded for this variant, with the customer's code as
    // its argument.
    const QVariant answer = env().registry->openModal(env(), m_opens.value(QStringLiteral("batchbtn")), {cCtmtemp});
    QList<TradeDocument::BatchRow> rows;
    for (const BatchPickRow& r : batchRowsFrom(answer))
        rows.append({r.ticked, r.goodno, r.tradeqty, r.listprice});
    // Called even when no row came back, since the engine itself refuses an empty pick with a
    // message and leaves the lines as they are.
    tell(m_doc->insertBatch(rows));
    refreshForm();
}

void TradeForm::copyQuotation()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_variant.profit)
        return;
    const QString number = env().registry->openModal(env(), QStringLiteral("quotadd")).toString();
    if (number.trimmed().isEmpty())
        return;
    // From here the engine replaces the customer, date, terms, totals and lines of the quotation
    // being typed, so an empty answer has to return before this.
    tell(m_doc->copyIntoQuotation(number));
    refreshForm();
}

void TradeForm::lineRemark()
{
    // There is no test of the mode here. cellRightClicked has made it, and the mode is handed to
    // the window with the line's other arguments.
    if (!env().registry || !m_doc->lines().hasCurrent())
        return;
    const QString window = m_variant.buying ? (!m_variant.numberedLines ? QStringLiteral("preitemrem")
                                               : m_variant.returned     ? QStringLiteral("inpbrem")
                                                                        : QStringLiteral("inprem"))
        : m_variant.profit                  ? QStringLiteral("quotrem")
                                            : QStringLiteral("outrem");
    env().registry->openModal(env(), window,
                              remarkArguments(m_doc->lines(), pcondflag));
    refreshForm();
}

void TradeForm::priceHistory()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    const QString party = m_doc->header().value(m_variant.buying ? QStringLiteral("supno") : QStringLiteral("ctmno")).toString();
    auto history = m_doc->priceHistory(party, m_doc->lines().value(QStringLiteral("goodno")).toString());
    if (!tell(history.status()))
        return;
    // A Decimal is not a type QVariant knows by itself, so it is wrapped with fromValue, while the
    // number and the date go in directly.
    QVariantList rows;
    for (const auto& h : *history)
        rows << QVariantMap{{QStringLiteral("number"), h.number}, {QStringLiteral("date"), h.date}, {QStringLiteral("value0"), QVariant::fromValue(h.price)}};
    const QString window = m_variant.buying ? QStringLiteral("lookiprice") : m_variant.profit ? QStringLiteral("lookcqpri") : QStringLiteral("lookprice");
    const QVariant picked = env().registry->openModal(env(), window,
                                                      QVariantList{QVariant(rows)});
    // Empty stands for a window closed without a choice, which is not the same as a chosen price
    // of 0. The engine then leaves the line alone, as it also does when the line has a price
    // already.
    std::optional<Decimal> chosen;
    if (picked.isValid() && !picked.toString().isEmpty())
        chosen = decimalOf(picked);
    tell(m_doc->applyHistoryPrice(row, chosen));
    refreshForm();
}

void TradeForm::priceDialog()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    const QString answer = env().registry->openModal(env(), m_variant.profit ? QStringLiteral("getcqpri") : QStringLiteral("getprice"),
                                                     {m_doc->lines().value(QStringLiteral("saleprice2"))})
                               .toString();
    // The answer is passed on unread, since the engine acts only on one that begins with "Y". A
    // cancelled dialog thus changes nothing; the cost, quantity and tax dialogs rely on the same
    // rule.
    tell(m_doc->applyPriceAnswer(row, answer));
    refreshForm();
}

void TradeForm::afterStart(const QVariantList& args)
{
    enableByRegistry();
    // When the form was opened for a given customer, the code is already in the header but its
    // rules have not run. customerLeft then fills the address, terms and other defaults as if the
    // code had been typed.
    if (!m_cmdmenu->newForPartner(args, m_doc->header(), QStringLiteral("ctmno")).isEmpty())
        customerLeft(false);
}

QString TradeForm::customerInfo()
{
    // pshowunpay exchanges the mobile number for the open balance. A failed read gives an empty
    // line rather than a message, as this runs on each refresh.
    auto info = m_doc->customerDetails(pshowunpay);
    return info ? *info : QString();
}

void TradeForm::showCustomer()
{
    if (m_customerInfo)
        m_customerInfo->setText(customerInfo());
}

// Adds what belongs beside the main buttons: marks and scanning for sales and their returns, the
// copy button of the quotation, the tax popup, the calendar and the keys that move the focus.
void TradeForm::buildCommands()
{
    const bool en = g().english();
    const bool sale = !m_variant.profit && !m_variant.buying;
    // The print and receipt marks with their switch.
    if (sale) {
        auto* marks = new QWidget(this);
        marks->setObjectName(QStringLiteral("marks"));
        auto* row = new QHBoxLayout(marks);
        for (const auto& [field, caption] : {std::pair{"primark", "已列"}, {"unrecpmk", "收據"}}) {
            auto* box = new framework::ChkBox(QLatin1String(field), marks, QString::fromUtf8(caption));
            box->bind(QLatin1String(m_variant.headerView), QLatin1String(field));
            row->addWidget(box);
        }
        // Setting 5:212 at "0" hides the marks and the button that toggles the receipt mark
        // together; the invoice button in buildButtons follows it too.
        marks->setVisible(g().getNmark(QStringLiteral("5"), m5_212_marks, 1) != u"0");
        m_layout->addHelper(marks);
        addButton(QStringLiteral("recpmark"), uiText(en, "收據註記", "Receipt mark"), {}, [this]() { receiptMark(); })
            ->setVisible(g().getNmark(QStringLiteral("5"), m5_212_marks, 1) != u"0");
        addButton(QStringLiteral("scanbtn"), uiText(en, "刷條碼(&B)", "Scan (&B)"), {}, [this]() { startScan(); })
            ->setToolTip(uiText(en, "刷條碼或按快速鍵Alt+B", "Scan barcodes (Alt+B)"));
        m_scan = new QLineEdit(this);
        m_scan->setObjectName(QStringLiteral("barcode"));
        // The same length the engine reads of a scan, so no typed character is silently dropped.
        m_scan->setMaxLength(25);
        m_scan->setPlaceholderText(uiText(en, "條碼編號", "Barcode"));
        // Whether this field is hidden is also the state scanning() reports, so it must start
        // hidden.
        m_scan->hide();
        // Each Enter is one scan, and an Enter on the empty field ends the scanning.
        connect(m_scan, &QLineEdit::returnPressed, this, [this]() { scanned(m_scan->text()); });
        m_layout->addHelper(m_scan);
        m_scanGoods = new QLabel(this);
        m_scanGoods->setObjectName(QStringLiteral("scangoods"));
        m_scanGoods->hide();
        m_scanPrice = new QLabel(this);
        m_scanPrice->setObjectName(QStringLiteral("scanprice"));
        m_scanPrice->hide();
        m_layout->addHelper(m_scanGoods);
        m_layout->addHelper(m_scanPrice);
    }
    if (m_variant.profit)
        addButton(QStringLiteral("copybtn"), uiText(en, "覆製(&Q)", "Copy (&Q)"), QStringLiteral("quotadd"), [this]() { copyQuotation(); });
    if (auto* tax = qobject_cast<framework::GetKey*>(headerField(QStringLiteral("tax")))) {
        // The tax is typed only where setting 2:121 lets it be; the rate popup stays on the right button.
        tax->text1()->setProperty(framework::kNoInput, g().get2mark(m2_121_typedtax, 1) != u"1");
        // This policy replaces the entry's own cut-and-paste menu with a signal. It works even
        // where typing is blocked, so the rate can still be picked there.
        tax->text1()->setContextMenuPolicy(Qt::CustomContextMenu);
        if (m_variant.profit)
            tax->text1()->setToolTip(uiText(en, "按右鍵可自行輸入稅率", "Right-click to type the tax rate"));
        connect(tax->text1(), &QWidget::customContextMenuRequested, this, [this]() { taxDialog(); });
    }
    addButton(QStringLiteral("calendar"), uiText(en, "萬年曆", "Calendar"), QStringLiteral("vncalendar"), [this]() { calendar(); });
    // The focus keys.
    const std::pair<const char*, const char*> keys[] = {{"&T", "ctmno"}, {"&V", "monthsec"}, {"&H", nullptr}, {"&G", "grid"}, {"&W", "tax"}};
    for (const auto& [caption, field] : keys) {
        // A null field stands for the variant's date, which is called `tradedate` on some forms
        // and `datadate` on others. For the buying forms `ctmno` becomes `supno`, so &T leads to
        // the party on either side.
        QString target = field ? QLatin1String(field) : QLatin1String(m_variant.dateField);
        if (m_variant.buying && target == u"ctmno")
            target = QStringLiteral("supno");
        if (m_variant.profit && target == u"monthsec")
            continue;
        // mid(1) drops the "&", so the button for "&T" is registered as "focusT".
        addButton(QStringLiteral("focus") + QLatin1String(caption).mid(1), QLatin1String(caption), {}, [this, target]() { focusTo(target); });
    }
}

QWidget* TradeForm::headerField(const QString& field) const
{
    return m_headerBox ? m_headerBox->findChild<QWidget*>(field) : nullptr;
}

void TradeForm::focusTo(const QString& field)
{
    if (field == u"grid") {
        m_grid->grid1()->setFocus();
        // Keeps the row the user was on and goes to its first column; without a current row it
        // starts at the first one. An empty grid gets the focus but no current cell.
        if (QAbstractItemModel* model = m_grid->grid1()->model(); model && model->rowCount() > 0)
            m_grid->grid1()->setCurrentIndex(model->index(m_grid->grid1()->currentIndex().isValid() ? m_grid->grid1()->currentIndex().row() : 0, 0));
        return;
    }
    QWidget* w = headerField(field);
    // A variant may lack the field, for instance the requisition has no `monthsec`; the key then
    // does nothing.
    if (!w)
        return;
    // Lookups and plain entries are built from several widgets, so the focus goes to the edit line
    // inside them. Other widgets take it themselves.
    if (auto* key = qobject_cast<framework::FGetKey*>(w))
        key->text1()->setFocus();
    else if (auto* entry = qobject_cast<framework::GetKey*>(w))
        entry->text1()->setFocus();
    else
        w->setFocus();
}

void TradeForm::cellRightClicked(const QString& field)
{
    // The return's and the requisition's calculator also opens while browsing (only to cancel).
    const bool quantity = field == u"tradeqty" || field == u"pqty1";
    // Has to come before the test of the mode, or the calculator of these two forms could not open
    // while browsing. quantityDialog repeats the same condition as `anyMode`; change both
    // together.
    if (quantity && m_variant.buying && (m_variant.returned || !m_variant.numberedLines)) {
        quantityDialog();
        return;
    }
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    if (field == u"goodno")
        m_variant.buying ? supplierGoods() : pickGoods();
    else if (field == u"goodname")
        lineRemark();
    else if (field == u"tradeqty" || field == u"pqty1")
        quantityDialog();
    else if (m_variant.buying)
        return;   // the buying forms' price has its history on a double-click only
    else if (field == u"saleprice" || field == u"saleprice2")
        priceDialog();
    else if (field == u"cost")
        costDialog();
}

// Offers the unit list and the price history, both only while adding or editing. The unit list
// also needs the conversion-unit variant, as just that form keeps sales units on its lines.
void TradeForm::cellDoubleClicked(const QString& field)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    if (field == u"punit1" && m_variant.conversionUnits)
        chooseUnit();
    else if (field == u"saleprice" || field == u"saleprice2")
        priceHistory();
}

void TradeForm::chooseUnit()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    auto choices = m_doc->unitChoices(row);
    // A stock unit without any conversion comes back as a failure with its own message, so the
    // list window never opens empty.
    if (!tell(choices.status()))
        return;
    const QVariantList rows = unitChoicesArgument(*choices);
    // A cancelled list answers "NOSHOW", which applyUnitChoice takes as no change, so the text
    // needs no test here.
    tell(m_doc->applyUnitChoice(row, env().registry->openModal(env(), QStringLiteral("lookunchg"), QVariantList{QVariant(rows)}).toString()));
    refreshForm();
}

void TradeForm::costDialog()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    const QString lcGoodno = m_doc->lines().value(QStringLiteral("goodno")).toString();
    tell(m_doc->applyCostAnswer(row, env().registry->openModal(env(), QStringLiteral("getcost"), {lcGoodno}).toString()));
    refreshForm();
}

void TradeForm::quantityDialog()
{
    // Purchase returns and requisitions may open their calculator while browsing too. The mode
    // travels in the call string built below, which lets the window tell the cases apart.
    const bool anyMode = m_variant.buying && (m_variant.returned || !m_variant.numberedLines);
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing && !(anyMode && pcondflag == framework::ScreenMode::Browsing)) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    auto call = m_doc->quantityCallFor(row, pcondflag);
    if (!tell(call.status()))
        return;
    // Each buying form has its own calculator. On the sales side setting 3:1 decides: "0" opens
    // `getoqty`, any other value `getoqtyw`.
    const QString window = m_variant.buying ? (!m_variant.numberedLines ? QStringLiteral("getpoqty")
                                               : m_variant.returned     ? QStringLiteral("getibqty")
                                                                        : QStringLiteral("getiqty"))
        : m_variant.profit                                                    ? QStringLiteral("getqtqty")
        : g().getNmark(QStringLiteral("3"), m3_1_partqty, 1) == u"0" ? QStringLiteral("getoqty")
                                                                      : QStringLiteral("getoqtyw");
    tell(m_doc->applyQuantityAnswer(row, env().registry->openModal(env(), window, {*call}).toString()));
    refreshForm();
}

void TradeForm::taxDialog()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    const QString window = m_variant.buying ? (!m_variant.numberedLines ? QStringLiteral("getpotax")
                                               : m_variant.returned     ? QStringLiteral("getibtax")
                                                                        : QStringLiteral("getitax"))
        : m_variant.profit ? QStringLiteral("getqtax")
                           : QStringLiteral("getotax");
    // The engine works the tax out from the rate in the answer and then the total: an amount of
    // 1000 at 5 percent gives a tax of 50 and a total of 1050.
    tell(m_doc->applyTaxAnswer(env().registry->openModal(env(), window).toString()));
    refreshForm();
}

void TradeForm::receiptMark()
{
    // Browsing only, because the mark is changed directly in the stored document and not in an
    // entry being typed.
    if (pcondflag != framework::ScreenMode::Browsing || !m_doc->header().hasCurrent())
        return;
    if (!hasRight(4)) {
        core::msgbox(g(), uiText(g().english(), "S 使用權限不足,不可使用此功能", "S You have no right to use this function"));
        return;
    }
    tell(m_doc->toggleReceiptMark());
    refreshForm();
}

// isHidden is asked rather than isVisible, as the latter is also false while the form itself is
// not on the screen.
bool TradeForm::scanning() const { return m_scan && !m_scan->isHidden(); }

void TradeForm::startScan()
{
    if (!m_scan || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Browsing && pcondflag != framework::ScreenMode::Editing))
        return;
    // The button stays off until an empty scan ends the scanning, so a second click cannot clear a
    // half-typed code.
    if (QPushButton* b = button(QStringLiteral("scanbtn")))
        b->setEnabled(false);
    m_scan->clear();
    m_scan->show();
    // While browsing a scan only looks up a price, so the goods and the price get labels, starting
    // from nothing and a zero with the price decimals. The labels are created together with
    // m_scan, so the test of m_scan above covers them.
    if (pcondflag == framework::ScreenMode::Browsing) {
        m_scanGoods->clear();
        m_scanPrice->setText(Decimal(0).toString(m_doc->decimals().price));
        m_scanGoods->show();
        m_scanPrice->show();
    }
    m_scan->setFocus();
}

// Handles one scan. An empty text closes the scanning; while browsing the goods and list price are
// shown and the document is not touched; while adding or editing the goods become a new line.
void TradeForm::scanned(const QString& text)
{
    if (!m_scan)
        return;
    const bool browsing = pcondflag == framework::ScreenMode::Browsing;
    if (text.trimmed().isEmpty()) {
        // The scans themselves bring only the amounts up to date. The tax and the total follow
        // once, here, when the last line is in.
        if (!browsing)
            tell(m_doc->applyTaxRule());
        m_scan->hide();
        m_scanGoods->hide();
        m_scanPrice->hide();
        if (QPushButton* b = button(QStringLiteral("scanbtn")))
            b->setEnabled(true);
        if (!browsing)
            focusTo(QStringLiteral("ctmno"));
        refreshForm();
        return;
    }
    if (browsing) {
        auto found = m_doc->scanLookup(text);
        // When nothing is found the message appears and the labels keep the goods of the last
        // successful scan.
        if (tell(found.status())) {
            m_scanGoods->setText(found->goods);
            m_scanPrice->setText(found->listPrice.toString(m_doc->decimals().price));
        }
    } else if (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing) {
        tell(m_doc->scanIntoLines(text));
        tell(m_doc->recomputeAmounts());
        refreshForm();
    }
    // Done after a failed scan too, so the next code can be read at once without clearing the
    // field by hand.
    m_scan->clear();
    m_scan->setFocus();
}

void TradeForm::calendar()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    const QString field = QLatin1String(m_variant.dateField);
    const QVariant chosen = env().registry->openModal(env(), QStringLiteral("vncalendar"), {m_doc->header().value(field)});
    // A window closed without a choice gives no valid date, and the document then keeps the one it
    // has.
    if (chosen.toDate().isValid())
        tell(m_doc->header().setValue(field, chosen.toDate()));
    refreshForm();
}

} // namespace vn::trade
