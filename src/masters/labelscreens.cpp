/*
 * Takes goods labels from a choice of goods to the printer, for two windows. Each print run reads
 * its rows from the store, lends them by reference to a modal count grid through the review
 * callback, and goes on to the output only if that grid ends with cOkmark 1. The barcode window
 * can run a script instead, which passes the grid by. Inside a grid, take() moves the cells into
 * the caller's list and fill() writes the list back, so every row operation calls take() first and
 * fill() last. registerLabelScreens offers both windows to the registry.
 */
#include "masters/labelscreens.h"

#include "masters/stockreportforms.h"

#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/fielddisplay.h"
#include "framework/lookup.h"
#include "framework/picturevalidator.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "framework/xbrowse.h"
#include "reporting/adjust.h"
#include "reporting/exportscript.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/store.h"
#include "store/texts.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::masters {

using store::Decimal;
using store::Status;

namespace {

// The buttons and their click handlers share these numbers, so a button and its action always
// answer to the same right.
constexpr int kPrintRight = 2;    // 印表列印
constexpr int kAdjustRight = 7;   // 程式調整

framework::PChoiceW* goodsRange(QWidget* parent, const QString& caption)
{
    auto* range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), parent);
    range->slabel1()->setText(caption);
    setGoodsLookup(range->xbeginno(), 1);
    setGoodsLookup(range->xendno(), 2);
    return range;
}

// The first item is blank, which leaves the kind open. The query drops empty kinds so that no
// second blank appears. If the query fails, the box still works with the blank item alone.
QComboBox* kindsBox(store::Store& st, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("combo1"));
    box->addItem(QString());
    if (auto q = st.exec(QStringLiteral("SELECT kindno FROM st.gkind WHERE kindno <> '' ORDER BY line_no, _rid")))
        while (q->next())
            box->addItem(q->value(0).toString().trimmed());
    return box;
}

// A table cell that was never given an item returns null, so such a cell reads as empty text.
QString cell(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Reuses the item when there is one, else creates one that the table then owns. Both ways make the
// table emit cellChanged, which pickCode relies on and fill() has to suppress.
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// A count grid's columns by their field types ("C(20)") or pictures.
void shapeCountGrid(QTableWidget* grid, const QList<std::pair<const char*, QString>>& columns)
{
    // Each column contributes one sample text as wide as its field or picture allows, and
    // shapeGrid sizes the columns from that list. The list must therefore follow the grid's column
    // order.
    QStringList full;
    for (const auto& [type, picture] : columns) {
        const store::FieldDef field = store::FieldDef::of(QString(), type);
        full.append(framework::fullValueText(&field, picture));
    }
    framework::shapeGrid(*grid, full);
}

// The number cells of a count grid take only what their picture holds as
// they are typed: a count of three places cannot become 1000 or 2.5.
class NumberCells : public QStyledItemDelegate {
public:
    // The key is the column number and the value its picture; columns without an entry keep the
    // plain editor.
    NumberCells(QHash<int, QString> pictures, QObject* parent) : QStyledItemDelegate(parent), m_pictures(std::move(pictures)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        // The validator is a child of the editor and goes away with it. It acts on typing only:
        // text set through setCell does not pass through it, so the confirm step still checks the
        // counts.
        if (auto* line = qobject_cast<QLineEdit*>(e); line && m_pictures.contains(index.column()))
            line->setValidator(framework::unsignedNumberValidator(m_pictures.value(index.column()), line));
        return e;
    }

private:
    QHash<int, QString> m_pictures;
};

// Blank or unreadable text gives the default Decimal and no error, so a caller cannot tell "" from
// "abc".
Decimal decimalOf(const QString& text) { return Decimal::parse(text.trimmed()).value_or(Decimal()); }

// Captions are decoded as UTF-8 because they hold Chinese text, while object names are plain
// Latin-1. The parent owns the button.
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}

QPushButton* rowButton(framework::StdForms& form, QHBoxLayout* row, framework::RowButton which)
{
    QPushButton* b = framework::rowButton(form, which, &form);
    row->addWidget(b);
    return b;
}

} // namespace

// ---- plabelg ----------------------------------------------------------------------

