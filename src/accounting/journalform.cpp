/*
 * Builds the journal voucher screen and supplies the pieces that voucher forms share: the number
 * box, the date hold, the line columns, the grid watching and the save texts. The constructor
 * wires header boxes, grid, toolbar and navigator to one VoucherDocument and one VoucherEntry;
 * load then reads the options and finishes what depends on them. Under counted numbering, New
 * holds the grid and toolbar until the date is left and the number previewed. Cell moves in the
 * grid go to the VoucherEntry, while saving and deleting first ask the VoucherDocument and show
 * its refusal.
 */
#include "accounting/journalform.h"
#include "core/messages.h"

#include "accounting/accountingscreens.h"
#include "accounting/chart.h"

#include "core/globals.h"
#include "framework/fieldtable.h"
#include "framework/documentlayout.h"
#include "framework/controls.h"
#include "framework/cmdmenu.h"
#include "core/pictures.h"
#include "framework/browselist.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Decimal;

// `document` refers into `voucher`, so `voucher` has to stay declared before it in the class;
// members are initialised in declaration order.
JournalVoucherForm::JournalVoucherForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("acc")), voucher(env.g, session(), VoucherDocument::Kind::Journal), document(voucher.set())
{
    // The boxes get their object names here, and later steps find them by name: txtaccdate for the
    // hold, txtmemo for the summary, txtaccno for the number guard. Renaming a box silently
    // switches off the behaviour tied to it, because each search does nothing when the box is not
    // found.
    setWindowTitle(QStringLiteral("傳票資料管理系統"));
    function = framework::MenuPosition{12, 1};
    auto* regions = new framework::DocumentLayout(*this, 1);
    auto* headBox = new QWidget(this);
    auto* head = new QFormLayout(headBox);
    head->setContentsMargins(0, 0, 0, 0);
    static const framework::HeaderField fields[] = {
        {.field = "accno", .caption = "傳票編號", .name = "txtaccno"},
        {.field = "accdate", .caption = "傳票日期", .entry = framework::FieldEntry::Date, .name = "txtaccdate"},
        {.field = "indate", .caption = "登錄日期", .entry = framework::FieldEntry::Date, .name = "txtindate"},
        {.field = "pno", .caption = "憑證張數", .name = "txtpno"},
        {.field = "memo", .caption = "主要摘要", .name = "txtmemo"},
        {.field = "tpricea", .caption = "總計", .entry = framework::FieldEntry::Total, .name = "txttpricea"},
        {.field = "tpriceb", .caption = "總計", .entry = framework::FieldEntry::Total, .name = "txttpriceb"},
    };
    for (const framework::HeaderField& f : fields) {
        if (f.fieldName() == u"accno") {
            // The number is a lookup key with its own picker and binding, so it bypasses the plain
            // text box made for the other fields.
            head->addRow(f.captionText(), voucherNumberField(*this, false));
            continue;
        }
        auto* box = new framework::STextBox(f.controlName(), this);
        box->bind(QStringLiteral("acc_v"), f.fieldName());
        // Leaving the date box is what leads to the number preview and the end of the hold.
        if (f.fieldName() == u"accdate")
            connect(box, &QLineEdit::editingFinished, this, &JournalVoucherForm::dateEntered);
        if (f.entry == framework::FieldEntry::Total)
            box->setReadOnly(true);
        head->addRow(f.captionText(), withCalendar(*this, box));
    }
    regions->addFieldRow(headBox);
    lines = new framework::XBrowse(*this, this);
    lines->pbrowselect = QStringLiteral("accitem_v");
    lines->pbrowmark = QStringLiteral("110111");
    regions->setLines(lines);
    copyButton = new QPushButton(QStringLiteral("複製"), this);
    copyButton->setObjectName(QStringLiteral("copybtn"));
    copyButton->setToolTip(QStringLiteral("按左鍵抓取範例傳票資料"));
    regions->addHelper(copyButton);
    // The entry rules must exist before the grid is watched, since watchVoucherGrid keeps a
    // reference to them. The grid's handlers use that reference for as long as the form receives
    // its signals, so the object must not be replaced later.
    entry = std::make_unique<VoucherEntry>(*this, voucher);
    watchVoucherGrid(*this, *lines, *entry);
    guardVoucherNumber(*this, voucher.options());
    // The form filters the memo box's events so that eventFilter can tell the entry rules when the
    // focus arrives there.
    if (auto* memo = findChild<framework::STextBox*>(QStringLiteral("txtmemo")))
        memo->installEventFilter(this);
    connect(copyButton, &QPushButton::clicked, this, [this] { (void)entry->copyVoucherClick(); });  // shown
    cmdmenu = new framework::CmdMenu(*this, this);
    cmdmenu->ptablename = QStringLiteral("acc_v");
    cmdmenu->pitemtables = {QStringLiteral("accitem_v")};
    cmdmenu->pmainfield = QStringLiteral("accno");
    cmdmenu->potom = true;
    cmdmenu->pviewdbf = true;
    cmdmenu->bind(voucher);
    // The refresh comes first so the boxes show the new voucher before the hold puts the cursor in
    // the date. Typed numbering needs no preview, so it gets no hold.
    cmdmenu->afterNew = [this] {
        refreshForm();
        if (voucher.options().numbering.counted())
            holdForVoucherDate(*this, lines, cmdmenu, true);
    };
    cmdmenu->beforeSave = [this] { return prepareSave(); };
    cmdmenu->printprg = [this] { printVoucher(); };
    cmdmenu->seekprg = [this] { (void)entry->searchClick(); };  // shown
    voucherSaveTexts(*this, *cmdmenu);
    pointer = new framework::FPointer(*this, this);
    pointer->ptablename = QStringLiteral("acc_v");
    pointer->pmainkey = QStringLiteral("accno");
    pointer->pviewdbf = true;
    pointer->potom = true;
    pointer->pitemtables = {QStringLiteral("accitem_v")};
    pointer->browseHandler = [this] { (void)browseVouchers(); };  // shown
    regions->setToolbar(cmdmenu, pointer);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH23");
    regions->setFooter(help);
    // Saving, undoing or closing ends the wait for the date.
    connect(this, &StdForms::modeChanged, this, [this] {
        if (pcondflag != framework::ScreenMode::Adding)
            holdForVoucherDate(*this, lines, cmdmenu, false);
    });
    // The delete refuses vouchers that another document posted.
    disconnect(cmdmenu->delbtn(), &QAbstractButton::clicked, nullptr, nullptr);
    connect(cmdmenu->delbtn(), &QAbstractButton::clicked, this, [this] { (void)deleteVoucher(); });  // shown
}

