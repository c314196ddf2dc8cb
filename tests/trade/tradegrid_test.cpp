// The line grids of the sales and purchase forms as a user drives them:
// columns in their order with captions, pictures and hidden columns; Down
// and Enter appending a line that becomes current; insert on an empty and a
// full grid; delete and renumber; F2 and double-click opening the goods
// picker; the totals right after each cell is left; and the same value
// reading the same in a form field, a grid cell, a print and a report for
// every decimals setting.

#include "trade/tradescreens.h"

#include "core/numberpictures.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fielddisplay.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "core/resourcedir.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/screenfixture.h"
#include "trade/purchasereports.h"
#include "trade/salesprint.h"
#include "trade/tradeform.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>

namespace vn::trade {
namespace {

// Builds a small trading database for each test, opens the real entry forms on it and compares
// what the grid, header, print and report show with worked figures. The fixture's set-up creates
// the tables, fixes the settings, registers the screens and adds two goods, a customer and a
// supplier. Most tests then open a form, start a new document, enter the grid, type into cells
// through the grid's own editors and read back either the painted text or the document's cursors.
// A form under edit is aborted or saved before it is released. Settings that shape a form are
// written before it is opened.
store::Status buildStores(store::Store& st, const store::DisplayStatus& status)
{
    // The first builder that fails ends the loop and its status is returned, so a later builder
    // does not run on a half-built store.
    for (auto build : {schema::_indexst})
        if (store::Status s = build(st, status); !s)
            return s;
    return store::Status::ok();
}

// Every test gets a fresh fixture. The static helpers below count grid rows from 1, as the user
// sees them, while the Qt model underneath counts from 0; each helper that touches the model does
// that shift itself.
class TradeGrid : public test::BuiltWith<buildStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base set-up only leaves that function, not this one, so
        // it has to be asked for before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        // A fixed day keeps the tests independent of the clock. The last test dates its purchase
        // and its report period to this same day.
        g._xtoday = QDate(2026, 12, 1);
        for (int mode : {core::m241_outpmode, core::m242_inpmode})
            g.setmark("", mode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        g.setmark("", m271_saleprice, "0");
        // With the cost columns on, the sales grid ends in cost and linecost. The Enter column of
        // the first kForms entry relies on this.
        g.setmark("", m272_costcols, "1");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // The environment holds a pointer to the registry, so the screens registered after this
        // line are still found through it.
        env->registry = &registry;
        // A modal form returns at once instead of waiting for a user, which would hang the test.
        env->runModal = [](framework::StdForms&) {};
        registerScreens(registry);
        // Stands in for the goods picker and always answers B. A test that finds B in a cell it
        // never typed into knows that the picker was opened and its answer taken.
        registry.add(QStringLiteral("seekgood"), [](framework::FormEnv& e) {
            return std::make_unique<test::AnsweringForm>(e, QStringLiteral("B"));
        });
        // The two goods differ in name, unit and list price, so a value taken from the wrong one
        // shows up in a comparison.
        add("st.goods", {{"goodno", "A"}, {"goodname", "紅茶"}, {"unit", "瓶"}, {"listprice", 100}, {"quantity", 50}});
        add("st.goods", {{"goodno", "B"}, {"goodname", "綠茶"}, {"unit", "箱"}, {"listprice", 30}, {"quantity", 50}});
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
        add("st.sup", {{"supno", "S1"}, {"supname", "甲廠商"}});
    }
    // Makes a form by its registered name and starts it. Returns null, with a failure recorded,
    // when the name does not give a TradeForm; a failed start is recorded too, but the form is
    // still returned. Callers therefore assert on the pointer first.
    std::unique_ptr<TradeForm> open(const QString& name)
    {
        auto made = registry.make(*env, name);
        auto* form = dynamic_cast<TradeForm*>(made.get());
        EXPECT_NE(form, nullptr) << name.toStdString();
        if (!form)
            return nullptr;
        // Ownership moves only after the cast has succeeded. On the early return above, the first
        // pointer still owns the form and deletes it.
        made.release();
        std::unique_ptr<TradeForm> f(form);
        EXPECT_TRUE(f->start({name == u"output" ? 3 : 2, 2}));
        return f;
    }
    // A new document with the focus in its grid.
    std::unique_ptr<TradeForm> newDocument(const QString& name)
    {
        // Null means that the form did not open or that it refused a new document. On success the
        // grid has been entered and holds one blank line, which the tests address as row 1.
        auto f = open(name);
        if (!f || !f->cmdmenu()->newClick())
            return nullptr;
        f->xbrowse()->enterGrid();
        return f;
    }
    // Types into a cell and leaves it, as a user does.
    static bool type(framework::XBrowse& grid, int row, const QString& field, const QString& text)
    {
        // The cast gives null both for a missing editor and for one that is not a line edit, so
        // false here means the cell could not be typed into.
        auto* editor = qobject_cast<QLineEdit*>(grid.editCell(row, grid.columnOf(field)));
        if (!editor)
            return false;
        // Setting the text alone changes only the editor. The commit that follows is what leaves
        // the cell, and its result tells whether the entry was accepted.
        editor->setText(text);
        return grid.commitCell();
    }
    // Sends the key press straight to the widget, so neither a visible window nor the keyboard
    // focus is needed, then runs the event queue so that work posted by the handler is finished
    // before the caller checks anything.
    static void key(QWidget* w, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QCoreApplication::processEvents();
    }
    // Gives the text a user would read in a cell. The grid's column number is not assumed to equal
    // the model's column, so every model column is asked which grid column it stands for.
    static QString cell(framework::XBrowse& grid, int row, const QString& field)
    {
        const int n = grid.columnOf(field);
        QTableView* view = grid.grid1();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (grid.columnAt(view->model()->index(row - 1, c)) == n) {
                const QModelIndex at = view->model()->index(row - 1, c);
                QStyleOptionViewItem option;
                option.initFrom(view);
                // The text the cell paints: the delegate's picture for a field, the model's for a computed value.
                if (auto* d = dynamic_cast<framework::FieldDelegate*>(view->itemDelegate()))
                    if (auto t = d->numberCell(at))
                        return *t;
                return at.data().toString();
            }
        // A text no cell would hold, so that a missing column fails a comparison instead of
        // passing for an empty cell.
        return QStringLiteral("(no column)");
    }
    // Reads the line numbers from the document's cursor but in the order the grid shows its rows.
    // A result of 1, 2, 3 therefore proves both the numbering and the display order.
    static QList<int> numbers(TradeForm& f)
    {
        QList<int> out;
        store::Cursor& l = f.document().lines();
        for (int r : f.xbrowse()->shownRows())
            out << decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("line_no")))).toString(0).toInt();
        return out;
    }
    // The current cell's shown position (from 1) and field.
    static std::pair<int, QString> current(framework::XBrowse& grid)
    {
        // Without a current cell the index has row -1, so the position comes out as 0, which no
        // real line has.
        const QModelIndex at = grid.grid1()->currentIndex();
        const framework::GridColumn* c = grid.column(grid.columnAt(at));
        return {at.row() + 1, c ? c->field : QString()};
    }

    // The lines of every page of a shipped layout over these rows.
    static QStringList pageText(const QString& layoutName, const reporting::ReportTable& rows, const QVariantMap& variables)
    {
        auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + layoutName + ".vnr"));
        // A layout that cannot be loaded gives its message as the only line, so the caller's
        // failed search prints the reason.
        if (!layout)
            return {layout.message()};
        // The document is given only the address of the rows. They must outlive it, which holds
        // because it ends with this function.
        reporting::ReportDocument doc(std::make_shared<reporting::Layout>(std::move(*layout)), &rows, {variables, 1});
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            out << reporting::pageLines(*doc.page(p));
        // A rendering error is added after the page lines, where it shows up in the caller's
        // failure output.
        if (!doc.error().isEmpty())
            out << doc.error();
        return out;
    }

    // Members are destroyed in reverse order. The environment is declared after the settings,
    // registry and desktop it was built with, so it goes before them.
    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    // Its list of shown messages is printed when a save is refused, to tell why.
    test::MessageScript messages;
};

