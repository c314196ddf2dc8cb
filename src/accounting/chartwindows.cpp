/*
 * Dialogs and a print window over the chart of accounts. The range, search and list dialogs hand
 * their answer back in pkeyvalue, which has to be set before release() ends the dialog. The search
 * opens the list through the registry when several accounts match and takes the picked code from
 * it. The add dialog writes to the store itself and can stay open for one account after another.
 * The print window turns its range and option into rows through chartPrint and passes them to the
 * report output.
 */
#include "accounting/chartwindows.h"
#include "core/messages.h"

#include "accounting/voucherwindows.h"

#include "core/lookups.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

// Returned by value, so a dialog can loosen its own copy: the search and add dialogs change
// pexitcond without touching the range fields, which keep the rule as built here.
framework::LookupSpec accountLookup()
{
    framework::LookupSpec rule;
    rule.pshowform = QStringLiteral("seekitem");
    rule.pshowselect = QStringLiteral("ga.items");
    rule.pshowkey = QStringLiteral("itemno");
    rule.pshoworder = QStringLiteral("itemsn");
    return rule;
}

// A code range over the chart, prefilled with its first and last code.
void accountRange(framework::PChoiceW* range)
{
    range->slabel1()->setText(QStringLiteral("科目代號 從"));
    for (framework::BGetKey* b : {range->xbeginno(), range->xendno()})
        b->rule = accountLookup();
    // 1 stands for the first code and 2 for the last. ChartRangeDialog puts them into the fields
    // by calling prefill() once it has started.
    range->xbeginno()->pdispvalue = 1;
    range->xendno()->pdispvalue = 2;
}

} // namespace

// ---- itemsqry -------------------------------------------------------------------

ChartRangeDialog::ChartRangeDialog(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("itemsqry")), m_range(new framework::PChoiceW(QStringLiteral("pchoice_w1"), this))
{
    setWindowTitle(QStringLiteral("請選擇欲查詢之科目代號"));
    pcondflag = framework::ScreenMode::Editing;
    accountRange(m_range);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_range);
    addOkCancel(*this, layout, [this] { ok(); }, [this] { cancel(); });
    // The cancel answer stands from the start and only ok() replaces it.
    pkeyvalue = QStringLiteral("NOSHOW");
}

void ChartRangeDialog::afterStart(const QVariantList&) { m_range->prefill(); }

void ChartRangeDialog::ok()
{
    // The caller splits the answer by position, so both halves are cut and padded to exactly
    // eight: "1101" and "1999-001" give "1101    1999-001". A blank from-code still takes eight
    // blanks, which keeps the to-code at position 8.
    pkeyvalue = QString(m_range->xbeginno()->text().left(8).leftJustified(8, u' ') + m_range->xendno()->text().left(8).leftJustified(8, u' '));
    release();
}

void ChartRangeDialog::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

// ---- itemsfmt -------------------------------------------------------------------

ChartSearchDialog::ChartSearchDialog(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("itemsfmt")), m_code(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("科目代號")))
{
    setWindowTitle(QStringLiteral("科目代號查詢視窗"));
    pcondflag = framework::ScreenMode::Editing;
    m_code->rule() = accountLookup();
    // A prefix is searched for, so codes not in the chart pass.
    m_code->rule().pexitcond = framework::exitcond::always;
    m_code->text1()->setMaxLength(8);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    addOkCancel(*this, layout, [this] { (void)ok(); }, [this] { cancel(); });  // shown
    // Padded to eight, the width of a code, unlike the range dialog's bare "NOSHOW"; a caller has
    // to compare with the two blanks included.
    pkeyvalue = QStringLiteral("NOSHOW  ");
}