PLabelGForm::PLabelGForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("plabelg")), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("貨品標籤列印"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("標籤格式：A4 3排(67 x 48 mm)"), this));
    auto* form = new QFormLayout;
    m_range = goodsRange(this, QStringLiteral("貨品代號 從"));
    form->addRow(m_range);
    m_kind = kindsBox(env.store, this);
    form->addRow(QStringLiteral("類　　別"), m_kind);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->trsbtn()->hide();
    m_bar->exportbtn()->hide();
    // The bar only reports which mode was chosen; run() ignores modes it does not know.
    m_bar->runbtn = [this](int mode, int, int, const QString&) {
        // A page range is not applied: labels print whole.
        [[maybe_unused]] const Status printed = run(mode);
    };
    // Callers may replace this function to answer without a window. The grid edits the list in
    // place, so the caller must drop the rows when the answer is false.
    review = [this](QList<GoodsLabelRow>& rows) {
        // It has to be this->env(), since plain env would name the constructor's parameter, which
        // the lambda does not capture. The grid lives on the stack and is read after the modal
        // loop ends.
        PLabbroG grid(this->env(), rows);
        if (!grid.start())
            return false;
        framework::runModalForm(this->env(), grid);
        return grid.cOkmark == 1;
    };
}

void PLabelGForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    m_range->prefill();
}

Status PLabelGForm::run(int mode)
{
    if (mode != 1 && mode != 2)
        return Status::ok();
    // Emptied before anything can fail, so lastLabels() never shows the labels of an earlier run
    // after a failure or a cancel.
    m_labels = reporting::ReportTable();
    auto rows = goodsLabelRows(env().store, m_range->xbeginno()->text(), m_range->xendno()->text(), m_kind->currentText());
    // showFailure answers false for a failed status; the run then stops and passes that status on.
    if (!showFailure(rows.status()))
        return rows.status();
    // A cancelled grid is no error, so the run ends with an ok status and prints nothing. An unset
    // review function counts as cancelled.
    if (!review || !review(*rows))
        return Status::ok();
    auto table = goodsLabelTable(env().store, *rows);
    if (!showFailure(table.status()))
        return table.status();
    // Kept in a member because job.rows points at it during the report. It is set before the
    // output check, so lastLabels() is filled even when there is no report output.
    m_labels = *table;
    if (!env().reports)
        return Status::fail(QStringLiteral("no report output"));
    reporting::ReportJob job;
    job.rows = &m_labels;
    job.nTotpage = 0;
    return reporting::xReport2(*env().reports, job, mode, QStringLiteral("lplabelg"));
}

// ---- plabbrog ---------------------------------------------------------------------

namespace {

// Column order of the goods grid. The header captions, the column types, the texts in fill() and
// the reads in take() all follow it, so a new column must be added in each of them before
// GColumns.
enum GoodsColumn { GCode, GName, GCount, GNw, GUnit, GUdc1, GUdc2, GUdc3, GColumns };

} // namespace

PLabbroG::PLabbroG(framework::FormEnv& env, QList<GoodsLabelRow>& rows)
    : StdForms(env, QStringLiteral("plabbrog")), m_rows(rows), m_grid(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("貨品標籤列印"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pcondflag = framework::ScreenMode::Editing;
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setColumnCount(GColumns);
    // value() gives an empty caption when the list is shorter than three, where indexing would run
    // past its end.
    const QStringList captions = goodsUserFieldCaptions(g());
    m_grid->setHorizontalHeaderLabels({QStringLiteral("貨品代號"), QStringLiteral("貨品名稱"), QStringLiteral("張數"),
                                       QStringLiteral("淨重"), QStringLiteral("單位"), captions.value(0), captions.value(1),
                                       captions.value(2)});
    // The count takes three digits; the user fields their goods fields' width.
    shapeCountGrid(m_grid, {{"C(20)", {}}, {"C(40)", {}}, {"N(3,0)", QStringLiteral("999")}, {"N(8,3)", {}}, {"C(4)", {}},
                            {"C(20)", {}}, {"C(20)", {}}, {"C(20)", {}}});
    // The same picture sets the column width above, and its three digits match the 0 to 999 that
    // okClick accepts.
    m_grid->setItemDelegate(new NumberCells({{GCount, QStringLiteral("999")}}, m_grid));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(new QLabel(
        QStringLiteral("註：單位後的欄位，依序為貨品自定欄位（一）、自定欄位（二）、自定欄位（三）"), this));
    auto* buttons = new QHBoxLayout;
    using framework::RowButton;
    connect(rowButton(*this, buttons, RowButton::Insert), &QPushButton::clicked, this, [this] { insertClick(); });
    connect(rowButton(*this, buttons, RowButton::Delete), &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(rowButton(*this, buttons, RowButton::Copy), &QPushButton::clicked, this, [this] { copyClick(); });
    buttons->addStretch();
    connect(button(this, buttons, "command1", "確定"), &QPushButton::clicked, this, [this] { okClick(); });
    connect(button(this, buttons, "command2", "取消"), &QPushButton::clicked, this, [this] { cancelClick(); });
    layout->addLayout(buttons);
    // Only a change of the code column starts the lookup. Without the m_filling test, fill() would
    // trigger codeLeft for its own writes, and codeLeft calls fill() again.
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling && column == GCode)
            codeLeft(row);
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == GCode)
            pickCode(row);
    });
    // The grid's key events pass through eventFilter first, which is how F2 reaches the goods
    // picker.
    m_grid->installEventFilter(this);
    fill();
    resize(860, 440);
}