// What differs between the sale and the purchase for the tests that run the same steps on both.
struct Form {
    const char* name;
    const char* quantity;
    const char* enterColumn;   // the column whose Enter goes down a line (main 272 "1": the cost)
};
const Form kForms[] = {{"output", "tradeqty", "cost"}, {"input", "tradeqty", "lineamount"}};

// Checks each form's field list as a whole, then every column's place, visibility and caption in
// the real header, and last which columns refuse typing in a new document.
TEST_P(TradeGrid, ColumnsStandInTheirOrderWithCaptionsPicturesAndHiddenColumns)
{
    struct Case {
        const char* form;
        bool costs;
        QStringList fields;
        QStringList hidden;
    };
    // The two output rows differ only in the cost setting: ten fields with it, eight without, as
    // cost and linecost drop off the end. The salcno column is hidden on output but shown on
    // output1.
    const Case cases[] = {
        {"output", true, {"line_no", "salcno", "goodno", "goodname", "unit", "tradeqty", "saleprice", "lineamount", "cost", "linecost"}, {"salcno"}},
        {"output", false, {"line_no", "salcno", "goodno", "goodname", "unit", "tradeqty", "saleprice", "lineamount"}, {"salcno"}},
        {"output1", true, {"line_no", "salcno", "goodno", "goodname", "unit", "pqty1", "punit1", "saleprice2", "lineamount", "cost"}, {}},
        {"input", true, {"line_no", "pono", "goodno", "goodname", "tradeqty", "unit", "saleprice", "lineamount"}, {"pono"}},
        {"inpback", true, {"line_no", "goodno", "goodname", "unit", "tradeqty", "saleprice", "lineamount"}, {}},
        {"prepo", true, {"goodno", "goodname", "shipdate", "tradeqty", "unit", "saleprice", "lineamount"}, {}},
        {"outpback", true, {"line_no", "goodno", "goodname", "unit", "tradeqty", "saleprice", "lineamount"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.costs ? " with costs" : " without"));
        g.setmark("", m272_costcols, c.costs ? "1" : "0");
        auto f = open(QString::fromLatin1(c.form));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->gridFields(), c.fields);
        framework::XBrowse& grid = *f->xbrowse();
        QHeaderView* header = grid.grid1()->horizontalHeader();
        // Grid columns count from 1 and the expected list from 0, hence n - 1 below.
        for (int n = 1; n <= c.fields.size(); ++n) {
            // Shown in the listed order under its caption, hidden where the form hides the column.
            const QString caption = grid.column(n)->caption;
            int logical = -1;
            // The section is found by its caption and the last match wins, so captions must be
            // distinct within a form; with two alike, the earlier column would fail the position
            // check.
            for (int s = 0; s < header->count(); ++s)
                if (header->model()->headerData(s, Qt::Horizontal).toString() == caption)
                    logical = s;
            ASSERT_GE(logical, 0) << caption.toStdString();
            // The visual index counts hidden sections too. On output the hidden salcno is column 2
            // and still holds visual index 1, so goodno after it is expected at 2.
            EXPECT_EQ(header->visualIndex(logical), n - 1) << caption.toStdString();
            EXPECT_EQ(grid.grid1()->isColumnHidden(logical), c.hidden.contains(c.fields[n - 1])) << c.fields[n - 1].toStdString();
        }
        // The order number is never typed; the conversion-unit price only by its dialogs.
        if (f->cmdmenu()->newClick()) {
            grid.enterGrid();
            for (const char* locked : {"salcno", "pono", "saleprice2"})
                if (const int n = grid.columnOf(QLatin1String(locked)))
                    EXPECT_FALSE(grid.isColumnEditable(n)) << locked;
            EXPECT_TRUE(grid.isColumnEditable(grid.columnOf(QStringLiteral("goodno"))));
            f->cmdmenu()->abortClick();
        }
        f->release();
    }
    g.setmark("", m272_costcols, "1");
}

