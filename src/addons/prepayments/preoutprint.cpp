/*
 * Reads one stored receipt by its number, copies its columns into the variables the layout reads,
 * and hands both to the report output. The window keeps nothing but the number it was opened with,
 * and each run of the print bar goes through `print`, which reads the receipt again. The output
 * therefore shows the row as stored at that moment.
 */
#include "addons/prepayments/preoutprint.h"

#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/stockreports.h"
#include "reporting/xreport.h"
#include "schema/st_documents.h"
#include "store/store.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vn::addons {

using store::Result;
using store::Status;

Result<PrepaymentPrint> prepaymentPrint(store::Store& st, const core::Globals& g, const QString& cashino)
{
    Q_UNUSED(g);
    const store::TableDef preout = schema::MakeTable_PREOUT();
    QList<store::FieldDef> fields = preout.fields;
    QStringList columns;
    // The select list and `fields` grow in step, so the nth expression and the nth definition
    // describe the same column. A column added to one must be added to the other at the same
    // place.
    for (const store::FieldDef& f : fields)
        columns << QStringLiteral("p.") + f.name;
    fields.append(*store::FieldDef::parse(QStringLiteral("ctmname"), u"C(50)"));
    // The left join keeps a receipt whose customer is not on file; its name then comes out as
    // empty text instead of null.
    columns << QStringLiteral("coalesce(c.ctmname, '')");
    auto rows = masters::selectReportTable(
        st,
        QStringLiteral("SELECT %1 FROM st.preout p LEFT JOIN st.ctm c ON c.ctmno = p.ctmno WHERE p.cashino = :no ORDER BY p._rid LIMIT 1")
            .arg(columns.join(u',')),
        {{QStringLiteral("no"), cashino}}, fields);
    if (!rows)
        return rows.status();
    PrepaymentPrint p{std::move(*rows), {}};
    // With no row the variables stay empty too, so callers test the row count before they use
    // them.
    if (p.rows.rowCount() == 0)
        return p;
    const std::pair<const char*, const char*> vars[] = {
        {"lcCashino", "cashino"}, {"ldDatadate", "datadate"}, {"lcCtmno", "ctmno"},     {"lnCashpay", "cashpay"}, {"lnChkpay", "chkpay"},
        {"lnPreamt", "preamt"},   {"lcCrdno", "crdno"},       {"lcCheckno", "checkno"}, {"ldCashdate", "cashdate"},
        {"lcPaybank", "paybank"}, {"lnCrdpay", "crdpay"},     {"lcRem", "remark"},      {"lcCtmname", "ctmname"}};
    for (const auto& [name, field] : vars)
        p.variables.insert(QLatin1String(name), p.rows.value(0, QString::fromLatin1(field)));
    return p;
}

PpreoutForm::PpreoutForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("ppreout")), m_bar(new framework::PrtSeter(*this, this)), m_number(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("預收單列印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number->setObjectName(QStringLiteral("cashino"));
    m_number->setReadOnly(true);
    form->addRow(QStringLiteral("預收單號"), m_number);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        // Failures of the output itself have been shown by it.
        [[maybe_unused]] const Status printed = print(mode, from, to, prg);
    };
}

void PpreoutForm::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    // Opened without arguments, the number is simply blank.
    m_number->setText(args.value(0).toString().trimmed());
}

Status PpreoutForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto p = prepaymentPrint(env().store, g(), m_number->text());
    if (!p) {
        core::msgbox(g(), p.message());
        return p.status();
    }
    // An unknown number is told to the user but returned as ok, so the caller sees no failure.
    if (p->rows.rowCount() == 0) {
        core::msgbox(g(), QStringLiteral("S無資料"));
        return Status::ok();
    }
    // The report gets a pointer to the rows in the local `p`, which lives until this call returns.
    return reporting::printPrepared(env().reports, g().english(), {&p->rows, {}, p->variables, {}, -1}, mode, QStringLiteral("rppreout"), frompage,
                                    topage, exportprg);
}

void registerPreoutPrint(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("ppreout"), [](framework::FormEnv& e) { return std::make_unique<PpreoutForm>(e); });
}

} // namespace vn::addons