// Answers true without doing anything outside add mode or under typed numbering, so callers need
// not test for those cases. False comes only from an empty date whose question was not answered
// with Cancel.
bool previewVoucherNumber(framework::StdForms& form, VoucherDocument& voucher)
{
    if (form.pcondflag != framework::ScreenMode::Adding || !voucher.options().numbering.counted())
        return true;
    core::Globals& g = form.env().g;
    if (!voucher.header()->value(QStringLiteral("accdate")).toDate().isValid())
        return core::msgbox(g, store::uiText(g.english(), "X傳票日期未輸入", "XThe voucher date is not entered")) == core::Answer::Cancel;
    (void)form.showFailure(voucher.previewNumber());  // shown
    // A failed preview has already been shown and still counts as going on, so the hold ends even
    // when no number was formed.
    form.refreshForm();
    return true;
}

void holdForVoucherDate(framework::StdForms& form, QWidget* grid, QWidget* toolbar, bool hold)
{
    // A request to hold outside add mode turns into a release: both widgets are enabled, never
    // left locked on a stored voucher.
    hold = hold && form.pcondflag == framework::ScreenMode::Adding;
    grid->setEnabled(!hold);
    toolbar->setEnabled(!hold);
    if (hold)
        if (QWidget* date = form.findChild<QWidget*>(QStringLiteral("txtaccdate")))
            date->setFocus(Qt::OtherFocusReason);
}

// Called each time the date box finishes editing, so it must cope with every mode. When the entry
// is to wait, the hold stays as it is and the focus goes back to the date.
void voucherDateLeft(framework::StdForms& form, VoucherDocument& voucher, QWidget* grid, QWidget* toolbar)
{
    if (form.pcondflag != framework::ScreenMode::Adding || !voucher.options().numbering.counted())
        return;
    if (previewVoucherNumber(form, voucher))
        holdForVoucherDate(form, grid, toolbar, false);
    else if (QWidget* date = form.findChild<QWidget*>(QStringLiteral("txtaccdate")))
        date->setFocus(Qt::OtherFocusReason);
}

