/*
 * Puts the accounting books on screen: print windows for journals, ledgers, statements, balance
 * sheets, cash book and memo query, and the forms that show, search, print and delete the closed
 * years' vouchers. A book window gathers its choices, `build()` turns them into a `Book` through
 * the functions of books.h, and `BookWindow::print()` shows a refusal or hands the rows to the
 * report output. The continuous ledger and continuous voucher windows walk many accounts or
 * vouchers instead and can be stopped between two of them. The history voucher form keeps the
 * number on show in `m_accno`, and moving, searching and browsing end in `show()`.
 * `registerBookScreens()` ties the windows to the names by which menus and other forms open them.
 */
#include "accounting/bookwindows.h"
#include "core/messages.h"
#include "accounting/accountingadjust.h"

#include "accounting/voucherprint.h"
#include "accounting/voucherwindows.h"
#include "core/globals.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/stockreportforms.h"
#include "reporting/adjust.h"
#include "reporting/xreport.h"
#include "framework/progresswindow.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewdef.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Result;
using store::Status;

namespace {

// Sets up a key field to look accounts up in `ga.items` by `itemno`. The picker is the caller's
// choice, because detail accounts and summary accounts are chosen from different picker windows
// while the rest of the rule is the same.
void accountLookup(framework::BGetKey* key, const QString& picker)
{
    key->rule.pshowform = picker;
    key->rule.pshowselect = QStringLiteral("ga.items");
    key->rule.pshowkey = QStringLiteral("itemno");
    key->rule.pshoworder = QStringLiteral("itemsn");
    // A blank account is taken as it is.
    key->rule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    // An empty mask turns off masking in a Qt line edit, so an account shorter than the full width
    // can be typed; `account()` does the padding when the text is read.
    key->setInputMask(QString());
}

// Formats an amount with the decimals of the book settings at a width of 14. The settings are read
// again on each call, so a changed decimals setting shows in the next amount formatted without
// reopening a window.
QString amountText(const core::Globals& g, const store::Decimal& d)
{
    const int dec = BookSettings::fromSettings(g).scale();
    return core::getcomma(d, 14, dec);
}

} // namespace

// ---- the common print window ---------------------------------------------

BookWindow::BookWindow(framework::FormEnv& env, const QString& name, const QString& caption) : ReportForm(env, name, caption) {}

// Fills each period with the earliest and the latest value of its table's column, so a window
// opens with the whole stored range proposed. It works on what `period()` noted in `m_ranges`
// while the window was being constructed.
void BookWindow::afterStart(const QVariantList& args)
{
    ReportForm::afterStart(args);
    // A period registered without a table is passed over and keeps the texts its window has set;
    // the cash book relies on this to open on today's date.
    for (auto& [range, source] : m_ranges) {
        if (source.first.isEmpty())
            continue;
        // 1 asks for the lowest value and goes to the begin box, 2 asks for the highest and goes
        // to the end box.
        for (int which : {1, 2}) {
            const QVariant v = framework::rangeValue(env().store, source.first, source.second, which);
            // The value may arrive as a date or as ISO text such as "2024-03-31", and both are
            // taken. A null value from an empty table becomes an invalid date.
            const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
            (which == 1 ? range->xbeginno() : range->xendno())->setText(g().dateText(d));
        }
    }
}

void BookWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // Failures of the output itself have been shown by it.
    [[maybe_unused]] const Status printed = print(mode, frompage, topage, exportprg);
}

// Adds a begin/end pair of date boxes to the window. The table and field are only remembered here;
// `afterStart()` reads the store later, so a subclass that overrides it must call the base for the
// boxes to be filled.
framework::PChoiceX* BookWindow::period(const QString& caption, const QString& table, const QString& field)
{
    // The name is numbered before the range is appended: with `m_ranges` empty the first becomes
    // "pchoice_x1", the next "pchoice_x2".
    auto* range = new framework::PChoiceX(QStringLiteral("pchoice_x%1").arg(m_ranges.size() + 1), this);
    range->slabel1()->setText(caption);
    m_ranges.append({range, {table, field}});
    addRow(range);
    return range;
}

// Adds a group of radio choices whose values count from 1 in the order of the list. The object
// name follows the number of choices, so two choices give "opkey2".
framework::OpKey* BookWindow::options(const QString& caption, const QStringList& choices)
{
    auto* key = new framework::OpKey(QStringLiteral("opkey%1").arg(choices.size()), this, 0);
    key->setTitle(caption);
    for (const QString& c : choices)
        key->addOption(c);
    // The first choice is in force from the start. This happens before a caller can connect to the
    // buttons, so no handler runs for it and the caller has to set the matching visibility itself,
    // as `accountFields()` does by hiding the summary field.
    key->setValue(1);
    addRow(key);
    return key;
}

// Puts two account fields in one row, one for detail accounts and one for summary accounts, and
// shows the one that fits the chosen kind. Both keep their text when the kind is switched;
// `account()` reads the one in force.
void BookWindow::accountFields()
{
    kind = options(QStringLiteral("科目型態"), {QStringLiteral("細科目"), QStringLiteral("總科目")});
    detailAccount = new framework::BGetKey(QStringLiteral("getkey1"), this);
    summaryAccount = new framework::BGetKey(QStringLiteral("getkey2"), this);
    accountLookup(detailAccount, QStringLiteral("seekitem"));
    accountLookup(summaryAccount, QStringLiteral("seekitem1"));
    auto* both = new QWidget(this);
    auto* h = new QHBoxLayout(both);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(detailAccount);
    h->addWidget(summaryAccount);
    summaryAccount->hide();
    addRow(QStringLiteral("科目代號"), both);
    // Both buttons are connected, so one switch runs the handler for the button going off and for
    // the one going on. It works out the visibility from `summary()` rather than toggling it,
    // which makes the second run harmless.
    for (int i : {1, 2})
        connect(kind->option(i), &QRadioButton::toggled, this, [this] {
            detailAccount->setVisible(!summary());
            summaryAccount->setVisible(summary());
        });
}

QDate BookWindow::dateOf(const QLineEdit* box) const { return masters::typedDate(g(), box->text()); }

// Gives the account from the field in force as exactly eight characters: longer text is cut and
// shorter text is filled with blanks, so "1101" becomes "1101" and four blanks, and an empty field
// gives eight blanks.
QString BookWindow::account() const
{
    return (summary() ? summaryAccount : detailAccount)->text().left(8).leftJustified(8, u' ');
}

// Answers false while `kind` is unset, so a window without the detail/summary choice counts as
// detail. Value 2 is the second choice passed to `options()`; changing the order of those captions
// would reverse the meaning.
bool BookWindow::summary() const { return kind && kind->value() == 2; }

