/*
 * Shows the chart of accounts in a grid and switches between browsing all of it and editing one
 * range of codes. editRange() keeps the bounds, loads the range and enters Editing; save() sends
 * the grid's rows with those bounds to saveChartRange(), undo() drops them, and both return to
 * browsing the whole chart. The cells are the working copy: rows() and totals() read their text
 * back each time. `pcondflag` decides which actions may run, and showButtons() must follow a
 * change of mode or amounts to bring the buttons and totals into line.
 */
#include "accounting/chartform.h"

#include "framework/fielddisplay.h"

#include "accounting/ledger.h"
#include "core/globals.h"
#include "framework/controls.h"
#include "core/lookups.h"
#include "core/pictures.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Decimal;

namespace {

// These captions, the enum below and the cell list in setRows() must keep the same order. The
// number of captions also sets the number of columns.
const QStringList kCaptions{QStringLiteral("科目代號"), QStringLiteral("   科     目     名     稱"), QStringLiteral("+/-"),
                            QStringLiteral("類別"), QStringLiteral("類別名稱"), QStringLiteral("借方期初餘額"), QStringLiteral("貸方期初餘額")};
// The grid's columns.
enum { ColCode, ColName, ColSide, ColKind, ColKindName, ColDebit, ColCredit };

// The code cell is typed through the mask "9999-XXX".
class CodeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        // The mask applies only when the default editor is a line edit. In Qt's masks 9 demands a
        // digit, while x allows a character without demanding it, so the full rule is left to
        // isAccountCode() at the save.
        if (auto* line = qobject_cast<QLineEdit*>(e))
            line->setInputMask(QStringLiteral("9999-xxx"));
        return e;
    }
};

// Takes out the thousands commas before parsing: "1,234.50" gives 1234.50. An empty or unreadable
// cell counts as 0.00, so it never stops the totals.
Decimal amountOf(const QString& text)
{
    auto d = Decimal::parse(QString(text).remove(u','));
    return d ? d->rounded(2) : Decimal(0, 2);
}

} // namespace

ChartForm::ChartForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("items"))
{
    setWindowTitle(QStringLiteral("科目基本資料管理系統"));
    // printClick() dereferences this position and hands it to the print window.
    function = framework::MenuPosition{14, 1};
    auto* layout = new QVBoxLayout(this);
    grid = new QTableWidget(0, int(kCaptions.size()), this);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setHorizontalHeaderLabels(kCaptions);
    grid->setItemDelegateForColumn(ColCode, new CodeCellDelegate(grid));
    grid->horizontalHeaderItem(ColSide)->setToolTip(QStringLiteral("請以 - 表示貸方科目,+ 或空白表示借方科目"));
    layout->addWidget(grid);
    auto* rowButtons = new QHBoxLayout;
    struct RowButton { const char* name; const char* tip; QPushButton** button; };
    // Each entry carries the address of a member pointer, so the loop can create the button and
    // fill the member in one step.
    for (const RowButton& b : {RowButton{"scmdbtn1", "插入一行", &insertButton}, RowButton{"scmdbtn2", "刪除一行", &deleteButton},
                               RowButton{"scmdbtn3", "覆製一行", &copyButton}}) {
        *b.button = new QPushButton(QString::fromUtf8(b.tip), this);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
        rowButtons->addWidget(*b.button);
    }
    rowButtons->addStretch();
    layout->addLayout(rowButtons);
    auto* sums = new QHBoxLayout;
    debitTotal = new QLabel(this);
    debitTotal->setObjectName(QStringLiteral("debittotal"));
    creditTotal = new QLabel(this);
    creditTotal->setObjectName(QStringLiteral("credittotal"));
    sums->addStretch();
    sums->addWidget(new QLabel(QStringLiteral("借方餘額"), this));
    sums->addWidget(debitTotal);
    sums->addWidget(new QLabel(QStringLiteral("貸方餘額"), this));
    sums->addWidget(creditTotal);
    layout->addLayout(sums);
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    addButton = button("cmdadd", "新增(&A)");   // access key A
    editButton = button("editbtn", "修改");
    saveButton = button("savebtn", "存檔");
    undoButton = button("abortbtn", "放棄");
    printButton = button("prnbtn", "列印");
    searchButton = button("seabtn", "查詢");
    closeButton = button("closebtn", "離開");
    layout->addLayout(bar);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH20");
    layout->addWidget(help);
    connect(addButton, &QPushButton::clicked, this, [this] { addClick(); });
    connect(editButton, &QPushButton::clicked, this, [this] { (void)editClick(); });  // shown
    connect(saveButton, &QPushButton::clicked, this, [this] { (void)save(); });  // shown
    connect(undoButton, &QPushButton::clicked, this, [this] { undo(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printClick(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { (void)searchClick(); });  // shown
    connect(closeButton, &QPushButton::clicked, this, [this] { release(); });
    connect(insertButton, &QPushButton::clicked, this, [this] { (void)insertRow(); });  // shown
    connect(deleteButton, &QPushButton::clicked, this, [this] { (void)deleteRow(); });  // shown
    connect(copyButton, &QPushButton::clicked, this, [this] { (void)copyRow(); });  // shown
    // The kind cell's picker: a double-click or F2 while editing.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == ColKind)
            (void)pickKind(row);  // shown
    });
    // The filter sees F2 before the table does, which would otherwise take it as its own edit key.
    grid->installEventFilter(this);
    // The cell rules while editing: the kind's default and name, the side, the totals.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int, int, int row, int column) {
        // The signal's last two arguments are the cell just left, and those are the ones passed
        // on. cellLeft() does not look at the mode itself, so without this test its rules would
        // also run while browsing.
        if (pcondflag == framework::ScreenMode::Editing)
            cellLeft(row, column);
    });
}

