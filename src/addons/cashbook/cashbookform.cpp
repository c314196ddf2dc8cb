/*
 * Puts the income-and-expense document on screen, together with its query window, browse list,
 * number and item pickers and the item master. Widgets bound to the header and line views edit the
 * document's cursors, while the handlers ask CashBookDocument for dates, line numbers, totals and
 * names and then refresh what changed. Screens open one another by registered name through the
 * registry, so the names given at registration must match those used by the openers and the field
 * rules. The small windows answer by setting pkeyvalue before release(), and a cancel answers a
 * text beginning with NOSHOW.
 */
#include "addons/cashbook/cashbookform.h"

#include "addons/cashbook/cashbookdoc.h"
#include "addons/cashbook/cashbookprints.h"
#include "core/changelog.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/kindscreens.h"
#include "schema/oi.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/traderules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;

namespace {

// Both names must stay those of the document set's views (see cashBookKind): the toolbar, the
// record pointer, the bound boxes and the grid find their data by them.
const QString kHeader = QStringLiteral("cash_v");
const QString kLines = QStringLiteral("cashi_v");

// The line grid as the screen shows it; a column with a picker checks its
// code against its master and picks from it. The names beside the codes
// are looked up, no field of the line.
using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The order is part of the behaviour, because the handlers in buildGrid name columns by position
// from 1: 1 is line_no, 4 is rem, 5 is tpricea and 6 is tpriceb. A column put in before one of
// these means changing those numbers too. The entries marked as looked up get their text from
// CashBookDocument::lineShows.
const LineColumn kColumns[] = {
    {"line_no", "項次", Pic::Number, false, true},
    {.field = "itemno", .caption = "科目代號", .editable = true, .picker = "seekcosti", .table = "costi", .order = "itemn"},
    {"itemname", "科目名稱", Pic::Text, true, false, 14},
    {"rem", "摘要說明", Pic::Text, false, true},
    {"tpricea", "收入", Pic::Amount, false, true},
    {"tpriceb", "支出", Pic::Amount, false, true},
    {"checkno", "支票號碼", Pic::Text, false, true},
    {"cashdate", "兌現日期", Pic::Text, false, true},
    {"paybank", "付款銀行", Pic::Text, false, true},
    {"amount", "票面金額", Pic::Amount, false, true},
    {.field = "ctmno", .caption = "客戶代號", .editable = true, .picker = "seekctm", .table = "ctm", .order = "ctmn"},
    {"ctmname", "客戶名稱", Pic::Text, true, false, 14},
    {.field = "goodno", .caption = "品項代號", .editable = true, .picker = "seekgood", .table = "goods", .order = "goodn"},
    {"goodname", "品項名稱", Pic::Text, true, false, 14},
    {.field = "caseno", .caption = "專案代號", .editable = true, .picker = "seekcase", .table = "case", .order = "casen"},
    {"casename", "專案名稱", Pic::Text, true, false, 14},
};

// The OK and cancel buttons under a small window's fields.
void okCancel(framework::StdForms& form, QVBoxLayout* layout, const std::function<void()>& ok, const std::function<void()>& cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (auto [name, zh, en, click] : {std::tuple{"command1", "確定", "OK", &ok}, {"command2", "取消", "Cancel", &cancel}}) {
        // The form is parent of the button and context of the connection, so both end with it.
        // Passing *click gives the connection its own copy of the function; the references ok and
        // cancel may point to temporaries of the caller that are gone once this returns.
        auto* b = new QPushButton(store::uiText(form.g().english(), zh, en), &form);
        b->setObjectName(QLatin1String(name));
        QObject::connect(b, &QPushButton::clicked, &form, *click);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

// Shared by the header totals and the grid's amount columns, so that a sum and the lines it adds
// up show the same decimals. A setting that is not a number counts as 0 decimals through toInt().
QString amountPicture(const core::Globals& g) { return core::getpiccomma(14, g.getmark(trade::m252_amountdec, 1).toInt()); }

} // namespace

// One row per document line, not per document: the rows start from oi.cashi, so a document with
// several lines appears several times and one without lines not at all. The names come from the
// three joined masters.
store::ViewDef cashBrowseSet()
{
    using framework::BrowseList;
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("cashi_brs"), QStringLiteral("oi.cashi"));
    b.allFieldsOf(schema::MakeTable_CASHI());
    b.field(QStringLiteral("itemname"), "C(30)", QStringLiteral("costi.itemname"));
    b.field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("ctm.ctmname"));
    b.field(QStringLiteral("goodname"), "C(40)", QStringLiteral("goods.goodname"));
    // The second argument of each join is the alias used by the name fields above (costi.itemname,
    // ctm.ctmname, goods.goodname); change an alias in both places.
    const QString from = QStringLiteral("oi.cashi cashi")
        + BrowseList::partnerJoin(QStringLiteral("oi.costi"), QStringLiteral("costi"), QStringLiteral("itemno"), QStringLiteral("cashi.itemno"))
        + BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("cashi.ctmno"))
        + BrowseList::partnerJoin(QStringLiteral("st.goods"), QStringLiteral("goods"), QStringLiteral("goodno"), QStringLiteral("cashi.goodno"));
    return BrowseList::sortable(b.from(from).build());
}

