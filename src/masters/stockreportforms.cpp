/*
 * Defines the entry windows of the goods, stock and supplier reports. Each constructor lays out
 * its fields with the small helpers at the top, and the matching build reads them back, replaces
 * an unset choice by a default, and passes the options with the store and the session's settings
 * to a report function. Where build checks a number or a date, it returns a failure before any
 * report is prepared. Choices are numbered from 1 in the order of their captions, so reordering
 * captions changes what build sends.
 */
#include "masters/stockreportforms.h"

#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "core/costvisibility.h"
#include "masters/goodssettings.h"
#include "masters/masterlists.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

namespace vn::masters {

// Reads a date in the session's own format, the counterpart of the dateText calls that fill the
// date boxes. The result can be invalid, which is why PmonthgForm tests both ends of its period.
QDate typedDate(const core::Globals& g, const QString& text) { return g.dateFromText(text); }

namespace {

framework::OpKey* options(QWidget* parent, const QString& name, const QStringList& captions, int chosen)
{
    auto* key = new framework::OpKey(name, parent, 0);
    for (const QString& c : captions)
        key->addOption(c);
    // Chosen after the options are added, so that the numbered option already exists. Numbering
    // starts at 1: with two captions, 2 is the last.
    key->setValue(chosen);
    return key;
}

} // namespace

void setGoodsLookup(framework::BGetKey* key, int which)
{
    // Points a key field at the goods picker and the goods table. In this file `which` is 1 for
    // the start box of a range and 2 for its end box.
    key->rule.pshowform = QStringLiteral("seekgood");
    key->rule.pshowselect = QStringLiteral("goods");
    key->rule.pshowkey = QStringLiteral("goodno");
    key->rule.pshoworder = QStringLiteral("goodn");
    key->pdispvalue = which;
}

framework::PChoiceW* goodsRange(reporting::ReportForm& w, const QString& caption)
{
    // Also used for warehouse and supplier ranges, whose constructors then overwrite the lookup
    // rule of both boxes. A new range over another table must do the same, or its boxes would open
    // the goods picker.
    auto* range = w.addRange(caption);
    setGoodsLookup(range->xbeginno(), 1);
    setGoodsLookup(range->xendno(), 2);
    return range;
}

framework::OpKey* unitKinds(reporting::ReportForm& w)
{
    // Starts on choice 3, the plain unit, which is also the value the build methods fall back to
    // when nothing is chosen.
    auto* key = options(&w, QStringLiteral("opkey_unit"), {QStringLiteral("大單位"), QStringLiteral("中單位"), QStringLiteral("單 位")}, 3);
    w.addRow(QStringLiteral("單位種類"), key);
    return key;
}

QComboBox* goodsKinds(reporting::ReportForm& w)
{
    auto* box = new QComboBox(&w);
    box->setObjectName(QStringLiteral("kindno"));
    // The blank first entry is the initial choice and reaches the report as an empty kind. If the
    // query below fails, it stays the sole entry and no message is shown.
    box->addItem(QString());
    if (auto q = w.env().store.exec(QStringLiteral("SELECT kindno FROM st.gkind ORDER BY _rid")))
        while (q->next())
            box->addItem(q->value(0).toString());
    w.addRow(QStringLiteral("貨品類別"), box);
    return box;
}

CodeRange rangeOf(const framework::PChoiceW* range)
{
    // The two codes go on as typed: they are neither trimmed nor put in order here.
    return {range->xbeginno()->text(), range->xendno()->text()};
}

PdgtotForm::PdgtotForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pdgtot"), QStringLiteral("庫存總值明細表"))
{
    range = goodsRange(*this, QStringLiteral("貨品代號 從"));
    zero = options(this, QStringLiteral("opkey1"), {QStringLiteral("是"), QStringLiteral("否")}, 1);
    addRow(QStringLiteral("庫存為零列印"), zero);
    format = options(this, QStringLiteral("opkey2"), {QStringLiteral("貨品名稱"), QStringLiteral("貨品名稱+規格")}, 1);
    addRow(QStringLiteral("列印格式"), format);
}

store::Result<reporting::PreparedReport> PdgtotForm::build()
{
    // Anything but 2 counts as "yes" for zero stock, so an unset choice (0) still prints those
    // goods. The format is likewise 2 only when chosen, and otherwise 1.
    return stockValueReport(env().store, g(), {rangeOf(range), zero->value() != 2, format->value() == 2 ? 2 : 1});
}

PgsaftqtyForm::PgsaftqtyForm(framework::FormEnv& env)
    : PreparedReportForm(env, QStringLiteral("pgsaftqty"), QStringLiteral("貨品安全庫存明細表列印"))
{
    range = goodsRange(*this, QStringLiteral("貨品代號 從"));
    shortfall = new QLineEdit(QStringLiteral("0"), this);
    shortfall->setObjectName(QStringLiteral("nqty"));
    shortfall->setToolTip(QStringLiteral("(0表庫存數小於安全庫存數所有貨品)"));
    addRow(QStringLiteral("過慮條件:庫存數小於安全存量數"), shortfall);
}

store::Result<reporting::PreparedReport> PgsaftqtyForm::build()
{
    // A blank box counts as "0", the value the field starts with, which by its tooltip means goods
    // whose stock is below their safety stock. Text that does not parse, such as "abc", is refused
    // below.
    const auto n = store::Decimal::parse(shortfall->text().trimmed().isEmpty() ? QStringLiteral("0") : shortfall->text().trimmed());
    if (!n)
        return store::Status::fail(store::uiText(g().english(), "W數量錯誤", "WThe quantity is not valid"));
    return safetyStockReport(env().store, g(), {rangeOf(range), *n});
}

PgqtyForm::PgqtyForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pgqty"), QStringLiteral("貨品庫存報表列印"))
{
    range = goodsRange(*this, QStringLiteral("貨品代號 從"));
    kind = goodsKinds(*this);
    unit = unitKinds(*this);
    zero = options(this, QStringLiteral("opkey2"), {QStringLiteral("是"), QStringLiteral("否")}, 1);
    addRow(QStringLiteral("庫存為零是否列印"), zero);
    stopped = options(this, QStringLiteral("opkey3"), {QStringLiteral("是"), QStringLiteral("否")}, 1);
    addRow(QStringLiteral("停產是否列印"), stopped);
}

store::Result<reporting::PreparedReport> PgqtyForm::build()
{
    // The unit choice is cast straight to UnitKind, so the captions in unitKinds must keep the
    // order of that type's values. An unset unit becomes 3, and the two yes/no choices count as
    // "yes" unless they are 2.
    return stockListReport(env().store, g(),
                           {rangeOf(range), kind->currentText(), UnitKind(unit->value() < 1 ? 3 : unit->value()), zero->value() != 2,
                            stopped->value() != 2});
}

PdgqtyForm::PdgqtyForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pdgqty"), QStringLiteral("貨品分倉庫存列印"))
{
    goods = goodsRange(*this, QStringLiteral("貨品代號 從"));
    warehouses = goodsRange(*this, QStringLiteral("庫別代號 從"));
    // Replaces the goods lookup that goodsRange has just set on both boxes with the warehouse
    // picker, table, key and order.
    for (auto [key, which] : {std::pair{warehouses->xbeginno(), 1}, std::pair{warehouses->xendno(), 2}}) {
        key->rule.pshowform = QStringLiteral("seekstock");
        key->rule.pshowselect = QStringLiteral("stock");
        key->rule.pshowkey = QStringLiteral("stno");
        key->rule.pshoworder = QStringLiteral("stockn");
        key->pdispvalue = which;
    }
    unit = unitKinds(*this);
    method = options(this, QStringLiteral("opkey2"), {QStringLiteral("庫存為零不印"), QStringLiteral("停產不印")}, 2);
    addRow(QStringLiteral("列印方式"), method);
    kind = goodsKinds(*this);
    weights = new QCheckBox(QStringLiteral("列印重量"), this);
    noSubtotals = new QCheckBox(QStringLiteral("不印小計"), this);
    recompute = new QCheckBox(QStringLiteral("重新計算庫存量"), this);
    // Filled with the system date in the session's format, so ticking the recompute box without
    // touching this field gives a valid end date.
    until = new QLineEdit(g().dateText(QDate::currentDate()), this);
    until->setObjectName(QStringLiteral("dedate"));
    addRow(QString(), weights);
    addRow(QString(), noSubtotals);
    addRow(QString(), recompute);
    addRow(QStringLiteral("計算止日"), until);
    // Weights are printed without subtotals' choice.
    connect(weights, &QCheckBox::toggled, this, [this](bool on) {
        // The tick is removed as well as the box disabled, because build reads isChecked whether
        // or not the box is enabled. Turning weights off enables the box again but does not bring
        // an earlier tick back.
        if (on)
            noSubtotals->setChecked(false);
        noSubtotals->setEnabled(!on);
    });
    // When the setting is "0" both fields are hidden. The recompute box starts unticked and then
    // cannot be ticked by the user, so build neither recomputes nor checks the date.
    const bool daily = g().getNmark(QStringLiteral("5"), m5_99_dailystock, 1) != u"0";
    recompute->setVisible(daily);
    until->setVisible(daily);
}

store::Result<reporting::PreparedReport> PdgqtyForm::build()
{
    WarehouseStockOptions o;
    o.goods = rangeOf(goods);
    o.warehouses = rangeOf(warehouses);
    o.kind = kind->currentText();
    o.unit = UnitKind(unit->value() < 1 ? 3 : unit->value());
    o.dropZero = method->value() == 1;
    o.weights = weights->isChecked();
    o.noSubtotals = noSubtotals->isChecked();
    o.recompute = recompute->isChecked();
    o.until = typedDate(g(), until->text());
    // The end date matters only for a recomputation; without one, an unreadable date does not stop
    // the report.
    if (o.recompute && !o.until.isValid())
        return store::Status::fail(store::uiText(g().english(), "W計算止日錯誤", "WThe end date is not valid"));
    return warehouseStockReport(env().store, g(), o);
}

PgioForm::PgioForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pgio"), QStringLiteral("貨品進出狀況列印"))
{
    goodno = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("貨品代號"));
    goodno->rule().pshowform = QStringLiteral("seekgood");
    goodno->rule().pshowselect = QStringLiteral("goods");
    goodno->rule().pshowkey = QStringLiteral("goodno");
    goodno->rule().pshoworder = QStringLiteral("goodn");
    goodno->rule().pquickseek = true;
    addRow(QString(), goodno);
    goodname = new QLineEdit(this);
    goodname->setObjectName(QStringLiteral("goodname"));
    goodname->setReadOnly(true);
    addRow(QStringLiteral("貨品名稱"), goodname);
    // Looks the name up again each time the code field reports a validated code, so the read-only
    // name follows the code. The lookup goes through this->env(), because plain env would mean the
    // constructor's parameter, which the lambda does not capture.
    connect(goodno->text1(), &framework::LookupEdit::validated, this, [this](const QString& code) {
        // min() makes the query return one row even when no goods match; the value is then null
        // and the name box goes blank. A failed query blanks it too. The code is trimmed for the
        // comparison here, while build passes it on as typed.
        auto name = this->env().store.scalar(QStringLiteral("SELECT min(goodname) FROM st.goods WHERE goodno = :g"),
                                       {{QStringLiteral("g"), code.trimmed()}});
        goodname->setText(name ? name->toString() : QString());
    });
    period = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
    period->slabel1()->setText(QStringLiteral("查詢期間 從"));
    // The session's date comes first and the system date is used only when that is not valid. Both
    // ends of the period start on this day.
    const QDate today = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate();
    period->xbeginno()->setText(g().dateText(today));
    period->xendno()->setText(g().dateText(today));
    addRow(QString(), period);
    warehouse = new QComboBox(this);
    warehouse->setObjectName(QStringLiteral("stno"));
    warehouse->addItem(QString());
    // Each entry shows code and name but carries the code alone as its data: "01 Main" holds "01".
    // A failed query leaves just the blank entry.
    if (auto q = this->env().store.exec(QStringLiteral("SELECT stno, stname FROM st.stock ORDER BY stno")))
        while (q->next())
            warehouse->addItem(q->value(0).toString() + u' ' + q->value(1).toString(), q->value(0).toString());
    addRow(QStringLiteral("庫        別"), warehouse);
}