// Builds the book and prints it, with three outcomes: a refusal is shown and returned as the
// failure; a book with nothing to print shows its message, if it has one, and counts as success;
// otherwise the status of the output is returned.
Status BookWindow::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto book = build();
    if (!book) {
        core::msgbox(g(), book.message());
        return book.status();
    }
    if (!book->print) {
        if (!book->message.isEmpty())
            core::msgbox(g(), book->message);
        return Status::ok();
    }
    // The rows are passed by address, so `book` has to stay alive until the output returns. For a
    // streamed book the pages are read from `stream` while printing, and `columnSums` names the
    // variables that are summed during that reading.
    return reporting::printPrepared(env().reports, g().english(), {&book->rows, book->stream, book->variables, book->columnSums, {}}, mode,
                                    book->layout, frompage, topage, exportprg);
}

// ---- the journals -----------------------------------------------------------

JournalWindow::JournalWindow(framework::FormEnv& env, bool history)
    : BookWindow(env, history ? QStringLiteral("pacch") : QStringLiteral("pacc"),
                 history ? QStringLiteral("歷史日記帳列印") : QStringLiteral("日記帳列印")),
      m_history(history)
{
    // Choice 2 selects the entry date as the basis, which `build()` passes on as `byEntryDate`.
    // The proposed period comes from voucher dates under either choice.
    basis = options(QStringLiteral("查詢型態"), {QStringLiteral("依傳票日期"), QStringLiteral("依登錄日期")});
    range = period(history ? QStringLiteral("查詢期間  從") : QStringLiteral("查詢期間: 從"),
                   history ? QStringLiteral("ga.hacc") : QStringLiteral("ga.acc"), QStringLiteral("accdate"));
    // The memo filter exists for the open year only, since the history journal takes none. `memo`
    // stays unset in the history window, so code that uses it must test it first, as `build()`
    // does.
    if (!history) {
        memo = new QLineEdit(this);
        memo->setObjectName(QStringLiteral("memo"));
        memo->setPlaceholderText(QStringLiteral("空白表全部"));
        addRow(QStringLiteral("摘        要"), memo);
    }
}

Result<Book> JournalWindow::build()
{
    // The values are matched to `JournalOptions` by position: entry-date basis, begin, end, memo,
    // history. A field inserted in the middle of that struct would shift them.
    return journal(env().store, g(),
                   {basis->value() == 2, dateOf(range->xbeginno()), dateOf(range->xendno()), memo ? memo->text() : QString(), m_history});
}

// ---- the ledgers ------------------------------------------------------------

LedgerWindow::LedgerWindow(framework::FormEnv& env, bool history)
    : BookWindow(env, history ? QStringLiteral("pditemh") : QStringLiteral("pditem"),
                 history ? QStringLiteral("歷史分類明細帳查詢") : QStringLiteral("分類明細帳查詢")),
      m_history(history)
{
    // The account fields come first and the period second, which is also the order of the rows in
    // the window. The history ledger proposes the dates found in `ga.hacitem`, the live one those
    // in `ga.acc`.
    accountFields();
    range = period(QStringLiteral("查詢期間  從"), history ? QStringLiteral("ga.hacitem") : QStringLiteral("ga.acc"), QStringLiteral("accdate"));
    if (history) {
        year = new QLineEdit(this);
        year->setObjectName(QStringLiteral("year"));
        year->setReadOnly(true);
        addRow(QStringLiteral("年度"), year);
        // `editingFinished` comes from the user leaving or confirming the box, not from
        // `setText()`. Dates filled in by the program therefore do not refresh the year, and
        // `afterStart()` and `build()` call `refreshYear()` themselves.
        connect(range->xbeginno(), &QLineEdit::editingFinished, this, &LedgerWindow::refreshYear);
    }
}

void LedgerWindow::afterStart(const QVariantList& args)
{
    // The base must run first: it writes the begin date from which `refreshYear()` takes the year.
    // In the other order the year would be worked out from an empty box.
    BookWindow::afterStart(args);
    // The year of the begin date shows from the start.
    refreshYear();
}

void LedgerWindow::refreshYear()
{
    // The year box is created for the history ledger only, so for the live ledger this does
    // nothing. The box is for display; the ledger itself is asked for with the two dates.
    if (year)
        year->setText(yearText(dateOf(range->xbeginno()), g().rocYears()));
}

Result<Book> LedgerWindow::build()
{
    // Brings the year shown into line with the begin date about to be used, even when that date
    // was set without an edit being finished.
    refreshYear();
    return accountLedger(env().store, g(), {account(), summary(), dateOf(range->xbeginno()), dateOf(range->xendno()), m_history});
}

// ---- the continuous ledger ----------------------------------------------------

ContinuousLedgerWindow::ContinuousLedgerWindow(framework::FormEnv& env)
    : BookWindow(env, QStringLiteral("pditem1"), QStringLiteral("連續分類明細帳查詢"))
{
    // Not modal: it keeps its minimise and maximise buttons.
    setWindowFlags(Qt::Window);
    // The detail/summary choice is made here rather than by `accountFields()`, because this window
    // needs a from/to pair of accounts for each kind instead of a single field.
    kind = options(QStringLiteral("科目型態"), {QStringLiteral("細科目"), QStringLiteral("總科目")});
    // Builds one from/to row and answers its container, so that the whole pair can be shown or
    // hidden at once. The two fields are handed back through the reference parameters, which are
    // the window's own members.
    auto pair = [this](const QString& first, const QString& second, const QString& picker, framework::BGetKey*& from,
                       framework::BGetKey*& to) {
        from = new framework::BGetKey(first, this);
        to = new framework::BGetKey(second, this);
        accountLookup(from, picker);
        accountLookup(to, picker);
        auto* both = new QWidget(this);
        auto* h = new QHBoxLayout(both);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(from);
        h->addWidget(new QLabel(QStringLiteral("至"), both));
        h->addWidget(to);
        addRow(QStringLiteral("科目代號 從"), both);
        return both;
    };
    QWidget* detail = pair(QStringLiteral("getkey1"), QStringLiteral("getkey2"), QStringLiteral("seekitem"), detailFrom, detailTo);
    QWidget* summaryRange = pair(QStringLiteral("getkey3"), QStringLiteral("getkey4"), QStringLiteral("seekitem1"), summaryFrom, summaryTo);
    // The detail choice is preselected, so the summary pair starts hidden and disabled. Disabling
    // the container also disables the fields inside it, and the handler below keeps both
    // properties in step with the choice.
    summaryRange->hide();
    summaryRange->setEnabled(false);
    for (int i : {1, 2})
        connect(kind->option(i), &QRadioButton::toggled, this, [this, detail, summaryRange] {
            detail->setVisible(!summary());
            detail->setEnabled(!summary());
            summaryRange->setVisible(summary());
            summaryRange->setEnabled(summary());
        });
    range = period(QStringLiteral("查詢期間 從"), QStringLiteral("ga.acitem"), QStringLiteral("accdate"));
    monthly = new QCheckBox(QStringLiteral("月份小計"), this);
    monthly->setObjectName(QStringLiteral("check1"));
    addRow(QString(), monthly);
    addRow(QString(), new QLabel(QStringLiteral("[F4可中斷]"), this));
}