// Sets all six line columns at once. The two amount captions are the caller's because the forms
// name the sides differently, while the fields stay pricea and priceb; code that tests a cell must
// therefore use the field name, not the caption.
void setVoucherLineColumns(framework::XBrowse& lines, const QString& leftAmount, const QString& rightAmount, int decimals, int memoLength)
{
    framework::LookupSpec account;
    account.pshowform = QStringLiteral("seekitem");
    account.pshowselect = QStringLiteral("ga.items");
    account.pshowkey = QStringLiteral("itemno");
    account.pshoworder = QStringLiteral("itemsn");
    account.pexitcond = framework::exitcond::firstFourBlank;
    account.penter = completedAccount;
    account.inputPicture = QStringLiteral("9999-XXX");
    // One picture serves both amount columns, so the two sides show the same number of decimals.
    const QString amount = core::getpiccomma(14, decimals);
    lines.setColumns({{QStringLiteral("line_no"), QStringLiteral("項次")},
                      {QStringLiteral("itemno"), QStringLiteral("科目代號"), account},
                      {QStringLiteral("itemname"), QStringLiteral("科 目 名 稱")},
                      {QStringLiteral("memo"), QStringLiteral("摘     要     說     明"), std::nullopt, QString(), memoLength},
                      {QStringLiteral("pricea"), leftAmount, std::nullopt, amount},
                      {QStringLiteral("priceb"), rightAmount, std::nullopt, amount}});
}

QStringList voucherLineFields()
{
    // cellField accepts only these names. A column added to the grid but not listed here counts as
    // no field, and the entry rules never hear of it being entered or left.
    return {QStringLiteral("line_no"), QStringLiteral("itemno"), QStringLiteral("itemname"), QStringLiteral("memo"), QStringLiteral("pricea"),
            QStringLiteral("priceb")};
}

namespace {

// The field of a grid cell, whatever order the grid shows its columns in;
// empty off the voucher's line fields.
QString cellField(framework::XBrowse& lines, const QModelIndex& at)
{
    // The grid shows a sorted or filtered proxy, so the cell is mapped back to its source column,
    // whose position gives the field in the cursor's view. A missing proxy, cursor or valid cell
    // leaves the name empty.
    QString field;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(lines.grid1()->model()); proxy && at.isValid())
        if (store::Cursor* c = lines.cursor(); c && proxy->mapToSource(at).column() >= 0)
            field = c->view().fields.value(proxy->mapToSource(at).column()).name;
    return voucherLineFields().contains(field) ? field : QString();
}

// Enter pressed on a grid cell that no editor holds.
class EnterWatch : public QObject {
public:
    // The grid is the parent, so the watcher is destroyed with it and m_grid cannot outlive its
    // target.
    EnterWatch(QTableView* grid, std::function<void()> enter) : QObject(grid), m_grid(grid), m_enter(std::move(enter)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // An editor's Enter reaches the grid too; that one ends the edit instead.
        if (o == m_grid && e->type() == QEvent::KeyPress && QApplication::focusWidget() == m_grid) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_enter();
                // The key is consumed even when the handler did not move, so the grid's own
                // reaction to Enter does not follow.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QTableView* m_grid;
    std::function<void()> m_enter;
};

} // namespace

// Both ways of pressing Enter end here: the key on a cell without an editor, and the close of an
// editor. Any cell but priceb answers false and leaves the current cell alone.
bool enterOnVoucherGrid(framework::StdForms& form, framework::XBrowse& lines)
{
    QTableView* grid = lines.grid1();
    const QModelIndex at = grid->currentIndex();
    if ((form.pcondflag != framework::ScreenMode::Adding && form.pcondflag != framework::ScreenMode::Editing) || cellField(lines, at) != u"priceb")
        return false;
    // As the down arrow: the same cell of the next line, a new line past the last.
    if (at.row() + 1 >= grid->model()->rowCount()) {
        lines.enterGrid();
        // If no line could be added there is no row to move to, so the current one stays.
        if (!lines.appendAtEnd())
            return false;
    }
    grid->setCurrentIndex(grid->model()->index(at.row() + 1, at.column()));
    return true;
}