// Sets the buttons from the current mode and adds up the totals again, so it has to run after
// setMode() and after each change to the amounts or the rows.
void ChartForm::showButtons()
{
    const bool editing = pcondflag == framework::ScreenMode::Editing;
    for (QPushButton* b : {editButton, printButton, searchButton, closeButton})
        b->setEnabled(!editing);
    saveButton->setEnabled(editing);
    undoButton->setEnabled(editing);
    for (QPushButton* b : {insertButton, deleteButton, copyButton})
        b->setEnabled(editing);
    // Adding needs the add right as well as browsing; the other buttons here depend on the mode
    // alone, and rights 3 and 6 are tested when edit or print is clicked.
    addButton->setEnabled(!editing && hasRight(2));
    const auto [a, b] = totals();
    // The shown decimals follow amountDecimals(), while the sums themselves are kept at two
    // places.
    const QString picture = core::getpiccomma(14, amountDecimals(g()));
    debitTotal->setText(core::pictureText(a, picture));
    creditTotal->setText(core::pictureText(b, picture));
}

void ChartForm::cellLeft(int row, int column)
{
    // The row is -1 when no cell was current before, and it can lie past the end once rows have
    // been removed.
    if (row < 0 || row >= grid->rowCount())
        return;
    // A table cell without an item gives a null pointer; it reads as empty text here, and `put`
    // creates the item before writing.
    auto cell = [&](int c) -> QString { return grid->item(row, c) ? grid->item(row, c)->text() : QString(); };
    auto put = [&](int c, const QString& v) {
        if (!grid->item(row, c))
            grid->setItem(row, c, new QTableWidgetItem);
        grid->item(row, c)->setText(v);
    };
    // Only a blank kind is filled, so a kind the user chose survives a later change of the code.
    // "1101-001" puts in "11".
    if (column == ColCode && cell(ColKind).trimmed().isEmpty() && !cell(ColCode).trimmed().isEmpty())
        put(ColKind, defaultKind(cell(ColCode)));
    // A wrong side is cleared after the message, which leaves the account on the debit side.
    if (column == ColSide && !isAccountSide(cell(ColSide))) {
        core::msgbox(g(), QStringLiteral("S請以 + 或空白表示借方科目,以 - 表示貸方科目"));
        put(ColSide, QString());
    }
    // The way back to the cell is queued because the grid is still in the middle of its move to
    // another cell; it runs after this signal has been handled. The early return leaves the old
    // kind name in place.
    if (column == ColKind && !kindValid(row)) {
        // The cursor stays in the cell.
        QMetaObject::invokeMethod(grid, [this, row] { grid->setCurrentCell(row, ColKind); }, Qt::QueuedConnection);
        return;
    }
    // Leaving the code cell counts too, because the kind may just have been filled in from it.
    if (column == ColCode || column == ColKind)
        put(ColKindName, kindName(cell(ColKind)));
    if (column == ColDebit || column == ColCredit)
        showButtons();
}