// Runs the ledgers under a progress window in place of the single-book path of the base. The
// callback answers true to go on and false to stop, the opposite sense of the one in
// `ContinuousVoucherWindow::runOutput()`.
void ContinuousLedgerWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    framework::ProgressWindow progress(this, windowTitle());
    // A failure has been shown by run().
    [[maybe_unused]] auto printed = run(mode, frompage, topage, exportprg, [&progress](int position, int count) {
        // `position` is the account about to be printed, so the bar gets the number already done:
        // for account 3 of 10 it is given 2, while the text names the position itself.
        progress.show(position - 1, count);
        progress.setText(continuousLedgerWaitText(position, count));
        return !progress.cancelled();
    });
}

// This window prints many ledgers and has no single book to answer. `runOutput()` is overridden to
// go through `run()`; the inherited `print()` would get this failure, show it and print nothing.
Result<Book> ContinuousLedgerWindow::build() { return Status::fail(QStringLiteral("pditem1 prints by run()")); }

// Collects the choices for `printContinuousLedger()`. The account texts come from the pair of the
// chosen kind and are passed as typed, without the padding to eight characters that `account()`
// applies.
ContinuousLedgerOptions ContinuousLedgerWindow::ledgerOptions() const
{
    ContinuousLedgerOptions o;
    o.summary = summary();
    o.fromItem = (o.summary ? summaryFrom : detailFrom)->text();
    o.toItem = (o.summary ? summaryTo : detailTo)->text();
    o.from = dateOf(range->xbeginno());
    o.to = dateOf(range->xendno());
    o.monthly = monthly->isChecked();
    return o;
}

// Prints the ledgers of the account range and can be used without a progress window, since `next`
// may be empty. A failure of the printing itself is shown here as well as returned, so a caller
// need not show it again.
Result<QStringList> ContinuousLedgerWindow::run(int mode, int frompage, int topage, const QString& exportprg,
                                               const std::function<bool(int, int)>& next)
{
    if (!env().reports)
        return Status::fail(store::uiText(g().english(), "沒有報表輸出", "There is no report output"));
    // F4 lets the account in print finish, then stops.
    m_interrupted = false;
    // The walk asks this callback whether to go on. `next` is asked first and `m_interrupted` is
    // read after it, so an F4 handled while `next` runs already counts for the same account.
    // Either of the two can stop the walk.
    auto printed = printContinuousLedger(env().store, g(), *env().reports, ledgerOptions(), mode, frompage, topage, exportprg,
                                         [this, &next](int position, int count) {
                                             if (next && !next(position, count))
                                                 return false;
                                             return !m_interrupted;
                                         });
    if (!printed)
        showFailure(printed.status());
    return printed;
}

// F4 is consumed here and other keys go to the base. As `run()` clears `m_interrupted` when it
// starts, a stop asked for before a run does not carry over into it.
void ContinuousLedgerWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4) {
        interrupt();
        return;
    }
    BookWindow::keyPressEvent(e);
}

// ---- trial balance and income statement ----------------------------------------

StatementWindow::StatementWindow(framework::FormEnv& env, bool income)
    : BookWindow(env, income ? QStringLiteral("pincome") : QStringLiteral("ptrial"),
                 income ? QStringLiteral("損益表查詢") : QStringLiteral("試算表")),
      m_income(income)
{
    kind = options(income ? QStringLiteral("總計型態") : QStringLiteral("科目型態"), {QStringLiteral("細科目"), QStringLiteral("總科目")});
    range = period(income ? QStringLiteral("查詢期間: 從") : QStringLiteral("試算期間  從"), QStringLiteral("ga.acitem"), QStringLiteral("accdate"));
    // The two labels show the opening and closing stock values in periodic mode. They get their
    // text from `refreshStock()` and are hidden by `load()` until then.
    openingStock = new QLabel(this);
    openingStock->setObjectName(QStringLiteral("begvalue"));
    closingStock = new QLabel(this);
    closingStock->setObjectName(QStringLiteral("endvalue"));
    addRow(QStringLiteral("期初存貨"), openingStock);
    addRow(QStringLiteral("期末存貨"), closingStock);
    connect(range->xendno(), &QLineEdit::editingFinished, this, &StatementWindow::refreshStock);
}

// Hides the stock labels and, where the statement needs stock values, closes the window at once if
// `ga.totst` has no row at all.
void StatementWindow::load()
{
    const BookSettings s = BookSettings::fromSettings(g());
    // The income statement needs stock values whenever the books are periodic; the trial balance
    // needs them only if the `trialStock` setting is on too. `refreshStock()` tests the same
    // condition in its negated form, so the two must be changed together.
    const bool periodic = s.periodic && (m_income || s.trialStock);
    openingStock->setVisible(false);
    closingStock->setVisible(false);
    if (!periodic)
        return;
    auto any = env().store.scalar(QStringLiteral("SELECT count(*) FROM ga.totst"));
    // Only a count that was read and is zero closes the window. A failed query leaves it open,
    // since it does not prove that there are no stock values.
    if (any && any->toInt() == 0) {
        core::msgbox(g(), QStringLiteral("S檔內無存貨總值資料"));
        release();
    }
}

// Looks up the stock values of the typed period and shows them. For a period of 1 to 31 March the
// opening value is the one dated the last day of February and the closing value the one dated 31
// March; if either is missing, `periodStock()` refuses and its message is shown.
void StatementWindow::refreshStock()
{
    const BookSettings s = BookSettings::fromSettings(g());
    if (!s.periodic || (!m_income && !s.trialStock))
        return;
    auto v = periodStock(env().store, g(), dateOf(range->xbeginno()), dateOf(range->xendno()));
    if (!v) {
        core::msgbox(g(), v.message());
        // Moves the focus back to the first choice, away from the date box that has just been
        // finished.
        kind->option(1)->setFocus();
        return;
    }
    openingStock->setText(amountText(g(), v->opening));
    closingStock->setText(amountText(g(), v->closing));
    openingStock->setVisible(true);
    closingStock->setVisible(true);
}

