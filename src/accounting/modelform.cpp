/*
 * Shows one entry model at a time in a header and a grid, and turns button clicks and cell edits
 * into calls on the voucher engine. m_stored holds the model numbers on file and m_current the
 * position of the one on screen; goTo sets the position, moves the engine and ends in showModel,
 * which refills the widgets from the engine's buffers. An edit goes the other way: the delegate
 * sets the grid item, cellChanged runs cellEdited, and that writes the engine's line. pcondflag
 * decides which methods may act, and m_filling is raised while code fills the widgets, so their
 * change signals are not taken for user edits.
 */
#include "accounting/modelform.h"
#include "core/messages.h"

#include "accounting/accountingscreens.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/xbrowse.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"

#include "framework/lookup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

QString u8(const char* t) { return QString::fromUtf8(t); }

// Grid columns from left to right. Columns stands last and so equals their count, 9, which sizes
// the table. The header labels and the value list in showModel follow the same order, so a new
// column has to be added in all three places.
enum Column { LineNo, Item, ItemName, Debit, DebitName, Credit, CreditName, Party, Remark, Columns };

} // namespace

// The account cells are edited in a lookup field over the chart (an
// account not on it is refused, a blank one passes); the two source cells
// in a drop-down of the amount sources, storing the chosen code.
class ModelLineDelegate : public QStyledItemDelegate {
public:
    ModelLineDelegate(ModelForm& form) : QStyledItemDelegate(&form), m_form(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The account editor searches the chart ga.items by itemno. It takes the form's present
        // mode when it is created, as a new editor is made for each edit.
        if (index.column() == Item) {
            auto* key = new framework::BGetKey(QStringLiteral("bgetkey2"), parent);
            key->rule.pshowform = QStringLiteral("seekitem");
            key->rule.pshowselect = QStringLiteral("ga.items");
            key->rule.pshowkey = QStringLiteral("itemno");
            key->rule.pshoworder = QStringLiteral("itemsn");
            key->rule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
            // The check is not made on leaving the field; setModelData asks valid() when the value
            // is committed instead.
            key->checkOnLeave = false;
            key->applyMode(m_form.pcondflag);
            return key;
        }
        if (index.column() == Debit || index.column() == Credit) {
            auto* box = new QComboBox(parent);
            // The blank entry carries code 0, so a line without a source has an entry to select
            // and a chosen source can be taken away again.
            box->addItem(QString(), 0);
            // Codes are padded to two places so the names line up: 4 is shown as " 4 name" and 13
            // as "13 name". The code itself travels as item data, so the label is never parsed
            // back.
            for (const auto& [code, name] : m_form.sourceList())
                box->addItem(QString::number(code).rightJustified(2, u' ') + u' ' + name, code);
            return box;
        }
        // Other columns get the plain editor; the name columns never come this far, as showModel
        // takes their editable flag away.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* e, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(e)) {
            // The cell holds the code as text. Blank text converts to 0 and finds the blank entry;
            // a code not in the list gives -1 from findData, which max turns into position 0, the
            // blank entry too.
            box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toString().toInt())));
            return;
        }
        QStyledItemDelegate::setEditorData(e, index);
    }
    void setModelData(QWidget* e, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(e)) {
            // The bare code goes into the cell, not the label. Setting it raises cellChanged,
            // through which cellEdited stores it and refreshes the source name beside it.
            model->setData(index, QString::number(box->currentData().toInt()), Qt::EditRole);
            return;
        }
        if (auto* key = qobject_cast<framework::LookupEdit*>(e)) {
            // An account that fails the check is not written, so the cell and the engine's line
            // both keep the previous one.
            if (key->valid())
                model->setData(index, key->text().trimmed(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(e, model, index);
    }

private:
    ModelForm& m_form;
};

// Builds and wires the widgets only. No model is read yet: openData opens the engine and load
// shows the first model.
ModelForm::ModelForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("model")), voucher(env.g, session(), VoucherDocument::Kind::Model)
{
    setWindowTitle(u8("傳票分錄管理系統"));
    // printClick hands this menu pair on to the print window.
    function = framework::MenuPosition{11, 3};
    const bool en = g().english();
    auto* regions = new framework::DocumentLayout(*this, 1);
    auto* headerBox = new QWidget(this);
    auto* header = new QGridLayout(headerBox);
    header->setContentsMargins(0, 0, 0, 0);
    // The number is display only: it is filled from the engine by showModel and no mode enables
    // it.
    numberEdit = new QLineEdit(this);
    numberEdit->setObjectName(QStringLiteral("modelno"));
    numberEdit->setEnabled(false);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("mname"));
    nameEdit->setMaxLength(40);
    // textChanged also fires when showModel sets the name, hence the m_filling test; without it,
    // merely showing a model would write to the header. The row test covers an engine with no
    // header record to write to.
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_filling && (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing) && voucher.header() && voucher.header()->hasCurrent())
            (void)showFailure(voucher.header()->setValue(QStringLiteral("mname"), text));  // shown
    });
    header->addWidget(new QLabel(u8("分錄代號"), this), 0, 0);
    header->addWidget(numberEdit, 0, 1);
    header->addWidget(new QLabel(u8("用途名稱"), this), 0, 2);
    header->addWidget(nameEdit, 0, 3);
    header->setColumnStretch(3, 1);
    regions->addFieldRow(headerBox);
    linesGrid = new QTableWidget(0, Columns, this);
    linesGrid->setHorizontalHeaderLabels({u8("項次"), u8("科目代號"), u8("科 目 名 稱"), u8("借方來源"), u8("名 稱"),
                                          u8("貸方來源"), u8("名 稱"), u8("參照"), u8("備註")});
    linesGrid->setItemDelegate(new ModelLineDelegate(*this));
    regions->setLines(linesGrid);
    // The navigator and the commands on top; the line buttons under the lines.
    auto* toolbar = new QWidget(this);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* zh, const char* eng) {
        auto* b = new QPushButton(store::uiText(en, zh, eng), this);
        bar->addWidget(b);
        return b;
    };
    auto lineButton = [&](framework::RowButton which) {
        QPushButton* b = framework::rowButton(*this, which, this);
        regions->addHelper(b);
        return b;
    };
    auto* first = button("首筆", "Top");
    auto* previous = button("上筆", "Back");
    auto* next = button("下筆", "Next");
    auto* last = button("尾筆", "End");
    auto* browse = button("瀏灠", "Brow");
    addLineButton = lineButton(framework::RowButton::Insert);
    deleteLineButton = lineButton(framework::RowButton::Delete);
    copyLineButton = lineButton(framework::RowButton::Copy);
    newButton = button("新增", "New");
    searchButton = button("查詢", "Search");
    editButton = button("修改", "Edit");
    deleteButton = button("刪除", "Delete");
    saveButton = button("存檔", "Save");
    abortButton = button("還原", "Undo");
    printButton = button("列印", "Print");
    adjustButton = button("調整", "Adjust");
    auto* close = button("離開", "Close");
    regions->setToolbar(toolbar);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH32");
    regions->setFooter(help);
    connect(first, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(previous, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(next, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(last, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(browse, &QPushButton::clicked, this, [this] { browseClick(); });
    // The line is worked out at the moment of the click. With no cell current, currentLine gives
    // the last line, so the three buttons then act at the foot of the grid.
    connect(addLineButton, &QPushButton::clicked, this, [this] { insertLine(currentLine()); });
    connect(deleteLineButton, &QPushButton::clicked, this, [this] { deleteLine(currentLine()); });
    connect(copyLineButton, &QPushButton::clicked, this, [this] { copyLine(currentLine()); });
    connect(newButton, &QPushButton::clicked, this, [this] { newClick(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editClick(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(abortButton, &QPushButton::clicked, this, [this] { abortClick(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { searchClick(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printClick(); });
    connect(adjustButton, &QPushButton::clicked, this, [this] { adjustClick(); });
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    // A line numbered 0 takes its place in the grid as the number cell is entered.
    connect(linesGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Cell moves caused by refilling the grid are left out, as are moves into any column but
        // the number and all moves while browsing.
        if (m_filling || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || column != LineNo || row < 0)
            return;
        // Grid rows and engine rows are counted separately; rowAt translates, and a negative
        // result means there is no such line.
        const int at = voucher.rowAt(row);
        if (at < 0 || !showFailure(voucher.entered(at, QStringLiteral("line_no"))))
            return;
        // Only the number cell is read back from the engine. The flag keeps this setText from
        // coming back through cellChanged as an edit.
        m_filling = true;
        if (QTableWidgetItem* number = linesGrid->item(row, LineNo))
            number->setText(QString::number(model().lines.value(row).lineNo));
        m_filling = false;
    });
    // Raised by code as well as by the user; only changes made with the flag down go to the
    // engine.
    connect(linesGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            cellEdited(row, column);
    });
}

// Reads the amount sources before the engine is opened; if that query fails, its status is
// returned and the engine stays unopened.
store::Status ModelForm::openData()
{
    auto q = env().store.exec(QStringLiteral("SELECT dbno, sname FROM sg.dbsource"));
    if (!q)
        return q.status();
    // The hash answers names by code, the list keeps the order of the rows for the drop-downs.
    // Should a code occur twice, the hash keeps the later name while the list shows both.
    while (q->next()) {
        m_sources.insert(q->value(0).toInt(), q->value(1).toString().trimmed());
        m_sourceList.append({q->value(0).toInt(), q->value(1).toString().trimmed()});
    }
    readStored();
    return voucher.open();
}

// With nothing stored, goTo would return without drawing anything, so showModel is called directly
// to clear the fields and set the buttons.
void ModelForm::load()
{
    if (!m_stored.isEmpty())
        goTo(m_stored.first());
    else
        showModel();
}

// Replaces the whole list; a failed read leaves it empty, as if no model were stored. m_current is
// not adjusted here, so callers must set it again or test it against the new size.
void ModelForm::readStored()
{
    auto numbers = modelNumbers(env().store);
    m_stored = numbers ? *numbers : QStringList{};
}

bool ModelForm::newClick()
{
    if (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing || !hasRight(2))
        return false;
    if (!showFailure(voucher.startNew()))
        return false;
    // The mode must change before showModel, which takes the editable cells and the enabled
    // buttons from it. It changes only after startNew has succeeded, so a failure leaves the form
    // as it was.
    setMode(framework::ScreenMode::Adding);
    showModel();
    return true;
}

bool ModelForm::editClick()
{
    // Editing needs a model on screen, so m_current at -1 refuses it, as does a lack of right 4.
    if (pcondflag != framework::ScreenMode::Browsing || m_current < 0 || !hasRight(4))
        return false;
    setMode(framework::ScreenMode::Editing);
    showModel();
    return true;
}

bool ModelForm::saveClick()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return false;
    auto no = voucher.save();
    // A refused save keeps the mode, so the entry can be corrected and saved again.
    if (!no) {
        core::msgbox(g(), no.message());
        showModel();
        return false;
    }
    writeLog(*no, QStringLiteral("SAVEBTN"));
    // Remembered now because the next line overwrites the mode, and the question further down
    // needs it. The form has to be browsing by then, since newClick and editClick both refuse
    // while an entry is open.
    const bool adding = pcondflag == framework::ScreenMode::Adding;
    setMode(framework::ScreenMode::Browsing);
    // goTo reads the stored list again, which is how a newly added number gets its position.
    goTo(*no);
    // Going on starts the next model after an addition, or edits this one again.
    if (g().getmark(framework::m113_nocontinue, 1) != u"1"
        && core::msgbox(g(), store::uiText(g().english(), "Y存檔完畢!是否繼續", "YSave success! To continue")) == core::Answer::Yes)
        adding ? (void)newClick() : (void)editClick();  // shown
    // The save is done whichever way the question was answered, so the result does not depend on
    // it.
    return true;
}

void ModelForm::abortClick()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    const bool adding = pcondflag == framework::ScreenMode::Adding;
    voucher.undo();
    setMode(framework::ScreenMode::Browsing);
    // The list may have changed during the entry, and m_current is still a position in the old
    // one. If it was 4 and only four models are left, the bounds test below fails and the engine's
    // buffers are shown as they are.
    readStored();
    if (adding && !m_stored.isEmpty())
        goTo(m_stored.last());   // an undone addition ends on the last model
    else if (m_current >= 0 && m_current < m_stored.size())
        goTo(m_stored.at(m_current));
    else
        showModel();
}

bool ModelForm::deleteClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || m_current < 0 || !hasRight(5))
        return false;
    if (core::msgbox(g(), store::uiText(g().english(), "Y是否確定刪除?", "YAre you sure to delete?")) != core::Answer::Yes)
        return false;
    if (!showFailure(voucher.remove()))
        return false;
    // The log entry needs the deleted number, which is still in m_stored only until readStored
    // runs.
    writeLog(m_stored.at(m_current), QStringLiteral("DELBTN"));
    const int at = m_current;
    readStored();
    if (m_stored.isEmpty()) {
        m_current = -1;
        showModel();
    } else {
        // The model that moved into the freed position is shown, or the last one if the end was
        // deleted: removing position 2 of three leaves two, and min(2, 1) gives 1.
        goTo(m_stored.at(std::min(at, int(m_stored.size()) - 1)));
    }
    return true;
}

bool ModelForm::goTo(QString modelno)
{
    readStored();
    int at = int(m_stored.indexOf(modelno.trimmed()));
    // An unknown number falls back to the first model; only an empty list gives -1 and ends the
    // move without touching the engine or the grid.
    if (at < 0)
        at = m_stored.isEmpty() ? -1 : 0;
    m_current = at;
    if (at < 0)
        return false;
    if (!showFailure(voucher.goTo(m_stored.at(at))))
        return false;
    // Another station may have deleted it since the list was read.
    m_current = int(m_stored.indexOf(model().modelno));
    showModel();
    // False when the engine ended on a model that is not in the list. It is still shown, but
    // m_current is then -1, which turns off Edit and Delete.
    return m_current >= 0;
}

bool ModelForm::searchClick()
{
    // The registry may be absent, or may not have the query window; the search is then refused
    // without a message.
    if (pcondflag != framework::ScreenMode::Browsing || !env().registry || !env().registry->contains(QStringLiteral("modelsfmt")))
        return false;
    cModelno = env().registry->openModal(env(), QStringLiteral("modelsfmt")).toString();
    // Comparing five characters catches both "NOSHO" and "NOSHOW", the two cancel answers the
    // query window can give.
    if (cModelno.left(5) == u"NOSHO")
        return false;
    goTo(cModelno);   // a number no model has shows the first model
    return true;
}

// The model on screen is not passed on, only the menu pair; the print window asks for its own
// range of numbers.
void ModelForm::printClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || !env().registry || !hasRight(6))
        return;
    (void)env().registry->openModal(env(), QStringLiteral("pmodel"), {function->pad, function->bar});  // unused
}

// Right 7 is tested here because the button itself is enabled without regard to it.
void ModelForm::adjustClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || !hasRight(7))
        return;
    QString cAdjPrgname;
    framework::openAdjustment(*this, {}, cAdjPrgname);
}