bool ChartForm::kindValid(int row)
{
    const QString kind = grid->item(row, ColKind) ? grid->item(row, ColKind)->text().trimmed() : QString();
    // A blank kind is accepted here; the save fills in the default and checks that.
    if (kind.isEmpty())
        return true;
    auto found = env().store.scalar(QStringLiteral("SELECT count(*) FROM ga.kind WHERE kindno = :k"), {{QStringLiteral("k"), kind}});
    if (found && found->toInt() > 0)
        return true;
    // A failed query is reported with its own message and also counts as not valid, so the cursor
    // stays on the kind until it can be checked.
    core::msgbox(g(), found ? store::uiText(g().english(), "W此資料不在檔內", "WThis code is not on file") : u'W' + found.message());
    return false;
}

bool ChartForm::pickKind(int row)
{
    // The double-click and F2 both come here without testing the mode, so this line is what keeps
    // the picker shut while browsing.
    if (pcondflag != framework::ScreenMode::Editing || row < 0 || row >= grid->rowCount() || !env().registry)
        return false;
    const QString value = grid->item(row, ColKind) ? grid->item(row, ColKind)->text() : QString();
    // The row and column are passed counted from 1: the kind cell of the first row goes out as 1
    // and 4.
    const QString picked = env().registry->openModal(env(), QStringLiteral("seekkind"), {value, row + 1, int(ColKind) + 1}).toString();
    // An empty answer or one starting with NOSHOW means nothing was picked, and the cell keeps its
    // value.
    if (picked.isEmpty() || picked.startsWith(QStringLiteral("NOSHOW")))
        return false;
    if (!grid->item(row, ColKind))
        grid->setItem(row, ColKind, new QTableWidgetItem);
    grid->item(row, ColKind)->setText(picked.trimmed());
    grid->item(row, ColKindName)->setText(kindName(picked));
    return true;
}

bool ChartForm::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true swallows the key, so F2 on the kind column never opens the plain editor, even
    // when pickKind() refuses. The cast to QKeyEvent relies on the type test before it.
    if (watched == grid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2
        && grid->currentColumn() == ColKind) {
        (void)pickKind(grid->currentRow());  // shown
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

namespace {

// A grid row: editable cells, the kind's name read only.
void putRow(QTableWidget* grid, int row, const QStringList& cells)
{
    // value() gives an empty string past the end of the list, so an empty list makes a blank row
    // with an item in every cell.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.value(c)));
    // The flag belongs to the item, so it must be set again each time the items are replaced. It
    // stops typing only; the code can still write the name.
    grid->item(row, ColKindName)->setFlags(grid->item(row, ColKindName)->flags() & ~Qt::ItemIsEditable);
}

} // namespace

bool ChartForm::insertRow()
{
    if (pcondflag != framework::ScreenMode::Editing)
        return false;
    // Always after the last row.
    const int row = grid->rowCount();
    grid->insertRow(row);
    putRow(grid, row, {});
    // Moving the current cell also fires currentCellChanged, so the rules for the cell the user
    // was in run now. A blank row adds nothing, so the totals need no update.
    grid->setCurrentCell(row, ColCode);
    return true;
}

bool ChartForm::deleteRow()
{
    const int row = grid->currentRow();
    if (pcondflag != framework::ScreenMode::Editing || row < 0 || row >= grid->rowCount())
        return false;
    // Only the grid changes here. The stored account goes at the save, which refuses if the
    // account is still used.
    grid->removeRow(row);
    if (grid->rowCount() > 0)
        grid->setCurrentCell(std::max(0, row - 1), ColCode);
    showButtons();
    return true;
}

bool ChartForm::copyRow()
{
    const int from = grid->currentRow();
    if (pcondflag != framework::ScreenMode::Editing || from < 0 || from >= grid->rowCount())
        return false;
    QStringList cells;
    // The copy takes the code along, and the save refuses repeated codes. That is why the cursor
    // then goes to the new row's code cell, to be changed there.
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(from, c) ? grid->item(from, c)->text() : QString());
    const int row = grid->rowCount();
    grid->insertRow(row);
    putRow(grid, row, cells);
    grid->setCurrentCell(row, ColCode);
    showButtons();
    return true;
}