namespace {

// Builds the column list and the sort list from one table, so each column shown can also be sorted
// by. The field names must exist in cashBrowseSet(), from the line table or from the joined names.
framework::BrowseListDesign cashBrowseDesign()
{
    using framework::SortKind;
    framework::BrowseListDesign d;
    d.title = QStringLiteral("收支帳款資料瀏覽");
    const std::pair<const char*, const char*> columns[] = {{"收支單號", "tradeno"}, {"傳票日期", "datadate"}, {"科目代號", "itemno"},
                                                           {"科目名稱", "itemname"}, {"客戶會員代號", "ctmno"}, {"客戶會員名稱", "ctmname"},
                                                           {"品項代號", "goodno"},  {"品項名稱", "goodname"}};
    // Counts the sort orders from 0. Values in a braced list are evaluated left to right, so the
    // test n == 2 sees n after n++: the first column gets number 0 with n at 1 and sorts as text,
    // the second (datadate) gets number 1 with n at 2 and sorts as a date. Moving datadate from
    // second place breaks this.
    int n = 0;
    for (const auto& [caption, field] : columns) {
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
        // Dates sort as dates, not as the text they show.
        d.sorts.append({QString::fromUtf8(caption), QLatin1String(field), n++, n == 2 ? SortKind::Date : SortKind::Text});
    }
    return d;
}

} // namespace

// The document is made from the base class's session before any widget exists, since the menu is
// bound to it and the grid keeps a plain pointer to it. The layout must likewise come before
// buildHeader() and buildGrid(), which place their widgets in it.
CashForm::CashForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cash")), m_doc(std::make_unique<CashBookDocument>(env.g, session()))
{
    setWindowTitle(QStringLiteral("收支帳款管理系統"));
    pxytype = 2;
    m_layout = new framework::DocumentLayout(*this, 3);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = kHeader;
    m_cmdmenu->pitemtables = {kLines};
    m_cmdmenu->pmainfield = QStringLiteral("tradeno");
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->bind(*m_doc);
    // Sets the number box both ways at each New, so a change of numbering mode between two
    // documents is followed: disabled for a serial number, enabled for a typed one.
    m_cmdmenu->afterNew = [this]() {
        // A serial number is shown, never typed: it is taken at the save.
        if (auto* number = findChild<framework::FGetKey*>(QStringLiteral("tradeno")))
            number->setEnabled(!m_doc->serialNumbers());
        refreshForm();
    };
    m_cmdmenu->seekprg = [this]() { query(); };
    m_cmdmenu->printprg = [this]() { print(); };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = kHeader;
    m_pointer->pitemtables = {kLines};
    m_pointer->browseHandler = [this]() { browse(); };
    m_layout->setToolbar(m_cmdmenu, m_pointer);
    buildHeader();
    buildGrid();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    m_layout->setFooter(help);
    // The staff's name follows the number; the calendar works while entering.
    connect(this, &StdForms::refreshed, this, [this]() {
        // Looked up again at each refresh, so the label follows a move to another document as well
        // as a newly typed staff number.
        m_staffName->setText(m_doc->staffName());
        m_calendar->setEnabled(entering());
    });
}

// Defined here because deleting through the unique_ptr needs the complete CashBookDocument, which
// this file includes.
CashForm::~CashForm() = default;

Status CashForm::openData() { return m_doc->open(); }