Result<Book> StatementWindow::build()
{
    // Both statements take the same options, so one `build()` serves them and `m_income` alone
    // decides which is computed.
    const PeriodOptions o{summary(), dateOf(range->xbeginno()), dateOf(range->xendno())};
    return m_income ? incomeStatement(env().store, g(), o) : trialBalance(env().store, g(), o);
}

// ---- balance sheets ---------------------------------------------------------------

SheetWindow::SheetWindow(framework::FormEnv& env, SheetForm form)
    : BookWindow(env, form == SheetForm::Report ? QStringLiteral("passeta") : QStringLiteral("passetb"),
                 form == SheetForm::Report ? QStringLiteral("資產負債表查詢 [報告式]") : QStringLiteral("資產負債表查詢 [帳戶式]")),
      m_form(form)
{
    kind = options(QStringLiteral("總計型態"), {QStringLiteral("細科目"), QStringLiteral("總科目")});
    // The first date is read-only because a balance sheet covers everything up to its end date; it
    // only tells the user where the stored lines begin. The end date is the one value that
    // `build()` reads from these two boxes.
    firstDate = new QLineEdit(this);
    firstDate->setObjectName(QStringLiteral("bdate"));
    firstDate->setReadOnly(true);
    addRow(QStringLiteral("開帳日期"), firstDate);
    date = new framework::STextBox(QStringLiteral("edate"), this);
    addRow(QStringLiteral("查詢日期  至"), date);
    connect(date, &QLineEdit::editingFinished, this, &SheetWindow::refreshStock);
}

// Fills both dates from the earliest and latest line in `ga.acitem`. It is done here because this
// window has no begin/end pair registered through `period()`, so the base has nothing to fill.
void SheetWindow::load()
{
    const QVariant first = framework::rangeValue(env().store, QStringLiteral("ga.acitem"), QStringLiteral("accdate"), 1);
    const QVariant last = framework::rangeValue(env().store, QStringLiteral("ga.acitem"), QStringLiteral("accdate"), 2);
    // Takes a date or ISO text alike, as `BookWindow::afterStart()` does; a null from an empty
    // table gives an invalid date.
    auto asDate = [](const QVariant& v) { return v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate); };
    firstDate->setText(g().dateText(asDate(first)));
    date->setText(g().dateText(asDate(last)));
    if (BookSettings::fromSettings(g()).periodic) {
        auto any = env().store.scalar(QStringLiteral("SELECT count(*) FROM ga.totst"));
        if (any && any->toInt() == 0) {
            core::msgbox(g(), QStringLiteral("S檔內無存貨總值資料"));
            release();
        }
    }
}

// Warns as soon as the end date is finished if periodic mode has no stock value for exactly that
// day; a value of an earlier day does not count. It changes nothing but the focus, and
// `balanceSheet()` makes its own check when the sheet is built.
void SheetWindow::refreshStock()
{
    if (!BookSettings::fromSettings(g()).periodic)
        return;
    const QDate d = dateOf(date);
    auto v = env().store.scalar(QStringLiteral("SELECT count(*) FROM ga.totst WHERE datadate = :d"), {{QStringLiteral("d"), d.toString(Qt::ISODate)}});
    // Only a successful count of zero brings the message; a failed query passes silently here.
    if (v && v->toInt() == 0) {
        core::msgbox(g(), QStringLiteral("S") + g().dateText(d) + QStringLiteral("未建立存貨總值"));
        kind->option(1)->setFocus();
    }
}

// The values go into `SheetOptions` by position: form, summary, date.
Result<Book> SheetWindow::build() { return balanceSheet(env().store, g(), {m_form, summary(), dateOf(date)}); }

// ---- cash book and memo query -------------------------------------------------------

CashBookWindow::CashBookWindow(framework::FormEnv& env) : BookWindow(env, QStringLiteral("pcashlist"), QStringLiteral("現金帳"))
{
    // No table is named, so `BookWindow::afterStart()` leaves this period alone and the dates set
    // below survive the start. Naming one would replace them with the stored range.
    range = period(QStringLiteral("查詢期間: 從"));
    // The program's own working date is preferred; the system clock is used only when that date is
    // not valid.
    const QDate today = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate();
    range->xbeginno()->setText(g().dateText(today));
    range->xendno()->setText(g().dateText(today));
}

Result<Book> CashBookWindow::build() { return cashBook(env().store, g(), dateOf(range->xbeginno()), dateOf(range->xendno())); }

MemoQueryWindow::MemoQueryWindow(framework::FormEnv& env) : BookWindow(env, QStringLiteral("pdmemo"), QStringLiteral("歷史傳票摘要查詢"))
{
    memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setMaxLength(50);
    addRow(QStringLiteral("查詢摘要"), memo);
}

Result<Book> MemoQueryWindow::build() { return memoQuery(env().store, g(), memo->text()); }

// ---- continuous voucher print -------------------------------------------------------

ContinuousVoucherWindow::ContinuousVoucherWindow(framework::FormEnv& env)
    : ReportForm(env, QStringLiteral("ppriacc"), QStringLiteral("連續傳票列印"), reporting::ReportFrame::Window),
      from(new framework::BGetKey(QStringLiteral("xbeginno"), this)), to(new framework::BGetKey(QStringLiteral("xendno"), this))
{
    // Both ends share one lookup over `ga.acc` by voucher number. They are only the limits handed
    // to `vouchersInRange()`, which answers the numbers that lie between them, both included.
    for (framework::BGetKey* k : {from, to}) {
        k->rule.pshowform = QStringLiteral("seekacc");
        k->rule.pshowselect = QStringLiteral("ga.acc");
        k->rule.pshowkey = QStringLiteral("accno");
        k->rule.pshoworder = QStringLiteral("accno");
        k->rule.pexitcond = framework::exitcond::always;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("傳票代號 從"), this));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(to);
    addRow(row);
    setStartField(from);
}

// Proposes the lowest and highest voucher number. This window derives from `ReportForm` directly
// and so does not get the range filling of `BookWindow`.
void ContinuousVoucherWindow::afterStart(const QVariantList& args)
{
    ReportForm::afterStart(args);
    from->setText(framework::rangeValue(env().store, QStringLiteral("ga.acc"), QStringLiteral("accno"), 1).toString());
    to->setText(framework::rangeValue(env().store, QStringLiteral("ga.acc"), QStringLiteral("accno"), 2).toString());
}

void ContinuousVoucherWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    framework::ProgressWindow progress(this, windowTitle());
    // Here true means stop: the callback reports a cancel, and `print()` leaves its loop on it.
    [[maybe_unused]] auto printed = print(mode, frompage, topage, exportprg, [&progress](int done, int total) {
        progress.show(done, total);
        return progress.cancelled();
    });
}

// Prints the vouchers of the range one after another, each as a report job of its own, and answers
// how many were printed. A cancelled run is a success with the count reached so far, and an empty
// range answers 0.
Result<int> ContinuousVoucherWindow::print(int mode, int frompage, int topage, const QString& exportprg,
                                           const std::function<bool(int done, int total)>& progress)
{
    auto numbers = vouchersInRange(env().store, from->text(), to->text());
    if (!numbers)
        return numbers.status();
    int printed = 0;
    for (const QString& accno : *numbers) {
        // The cancel stops between vouchers.
        if (progress && progress(printed, int(numbers->size())))
            break;
        auto job = voucherPrintJob(env().store, g(), accno, VoucherBook::Journal);
        if (!job) {
            showFailure(job.status());
            return job.status();
        }
        if (!env().reports)
            return Status::fail(store::uiText(g().english(), "沒有報表輸出", "There is no report output"));
        reporting::ReportJob out;
        // The job borrows the rows by address; they belong to `job`, which lives until the end of
        // this turn of the loop, after the output has returned.
        out.rows = &job->rows;
        out.variables = job->variables;
        out.nTotpage = 0;
        // A failure ends the walk here. Vouchers already handed to the output are not taken back,
        // so a failure at the third of five leaves two printed.
        if (auto s = reporting::xReport2(*env().reports, out, mode, job->layout, frompage, topage, exportprg); !s)
            return s;
        ++printed;
    }
    return printed;
}

// ---- history deletion ------------------------------------------------------------------

HistoryDeletionWindow::HistoryDeletionWindow(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("accdel")), range(new framework::PChoiceX(QStringLiteral("pchoice_x1"), this))
{
    setWindowTitle(QStringLiteral("歷史傳票刪除處理"));
    range->slabel1()->setText(QStringLiteral("刪除日期 從"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    auto* buttons = new QHBoxLayout;
    auto* del = new QPushButton(store::uiText(env.g.english(), "刪除", "Delete"), this);
    del->setObjectName(QStringLiteral("delbtn"));
    auto* quit = new QPushButton(store::uiText(env.g.english(), "離開", "Close"), this);
    quit->setObjectName(QStringLiteral("exitbtn"));
    buttons->addStretch();
    buttons->addWidget(del);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(del, &QPushButton::clicked, this, [this] { deleteNow(); });
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
}

// Proposes the whole span of dates in `ga.hacitem`. If the user changes nothing, the deletion
// therefore covers the closed years from the earliest line to the latest, which makes the counts
// in the question of `deleteNow()` important.
void HistoryDeletionWindow::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(framework::ScreenMode::Editing);
    for (int which : {1, 2}) {
        const QVariant v = framework::rangeValue(env().store, QStringLiteral("ga.hacitem"), QStringLiteral("accdate"), which);
        const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        (which == 1 ? range->xbeginno() : range->xendno())->setText(g().dateText(d));
    }
}

// Deletes the closed-year vouchers of the typed range after counting them and asking. It answers
// true only once the deletion has succeeded; a missing right, a failure or any answer but yes
// leads to false. The window stays open in each case.
bool HistoryDeletionWindow::deleteNow()
{
    // The function's right is asked again at the moment of deleting.
    if (passwordsOn() && !hasRight(1)) {
        core::msgbox(g(), QStringLiteral("S您沒有此功能的使用權限"));
        return false;
    }
    // The dates are read once and used for the count, the question and the deletion, so what is
    // removed is the range the user confirmed.
    const QDate from = masters::typedDate(g(), range->xbeginno()->text());
    const QDate to = masters::typedDate(g(), range->xendno()->text());
    auto n = countHistory(env().store, from, to);
    // `showFailure()` answers true when the status is a success, so the negated test means that a
    // failure was reported and the work ends.
    if (!showFailure(n.status()))
        return false;
    // The two dates fill %1 and %2 in one call, then each further `arg()` takes the lowest marker
    // left: vouchers go to %3 and lines to %4. Swapping the last two calls would swap the counts.
    const QString question = QStringLiteral("N確定刪除 %1 至 %2 的歷史傳票 %3 張、分錄 %4 筆?")
                                 .arg(g().dateText(from), g().dateText(to))
                                 .arg(n->vouchers)
                                 .arg(n->lines);
    // No is the default answer.
    if (core::msgbox(g(), question) != core::Answer::Yes)
        return false;
    auto done = deleteHistory(env().store, g(), from, to);
    if (!showFailure(done.status()))
        return false;
    core::msgbox(g(), QStringLiteral("S資料已刪除完畢"));
    return true;
}

// ---- the closed years' voucher form -------------------------------------------------------

HistoryVoucherForm::HistoryVoucherForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("hacc")), number(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("傳票編號"))),
      lines(new QTableWidget(0, 6, this))
{
    setWindowTitle(QStringLiteral("歷史傳票資料查詢處理"));
    // The number field looks vouchers up in `ga.hacc` through the "seekhacc" picker, registered at
    // the end under that name.
    framework::LookupSpec& rule = number->rule();
    rule.pshowform = QStringLiteral("seekhacc");
    rule.pshowrow = 5;
    rule.pshowcol = 5;
    rule.pshowselect = QStringLiteral("ga.hacc");
    rule.pshowkey = QStringLiteral("accno");
    rule.pshoworder = QStringLiteral("haccn");
    rule.pmainkey = true;
    auto* layout = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    head->addRow(number);
    // Makes one read-only box of the heading and answers it for the member that `show()` fills.
    // Captions are UTF-8 literals and need `fromUtf8`; the object names are plain ASCII, for which
    // `QLatin1String` is enough.
    auto field = [&](const char* name, const char* caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        head->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    accdate = field("accdate", "傳票日期");
    indate = field("indate", "登錄日期");
    pno = field("pno", "憑證張數");
    memo = field("memo", "主要摘要");
    tpricea = field("tpricea", "總　　計：");
    tpriceb = field("tpriceb", "");
    tpricea->setEnabled(false);
    tpriceb->setEnabled(false);
    layout->addLayout(head);
    lines->setObjectName(QStringLiteral("xbrowse1"));
    lines->setHorizontalHeaderLabels({QStringLiteral("項次"), QStringLiteral("科目代號"), QStringLiteral("科 目 名 稱"),
                                      QStringLiteral("摘   要   說   明"), QStringLiteral("借 方 金 額"), QStringLiteral("貸 方 金 額")});
    lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lines);
    auto* bar = new QHBoxLayout;
    // One row of the button bar: object name, caption and action. The names matter beyond this
    // constructor, since `afterStart()` finds the search, print and adjust buttons by them.
    struct Button {
        const char* name;
        const char* caption;
        std::function<void()> act;
    };
    // The step codes are those of `historyStep()`: -2 first, -1 previous, 1 next, 2 last.
    for (const Button& b : std::initializer_list<Button>{
             {"topbtn", "首筆", [this] { step(-2); }},     {"prevbtn", "上筆", [this] { step(-1); }},
             {"nextbtn", "下筆", [this] { step(1); }},     {"bottombtn", "尾筆", [this] { step(2); }},
             {"browsebtn", "瀏灠", [this] { browse(); }},   {"seekbtn", "查詢", [this] { search(); }},
             {"printbtn", "列印", [this] { printVoucher(); }}, {"adjustbtn", "調整", [this] { adjust(); }},
             {"exitbtn", "離開", [this] { release(); }}}) {
        auto* p = new QPushButton(QString::fromUtf8(b.caption), this);
        p->setObjectName(QLatin1String(b.name));
        // `connect` keeps its own copy of the action, so it stays usable after the temporary list
        // of buttons is gone.
        connect(p, &QPushButton::clicked, this, b.act);
        bar->addWidget(p);
    }
    layout->addLayout(bar);
    // A validated number moves the form to that voucher, which makes the number field both the
    // display of the current voucher and the way to go to another.
    connect(number->text1(), &framework::LookupEdit::validated, this, [this](const QString& v) { positionOn(v); });
}

