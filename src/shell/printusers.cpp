/*
 * Printing a user starts from the cursors of the calling user screen: userPrintData copies them
 * into named values and a table of rights rows, and printUsers hands both to the report engine.
 * The window itself holds just the user's code and the print bar, whose run button leads to
 * printUsers. The calling screen has to be open still at that moment, as its cursors are read when
 * the print runs and not when the window is made.
 */
#include "shell/printusers.h"

#include "framework/prtseter.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "shell/rights.h"
#include "shell/useraccounts.h"
#include "shell/usermarkform.h"
#include "store/cursor.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vn::shell {

UserPrintData userPrintData(const core::Globals& g, const store::Cursor& users, const store::Cursor& items)
{
    UserPrintData data;
    const std::pair<const char*, const char*> values[] = {
        {"cLogno", "logno"},         {"cLogname", "logname"},   {"cDeptno", "deptno"},
        {"cAddress", "address"},     {"cTel", "tel"},           {"cLogname2", "logname2"},
        {"cLogname3", "logname3"},   {"cLogname4", "logname4"}, {"cLogname5", "logname5"},
        {"cRem", "rem"}};
    // Without a current user each name is still set, to an empty text, so the layout finds all of
    // its variables.
    for (const auto& [name, field] : values)
        data.variables.insert(QString::fromLatin1(name), users.hasCurrent() ? users.value(QString::fromLatin1(field)) : QVariant(QString()));

    QStringList fields{QStringLiteral("logno"), QStringLiteral("funno"), QStringLiteral("funname")};
    for (int i = 0; i < 10; ++i)
        fields.append(QStringLiteral("ok%1").arg(i));
    fields << QStringLiteral("usright") << QStringLiteral("menucol") << QStringLiteral("menurow") << QStringLiteral("rem");
    // Column types come from the cursor, in the order of `fields`; the rows below are filled in
    // that same order, so value and type stay matched over all 17 columns (3 + 10 + 4).
    QList<store::FieldDef> defs;
    for (const QString& f : fields)
        defs.append(items.view().fields.at(items.fieldIndex(f)).type);
    data.rows = reporting::ReportTable(defs);
    for (int r : liveRows(items)) {
        QVariantList row;
        for (const QString& f : fields) {
            const QVariant v = items.valueAt(r, items.fieldIndex(f));
            // Just the shown name is adapted; funno keeps the stored value.
            row.append(f == u"funname" ? QVariant(shownFunctionName(g, v.toString())) : v);
        }
        // A row the table refuses is logged and left out, and the rest still print.
        if (store::Status s = data.rows.appendRow(row); !s)
            qWarning("a rights row cannot be printed: %s", qPrintable(s.message()));
    }
    return data;
}

PUserMarkForm::PUserMarkForm(framework::FormEnv& env, UserMarkForm* caller)
    : StdForms(env, QStringLiteral("pusermark")), m_caller(caller), m_reports(env.reports),
      m_bar(new framework::PrtSeter(*this, this)), m_user(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("使用者密碼列印視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    m_user->setObjectName(QStringLiteral("logno"));
    m_user->setEnabled(false);
    // Shown for information only: the field is disabled, and printUsers takes the user from the
    // caller's cursor.
    m_user->setText(caller ? caller->cLogno : QString());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("使用識別碼"), m_user);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        if (store::Status s = printUsers(mode, from, to, prg); !s)
            qWarning("user list: %s", qPrintable(s.message()));
    };
}

PUserMarkForm::~PUserMarkForm() = default;

// Refuses when the caller has been closed meanwhile (the guarded pointer is then null) or has no
// cursors.
store::Status PUserMarkForm::printUsers(int mode, int frompage, int topage, const QString& exportprg)
{
    if (!m_caller || !m_caller->users() || !m_caller->items())
        return store::Status::fail(store::uiText(g().english(), "沒有可列印的使用者", "There is no user to print"));
    UserPrintData data = userPrintData(g(), *m_caller->users(), *m_caller->items());
    reporting::ReportJob job;
    // The job only points at the rows, so `data` must live until xReport2 returns.
    job.rows = &data.rows;
    job.variables = data.variables;
    job.nTotpage = -1;
    store::Status s = reporting::xReport2(*m_reports, job, mode, QStringLiteral("rpumark"), frompage, topage, exportprg);
    // Selects the caller's view again whether or not the print succeeded, before the status is
    // returned.
    m_caller->session().select(QStringLiteral("usermark_v"));
    return s;
}

} // namespace vn::shell