void ModelForm::browseClick()
{
    if (pcondflag != framework::ScreenMode::Browsing)
        return;
    const QString chosen = framework::openBrowseList(*this, QStringLiteral("lookmodelbrs"), modelBrowseSet());
    // A blank answer means nothing was chosen, and the present model stays.
    if (!chosen.trimmed().isEmpty())
        goTo(chosen);
}

// The navigator buttons stay enabled during an entry, so it is the mode test in these four methods
// that keeps a move from replacing unsaved lines.
void ModelForm::firstClick() { if (pcondflag == framework::ScreenMode::Browsing && !m_stored.isEmpty()) goTo(m_stored.first()); }
void ModelForm::lastClick() { if (pcondflag == framework::ScreenMode::Browsing && !m_stored.isEmpty()) goTo(m_stored.last()); }
void ModelForm::previousClick() { if (pcondflag == framework::ScreenMode::Browsing && m_current > 0) goTo(m_stored.at(m_current - 1)); }
void ModelForm::nextClick()
{
    // At the last model nothing happens: with three stored and m_current at 2, 2 + 1 is not below
    // 3.
    if (pcondflag == framework::ScreenMode::Browsing && m_current >= 0 && m_current + 1 < m_stored.size())
        goTo(m_stored.at(m_current + 1));
}