// Covers calls with no current row, where the row is -1, and a form without a registry. An empty
// answer, or one that starts with NOSHOW, leaves the cell as it was.
void PLabbroG::pickCode(int row)
{
    if (row < 0 || row >= m_grid->rowCount() || !env().registry)
        return;
    // The code already in the cell goes along as the first argument of the picker.
    const QString picked = env().registry->openModal(env(), QStringLiteral("seekgood"), {cell(m_grid, row, GCode), 5, 20}).toString();
    if (!picked.isEmpty() && picked.left(6) != u"NOSHOW")
        setCell(m_grid, row, GCode, picked.trimmed());   // the lookup follows the change
}

// Takes F2 only while the code column is current. Returning true keeps the key from the table,
// which would otherwise open its own cell editor on F2; in other columns F2 still does that.
bool PLabbroG::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2
        && m_grid->currentColumn() == GCode) {
        pickCode(m_grid->currentRow());
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

void PLabbroG::fill()
{
    // Must be set before the first cell is written and cleared after the last one. While it is
    // set, cellChanged does not lead to codeLeft, so m_rows stays unchanged while the loop holds
    // references into it.
    m_filling = true;
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const GoodsLabelRow& x = m_rows[r];
        // The order is that of GoodsColumn. The count is written without decimals, and since
        // take() reads the cells back, what is shown is what gets confirmed.
        const QString texts[] = {x.goodno,   x.goodname, x.count.toString(0), x.nw.toString(), x.gwunit,
                                 x.udcname1, x.udcname2, x.udcname3};
        for (int c = 0; c < GColumns; ++c)
            setCell(m_grid, r, c, texts[c]);
    }
    m_filling = false;
}

// Builds the new list completely before replacing m_rows. Each row starts fresh, so only the eight
// values shown in the grid survive; a field added to GoodsLabelRow needs a column or must be
// carried over here. The result is always true.
bool PLabbroG::take()
{
    QList<GoodsLabelRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        GoodsLabelRow x;
        x.goodno = cell(m_grid, r, GCode);
        x.goodname = cell(m_grid, r, GName);
        x.count = decimalOf(cell(m_grid, r, GCount));
        x.nw = decimalOf(cell(m_grid, r, GNw));
        x.gwunit = cell(m_grid, r, GUnit);
        x.udcname1 = cell(m_grid, r, GUdc1);
        x.udcname2 = cell(m_grid, r, GUdc2);
        x.udcname3 = cell(m_grid, r, GUdc3);
        rows.append(x);
    }
    // m_rows is a reference, so this writes straight into the list of the caller, even if the user
    // cancels later.
    m_rows = rows;
    return true;
}

// Reads the whole grid first so that edits in other rows are not lost when fill() rewrites it. The
// row is checked after take(), because only then does m_rows match the grid.
void PLabbroG::codeLeft(int row)
{
    take();
    if (row < 0 || row >= m_rows.size())
        return;
    // The lookup changes the row in place. On failure fill() is not reached, so the grid keeps
    // what was typed.
    auto found = fillFromGoods(env().store, m_rows[row]);
    if (!showFailure(found.status()))
        return;
    fill();
    m_grid->setCurrentCell(row, GCode);
}