// Keeps the last cell in shared state so that each move can be reported as a pair, first the cell
// left, then the one entered. The signal gives only the new position, and the lambda owns the
// state for as long as the connection lives.
void watchVoucherGrid(framework::StdForms& form, framework::XBrowse& lines, VoucherEntry& entry)
{
    // The cell left and the one entered, as cursor row and field.
    auto last = std::make_shared<std::pair<int, QString>>(-1, QString());
    QObject::connect(&lines, &framework::XBrowse::afterRowColChange, &form, [&lines, &entry, last](int) {
        const QString field = cellField(lines, lines.grid1()->currentIndex());
        // pnowrecno counts from 1 and the entry rules from 0, so record 3 is handed on as row 2.
        const int row = lines.pnowrecno - 1;
        // The first move has row -1 stored and reports no cell as left; a cell off the voucher's
        // fields is stored with an empty name and is skipped the same way.
        if (last->first >= 0 && !last->second.isEmpty())
            entry.left(last->first, last->second);
        *last = {row, field};
        if (!field.isEmpty())
            entry.entered(row, field);
    });
    // Enter on the right-hand amount goes on to the next line, also from
    // the cell's editor (whose Enter ends the edit with a submit).
    lines.grid1()->installEventFilter(new EnterWatch(lines.grid1(), [&form, &lines] { (void)enterOnVoucherGrid(form, lines); }));  // shown
    QObject::connect(lines.grid1()->itemDelegate(), &QAbstractItemDelegate::closeEditor, &form,
                     [&form, &lines](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         // Enter in a cell editor closes it with this hint, while Tab closes it
                         // with a next-item hint and Escape with a revert hint, so only Enter goes
                         // on to the next line.
                         if (hint == QAbstractItemDelegate::SubmitModelCache)
                             (void)enterOnVoucherGrid(form, lines);  // shown
                     });
    // A double-click on a memo picks a phrase.
    lines.grid1()->setToolTip(QStringLiteral("按滑鼠左鍵二下,開片語視窗"));
    QObject::connect(lines.grid1(), &QAbstractItemView::doubleClicked, &form, [&lines, &entry](const QModelIndex& index) {
        store::Cursor* c = lines.cursor();
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(lines.grid1()->model());
        // Compared in source columns, because the clicked index belongs to the proxy.
        // Double-clicks on other columns are left alone.
        if (!c || !proxy || proxy->mapToSource(index).column() != c->fieldIndex(QStringLiteral("memo")))
            return;
        (void)lines.commitCell();  // shown
        // The open cell was committed just above, so the phrase works on what was typed. The grid
        // is redrawn only when the phrase call reports success.
        if (entry.memoPhrase(lines.pnowrecno - 1))
            lines.refreshValue();
    });
}

QWidget* voucherNumberField(framework::StdForms& form, bool cash)
{
    auto* key = new framework::BGetKey(QStringLiteral("txtaccno"), &form);
    // The picker, the lookup table and the bound table must switch together for cash vouchers;
    // mixing them would search one kind of voucher while editing the other. The key field is accno
    // in both.
    key->rule.pshowform = cash ? QStringLiteral("seekcashacc") : QStringLiteral("seekacc");
    key->rule.pshowselect = cash ? QStringLiteral("ga.cashacc") : QStringLiteral("ga.acc");
    key->rule.pshowkey = QStringLiteral("accno");
    key->rule.pshoworder = QStringLiteral("accno");
    key->rule.pmainkey = true;
    key->setMaxLength(10);
    key->bind(cash ? QStringLiteral("cashacc_v") : QStringLiteral("acc_v"), QStringLiteral("accno"));
    return key;
}

void voucherSaveTexts(framework::StdForms& form, framework::CmdMenu& cmdmenu)
{
    cmdmenu.saveFailureText = store::uiText(form.g().english(), "S存檔不成功,請重存!", "SThe save failed; please save again!");
    cmdmenu.askContinue = [&form] {
        // The mode is tested first, so saving an edited voucher answers false without showing the
        // question.
        return form.pcondflag == framework::ScreenMode::Adding
            && core::msgbox(form.g(), store::uiText(form.g().english(), "Y存檔完成,是否繼續", "YSaved. Continue?")) == core::Answer::Yes;
    };
}

// Keeps a reference to `options`, so the caller's object must live as long as the form. In return,
// options read again later apply at the next signal without another call.
void guardVoucherNumber(framework::StdForms& form, const VoucherOptions& options)
{
    auto* box = form.findChild<QLineEdit*>(QStringLiteral("txtaccno"));
    if (!box)
        return;
    // This only locks and never unlocks. It runs after each mode change and each refresh, so a
    // lock lost in between is set again.
    auto apply = [&form, &options, box] {
        if (form.pcondflag != framework::ScreenMode::Adding || options.numbering.counted())
            box->setReadOnly(true);
    };
    QObject::connect(&form, &framework::StdForms::modeChanged, box, apply);
    QObject::connect(&form, &framework::StdForms::refreshed, box, apply);
}