QString ChartForm::kindName(const QString& kindno)
{
    // A blank code needs no lookup. setRows() calls this once for each row it shows.
    if (kindno.trimmed().isEmpty())
        return {};
    return core::getname1(env().store, kindno, QStringLiteral("ga.kind"), QStringLiteral("kindno"), QStringLiteral("kindname")).toString();
}

bool ChartForm::editClick()
{
    if (!hasRight(3) || pcondflag != framework::ScreenMode::Browsing || !env().registry)
        return false;
    const QString range = env().registry->openModal(env(), QStringLiteral("itemsqry")).toString();
    if (range.isEmpty() || range.startsWith(QStringLiteral("NOSHOW")))
        return false;
    // The answer packs both codes into fixed places of eight characters: "1101-0011199-999" gives
    // "1101-001" and "1199-999".
    return editRange(range.left(8).trimmed(), range.mid(8, 8).trimmed());
}

bool ChartForm::searchClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || !env().registry)
        return false;
    // Loads the whole chart first, so that goToPrefix(), which looks only at the grid, can reach
    // every account.
    reload();
    cItemno = env().registry->openModal(env(), QStringLiteral("itemsfmt")).toString();
    if (cItemno.isEmpty() || cItemno.startsWith(QStringLiteral("NOSHOW")))
        return false;
    goToPrefix(cItemno.trimmed());
    return true;
}

void ChartForm::goToPrefix(const QString& prefix)
{
    // The rows are in code order after a load, so the first match is the lowest code with that
    // prefix. Without a match the cursor goes to the first row, if there is one.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, ColCode) && grid->item(r, ColCode)->text().startsWith(prefix)) {
            grid->setCurrentCell(r, ColCode);
            return;
        }
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, ColCode);
}

void ChartForm::addClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || !hasRight(2) || !env().registry)
        return;
    (void)env().registry->openModal(env(), QStringLiteral("additems"));  // unused
    // The dialog's answer is not looked at, so the grid is read again whether or not an account
    // was added.
    reload();
}

void ChartForm::printClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || !env().registry || !hasRight(6))
        return;
    (void)env().registry->openModal(env(), QStringLiteral("pitems"), {function->pad, function->bar});  // unused
}

void ChartForm::load() { reload(); }

void ChartForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    // The add button follows the add right.
    addButton->setVisible(hasRight(2));
    addButton->setEnabled(hasRight(2));
    // Browsing must not let cells be typed in; editRange() opens them and save() and undo() close
    // them again.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMode(framework::ScreenMode::Browsing);
    showButtons();
}

void ChartForm::reload(const QString& from, const QString& to)
{
    // When the read fails, the message is shown and the grid keeps the rows it had.
    auto all = accounts(env().store, from, to);
    if (!all) {
        core::msgbox(g(), u'W' + all.message());
        return;
    }
    setRows(*all);
}