void ModelForm::addLine()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    (void)showFailure(voucher.appendLine());  // shown
    // Refilled after a failure too, so the grid agrees with the engine either way.
    showModel();
}

// Gives -1 for an empty grid (0 - 1). insertLine accepts that as the first line; deleteLine and
// copyLine refuse it.
int ModelForm::currentLine() const
{
    const int row = linesGrid->currentRow();
    return row >= 0 ? row : voucher.lineCount() - 1;
}

bool ModelForm::insertLine(int row)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return false;
    const int count = voucher.lineCount();
    // The row matters only when there are lines; for an empty model any value is accepted and the
    // engine is given -1.
    if (count > 0 && (row < 0 || row >= count))
        return false;
    if (!showFailure(voucher.insertLine(count == 0 ? -1 : voucher.rowAt(row))))
        return false;
    showModel();
    // The grid must have been refilled first, or the new row would not exist yet. With the button
    // pressed on row 1 the blank line is row 2, and its account cell becomes current.
    linesGrid->setCurrentCell(count == 0 ? 0 : row + 1, Item);
    return true;
}

bool ModelForm::deleteLine(int row)
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || row < 0 || row >= voucher.lineCount())
        return false;
    // The second argument asks for renumbering and is true only when mark 26 is "0"; otherwise the
    // remaining lines keep their numbers.
    if (!showFailure(voucher.deleteLine(voucher.rowAt(row), g().getmark(framework::m26_renumber, 1) == u"0")))
        return false;
    showModel();
    // The line above becomes current: row 3 goes to 2, while row 0 stays at 0. With no line left
    // there is no cell to select.
    if (voucher.lineCount() > 0)
        linesGrid->setCurrentCell(std::max(0, row - 1), Item);
    return true;
}