// Acts before the date box handles its focus event, so the box already shows the filled-in date
// when the cursor arrives. The tests run from left to right: hasCurrent() must pass before the
// header is read. A valid date is left alone, and so is a document that is only being looked at.
bool CashForm::eventFilter(QObject* watched, QEvent* e)
{
    // An empty date becomes the working date as the field takes the focus.
    if (e->type() == QEvent::FocusIn && watched == m_dateBox && entering() && m_doc->header().hasCurrent()
        && !m_doc->header().value(QStringLiteral("datadate")).toDate().isValid())
        if (tell(m_doc->dateEntered()))
            if (auto* box = qobject_cast<framework::EntryEdit*>(watched))
                box->refreshValue();
    return StdForms::eventFilter(watched, e);
}

// Only ever disables the number box; enabling it is left to the handler run after New.
void CashForm::load()
{
    if (auto* number = findChild<framework::FGetKey*>(QStringLiteral("tradeno")); number && m_doc->serialNumbers())
        number->setEnabled(false);
    refreshForm();
}

// Builds the header fields bound to the header view. The names given to the boxes matter beyond
// the layout: other methods find the number and the totals with findChild, which answers null for
// a changed name, and the update is then skipped without a message.
void CashForm::buildHeader()
{
    QWidget* box = m_layout->body();
    auto* number = new framework::FGetKey(QStringLiteral("tradeno"), box, QStringLiteral("收支單號"));
    number->rule().pshowform = QStringLiteral("seekcash");
    number->rule().pshowselect = QStringLiteral("cash");
    number->rule().pshowkey = QStringLiteral("tradeno");
    number->rule().pshoworder = QStringLiteral("cashn");
    number->rule().pmainkey = true;
    number->text1()->bind(kHeader, QStringLiteral("tradeno"));
    m_layout->addField(number);
    auto* date = new framework::GetKey(QStringLiteral("datadate"), box, QStringLiteral("傳票日期"));
    date->text1()->bind(kHeader, QStringLiteral("datadate"));
    // Kept so that eventFilter can tell the date box from other watched objects.
    m_dateBox = date->text1();
    m_dateBox->installEventFilter(this);
    m_layout->addField(date);
    auto* staffRow = new QWidget(box);
    auto* h = new QHBoxLayout(staffRow);
    h->setContentsMargins(0, 0, 0, 0);
    auto* staff = new framework::FGetKey(QStringLiteral("salesno"), staffRow, QStringLiteral("經辦人員"));
    staff->rule().pshowform = QStringLiteral("seeksales");
    staff->rule().pshowselect = QStringLiteral("sales");
    staff->rule().pshowkey = QStringLiteral("salesno");
    staff->rule().pshoworder = QStringLiteral("salesn");
    staff->text1()->bind(kHeader, QStringLiteral("salesno"));
    h->addWidget(staff, 1);
    m_staffName = new QLabel(staffRow);
    m_staffName->setObjectName(QStringLiteral("salesname"));
    m_staffName->setToolTip(QStringLiteral("經辦人名稱"));
    m_staffName->setMinimumWidth(90);
    h->addWidget(m_staffName);
    // A committed staff number refreshes the whole form, and the handler connected to refreshed in
    // the constructor then rewrites the name beside it.
    connect(staff->text1(), &QLineEdit::editingFinished, this, [this]() { refreshForm(); });
    m_layout->addField(staffRow);
    auto* totals = new QWidget(box);
    auto* t = new QHBoxLayout(totals);
    t->setContentsMargins(0, 0, 0, 0);
    t->addWidget(new QLabel(QStringLiteral("總    計"), totals));
    // The field names double as box names: the grid's cellCommitted handler finds the two boxes by
    // them to show a new sum.
    for (const char* field : {"tpricea", "tpriceb"}) {
        auto* e = new framework::STextBox(QLatin1String(field), totals);
        e->picture = amountPicture(g());
        e->setAlignment(Qt::AlignRight);
        e->bind(kHeader, QLatin1String(field));
        t->addWidget(e, 1);
    }
    m_layout->addField(totals, 2);
    m_calendar = new QPushButton(QStringLiteral("萬年曆"), box);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    connect(m_calendar, &QPushButton::clicked, this, &CashForm::calendar);
    m_layout->addField(m_calendar);
}

