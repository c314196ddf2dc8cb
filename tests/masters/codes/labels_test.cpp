// The goods-label and barcode-label windows over a recording report output
// and a recording label printer: the selections, the count grids' rules,
// every output over one job of two rows, the script route, the buttons'
// rights and messages, and the barcode layouts read back by a barcode reader.

#include "codesfixture.h"

#include "core/cp950.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/rightbutton.h"
#include "masters/labels.h"
#include "masters/labelscreens.h"
#include "reporting/adjust.h"
#include "reporting/exportscript.h"
#include "reporting/render.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"

#include <QComboBox>
#include <numeric>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QValidator>
#include <QTableWidget>
#include <QTemporaryDir>

namespace vn {
namespace {

using store::Decimal;

// Stands in for the printer and the preview: each call adds one entry holding the document's page
// count, so a test can tell how many reports ran and how long each was. previewWindow records
// nothing, so a report sent there leaves no trace in either list.
struct RecordingDevices : reporting::ReportDevices {
    QList<int> printedPages;
    QList<int> previewPages;
    store::Status print(reporting::ReportSession&, reporting::ReportDocument& doc, reporting::PageSpan, const QStringList&) override
    {
        printedPages.append(doc.pageCount());
        return store::Status::ok();
    }
    void enginePreview(reporting::ReportSession&, reporting::ReportDocument& doc, const QStringList&) override
    {
        previewPages.append(doc.pageCount());
    }
    void previewWindow(reporting::ReportSession&, reporting::ReportJob&, const QString&) override {}
};

// Keeps the path of each layout or script a button asks to open, so no designer or editor starts
// during a test.
struct RecordingActions : reporting::AdjustActions {
    QStringList designed, edited;
    void design(reporting::ReportSession&, const QString& path, const QVariantMap&) override { designed.append(path); }
    void edit(reporting::ReportSession&, const QString& path) override { edited.append(path); }
};

// Gives each test a home folder with the report layouts, a report session over recording devices,
// fixed label settings and three goods. The members below the helpers are the controls and results
// that barcodeWindow ties into a window.
class Labels : public test::CodesTest {
protected:
    void SetUp() override
    {
        CodesTest::SetUp();
        // A skip in the base SetUp ends only that function, so without this check the code below
        // would go on with a fixture that was not set up.
        if (IsSkipped())
            return;
        for (const char* sub : {"rpt", "scripts", "tmp"})
            QDir(home.path()).mkpath(QString::fromLatin1(sub));
        // The label files go to the run's temporary folder: keep it inside
        // the test's home so no run leaves them behind in the system's.
        g._xtemppath = home.filePath("tmp/");
        const QString rpt = core::resourceDir() + QStringLiteral("/rpt/");
        for (const QString& f : QDir(rpt).entryList(QDir::Files))
            QFile::copy(rpt + f, home.filePath("rpt/" + f));
        auto d = std::make_unique<RecordingDevices>();
        // The session takes ownership on the next line, so the plain pointer is taken first; it
        // stays valid as long as reports lives.
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env->reports = reports.get();
        // Widths: barcode 12, name 10, price 8; price decimals 1.
        g.setmark("3", core::m3_27_labelbarcode, "1");
        g.setmark("3", core::m3_29_barcodewidth, "12");
        g.setmark("3", core::m3_31_namewidth, "10");
        g.setmark("3", core::m3_33_pricewidth, "08");
        g.setmark("3", core::m3_39_labelscript, "0");
        // Fifty blanks stand for no printer named, the state in which some outputs write a file
        // and others only show a message.
        g.setmark("3", core::m3_40_labelprinter, QString(50, u' '));
        g.setmark("m", trade::m251_pricedec, "1");
        // No goods belong to the third kind, 木材, so choosing it gives an empty selection.
        run("INSERT INTO st.gkind (line_no, kindno, pkno) VALUES (1, '五金', 1), (2, '電料', 2), (3, '木材', 3)");
        goods("A001", {{"goodname", "螺絲起子"}, {"gbarcode", "A001"}, {"listprice", QVariant::fromValue(Decimal("120.5"))}, {"kindno", "五金"}});
        goods("B-02", {{"goodname", "NUT M3"}, {"gbarcode", "4710001"}, {"listprice", QVariant::fromValue(Decimal("3"))}, {"kindno", "電料"}});
        // bmark 1 keeps this row out of the barcode labels but not out of the goods labels, so a
        // range up to C003 gives two barcode rows.
        goods("C003", {{"goodname", "不印"}, {"gbarcode", "C003"}, {"bmark", 1}, {"kindno", "五金"}});
    }
    // The printer name is padded with blanks to the 50 positions of its setting; leftJustified
    // does not cut a longer one. The window reads both settings when it prints, so a test may call
    // this on a window already open.
    void setOutput(int output, const QString& printer = {})
    {
        g.setmark("3", core::m3_28_labeloutput, QString::number(output));
        g.setmark("3", core::m3_40_labelprinter, printer.leftJustified(50, u' '));
    }
    // Opens the barcode window and replaces its ways out: target for the printer, review for the
    // count grid, actions for the designer and editor. The hooks read refusal, edit and confirm at
    // the time of the call, so a test can change these between two prints of one window. They hold
    // this fixture's address, so the window must not outlive it.
    std::unique_ptr<masters::PLabelG2Form> barcodeWindow(const QVariantList& args = {7, 1})
    {
        auto form = std::make_unique<masters::PLabelG2Form>(*env);
        EXPECT_TRUE(form->start(args));
        form->target = [this](const QString& setting) {
            auto t = std::make_unique<masters::RecordingLabelTarget>();
            t->m_name = setting;
            t->refusal = refusal;
            auto* raw = t.get();
            // The window owns the target it is given and may destroy it after printing, taking the
            // recorded jobs with it. This wrapper passes the call on and copies each accepted job
            // into the fixture's sent list; a refused job is not copied.
            struct Forward : masters::LabelTarget {
                masters::RecordingLabelTarget* to;
                QList<QByteArray>* jobs;
                QString name() const override { return to->name(); }
                store::Status send(const QByteArray& d, const QString& t) override
                {
                    store::Status s = to->send(d, t);
                    if (s)
                        jobs->append(d);
                    return s;
                }
                std::unique_ptr<masters::RecordingLabelTarget> own;
            };
            auto f = std::make_unique<Forward>();
            f->to = raw;
            f->jobs = &sent;
            // Moving t here keeps the recording target alive as long as the wrapper, which is what
            // makes the plain pointer in to valid.
            f->own = std::move(t);
            return std::unique_ptr<masters::LabelTarget>(std::move(f));
        };
        form->review = [this](QList<masters::BarcodeLabel>& rows) {
            // The copy is taken before edit runs, so reviewed shows what the window offered and
            // not what the test then changed.
            reviewed = rows;
            if (edit)
                edit(rows);
            return confirm;
        };
        form->actions = &actions;
        return form;
    }
    // The last message shown, the progress notes ("C…") aside.
    static QString last(const test::MessageScript& msgs)
    {
        // Goes from the newest message back. When nothing but progress notes was shown the result
        // is a null string, which compares equal to the empty message expected in the case tables.
        for (qsizetype i = msgs.shown().size() - 1; i >= 0; --i)
            if (!msgs.shown()[i].startsWith(u'C'))
                return msgs.shown()[i];
        return {};
    }
    // Messages show the path with the platform's own separators, so the expected text needs the
    // same form.
    QString tempFile(const QString& name) { return QDir::toNativeSeparators(QDir(reports->tempFolder()).filePath(name)); }
    // The marker tells a file that is absent from one that exists but is empty.
    QByteArray fileIn(const QString& name)
    {
        QFile f(QDir(reports->tempFolder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    // Not owned: the object belongs to the report session in reports.
    RecordingDevices* devices = nullptr;
    std::unique_ptr<reporting::ReportSession> reports;
    RecordingActions actions;
    QList<QByteArray> sent;
    // When not empty, targets made from then on refuse their job with this text.
    QString refusal;
    QList<masters::BarcodeLabel> reviewed;
    // Plays the user's changes in the count grid. It stays in force for later prints until it is
    // replaced or set to nullptr.
    std::function<void(QList<masters::BarcodeLabel>&)> edit;
    bool confirm = true;
};

// ---- goods labels ------------------------------------------------------------------

TEST_P(Labels, GoodsLabelsPrintTheWholePartOfEachCountAndTheLookupFillsOnlyEmptyCells)
{
    test::MessageScript msgs;
    run("UPDATE st.goods SET nw = 1.5, gwunit = 'KG', udcname1 = '產地台灣' WHERE goodno = 'A001'");
    masters::PLabelGForm form(*env);
    ASSERT_TRUE(form.start({7, 3}));
    // The window opens with the end of the range already filled with the highest goods code, so
    // the test only has to choose the kind.
    EXPECT_EQ(form.range()->xendno()->text().trimmed(), "C003");
    form.kind()->setCurrentText("五金");
    QList<masters::GoodsLabelRow> seen;
    form.review = [&](QList<masters::GoodsLabelRow>& rows) {
        seen = rows;
        rows[0].count = Decimal("2.5");   // two labels
        rows[1].count = Decimal(0);       // none
        // A row typed in the grid: its name stays, the rest comes from the goods.
        masters::GoodsLabelRow typed;
        typed.goodno = "A001";
        typed.goodname = "自訂名稱";
        typed.count = Decimal(0);
        // The returned result wraps a bool, hence the star: true when the code was found. A count
        // of 0 becomes 1 and the empty texts are filled, while the name typed before the call is
        // kept.
        EXPECT_TRUE(*masters::fillFromGoods(store(), typed));
        EXPECT_EQ(typed.goodname, "自訂名稱");
        EXPECT_EQ(typed.count, Decimal(1));
        EXPECT_EQ(typed.gwunit.trimmed(), "KG");
        EXPECT_EQ(typed.udcname1.trimmed(), "產地台灣");
        rows.append(typed);
        masters::GoodsLabelRow unknown;
        unknown.goodno = "ZZZ";
        EXPECT_FALSE(*masters::fillFromGoods(store(), unknown));
        rows.append(masters::GoodsLabelRow{});   // a blank code: no label
        return true;
    };
    ASSERT_TRUE(form.run(1));
    // C003 is here although it carries the no-label mark, which the goods labels do not filter on.
    ASSERT_EQ(seen.size(), 2);   // the kind 五金: A001 and C003
    EXPECT_EQ(seen[0].count, Decimal(1));
    const reporting::ReportTable& labels = form.lastLabels();
    // 2.5 gives two labels, 0 none, the typed row one and the blank row none: 2 + 0 + 1 + 0 = 3.
    // The typed row is therefore at index 2.
    ASSERT_EQ(labels.rowCount(), 3);
    EXPECT_EQ(labels.value(2, u"goodname").toString(), "自訂名稱");
    EXPECT_EQ(labels.value(0, u"gwunit").toString().trimmed(), "KG");
    ASSERT_EQ(devices->printedPages.size(), 1);

    // Cancelled: nothing printed. An empty range: the grid opens empty, confirming prints an empty run.
    form.review = [](QList<masters::GoodsLabelRow>&) { return false; };
    ASSERT_TRUE(form.run(1));
    // The count is still 1 from the first run, and run itself returned true: cancelling is not a
    // failure.
    EXPECT_EQ(devices->printedPages.size(), 1);
    form.range()->xbeginno()->setText("X");
    form.range()->xendno()->setText("Y");
    form.review = [&](QList<masters::GoodsLabelRow>& rows) {
        seen = rows;
        return true;
    };
    // The argument picks the way out: run(1) above reached the printer list, run(2) adds to the
    // preview list.
    ASSERT_TRUE(form.run(2));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(form.lastLabels().rowCount(), 0);
    EXPECT_EQ(devices->previewPages.size(), 1);

    // The count grid: user-field headers from settings 2:180…, counts over 999 refused naming the row.
    g.setmark("2", core::m2_180_udcname1cap, "產地    ");
    // seen is empty after the last run, so the grid starts with one row, the one whose count of
    // 1000 is too high.
    QList<masters::GoodsLabelRow> rows{seen};
    rows.append(masters::GoodsLabelRow{"A001", "x", Decimal(1000), {}, {}, {}, {}, {}});
    masters::PLabbroG grid(*env, rows);
    ASSERT_TRUE(grid.start());
    EXPECT_EQ(grid.grid()->horizontalHeaderItem(5)->text(), "產地");
    // A code typed into a new row: the empty cells fill from the goods, a typed name stays.
    grid.grid()->setCurrentCell(0, 0);
    grid.insertClick();
    // The name goes in before the code because setting the code cell starts the lookup; in the
    // other order the name from the goods would already be there and the test could not show that
    // a typed one stays.
    grid.grid()->item(1, 1)->setText("我的名稱");
    grid.grid()->item(1, 0)->setText("A001");
    EXPECT_EQ(grid.grid()->item(1, 1)->text(), "我的名稱");
    EXPECT_EQ(grid.grid()->item(1, 2)->text(), "1");
    EXPECT_EQ(grid.grid()->item(1, 4)->text().trimmed(), "KG");
    EXPECT_EQ(grid.grid()->item(1, 5)->text().trimmed(), "產地台灣");
    // The picker fills a code, and the lookup follows.
    env->runModal = [](framework::StdForms& f) { dynamic_cast<framework::PickerForm&>(f).showgrid()->pick(1); };
    grid.pickCode(1);
    EXPECT_EQ(grid.grid()->item(1, 0)->text(), "B-02");
    EXPECT_EQ(grid.grid()->item(1, 1)->text(), "我的名稱");
    // Removes the inserted row, so the row with 1000 is the one left and the refusal counts it as
    // row 1, from one and not from zero.
    grid.deleteClick();
    EXPECT_FALSE(grid.okClick());
    EXPECT_EQ(msgs.shown().last(), "W第 1 列的張數須在 0 至 999 之間!");
    grid.grid()->item(0, 2)->setText("3");
    EXPECT_TRUE(grid.okClick());
    EXPECT_EQ(grid.cOkmark, 1);
}

// The count grids' row buttons carry the framework grid's pictures and tips,
// and their number cells refuse, as typed, what their pictures do not hold.
TEST_P(Labels, TheCountGridsShowTheRowPicturesAndTakeOnlyTheirNumbers)
{
    // Two amount decimals are what make 120.25 acceptable and 120.255 not in the price column
    // below.
    g.setmark("m", trade::m252_amountdec, "2");
    // The pictures must be in place before the grids start, or the buttons would have no icon to
    // show.
    QDir().mkpath(g.picturesDir());
    for (const char* picture : {"vninst.bmp", "vncutter.bmp", "vncopy.bmp"})
        QFile::copy(core::resourceDir() + QStringLiteral("/jpg/") + QLatin1String(picture), g.picturesDir() + u'/' + QLatin1String(picture));
    QList<masters::GoodsLabelRow> goods{masters::GoodsLabelRow{"A001", "x", Decimal(1), {}, {}, {}, {}, {}}};
    QList<masters::BarcodeLabel> barcodes{masters::BarcodeLabel{}};
    barcodes[0].nw = 1;
    masters::PLabbroG counts(*env, goods);
    masters::PLabbroG2 barcodeCounts(*env, barcodes);
    ASSERT_TRUE(counts.start());
    ASSERT_TRUE(barcodeCounts.start());
    struct Grid { framework::StdForms* form; QTableWidget* grid; QStringList tips; };
    // The tips also fix the number of buttons: the goods grid has three, the barcode grid two, and
    // the loop ends by checking that no button with the next number exists.
    const Grid grids[] = {{&counts, counts.grid(), {"插入一行", "刪除一行", "覆製一行"}},
                          {&barcodeCounts, barcodeCounts.grid(), {"插入一行", "刪除一行"}}};
    for (const Grid& x : grids) {
        SCOPED_TRACE(x.form->objectName().toStdString());
        for (int i = 0; i < x.tips.size(); ++i) {
            auto* b = x.form->findChild<QPushButton*>(QStringLiteral("scmdbtn%1").arg(i + 1));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << i;
            EXPECT_EQ(b->toolTip(), x.tips[i]);
        }
        EXPECT_EQ(x.form->findChild<QPushButton*>(QStringLiteral("scmdbtn%1").arg(x.tips.size() + 1)), nullptr);
    }
    // grid is an index into grids above: 0 for the goods counts, 1 for the barcode counts.
    struct Case { int grid; int column; const char* typed; bool taken; };
    const Case cases[] = {
        // 張數: three digits, 0 to 999.
        {0, 2, "0", true},     {0, 2, "999", true},  {0, 2, "1000", false}, {0, 2, "-1", false},
        {0, 2, "2.5", false},  {0, 2, "1a", false},  {0, 2, "", true},
        // Other columns of the goods grid take any text.
        {0, 1, "名稱 2.5", true},
        // 列印數量: whole labels to 9999; 標準售價: the amount picture with two decimals.
        {1, 0, "9999", true},  {1, 0, "10000", false}, {1, 0, "1.5", false},
        {1, 4, "120.25", true}, {1, 4, "120.255", false}, {1, 4, "99999999999.99", true},
        {1, 4, "999999999999", false}, {1, 4, "-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.column));
        QTableWidget* grid = grids[c.grid].grid;
        const QModelIndex at = grid->model()->index(0, c.column);
        // Asks the delegate for the cell's editor directly, as the grid would when the user starts
        // typing. Deleting the editor through the pointer also takes it off its parent, so the
        // grid does not delete it again.
        std::unique_ptr<QWidget> editor(grid->itemDelegateForIndex(at)->createEditor(grid->viewport(), QStyleOptionViewItem(), at));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr);
        QString typed = QString::fromUtf8(c.typed);
        int pos = int(typed.size());
        // A line edit blocks a keystroke only when its validator says Invalid. Intermediate, such
        // as an empty cell still being filled, counts as taken, and so does any text in a column
        // without a validator.
        const bool taken = !line->validator() || line->validator()->validate(typed, pos) != QValidator::Invalid;
        EXPECT_EQ(taken, c.taken);
    }
    // The price shows the amount's decimals.
    EXPECT_EQ(barcodeCounts.grid()->item(0, 4)->text(), "0.00");
    counts.release();
    barcodeCounts.release();
}

// ---- barcode labels: selection -------------------------------------------------------

TEST_P(Labels, TheSelectionComesFromADocumentOrARangeWithTheKindFilter)
{
    run("INSERT INTO st.outp (tradeno) VALUES ('S0001')");
    run("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty) VALUES ('S0001', 2, 'A001', 2.5), ('S0001', 1, 'B-02', 12), "
        "('S0001', 3, 'C003', 1), ('S0001', 4, 'GONE', 1)");
    const auto s = masters::barcodeLabelSettings(g);
    struct Case {
        masters::BarcodeSelection sel;
        QStringList rows;   // goods code and count
    };
    // A count in the selection applies to each row of a range, as in A001:5 and B-02:5, but a
    // document brings its own quantities, so the 5 of the first case is not used. The kind filter
    // works on documents too: 電料 leaves only B-02 of S0001.
    const Case cases[] = {
        // The document wins over the range; no-label mark and missing goods give none; 2.5 counts 3.
        {{"A001", "A001", {}, 5, "S0001"}, {"B-02:12", "A001:3"}},
        {{"A001", "C003", {}, 5, {}}, {"A001:5", "B-02:5"}},
        {{"A001", "C003", "五金", 1, {}}, {"A001:1"}},
        {{{}, {}, "電料", 1, "S0001"}, {"B-02:12"}},
        {{"A001", "C003", "木材", 1, {}}, {}},
        {{"X", "Y", {}, 1, {}}, {}},
    };
    for (const Case& c : cases) {
        auto rows = masters::barcodeLabelRows(store(), c.sel, s);
        ASSERT_TRUE(rows);
        QStringList got;
        for (const auto& r : *rows)
            got.append(r.goodno.trimmed() + ':' + QString::number(r.nw));
        EXPECT_EQ(got, c.rows) << c.sel.tradeno.toStdString() << c.sel.kind.toStdString();
    }

    // Opened by a sales document, the window prints its lines; nothing selected says so.
    test::MessageScript msgs;
    // This output writes a file and needs no printer name, so printing can succeed with the blank
    // setting.
    setOutput(5);
    auto form = barcodeWindow({7, 1, QStringLiteral("OUT"), QStringLiteral("S0001")});
    EXPECT_EQ(form->document()->text1()->text().trimmed(), "S0001");
    ASSERT_TRUE(form->printClick());
    ASSERT_EQ(reviewed.size(), 2);
    // With the document number empty the window goes back to the range and the kind, and no goods
    // are of this kind. printClick still returns true, and the count grid is not opened.
    form->document()->text1()->setText({});
    form->kind()->setCurrentText("木材");
    reviewed.clear();
    ASSERT_TRUE(form->printClick());
    EXPECT_EQ(msgs.shown().last(), "W無此資料");
    EXPECT_TRUE(reviewed.isEmpty());
}

TEST_P(Labels, TheBarcodeIsTheGoodsCodeOrTheBarcodeNumberCutToItsWidth)
{
    // The code has 13 characters, the barcode number 16 digits and the name ten Chinese
    // characters, so each is longer than at least one width tried below.
    goods("LONGCODE12345", {{"goodname", "長代號的貨品名稱很長"}, {"gbarcode", "9876543210123456"}});
    struct Case { const char* source; const char* width; const char* barcode; const char* name; };
    // Source 0 takes the goods code and 1 the barcode number. Width 8 cuts LONGCODE12345 to
    // LONGCODE and width 5 cuts the number to 98765, while 25 and 20 are longer than the text and
    // change nothing.
    for (const Case& c : {Case{"0", "08", "LONGCODE", "長代號的貨"}, Case{"0", "25", "LONGCODE12345", "長代號的貨"},
                          Case{"1", "05", "98765", "長代號的貨"}, Case{"1", "20", "9876543210123456", "長代號的貨"}}) {
        g.setmark("3", core::m3_27_labelbarcode, c.source);
        g.setmark("3", core::m3_29_barcodewidth, c.width);
        // Settings are read into a plain struct, so they have to be read again after each setmark.
        const auto s = masters::barcodeLabelSettings(g);
        auto rows = masters::barcodeLabelRows(store(), {"LONGCODE12345", "LONGCODE12345", {}, 1, {}}, s);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1);
        const auto done = masters::confirmedLabels(*rows, s);
        EXPECT_EQ(done[0].gbarcode.trimmed(), c.barcode) << c.source << "/" << c.width;
        // Ten positions of a Chinese name: five whole characters.
        EXPECT_EQ(done[0].goodname, c.name);
    }
    // A name of odd width is cut before the character that would be split.
    g.setmark("3", core::m3_31_namewidth, "11");
    auto rows = masters::barcodeLabelRows(store(), {"LONGCODE12345", "LONGCODE12345", {}, 1, {}}, masters::barcodeLabelSettings(g));
    EXPECT_EQ(rows->first().goodname, "長代號的貨");
}

// ---- barcode labels: checks and outputs ----------------------------------------------

TEST_P(Labels, EveryOutputOverTwoRows)
{
    test::MessageScript msgs;
    // A printer setting holds 50 positions: the file target stands in a short folder.
    QTemporaryDir shortDir(QStringLiteral("/tmp/vnl-XXXXXX"));
    const QString fileTarget = QStringLiteral("file:") + shortDir.filePath("label.prn");
    struct Case {
        int output;
        QString printer;
        int printed, previewed;       // pages (one label a page)
        int jobs;                     // to the recording printer
        QString message;              // the last message, empty for none
        const char* file;             // a file left in the temporary folder
    };
    // The three pages are the two labels of A001 plus the one of B-02. Outputs 2 and 3 fall back
    // to a file when no printer is named; 4 and 6 only show a message, and printClick still
    // returns true. A null file means that no file is looked for, not that none may exist.
    const Case cases[] = {
        {0, {}, 0, 3, 0, {}, nullptr},
        {1, {}, 3, 0, 0, {}, nullptr},
        {7, {}, 3, 0, 0, {}, nullptr},
        {2, {}, 0, 0, 0, "W轉檔完成,檔名:" + tempFile("barcode.txt"), "barcode.txt"},
        {2, "SATO_CX400", 0, 0, 1, {}, "barcode.txt"},
        {3, {}, 0, 0, 0, "W轉檔完成,檔名:" + tempFile("bacode.prn"), "bacode.prn"},
        {3, "ARGOX_OS214", 0, 0, 1, {}, nullptr},
        {4, {}, 0, 0, 0, "W參數設定之條碼機名稱位設定!", nullptr},
        {4, "GODEX_EZ1000", 0, 0, 1, {}, nullptr},
        {5, {}, 0, 0, 0, "W轉檔完成,檔名:" + tempFile("barcode.CSV"), "barcode.CSV"},
        {6, {}, 0, 0, 0, "W參數設定之條碼機名稱位設定!", nullptr},
        {6, "TSC_TTP", 0, 0, 1, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("output %1 %2").arg(c.output).arg(c.printer).toStdString());
        setOutput(c.output, c.printer);
        auto form = barcodeWindow();
        form->range()->xbeginno()->setText("A001");
        form->range()->xendno()->setText("C003");
        // The count offers two labels for both goods; edit then lowers B-02 to one, so the rows
        // end with 2, 1 and 0.
        form->count()->setText("2");
        // Two rows: 2 labels of A001, 1 of B-02, and a row of count 0 that gives none.
        edit = [](QList<masters::BarcodeLabel>& rows) {
            rows[1].nw = 1;
            rows.append({"A001", "零張", "A001", Decimal(1), 0, {}});
        };
        // The devices and sent belong to the fixture and live through all cases, so they are
        // emptied before each print.
        devices->printedPages.clear();
        devices->previewPages.clear();
        sent.clear();
        msgs.clear();
        ASSERT_TRUE(form->printClick());
        // The page counts are added up, so the check holds whether the labels come as one report
        // or as several.
        EXPECT_EQ(std::accumulate(devices->printedPages.begin(), devices->printedPages.end(), 0), c.printed);
        EXPECT_EQ(std::accumulate(devices->previewPages.begin(), devices->previewPages.end(), 0), c.previewed);
        EXPECT_EQ(sent.size(), c.jobs);
        EXPECT_EQ(last(msgs), c.message);
        if (c.file)
            EXPECT_NE(fileIn(c.file), QByteArray("(missing)"));
        if (c.jobs == 1) {
            // The copies per row as the language writes them.
            const QByteArray& job = sent.first();
            const QByteArray copies = c.output == 6 ? "PRINT 1,2\r\n" : c.output == 4 ? "^P2\r\n" : c.output == 3 ? "Q0002\r\n" : "\x1bQ2\x1bZ";
            EXPECT_TRUE(job.contains(copies)) << job.left(200).toStdString();
            // Each row is written once with its number of copies, so two rows give two label
            // commands although three labels come out. The row of count 0 adds none.
            EXPECT_EQ(job.count(c.output == 6 ? "PRINT " : c.output == 4 ? "^P" : c.output == 3 ? "\x02L" : "\x1bZ"), 2);
        }
        edit = nullptr;
    }
    // The files exactly: barcode.txt in code page 950 at its widths, barcode.CSV in RFC 4180.
    // The row of count 0 is in neither.
    QByteArray txt = core::toCp950(QString(QStringLiteral("A001        ") + QStringLiteral("螺絲起子  ") + QStringLiteral("   120.5") + QStringLiteral("0002\r\n")
                                   + QStringLiteral("4710001     ") + QStringLiteral("NUT M3    ") + QStringLiteral("     3.0") + QStringLiteral("0001\r\n")));
    // A line is 12 + 10 + 8 + 4 positions and a line end. 螺絲起子 takes eight bytes in this code
    // page, so two blanks fill its ten, and the price stands at the right of its eight.
    EXPECT_EQ(fileIn("barcode.txt"), txt);
    EXPECT_EQ(fileIn("barcode.CSV"),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("gbarcode,goodname,listprice,pnw\r\nA001,螺絲起子,120.5,0002\r\n4710001,NUT M3,3.0,0001\r\n").toUtf8());

    // A failing printer is told, naming it; and so is an unwritable file.
    refusal = QStringLiteral("queue stopped");
    setOutput(6, "TSC_TTP");
    auto form = barcodeWindow();
    msgs.clear();
    EXPECT_FALSE(form->printClick());
    EXPECT_EQ(msgs.shown().last(), "W條碼機 TSC_TTP 無法列印: queue stopped");
    refusal.clear();
    // Without the hook the window makes its own target from the setting, so the file: names below
    // reach the disk.
    form->target = nullptr;
    setOutput(4, "file:" + shortDir.filePath("no/x.prn"));
    EXPECT_FALSE(form->printClick());
    EXPECT_TRUE(last(msgs).startsWith("W條碼機 " + shortDir.filePath("no/x.prn") + " 無法列印")) << last(msgs).toStdString();
    // The same window is used again after the failure: the new output and printer are read at the
    // next click.
    setOutput(6, fileTarget);
    ASSERT_TRUE(form->printClick());
    QFile written(shortDir.filePath("label.prn"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("SIZE 50 mm, 30 mm"));
}

TEST_P(Labels, CountsAndBarcodesAreCheckedBeforeAnyOutput)
{
    test::MessageScript msgs;
    setOutput(6, "TSC_TTP");
    auto form = barcodeWindow();
    form->range()->xbeginno()->setText("A001");
    form->range()->xendno()->setText("C003");
    struct Case {
        std::function<void(QList<masters::BarcodeLabel>&)> edit;
        QString message;
    };
    // Rows are counted from one, so rows[1] is named as 第 2 列. Code 39 has capitals but no small
    // letters, which rules out a001 as well as Chinese text, and an empty barcode is refused too.
    // The message lists the goods codes of all the bad rows, B-02 for example, and not their
    // barcodes.
    const Case cases[] = {
        {[](auto& rows) { rows[1].nw = 10000; }, "W第 2 列的列印數量 10000 須在 0 至 9999 之間!"},
        {[](auto& rows) { rows[0].gbarcode = "a001"; rows[1].gbarcode = "條碼"; }, "W下列貨品的條碼無法以 Code 39 列印: A001, B-02"},
        {[](auto& rows) { rows[0].gbarcode.clear(); }, "W下列貨品的條碼無法以 Code 39 列印: A001"},
    };
    for (const Case& c : cases) {
        edit = c.edit;
        sent.clear();
        EXPECT_FALSE(form->printClick());
        EXPECT_EQ(msgs.shown().last(), c.message);
        EXPECT_TRUE(sent.isEmpty());
    }
    // A row added with a blank code is dropped; cancelling prints nothing.
    edit = [](auto& rows) { rows.append({{}, "空白", "X", Decimal(1), 1, {}}); };
    ASSERT_TRUE(form->printClick());
    EXPECT_EQ(form->lastRows().size(), 2);
    confirm = false;
    sent.clear();
    // Cancelling returns true, unlike a failed check, so the empty sent list is what shows that
    // nothing was printed.
    ASSERT_TRUE(form->printClick());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_P(Labels, TheScriptRouteAndTheTwoButtonsFollowTheirSettingsAndRights)
{
    test::MessageScript msgs;
    const QString script = home.filePath("scripts/plabelset" + QLatin1String(reporting::kScriptExtension));
    struct Case {
        const char* output;
        const char* scriptSetting;
        bool scriptExists;
        QString print, layout, scriptButton;   // the message of each button
        int designed, edited, jobs;
    };
    const QString missing = "W程序檔:" + QDir::toNativeSeparators(script) + " 未建立!";
    // The first case has the script setting off and the barcode-font output, so only the layout
    // button gets through. The second turns the script on without its file, and printing stops
    // with a message and does not fall back to the built-in job. The third has the file, so
    // printing sends the script's job and the script button opens the editor.
    const Case cases[] = {
        {"0", "0", false, {}, "W採條碼字型者,因字型不同須自行依字型檔使用方法或由禾澄調整但須酌收費用!",
         "W系統程序須調整為可修改模式,方能修改.請調整參數設定!", 1, 0, 0},
        {"6", "1", false, missing, "W服務程式採條碼字型者,才能使用!,請調整參數!", "S檔案不存在,執行預設程式!", 0, 0, 0},
        {"6", "1", true, {}, "W服務程式採條碼字型者,才能使用!,請調整參數!", "S請按確定鈕開始編譯程式!", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + c.scriptSetting + (c.scriptExists ? "+" : "-"));
        setOutput(QString::fromLatin1(c.output).toInt(), "TSC_TTP");
        g.setmark("3", core::m3_39_labelscript, c.scriptSetting);
        // A script left by an earlier case would make scriptExists untrue for this one.
        QFile::remove(script);
        if (c.scriptExists) {
            QFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The script writes out the values it is given, so one line checks them all: barcode
            // width 12, the printer name without its padding, nSertype 7, and two rows.
            f.write("label.send('SIZE ' + nBarcodelen + ' ' + cBarcode_Printer_name + ' ' + nSertype + ' ' + report.rowCount + '\\r\\n');");
        }
        actions.designed.clear();
        actions.edited.clear();
        sent.clear();
        auto form = barcodeWindow();
        edit = nullptr;
        form->range()->xbeginno()->setText("A001");
        form->range()->xendno()->setText("C003");
        msgs.clear();
        (void)form->printClick();
        EXPECT_EQ(last(msgs), c.output == std::string("0") ? QString() : c.print);
        if (c.output == std::string("0"))
            EXPECT_EQ(devices->previewPages.isEmpty(), false);
        msgs.clear();
        // The reply is queued before the click because the layout button may ask a question. Only
        // the first message is compared, so later ones do not matter here.
        msgs.answer(1);
        form->layoutClick();
        EXPECT_EQ(msgs.shown().first(), c.layout);
        msgs.clear();
        form->scriptClick();
        EXPECT_EQ(last(msgs), c.scriptButton);
        EXPECT_EQ(actions.designed.size(), c.designed);
        EXPECT_EQ(actions.edited.size(), c.edited);
        // sent was last emptied before printClick, so this also shows that the layout and script
        // buttons send no job.
        EXPECT_EQ(sent.size(), c.jobs);
        if (c.jobs)
            EXPECT_EQ(sent.first(), QByteArray("SIZE 12 TSC_TTP 7 2\r\n"));
    }

    // Passwords on: the print right hides 條碼列印, the adjust right the other two, and each refuses.
    g.rightsMode = core::Globals::RightsMode::UserTable;
    g.setUr(7, 1, "1011110111");   // no print (2), no adjust (7)
    // A new window is needed, because the rights are set before it opens and decide which buttons
    // it shows.
    auto form = barcodeWindow();
    EXPECT_TRUE(form->printButton()->isHidden());
    EXPECT_TRUE(form->layoutButton()->isHidden());
    EXPECT_TRUE(form->scriptButton()->isHidden());
    msgs.clear();
    sent.clear();
    // The buttons are hidden, but the methods are called directly here: each must check its right
    // itself and not rely on the button being out of reach.
    EXPECT_FALSE(form->printClick());
    form->layoutClick();
    EXPECT_EQ(msgs.shown(), (QStringList{"W無列印權限!", "W無調整權限!"}));
    EXPECT_TRUE(sent.isEmpty());
    g.setUr(7, 1, "1111111111");
    auto allowed = barcodeWindow();
    EXPECT_FALSE(allowed->printButton()->isHidden());
    EXPECT_FALSE(allowed->scriptButton()->isHidden());
}

// ---- the barcode layouts, read back ----------------------------------------------------

TEST_P(Labels, TheBarcodeLayoutsDecodeToEachRowsBarcodeAsManyTimesAsItsCount)
{
    const QList<masters::BarcodeLabel> rows{{"A001", "螺絲起子", "A001", Decimal("120.5"), 2, {}},
                                            {"B-02", "NUT M3", "4710001", Decimal(3), 1, {}},
                                            {"C003", "零張", "C003", Decimal(1), 0, {}}};
    // The counts become table rows: two for A001, one for the number 4710001 and none for the
    // last, so the layouts print one page for each row.
    const reporting::ReportTable table = masters::barcodeLabelTable(rows, masters::barcodeLabelSettings(g));
    ASSERT_EQ(table.rowCount(), 3);
    for (const char* name : {"lplabelg2", "glabel", "lplabelg3"}) {
        SCOPED_TRACE(name);
        reporting::ReportJob job;
        // The job holds only a pointer, so the table has to live until the layout has run.
        job.rows = &table;
        auto layout = reporting::openLayout(*reports, QString::fromLatin1(name));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        auto doc = reporting::runLayout(*reports, job, *layout);
        ASSERT_EQ(doc->pageCount(), 3);
        const QString stem = home.filePath(QStringLiteral("%1-").arg(QLatin1String(name)));
        auto written = reporting::writeImages(*doc, stem, QStringLiteral(".png"));
        ASSERT_TRUE(written) << written.message().toStdString();
        // The images are matched to the labels by position, so sorting by name has to give the
        // page order. The layout's name in the pattern keeps out the images of the layouts before
        // it.
        const QStringList images = QDir(home.path()).entryList({QStringLiteral("%1-*.png").arg(QLatin1String(name))}, QDir::Files, QDir::Name);
        ASSERT_EQ(images.size(), 3);
        const QStringList expected{"A001", "A001", "4710001"};
        for (int i = 0; i < 3; ++i) {
            QProcess zbar;
            // --raw prints the decoded text without the barcode type in front, and -q leaves out
            // the summary. The program has to be installed: if it cannot start, the wait returns
            // false and the test fails.
            zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), home.filePath(images[i])});
            ASSERT_TRUE(zbar.waitForFinished(20000));
            EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), expected[i]) << images[i].toStdString();
        }
    }
}

// Parameterized tests run only when instantiated, so this line is what makes the Labels tests
// above run.
VN_INSTANTIATE_ENGINES(Labels);

} // namespace
} // namespace vn
