/*
 * Runs the screen of a transfer kind: it builds the widgets from the kind's record, holds one
 * batch in `m_batch` and hands that batch to the engine for loading, generating, posting and
 * deleting. `readHeader` copies the header widgets into the batch, an engine call changes the
 * batch, and `showBatch` redraws the widgets from it, so a handler has to keep that order. Cell
 * edits go straight into the batch, and `m_filling` keeps a redraw from being taken for an edit.
 * `adding()` separates the unposted batch, which can be edited, from stored ones, which are
 * browsed through `m_stored` and `m_current`. The last function registers one screen per kind.
 */
#include "accounting/transferform.h"
#include "core/messages.h"

#include "accounting/transferprint.h"
#include "accounting/transferwindows.h"

#include "core/globals.h"
#include "framework/documentlayout.h"
#include "framework/xbrowse.h"
#include "framework/registry.h"
#include "store/cancel.h"
#include "store/store.h"
#include "store/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressDialog>
#include "framework/dateedit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// The documents grid's caption of an amount field.
QString amountCaption(const TransferKind& kind, const QString& field)
{
    static const QHash<QString, const char*> captions = {
        {"amount", "未稅金額"}, {"tax", "稅 金"},      {"cashpay", "現  金"}, {"checkpay", "期  票"},
        {"chkpay", "期  票"},   {"dispay", "折  讓"},  {"crdpay", "刷卡"},    {"totpay", "沖帳總額"},
        {"prepay", "預收"},     {"ttpay", "匯款"},     {"subpay", "贈送"},    {"preamt", "預收合計"},
    };
    // This caption depends on the kind: the first two characters of the documents page title
    // followed by the word for total. That is why it can't sit in the static table.
    if (field == QStringLiteral("tamount"))
        return kind.documentsPage.left(2) + u8("總額");
    // A field missing from the table gets a blank header instead of an error, so a new amount
    // field needs its caption added above.
    return u8(captions.value(field, ""));
}

// The amount fields the documents grid shows: returns set off, freight
// and allowance are held but not shown.
QStringList shownAmounts(const TransferKind& kind)
{
    // The result keeps the order of `amountFields()`, and `showDocuments` uses the same list for
    // both headers and cells. For supplier kinds `prepay` is left out as well.
    QStringList out;
    for (const QString& f : kind.amountFields())
        if (f != QStringLiteral("backpay") && f != QStringLiteral("tfreight") && f != QStringLiteral("distamo") &&
            !(kind.party == PartyKind::Supplier && f == QStringLiteral("prepay")))
            out.append(f);
    return out;
}

// The caller hands the item to a grid through `setItem`, which takes ownership. Qt items are
// editable by default, so the flag has to be removed for read-only cells.
QTableWidgetItem* cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// An invalid date gives an empty text. The ISO form matters for the journal grid, because
// `lineEdited` parses the typed date with the same format.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// Batches with more rows than this post under a progress window.
constexpr int kProgressRows = 500;

} // namespace