// Each tip is read through the model twice, from a cell and from the header above it, and both
// must agree.
TEST_P(TradeGrid, CellsAndCaptionsCarryTheirToolTips)
{
    struct Case {
        const char* form;
        const char* field;
        const char* tip;   // empty: the column has none
    };
    const Case cases[] = {
        {"output", "saleprice", "點左鍵兩下可選擇客戶歷史銷貨價格"},
        {"output", "goodno", ""},
        {"output1", "pqty1", "按右鍵可計算數量"},
        {"output1", "punit1", "按滑鼠二下可瀏覽資料"},
        {"output1", "saleprice2", "點左鍵兩下可選擇客戶歷史銷貨價格"},
        {"output1", "goodname", "按右鍵輸入貨品備註"},
        {"quot", "tradeqty", "按右鍵可計算數量"},
        {"quot", "saleprice", "按滑鼠右鍵可輸入貨品折數;按滑鼠左鍵二下可瀏覽最近報價單價"},
        {"input", "saleprice", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.field);
        // A new document is needed because cells can be asked for only where there is a row; with
        // no rows the index is invalid.
        auto f = newDocument(QString::fromLatin1(c.form));
        ASSERT_TRUE(f);
        framework::XBrowse& grid = *f->xbrowse();
        const int n = grid.columnOf(QLatin1String(c.field));
        ASSERT_GT(n, 0);
        QAbstractItemModel* model = grid.grid1()->model();
        ASSERT_GT(model->rowCount(), 0);
        int section = -1;
        for (int s = 0; s < model->columnCount(); ++s)
            if (grid.columnAt(model->index(0, s)) == n)
                section = s;
        ASSERT_GE(section, 0);
        // A column without a tip gives a variant without a value. Its text is empty and so equals
        // the empty string in the table.
        EXPECT_EQ(model->data(model->index(0, section), Qt::ToolTipRole).toString(), QString::fromUtf8(c.tip));
        EXPECT_EQ(model->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8(c.tip));
        f->cmdmenu()->abortClick();
        f->release();
    }
    // The quotation's tax takes a typed rate on a right-click, and says so.
    auto quot = open(QStringLiteral("quot"));
    ASSERT_TRUE(quot);
    auto* tax = qobject_cast<framework::GetKey*>(quot->headerField(QStringLiteral("tax")));
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->text1()->toolTip(), QString::fromUtf8("按右鍵可自行輸入稅率"));
    quot->release();
    // The sale's batch discount button.
    auto sale = open(QStringLiteral("output"));
    ASSERT_TRUE(sale);
    auto* discount = sale->findChild<QPushButton*>(QStringLiteral("discbtn"));
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(discount->toolTip(), QString::fromUtf8("整批單價折數"));
    sale->release();
}