void ChartForm::setRows(const QList<Account>& list)
{
    grid->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const Account& a = list[r];
        // The amounts are written as text with two places, the form in which rows() parses them
        // back.
        putRow(grid, r, {a.itemno, a.itemname, a.side, a.kindno, kindName(a.kindno), a.remaina.toString(2), a.remainb.toString(2)});
    }
    framework::fitColumns(grid);
}

// Takes the cells as they stand, blank rows included, which saveChartRange() drops. The kind's
// name is left out because it is looked up and not stored with the account.
QList<Account> ChartForm::rows() const
{
    QList<Account> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        auto cell = [&](int c) { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); };
        Account a;
        a.itemno = cell(ColCode);
        a.itemname = cell(ColName);
        a.side = cell(ColSide);
        a.kindno = cell(ColKind);
        a.remaina = amountOf(cell(ColDebit));
        a.remainb = amountOf(cell(ColCredit));
        out.append(a);
    }
    return out;
}

std::pair<Decimal, Decimal> ChartForm::totals() const
{
    Decimal a(0, 2), b(0, 2);
    for (const auto& r : rows()) {
        a += r.remaina;
        b += r.remainb;
    }
    return {a, b};
}

bool ChartForm::editRange(const QString& from, const QString& to)
{
    if (!hasRight(3) || pcondflag != framework::ScreenMode::Browsing)
        return false;
    // Two blank bounds would load the whole chart for editing, so they are refused.
    if (from.trimmed().isEmpty() && to.trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("W請選擇欲查詢或修改之科目代號!"));
        return false;
    }
    // save() needs these bounds: they say which stored accounts the grid's rows replace. The codes
    // in the grid cannot tell, since rows may have been deleted or recoded.
    xlocalbitemno = from;
    xlocaleitemno = to;
    // Loaded while the form is still browsing, so the cell rules do not run on the cells being
    // filled.
    reload(from, to);
    // A range without accounts is edited from one blank row.
    if (grid->rowCount() == 0) {
        grid->insertRow(0);
        putRow(grid, 0, {});
    }
    setMode(framework::ScreenMode::Editing);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    showButtons();
    return true;
}

bool ChartForm::save()
{
    if (pcondflag != framework::ScreenMode::Editing)
        return false;
    core::msgbox(g(), QStringLiteral("C科目重複檢查--->餘額借貸檢查--->科目資料回存中!"));
    // Each check that passes is shown through the callback. On a refusal the form stays in Editing
    // with the typed rows, so the user can correct them and save again.
    if (auto s = saveChartRange(env().store, xlocalbitemno, xlocaleitemno, rows(), [this](const QString& text) { core::msgbox(g(), text); }); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    reload();
    setMode(framework::ScreenMode::Browsing);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    showButtons();
    return true;
}

void ChartForm::undo()
{
    if (pcondflag != framework::ScreenMode::Editing)
        return;
    // Editing changes only the grid, so reading the stored chart again is enough to drop what was
    // typed.
    reload();
    setMode(framework::ScreenMode::Browsing);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    showButtons();
}

bool ChartForm::addAccount(const Account& account)
{
    if (!hasRight(2) || pcondflag != framework::ScreenMode::Browsing)
        return false;
    // The qualified name is needed: inside the class, the plain name would find this method and
    // not the function that stores the account.
    if (auto s = accounting::addAccount(env().store, account); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    reload();
    return true;
}

bool ChartForm::search(const QString& prefix)
{
    // Asks the stored chart and not the grid, so a prefix without a match gets its message and the
    // cursor stays put. On a hit the grid is reloaded before the jump to the first code found.
    auto found = accountsWithPrefix(env().store, prefix);
    if (!found || found->isEmpty()) {
        core::msgbox(g(), found ? QStringLiteral("S無此查詢資料") : u'W' + found.message());
        return false;
    }
    reload();
    goToPrefix(found->first().itemno);
    return true;
}

} // namespace vn::accounting