bool ModelForm::copyLine(int row)
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || row < 0 || row >= voucher.lineCount())
        return false;
    if (!showFailure(voucher.copyLine(voucher.rowAt(row))))
        return false;
    showModel();
    // The copy stands at the foot, so the last row is selected rather than the one after the
    // original.
    linesGrid->setCurrentCell(voucher.lineCount() - 1, Item);
    return true;
}

void ModelForm::cellEdited(int row, int column)
{
    // Engine field of each column that can be written. The three name columns are missing on
    // purpose of the test below: they are derived from the codes and are not stored from the grid.
    static const QHash<int, QString> fields{{LineNo, QStringLiteral("line_no")}, {Item, QStringLiteral("itemno")},
                                            {Debit, QStringLiteral("dbno1")},    {Credit, QStringLiteral("dbno2")},
                                            {Party, QStringLiteral("smark")},    {Remark, QStringLiteral("remark")}};
    const int at = voucher.rowAt(row);
    QTableWidgetItem* cell = linesGrid->item(row, column);
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || at < 0 || !cell || !fields.contains(column))
        return;
    store::Cursor* c = voucher.lines();
    const QString field = fields.value(column);
    const QString text = cell->text().trimmed();
    // The value takes the type of its column: the party mark comes from the check box, account and
    // remark are text, and number and sources are integers. Text that is no number becomes 0.
    const QVariant value = column == Party                                      ? QVariant(cell->checkState() == Qt::Checked)
                           : column == Item || column == Remark                 ? QVariant(text)
                                                                                : QVariant(text.toInt());
    if (!showFailure(c->setValueAt(at, c->fieldIndex(field), value)))
        return;
    // The engine's leaving step for the account runs after the new value is in the line. If it
    // fails, the message is shown and the name cells are not refreshed.
    if (column == Item)
        if (auto shown = voucher.left(at, field); !showFailure(shown.status()))
            return;
    if (column == Item || column == Debit || column == Credit)
        showNames(row);
}