// The button text keeps its ampersand, and that sets the hot key: comparing "(&Q)" checks Alt+Q
// along with the caption.
TEST_P(TradeGrid, ButtonsCarryTheirCaptionsAndHotKeys)
{
    struct Case {
        const char* form;
        const char* button;
        const char* caption;
    };
    const Case cases[] = {
        {"output", "copybtn", "代報價(&Q)"},
        {"output1", "copybtn", "代入報價(&Q)"},
        {"output", "cashbtn", "收現金(&F)"},
        {"quot", "copybtn", "覆製(&Q)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.button);
        auto f = open(QString::fromLatin1(c.form));
        ASSERT_TRUE(f);
        auto* b = f->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        f->release();
    }
}

// Uses different decimals for price and amount, so that a cell painted with the wrong picture is
// noticed.
TEST_P(TradeGrid, CellsShowTheirPicturesNamesAndAmounts)
{
    g.setmark("", m250_qtydec, "0");
    g.setmark("", m251_pricedec, "2");
    g.setmark("", m252_amountdec, "0");
    auto f = newDocument(QStringLiteral("output"));
    ASSERT_TRUE(f);
    framework::XBrowse& grid = *f->xbrowse();
    // Leaving the goods cell brings in the name and unit of goods A, which are checked below
    // without having been typed.
    ASSERT_TRUE(type(grid, 1, QStringLiteral("goodno"), QStringLiteral("A")));
    ASSERT_TRUE(type(grid, 1, QStringLiteral("tradeqty"), QStringLiteral("3")));
    ASSERT_TRUE(type(grid, 1, QStringLiteral("saleprice"), QStringLiteral("12.345")));
    EXPECT_EQ(cell(grid, 1, QStringLiteral("line_no")), u"1");
    EXPECT_EQ(cell(grid, 1, QStringLiteral("goodname")), u"紅茶");
    EXPECT_EQ(cell(grid, 1, QStringLiteral("unit")), u"瓶");
    EXPECT_EQ(cell(grid, 1, QStringLiteral("tradeqty")), u"3");
    // The price has two decimals, so 12.345 is shown as 12.35, with the half rounded up.
    EXPECT_EQ(cell(grid, 1, QStringLiteral("saleprice")), u"12.35");
    // ROUND(3 × 12.345, 0) = 37.
    EXPECT_EQ(cell(grid, 1, QStringLiteral("lineamount")), u"37");
    // A column is as wide as a full value of its picture.
    const QFontMetrics fm(grid.grid1()->font());
    for (const QString& field : {QStringLiteral("tradeqty"), QStringLiteral("saleprice"), QStringLiteral("lineamount")}) {
        int shown = -1;
        for (int s = 0; s < grid.grid1()->model()->columnCount(); ++s)
            if (grid.columnAt(grid.grid1()->model()->index(0, s)) == grid.columnOf(field))
                shown = s;
        ASSERT_GE(shown, 0);
        // The picture itself is measured as text in the grid's font, so the column must hold a
        // value that fills every place of it.
        EXPECT_GE(grid.grid1()->columnWidth(shown), fm.horizontalAdvance(grid.column(grid.columnOf(field))->picture)) << field.toStdString();
    }
    EXPECT_EQ(grid.grid1()->verticalHeader()->defaultSectionSize(), 30);
    // Runs last because it adds a second line, which would upset the checks above. Without the
    // variable nothing is shown or saved.
    if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty()) {
        ASSERT_TRUE(grid.appendAtEnd());
        ASSERT_TRUE(type(grid, 2, QStringLiteral("goodno"), QStringLiteral("B")));
        ASSERT_TRUE(type(grid, 2, QStringLiteral("tradeqty"), QStringLiteral("2")));
        f->resize(1366, 768);
        // The cast picks QWidget's own show, whatever a form class may declare under that name.
        // The events are processed next so that the layout is settled before the picture is taken.
        static_cast<QWidget*>(f.get())->show();
        QCoreApplication::processEvents();
        f->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("output-lines.png")));
        static_cast<QWidget*>(f.get())->hide();
    }
    f->cmdmenu()->abortClick();
    f->release();
}

