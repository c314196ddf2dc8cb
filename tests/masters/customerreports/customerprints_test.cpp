// The customer print windows over a recording report output: what each run
// hands the output, the spreadsheet list read back, the review list's
// effect on the labels, and a member card whose barcode a reader decodes.
#include "customers.h"

#include "core/resourcedir.h"
#include "framework/controls.h"
#include "framework/formenv.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/customerimportform.h"
#include "masters/customerprintforms.h"
#include "masters/importfile.h"
#include "masters/masterscreens.h"
#include "reporting/exportscript.h"
#include "reporting/render.h"
#include "reporting/xreport.h"
#include "store/cancel.h"
#include "support/recordingdesktop.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>

using namespace vn;

namespace {

// Takes the place of the real report output. Each override leaves a trace in a member of its own,
// so a test can tell a printout, an engine preview and a preview window apart. print() returns ok,
// so the form under test goes on as after a successful print.
struct RecordingDevices : reporting::ReportDevices {
    // One entry for each print call, holding that document's page count: a single job of two pages
    // leaves {2}. The size therefore counts jobs, and the values count pages.
    QList<int> printedPages;
    int previews = 0;
    QStringList windows;
    store::Status print(reporting::ReportSession&, reporting::ReportDocument& doc, reporting::PageSpan,
                        const QStringList&) override
    {
        printedPages.append(doc.pageCount());
        return store::Status::ok();
    }
    void enginePreview(reporting::ReportSession&, reporting::ReportDocument&, const QStringList&) override { ++previews; }
    void previewWindow(reporting::ReportSession&, reporting::ReportJob&, const QString& report) override { windows.append(report); }
};

} // namespace

class CustomerPrints : public test::CustomerStoreTest {
protected:
    void SetUp() override
    {
        CustomerStoreTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so without this check the
        // rest would run on a fixture that was never fully set up.
        if (IsSkipped())
            return;
        // QFile::copy makes no directories, so rpt has to exist before the layouts are copied
        // below.
        for (const char* sub : {"rpt", "scripts", "jpg"})
            QDir(home.path()).mkpath(QString::fromLatin1(sub));
        const QString rpt = core::resourceDir() + QStringLiteral("/rpt/");
        for (const QString& f : QDir(rpt).entryList(QDir::Files))
            QFile::copy(rpt + f, home.filePath("rpt/" + f));
        // The script in the label test compares xTitle with this same text, so the two must be
        // changed together.
        g._xtitle = QStringLiteral("禾澄美學診所");
        g._xtel = QStringLiteral("02-2345-6789");
        auto d = std::make_unique<RecordingDevices>();
        // Taken before the move, because the session owns the recorder from then on. The pointer
        // is good only as long as reports lives.
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->reports = reports.get();
        env->registry = &registry;
        masters::registerCustomerReportScreens(registry);
    }
    // Builds the form on the shared env and starts it. Store the customers first where a test
    // relies on prefilled fields, since the number range is read straight after this call. A
    // failed start is recorded but the form is still returned, because an ASSERT cannot be used in
    // a function that returns a value.
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>(*env);
        EXPECT_TRUE(form->start());
        return form;
    }

    test::RecordingDesktop desktop;
    RecordingDevices* devices = nullptr;
    // Declared before env, which keeps a plain pointer to it, so env is destroyed first.
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
};

