/*
 * Builds the print windows of the cash book and registers each under a name and a menu position. A
 * window creates its fields in the constructor, fills them in afterStart when it is opened, and
 * reads them back when output is wanted. All but the receipt window return a CashReport from
 * build() to their base class; the receipt window overrides runOutput and prints run by run. The
 * period windows share one class steered by a Kind, which picks a row of a design table and a
 * report function. The figures and the defaults come from functions called here, so this code
 * gathers input and passes it on.
 */
#include "addons/cashbook/cashbookprints.h"

#include "core/messages.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/stockreportforms.h"
#include "reporting/xreport.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace vn::addons {

using store::Result;
using store::Status;

namespace {

void lookupOf(framework::BGetKey* key, const char* form, const char* table, const char* field, const char* order)
{
    key->rule.pshowform = QLatin1String(form);
    key->rule.pshowselect = QLatin1String(table);
    key->rule.pshowkey = QLatin1String(field);
    key->rule.pshoworder = QLatin1String(order);
}

// The width is the longest code the field accepts; the calls below use 10 for documents and
// customers and 20 for goods.
framework::BGetKey* codeField(QWidget* parent, const char* name, const char* form, const char* table, const char* field, const char* order,
                              int width)
{
    auto* key = new framework::BGetKey(QLatin1String(name), parent);
    lookupOf(key, form, table, field, order);
    key->setMaxLength(width);
    return key;
}

// A code field with its note "(空白表示全部)" beside it.
QWidget* withNote(QWidget* parent, QWidget* field, const QString& note)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field, 1);
    h->addWidget(new QLabel(note, row));
    return row;
}

// Both ends get the same picker and the same limit of 10 characters, so an item that can start the
// range can also end it.
framework::PChoiceW* itemRange(QWidget* parent)
{
    auto* range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), parent);
    range->slabel1()->setText(QStringLiteral("科目代號 從"));
    for (framework::BGetKey* end : {range->xbeginno(), range->xendno()}) {
        lookupOf(end, "seekcosti", "costi", "itemno", "itemn");
        end->setMaxLength(10);
    }
    return range;
}

struct PeriodDesign {
    const char* name;
    const char* caption;
    const char* rangeCaption;
    // The first three flags decide whether a control is created at all. lineDates has no control:
    // it is handed to cashDefaults when the window opens.
    bool items, customer, goods, lineDates;
};
// The enum's integer value is the row index, so the rows must stand in the order of Kind: Detail
// is 0 and gives `pcashd`, Profit is 4 and gives `pcashio`. A new Kind needs its row at the
// matching position, or the index runs past the table. The table is static, so the returned
// reference stays valid.
const PeriodDesign& designOf(CashPeriodWindow::Kind kind)
{
    static const PeriodDesign kDesigns[] = {
        {"pcashd", "期間科目收支表列印", "收支期間從", true, true, true, false},
        {"pcash", "期間科目收支統計表", "收支期間 從", true, false, false, true},
        {"pcashlist2", "期間收支帳列印", "查詢期間從", false, false, false, false},
        {"pcashdd", "期間收支日計表列印", "查詢期間從", false, false, false, false},
        {"pcashio", "收支損益表", "收支期間 從", true, true, false, true},
    };
    return kDesigns[int(kind)];
}

} // namespace

// ---- pcashfmt ---------------------------------------------------------------------

PcashfmtForm::PcashfmtForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pcashfmt"), QStringLiteral("收支帳款列印"))
{
    number = codeField(this, "tradeno", "seekcash", "cash", "tradeno", "cashn", 10);
    number->setEnabled(false);
    addRow(QStringLiteral("收支單號"), number);
}

void PcashfmtForm::afterStart(const QVariantList& args)
{
    // Opened by the book form's print button: its print right for the
    // output buttons and its adjust right for the adjust button.
    puserright = framework::printWindowRights(puserright);
    // The rights are replaced before this call, so the base class starts with the print rights
    // already in place.
    PreparedReportForm::afterStart(args);
    // With three or more arguments the number is the third, otherwise the first. With no arguments
    // value(0) is an invalid QVariant and the field ends up empty.
    const QVariant shown = args.size() >= 3 ? args.value(2) : args.value(0);
    number->setText(shown.toString().left(10));
    number->setEnabled(false);
}

// Takes the number from the disabled field, so afterStart must have filled it before a report is
// built.
Result<CashReport> PcashfmtForm::build() { return cashDocumentPrint(env().store, g(), number->text()); }

// ---- pchksign ---------------------------------------------------------------------