// Runs four rounds, each form with each key. The new line must be current both in the view and in
// the grid's own record position, and the next entry must land in it.
TEST_P(TradeGrid, AppendingByDownAndByEnterMakesTheNewLineCurrent)
{
    for (const Form& form : kForms) {
        for (int way : {Qt::Key_Down, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(form.name) + (way == Qt::Key_Down ? " Down" : " Enter"));
            auto f = newDocument(QString::fromLatin1(form.name));
            ASSERT_TRUE(f);
            framework::XBrowse& grid = *f->xbrowse();
            ASSERT_EQ(grid.shownRows().size(), 1);
            ASSERT_TRUE(type(grid, 1, QStringLiteral("goodno"), QStringLiteral("A")));
            // Down from any cell of the last line; Enter from the column that moves down.
            QString from = QStringLiteral("goodno");
            // For Enter, walks the columns until the grid has no more and takes the one marked as
            // moving down; if several were marked, the last would count. For Down the loop does
            // not run and the goods column stays.
            for (int n = 1; way != Qt::Key_Down && grid.column(n); ++n)
                if (grid.column(n)->enterMovesDown)
                    from = grid.column(n)->field;
            EXPECT_EQ(from, way == Qt::Key_Down ? QStringLiteral("goodno") : QString::fromLatin1(form.enterColumn));
            // Goes to the first row, which is also the last while there is one line, and then to
            // the column found above.
            grid.grid1()->setCurrentIndex(grid.grid1()->model()->index(0, grid.grid1()->currentIndex().column()));
            for (int s = 0; s < grid.grid1()->model()->columnCount(); ++s)
                if (grid.columnAt(grid.grid1()->model()->index(0, s)) == grid.columnOf(from))
                    grid.grid1()->setCurrentIndex(grid.grid1()->model()->index(0, s));
            key(grid.grid1(), way);
            EXPECT_EQ(grid.shownRows().size(), 2);
            EXPECT_EQ(numbers(*f), (QList<int>{1, 2}));
            const auto [row, field] = current(grid);
            EXPECT_EQ(row, 2);
            EXPECT_EQ(grid.pnowrecno, 2);
            // Enter starts the new line at its goods; Down keeps the column.
            EXPECT_EQ(field, u"goodno");
            // What is typed next goes into the new line, not the first.
            ASSERT_TRUE(type(grid, 2, QStringLiteral("goodno"), QStringLiteral("B")));
            // Read from the cursor by shown row, so an entry that went into the wrong record is
            // caught even if the cells look right.
            store::Cursor& l = f->document().lines();
            EXPECT_EQ(l.valueAt(grid.shownRows()[0], l.fieldIndex(QStringLiteral("goodno"))).toString().trimmed(), u"A");
            EXPECT_EQ(l.valueAt(grid.shownRows()[1], l.fieldIndex(QStringLiteral("goodno"))).toString().trimmed(), u"B");
            f->cmdmenu()->abortClick();
            f->release();
        }
    }
}

// Follows one document from no lines to one, three, four and back to three, checking the numbers
// and the current line after the inserts and the numbers after the delete.
TEST_P(TradeGrid, InsertOnAnEmptyAndAFullGridDeleteAndRenumber)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        auto f = open(QString::fromLatin1(form.name));
        // The form is opened without the helper that enters the grid, because entering would
        // already make the first line.
        ASSERT_TRUE(f && f->cmdmenu()->newClick());
        framework::XBrowse& grid = *f->xbrowse();
        // The grid not yet entered holds no line: insert makes the first.
        ASSERT_TRUE(grid.shownRows().isEmpty());
        EXPECT_TRUE(grid.insertRow());
        EXPECT_EQ(numbers(*f), (QList<int>{1}));
        EXPECT_EQ(current(grid).first, 1);
        // Entering a grid that already has a line must not add another.
        grid.enterGrid();
        EXPECT_EQ(grid.shownRows().size(), 1);
        ASSERT_TRUE(type(grid, 1, QStringLiteral("goodno"), QStringLiteral("A")));
        ASSERT_TRUE(grid.appendAtEnd());
        ASSERT_TRUE(type(grid, 2, QStringLiteral("goodno"), QStringLiteral("B")));
        ASSERT_TRUE(grid.appendAtEnd());
        ASSERT_TRUE(type(grid, 3, QStringLiteral("goodno"), QStringLiteral("A")));
        // Insert after line 1 of 3: the blank line is second and current.
        grid.goPosition(1);
        EXPECT_TRUE(grid.insertRow());
        EXPECT_EQ(numbers(*f), (QList<int>{1, 2, 3, 4}));
        EXPECT_EQ(current(grid).first, 2);
        EXPECT_EQ(current(grid).second, u"goodno");
        store::Cursor& l = f->document().lines();
        EXPECT_TRUE(l.valueAt(grid.shownRows()[1], l.fieldIndex(QStringLiteral("goodno"))).toString().trimmed().isEmpty());
        // Delete it again: the rest renumbered (main 26 "0").
        g.setmark("", framework::m26_renumber, "0");
        EXPECT_TRUE(grid.deleteRow());
        EXPECT_EQ(numbers(*f), (QList<int>{1, 2, 3}));
        EXPECT_EQ(l.valueAt(grid.shownRows()[1], l.fieldIndex(QStringLiteral("goodno"))).toString().trimmed(), u"B");
        f->cmdmenu()->abortClick();
        f->release();
    }
}

