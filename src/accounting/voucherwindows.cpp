/*
 * Builds the windows that find, list and print vouchers. The query window takes a number or a date
 * range; when its query yields no number, it opens a list window through the registry and hands it
 * the rows as variant maps. Query and list windows answer by setting pkeyvalue and then calling
 * release, so the value must be in place first. The print window receives a voucher number, and
 * its print bar calls run, which builds the job and passes it to the report output.
 */
#include "accounting/voucherwindows.h"

#include "framework/fielddisplay.h"

#include "accounting/ledger.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Status;

// Packs the rows as maps so they can travel through openModal's variant arguments. The keys are
// the ones VoucherListWindow::afterStart reads; a key renamed on one side only would arrive there
// as an empty value.
QVariantList voucherRowsArgument(const QList<VoucherRow>& rows)
{
    QVariantList out;
    for (const VoucherRow& r : rows)
        out.append(QVariantMap{{QStringLiteral("accno"), r.accno}, {QStringLiteral("accdate"), r.accdate},
                               {QStringLiteral("memo"), r.memo}, {QStringLiteral("tpricea"), QVariant::fromValue(r.total)}});
    return out;
}

namespace {

// Makes Enter in the first column pick the current row. The filter is a child of the list and is
// destroyed with it; in other columns Enter goes on to the table as usual.
class EnterPicks : public QObject {
public:
    EnterPicks(QTableWidget* list, std::function<void(int)> pick) : QObject(list), m_list(list), m_pick(std::move(pick)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The current column is -1 while no cell is current, and that counts as the first
            // column too.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentColumn() <= 0) {
                // Without a current row the first is meant. On an empty list this still passes row
                // 0, so the callback has to check the range itself.
                m_pick(m_list->currentRow() < 0 ? 0 : m_list->currentRow());
                // Returning true consumes the key, so the table does not handle the same Enter as
                // well.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QTableWidget* m_list;
    std::function<void(int)> m_pick;
};

} // namespace

// installEventFilter takes no ownership; the filter is freed because its constructor makes the
// list its parent.
void pickOnEnter(QTableWidget* list, std::function<void(int row)> pick) { list->installEventFilter(new EnterPicks(list, std::move(pick))); }

// Adds the button row to a layout the caller has already set up. The object names command1 and
// command2 are the same in every window built with it, so the buttons can be found by name.
void addOkCancel(framework::StdForms& form, QVBoxLayout* layout, const std::function<void()>& ok, const std::function<void()>& cancel)
{
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(store::uiText(form.g().english(), "確定", "OK"), &form);
    okButton->setObjectName(QStringLiteral("command1"));
    auto* cancelButton = new QPushButton(store::uiText(form.g().english(), "取消", "Cancel"), &form);
    cancelButton->setObjectName(QStringLiteral("command2"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // The form is the context of both connections, so they end with it and the callbacks cannot
    // run on a destroyed window.
    QObject::connect(okButton, &QPushButton::clicked, &form, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, &form, cancel);
}

// Sets up a read-only list whose OK button, double-click and Enter key all lead to the same pick
// callback. clickColumns limits the double-click: 0 accepts every column, while 2 accepts columns
// 0 and 1 only.
void buildPickList(framework::StdForms& form, QTableWidget* list, const QStringList& headers, const std::function<void(int row)>& pick,
                   const std::function<void()>& cancel, int clickColumns)
{
    list->setObjectName(QStringLiteral("grid1"));
    list->setColumnCount(int(headers.size()));
    list->setHorizontalHeaderLabels(headers);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // This becomes the form's own layout, so the form must not have one yet.
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(list);
    // As with Enter, no current row means row 0, even when the list is empty.
    addOkCancel(form, layout, [list, pick] { pick(list->currentRow() < 0 ? 0 : list->currentRow()); }, cancel);
    QObject::connect(list, &QTableWidget::cellDoubleClicked, &form, [pick, clickColumns](int row, int column) {
        if (clickColumns == 0 || column < clickColumns)
            pick(row);
    });
    pickOnEnter(list, pick);
}

// ---- the query windows ------------------------------------------------------

namespace {

// Reports focus entering and leaving a widget. It passes each event on, so the watched widget
// still does its own focus handling.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject* parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent), m_in(std::move(in)), m_out(std::move(out)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_in();
        else if (e->type() == QEvent::FocusOut)
            m_out();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_in, m_out;
};

} // namespace

VoucherQueryWindow::VoucherQueryWindow(framework::FormEnv& env, bool cash)
    : StdForms(env, cash ? QStringLiteral("cashaccsfmt") : QStringLiteral("accsfmt")), m_cash(cash),
      m_number(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("傳票編號"))),
      m_from(new QDateEdit(this)), m_to(new QDateEdit(this))
{
    setWindowTitle(QStringLiteral("會計傳票查詢處理"));
    pcondflag = framework::ScreenMode::Editing;
    framework::LookupSpec& rule = m_number->rule();
    // Cash and journal vouchers are looked up in different tables through different seek windows,
    // so the form name here and the table name below must be switched together.
    rule.pshowform = cash ? QStringLiteral("seekcashacc") : QStringLiteral("seekacc");
    rule.pshowrow = 3;
    rule.pshowcol = 5;
    rule.pshowselect = cash ? QStringLiteral("ga.cashacc") : QStringLiteral("ga.acc");
    rule.pshowkey = QStringLiteral("accno");
    rule.pshoworder = QStringLiteral("accno");
    // Ten characters is also the length to which the list window pads the number it answers.
    m_number->text1()->setMaxLength(10);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(env.g.dateFormat());
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_number);
    layout->addWidget(new QLabel(QStringLiteral("查詢傳票日期範圍"), this));
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("從:"), this));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("至:"), this));
    range->addWidget(m_to);
    layout->addLayout(range);
    addOkCancel(*this, layout, [this] { ok(); }, [this] { cancel(); });
    // The window is the parent of the watcher, so the callbacks that capture it cannot outlive it.
    m_number->text1()->installEventFilter(new FocusWatch(this, [this] { numberEntered(); }, [this] { numberLeft(); }));
    // Both ends start at today, so OK without any typing asks for today's vouchers.
    m_from->setDate(env.g._xtoday);
    m_to->setDate(env.g._xtoday);
    // The answer is NOSHOW from the start and only ok replaces it, so a window ended without OK
    // counts as no choice.
    pkeyvalue = QStringLiteral("NOSHOW    ");
}