void HistoryVoucherForm::afterStart(const QVariantList& args)
{
    // Browse only, for the form's whole life.
    setMode(framework::ScreenMode::Browsing);
    // (pad, bar[, voucher number])
    positionOn(args.size() >= 3 ? args.at(2).toString() : QString());
    // Search, print and adjust follow the rights positions 3, 6 and 7.
    if (passwordsOn()) {
        if (auto* b = findChild<QPushButton*>(QStringLiteral("seekbtn")))
            b->setVisible(hasRight(3));
        if (auto* b = findChild<QPushButton*>(QStringLiteral("printbtn")))
            b->setVisible(hasRight(6));
        if (auto* b = findChild<QPushButton*>(QStringLiteral("adjustbtn")))
            b->setVisible(hasRight(7));
    }
    // This stands after the rights so that it has the last word: with the mark at "1" the adjust
    // button is hidden even from a user who holds right 7, and also when passwords are off.
    if (g().getmark(framework::m111_noshowbtn, 1) == u"1")
        if (auto* b = findChild<QPushButton*>(QStringLiteral("adjustbtn")))
            b->setVisible(false);
}

// Opens the layout adjustment for this form under the name "scr_hacc". Without such a dialog or
// without a report output the button does nothing.
void HistoryVoucherForm::adjust()
{
    // The list is kept in a local because `def` is a pointer to one of its entries; searching a
    // temporary would leave that pointer dangling before the dialog opens.
    const std::vector<reporting::AdjustDef> dialogs = adjustDialogs();
    if (const reporting::AdjustDef* def = reporting::findAdjustDialog(dialogs, QStringLiteral("scr_hacc")); def && env().reports)
        reporting::openAdjustDialog(*env().reports, *def, formsetName());
}

// Lets the store decide which voucher to show before showing it: the number itself if it exists,
// else the first one. An empty number therefore opens the form on the first voucher, and an empty
// history leads to a blank form.
void HistoryVoucherForm::positionOn(const QString& accno)
{
    auto at = historyPosition(env().store, accno);
    if (!showFailure(at.status()))
        return;
    show(*at);
}

// Steps from `m_accno`, the voucher on show, and not from what may have been typed in the number
// box since. At either end the same number comes back and the voucher is simply shown again.
void HistoryVoucherForm::step(int direction)
{
    auto at = historyStep(env().store, m_accno, direction);
    if (showFailure(at.status()))
        show(*at);
}

// Loads one voucher and fills the heading and the lines from it. `m_accno` set here is the
// starting point of `step()` and the test in `printVoucher()` for whether there is anything to
// print.
void HistoryVoucherForm::show(const QString& accno)
{
    m_accno = accno;
    auto v = historyVoucher(env().store, accno);
    if (!showFailure(v.status()))
        return;
    const HistoryHeader& h = v->first;
    number->text1()->setText(h.accno);
    accdate->setText(g().dateText(h.accdate));
    indate->setText(g().dateText(h.indate));
    // A blank number in the header means there is no voucher; the count and both totals are then
    // left blank instead of showing a zero that looks like data.
    pno->setText(h.accno.isEmpty() ? QString() : QString::number(h.pno));
    memo->setText(h.memo);
    tpricea->setText(h.accno.isEmpty() ? QString() : amountText(g(), h.tpricea));
    tpriceb->setText(h.accno.isEmpty() ? QString() : amountText(g(), h.tpriceb));
    const reporting::ReportTable& t = v->second;
    // Setting the row count first drops the rows a longer voucher left behind: going from eight
    // lines to three removes the last five, and the three that remain are overwritten below.
    lines->setRowCount(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < 6; ++c) {
            // Columns are taken by position, so the table must keep the order line number,
            // account, name, memo, debit, credit. The last two (4 and 5) hold decimals and are
            // formatted as amounts; the others are shown as text without their padding.
            const QVariant val = t.value(r, c);
            const QString text = c >= 4 ? amountText(g(), val.value<store::Decimal>()) : val.toString().trimmed();
            // The table widget takes ownership of the new item and deletes the one it replaces, so
            // nothing has to be freed here.
            lines->setItem(r, c, new QTableWidgetItem(text));
        }
}

// Opens the query window and goes to the voucher it answers. The answer is kept in `cAccno`, which
// is cleared first so that an earlier search cannot linger when there is no registry to open the
// window.
void HistoryVoucherForm::search()
{
    cAccno.clear();
    if (!env().registry)
        return;
    const QVariant answer = env().registry->openModal(env(), QStringLiteral("haccsfmt"));
    cAccno = answer.toString();
    // Answers can be padded with blanks to ten characters, so the test is made on the trimmed
    // text. A blank answer or "NOSHOW" means nothing was picked, and the voucher on show stays.
    const QString key = cAccno.trimmed();
    if (!key.isEmpty() && key != u"NOSHOW")
        positionOn(cAccno);
}