TEST_P(CustomerPrints, EveryWindowIsRegisteredAndPctmTakesTheMastersFunction)
{
    for (const char* name : {"pctm", "plabelc", "pmebcard", "pmebdi", "pbirth", "pctmenddate", "pctmfirst", "ctmin"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
    const auto* pctm = registry.entry(QStringLiteral("pctm"));
    // Stops the test here, as the lines below dereference the entry and then its optional
    // function.
    ASSERT_NE(pctm, nullptr);
    ASSERT_TRUE(pctm->function.has_value());
    EXPECT_EQ(pctm->function->pad, 6);
    EXPECT_EQ(pctm->function->bar, 1);
}

TEST_P(CustomerPrints, CustomerListPrintsItsLayoutAndTheOlderPanelWritesTheList)
{
    // The outside values differ on purpose: 2 comes out as N in the last column of the list, 1
    // leaves that column without it.
    customer("C001", {{"ctmname", "王大明"}, {"tel1", "02-1"}, {"addressc", "台北市"}, {"outside", 2}});
    customer("C002", {{"ctmname", "李小華"}, {"addressc", "台中市"}, {"outside", 1}});
    auto form = open<masters::PCtmForm>();
    EXPECT_EQ(form->range()->xbeginno()->text(), "C001");   // prefilled with the first and last numbers
    EXPECT_EQ(form->range()->xendno()->text(), "C002");
    form->style()->setValue(3);
    // A first argument of 3 ends in previewWindow. In the tests below, 1 goes to print and 2 to
    // enginePreview.
    ASSERT_TRUE(form->run(3, 0, 0, {}));
    EXPECT_EQ(devices->windows, QStringList{"rpctm2"});

    // Emptied so that the count after runOlder covers that call alone.
    desktop.opened.clear();
    ASSERT_TRUE(form->runOlder(3));
    ASSERT_EQ(desktop.opened.size(), 1);
    // The written file is opened again with the import reader, so the checks below see what really
    // reached the disk.
    auto sheet = masters::readWorkbookFile(false, desktop.opened.first().first);
    ASSERT_TRUE(sheet) << sheet.message().toStdString();
    QStringList lines;
    for (const auto& row : sheet->rows) {
        QStringList cells;
        for (const QVariant& v : row.values)
            cells.append(v.toString().trimmed());
        // Empty cells stay visible as neighbouring bars. C001 has a phone and then three empty
        // cells, giving "02-1||||台北市"; C002 has no phone either, giving five bars after the name.
        lines.append(cells.join(u'|'));
    }
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains("客 戶 基 本 資 料")) << all.toStdString();
    EXPECT_TRUE(all.contains("客戶代號:從C001至C002")) << all.toStdString();
    EXPECT_TRUE(all.contains("C001|王大明|02-1||||台北市|N")) << all.toStdString();
    EXPECT_TRUE(all.contains("C002|李小華|||||台中市")) << all.toStdString();
    // Needed besides the check above, which would still match if C002's row went on with an N.
    EXPECT_FALSE(all.contains("台中市|N"));
    EXPECT_TRUE(all.contains("總計:共")) << all.toStdString();

    // An empty selection still gives the title block and a count of 0.
    form->address()->setText("高雄");
    desktop.opened.clear();
    ASSERT_TRUE(form->runOlder(3));
    ASSERT_EQ(desktop.opened.size(), 1);
    auto empty = masters::readWorkbookFile(false, desktop.opened.first().first);
    ASSERT_TRUE(empty);
    QString emptyText;
    for (const auto& row : empty->rows)
        for (const QVariant& v : row.values)
            emptyText += v.toString() + u'|';
    EXPECT_TRUE(emptyText.contains("客 戶 基 本 資 料"));
    EXPECT_TRUE(emptyText.contains("0")) << emptyText.toStdString();
    EXPECT_FALSE(emptyText.contains("王大明"));
}

TEST_P(CustomerPrints, MemberCardBarcodeDecodesToTheCardNumber)
{
    customer("C001", {{"ctmname", "王大明"}, {"cardno", "VIP-2026-0042"}, {"datadate", QDate(2026, 1, 1)},
                      {"stdate", QDate(2026, 1, 1)}, {"enddate", QDate(2027, 12, 31)}});
    customer("C002", {{"ctmname", "李小華"}, {"datadate", QDate(2026, 2, 1)}});
    auto form = open<masters::PMebCardForm>();
    // Both datadate values, 1 January and 1 February 2026, fall before this prefilled end date, so
    // both customers get a card.
    EXPECT_EQ(form->dateTo()->text(), "2026-12-26");
    ASSERT_TRUE(form->run(1, 0, 0, {}));
    ASSERT_EQ(devices->printedPages.size(), 1);
    EXPECT_EQ(devices->printedPages.first(), 2);   // one card a page

    // The recorder keeps only page counts, so the same selection is read again and laid out here
    // to get a document whose pages can be saved as pictures.
    auto rows = masters::memberCardRows(store(), form->selection());
    ASSERT_TRUE(rows);
    reporting::ReportJob job;
    // The job only points at the rows, so they must stay alive until runLayout is done.
    job.rows = &*rows;
    auto layout = reporting::openLayout(*reports, QStringLiteral("rpmebcard1"));
    ASSERT_TRUE(layout) << layout.message().toStdString();
    auto doc = reporting::runLayout(*reports, job, *layout);
    ASSERT_EQ(doc->pageCount(), 2);
    const QString stem = home.filePath("card");
    auto written = reporting::writeImages(*doc, stem, QStringLiteral(".png"));
    ASSERT_TRUE(written) << written.message().toStdString();
    // Sorting by name ties images[i] to page i, which the comparison with expected[i] depends on.
    const QStringList images = QDir(home.path()).entryList({"card*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(images.size(), 2);
    const QString expected[] = {QStringLiteral("VIP-2026-0042"), QStringLiteral("C002")};   // blank card number: the customer number
    for (int i = 0; i < 2; ++i) {
        QProcess zbar;
        // An outside program reads the barcode, so the drawing is not checked against its own
        // encoder. --raw leaves out the symbology prefix, and trimmed() below removes the line
        // end. If zbarimg is not installed, waitForFinished returns false and the test fails.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), home.filePath(images[i])});
        ASSERT_TRUE(zbar.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), expected[i]) << images[i].toStdString();
    }
}

TEST_P(CustomerPrints, LabelsFollowTheReviewListAndCancelPrintsNothing)
{
    customer("C001", {{"ctmname", "王大明"}, {"addressc", "台北市一路"}, {"areano", "100"}});
    customer("C002", {{"ctmname", "李小華"}, {"addressc", "台中市二路"}, {"areano", "400"}});
    auto form = open<masters::PLabelCForm>();
    EXPECT_EQ(form->range()->xendno()->text(), "C002");
    // Takes the place of the review window: it may change the counts, and its return value decides
    // whether the run goes on.
    form->review = [](QList<masters::LabelCandidate>& rows) {
        EXPECT_EQ(rows.size(), 2);
        rows[0].count = store::Decimal(3, 0);
        rows[1].count = store::Decimal(0, 0);
        return true;
    };
    ASSERT_TRUE(form->run(1, 0, 0, {}));
    // Counts of 3 and 0 give 3 + 0 = 3 labels, all for C001, and the printout has one page for
    // each label.
    EXPECT_EQ(form->lastLabels().rowCount(), 3);
    ASSERT_EQ(devices->printedPages.size(), 1);
    EXPECT_EQ(devices->printedPages.first(), 3);

    form->review = [](QList<masters::LabelCandidate>&) { return false; };
    // Turning down the review list is not an error: run still succeeds, and the job count stays at
    // 1.
    ASSERT_TRUE(form->run(1, 0, 0, {}));
    EXPECT_EQ(devices->printedPages.size(), 1);

    // No sales document: the tick is refused.
    form->salesTicked(true);
    EXPECT_FALSE(form->salesOnly()->isChecked());
    EXPECT_TRUE(msgs.shown().contains("W無銷貨資料,無法選取此功能"));

    // The QL-570 choice prints the tape layout, or runs plabelcset when it exists.
    form->review = [](QList<masters::LabelCandidate>&) { return true; };
    form->paper()->setValue(6);
    ASSERT_TRUE(form->run(1, 0, 0, {}));
    EXPECT_EQ(devices->printedPages.size(), 2);
    // The file's presence alone changes the outcome, as the form and its settings are the same in
    // the runs before and after it is written.
    QFile script(g.scriptsDir() + QStringLiteral("/plabelcset") + QString::fromLatin1(reporting::kScriptExtension));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The untouched review list gives one label for each of the two customers, hence two rows. On
    // a mismatch the throw comes before openSpreadsheet, so desktop.opened would stay empty and
    // the last check would fail.
    script.write("if (report.rowCount !== 2 || report.value(0, 'xTitle') !== '禾澄美學診所') throw new Error('rows');\n"
                 "report.openSpreadsheet(report.writeCsv(), 0);\n");
    // Closing flushes the buffered text, so the run below reads the whole script.
    script.close();
    desktop.opened.clear();
    ASSERT_TRUE(form->run(1, 0, 0, {}));
    EXPECT_EQ(devices->printedPages.size(), 2);   // the script, not the printer
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_P(CustomerPrints, ReportsWithNothingToShowSaySo)
{
    customer("C001", {{"birthdate", QDate(1980, 3, 9)}, {"datadate", QDate(2026, 1, 1)}});
    auto birth = open<masters::PBirthForm>();
    // The only birthday is in March, so the prefilled month 12 finds nobody and 03 finds one
    // customer.
    EXPECT_EQ(birth->month()->text(), "12");
    ASSERT_TRUE(birth->run(2, 0, 0, {}));
    EXPECT_TRUE(msgs.shown().contains("S 查無資料"));
    EXPECT_EQ(devices->previews, 0);
    birth->month()->setText("03");
    ASSERT_TRUE(birth->run(2, 0, 0, {}));
    EXPECT_EQ(devices->previews, 1);

    auto first = open<masters::PCtmFirstForm>();
    // The birthday form has already left the same message, so without clearing, the check below
    // would pass on the old one.
    msgs.clear();
    ASSERT_TRUE(first->run(2, 0, 0, {}));
    EXPECT_TRUE(msgs.shown().contains("S 查無資料"));
    auto expiry = open<masters::PCtmEndDateForm>();
    msgs.clear();
    ASSERT_TRUE(expiry->run(2, 0, 0, {}));
    EXPECT_TRUE(msgs.shown().contains("S 查無資料"));
    auto tree = open<masters::PMebDiForm>();
    ASSERT_TRUE(tree->run(2, 0, 0, {}));   // an empty tree prints empty, without a message of its own
    // The count goes from 1 to 2: unlike the reports above, the tree reaches the preview even
    // without rows.
    EXPECT_EQ(devices->previews, 2);
}

TEST_P(CustomerPrints, ImportScreenRefusesUnknownFieldsAndRuns)
{
    auto form = open<masters::CustomerImportForm>();
    EXPECT_EQ(form->slotType(1), "C");
    form->slotName(2)->setText("nosuch");
    EXPECT_FALSE(form->acceptSlot(2));
    EXPECT_TRUE(msgs.shown().contains("S客戶基本資料無此欄位，請重新輸入"));
    form->slotName(2)->setText("ctmname");
    // Accepting a known field also fills in the slot's type, which is read next.
    EXPECT_TRUE(form->acceptSlot(2));
    EXPECT_EQ(form->slotType(2), "C");
    QFile f(home.filePath("in.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ctmno,ctmname\nK1,甲\n");
    f.close();
    form->kindGroup()->setValue(2);
    form->fileName()->setText(home.filePath("in.csv"));
    auto r = form->runImport();
    ASSERT_TRUE(r) << r.message().toStdString();
    // The file has a heading line and one record, and only the record becomes a customer.
    EXPECT_EQ(customers(), 1);
}

TEST_P(CustomerPrints, ReviewListCopiesAndCountsAndItsCancelPrintsNothing)
{
    customer("C001", {{"ctmname", "王大明"}, {"addressc", "台北市一路"}});
    customer("C002", {{"ctmname", "李小華"}, {"addressc", "台中市二路"}});
    auto form = open<masters::PLabelCForm>();
    // No review hook is set here, so the form opens its real review window and this function plays
    // the user. As it returns void, ASSERT can be used inside it.
    env->runModal = [](framework::StdForms& f) {
        auto* review = qobject_cast<masters::LabelReviewForm*>(&f);
        ASSERT_NE(review, nullptr);
        ASSERT_EQ(review->grid()->rowCount(), 2);
        EXPECT_EQ(review->grid()->item(0, 2)->text(), "1");
        review->grid()->setCurrentCell(0, 0);
        // The copy lands below row 0 and pushes C002 from row 1 to row 2, which is why the next
        // edit addresses row 2.
        review->copyClick();                          // C001 twice
        review->grid()->item(2, 2)->setText("2.5");   // C002: two labels
        review->grid()->setCurrentCell(2, 0);
        review->insertClick();                        // a blank row, dropped
        review->grid()->item(3, 0)->setText("c9");    // typed in lower case
        review->grid()->item(3, 2)->setText("1");
        review->okClick();
    };
    ASSERT_TRUE(form->run(2, 0, 0, {}));
    QStringList numbers;
    for (int r = 0; r < form->lastLabels().rowCount(); ++r)
        numbers.append(form->lastLabels().value(r, u"ctmno").toString());
    // C001 and its copy give one label each, 2.5 gives two for C002, and c9 gives one in upper
    // case: five labels in grid order.
    EXPECT_EQ(numbers.join(u' '), "C001 C001 C002 C002 C9");
    EXPECT_EQ(devices->previews, 1);

    env->runModal = [](framework::StdForms& f) { qobject_cast<masters::LabelReviewForm*>(&f)->cancelClick(); };
    ASSERT_TRUE(form->run(2, 0, 0, {}));
    // The five labels of the previous run are gone as well; a cancelled review does not leave them
    // behind.
    EXPECT_EQ(form->lastLabels().rowCount(), 0);
    EXPECT_EQ(devices->previews, 1);
}

// GoogleTest expands parameterised suites when it is initialised, so the test written after this
// line is run for the engines too.
VN_INSTANTIATE_ENGINES(CustomerPrints);

TEST_P(CustomerPrints, ACancelledSelectionPrintsNothingAndSaysSo)
{
    customer("C001", {{"ctmname", "王大明"}, {"addressc", "台北市一路"}, {"datadate", QDate(2026, 1, 1)}});
    const QString cancelled = store::cancelledText(false);
    // The user presses the progress window's cancel button as the selection begins.
    auto cancelAtOnce = [](store::CancelFlag& flag) { flag.cancel(); };

    auto cards = open<masters::PMebCardForm>();
    cards->selectionTick = cancelAtOnce;
    // Cancelling the selection gives a failed status with the cancel text, whereas turning down
    // the review list returns ok.
    const store::Status st = cards->run(1, 0, 0, {});
    ASSERT_FALSE(st.isOk());
    EXPECT_EQ(st.message(), cancelled);

    auto labels = open<masters::PLabelCForm>();
    labels->selectionTick = cancelAtOnce;
    bool reviewed = false;
    // The assignment records the call and also returns true. That reviewed stays false shows the
    // run ended before the review step.
    labels->review = [&](QList<masters::LabelCandidate>&) { return reviewed = true; };
    const store::Status ls = labels->run(1, 0, 0, {});
    ASSERT_FALSE(ls.isOk());
    EXPECT_EQ(ls.message(), cancelled);
    EXPECT_FALSE(reviewed);

    EXPECT_TRUE(devices->printedPages.isEmpty());
    // One message from each of the two forms; the status alone would not show that the user was
    // told.
    EXPECT_EQ(msgs.shown().filter(cancelled).size(), 2) << msgs.shown().join(u'\n').toStdString();

    // The watch ends with the selection: the next run prints.
    int ticks = 0;
    // This hook only counts and leaves the flag alone. The same form is used again, so the run
    // would fail here if the earlier cancel were still in force.
    cards->selectionTick = [&](store::CancelFlag&) { ++ticks; };
    ASSERT_TRUE(cards->run(1, 0, 0, {}));
    EXPECT_EQ(devices->printedPages.size(), 1);
    EXPECT_GT(ticks, 0);
}