void PLabbroG::insertClick()
{
    take();
    // The new row goes below the current one: with row 2 current it becomes row 3. With no current
    // row, currentRow() is -1 and the sum is 0, so it goes to the top.
    const int at = std::max(0, m_grid->currentRow() + 1);
    GoodsLabelRow blank;
    // Gives a new row the same count that an unreadable cell gets from decimalOf.
    blank.count = Decimal();
    m_rows.insert(std::min<qsizetype>(at, m_rows.size()), blank);
    fill();
}

// With no current row the index is -1 and nothing is removed; the grid is just redrawn.
void PLabbroG::deleteClick()
{
    take();
    const int at = m_grid->currentRow();
    if (at >= 0 && at < m_rows.size())
        m_rows.removeAt(at);
    fill();
}

// The copy goes to the end of the list, not below its source.
void PLabbroG::copyClick()
{
    take();
    const int at = m_grid->currentRow();
    if (at >= 0 && at < m_rows.size())
        m_rows.append(m_rows[at]);
    fill();
}

// On a bad count the window stays open with the rows as typed. cOkmark is set before release()
// because the caller reads it once the modal loop has ended.
bool PLabbroG::okClick()
{
    take();
    if (auto bad = goodsCountOutOfRange(m_rows)) {
        core::msgbox(g(), store::uiText(g().english(), "W第 %1 列的張數須在 0 至 999 之間!", "WRow %1: the count must be 0 to 999!").arg(*bad));
        return false;
    }
    cOkmark = 1;
    release();
    return true;
}

// Any cOkmark other than 1 makes the review function answer false; 2 is the value for cancel.
void PLabbroG::cancelClick()
{
    cOkmark = 2;
    release();
}

// ---- plabelg2 ---------------------------------------------------------------------

PLabelG2Form::PLabelG2Form(framework::FormEnv& env) : StdForms(env, QStringLiteral("plabelg2"))
{
    setWindowTitle(QStringLiteral("貨品條碼列印"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    function = framework::MenuPosition{7, 1};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_range = goodsRange(this, QStringLiteral("貨品代號 從"));
    form->addRow(m_range);
    m_kind = kindsBox(env.store, this);
    form->addRow(QStringLiteral("貨品類別"), m_kind);
    form->addRow(new QLabel(QStringLiteral("(空白表全部)"), this));
    m_count = new QLineEdit(QStringLiteral("1"), this);
    m_count->setObjectName(QStringLiteral("text1"));
    // The mask holds the count to digits, four at most. A cleared field is possible and reads as 0
    // in selection().
    m_count->setInputMask(QStringLiteral("9999"));
    form->addRow(QStringLiteral("列印數量"), m_count);
    m_document = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("銷貨單號"));
    // These settings tell the key field which picker, table, key and order to use for sales
    // document numbers.
    m_document->rule().pshowform = QStringLiteral("seekoutp");
    m_document->rule().pshowselect = QStringLiteral("outp");
    m_document->rule().pshowkey = QStringLiteral("tradeno");
    m_document->rule().pshoworder = QStringLiteral("outpn");
    form->addRow(m_document);
    form->addRow(new QLabel(QStringLiteral("(空白表全部)"), this));
    layout->addLayout(form);
    auto* bar = new QHBoxLayout;
    m_print = new framework::RightButton(QStringLiteral("command1"), kPrintRight, this);
    m_print->setText(QStringLiteral("條碼列印(&W)"));
    m_layout = new framework::RightButton(QStringLiteral("command2"), kAdjustRight, this);
    m_layout->setText(QStringLiteral("報表格式(&A)"));
    m_script = new framework::RightButton(QStringLiteral("command3"), kAdjustRight, this);
    m_script->setText(QStringLiteral("程序調整(&P)"));
    auto* exit = new QPushButton(QStringLiteral("結束離開(&H)"), this);
    exit->setObjectName(QStringLiteral("command4"));
    // The casts give all the list entries one type; a braced list that mixes RightButton and
    // QPushButton pointers would not compile in this loop.
    for (QPushButton* b : {static_cast<QPushButton*>(m_print), static_cast<QPushButton*>(m_layout),
                           static_cast<QPushButton*>(m_script), exit})
        bar->addWidget(b);
    layout->addLayout(bar);
    connect(m_print, &QPushButton::clicked, this, [this] { [[maybe_unused]] const Status s = printClick(); });
    connect(m_layout, &QPushButton::clicked, this, [this] { layoutClick(); });
    connect(m_script, &QPushButton::clicked, this, [this] { scriptClick(); });
    connect(exit, &QPushButton::clicked, this, [this] { release(); });
    review = [this](QList<BarcodeLabel>& rows) {
        PLabbroG2 grid(this->env(), rows);
        if (!grid.start())
            return false;
        framework::runModalForm(this->env(), grid);
        return grid.cOkmark == 1;
    };
}

// A document number is taken over only when the third argument is OUT; a shorter argument list
// leaves the field alone. The number is cut to ten characters, as selection() does when it reads
// the field.
void PLabelG2Form::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    m_range->prefill();
    // Opened by a sales document: (pad, bar, "OUT", number).
    if (args.size() >= 4 && args.at(2).toString() == u"OUT")
        m_document->text1()->setText(args.at(3).toString().left(10).trimmed());
    // Each button's right decides whether it shows (passwords on).
    for (framework::RightButton* b : {m_print, m_layout, m_script})
        b->checkRight();
}