store::Result<reporting::PreparedReport> PgioForm::build()
{
    // The warehouse is taken from the entry's data, not its text, so the name never gets into the
    // condition. The blank entry has no data and gives an empty code.
    return goodsMovementReport(env().store, g(),
                               {goodno->text1()->text(), typedDate(g(), period->xbeginno()->text()),
                                typedDate(g(), period->xendno()->text()), warehouse->currentData().toString()});
}

PmonthgForm::PmonthgForm(framework::FormEnv& env)
    : PreparedReportForm(env, QStringLiteral("pmonthg"), QStringLiteral("貨品存貨進銷存明細表"))
{
    period = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
    period->slabel1()->setText(QStringLiteral("本期期間 從"));
    // The suggested period is worked out from the system date and the session's settings; the user
    // can overwrite both ends.
    const auto [from, to] = defaultPeriod(g(), QDate::currentDate());
    period->xbeginno()->setText(g().dateText(from));
    period->xendno()->setText(g().dateText(to));
    addRow(QString(), period);
    range = goodsRange(*this, QStringLiteral("貨品代號 從"));
    zeroes = options(this, QStringLiteral("opkey1"),
                     {QStringLiteral("顯示"), QStringLiteral("全部為零不顯示"), QStringLiteral(" 本期結存為零不顯示")}, 1);
    addRow(QStringLiteral("結存為零"), zeroes);
}