QWidget* withCalendar(framework::StdForms& form, framework::EntryEdit* box)
{
    // A date field gets its calendar button, working in add and edit mode.
    if (box->objectName() != u"txtaccdate" && box->objectName() != u"txtindate")
        return box;
    // From here on only the two date boxes are handled; the holder returned in their place goes
    // into the form layout.
    box->options.penablecalendar = true;
    auto* holder = new QWidget(&form);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The layout makes the box a child of the holder. The form still finds it by name, since
    // findChild searches nested children too.
    row->addWidget(box, 1);
    auto* b = new QPushButton(QStringLiteral("..."), holder);
    b->setObjectName(QStringLiteral("cale_") + box->objectName());
    b->setToolTip(QStringLiteral("萬年曆"));
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, box, [&form, box] {
        // The button itself stays enabled in every mode, so the click has to check that the
        // voucher is open for input.
        if (form.pcondflag != framework::ScreenMode::Adding && form.pcondflag != framework::ScreenMode::Editing)
            return;
        box->pick();
        form.refreshForm();
    });
    return holder;
}

// Reads the options before anything else, because the columns and the visibility of the main
// summary are taken from them.
void JournalVoucherForm::load()
{
    voucher.readOptions();
    const VoucherOptions& options = voucher.options();
    setVoucherLineColumns(*lines, QStringLiteral("借 方 金 額"), QStringLiteral("貸 方 金 額"), options.decimals);
    // The main summary is hidden when the lines' first memo always fills it.
    if (auto* memo = findChild<framework::STextBox*>(QStringLiteral("txtmemo"))) {
        memo->setVisible(options.summaryMode != u'0');
        for (QFormLayout* form : findChildren<QFormLayout*>())
            if (QWidget* label = form->labelForField(memo))
                label->setVisible(options.summaryMode != u'0');
    }
    // The line copy of 3:351 replaces the framework's copy button.
    disconnect(lines->scmdbtn3(), &QAbstractButton::clicked, nullptr, nullptr);
    connect(lines->scmdbtn3(), &QAbstractButton::clicked, this, [this] { (void)entry->copyLine(*lines); });  // shown
    // The browse list belongs to the browse lists; until it is there the button is off.
    pointer->browbtn()->setEnabled(env().registry && env().registry->contains(QStringLiteral("lookaccbrs")));
}

bool JournalVoucherForm::browseVouchers()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("lookaccbrs")))
        return false;
    const bool moved = entry->browseClick(QStringLiteral("lookaccbrs"), journalVoucherBrowseSet());
    // Copied whether or not the list moved to another voucher, so the form's number always matches
    // the one the entry rules ended with.
    cAccno = entry->cAccno;
    return moved;
}

// Only reports the focus and passes the event on, so the box still receives it as usual.
bool JournalVoucherForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && watched->objectName() == u"txtmemo")
        entry->summaryEntered();
    return StdForms::eventFilter(watched, e);
}

void JournalVoucherForm::dateEntered() { voucherDateLeft(*this, voucher, lines, cmdmenu); }

// Set as the toolbar's step before a save. False keeps the voucher on screen, and the refresh then
// shows the buffers as prepare left them.
bool JournalVoucherForm::prepareSave()
{
    if (store::Status s = voucher.prepare(); !s) {
        core::msgbox(g(), s.message());
        refreshForm();
        return false;
    }
    return true;
}

void JournalVoucherForm::printVoucher()
{
    store::Cursor* h = document.header();
    if (!h || !h->hasCurrent() || !env().registry)
        return;
    // Padded or cut to exactly ten characters: "A001" is passed with six blanks after it. The form
    // keeps the padded number in cAccno as well.
    cAccno = h->value(QStringLiteral("accno")).toString().leftJustified(10, u' ', true);
    // The print window works with this form's rights.
    (void)env().registry->openModal(env(), QStringLiteral("paccfmt"), {function->pad, function->bar, cAccno});  // unused
}

// Takes the place of the toolbar's own click handler, which the constructor disconnected, so
// delClick must be called from here for a delete to happen at all.
bool JournalVoucherForm::deleteVoucher()
{
    // Asked before the toolbar's question; the engine's delete asks again.
    if (store::Status s = voucher.mayDelete(); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    return cmdmenu->delClick();
}

} // namespace vn::accounting