// Prefers the session of the environment. Otherwise the form creates its own on first use and
// keeps it, so the reference stays valid for later calls.
reporting::ReportSession& PLabelG2Form::reports()
{
    if (env().reports)
        return *env().reports;
    if (!m_ownReports)
        m_ownReports = std::make_unique<reporting::ReportSession>(g(), env().desktop);
    return *m_ownReports;
}

BarcodeSelection PLabelG2Form::selection() const
{
    BarcodeSelection s;
    s.from = m_range->xbeginno()->text();
    s.to = m_range->xendno()->text();
    s.kind = m_kind->currentText().trimmed();
    // toInt gives 0 for empty text, so this field raises no error of its own.
    s.count = m_count->text().trimmed().toInt();
    s.tradeno = m_document->text1()->text().left(10);
    return s;
}

// Runs along one of two paths, chosen by the script setting. The script path sends what the script
// produced straight to the printer; the other goes through the count grid, the checks and
// runLabelOutput. Only the second fills m_last.
Status PLabelG2Form::printClick()
{
    m_last.clear();
    // Checked again here, since this method is public and can be called without the button that
    // checkRight governs.
    if (!hasRight(kPrintRight)) {
        core::msgbox(g(), store::uiText(g().english(), "W無列印權限!", "WYou have no right to print!"));
        return Status::fail(QStringLiteral("no print right"));
    }
    const BarcodeLabelSettings s = barcodeLabelSettings(g());
    const BarcodeSelection sel = selection();
    if (s.script) {
        const QString folder = reports().scriptFolder();
        const QString script = reporting::findScript(folder, QStringLiteral("plabelset"));
        if (script.isEmpty()) {
            core::msgbox(g(), QStringLiteral("W程序檔:")
                                  + QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("plabelset")
                                                                                  + QLatin1String(reporting::kScriptExtension)))
                                  + QStringLiteral(" 未建立!"));
            return Status::ok();
        }
        // The script sees the label rows of the selection and the window's values.
        auto rows = barcodeLabelRows(env().store, sel, s);
        if (!showFailure(rows.status()))
            return rows.status();
        reporting::ReportTable table = barcodeLabelTable(*rows, s);
        reporting::ReportJob job;
        job.rows = &table;
        QStringList sent;
        Status run = reporting::runLabelScript(reports(), job, script, labelScriptValues(sel, s), sent);
        if (!showFailure(run))
            return run;
        // A script that sent nothing ends the run quietly, before the printer setting is looked
        // at.
        if (sent.isEmpty())
            return Status::ok();
        if (s.printer.isEmpty()) {
            core::msgbox(g(), QStringLiteral("W參數設定之條碼機名稱位設定!"));
            return Status::ok();
        }
        auto t = target ? target(s.printer) : labelTarget(s.printer, g().english());
        // The pieces are joined with nothing between them and go out as one job: "AB" and "CD"
        // become "ABCD". A separator the printer needs has to come from the script.
        const QByteArray data = sent.join(QString()).toUtf8();
        if (Status st = t->send(data, QStringLiteral("plabelset")); !st) {
            core::msgbox(g(), labelTargetFailure(g().english(), t->name(), st.message()));
            return st;
        }
        return Status::ok();
    }
    auto rows = barcodeLabelRows(env().store, sel, s);
    if (!showFailure(rows.status()))
        return rows.status();
    // Tested before the grid opens, so a selection without goods gives a message and not an empty
    // window.
    if (rows->isEmpty()) {
        core::msgbox(g(), QStringLiteral("W無此資料"));
        return Status::ok();
    }
    if (!review || !review(*rows))
        return Status::ok();
    QList<BarcodeLabel> labels = confirmedLabels(*rows, s);
    // Both checks run before the loop starts, and the first failed one is reported. Counts come
    // first, so a bad count hides a bad barcode until it is put right.
    for (const Status& check : {checkLabelCounts(g().english(), labels), checkLabelBarcodes(g().english(), labels)})
        if (!check) {
            core::msgbox(g(), check.message());
            return check;
        }
    // Stored only after both checks passed, and before the output runs, so the rows remain
    // readable even if the output fails.
    m_last = labels;
    LabelOutput out;
    out.reports = &reports();
    out.target = target;
    out.english = g().english();
    out.say = [this](const QString& m) { core::msgbox(g(), m); };
    return runLabelOutput(out, labels, s);
}