// The goods cell of the new line is blank and nothing is typed into it, so the B found afterwards
// can only be the picker's answer.
TEST_P(TradeGrid, F2AndDoubleClickOpenTheGoodsPicker)
{
    for (const Form& form : kForms) {
        for (bool doubleClick : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (doubleClick ? " double-click" : " F2"));
            auto f = newDocument(QString::fromLatin1(form.name));
            ASSERT_TRUE(f);
            framework::XBrowse& grid = *f->xbrowse();
            QModelIndex goods;
            for (int s = 0; s < grid.grid1()->model()->columnCount(); ++s)
                if (grid.columnAt(grid.grid1()->model()->index(0, s)) == grid.columnOf(QStringLiteral("goodno")))
                    goods = grid.grid1()->model()->index(0, s);
            ASSERT_TRUE(goods.isValid());
            grid.grid1()->setCurrentIndex(goods);
            // The double-click is raised as the view's own signal, without a mouse event; F2 goes
            // through the key handling.
            if (doubleClick)
                Q_EMIT grid.grid1()->doubleClicked(goods);
            else
                key(grid.grid1(), Qt::Key_F2);
            store::Cursor& l = f->document().lines();
            EXPECT_EQ(l.valueAt(grid.shownRows()[0], l.fieldIndex(QStringLiteral("goodno"))).toString().trimmed(), u"B");
            // Browsing: the picker stays shut.
            f->cmdmenu()->abortClick();
            // The abort may leave the grid without lines, and then there is no first row to make
            // current.
            if (!grid.shownRows().isEmpty()) {
                grid.grid1()->setCurrentIndex(grid.grid1()->model()->index(0, goods.column()));
                key(grid.grid1(), Qt::Key_F2);
            }
            f->release();
        }
    }
}

// Reads the header's amount after each step, without saving or leaving the grid, so the sum must
// be brought up to date by the cell commits themselves.
TEST_P(TradeGrid, TotalsFollowEachCellLeft)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        auto f = newDocument(QString::fromLatin1(form.name));
        ASSERT_TRUE(f);
        framework::XBrowse& grid = *f->xbrowse();
        store::Cursor& h = f->document().header();
        // Reads the header anew at each call, so the checks never compare a remembered amount.
        auto amount = [&] { return decimalOf(h.value(QStringLiteral("amount"))); };
        ASSERT_TRUE(type(grid, 1, QStringLiteral("goodno"), QStringLiteral("A")));
        // The price is typed although the goods have a list price, so the sums do not depend on
        // which price a form proposes.
        ASSERT_TRUE(type(grid, 1, QStringLiteral("saleprice"), QStringLiteral("100")));
        ASSERT_TRUE(type(grid, 1, QString::fromLatin1(form.quantity), QStringLiteral("2")));
        EXPECT_EQ(amount(), Decimal(200));
        ASSERT_TRUE(grid.appendAtEnd());
        ASSERT_TRUE(type(grid, 2, QStringLiteral("goodno"), QStringLiteral("B")));
        ASSERT_TRUE(type(grid, 2, QStringLiteral("saleprice"), QStringLiteral("30")));
        ASSERT_TRUE(type(grid, 2, QString::fromLatin1(form.quantity), QStringLiteral("5")));
        // 100 × 2 = 200 plus 30 × 5 = 150 gives 350. Lowering the first price to 90 makes it 180 +
        // 150 = 330, which shows that an earlier line is summed again and not added a second time.
        EXPECT_EQ(amount(), Decimal(350));
        ASSERT_TRUE(type(grid, 1, QStringLiteral("saleprice"), QStringLiteral("90")));
        EXPECT_EQ(amount(), Decimal(330));
        // The header field shows it at once.
        auto* field = f->findChild<framework::GetKey*>(QStringLiteral("amount"));
        ASSERT_TRUE(field);
        // The field pads its text to the width of the picture, so the blanks are trimmed before it
        // is compared.
        EXPECT_EQ(field->text1()->text().trimmed(), core::numberPictures(g).amount(Decimal(330)));
        f->cmdmenu()->abortClick();
        f->release();
    }
}