// Sets up the line grid and ties its events to the document. The grid counts records and columns
// from 1 and the document counts rows from 0, so each handler passes pnowrecno - 1 and first
// checks that pnowrecno is above 0, which stands for no current line.
void CashForm::buildGrid()
{
    m_grid = new framework::XBrowse(*this, this);
    m_grid->pbrowselect = kLines;
    m_grid->pbrowmark = framework::editMask(kColumns);
    // The names beside the codes are asked of the document by row and field. The lambda holds a
    // plain pointer, so m_doc must not be replaced while the grid is in use.
    QList<framework::GridColumn> columns = framework::gridColumns(
        kColumns, core::numberPictures(g()), [doc = m_doc.get()](int row, const QString& field) { return doc->lineShows(row, field); });
    // The cash book's amounts show their thousands.
    const QString amount = amountPicture(g());
    // Relies on columns[i] being built from kColumns[i]. Three columns take the thousands picture:
    // tpricea, tpriceb and the face amount. This must come before setColumns(), which hands the
    // list to the grid.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (kColumns[i].picture == Pic::Amount)
            columns[i].picture = amount;
    m_grid->setColumns(columns);
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
        // Row and position are passed separately because they can differ: with a deleted line no
        // longer shown, the line at cursor row 3 may stand at position 3 rather than 4, and a line
        // number 0 becomes the position.
        if (column == 1 && entering() && m_grid->pnowrecno > 0)
            if (tell(m_doc->lineEntered(m_grid->pnowrecno - 1, m_grid->currentPosition())))
                m_grid->refreshValue();
    });
    // Leaving an income or expense cell: its total follows the lines.
    connect(m_grid, &framework::XBrowse::cellCommitted, this, [this](int, int column) {
        // Columns 5 and 6 are income and expense. The face amount in column 10 enters no total, so
        // committing it changes nothing here.
        if (!entering() || (column != 5 && column != 6))
            return;
        // True for column 5 sums income, false for column 6 sums expense; the other total is not
        // recalculated. Both boxes are refreshed below whichever column was left.
        tell(m_doc->columnLeft(column == 5));
        for (const char* field : {"tpricea", "tpriceb"})
            if (auto* box = findChild<framework::EntryEdit*>(QLatin1String(field)))
                box->refreshValue();
    });
    connect(m_grid->grid1(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Column 4 is the summary, the one column where a double click opens the phrases.
        if (m_grid->columnAt(index) == 4 && m_grid->pnowrecno > 0)
            pickPhrase(m_grid->pnowrecno - 1);
    });
    // The copy goes to the end; the grid follows it there.
    if (QPushButton* copy = m_grid->scmdbtn3())
        connect(copy, &QPushButton::clicked, this, [this]() {
            // Positions count from 1, so the number of shown lines is also the position of the
            // last: with a copy making 5 lines, the grid goes to 5. Qt runs slots in the order
            // they were connected, so this must stay connected after the handler that adds the
            // copy.
            if (entering())
                m_grid->goPosition(int(m_grid->shownRows().size()));
        });
    // Room for a page of lines under the header.
    m_grid->setMinimumHeight(260);
    m_layout->setLines(m_grid);
}

// Takes the cursor row from 0. The mode is checked before the window opens, so a phrase cannot
// change a document that is not being entered. The answer goes to phrasePicked without a test for
// empty text; appending and cutting to the field's length happen there.
void CashForm::pickPhrase(int row)
{
    if (!entering())
        return;
    framework::EntryOptions options;
    options.penablephrase = true;
    const QString phrase = framework::pickPhrase(*this, framework::EntryKind::Stextbox, options, QString(), QString());
    if (tell(m_doc->phrasePicked(row, phrase)))
        m_grid->refreshValue();
}

// Opens the calendar on the document's present date and puts the chosen one in the header cursor,
// where it stays unsaved until the document is saved. An answer that is no valid date, as when
// nothing was chosen, leaves the date as it was.
void CashForm::calendar()
{
    framework::FormEnv& e = env();
    if (!entering() || !e.registry || !e.registry->contains(QStringLiteral("vncalendar")))
        return;
    const QVariant chosen = e.registry->openModal(e, QStringLiteral("vncalendar"), {m_doc->header().value(QStringLiteral("datadate"))});
    if (chosen.toDate().isValid())
        tell(m_doc->header().setValue(QStringLiteral("datadate"), chosen.toDate()));
    refreshForm();
}