void HistoryVoucherForm::browse()
{
    cAccno = QString(10, u' ');
    // Describes the rows of the browse list: one per header in `ga.hacc`. The field names are the
    // ones the list "lookhaccbrs" names for its columns and sort orders when it is registered
    // below, so a renamed field must be changed in both places.
    const store::ViewDef set = framework::BrowseList::sortable(store::ViewBuilder("ga", "hacc_brs", "ga.hacc")
                                                                   .field("accno", "C(10)", "hacc.accno")
                                                                   .field("accdate", "D", "hacc.accdate")
                                                                   .field("indate", "D", "hacc.indate")
                                                                   .field("memo", "C(50)", "hacc.memo")
                                                                   .field("pno", "N(5,0)", "hacc.pno")
                                                                   .field("tpricea", "N(14,2)", "hacc.tpricea")
                                                                   .field("tpriceb", "N(14,2)", "hacc.tpriceb")
                                                                   .build());
    cAccno = framework::openBrowseList(*this, QStringLiteral("lookhaccbrs"), set);
    // Leaving the list without a choice gives a blank number, and the form then stays on its
    // voucher.
    if (!cAccno.trimmed().isEmpty())
        positionOn(cAccno);
}

// Opens the print window for the number shown in the box, once a voucher is on show. The pair 16
// and 85 passed along is the menu position under which "hacc" is registered; the two must stay
// equal for the window to work with this form's rights.
void HistoryVoucherForm::printVoucher()
{
    if (m_accno.isEmpty() || !env().registry)
        return;
    // The number is brought to exactly ten characters, cut or filled with blanks, the width
    // `accno` has in the browse view above.
    const QString lcAccno = number->text1()->text().left(10).leftJustified(10, u' ');
    // The print window works with this form's rights.
    (void)env().registry->openModal(env(), QStringLiteral("phacc"), {16, 85, lcAccno});  // unused
}

// ---- the closed years' query window and the template chooser -------------------------------

HistoryQueryWindow::HistoryQueryWindow(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("haccsfmt")), number(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("傳票編號"))),
      from(new framework::STextBox(QStringLiteral("xbeginno"), this)), to(new framework::STextBox(QStringLiteral("xendno"), this))
{
    setWindowTitle(QStringLiteral("歷史傳票查詢處理"));
    pcondflag = framework::ScreenMode::Editing;
    framework::LookupSpec& rule = number->rule();
    rule.pshowform = QStringLiteral("seekhacc");
    rule.pshowrow = 3;
    rule.pshowcol = 5;
    rule.pshowselect = QStringLiteral("ga.hacc");
    rule.pshowkey = QStringLiteral("accno");
    rule.pshoworder = QStringLiteral("haccn");
    // A blank number may be left, because the search then goes by dates.
    rule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    const QDate today = env.g._xtoday.isValid() ? env.g._xtoday : QDate::currentDate();
    // Only the end date is preset. The begin date stays blank, which `historyVouchersDated()`
    // takes as an open beginning, so a plain OK lists everything up to today.
    to->setText(env.g.dateText(today));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(number);
    layout->addWidget(new QLabel(QStringLiteral("查詢傳票日期範圍"), this));
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("從:"), this));
    range->addWidget(from);
    range->addWidget(new QLabel(QStringLiteral("至:"), this));
    range->addWidget(to);
    layout->addLayout(range);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(store::uiText(env.g.english(), "確定", "OK"), this);
    auto* cancelButton = new QPushButton(store::uiText(env.g.english(), "取消", "Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &HistoryQueryWindow::ok);
    connect(cancelButton, &QPushButton::clicked, this, &HistoryQueryWindow::cancel);
    // A number typed disables the dates.
    connect(number->text1(), &QLineEdit::textChanged, this, [this](const QString& t) {
        // The test is made on the trimmed text: blanks alone keep the dates usable, and clearing
        // the number enables them again. This mirrors `ok()`, which looks at the dates only when
        // the number is blank.
        from->setEnabled(t.trimmed().isEmpty());
        to->setEnabled(t.trimmed().isEmpty());
    });
}

// Works out the answer in two ways: a typed number is answered directly, while a blank one lists
// the vouchers dated in the range and answers the one picked. A failed read is shown and the
// window stays open for another try.
void HistoryQueryWindow::ok()
{
    // A number the field does not accept keeps the window open instead of being answered.
    if (!number->text1()->valid())
        return;
    // Padded to ten characters like the other voucher numbers passed between these forms; an empty
    // box becomes ten blanks, hence the trimmed test that follows.
    answer = number->text1()->text().left(10).leftJustified(10, u' ');
    if (answer.trimmed().isEmpty()) {
        auto rows = historyVouchersDated(env().store, masters::typedDate(g(), from->text()), masters::typedDate(g(), to->text()));
        if (!showFailure(rows.status()))
            return;
        if (env().registry) {
            const QVariant picked = env().registry->openModal(env(), QStringLiteral("lookhacc"), {voucherRowsArgument(*rows)});
            // The list's cancel answers "NOSHOW"; closing it otherwise answers nothing.
            answer = picked.isValid() && !picked.isNull() ? picked.toString() : QString();
        }
    }
    // The answer is stored before the window is released; `search()` in the voucher form receives
    // it as the result of the modal window.
    pkeyvalue = answer;
    release();
}

void HistoryQueryWindow::cancel()
{
    // The caller's number stays as it set it.
    pkeyvalue = QString();
    release();
}

TemplateChooser::TemplateChooser(framework::FormEnv& env) : StdForms(env, QStringLiteral("stdacfmt")), number(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("傳票範例查詢處理"));
    pcondflag = framework::ScreenMode::Editing;
    number->setObjectName(QStringLiteral("accno"));
    number->setMaxLength(10);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("範例編號"), number);
    auto* okButton = new QPushButton(store::uiText(env.g.english(), "確定", "OK"), this);
    auto* cancelButton = new QPushButton(store::uiText(env.g.english(), "取消", "Cancel"), this);
    layout->addRow(okButton, cancelButton);
    connect(okButton, &QPushButton::clicked, this, &TemplateChooser::ok);
    connect(cancelButton, &QPushButton::clicked, this, &TemplateChooser::cancel);
}

bool TemplateChooser::ok()
{
    if (!number->text().trimmed().isEmpty()) {
        core::msgbox(g(), store::uiText(g().english(), "此資料不在檔內", "The data is not on file"));
        return false;
    }
    pkeyvalue = number->text();
    release();
    return true;
}