// Builds the widgets and connects them, but reads no data; that is left to `openData` and `load`.
// Some widgets exist for certain kinds only: `monthEdit` needs a month field and the three line
// buttons need `rowButtons`, so code elsewhere has to test them for null.
TransferForm::TransferForm(framework::FormEnv& env, const TransferKind& kind)
    : StdForms(env, kind.form), m_kind(kind)
{
    setWindowTitle(kind.caption);
    function = framework::MenuPosition{kind.pad, kind.bar};
    const bool en = g().english();
    auto* regions = new framework::DocumentLayout(*this, 1);

    auto* headerBox = new QWidget(this);
    auto* header = new QGridLayout(headerBox);
    header->setContentsMargins(0, 0, 0, 0);
    trannoEdit = new QLineEdit(this);
    trannoEdit->setObjectName(QStringLiteral("tranno"));
    trannoEdit->setEnabled(false);
    // The calendar window of each date; an empty date shows blank.
    auto dateEdit = [this](const char* name) { return framework::makeDateEdit(this, QLatin1String(name), g().dateFormat()); };
    datadateEdit = dateEdit("datadate");
    bdateEdit = dateEdit("bdate");
    edateEdit = dateEdit("edate");
    partyEdit = new QLineEdit(this);
    partyEdit->setObjectName(kind.partyField);
    partyEdit->setMaxLength(10);
    partyNameLabel = new QLabel(this);
    const bool customer = kind.party == PartyKind::Customer;
    header->addWidget(new QLabel(u8("轉帳單號"), this), 0, 0);
    header->addWidget(trannoEdit, 0, 1);
    header->addWidget(new QLabel(u8("轉帳日期"), this), 0, 2);
    header->addWidget(datadateEdit, 0, 3);
    header->addWidget(new QLabel(customer ? u8("客戶代號") : u8("廠商代號"), this), 1, 0);
    header->addWidget(partyEdit, 1, 1);
    header->addWidget(new QLabel(customer ? u8("客戶名稱") : u8("廠商名稱"), this), 1, 2);
    header->addWidget(partyNameLabel, 1, 3);
    header->addWidget(new QLabel(kind.dateCaption, this), 2, 0);
    header->addWidget(bdateEdit, 2, 1);
    header->addWidget(new QLabel(u8("至"), this), 2, 2);
    header->addWidget(edateEdit, 2, 3);
    if (!kind.monthField.isEmpty()) {
        monthEdit = new QLineEdit(this);
        monthEdit->setObjectName(QStringLiteral("monthsec"));
        monthEdit->setMaxLength(10);
        header->addWidget(new QLabel(u8("帳款月份"), this), 3, 0);
        header->addWidget(monthEdit, 3, 1);
    }
    loadButton = new QPushButton(kind.loadButton, this);
    header->addWidget(loadButton, 3, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    regions->addFieldRow(headerBox);

    pages = new QTabWidget(this);
    auto* docsPage = new QWidget(pages);
    auto* docsLayout = new QVBoxLayout(docsPage);
    documentsGrid = new QTableWidget(docsPage);
    documentsGrid->setObjectName(QStringLiteral("documents"));
    docsLayout->addWidget(documentsGrid);
    auto* docsBar = new QHBoxLayout;
    documentTotals = new QLabel(docsPage);
    selectAllButton = new QPushButton(u8("全選"), docsPage);
    selectAllButton->setToolTip(u8("整批選擇"));
    docsBar->addWidget(new QLabel(u8("合計:"), docsPage));
    docsBar->addWidget(documentTotals, 1);
    docsBar->addWidget(selectAllButton);
    docsLayout->addLayout(docsBar);
    pages->addTab(docsPage, kind.documentsPage);

    auto* linesPage = new QWidget(pages);
    auto* linesLayout = new QVBoxLayout(linesPage);
    linesGrid = new QTableWidget(linesPage);
    linesGrid->setObjectName(QStringLiteral("lines"));
    linesLayout->addWidget(linesGrid);
    // The line commands wrap into as many rows as the window's width needs.
    auto* linesBarBox = new QWidget(linesPage);
    auto* linesBar = new framework::FlowLayout(linesBarBox);
    lineTotals = new QLabel(linesPage);
    modelEdit = new QLineEdit(linesPage);
    modelEdit->setObjectName(QStringLiteral("modelno"));
    modelEdit->setMaxLength(5);
    linesBar->addWidget(new QLabel(u8("合計:"), linesPage));
    linesBar->addWidget(lineTotals);
    linesBar->addWidget(new QLabel(u8("分錄代號"), linesPage));
    linesBar->addWidget(modelEdit);
    linesBar->addWidget(new QLabel(u8("傳票產生"), linesPage));
    const QString captions[3] = {u8("依單據別"), u8("合併所有"), kind.thirdGrouping};
    // The position of a radio button is its grouping minus one: button 0 stands for `trantype` 1
    // and button 2 for `trantype` 3. `readHeader` and `showBatch` both rely on this order.
    for (int i = 0; i < 3; ++i) {
        groupingButtons[i] = new QRadioButton(captions[i], linesPage);
        linesBar->addWidget(groupingButtons[i]);
    }
    if (kind.rowButtons) {
        insertLineButton = framework::rowButton(*this, framework::RowButton::Insert, linesPage);
        deleteLineButton = framework::rowButton(*this, framework::RowButton::Delete, linesPage);
        copyLineButton = framework::rowButton(*this, framework::RowButton::Copy, linesPage);
        for (auto* b : {insertLineButton, deleteLineButton, copyLineButton})
            linesBar->addWidget(b);
        // With no cell selected `currentRow()` is -1. `insertLine` then inserts at the top, while
        // `deleteLine` and `copyLine` do nothing.
        connect(insertLineButton, &QPushButton::clicked, this, [this] { insertLine(linesGrid->currentRow()); });
        connect(deleteLineButton, &QPushButton::clicked, this, [this] { deleteLine(linesGrid->currentRow()); });
        connect(copyLineButton, &QPushButton::clicked, this, [this] { copyLine(linesGrid->currentRow()); });
    }
    generateButton = new QPushButton(u8("產生傳票"), linesPage);
    linesBar->addWidget(generateButton);
    linesLayout->addWidget(linesBarBox);
    pages->addTab(linesPage, u8("傳票明細"));
    regions->setLines(pages);

    auto* toolbar = new QWidget(this);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* zh, const char* eng) {
        auto* b = new QPushButton(store::uiText(en, zh, eng), this);
        bar->addWidget(b);
        return b;
    };
    auto* first = button("首筆", "Top");
    auto* previous = button("上筆", "Back");
    auto* next = button("下筆", "Next");
    auto* last = button("尾筆", "End");
    browseButton = button("瀏灠", "Brow");
    newButton = button("新增", "New");
    searchButton = button("查詢", "Search");
    deleteButton = button("刪除", "Delete");
    saveButton = button("存檔", "Save");
    abortButton = button("還原", "Undo");
    printButton = button("列印", "Print");
    closeButton = button("離開", "Close");
    regions->setToolbar(toolbar);

    connect(first, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(previous, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(next, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(last, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(browseButton, &QPushButton::clicked, this, [this] { browseClick(); });
    connect(newButton, &QPushButton::clicked, this, [this] { newClick(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { searchClick(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(abortButton, &QPushButton::clicked, this, [this] { abortClick(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printClick(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { release(); });
    connect(loadButton, &QPushButton::clicked, this, [this] { loadClick(); });
    connect(generateButton, &QPushButton::clicked, this, [this] { generateClick(); });
    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAllClick(); });
    // `cellChanged` fires for changes made by the program as well as by the user, so both slots
    // test `m_filling` first.
    connect(documentsGrid, &QTableWidget::cellChanged, this, [this](int r, int c) { documentEdited(r, c); });
    connect(linesGrid, &QTableWidget::cellChanged, this, [this](int r, int c) { lineEdited(r, c); });
    // The header is read before the redraw because `showBatch` overwrites the header widgets from
    // the batch; the other way round, dates or a month typed but not yet read would be lost. The
    // redraw is also what looks up the name of the party just typed.
    connect(partyEdit, &QLineEdit::editingFinished, this, [this] { readHeader(); showBatch(); });
}

// The settings are read here once and kept for the life of the form, so a later change to them
// isn't seen until the form is opened again.
store::Status TransferForm::openData()
{
    m_settings = TransferSettings::fromSettings(g());
    readStored();
    return store::Status::ok();
}

// With no stored batch the empty one is still drawn, because `showBatch` also sets the grid
// headers and the button states.
void TransferForm::load()
{
    if (!m_stored.isEmpty())
        goTo(m_stored.first());
    else
        showBatch();
}

// Positions in `m_stored` follow the batch number order. `m_current` is an index into this list
// and isn't adjusted here, so callers have to set it again afterwards. A failed query leaves the
// list empty, the same as having no batches.
void TransferForm::readStored()
{
    m_stored.clear();
    auto q = env().store.exec(QStringLiteral("SELECT tranno FROM %1 ORDER BY tranno").arg(m_kind.header()));
    while (q && q->next())
        m_stored.append(q->value(0).toString().trimmed());
}

// Does nothing while browsing, so the widgets can't alter a stored batch held in `m_batch`.
// Handlers that load, generate or save call it first, since typed dates, model and grouping reach
// the batch only here.
void TransferForm::readHeader()
{
    if (!adding())
        return;
    m_batch.datadate = framework::dateOrBlank(datadateEdit);
    m_batch.bdate = framework::dateOrBlank(bdateEdit);
    m_batch.edate = framework::dateOrBlank(edateEdit);
    m_batch.party = partyEdit->text().trimmed();
    if (monthEdit)
        m_batch.month = monthEdit->text().trimmed();
    m_batch.modelno = modelEdit->text().trimmed();
    // The checked button's index plus one is the grouping, so the second button gives 2. If none
    // is checked the batch keeps its previous value.
    for (int i = 0; i < 3; ++i)
        if (groupingButtons[i]->isChecked())
            m_batch.trantype = i + 1;
}

// A refusal from `newBatch` is shown and leaves the batch on screen and the mode as they were.
// `m_current` isn't touched, which lets `abortClick` return to the batch that was shown before.
bool TransferForm::newClick()
{
    if (adding())
        return false;
    auto b = newBatch(env().store, m_kind, m_settings);
    if (!b) {
        core::msgbox(g(), b.message());
        return false;
    }
    m_batch = *b;
    // The mode has to change before the redraw, because the grids and `applyButtons` ask
    // `adding()` to decide what can be edited.
    setMode(framework::ScreenMode::Adding);
    m_actionsOn = true;
    showBatch();
    return true;
}

// Replaces the documents by those matching the typed range, party and month. `showFailure` gives
// true when the status is good; after a failure the redraw and the page change are skipped.
bool TransferForm::loadClick()
{
    if (!adding() || !m_actionsOn)
        return false;
    readHeader();
    if (!showFailure(loadDocuments(env().store, m_kind, m_settings, m_batch)))
        return false;
    showBatch();
    pages->setCurrentIndex(0);
    return true;
}

// Replaces the journal lines, including any typed or changed by hand, then turns to the lines
// page. Ticks and document numbers are already in the batch, so only the header has to be read
// first.
bool TransferForm::generateClick()
{
    if (!adding() || !m_actionsOn)
        return false;
    readHeader();
    if (!showFailure(generate(env().store, m_kind, m_settings, m_batch)))
        return false;
    showBatch();
    pages->setCurrentIndex(1);
    return true;
}

// Posts the batch in memory and returns true only when it was stored. After a failure the form
// stays in adding mode with the same batch, so edits aren't lost.
bool TransferForm::saveClick()
{
    if (!adding())
        return false;
    readHeader();
    // For kinds without this flag, load and generate are switched off before posting and stay off
    // if it fails, whatever the reason. Save and undo remain available, since `applyButtons` ties
    // them to the mode alone.
    if (!m_kind.buttonsBackAfterUnbalanced)
        m_actionsOn = false;
    // A long batch shows a progress window; cancelling it stops the
    // running statement and the save's transaction rolls back.
    std::unique_ptr<QProgressDialog> progress;
    // The flag is shared because the dialog's slot and the cancel scope both hold it, which keeps
    // it alive for whichever ends last.
    auto flag = std::make_shared<store::CancelFlag>();
    // Documents and lines count together: 300 documents with 200 lines make 500 and show no
    // window, while one more line does. The dialog's range of 0 to 0 makes it a busy indicator
    // without a percentage.
    if (m_batch.documents.size() + m_batch.lines.size() > kProgressRows) {
        progress = std::make_unique<QProgressDialog>(store::uiText(g().english(), "傳票轉帳存檔中,請稍後...", "Posting the vouchers..."),
                                                     store::uiText(g().english(), "取消", "Cancel"), 0, 0, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        connect(progress.get(), &QProgressDialog::canceled, this, [flag] { flag->cancel(); });
        progress->show();
    }
    // The lambda limits the cancel scope to the posting itself, so the statements that follow,
    // such as `readStored`, don't run under it.
    auto r = [&] {
        if (!progress)
            return postBatch(env().store, g(), m_kind, m_settings, m_batch);
        // Posting runs on the interface thread. The callback processes pending events, without
        // which a click on Cancel would not reach the flag while the save is running.
        store::CancelScope scope(env().store, store::CancelWatch{flag, [] { QApplication::processEvents(); }});
        return postBatch(env().store, g(), m_kind, m_settings, m_batch);
    }();
    // The window is closed before any message box opens, so the two modal windows don't overlap.
    progress.reset();
    if (!r) {
        // The batch stays on screen, to be mended and saved again.
        core::msgbox(g(), r.message());
        applyButtons();
        return false;
    }
    readStored();
    // The number comes from the result and not from the preview shown earlier, because the real
    // one is taken during the save and may differ. The list has to be read again first, or the new
    // batch would not be found in it.
    m_current = int(m_stored.indexOf(r->tranno));
    setMode(framework::ScreenMode::Browsing);
    m_actionsOn = false;
    showBatch();
    // The mode is already back to browsing here, which `newClick` requires: it refuses to start
    // while a batch is being added.
    if (core::msgbox(g(), store::uiText(g().english(), "Y存檔完成,是否繼續", "YSaved. Continue?")) == core::Answer::Yes)
        newClick();
    return true;
}

// Drops the unposted batch. There is nothing to take back in the store's batch tables, because the
// batch existed only in memory.
void TransferForm::abortClick()
{
    if (!adding())
        return;
    // The log entry is written first, while `m_batch` still holds the previewed number; `goTo`
    // would replace it.
    writeLog(m_batch.tranno, QStringLiteral("UNDOBTN"));
    // `goTo` refuses to move while adding, so the mode has to be reset before it is called.
    setMode(framework::ScreenMode::Browsing);
    m_actionsOn = false;
    if (m_current >= 0 && m_current < m_stored.size())
        goTo(m_stored.at(m_current));
    else if (!m_stored.isEmpty())
        goTo(m_stored.last());
    else {
        m_batch = TransferBatch{};
        showBatch();
    }
}

// Deletes the batch at `m_current` after a confirmation. The right is tested here as well as in
// `applyButtons`, so a direct call is held to it too.
bool TransferForm::deleteClick()
{
    if (adding() || m_current < 0 || m_current >= m_stored.size() || !hasRight(5))
        return false;
    if (core::msgbox(g(), store::uiText(g().english(), "Y是否確定刪除?", "YAre you sure to delete?")) != core::Answer::Yes)
        return false;
    if (!showFailure(deleteBatch(env().store, g(), m_kind, m_stored.at(m_current))))
        return false;
    // The old position now belongs to the batch that followed the deleted one, so that one is
    // shown next. If the last was deleted, the new last is taken: of five batches, deleting index
    // 4 leaves four, and min(4, 3) gives 3.
    const int at = m_current;
    readStored();
    if (m_stored.isEmpty()) {
        m_current = -1;
        m_batch = TransferBatch{};
        showBatch();
    } else {
        goTo(m_stored.at(std::min(at, int(m_stored.size()) - 1)));
    }
    return true;
}

// Header edits aren't read here and the header isn't redrawn, so text typed there stays as it is.
void TransferForm::selectAllClick()
{
    if (!adding())
        return;
    m_batch.selectAll();
    showDocuments();
    showTotals();
}

// The number is taken by value on purpose. Callers pass elements of `m_stored`, and `readStored`
// clears that list before the number is looked up, so a reference would be left dangling.
bool TransferForm::goTo(QString tranno)
{
    if (adding())
        return false;
    readStored();
    int at = int(m_stored.indexOf(tranno.trimmed()));
    // A number that isn't in the list, for instance because the batch has been deleted meanwhile,
    // leads to the first batch instead. The function then still returns true, so true doesn't
    // prove that the requested batch is shown.
    if (at < 0)
        at = m_stored.isEmpty() ? -1 : 0;
    m_current = at;
    if (at < 0) {
        m_batch = TransferBatch{};
        showBatch();
        return false;
    }
    auto b = readBatch(env().store, m_kind, m_stored.at(at));
    if (!showFailure(b.status()))
        return false;
    m_batch = *b;
    showBatch();
    return true;
}

void TransferForm::firstClick() { if (!m_stored.isEmpty()) goTo(m_stored.first()); }
void TransferForm::lastClick() { if (!m_stored.isEmpty()) goTo(m_stored.last()); }
// The neighbour is chosen from the list as last read but passed on by number, so `goTo` finds it
// again even if its position has shifted. At either end of the list nothing happens.
void TransferForm::previousClick()
{
    if (m_current > 0)
        goTo(m_stored.at(m_current - 1));
}
void TransferForm::nextClick()
{
    if (m_current >= 0 && m_current + 1 < m_stored.size())
        goTo(m_stored.at(m_current + 1));
}

// Without a registry, or when the query window isn't registered, the call does nothing. A blank
// result or one starting with NOSHOW counts as no choice and leaves the current batch.
void TransferForm::searchClick()
{
    auto* registry = env().registry;
    if (adding() || !registry || !registry->contains(m_kind.queryWindow))
        return;
    const QString chosen = registry->openModal(env(), m_kind.queryWindow).toString();
    if (!chosen.startsWith(QStringLiteral("NOSHOW")) && !chosen.trimmed().isEmpty())
        goTo(chosen);
    m_actionsOn = false;
    applyButtons();
}

void TransferForm::browseClick()
{
    auto* registry = env().registry;
    if (adding() || !registry || !registry->contains(m_kind.browseList))
        return;
    const QString chosen = registry->openModal(env(), m_kind.browseList).toString();
    if (!chosen.trimmed().isEmpty() && !chosen.startsWith(QStringLiteral("NOSHOW")))
        goTo(chosen);
}

void TransferForm::printClick()
{
    auto* registry = env().registry;
    if (adding() || !registry || !registry->contains(m_kind.printWindow))
        return;
    // The print window receives the number of the batch on screen as its argument.
    registry->openModal(env(), m_kind.printWindow, {m_batch.tranno});
}

// Loads the document typed into a row. The grid is redrawn after a refusal too, because
// `fillDocument` then blanks the row's number and the rejected text would otherwise stay in the
// cell.
bool TransferForm::typeNumber(int row, const QString& number)
{
    if (!adding())
        return false;
    const store::Status s = fillDocument(env().store, m_kind, m_settings, m_batch, row, number);
    if (!s)
        core::msgbox(g(), s.message());
    showDocuments();
    showTotals();
    return s.isOk();
}

// A blank row can't be ticked. The grid isn't redrawn, since the check box already shows the
// change when the user clicked it; a caller from elsewhere has to redraw it.
void TransferForm::setTicked(int row, bool ticked)
{
    if (!adding() || row < 0 || row >= m_batch.documents.size() || m_batch.documents.at(row).blank())
        return;
    m_batch.documents[row].ticked = ticked;
    showTotals();
}

// Inserts below `row`: row 2 of five lines puts the new line at index 3. The clamp makes -1 insert
// at the top and a row past the end append. The new line starts with the batch's date and the
// kind's `titleno`.
void TransferForm::insertLine(int row)
{
    if (!adding())
        return;
    TransferLine blank;
    blank.accdate = m_batch.datadate;
    blank.titleno = m_kind.titleno;
    const int at = std::clamp(row + 1, 0, int(m_batch.lines.size()));
    m_batch.lines.insert(at, blank);
    // Numbers run from 1 through the whole list again, so line numbers typed by hand are
    // overwritten. `deleteLine` and `copyLine` do the same.
    for (int i = 0; i < m_batch.lines.size(); ++i)
        m_batch.lines[i].lineNo = i + 1;
    showLines();
    showTotals();
}

void TransferForm::deleteLine(int row)
{
    if (!adding() || row < 0 || row >= m_batch.lines.size())
        return;
    m_batch.lines.removeAt(row);
    for (int i = 0; i < m_batch.lines.size(); ++i)
        m_batch.lines[i].lineNo = i + 1;
    showLines();
    showTotals();
}

// The copy goes to the end of the list, not below its source, and carries over every field except
// the line number, which is set anew.
void TransferForm::copyLine(int row)
{
    if (!adding() || row < 0 || row >= m_batch.lines.size())
        return;
    m_batch.lines.append(m_batch.lines.at(row));
    for (int i = 0; i < m_batch.lines.size(); ++i)
        m_batch.lines[i].lineNo = i + 1;
    showLines();
    showTotals();
}

// Sends an edited cell to `typeNumber` or `setTicked`. Only column 0 has a fixed place; the tick
// column moves with the kind, so it is recognised by the mark that `showDocuments` stores in its
// item.
void TransferForm::documentEdited(int row, int column)
{
    if (m_filling)
        return;
    QTableWidgetItem* item = documentsGrid->item(row, column);
    if (!item)
        return;
    // `typeNumber` rebuilds the grid and so destroys `item`; it must not be used after this call.
    if (column == 0)
        typeNumber(row, item->text());
    else if (item->data(Qt::UserRole).toString() == QStringLiteral("tick"))
        setTicked(row, item->checkState() == Qt::Checked);
}

// Writes one cell into the batch line of the same row. The case numbers are the positions in the
// `values` list of `showLines`, so the two have to be changed together. Columns 0 and 4 have no
// case because they are read-only.
void TransferForm::lineEdited(int row, int column)
{
    if (m_filling || !adding() || row < 0 || row >= m_batch.lines.size())
        return;
    TransferLine& l = m_batch.lines[row];
    const QString text = linesGrid->item(row, column) ? linesGrid->item(row, column)->text().trimmed() : QString();
    // An empty cell counts as 0, and a text that doesn't parse leaves the stored amount unchanged.
    // Amounts are rounded to two decimals here whatever `amountDecimals` says, matching the two
    // decimals the grid shows.
    auto amount = [&](store::Decimal& to) {
        auto d = store::Decimal::parse(text.isEmpty() ? QStringLiteral("0") : text);
        if (d)
            to = d->rounded(2);
    };
    switch (column) {
    case 1: l.accdate = QDate::fromString(text, Qt::ISODate); break;
    case 2: l.lineNo = text.toInt(); break;
    case 3: l.itemno = text; break;
    case 5: l.memo = text; break;
    case 6: amount(l.debit); break;
    case 7: amount(l.credit); break;
    case 8: l.deptno = text; break;
    case 9: l.caseno = text; break;
    case 10: l.party = text; break;
    case 11: l.document = text; break;
    case 12: l.titleno = text; break;
    default: break;
    }
    showTotals();
}

// Redraws the whole form from `m_batch`. Header text that hasn't been read by `readHeader` is
// replaced.
void TransferForm::showBatch()
{
    m_filling = true;
    trannoEdit->setText(m_batch.tranno);
    for (auto [edit, date] : {std::pair{datadateEdit, m_batch.datadate}, std::pair{bdateEdit, m_batch.bdate},
                              std::pair{edateEdit, m_batch.edate}})
        framework::setDateOrBlank(edit, date);
    partyEdit->setText(m_batch.party);
    QString name;
    if (!m_batch.party.isEmpty()) {
        // Table and column names come from the kind's record, while the party code is bound as a
        // parameter. An unknown code or a failed query leaves the name blank.
        auto v = env().store.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p")
                                        .arg(m_kind.partyName, m_kind.partyTable, m_kind.partyField),
                                    {{QStringLiteral("p"), m_batch.party}});
        if (v)
            name = v->toString().trimmed();
    }
    partyNameLabel->setText(name);
    if (monthEdit)
        monthEdit->setText(m_batch.month);
    modelEdit->setText(m_batch.modelno);
    // The clamp keeps the index within the three buttons: a stored `trantype` of 0 selects the
    // first and 7 the third.
    groupingButtons[std::clamp(m_batch.trantype, 1, 3) - 1]->setChecked(true);
    // `m_filling` is a plain flag, not a counter, and the next calls set and clear it themselves.
    // Calling them inside a filling section would end that section's protection early.
    m_filling = false;
    showDocuments();
    showLines();
    showTotals();
    applyButtons();
}

// Rebuilds the documents grid. Headers and cells are added in the same order under the same
// conditions, so a column added to one has to be added to the other. With month, tax class and
// three amounts the tick column is 8; without month and tax class it is 6.
void TransferForm::showDocuments()
{
    m_filling = true;
    const QStringList amounts = shownAmounts(m_kind);
    QStringList headers{m_kind.numberHeader, m_kind.dateCaption.left(2) + u8("日期"),
                        m_kind.party == PartyKind::Customer ? u8("客 戶") : u8("廠 商")};
    if (!m_kind.monthField.isEmpty())
        headers.append(u8("月份"));
    if (m_kind.taxResplit)
        headers.append(u8("稅別"));
    for (const QString& f : amounts)
        headers.append(amountCaption(m_kind, f));
    headers << u8("選取") << u8("傳票編號") << u8("幣別");
    documentsGrid->clear();
    documentsGrid->setColumnCount(int(headers.size()));
    documentsGrid->setHorizontalHeaderLabels(headers);
    documentsGrid->setRowCount(int(m_batch.documents.size()));
    // Collecting the distinct parties first means one name query per party instead of one per row.
    QSet<QString> parties;
    for (const TransferDocument& d : m_batch.documents)
        if (!d.party.isEmpty())
            parties.insert(d.party);
    QHash<QString, QString> names;
    for (const QString& p : parties) {
        auto v = env().store.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p")
                                        .arg(m_kind.partyName, m_kind.partyTable, m_kind.partyField),
                                    {{QStringLiteral("p"), p}});
        if (v)
            names.insert(p, v->toString().trimmed());
    }
    const bool edit = adding();
    for (int r = 0; r < m_batch.documents.size(); ++r) {
        const TransferDocument& d = m_batch.documents.at(r);
        int c = 0;
        documentsGrid->setItem(r, c++, cell(d.number, edit));
        documentsGrid->setItem(r, c++, cell(dateText(d.date), false));
        documentsGrid->setItem(r, c++, cell(names.value(d.party), false));
        if (!m_kind.monthField.isEmpty())
            documentsGrid->setItem(r, c++, cell(d.month, false));
        if (m_kind.taxResplit)
            documentsGrid->setItem(r, c++, cell(d.taxmark ? QString::number(d.taxmark) : QString(), false));
        // A row still to be typed shows blank amounts instead of zeros.
        for (const QString& f : amounts)
            documentsGrid->setItem(r, c++, cell(d.blank() ? QString() : d.amount(f).toString(m_settings.amountDecimals), false));
        auto* tick = cell(QString(), false);
        tick->setData(Qt::UserRole, QStringLiteral("tick"));
        // Only a row with a number in a batch being added can be ticked; stored batches show their
        // ticks read-only.
        tick->setFlags(edit && !d.blank() ? (tick->flags() | Qt::ItemIsUserCheckable) : (tick->flags() & ~Qt::ItemIsUserCheckable));
        tick->setCheckState(d.ticked ? Qt::Checked : Qt::Unchecked);
        documentsGrid->setItem(r, c++, tick);
        documentsGrid->setItem(r, c++, cell(d.accno, false));
        documentsGrid->setItem(r, c++, cell(d.curtype, false));
    }
    m_filling = false;
}

// Rebuilds the journal grid. `values` holds 13 texts, but the loop stops at the header count, so
// kinds without an editable journal show the first eight and the rest stay in the batch unseen.
void TransferForm::showLines()
{
    m_filling = true;
    QStringList headers{u8("傳票編號"), u8("傳票日期"), u8("項次"), u8("科目代號"), u8("科目名稱"),
                        u8("摘     要"), u8("借方金額"), u8("貸方金額")};
    if (m_kind.editableJournal)
        headers << u8("部門") << u8("專案") << u8("客戶代號") << u8("收款單號") << u8("公司別");
    linesGrid->clear();
    linesGrid->setColumnCount(int(headers.size()));
    linesGrid->setHorizontalHeaderLabels(headers);
    linesGrid->setRowCount(int(m_batch.lines.size()));
    QHash<QString, QString> items;
    // The account names are read once per redraw and looked up per line. An account that isn't
    // found shows a blank name.
    auto q = env().store.exec(QStringLiteral("SELECT itemno, itemname FROM ga.items"));
    while (q && q->next())
        items.insert(q->value(0).toString().trimmed(), q->value(1).toString().trimmed());
    const bool edit = adding();
    for (int r = 0; r < m_batch.lines.size(); ++r) {
        const TransferLine& l = m_batch.lines.at(r);
        const QStringList values{l.accno, dateText(l.accdate), QString::number(l.lineNo), l.itemno, items.value(l.itemno),
                                 l.memo, l.debit.toString(2), l.credit.toString(2), l.deptno, l.caseno, l.party,
                                 l.document, l.titleno};
        // The voucher number and the account name can't be typed: the first is given at the save,
        // the second is looked up from the account code.
        for (int c = 0; c < headers.size(); ++c)
            linesGrid->setItem(r, c, cell(values.at(c), edit && c != 0 && c != 4));
    }
    m_filling = false;
}

// Called after each tick or line edit, so it updates just the two labels and leaves the grids
// alone. Document totals cover the ticked rows only, in the kind's order.
void TransferForm::showTotals()
{
    const auto totals = m_batch.documentTotals(m_kind);
    QStringList parts;
    for (const auto& t : totals)
        parts.append(t.toString(m_settings.amountDecimals));
    documentTotals->setText(parts.join(QStringLiteral("  ")));
    const auto [debit, credit] = m_batch.lineTotals(m_settings.amountDecimals);
    lineTotals->setText(debit.toString(m_settings.amountDecimals) + QStringLiteral("  ") + credit.toString(m_settings.amountDecimals));
}

// Derives the button states from the mode, the user's rights, the registered windows and
// `m_actionsOn`, so it has to run after any of these changes. The four navigation buttons aren't
// handled here; `goTo` itself refuses while adding.
void TransferForm::applyButtons()
{
    const bool add = adding();
    auto* registry = env().registry;
    auto registered = [registry](const QString& name) { return registry && registry->contains(name); };
    for (QWidget* w : {static_cast<QWidget*>(datadateEdit), static_cast<QWidget*>(bdateEdit), static_cast<QWidget*>(edateEdit),
                       static_cast<QWidget*>(partyEdit), static_cast<QWidget*>(modelEdit)})
        w->setEnabled(add);
    if (monthEdit)
        monthEdit->setEnabled(add);
    for (auto* b : groupingButtons)
        b->setEnabled(add);
    selectAllButton->setEnabled(add);
    // Load and generate need both the adding mode and `m_actionsOn`, the same test their handlers
    // make.
    loadButton->setEnabled(add && m_actionsOn);
    generateButton->setEnabled(add && m_actionsOn);
    newButton->setEnabled(!add && hasRight(2));
    searchButton->setEnabled(!add && hasRight(3) && registered(m_kind.queryWindow));
    deleteButton->setEnabled(!add && hasRight(5) && m_current >= 0);
    printButton->setEnabled(!add && hasRight(6) && registered(m_kind.printWindow));
    browseButton->setEnabled(!add && registered(m_kind.browseList));
    for (auto* b : {insertLineButton, deleteLineButton, copyLineButton})
        if (b)
            b->setEnabled(add);
    saveButton->setEnabled(add);
    abortButton->setEnabled(add);
    // The form can't be closed from its button while a batch is being added; it has to be saved or
    // undone first.
    closeButton->setEnabled(!add);
}

void registerTransferScreens(framework::ScreenRegistry& registry)
{
    for (const TransferKind& k : transferKinds()) {
        // The factory keeps a pointer to the kind and runs later, when the screen is opened, so
        // the elements of `transferKinds()` have to outlive the registry. Capturing the loop
        // reference itself by reference would not be sound.
        const TransferKind* kind = &k;
        registry.add(k.form, [kind](framework::FormEnv& env) { return std::make_unique<TransferForm>(env, *kind); },
                     framework::MenuPosition{k.pad, k.bar},
                     k.modeless ? framework::Modality::Modeless : framework::Modality::Modal);
    }
    registerTransferWindows(registry);
    registerTransferPrints(registry);
}

} // namespace vn::accounting