void PLabelG2Form::layoutClick()
{
    if (!hasRight(kAdjustRight)) {
        core::msgbox(g(), store::uiText(g().english(), "W無調整權限!", "WYou have no right to adjust!"));
        return;
    }
    // Only output 0 is printed from a layout that can be designed here; other settings end with a
    // message.
    if (barcodeLabelSettings(g()).output != 0) {
        core::msgbox(g(), QStringLiteral("W服務程式採條碼字型者,才能使用!,請調整參數!"));
        return;
    }
    core::msgbox(g(), QStringLiteral("W採條碼字型者,因字型不同須自行依字型檔使用方法或由禾澄調整但須酌收費用!"));
    // An actions object set from outside is borrowed, not owned. Otherwise the desktop's is
    // created for this one call and held until the method ends.
    std::unique_ptr<reporting::AdjustActions> own;
    if (!actions)
        own = reporting::desktopAdjustActions();
    (actions ? *actions : *own).design(reports(), QDir(reports().layoutFolder()).filePath(QStringLiteral("lplabelg2.vnl")), {});
}

void PLabelG2Form::scriptClick()
{
    if (!hasRight(kAdjustRight)) {
        core::msgbox(g(), store::uiText(g().english(), "W無調整權限!", "WYou have no right to adjust!"));
        return;
    }
    if (!barcodeLabelSettings(g()).script) {
        core::msgbox(g(), QStringLiteral("W系統程序須調整為可修改模式,方能修改.請調整參數設定!"));
        return;
    }
    // The same folder and name as in printClick, so the script edited here is the one that
    // printing runs.
    const QString script = reporting::findScript(reports().scriptFolder(), QStringLiteral("plabelset"));
    if (script.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S檔案不存在,執行預設程式!"));
        return;
    }
    std::unique_ptr<reporting::AdjustActions> own;
    if (!actions)
        own = reporting::desktopAdjustActions();
    reporting::editAndCompileScript(reports(), actions ? *actions : *own, script);
}

// ---- plabbrog2 --------------------------------------------------------------------

namespace {

// Column order of the barcode grid, with the count first, unlike the goods grid. Headers, column
// types, fill() and take() must all agree with it.
enum BarcodeColumn { BCount, BCode, BName, BBarcode, BPrice, BColumns };

} // namespace