// Turns the query window's answer into a move. A text beginning with NOSHOW leaves the current
// document in place; anything else goes to goTo() without its padding, so "A001      " looks for
// "A001". Ten blanks become an empty number, which is still passed on.
void CashForm::query()
{
    framework::FormEnv& e = env();
    if (!e.registry || !e.registry->contains(QStringLiteral("cashsfmt")))
        return;
    lcTradeno.clear();
    lcTradeno = e.registry->openModal(e, QStringLiteral("cashsfmt")).toString();
    if (!lcTradeno.startsWith(QStringLiteral("NOSHOW")))
        tell(m_doc->goTo(lcTradeno.trimmed()));
    refreshForm();
}

// Unlike query(), a blank answer here means that nothing was picked, and the current document
// stays. cTradeno is set to ten blanks first, so it holds no number from an earlier browse; a
// picked key is kept there untrimmed, and only goTo() gets it trimmed.
void CashForm::browse()
{
    cTradeno = QString(10, u' ');
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookcashbrs"), cashBrowseSet(), m_browse);
    if (key.trimmed().isEmpty()) {
        refreshForm();
        return;
    }
    cTradeno = key;
    tell(m_doc->goTo(key.trimmed()));
    refreshForm();
}

// Hands the print window the number of the document on screen. Without a current document there is
// no number to read, so nothing opens.
void CashForm::print()
{
    framework::FormEnv& e = env();
    if (!m_doc->header().hasCurrent() || !e.registry || !e.registry->contains(QStringLiteral("pcashfmt")))
        return;
    cTradeno = m_doc->header().value(QStringLiteral("tradeno")).toString();
    e.registry->openModal(e, QStringLiteral("pcashfmt"), {cTradeno});
}

// ---- cashsfmt ---------------------------------------------------------------

CashQueryForm::CashQueryForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("cashsfmt"))
{
    setWindowTitle(QStringLiteral("收支帳款查詢處理"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number = new framework::BGetKey(QStringLiteral("tradeno"), this);
    m_number->rule.pshowform = QStringLiteral("seekcash");
    m_number->rule.pshowselect = QStringLiteral("cash");
    m_number->rule.pshowkey = QStringLiteral("tradeno");
    m_number->rule.pshoworder = QStringLiteral("cashn");
    m_number->rule.pshowrow = 3;
    m_number->rule.pshowcol = 5;
    // Ten characters is the width ok() pads its answer to, so a typed number is never cut there.
    m_number->setMaxLength(10);
    form->addRow(QStringLiteral("收支單號數支"), m_number);
    auto* range = new QWidget(this);
    auto* h = new QHBoxLayout(range);
    h->setContentsMargins(0, 0, 0, 0);
    m_from = new QLineEdit(range);
    m_from->setObjectName(QStringLiteral("bdate"));
    m_to = new QLineEdit(range);
    m_to->setObjectName(QStringLiteral("edate"));
    h->addWidget(new QLabel(QStringLiteral("從:"), range));
    h->addWidget(m_from);
    h->addWidget(new QLabel(QStringLiteral("至:"), range));
    h->addWidget(m_to);
    form->addRow(QStringLiteral("查詢傳票日期範圍"), range);
    layout->addLayout(form);
    okCancel(*this, layout, [this]() { ok(); }, [this]() { cancel(); });
    connect(m_number, &QLineEdit::editingFinished, this, &CashQueryForm::numberLeft);
    m_number->installEventFilter(this);
}

// numberLeft() disables the dates once a number is typed. Were they still disabled while the
// number box has the focus, Tab would pass over them even after the number had been cleared,
// because Qt skips disabled widgets when it moves the focus.
bool CashQueryForm::eventFilter(QObject* watched, QEvent* e)
{
    // The range is open again while the number is being typed.
    if (watched == m_number && e->type() == QEvent::FocusIn) {
        m_from->setEnabled(true);
        m_to->setEnabled(true);
    }
    return StdForms::eventFilter(watched, e);
}

// Both ends start at the same day, and the range includes its ends, so pressing OK at once lists
// that one day.
void CashQueryForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    m_from->setText(g().dateText(g()._xtoday));
    m_to->setText(g().dateText(g()._xtoday));
}

// A number takes precedence over the range, as in ok(), so the dates are closed while one stands
// in the box. Blanks alone count as no number.
void CashQueryForm::numberLeft()
{
    const bool typed = !m_number->text().trimmed().isEmpty();
    m_from->setEnabled(!typed);
    m_to->setEnabled(!typed);
}

// A typed number is answered as it stands, without looking it up; whether it exists shows when the
// caller goes to it. Otherwise the documents of the date range are listed to pick from. If reading
// them fails, the method returns before release(), so the window stays open and the range can be
// changed.
void CashQueryForm::ok()
{
    // Cut and padded to ten characters: "C0012" becomes "C0012" and five blanks.
    const QString number = m_number->text().left(10).leftJustified(10, u' ');
    if (!number.trimmed().isEmpty()) {
        pkeyvalue = number;
        release();
        return;
    }
    // The answer that stands if the list screen is not registered or is closed without a pick. It
    // is blank, not NOSHOW, so the caller treats it as an OK and not as a cancel.
    pkeyvalue = QString(10, u' ');
    auto rows = cashQueryRows(env().store, g().dateFromText(m_from->text().trimmed()), g().dateFromText(m_to->text().trimmed()));
    if (!showFailure(rows.status()))
        return;
    if (env().registry && env().registry->contains(QStringLiteral("lookcash"))) {
        const QVariant picked = env().registry->openModal(env(), QStringLiteral("lookcash"), {QVariant(trade::documentRowsArgument(*rows))});
        if (!picked.toString().trimmed().isEmpty())
            pkeyvalue = picked.toString().left(10).leftJustified(10, u' ');
    }
    release();
}

// Padded to ten characters like the other answers, which is why query() tests the beginning of the
// text and not the whole.
void CashQueryForm::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW    ");
    release();
}

