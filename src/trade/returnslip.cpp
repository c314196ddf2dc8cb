/*
 * Prints one stored sales return: `returnSlip` gathers everything the layout needs from the store,
 * and a small window passes that to the report output. The layout is settled first because its
 * name later decides how the lines are read and arranged. The header is read next, since the
 * customer code comes out of it; the lines follow, are filled up to the page, and take their goods
 * fields last. The window keeps only the return's number and the tick box, and builds the slip
 * anew on every press of an output button.
 */
#include "trade/returnslip.h"

#include "core/settingpositions.h"
#include "core/words.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/decimal.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/tradeprint.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vn::trade {

using store::Decimal;
using store::Result;
using store::Status;

namespace {

constexpr int kSlipPage = 10;

} // namespace

// The setting is read as one character. The name `rpoutbackfmts` is more than a label:
// `returnSlip` compares against it to choose the grouped path, so renaming it here alone would
// send that format through the plain path.
QString returnSlipLayout(const core::Globals& g)
{
    const QString format = g.get2mark(reporting::m2_163_sretfmt, 1);
    if (format == u"1")
        return QStringLiteral("rpoutbackfmta5");
    if (format == u"2")
        return QStringLiteral("rpoutbackfmt300");
    if (format == u"3")
        return QStringLiteral("rpoutbackfmts");
    return QStringLiteral("rpoutbackfmt");
}

// A read that fails ends the work with its own status, so a caller gets a whole slip or none.
Result<ReturnSlip> returnSlip(store::Store& st, const core::Globals& g, const QString& number, bool noPrices)
{
    ReturnSlip slip;
    slip.layout = returnSlipLayout(g);
    const QString key = number.trimmed();

    auto header = recordVariables(st, QStringLiteral("st.outback"), QStringLiteral("tradeno"), key,
                                  {{QStringLiteral("tradeno"), QStringLiteral("cTradeno")},
                                   {QStringLiteral("ctmno"), QStringLiteral("cCtmno")},
                                   {QStringLiteral("curtype"), QStringLiteral("cCurtype")},
                                   {QStringLiteral("tradedate"), QStringLiteral("dTradedate")},
                                   {QStringLiteral("recpno"), QStringLiteral("cRecpno")},
                                   {QStringLiteral("addresss"), QStringLiteral("cAddresss")},
                                   {QStringLiteral("salesno"), QStringLiteral("cSalesno")},
                                   {QStringLiteral("stno"), QStringLiteral("cStno")},
                                   {QStringLiteral("amount"), QStringLiteral("nAmount")},
                                   {QStringLiteral("tax"), QStringLiteral("nTax")},
                                   {QStringLiteral("monthsec"), QStringLiteral("cMonthsec")},
                                   {QStringLiteral("sendtype"), QStringLiteral("cSendtype")},
                                   {QStringLiteral("remark"), QStringLiteral("cRemark")}});
    if (!header)
        return header.status();
    slip.variables = *header;
    // A return not on file prints its number and nothing else.
    if (slip.variables.value(QStringLiteral("cTradeno")).toString().trimmed().isEmpty())
        slip.variables.insert(QStringLiteral("cTradeno"), key);
    // Stored back as decimals so that the layout gets numbers here whatever the record gave. An
    // amount of 1000 with a tax of 50 puts 1050 into words.
    const Decimal amount = decimalOf(slip.variables.value(QStringLiteral("nAmount")));
    const Decimal tax = decimalOf(slip.variables.value(QStringLiteral("nTax")));
    slip.variables.insert(QStringLiteral("nAmount"), QVariant::fromValue(amount));
    slip.variables.insert(QStringLiteral("nTax"), QVariant::fromValue(tax));
    slip.variables.insert(QStringLiteral("cCapprice"), core::capprice(amount + tax));
    // Has to follow the insert of `cCapprice`: done earlier, the total in words would be put back
    // and show the amount that the zeros hide.
    if (noPrices) {
        slip.variables.insert(QStringLiteral("nAmount"), QVariant::fromValue(Decimal(0)));
        slip.variables.insert(QStringLiteral("nTax"), QVariant::fromValue(Decimal(0)));
        slip.variables.insert(QStringLiteral("cCapprice"), QString());
    }
    auto customer = recordVariables(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"),
                                    slip.variables.value(QStringLiteral("cCtmno")).toString(),
                                    {{QStringLiteral("idno"), QStringLiteral("cIdno"), 8},
                                     {QStringLiteral("tel1"), QStringLiteral("cTel"), 20},
                                     {QStringLiteral("fax1"), QStringLiteral("cFax"), 20},
                                     {QStringLiteral("ctmname"), QStringLiteral("cCtmname"), 0}});
    if (!customer)
        return customer.status();
    slip.variables.insert(*customer);
    slip.variables.insert(QStringLiteral("cSalesname"), QString(10, u' '));
    slip.variables.insert(QStringLiteral("cQtydec"), g.getmark(m250_qtydec, 1));
    slip.variables.insert(QStringLiteral("cPridec"), g.getmark(m251_pricedec, 1));
    slip.variables.insert(QStringLiteral("cAmodec"), g.getmark(m252_amountdec, 1));

    // The size format needs the extra `ctmgno` column for its group key; its 25 characters match
    // the width given to `sizeGroupingOf` below, and the two have to change together.
    const bool sized = slip.layout == u"rpoutbackfmts";
    auto lines = storedLinesTable(st, QStringLiteral("st.obitem"), QStringLiteral("tradeno"), key,
                                  sized ? QList<store::FieldDef>{store::FieldDef::of(QStringLiteral("ctmgno"), "C(25)")}
                                        : QList<store::FieldDef>{});
    if (!lines)
        return lines.status();
    reporting::ReportTable rows = std::move(*lines);
    if (sized) {
        auto grouped = groupBySize(rows, sizeGroupingOf(g, 25));
        if (!grouped)
            return grouped.status();
        rows = std::move(*grouped);
        fillToPage(rows, kSlipPage);
        renumberLines(rows);
    } else {
        if (noPrices)
            clearColumn(rows, QStringLiteral("saleprice"));
        fillToPage(rows, kSlipPage);
    }
    // Joined after filling, so the goods lookup sees the filler rows as well as the stored lines.
    auto joined = joinGoods(st, rows);
    if (!joined)
        return joined.status();
    slip.rows = std::move(*joined);
    return slip;
}