// The tax type is chosen from 三聯, 二聯 and 零稅, stored as 1, 2 and 3; a
// new document starts with the option of main setting 279, and each choice
// recomputes the tax and the total of the amount.
TEST_P(TradeGrid, TheTaxTypeIsChosenFromItsOptionsAndRecomputesTheTax)
{
    g.setmark("", m279_taxtype, "1");
    for (const char* name : {"output", "output1", "quot", "outpback", "input", "inpback", "prepo"}) {
        SCOPED_TRACE(name);
        auto f = open(QString::fromLatin1(name));
        ASSERT_TRUE(f);
        framework::OpKey* options = f->taxType();
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->buttonCount(), 3);
        EXPECT_EQ(options->option(1)->text(), QStringLiteral("三聯"));
        EXPECT_EQ(options->option(2)->text(), QStringLiteral("二聯"));
        EXPECT_EQ(options->option(3)->text(), QStringLiteral("零稅"));
        ASSERT_TRUE(f->cmdmenu()->newClick());
        store::Cursor& h = f->document().header();
        // The setting and the stored type count differently: setting "1" starts the document on
        // option 2, stored as 2.
        EXPECT_EQ(decimalOf(h.value(QStringLiteral("taxmark"))), store::Decimal(2));
        EXPECT_EQ(options->value(), 2);
        // The amount is put straight into the header, with no lines entered, so what follows
        // depends on the tax choice alone.
        ASSERT_TRUE(h.setValues({{"amount", 1010}, {"tax", 0}, {"tamount", 1010}}));
        struct Case { int option; int tax; int total; };
        // At 5% the tax on 1010 is 50.5, rounded up to 51, for a total of 1061; options 2 and 3
        // give no tax and a total of 1010. Option 1 comes again at the end to show that the tax
        // returns from zero and that the total is taken from the amount, not from the total before
        // it.
        for (const Case c : {Case{1, 51, 1061}, Case{2, 0, 1010}, Case{3, 0, 1010}, Case{1, 51, 1061}}) {
            // A real click, so the change runs through the button's signals as it would for a
            // user.
            options->option(c.option)->click();
            EXPECT_EQ(decimalOf(h.value(QStringLiteral("taxmark"))), store::Decimal(c.option));
            EXPECT_EQ(decimalOf(h.value(QStringLiteral("tax"))), store::Decimal(c.tax)) << c.option;
            EXPECT_EQ(decimalOf(h.value(QStringLiteral("tamount"))), store::Decimal(c.total)) << c.option;
        }
        f->cmdmenu()->abortClick();
        f->release();
    }
    g.setmark("", m279_taxtype, "0");
}

// Checks the sizes the form asks for before it is shown, then shows it at the full screen size to
// measure the widgets as laid out.
TEST_P(TradeGrid, DocumentWindowsFitTheScreenAndScrollWhereTheirContentCannot)
{
    for (const char* name : {"output", "output1", "quot", "outpback", "input", "inpback", "prepo"}) {
        SCOPED_TRACE(name);
        auto f = open(QString::fromLatin1(name));
        ASSERT_TRUE(f);
        const QSize fitted = framework::fittedSize(f->sizeHint(), QSize(1366, 768));
        EXPECT_LE(fitted.width(), 1366);
        EXPECT_LE(fitted.height(), 768);
        // The window can be made as small as a screen without clipping: its content scrolls.
        EXPECT_LE(f->minimumSizeHint().height(), 768);
        EXPECT_LE(f->minimumSizeHint().width(), 1366);
        auto* scroll = f->findChild<QScrollArea*>(QStringLiteral("documentscroll"));
        ASSERT_TRUE(scroll);
        EXPECT_TRUE(scroll->isAncestorOf(f->xbrowse()));
        // Helper buttons stand at their natural size, not as full-width bars.
        f->resize(1366, 768);
        static_cast<QWidget*>(f.get())->show();
        QCoreApplication::processEvents();
        // Not every form has each of these buttons, and one may be hidden, so only those found and
        // visible are measured. One pixel of slack is allowed.
        for (const QString& b : {QStringLiteral("batchbtn"), QStringLiteral("taxinbtn"), QStringLiteral("calendar")})
            if (QPushButton* button = f->button(b); button && button->isVisible())
                EXPECT_LE(button->width(), button->sizeHint().width() + 1) << b.toStdString();
        // Measured after showing and processing events, since the grid has its real height only
        // once the layout has run.
        EXPECT_GE(f->xbrowse()->height(), 180);
        // VN_SCREENSHOTS names a folder to look at the windows as they stand.
        if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty())
            f->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("%1.png").arg(QLatin1String(name))));
        static_cast<QWidget*>(f.get())->hide();
        f->release();
    }
}