// ---- costisel ---------------------------------------------------------------

CostiSelForm::CostiSelForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("costisel"))
{
    setWindowTitle(QStringLiteral("科目資料選取視窗"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("科目代號"), QStringLiteral("科目名稱"), QStringLiteral("選取")});
    // Keeps the code and name from being typed over. The tick boxes still work, since a checkable
    // item is toggled by the click and needs no editor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(28);
    layout->addWidget(m_grid, 1);
    okCancel(*this, layout, [this]() { ok(); }, [this]() { cancel(); });
    // A double click on a code works like the OK button: it answers the lines already ticked and
    // does not tick the line clicked.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 0)
            this->ok();
    });
    resize(420, 360);
}

// Expects one argument, a list of maps with itemno, itemname and selmark. Without it args.value(0)
// is an empty value, the list has no entries and the grid stays empty. The table owns the items it
// is given and deletes those they replace.
void CostiSelForm::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    const QVariantList rows = args.value(0).toList();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap row = rows[r].toMap();
        m_grid->setItem(r, 0, new QTableWidgetItem(row.value(QStringLiteral("itemno")).toString()));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.value(QStringLiteral("itemname")).toString()));
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Only selmark 1 starts ticked; a missing selmark reads as 0 and starts unticked.
        tick->setCheckState(row.value(QStringLiteral("selmark")).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, 2, tick);
    }
}

// A row outside the grid has no item, so the call then does nothing.
void CostiSelForm::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem* tick = m_grid->item(row, 2))
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Answers the ticked codes in grid order, each followed by a comma, the last one too: ticking 101
// and 205 gives "101,205,". With nothing ticked the answer is an empty text, which a caller can
// tell from the NOSHOW of a cancel.
void CostiSelForm::ok()
{
    lcItem_str.clear();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, 2) && m_grid->item(r, 2)->checkState() == Qt::Checked)
            lcItem_str += m_grid->item(r, 0)->text().trimmed() + u',';
    pkeyvalue = lcItem_str;
    release();
}