// Redraws everything from the engine, so any method that changes lines, mode or position ends
// here. The flag stays up until the last cell is set, because setItem raises cellChanged as well.
void ModelForm::showModel()
{
    m_filling = true;
    const EntryModel shown = model();
    numberEdit->setText(shown.modelno);
    nameEdit->setText(shown.mname);
    const bool edit = pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing;
    nameEdit->setEnabled(edit);
    store::Cursor* c = voucher.lines();
    // Without a line cursor, or without that field in it, the position is -1 and the account names
    // stay blank.
    const int name = c ? c->fieldIndex(QStringLiteral("itemname")) : -1;
    linesGrid->setRowCount(int(shown.lines.size()));
    for (int r = 0; r < shown.lines.size(); ++r) {
        const ModelLine& l = shown.lines.at(r);
        const QString itemName = name >= 0 ? c->valueAt(voucher.rowAt(r), name).toString().trimmed() : QString();
        // One text for each column, in the order of the enum, as the loop below picks them by
        // column number. The party text is empty because the mark is shown as a check box; an
        // unknown source code gives an empty name.
        const QStringList values{QString::number(l.lineNo), l.itemno, itemName, QString::number(l.debitCode),
                                 m_sources.value(l.debitCode), QString::number(l.creditCode), m_sources.value(l.creditCode),
                                 QString(), l.remark};
        // Inside this loop c is the column and hides the cursor of the same name.
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(values.at(c));
            const bool editable = edit && c != ItemName && c != DebitName && c != CreditName && c != Party;
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == Party) {
                if (edit)
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(l.partyAccount ? Qt::Checked : Qt::Unchecked);
            }
            // The table takes ownership of the item and deletes the one it replaces.
            linesGrid->setItem(r, c, item);
        }
    }
    m_filling = false;
    applyButtons();
}