// One price runs through entry, saving, the sales slip and the purchase report in five rounds, for
// 0 to 4 decimals. The expected texts are worked out once per round and searched for in each
// output.
TEST_P(TradeGrid, OneValueReadsTheSameInAFormFieldAGridCellAPrintAndAReport)
{
    // Three decimals: the header total holds no more (N(14,3)).
    const Decimal value = *Decimal::parse(u"1234.567");
    for (int decimals = 0; decimals <= 4; ++decimals) {
        SCOPED_TRACE(decimals);
        const QString d = QString::number(decimals);
        // All three settings change together and before the form is opened, so the form, print and
        // report of a round share the same decimals.
        for (int pos : {int(m250_qtydec), int(m251_pricedec), int(m252_amountdec)})
            g.setmark("", pos, d);
        const core::NumberPictures pictures = core::numberPictures(g);
        EXPECT_EQ(pictures.qtydec, decimals);
        EXPECT_EQ(pictures.cQtypic, core::getimk(13, d.at(0)));
        EXPECT_EQ(pictures.cAmopic, core::getimk(14, d.at(0)));
        // Grid cell and form field.
        auto f = newDocument(QStringLiteral("output"));
        ASSERT_TRUE(f);
        framework::XBrowse& grid = *f->xbrowse();
        ASSERT_TRUE(type(grid, 1, QStringLiteral("goodno"), QStringLiteral("A")));
        // A quantity of 1 makes the line amount and, with a single line, the document amount equal
        // to the price, so the one value can be followed everywhere.
        ASSERT_TRUE(type(grid, 1, QStringLiteral("tradeqty"), QStringLiteral("1")));
        ASSERT_TRUE(type(grid, 1, QStringLiteral("saleprice"), value.toString(4)));
        const QString expectedPrice = core::pictureText(value, pictures.cPripic);
        // The amount is rounded before it is formatted, as a line amount is: 1234.567 becomes 1235
        // at 0 decimals, 1234.6 at 1 and 1234.57 at 2, and is unchanged in value at 3 and 4.
        const QString expectedAmount = core::pictureText(value.rounded(decimals), pictures.cAmopic);
        EXPECT_EQ(cell(grid, 1, QStringLiteral("saleprice")), expectedPrice);
        EXPECT_EQ(cell(grid, 1, QStringLiteral("lineamount")), expectedAmount);
        auto* field = f->findChild<framework::GetKey*>(QStringLiteral("amount"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text1()->text().trimmed(), expectedAmount);
        // Saved, the document prints its price and amount by the same pictures.
        ASSERT_TRUE(f->document().header().setValues({{QStringLiteral("tradeno"), QVariant(QStringLiteral("S") + d)},
                                                      {QStringLiteral("ctmno"), QStringLiteral("C1")}}));
        ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        // The number is read back from the saved header and trimmed, so the slip is asked for by
        // the number the document really has.
        const QString number = f->document().header().value(QStringLiteral("tradeno")).toString().trimmed();
        auto slip = salesSlip(store(), g, {number});
        ASSERT_TRUE(slip) << slip.message().toStdString();
        const QStringList printed = pageText(slip->layout, slip->rows, slip->variables);
        EXPECT_TRUE(printed.join(u'\n').contains(expectedPrice)) << printed.join(u'|').toStdString();
        EXPECT_TRUE(printed.join(u'\n').contains(expectedAmount)) << printed.join(u'|').toStdString();
        // So does the period report of the same line, bought.
        add("st.inp", {{"tradeno", QVariant(QStringLiteral("P") + d)}, {"supno", "S1"}, {"tradedate", QDate(2026, 12, 1)}});
        add("st.ipitem", {{"tradeno", QVariant(QStringLiteral("P") + d)}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 1}, {"saleprice", QVariant::fromValue(value)},
                          {"tradedate", QDate(2026, 12, 1)}, {"supno", "S1"}});
        PeriodReportOptions o;
        o.kind = PeriodReport::Purchases;
        // The period is one day and the supplier range runs from S1 to S1. Purchases of earlier
        // rounds fall into it too, but they hold the same price and quantity and are printed under
        // the present settings, so they do not disturb the search.
        o.from = o.to = QDate(2026, 12, 1);
        o.suppliers = {QStringLiteral("S1"), QStringLiteral("S1")};
        auto report = periodPurchaseReport(store(), g, o);
        ASSERT_TRUE(report) << report.message().toStdString();
        const QStringList reported = pageText(report->layout, report->rows, report->variables);
        EXPECT_TRUE(reported.join(u'\n').contains(expectedPrice)) << reported.join(u'|').toStdString();
        EXPECT_TRUE(reported.join(u'\n').contains(expectedAmount)) << reported.join(u'|').toStdString();
        // No abort comes first here, because the save has already ended the entry.
        f->release();
    }
}

// The tests take their engine as a parameter and run only through this instantiation, once for
// each engine it supplies.
VN_INSTANTIATE_ENGINES(TradeGrid);

} // namespace
} // namespace vn::trade