// NOSHOW without padding here, since this answer is a list of any length and not a ten-character
// number.
void CostiSelForm::cancel()
{
    lcItem_str.clear();
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

// ---- registration -------------------------------------------------------------

namespace {

masters::CodeTableSpec costiDesign(const core::Globals& g)
{
    masters::CodeTableSpec s{QStringLiteral("costi"),
                             QStringLiteral("費用科目基本資料建立"),
                             QStringLiteral("costi_v"),
                             QStringLiteral("oi.costi"),
                             QStringLiteral("itemno"),
                             {{QStringLiteral("itemno"), QStringLiteral("科目代號")},
                              {QStringLiteral("itemname"), QStringLiteral("科目名稱 ")},
                              {QStringLiteral("amount"), QStringLiteral("金額")},
                              {QStringLiteral("defset"), QStringLiteral("預設")},
                              {QStringLiteral("plantype"), QStringLiteral("收費方式")},
                              {QStringLiteral("planmonth"), QStringLiteral("月")},
                              {QStringLiteral("planday"), QStringLiteral("日")},
                              {QStringLiteral("rem"), QStringLiteral("備註")}},
                             true};
    // As many marks as the table above has columns, eight; keep the two in step when a column is
    // added or removed.
    s.editMask = QStringLiteral("11111111");
    s.typedChoices.insert(QStringLiteral("plantype"), {QStringLiteral("一年一次"), QStringLiteral("一月一次"), QStringLiteral("一季一次"),
                                                      QStringLiteral("自定"), QStringLiteral("半年一次")});
    s.tickColumns = {QStringLiteral("defset")};
    s.rowHeight = 28;
    s.uniqueCodes = true;
    // The default amount takes the unit-price picture.
    s.pictures.insert(QStringLiteral("amount"), core::numberPictures(g).cPripic);
    return s;
}

} // namespace

// Registers a factory under each name, so a screen is built when it is opened and not here. Only
// the book and the item master have a place in the menu; the others are opened by name from a
// screen, a field rule or a grid column such as itemno with seekcosti.
void registerCashBookScreens(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    using framework::MenuPosition;
    registry.add(QStringLiteral("cash"), [](FormEnv& e) { return std::make_unique<CashForm>(e); }, MenuPosition{16, 58});
    registry.add(QStringLiteral("cashsfmt"), [](FormEnv& e) { return std::make_unique<CashQueryForm>(e); });
    // The query's list answers the picked number; closed without a pick,
    // the query's ten blanks stand and the form shows its first document.
    registry.add(QStringLiteral("lookcash"), [](FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("收支帳款資料瀏覽"),
            QStringList{QStringLiteral("收支單號"), QStringLiteral("傳票日期"), QStringLiteral("科目代號"), QStringLiteral("科目名稱"),
                        QStringLiteral("摘要說明"), QStringLiteral("票面金額"), QStringLiteral("兌現日期"), QStringLiteral("付款銀行"),
                        QStringLiteral("支票號碼")},
            QString(10, u' '));
        // The cells match the nine headings one by one. value0 to value6 follow the order
        // cashQueryRows fills: item, item name, summary, face amount, cash date, paying bank,
        // cheque number. A change of order there must be made here and in the headings too.
        list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("value0"), QStringLiteral("value1"),
                        QStringLiteral("value2"), QStringLiteral("value3"), QStringLiteral("value4"), QStringLiteral("value5"),
                        QStringLiteral("value6")});
        list->setEmptyAnswer(QString(10, u' '));
        // Nine columns: wide enough to read a line whole.
        list->resize(960, 440);
        return list;
    });
    // The design is built once, now; the view definition is built by the lambda each time it is
    // asked for. browse() passes the same cashBrowseSet(), so the list and its caller agree on the
    // fields.
    framework::registerBrowseList(registry, QStringLiteral("lookcashbrs"), cashBrowseDesign(), [](FormEnv&) { return cashBrowseSet(); });
    registry.add(QStringLiteral("seekcash"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("收支帳款單號瀏覽視窗"), QStringLiteral("cash_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("tradeno"), QStringLiteral("收支單號")}, {QStringLiteral("datadate"), QStringLiteral("傳票日期")}},
            QStringLiteral("seekcash"));
    });
    registry.add(QStringLiteral("costi"), [](FormEnv& e) {
        // The design is made at each opening, so the amount column takes the number pictures as
        // they are at that moment.
        auto form = std::make_unique<masters::CodeTableForm>(e, costiDesign(e.g));
        form->resize(900, 480);
        return form;
    }, MenuPosition{16, 57});
    registry.add(QStringLiteral("seekcosti"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("費用科目資料選擇視窗"), QStringLiteral("costi_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("itemno"), QStringLiteral("科目代號")}, {QStringLiteral("itemname"), QStringLiteral("科目名稱")}},
            QStringLiteral("seekcosti"));
    });
    // No screen opens the chooser; it stays reachable by name.
    registry.add(QStringLiteral("costisel"), [](FormEnv& e) { return std::make_unique<CostiSelForm>(e); });
    registerCashBookPrints(registry);
}

} // namespace vn::addons