void VoucherQueryWindow::numberEntered()
{
    // The dates come back as soon as the number has the focus again, whatever it holds; numberLeft
    // decides anew when the focus goes.
    m_from->setEnabled(true);
    m_to->setEnabled(true);
}

void VoucherQueryWindow::numberLeft()
{
    // A typed number takes the place of the range, so the dates are disabled; a number of blanks
    // counts as not typed and leaves them usable.
    const bool typed = !m_number->text1()->text().trimmed().isEmpty();
    m_from->setEnabled(!typed);
    m_to->setEnabled(!typed);
}

void VoucherQueryWindow::ok()
{
    // A typed number must be a stored voucher's; the field says so itself.
    if (!m_number->text1()->valid())
        return;
    // Number and dates are both handed over, even when the date boxes are disabled; the query
    // itself settles what the answer is.
    trade::DocumentQuery query;
    query.number = m_number->text1()->text();
    query.from = m_from->date();
    query.to = m_to->date();
    auto answer = trade::answerDocumentQuery(env().store, g(), voucherQueryKind(m_cash), query);
    // A failed query is shown and the window stays open, so the user can correct the entry.
    if (!showFailure(answer.status()))
        return;
    QString number = answer->number;
    // No number typed: the range's vouchers to pick from, also none.
    if (number.trimmed().isEmpty() && env().registry) {
        const QVariant picked = env().registry->openModal(env(), m_cash ? QStringLiteral("lookcashacc") : QStringLiteral("lookacc"),
                                                          {QVariant(voucherRowsArgument(voucherRows(answer->rows)))});
        // A list closed without a pick returns an invalid value, and number then keeps the blank
        // answer of the query.
        if (picked.isValid() && !picked.isNull())
            number = picked.toString();
    }
    pkeyvalue = number;
    release();
}

void VoucherQueryWindow::cancel()
{
    // Restores the text that isNoShow recognises, unlike the list windows, which cancel with an
    // empty variant.
    pkeyvalue = QStringLiteral("NOSHOW    ");
    release();
}

// ---- the lists ------------------------------------------------------------------