// Closes only when at least one account matches. A failed query or an empty result is shown and
// returns before release(), so the typed text stays for correction.
bool ChartSearchDialog::ok()
{
    const QString prefix = m_code->text1()->text().trimmed();
    auto found = accountsWithPrefix(env().store, prefix);
    if (!showFailure(found.status()))
        return false;
    if (found->isEmpty()) {
        core::msgbox(g(), QStringLiteral("S無此查詢資料"));
        return false;
    }
    // The typed prefix remains the answer when one account matches, when there is no registry, or
    // when the list is cancelled: typing "1101-0" with 1101-001 as the sole match answers
    // "1101-0", not the full code.
    QString answer = prefix;
    if (found->size() > 1 && env().registry) {
        QStringList codes;
        for (const Account& a : *found)
            codes.append(a.itemno);
        const QVariant picked = env().registry->openModal(env(), QStringLiteral("lookitems"), {QVariant(codes)});
        if (picked.isValid() && !picked.toString().trimmed().isEmpty())
            answer = picked.toString();
    }
    pkeyvalue = answer;
    release();
    return true;
}

void ChartSearchDialog::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW  ");
    release();
}

// ---- lookitems ------------------------------------------------------------------

ChartListWindow::ChartListWindow(framework::FormEnv& env) : StdForms(env, QStringLiteral("lookitems")), m_list(new QTableWidget(0, 2, this))
{
    setWindowTitle(QStringLiteral("會計科目資料瀏覽視窗"));
    pcondflag = framework::ScreenMode::Editing;
    buildPickList(*this, m_list, {QStringLiteral("科目代號"), QStringLiteral("科目名稱")}, [this](int row) { pick(row); }, [this] { cancel(); });
}

// Without an argument the list is empty. A code whose name can't be read still gets its row, with
// a blank name, and can be picked.
void ChartListWindow::afterStart(const QVariantList& args)
{
    const QStringList codes = args.value(0).toStringList();
    m_list->setRowCount(int(codes.size()));
    for (int r = 0; r < codes.size(); ++r) {
        auto name = accountName(env().store, codes[r]);
        m_list->setItem(r, 0, new QTableWidgetItem(codes[r]));
        m_list->setItem(r, 1, new QTableWidgetItem(name ? *name : QString()));
    }
}

void ChartListWindow::pick(int row)
{
    // A row outside the table, or one without a code cell, sets no answer, but the window closes
    // all the same.
    if (row >= 0 && row < m_list->rowCount() && m_list->item(row, 0))
        pkeyvalue = m_list->item(row, 0)->text().left(8);
    release();
}

void ChartListWindow::cancel()
{
    // An invalid value, not "NOSHOW": ChartSearchDialog::ok() tests isValid() to tell a cancelled
    // list from a pick.
    pkeyvalue = QVariant();
    release();
}

// ---- additems -------------------------------------------------------------------

AddAccountDialog::AddAccountDialog(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("additems")), m_code(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("科目代號"))),
      m_name(new QLineEdit(this)), m_side(new QLineEdit(this)), m_kind(new QComboBox(this)), m_kindName(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("新增會計科目視窗"));
    pcondflag = framework::ScreenMode::Editing;
    m_code->rule() = accountLookup();
    // The code being added is normally not in the chart yet, so the lookup must not hold the user
    // in the field.
    m_code->rule().pexitcond = framework::exitcond::always;
    m_code->text1()->setMaxLength(8);
    // Four digits, a dash and three non-blank characters, as in 1101-001: eight in all.
    m_code->text1()->setInputMask(QStringLiteral("9999-XXX"));
    m_name->setObjectName(QStringLiteral("itemname"));
    m_name->setMaxLength(40);
    m_side->setObjectName(QStringLiteral("short"));
    m_side->setMaxLength(2);
    m_kind->setObjectName(QStringLiteral("combo1"));
    m_kindName->setObjectName(QStringLiteral("kindname"));
    m_kindName->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("科目名稱"), m_name);
    fields->addRow(QStringLiteral("+/-"), m_side);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kind);
    kindRow->addWidget(m_kindName, 1);
    fields->addRow(QStringLiteral("類別代號"), kindRow);
    layout->addLayout(fields);
    addOkCancel(*this, layout, [this] { (void)ok(); }, [this] { cancel(); });  // shown
    // The signal also fires when the program changes the index, so filling the combo and clear()
    // pass through kindLeft() too.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int) { kindLeft(); });
}