PchksignForm::PchksignForm(framework::FormEnv& env) : ReportForm(env, QStringLiteral("pchksign"), QStringLiteral("收據列印處理系統"))
{
    number = codeField(this, "tradeno", "seekcash", "cash", "tradeno", "cashn", 10);
    addRow(QStringLiteral("收支單號"), number);
    customer = codeField(this, "ctmno", "seekctm", "ctm", "ctmno", "ctmn", 10);
    customerName = new QLineEdit(this);
    customerName->setObjectName(QStringLiteral("ctmname"));
    customerName->setReadOnly(true);
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(customer);
    h->addWidget(customerName, 1);
    h->addWidget(new QLabel(QStringLiteral("(空白表本張全部)"), row));
    addRow(QStringLiteral("住戶代號"), row);
    // The name is only displayed; printReceipts passes on the customer code alone.
    connect(customer, &QLineEdit::editingFinished, this, [this]() {
        // If several rows hold the code, the one with the lowest _rid gives the name, so the
        // choice is the same each time.
        auto name = this->env().store.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :c ORDER BY _rid LIMIT 1"),
                                       {{QStringLiteral("c"), customer->text().trimmed()}});
        // A failed query, an unknown code or a null name blanks the field, so the previous
        // customer's name does not linger.
        customerName->setText(name && name->isValid() ? name->toString().trimmed() : QString());
    });
}

// This override returns nothing, so the Status ends here; a caller that needs the outcome calls
// printReceipts itself.
void PchksignForm::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    [[maybe_unused]] const Status printed = printReceipts(mode, frompage, topage, exportprg);
}

// Prepares the receipts once, then calls printPrepared for each entry of runs with the same rows
// and that entry's values: three runs make three calls. Each call gets the same mode, page range
// and export program. The first failing run ends the loop, and the runs before it have already
// been handed over.
Status PchksignForm::printReceipts(int mode, int frompage, int topage, const QString& exportprg)
{
    auto receipts = receiptPrint(env().store, g(), number->text(), customer->text());
    if (!receipts) {
        core::msgbox(g(), receipts.message());
        return receipts.status();
    }
    // Each line's run goes over the whole table, from its first row.
    for (const QVariantMap& run : receipts->runs)
        if (Status s = reporting::printPrepared(env().reports, g().english(), {&receipts->rows, {}, run, {}}, mode, QStringLiteral("rpchksign"),
                                                frompage, topage, exportprg);
            !s)
            return s;
    // An empty list of runs also ends here, with nothing printed.
    return Status::ok();
}

// ---- the period windows ----------------------------------------------------------

CashPeriodWindow::CashPeriodWindow(framework::FormEnv& env, Kind kind)
    : PreparedReportForm(env, QLatin1String(designOf(kind).name), QString::fromUtf8(designOf(kind).caption)), m_kind(kind)
{
    const PeriodDesign& d = designOf(kind);
    dates = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
    dates->slabel1()->setText(QString::fromUtf8(d.rangeCaption));
    addRow(QString(), dates);
    // A control the design does not ask for is never created and its pointer stays null, which
    // afterStart and period() test before using it.
    if (d.items) {
        items = itemRange(this);
        addRow(QString(), items);
    }
    if (d.customer) {
        customer = codeField(this, "ctmno", "seekctm", "ctm", "ctmno", "ctmn", 10);
        addRow(QStringLiteral("住戶代號"), withNote(this, customer, QStringLiteral("(空白表示全部)")));
    }
    if (d.goods) {
        goods = codeField(this, "goodno", "seekgood", "goods", "goodno", "goodn", 20);
        addRow(QStringLiteral("品項代號"), withNote(this, goods, QStringLiteral("(空白表示全部)")));
    }
}

void CashPeriodWindow::afterStart(const QVariantList& args)
{
    PreparedReportForm::afterStart(args);
    auto d = cashDefaults(env().store, designOf(m_kind).lineDates);
    // On failure the fields stay as the base start left them.
    if (!showFailure(d.status()))
        return;
    // An invalid default date gives an empty box and is not passed to dateText.
    dates->xbeginno()->setText(d->from.isValid() ? g().dateText(d->from) : QString());
    dates->xendno()->setText(d->to.isValid() ? g().dateText(d->to) : QString());
    if (items) {
        items->xbeginno()->setText(d->itemFrom);
        items->xendno()->setText(d->itemTo);
    }
}

// Collects the typed values without checking them. Fields that this kind of window lacks keep the
// values of a fresh CashPeriod.
CashPeriod CashPeriodWindow::period() const
{
    CashPeriod p;
    p.from = masters::typedDate(g(), dates->xbeginno()->text());
    p.to = masters::typedDate(g(), dates->xendno()->text());
    if (items) {
        p.itemFrom = items->xbeginno()->text();
        p.itemTo = items->xendno()->text();
    }
    if (customer)
        p.customer = customer->text();
    if (goods)
        p.goods = goods->text();
    return p;
}

