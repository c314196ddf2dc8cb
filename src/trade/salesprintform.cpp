/*
 * Two small dialogs collect the choices for printing one stored document and pass the result to
 * the report output. A window receives the document number when it starts, and a button press on
 * the print bar comes back through the `runbtn` callback into `print`. There `request` turns the
 * widgets into a plain request, `salesSlip` or `quotationPrint` builds rows, variables and layout
 * from it, and `printPrepared` puts them out. One class serves both sales windows, told apart by a
 * flag set at registration.
 */
#include "trade/salesprintform.h"

#include "core/messages.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::trade {

// The flag picks the screen name handed to the base class and is kept, because `request` needs it
// again for each print.
SalesPrintForm::SalesPrintForm(framework::FormEnv& env, bool conversionForm)
    : StdForms(env, conversionForm ? QStringLiteral("poutput1") : QStringLiteral("poutput")), m_conversion(conversionForm),
      m_number(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("銷貨單列印選擇"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number->setObjectName(QStringLiteral("tradeno"));
    m_number->setReadOnly(true);
    form->addRow(QStringLiteral("銷貨單號"), m_number);
    // In the conversion-unit form the box is not created and `m_noPrices` stays null, so code
    // using it must test the pointer first.
    if (!conversionForm) {
        auto* row = new QHBoxLayout;
        m_noPrices = new QCheckBox(QStringLiteral("不印單價"), this);
        m_noPrices->setObjectName(QStringLiteral("check1"));
        row->addWidget(m_noPrices);
        row->addWidget(new QLabel(QStringLiteral("(金額欄印0元)"), this));
        row->addStretch();
        form->addRow(row);
    }
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        // Failures of the output have been shown by it or below.
        [[maybe_unused]] const store::Status printed = print(mode, from, to, prg);
    };
}

void SalesPrintForm::afterStart(const QVariantList& args)
{
    // Without an argument the number stays empty; the field is read-only, so the user cannot type
    // one in.
    if (!args.isEmpty())
        m_number->setText(args.first().toString());
    setMode(framework::ScreenMode::Editing);
}

SalesSlipRequest SalesPrintForm::request() const
{
    SalesSlipRequest r;
    r.tradeno = m_number->text();
    r.conversionForm = m_conversion;
    r.noPrices = m_noPrices && m_noPrices->isChecked();
    // The script's page length reaches the request only in the standard form: with `xpage_line`
    // 15, `poutput` asks for 15 lines and `poutput1` still for 0.
    r.pageLines = m_conversion ? 0 : xpage_line;
    return r;
}

// The slip is built afresh on each call, so a box ticked between two outputs counts for the
// second. When building fails, the message is shown here and nothing is put out.
store::Status SalesPrintForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto slip = salesSlip(env().store, g(), request());
    if (!slip) {
        core::msgbox(g(), slip.message());
        return slip.status();
    }
    // The rows go over as a pointer into the local `slip`, which lives until this call returns.
    return reporting::printPrepared(env().reports, g().english(), {&slip->rows, {}, slip->variables, {}}, mode, slip->layout,
                                    frompage, topage, exportprg);
}

QuotationPrintForm::QuotationPrintForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("pquot")), m_number(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("報價單列印選擇"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    m_number->setObjectName(QStringLiteral("quotno"));
    m_number->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("報價單號"), m_number);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("報表格式"), this);
    group->setObjectName(QStringLiteral("optiongroup1"));
    auto* row = new QHBoxLayout(group);
    m_plain = new QRadioButton(QStringLiteral("一般"), group);
    m_pictures = new QRadioButton(QStringLiteral("照片"), group);
    // Radio buttons with the same parent exclude each other, so checking one here means exactly
    // one is chosen from the start.
    m_plain->setChecked(true);
    row->addWidget(m_plain);
    row->addWidget(m_pictures);
    layout->addWidget(group);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        [[maybe_unused]] const store::Status printed = print(mode, from, to, prg);
    };
}

void QuotationPrintForm::afterStart(const QVariantList& args)
{
    if (!args.isEmpty())
        m_number->setText(args.first().toString());
    setMode(framework::ScreenMode::Editing);
}

int QuotationPrintForm::format() const { return m_pictures->isChecked() ? 2 : 1; }

// A value other than 2 selects "一般", so 0 or 3 act like 1; checking one button clears the other.
void QuotationPrintForm::setFormat(int format) { (format == 2 ? m_pictures : m_plain)->setChecked(true); }

QuotationPrintRequest QuotationPrintForm::request() const { return {m_number->text(), format() == 2}; }

store::Status QuotationPrintForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto slip = quotationPrint(env().store, g(), request());
    if (!slip) {
        core::msgbox(g(), slip.message());
        return slip.status();
    }
    return reporting::printPrepared(env().reports, g().english(), {&slip->rows, {}, slip->variables, {}}, mode, slip->layout,
                                    frompage, topage, exportprg);
}

// Enters a factory for each print window under its screen name. The sales factory captures
// `conversion` by value, because it runs after the loop variable is gone.
void registerSalesPrint(framework::ScreenRegistry& registry)
{
    // The quotation form's rights (entry 3,1).
    registry.add(QStringLiteral("pquot"), [](framework::FormEnv& env) { return std::make_unique<QuotationPrintForm>(env); },
                 framework::MenuPosition{3, 1});
    // The windows carry the sales form's rights (entry 3,2): its print
    // right opens them, its adjust right their adjust button.
    for (bool conversion : {false, true})
        registry.add(
            conversion ? QStringLiteral("poutput1") : QStringLiteral("poutput"),
            [conversion](framework::FormEnv& env) { return std::make_unique<SalesPrintForm>(env, conversion); },
            framework::MenuPosition{3, 2});
}

} // namespace vn::trade