void AddAccountDialog::afterStart(const QVariantList&)
{
    m_kind->clear();
    // The blank entry at index 0 means "no kind"; clear() goes back to it, so it has to stay
    // first.
    m_kind->addItem(QString(), QString());
    auto q = env().store.exec(QStringLiteral("SELECT kindno, kindname FROM ga.kind ORDER BY kindno"));
    // The code is padded to ten in the visible text to line up the names, while the item data
    // keeps it as read. ok() and kindLeft() use the data, never the text. If the query fails, only
    // the blank entry is offered.
    while (q && q->next())
        m_kind->addItem(q->value(0).toString().leftJustified(10, u' ') + q->value(1).toString(), q->value(0).toString());
    clear();
}

// A blank kind empties the name without asking the store.
void AddAccountDialog::kindLeft()
{
    const QString kind = m_kind->currentData().toString();
    m_kindName->setText(kind.trimmed().isEmpty() ? QString()
                                                 : core::getname1(env().store, kind, QStringLiteral("ga.kind"), QStringLiteral("kindno"),
                                                                  QStringLiteral("kindname")).toString());
}

void AddAccountDialog::clear()
{
    m_code->text1()->setText(QString(8, u' '));
    m_name->clear();
    m_side->clear();
    m_kind->setCurrentIndex(0);
    m_kindName->clear();
}

// True means the account was saved, whether or not the dialog then closes; after a refusal nothing
// is cleared.
bool AddAccountDialog::ok()
{
    Account a;
    a.itemno = m_code->text1()->text();
    a.itemname = m_name->text();
    a.side = m_side->text();
    a.kindno = m_kind->currentData().toString();
    if (store::Status s = addAccount(env().store, a); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    // The account is already stored at this point; the answer only decides whether the dialog
    // stays open for another.
    if (core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續新增?")) == core::Answer::Yes) {
        clear();
        return true;
    }
    release();
    return true;
}

void AddAccountDialog::cancel()
{
    // Drops only what is still in the fields; accounts added in earlier rounds remain in the
    // chart.
    clear();
    release();
}

} // namespace vn::accounting

namespace vn::accounting {

ChartPrintWindow::ChartPrintWindow(framework::FormEnv& env)
    : ReportForm(env, QStringLiteral("pitems"), QStringLiteral("會計科目資料列印")), m_range(addRange(QString())),
      m_kind(new framework::OpKey(QStringLiteral("opkey1"), this, 2))
{
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    accountRange(m_range);
    m_kind->setTitle(QStringLiteral("資料型態"));
    m_kind->option(1)->setText(QStringLiteral("有餘額"));
    m_kind->option(2)->setText(QStringLiteral("全 部"));
    // Starts on option 1, accounts with a balance; run() passes value() == 1 on as that
    // restriction.
    m_kind->setValue(1);
    addRow(m_kind);
    setStartField(m_range->xbeginno());
}

void ChartPrintWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // run() and the output show their failures.
    [[maybe_unused]] const store::Status printed = run(mode, frompage, topage, exportprg);
}

// Fails before any query when there is no report output, and shows no message for that case
// itself. A failure of chartPrint is both shown and returned.
store::Status ChartPrintWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    if (!env().reports)
        return store::Status::fail(QStringLiteral("no report output"));
    const QString decimals = g().getNmark(QStringLiteral("3"), core::m3_242_acamtdec, 1);
    auto p = chartPrint(env().store, m_range->xbeginno()->text().trimmed(), m_range->xendno()->text().trimmed(), m_kind->value() == 1, decimals);
    if (!p) {
        showFailure(p.status());
        return p.status();
    }
    reporting::ReportJob job;
    // The job holds a pointer to the rows, so p has to live until xReport2 returns.
    job.rows = &p->rows;
    job.variables = p->variables;
    job.nTotpage = 0;
    return reporting::xReport2(*env().reports, job, mode, QStringLiteral("rpitems"), frompage, topage, exportprg);
}

} // namespace vn::accounting