store::Result<reporting::PreparedReport> PmonthgForm::build()
{
    const QDate from = typedDate(g(), period->xbeginno()->text());
    const QDate to = typedDate(g(), period->xendno()->text());
    // Both ends must be readable dates. Their order is not compared here, so a start after the end
    // goes on to the report function.
    if (!from.isValid() || !to.isValid())
        return store::Status::fail(store::uiText(g().english(), "W期間錯誤", "WThe period is not valid"));
    // Choices 1 to 3 are passed on by number, and an unset choice becomes 1, which shows zero
    // balances.
    return periodStockReport(env().store, g(), {rangeOf(range), from, to, zeroes->value() < 1 ? 1 : zeroes->value()});
}

PgoodsForm::PgoodsForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pgoods"), QStringLiteral("貨品基本資料列印"))
{
    range = goodsRange(*this, QStringLiteral("貨品代號 從"));
    kind = goodsKinds(*this);
    QStringList captions;
    // The captions follow the order of goodsListTypes, so the type at index i is option i + 1; the
    // loop that hides cost types below relies on this.
    for (const GoodsListType& t : goodsListTypes())
        captions << QString::fromUtf8(t.caption);
    // Cost types are hidden rather than left out, because build sends the option's number as the
    // report type. Were the type at index 1 left out, the one at index 2 would move from number 3
    // to 2 and print another report.
    type = options(this, QStringLiteral("opkey1"), captions, 1);
    // Users who may not see costs are not offered the cost report types.
    for (int i = 0; i < int(goodsListTypes().size()); ++i)
        if (goodsListTypes()[i].costs && !core::showCosts(g()))
            type->option(i + 1)->setVisible(false);
    addRow(QStringLiteral("報 表 類 型"), type);
}