VoucherListWindow::VoucherListWindow(framework::FormEnv& env, const QString& name, const QString& caption)
    : StdForms(env, name), m_list(new QTableWidget(0, 4, this))
{
    setWindowTitle(caption);
    pcondflag = framework::ScreenMode::Editing;
    // The history list spaces its headers its own way.
    const QStringList headers = name == u"lookhacc"
                                    ? QStringList{QStringLiteral(" 傳票編號 "), QStringLiteral("傳票日期"), QStringLiteral("主   要   摘   要   "),
                                                  QStringLiteral("傳票總金額")}
                                    : QStringList{QStringLiteral("傳票編號 "), QStringLiteral("傳票日期"),
                                                  QStringLiteral("主     要     摘     要   "), QStringLiteral("傳票總金額")};
    // A double-click picks in the number and date columns only; in the memo and amount columns it
    // does nothing.
    buildPickList(*this, m_list, headers, [this](int row) { pick(row); }, [this] { cancel(); }, 2);
    resize(720, 420);
}

void VoucherListWindow::afterStart(const QVariantList& args)
{
    // Without arguments this is an empty list, and the window opens with no rows.
    const QVariantList rows = args.value(0).toList();
    const int decimals = amountDecimals(g());
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap m = rows[r].toMap();
        // Entry r belongs to table row r, and pick reads the number from here rather than from the
        // cell. The table must therefore keep this order.
        m_numbers.append(m.value(QStringLiteral("accno")).toString());
        const store::Decimal total = m.value(QStringLiteral("tpricea")).value<store::Decimal>();
        // The amount is shown with the ledger's configured decimals, in a 14-character picture
        // with commas.
        const QStringList cells{m_numbers.last(), g().dateText(m.value(QStringLiteral("accdate")).toDate()),
                                m.value(QStringLiteral("memo")).toString(), core::pictureText(total, core::getpiccomma(14, decimals))};
        for (int c = 0; c < cells.size(); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(cells[c]));
        // The alignment can be set only now, because the cell's item does not exist before the
        // loop above has created it.
        m_list->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    framework::fitColumns(m_list);
}

void VoucherListWindow::pick(int row)
{
    // This catches the row 0 that OK and Enter send when the list has no rows.
    if (row < 0 || row >= m_numbers.size()) {
        // OK on an empty list: the caller's ten blanks stay.
        pkeyvalue = QVariant();
        release();
        return;
    }
    // The answer is always ten characters: "A0001" gains five blanks, and a longer number is cut.
    pkeyvalue = m_numbers[row].left(10).leftJustified(10, u' ');
    release();
}

void VoucherListWindow::cancel()
{
    // An invalid variant tells the opener that nothing was chosen; the query window tests for it
    // with isValid.
    pkeyvalue = QVariant();
    release();
}

// ---- the print window ---------------------------------------------------------

VoucherPrintWindow::VoucherPrintWindow(framework::FormEnv& env, VoucherBook book, const QString& name)
    : StdForms(env, name), m_book(book), m_accno(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(book == VoucherBook::Cash      ? QStringLiteral("現金傳票列印視窗")
                   : book == VoucherBook::History ? QStringLiteral("歷史傳票列印視窗")
                                                  : QStringLiteral("傳票列印視窗"));
    // CustomizeWindowHint drops the default title bar buttons, and only the title itself is asked
    // for again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    m_accno->setObjectName(QStringLiteral("accno"));
    // The number is only displayed; it comes from the opener through afterStart, and run reads it
    // back from this box.
    m_accno->setReadOnly(true);
    m_accno->setMaxLength(10);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("傳票編號"), m_accno);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_bar);
    // The journal voucher print has no adjustment of its own.
    if (book != VoucherBook::Cash)
        m_bar->prgsetbtn()->hide();
    // The bar is a child of this window, so the captured pointer stays valid for as long as the
    // bar can call it.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)run(mode, from, to, prg); };  // shown
}

QString VoucherPrintWindow::accno() const { return m_accno->text(); }

void VoucherPrintWindow::afterStart(const QVariantList& args)
{
    // (pad, bar, number) from a voucher form, or the number alone.
    if (!args.isEmpty())
        m_accno->setText(args.last().toString());
}

Status VoucherPrintWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    // Tested first, so no voucher is read when there is no output to print it on.
    if (!env().reports)
        return Status::fail(QStringLiteral("no report output"));
    // The job is built anew on each run from the stored voucher, so changes not yet saved in a
    // form do not appear in the print.
    auto job = voucherPrintJob(env().store, g(), accno(), m_book);
    if (!job) {
        showFailure(job.status());
        return job.status();
    }
    reporting::ReportJob out;
    // Only a pointer to the rows is handed over, so job must stay alive and unchanged until
    // xReport2 has returned.
    out.rows = &job->rows;
    out.variables = job->variables;
    out.nTotpage = -1;
    return reporting::xReport2(*env().reports, out, mode, job->layout, frompage, topage, exportprg);
}

} // namespace vn::accounting