// ---- the window -----------------------------------------------------------------------

ReturnSlipForm::ReturnSlipForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("poutpback")), m_number(new QLineEdit(this)), m_noPrices(new QCheckBox(QStringLiteral("不印單價"), this)),
      m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("銷退單列印選擇"));
    // `Qt::CustomizeWindowHint` drops the default title bar buttons, and only the title is asked
    // for again, so the window has no close button of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    m_number->setObjectName(QStringLiteral("tradeno"));
    m_number->setReadOnly(true);
    m_noPrices->setObjectName(QStringLiteral("noprice"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("退貨單號"), m_number);
    form->addRow(m_noPrices);
    auto* note = new QLabel(QStringLiteral("單價及總價皆印0,標準報表格式可自行調整"), this);
    note->setObjectName(QStringLiteral("note"));
    form->addRow(note);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    // A failure with an empty message is passed over without a box. The bar is a child of the
    // window, so the captured `this` is there as long as the bar is in use.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        // Failures have been shown by the output routine or are shown here.
        if (Status s = run(mode, from, to, prg); !s && !s.message().isEmpty())
            core::msgbox(g(), s.message());
    };
}

ReturnSlipForm::~ReturnSlipForm() = default;

QString returnSlipRights(const QString& formRights) { return framework::printWindowRights(formRights); }

// An opening without arguments gives an empty number rather than an error, because `QList::value`
// answers a default value past the end.
void ReturnSlipForm::afterStart(const QVariantList& args)
{
    puserright = returnSlipRights(puserright);
    cTradeno = args.value(0).toString();
    m_number->setText(cTradeno);
    m_noPrices->setChecked(false);
}

// Success means that the slip was built and handed over; a failure inside the output also ends
// here as success, since it has been shown already. `cTradeno`, not the text of the field, names
// the return.
Status ReturnSlipForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    if (!env().reports)
        return Status::fail(store::uiText(g().english(), "報表輸出未啟用", "Report output is not available"));
    auto slip = returnSlip(env().store, g(), cTradeno, m_noPrices->isChecked());
    if (!slip)
        return slip.status();
    reporting::ReportJob job;
    // The job points at the slip's rows rather than holding them, so `slip` has to stay alive
    // until `xReport2` returns.
    job.rows = &slip->rows;
    job.variables = slip->variables;
    job.nTotpage = -1;
    // The output routine has shown its own failures.
    (void)reporting::xReport2(*env().reports, job, mode, slip->layout, frompage, topage, exportprg);  // shown
    return Status::ok();
}

void registerReturnSlip(framework::ScreenRegistry& registry)
{
    // The slip has the return form's rights: printing needs its print right, adjusting its adjust right.
    registry.add(
        QStringLiteral("poutpback"), [](framework::FormEnv& env) { return std::make_unique<ReturnSlipForm>(env); },
        framework::MenuPosition{3, 3});
}

} // namespace vn::trade