void TemplateChooser::cancel()
{
    // The word is filled with four blanks to ten characters, the length of a voucher number, so it
    // has to be compared trimmed, as `HistoryVoucherForm::search()` does with its answer.
    pkeyvalue = QStringLiteral("NOSHOW    ");
    release();
}

} // namespace vn::accounting

namespace vn::accounting {

// Registers each window as a factory that builds a new one when it is opened. Several names share
// a class and differ in a constructor argument, such as "pacc" and "pacch" for the live and the
// history journal. The names are used as plain text by the forms above, so renaming one means
// changing its callers too.
void registerBookScreens(framework::ScreenRegistry& registry)
{
    // The totals rows the export scripts ex_pditem and ex_ptrial name.
    registerListEndSteps();
    using framework::FormEnv;
    using framework::MenuPosition;
    using framework::Modality;
    registry.add(QStringLiteral("pacc"), [](FormEnv& env) { return std::make_unique<JournalWindow>(env, false); }, MenuPosition{13, 1});
    registry.add(QStringLiteral("ppriacc"), [](FormEnv& env) { return std::make_unique<ContinuousVoucherWindow>(env); }, MenuPosition{12, 3});
    registry.add(QStringLiteral("pditem"), [](FormEnv& env) { return std::make_unique<LedgerWindow>(env, false); }, MenuPosition{13, 3});
    // Registered as modeless to match the plain window flags its constructor sets, so the user can
    // go on working in other windows beside it.
    registry.add(QStringLiteral("pditem1"), [](FormEnv& env) { return std::make_unique<ContinuousLedgerWindow>(env); }, MenuPosition{13, 4},
                 Modality::Modeless);
    registry.add(QStringLiteral("ptrial"), [](FormEnv& env) { return std::make_unique<StatementWindow>(env, false); }, MenuPosition{13, 5});
    registry.add(QStringLiteral("pincome"), [](FormEnv& env) { return std::make_unique<StatementWindow>(env, true); }, MenuPosition{13, 6});
    registry.add(QStringLiteral("passeta"), [](FormEnv& env) { return std::make_unique<SheetWindow>(env, SheetForm::Report); }, MenuPosition{13, 7});
    registry.add(QStringLiteral("passetb"), [](FormEnv& env) { return std::make_unique<SheetWindow>(env, SheetForm::Account); }, MenuPosition{13, 8});
    registry.add(QStringLiteral("pcashlist"), [](FormEnv& env) { return std::make_unique<CashBookWindow>(env); }, MenuPosition{13, 2},
                 Modality::Modeless);
    // Opened by the cash voucher form with its own menu pair, so its rights are the form's.
    registry.add(QStringLiteral("pcashacc"), [](FormEnv& env) {
        return std::make_unique<VoucherPrintWindow>(env, VoucherBook::Cash, QStringLiteral("pcashacc"));
    });
    registry.add(QStringLiteral("hacc"), [](FormEnv& env) { return std::make_unique<HistoryVoucherForm>(env); }, MenuPosition{16, 85});
    // Has no menu position: it is reached by name from `HistoryVoucherForm::search()`, which waits
    // for its answer.
    registry.add(QStringLiteral("haccsfmt"), [](FormEnv& env) { return std::make_unique<HistoryQueryWindow>(env); });
    // The list that `HistoryQueryWindow::ok()` opens for a search by dates; the rows are passed to
    // it as an argument, so it is of use only to such a caller.
    registry.add(QStringLiteral("lookhacc"), [](FormEnv& env) {
        return std::make_unique<VoucherListWindow>(env, QStringLiteral("lookhacc"), QStringLiteral("會計傳票瀏覽"));
    });
    // The picker named in the lookup rules of both history forms. Its columns are fields of the
    // `hacc_sv` data set.
    registry.add(QStringLiteral("seekhacc"), [](FormEnv& env) {
        return std::make_unique<framework::PickerForm>(
            env, QStringLiteral("歷史傳票選擇視窗"), QStringLiteral("hacc_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("accno"), QStringLiteral("傳票編號")},
                                           {QStringLiteral("accdate"), QStringLiteral("傳票日期")},
                                           {QStringLiteral("memo"), QStringLiteral("主       要       摘       要")},
                                           {QStringLiteral("tpricea"), QStringLiteral("傳票總金額")}});
    });
    // The column list gives captions and field names; the second list gives the fields the rows
    // can be ordered by, which leaves out the count and the two totals.
    framework::registerBrowseList(
        registry, QStringLiteral("lookhaccbrs"),
        {QStringLiteral("歷史傳票資料瀏覽"),
         {{QStringLiteral("傳票編號"), QStringLiteral("accno")}, {QStringLiteral("傳票日期"), QStringLiteral("accdate")},
          {QStringLiteral("登入日期"), QStringLiteral("indate")}, {QStringLiteral("主要摘要"), QStringLiteral("memo")},
          {QStringLiteral("憑證張數"), QStringLiteral("pno")}, {QStringLiteral("借方總計"), QStringLiteral("tpricea")},
          {QStringLiteral("貸方總計"), QStringLiteral("tpriceb")}},
         {{QStringLiteral("傳票編號"), QStringLiteral("accno"), 0}, {QStringLiteral("傳票日期"), QStringLiteral("accdate"), 1},
          {QStringLiteral("登入日期"), QStringLiteral("indate"), 2}, {QStringLiteral("主要摘要"), QStringLiteral("memo"), 3}}});
    registry.add(QStringLiteral("stdacfmt"), [](FormEnv& env) { return std::make_unique<TemplateChooser>(env); });
    // The closed years' windows reuse the classes of the open year with `true` for history, which
    // switches the tables and the fields offered.
    registry.add(QStringLiteral("pacch"), [](FormEnv& env) { return std::make_unique<JournalWindow>(env, true); }, MenuPosition{16, 86});
    registry.add(QStringLiteral("pditemh"), [](FormEnv& env) { return std::make_unique<LedgerWindow>(env, true); }, MenuPosition{16, 87});
    registry.add(QStringLiteral("pdmemo"), [](FormEnv& env) { return std::make_unique<MemoQueryWindow>(env); }, MenuPosition{16, 88});
    registry.add(QStringLiteral("accdel"), [](FormEnv& env) { return std::make_unique<HistoryDeletionWindow>(env); }, MenuPosition{16, 89});
    // Opened by the closed years' voucher form with its menu pair.
    registry.add(QStringLiteral("phacc"), [](FormEnv& env) {
        return std::make_unique<VoucherPrintWindow>(env, VoucherBook::History, QStringLiteral("phacc"));
    });
}

} // namespace vn::accounting