PLabbroG2::PLabbroG2(framework::FormEnv& env, QList<BarcodeLabel>& rows)
    : StdForms(env, QStringLiteral("plabbrog2")), m_rows(rows), m_grid(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("貨品標籤列印"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pcondflag = framework::ScreenMode::Editing;
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setColumnCount(BColumns);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("列印數量"), QStringLiteral("貨品代號"), QStringLiteral("貨品名稱"),
                                       QStringLiteral("條碼編號"), QStringLiteral("標準售價")});
    // The count and the price take the amount picture of 14 positions.
    const core::NumberPictures pictures = core::numberPictures(g());
    // Must be set before the fill() at the end of the constructor, which writes the prices with
    // this many decimals.
    m_amountDecimals = pictures.amodec;
    shapeCountGrid(m_grid, {{"N(4,0)", pictures.cAmopic}, {"C(20)", {}}, {"C(40)", {}}, {"C(25)", {}}, {"N(14,4)", pictures.cAmopic}});
    // The count is a whole number of labels (to 9999); the price takes the amount's decimals.
    m_grid->setItemDelegate(new NumberCells({{BCount, QStringLiteral("9999")}, {BPrice, pictures.cAmopic}}, m_grid));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    using framework::RowButton;
    connect(rowButton(*this, buttons, RowButton::Insert), &QPushButton::clicked, this, [this] { insertClick(); });
    connect(rowButton(*this, buttons, RowButton::Delete), &QPushButton::clicked, this, [this] { deleteClick(); });
    buttons->addStretch();
    connect(button(this, buttons, "command1", "確定"), &QPushButton::clicked, this, [this] { okClick(); });
    connect(button(this, buttons, "command2", "取消"), &QPushButton::clicked, this, [this] { cancelClick(); });
    layout->addLayout(buttons);
    fill();
    resize(760, 420);
}

// Needs no guard flag like the one in PLabbroG, because nothing here listens to cellChanged;
// typing a code starts no lookup.
void PLabbroG2::fill()
{
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const BarcodeLabel& x = m_rows[r];
        const QString texts[] = {QString::number(x.nw), x.goodno, x.goodname, x.gbarcode, x.listprice.toString(m_amountDecimals)};
        for (int c = 0; c < BColumns; ++c)
            setCell(m_grid, r, c, texts[c]);
    }
}

bool PLabbroG2::take()
{
    QList<BarcodeLabel> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // Starts from the existing row so that fields without a column keep their values. This
        // relies on grid and list having the same order, which holds because insert and delete
        // call take() before they change the list and fill() after.
        BarcodeLabel x = r < m_rows.size() ? m_rows[r] : BarcodeLabel{};
        bool ok = false;
        const QString count = cell(m_grid, r, BCount).trimmed();
        // Examples: "" gives 0, "12" gives 12, and "1.5" fails toInt and becomes -1 below.
        x.nw = count.isEmpty() ? 0 : count.toInt(&ok);
        if (!count.isEmpty() && !ok)
            x.nw = -1;   // not a whole number: refused at confirm
        x.goodno = cell(m_grid, r, BCode);
        x.goodname = cell(m_grid, r, BName);
        x.gbarcode = cell(m_grid, r, BBarcode);
        // The price comes back from its shown text, so decimals beyond m_amountDecimals do not
        // survive the grid.
        x.listprice = decimalOf(cell(m_grid, r, BPrice));
        rows.append(x);
    }
    m_rows = rows;
    return true;
}

void PLabbroG2::insertClick()
{
    take();
    const int at = std::max(0, m_grid->currentRow() + 1);
    m_rows.insert(std::min<qsizetype>(at, m_rows.size()), BarcodeLabel{});
    fill();
}

void PLabbroG2::deleteClick()
{
    take();
    const int at = m_grid->currentRow();
    if (at >= 0 && at < m_rows.size())
        m_rows.removeAt(at);
    fill();
}

bool PLabbroG2::okClick()
{
    take();
    // The same check runs again in printClick on the confirmed labels, which also covers a
    // replaced review function.
    if (Status s = checkLabelCounts(g().english(), m_rows); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    cOkmark = 1;
    release();
    return true;
}

void PLabbroG2::cancelClick()
{
    cOkmark = 2;
    release();
}

// ---- registration -----------------------------------------------------------

void registerLabelScreens(framework::ScreenRegistry& registry)
{
    // Only the two main windows are registered; the count grids are built directly by the review
    // functions, since they need a row list by reference.
    registry.add(QStringLiteral("plabelg"), [](framework::FormEnv& e) { return std::make_unique<PLabelGForm>(e); },
                 framework::MenuPosition{7, 3}, framework::Modality::Modal);
    // The constructor puts this same menu position into function, so change both together.
    registry.add(QStringLiteral("plabelg2"), [](framework::FormEnv& e) { return std::make_unique<PLabelG2Form>(e); },
                 framework::MenuPosition{7, 1}, framework::Modality::Modal);
}

} // namespace vn::masters