// Rewrites only the three name cells of a row after a code changed, so the other cells and the
// current cell stay as they are.
void ModelForm::showNames(int row)
{
    const EntryModel shown = model();
    if (row < 0 || row >= shown.lines.size())
        return;
    const ModelLine& l = shown.lines.at(row);
    store::Cursor* c = voucher.lines();
    const QString item = c->valueAt(voucher.rowAt(row), c->fieldIndex(QStringLiteral("itemname"))).toString().trimmed();
    m_filling = true;
    for (const auto& [column, text] : {std::pair{int(ItemName), item}, std::pair{int(DebitName), m_sources.value(l.debitCode)},
                                       std::pair{int(CreditName), m_sources.value(l.creditCode)}})
        if (QTableWidgetItem* cell = linesGrid->item(row, column))
            cell->setText(text);
    m_filling = false;
}

// Repeats most of the guards of the click methods, so it must run whenever mode or position
// changes; showModel sees to that. Rights 6 and 7 are not looked at here but when Print or Adjust
// is clicked.
void ModelForm::applyButtons()
{
    const bool edit = pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing;
    auto* registry = env().registry;
    newButton->setEnabled(!edit && hasRight(2));
    editButton->setEnabled(!edit && hasRight(4) && m_current >= 0);
    deleteButton->setEnabled(!edit && hasRight(5) && m_current >= 0);
    searchButton->setEnabled(!edit && registry && registry->contains(QStringLiteral("modelsfmt")));
    printButton->setEnabled(!edit && registry && registry->contains(QStringLiteral("pmodel")));
    adjustButton->setEnabled(!edit);
    saveButton->setEnabled(edit);
    abortButton->setEnabled(edit);
    for (QPushButton* b : {addLineButton, deleteLineButton, copyLineButton})
        b->setEnabled(edit);
}

} // namespace vn::accounting