store::Result<reporting::PreparedReport> PgoodsForm::build()
{
    // An unset type becomes 1, the same choice the window starts with.
    return goodsListReport(env().store, g(), {rangeOf(range), kind->currentText(), type->value() < 1 ? 1 : type->value()});
}

PsupForm::PsupForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("psup"), QStringLiteral("廠商基本資料列印"))
{
    range = goodsRange(*this, QStringLiteral("廠商代號 從"));
    // The range was created with the goods lookup; both boxes are switched to the supplier picker
    // and table here, before the window is used.
    for (auto [key, which] : {std::pair{range->xbeginno(), 1}, std::pair{range->xendno(), 2}}) {
        key->rule.pshowform = QStringLiteral("seeksup");
        key->rule.pshowselect = QStringLiteral("sup");
        key->rule.pshowkey = QStringLiteral("supno");
        key->rule.pshoworder = QStringLiteral("supn");
        key->pdispvalue = which;
    }
    address = new QLineEdit(this);
    address->setObjectName(QStringLiteral("address"));
    addRow(QStringLiteral("地        址"), address);
    layout = options(this, QStringLiteral("opkey1"), {QStringLiteral("一 般"), QStringLiteral("地 址"), QStringLiteral("E-mail")}, 1);
    addRow(QStringLiteral("列印方式"), layout);
}

store::Result<reporting::PreparedReport> PsupForm::build()
{
    // The address goes on exactly as typed, blank included. The layout is sent by number, with 1,
    // the general one, standing in for an unset choice.
    return supplierListReport(env().store, g(), {rangeOf(range), address->text(), layout->value() < 1 ? 1 : layout->value()});
}

} // namespace vn::masters