// The journal and the daily totals take only the two dates, since their windows have no other
// fields; the other reports take the whole period.
Result<CashReport> CashPeriodWindow::build()
{
    const CashPeriod p = period();
    store::Store& st = env().store;
    switch (m_kind) {
    case Kind::Detail: return cashDetailReport(st, g(), p);
    case Kind::Totals: return cashItemTotals(st, g(), p);
    case Kind::Journal: return cashJournal(st, g(), p.from, p.to);
    case Kind::Daily: return cashDailyTotals(st, g(), p.from, p.to);
    case Kind::Profit: return cashProfit(st, g(), p);
    }
    // Each Kind returns inside the switch, so this is reached only by a value outside the enum.
    return Status::fail(QStringLiteral("S查無資料"));
}

// ---- pycasho / pycashi -----------------------------------------------------------

MonthlyAnalysisWindow::MonthlyAnalysisWindow(framework::FormEnv& env, bool expense)
    : PreparedReportForm(env, expense ? QStringLiteral("pycasho") : QStringLiteral("pycashi"),
                        expense ? QStringLiteral("月支出分析表列印") : QStringLiteral("月收入分析表列印")),
      m_expense(expense)
{
    items = itemRange(this);
    addRow(QString(), items);
    customer = codeField(this, "ctmno", "seekctm", "ctm", "ctmno", "ctmn", 10);
    addRow(QStringLiteral("住戶代號"), withNote(this, customer, QStringLiteral("(空白表示全部)")));
    year = new QLineEdit(this);
    year->setObjectName(QStringLiteral("lnyear"));
    // The validator restrains typing only; text set by the program, as in afterStart, does not
    // pass through it.
    year->setValidator(new QIntValidator(1, 9999, year));
    year->setMaxLength(4);
    addRow(QStringLiteral("年        度"), year);
}

void MonthlyAnalysisWindow::afterStart(const QVariantList& args)
{
    PreparedReportForm::afterStart(args);
    // Set before the defaults are fetched, so the year is filled in even when that fetch fails.
    year->setText(QString::number(shownYear(g(), g()._xtoday)));
    // Only the item range of these defaults is used; the dates are ignored because the window asks
    // for a year.
    auto d = cashDefaults(env().store, true);
    if (!showFailure(d.status()))
        return;
    items->xbeginno()->setText(d->itemFrom);
    items->xendno()->setText(d->itemTo);
}

Result<CashReport> MonthlyAnalysisWindow::build()
{
    MonthlyAnalysis a;
    // The field holds the year as shownYear displays it, so it is converted back before use. Text
    // that is no number enters the conversion as 0.
    a.year = westernYear(g(), year->text().trimmed().toInt());
    // The limit is tested on the converted year, because the validator's 1 to 9999 applies to the
    // year as typed.
    if (a.year < 1 || a.year > 9999)
        return Status::fail(QStringLiteral("S 查無資料"));
    a.itemFrom = items->xbeginno()->text();
    a.itemTo = items->xendno()->text();
    a.customer = customer->text();
    a.expense = m_expense;
    return monthlyAnalysis(env().store, g(), a);
}

void registerCashBookPrints(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    using framework::MenuPosition;
    // The document print has the book form's rights, whatever opens it.
    registry.add(QStringLiteral("pcashfmt"), [](FormEnv& e) { return std::make_unique<PcashfmtForm>(e); }, MenuPosition{16, 58});
    registry.add(QStringLiteral("pchksign"), [](FormEnv& e) { return std::make_unique<PchksignForm>(e); }, MenuPosition{16, 59});
    // Pairs each kind with its bar in menu 16; the bars run on from the two document prints at 58
    // and 59.
    const std::pair<CashPeriodWindow::Kind, int> periods[] = {{CashPeriodWindow::Kind::Detail, 60},
                                                              {CashPeriodWindow::Kind::Totals, 61},
                                                              {CashPeriodWindow::Kind::Journal, 62},
                                                              {CashPeriodWindow::Kind::Daily, 63},
                                                              {CashPeriodWindow::Kind::Profit, 64}};
    // The name comes from the same table row that the constructor uses, so the registered and the
    // window's own name agree. The factory runs when the window is opened, after this loop, and
    // therefore keeps its own copy of kind.
    for (const auto& [kind, bar] : periods)
        registry.add(QLatin1String(designOf(kind).name), [kind](FormEnv& e) { return std::make_unique<CashPeriodWindow>(e, kind); },
                     MenuPosition{16, bar});
    // The flag must match the name: false makes the constructor call itself `pycashi`, true
    // `pycasho`.
    registry.add(QStringLiteral("pycashi"), [](FormEnv& e) { return std::make_unique<MonthlyAnalysisWindow>(e, false); }, MenuPosition{16, 65});
    registry.add(QStringLiteral("pycasho"), [](FormEnv& e) { return std::make_unique<MonthlyAnalysisWindow>(e, true); }, MenuPosition{16, 66});
}

} // namespace vn::addons
