// The books' windows offscreen: each opens from its function and is denied
// without rights; every book prints through its layout (both variants) with
// no layout problem; the continuous print walks stored order and stops on
// cancel; the closed years' form stays browse-only and positions by its
// argument; the deletion asks first (No keeps everything); the template
// chooser takes only a blank; print windows opened by a form take its rights.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/bookwindows.h"
#include "accounting/cashform.h"
#include "accounting/voucherwindows.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "support/messages.h"
#include "support/qtprint.h"
#include "support/recordingdesktop.h"
#include "reporting/exportscript.h"
#include "reporting/listexport.h"
#include "../reporting/xlsxread.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QApplication>

using namespace vn;

namespace {

// Stands in for the printing devices. A print through it leaves exactly one entry in errors, an
// empty string when the document reports no error, so a test can check the number of prints and
// their outcome with one comparison. The two preview calls do nothing.
struct Devices : reporting::ReportDevices {
    QStringList errors;
    int printed = 0;
    store::Status print(reporting::ReportSession&, reporting::ReportDocument& doc, reporting::PageSpan, const QStringList&) override
    {
        // The count itself is dropped. The call comes first so that error() is read after the
        // pages have been worked out, not before.
        doc.pageCount();
        errors.append(doc.error());
        ++printed;
        return store::Status::ok();
    }
    void enginePreview(reporting::ReportSession&, reporting::ReportDocument&, const QStringList&) override {}
    void previewWindow(reporting::ReportSession&, reporting::ReportJob&, const QString&) override {}
};

class BookScreens : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip in the base SetUp returns only from the base, so it has to be asked for here
        // before anything touches the store.
        if (IsSkipped())
            return;
        g.home = temp().dir->path();
        for (const char* sub : {"rpt", "scripts", "tmp"})
            QDir(g.home).mkpath(QString::fromLatin1(sub));
        g._xtemppath = g.home + QStringLiteral("/tmp/");
        const QString rpt = core::resourceDir() + QStringLiteral("/rpt/");
        for (const QString& f : QDir(rpt).entryList(QDir::Files))
            QFile::copy(rpt + f, g.home + QStringLiteral("/rpt/") + f);
        // The report session takes ownership of the devices, so a plain pointer is kept for the
        // tests before the move. It is good only as long as reports lives.
        auto d = std::make_unique<Devices>();
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->reports = reports.get();
        env->registry = &registry;
        accounting::registerScreens(registry);
        g.setmark("3", core::m3_242_acamtdec, "2");
        g.setmark(" ", core::m31_datetype, "2");
        // The opening balances match: 100 on the debit side of 1101-000 here and, by the next
        // statement, 100 on the credit side of 3101-000. The totals test at the end counts on both
        // figures.
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname, kindno, short, remaina) VALUES "
                                "('1101-000', '現金', '11', '', 100), ('4101-000', '營業收入', '41', '-', 0), ('3101-000', '股本', '31', '-', 0)"));
        ASSERT_TRUE(store().run("UPDATE ga.items SET remainb = 100 WHERE itemno = '3101-000'"));
        // A2 is posted before A1 on purpose: stored order then differs from both number and date
        // order, which the continuous print test needs to tell them apart.
        post("A2", QDate(2011, 3, 2));
        post("A1", QDate(2011, 3, 1));
        post("A3", QDate(2011, 3, 3));
        for (auto [no, d] : {std::pair{"H2", "2010-05-02"}, {"H1", "2010-05-01"}}) {
            ASSERT_TRUE(store().run("INSERT INTO ga.hacc (accno, accdate, indate, memo, tpricea, tpriceb) VALUES (:a, :d, :d, 'm', 5, 5)",
                                    {{"a", no}, {"d", d}}));
            ASSERT_TRUE(store().run("INSERT INTO ga.hacitem (accno, accdate, itemno, pricea, priceb, memo, line_no) VALUES "
                                    "(:a, :d, '1101-000', 5, 0, 'memo', 1), (:a, :d, '4101-000', 0, 5, '', 2)",
                                    {{"a", no}, {"d", d}}));
        }
        ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate) VALUES ('C1', '2011-03-01')"));
        ASSERT_TRUE(store().run("INSERT INTO ga.cacitem (accno, accdate, itemno, pricea, priceb, line_no) VALUES ('C1', '2011-03-01', '4101-000', 0, 3, 1)"));
    }
    // Posts one balanced voucher of 10 in its own transaction, so three calls leave 30 on each
    // side. A failed ASSERT here returns only from this helper; SetUp itself would carry on.
    void post(const char* no, QDate d)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = d;
        v.indate = d;
        v.lines = {line("1101-000", "10", "0", "sale"), line("4101-000", "0", "10")};
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    // Both marks are set before fixRightsMode, which must see them in place. Screens started
    // before this call are not held to rights; the tests call it only once those are done.
    void passwordsOn()
    {
        g.setmark(QString(), core::m40_password, "1");
        g.setmark("2", core::m2_346_loginmode, "1");
        core::fixRightsMode(g);
    }
    // Members are destroyed from last to first, so env goes before the report session, desktop and
    // registry it was given. Keep that order when adding members.
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    Devices* devices = nullptr;
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

// A function by its registry name and its menu place. The same pad and bar are compared with the
// registry entry and passed as the first two arguments of start().
struct Function {
    const char* name;
    int pad, bar;
};
const Function kFunctions[] = {{"pacc", 13, 1},    {"ppriacc", 12, 3},  {"pcashlist", 13, 2}, {"pditem", 13, 3},
                               {"ptrial", 13, 5},  {"pincome", 13, 6},  {"passeta", 13, 7},   {"passetb", 13, 8},
                               {"hacc", 16, 85},   {"pacch", 16, 86},   {"pditemh", 16, 87},  {"pdmemo", 16, 88},
                               {"accdel", 16, 89}};

TEST_P(BookScreens, EachOpensFromItsFunctionAndIsDeniedWithoutRights)
{
    for (const Function& c : kFunctions) {
        SCOPED_TRACE(c.name);
        const auto* e = registry.entry(QLatin1String(c.name));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, c.pad);
        EXPECT_EQ(e->function->bar, c.bar);
        auto screen = registry.make(*env, QLatin1String(c.name));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->start({c.pad, c.bar}));
        screen->release();
    }
    // These have no row in the table above, so they are only checked for being registered. Of
    // them, pcashacc and phacc are also started at the end of this test.
    for (const char* name : {"haccsfmt", "stdacfmt", "seekhacc", "lookhaccbrs", "lookhacc", "pcashacc", "phacc"})
        EXPECT_TRUE(registry.contains(QLatin1String(name))) << name;
    EXPECT_EQ(registry.entry("pcashlist")->modality, framework::Modality::Modeless);
    passwordsOn();
    for (const Function& c : kFunctions) {
        SCOPED_TRACE(c.name);
        msgs.clear();
        auto screen = registry.make(*env, QLatin1String(c.name));
        EXPECT_FALSE(screen->start({c.pad, c.bar}));
        // value(0) gives an empty string when nothing was shown, so a silent refusal fails the
        // comparison instead of reading past the list. The clear() before each start keeps an
        // earlier window's message from passing for this one.
        EXPECT_EQ(msgs.shown().value(0), "W您沒有使用本功能的權限");
    }
    // Print windows opened by a form take the form's function, not every right.
    for (auto [name, pad, bar] : {std::tuple{"pcashacc", 12, 2}, {"phacc", 16, 85}}) {
        msgs.clear();
        auto screen = registry.make(*env, QLatin1String(name));
        // The pad and bar are those of the form that opens the window: 16, 85 is the place of hacc
        // in the table, and 12, 2 is where the cash form is started further down.
        EXPECT_FALSE(screen->start({pad, bar, QStringLiteral("C1")})) << name;
    }
}

// The history vouchers' print window and list, as their users read them.
TEST_P(BookScreens, HistoryWindowsShowTheirCaptions)
{
    struct Case {
        const char* window;
        const char* title;
        // Left empty for a window without a list, of which only the title is compared. The texts
        // are matched with their padding: the first header of lookhacc begins with a space, that
        // of lookacc does not.
        QStringList headers;
    } cases[] = {
        {"phacc", "歷史傳票列印視窗", {}},
        {"pcashacc", "現金傳票列印視窗", {}},
        {"lookhacc", "會計傳票瀏覽", {" 傳票編號 ", "傳票日期", "主   要   摘   要   ", "傳票總金額"}},
        {"lookacc", "會計傳票瀏覽", {"傳票編號 ", "傳票日期", "主     要     摘     要   ", "傳票總金額"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto screen = registry.make(*env, QLatin1String(c.window));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(c.title));
        if (c.headers.isEmpty())
            continue;
        auto* list = screen->findChild<QTableWidget*>();
        ASSERT_NE(list, nullptr);
        QStringList shown;
        for (int i = 0; i < list->columnCount(); ++i)
            shown << list->horizontalHeaderItem(i)->text();
        EXPECT_EQ(shown, c.headers);
    }
}

TEST_P(BookScreens, EveryBookPrintsThroughItsLayouts)
{
    // Ten of the thirteen functions are printed under each variant, twenty prints in all.
    for (const char* variant : {"0", "1"}) {
        g.setmark("3", reporting::m3_253_rptvariant, variant);
        for (const Function& c : kFunctions) {
            const QString name = QLatin1String(c.name);
            // These three are tested further down through their own classes, started with the same
            // pad and bar.
            if (name == "hacc" || name == "accdel" || name == "ppriacc")
                continue;
            SCOPED_TRACE(std::string(c.name) + " " + variant);
            auto screen = registry.make(*env, name);
            ASSERT_TRUE(screen->start({c.pad, c.bar}));
            auto* w = qobject_cast<accounting::BookWindow*>(screen.get());
            ASSERT_NE(w, nullptr);
            // The pointer is null in a window that has no account field, so it is tested before
            // use.
            if (w->detailAccount)
                w->detailAccount->setText(QStringLiteral("1101-000"));
            // The range must cover the fixture's dates, here the March 2011 vouchers; the closed
            // years' ledger below needs only its end moved to the end of 2010. The memo searched
            // for after that is the text SetUp gave the first line of H1 and H2.
            if (name == "pcashlist") {
                auto* range = qobject_cast<accounting::CashBookWindow*>(w)->range;
                range->xbeginno()->setText(g.dateText(QDate(2011, 3, 1)));
                range->xendno()->setText(g.dateText(QDate(2011, 3, 31)));
            }
            if (name == "pditemh")
                qobject_cast<accounting::LedgerWindow*>(w)->range->xendno()->setText(g.dateText(QDate(2010, 12, 31)));
            if (name == "pdmemo")
                qobject_cast<accounting::MemoQueryWindow*>(w)->memo->setText(QStringLiteral("memo"));
            devices->errors.clear();
            msgs.clear();
            ASSERT_TRUE(w->print(1, 0, 0, {})) << msgs.shown().join(" | ").toStdString();
            // One empty entry means one print and no layout error. A second print, no print at all
            // or an error text would each fail this.
            EXPECT_EQ(devices->errors, QStringList{QString()}) << msgs.shown().join(" | ").toStdString();
            screen->release();
        }
    }
}

TEST_P(BookScreens, StatementWindowsCloseWithoutStockValuesInPeriodicMode)
{
    g.setmark("3", core::m3_241_invmethod, "1");
    g.setmark("3", core::m3_247_trialstock, "1");
    for (const Function& c : kFunctions) {
        const QString name = QLatin1String(c.name);
        if (name != "ptrial" && name != "pincome" && name != "passeta" && name != "passetb")
            continue;
        SCOPED_TRACE(c.name);
        msgs.clear();
        auto screen = registry.make(*env, name);
        // The result of start() is left unread: what counts is the message and that the window has
        // released itself.
        screen->start({c.pad, c.bar});
        EXPECT_EQ(msgs.shown().value(0), QStringLiteral("S檔內無存貨總值資料"));
        EXPECT_TRUE(screen->isReleased());
    }
    // The closed years' ledger shows the year of its begin date from the start.
    auto ledger = registry.make(*env, "pditemh");
    ASSERT_TRUE(ledger->start({16, 87}));
    EXPECT_EQ(qobject_cast<accounting::LedgerWindow*>(ledger.get())->year->text(), "2010");
}

TEST_P(BookScreens, RangePrintsTakeTheTypingInTheirFirstFieldAsTheyOpen)
{
    struct Case {
        const char* name;
        int pad, bar;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"ppriacc", 12, 3}, {"pitems", 14, 1}, {"pmodel", 11, 3}, {"pctmitem", 11, 1}, {"psupitem", 11, 2}}) {
        SCOPED_TRACE(c.name);
        auto screen = registry.make(*env, QLatin1String(c.name));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->start({c.pad, c.bar}));
        screen->show();
        // Qt reports a focus widget only for the active window, so the check below has to wait for
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        auto* first = screen->findChild<QLineEdit*>(QStringLiteral("xbeginno"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), first);
        first->clear();
        // The key goes to whatever holds the focus, not straight to the field, so the text arrives
        // only if the focus really stands there. The field is cleared first so that a default
        // value cannot pass for the typing.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        EXPECT_TRUE(first->text().startsWith(u'1')) << first->text().toStdString();
        screen->release();
    }
}

TEST_P(BookScreens, ContinuousPrintWalksStoredOrderAndStopsOnCancel)
{
    auto walk = accounting::vouchersInRange(store(), "A1", "A3");
    ASSERT_TRUE(walk);
    EXPECT_EQ(*walk, (QStringList{"A2", "A1", "A3"}));
    accounting::ContinuousVoucherWindow w(*env);
    ASSERT_TRUE(w.start({12, 3}));
    // The window opens with the lowest and highest numbers, although A2 was stored first.
    EXPECT_EQ(w.from->text().trimmed(), "A1");
    EXPECT_EQ(w.to->text().trimmed(), "A3");
    auto all = w.print(1, 0, 0, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, 3);
    EXPECT_EQ(devices->printed, 3);
    int asked = 0;
    // The callback is asked before each voucher with the number done so far, and true stops the
    // print. Here it is asked with 0 and lets A2 print, then asked with 1 and stops, so the result
    // is 1.
    auto some = w.print(1, 0, 0, {}, [&](int done, int total) {
        EXPECT_EQ(total, 3);
        EXPECT_EQ(done, asked);
        return ++asked > 1;
    });
    ASSERT_TRUE(some);
    EXPECT_EQ(*some, 1);
    w.from->setText("A3");
    w.to->setText("A1");
    // A range whose start lies after its end is no error: it prints nothing and answers 0.
    EXPECT_EQ(*w.print(1, 0, 0, {}), 0);
}

TEST_P(BookScreens, HistoryFormIsBrowseOnlyAndPositions)
{
    struct Case {
        QVariantList args;
        const char* shown;
    };
    // A known number is stood on; an unknown one, or none, leads to H1, the first by number,
    // though SetUp stored H2 before it.
    for (const Case& c : std::initializer_list<Case>{{{16, 85, "H2"}, "H2"}, {{16, 85, "ZZ"}, "H1"}, {{16, 85}, "H1"}}) {
        accounting::HistoryVoucherForm form(*env);
        ASSERT_TRUE(form.start(c.args));
        EXPECT_EQ(form.current().trimmed(), c.shown);
        EXPECT_EQ(form.pcondflag, 2);
        EXPECT_EQ(form.lines->rowCount(), 2);
        // Steps stop at either end instead of failing or wrapping round: from H2 a step forward
        // stays on H2, and two back from H2 stop at H1.
        form.step(1);
        EXPECT_EQ(form.current().trimmed(), "H2");
        form.step(1);
        EXPECT_EQ(form.current().trimmed(), "H2");
        form.step(-2);
        EXPECT_EQ(form.current().trimmed(), "H1");
        EXPECT_EQ(form.pcondflag, 2);
    }
    // The query window: a typed number answers at once; cancel answers nothing.
    accounting::HistoryQueryWindow q(*env);
    ASSERT_TRUE(q.start());
    q.number->text1()->setText("H2");
    q.ok();
    // The number comes back padded with blanks to ten characters, as does NOSHOW below.
    EXPECT_EQ(q.unloadValue().toString(), "H2        ");
    accounting::HistoryQueryWindow q2(*env);
    ASSERT_TRUE(q2.start());
    q2.cancel();
    EXPECT_TRUE(q2.unloadValue().toString().isEmpty());
    // The template chooser takes only a blank; its cancel answers NOSHOW.
    accounting::TemplateChooser t(*env);
    ASSERT_TRUE(t.start());
    t.number->setText("T1");
    EXPECT_FALSE(t.ok());
    t.cancel();
    EXPECT_EQ(t.unloadValue().toString(), "NOSHOW    ");
}

TEST_P(BookScreens, DeletionAsksFirst)
{
    accounting::HistoryDeletionWindow w(*env);
    ASSERT_TRUE(w.start({16, 89}));
    // A range of one day takes in H1 alone, hence one voucher and two lines in the question. After
    // the Yes, H2 remains with its own two lines.
    w.range->xbeginno()->setText(g.dateText(QDate(2010, 5, 1)));
    w.range->xendno()->setText(g.dateText(QDate(2010, 5, 1)));
    msgs.answer(7);   // No
    EXPECT_FALSE(w.deleteNow());
    EXPECT_TRUE(msgs.shown().value(0).contains(QStringLiteral("1 張、分錄 2 筆"))) << msgs.shown().value(0).toStdString();
    EXPECT_EQ(count("ga.hacc"), 2);
    msgs.clear();
    msgs.answer(6);   // Yes
    EXPECT_TRUE(w.deleteNow());
    EXPECT_EQ(msgs.shown().last(), QStringLiteral("S資料已刪除完畢"));
    EXPECT_EQ(count("ga.hacc"), 1);
    EXPECT_EQ(count("ga.hacitem"), 2);
}

TEST_P(BookScreens, CashFormPrintsWithItsOwnRights)
{
    QVariant opened;
    // Replaces the modal run: it notes which window was opened and releases it, so that
    // printVoucher() returns without anyone at the screen.
    env->runModal = [&](framework::StdForms& f) {
        opened = f.formsetName();
        f.release();
    };
    accounting::CashVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 2}));
    form.printVoucher();
    EXPECT_EQ(opened.toString(), "pcashacc");
    EXPECT_EQ(form.cAccno.trimmed(), "C1");
}

TEST_P(BookScreens, TotalsRowsCountRowsAndSumOnlySummingColumns)
{
    const QString scripts = core::resourceDir() + QStringLiteral("/scripts/");
    for (const char* script : {"ex_pditem", "ex_ptrial"})
        EXPECT_TRUE(reporting::compileScript(scripts + QLatin1String(script) + QStringLiteral(".js"))) << script;
    ASSERT_TRUE(reporting::listEndStep("pditem_e"));
    // The other spelling is used further down as ptrial_e: the step is found whatever the case of
    // its name.
    ASSERT_TRUE(reporting::listEndStep("PTRIAL_E"));
    auto trial = accounting::trialBalance(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
    ASSERT_TRUE(trial);
    struct Case {
        const char* lastType;   // the type letter of column 8
        // Each entry is the column letter, the cell's kind and its value. Opening balances give
        // 100 a side, the three vouchers 30, and the closing columns 100 + 30 = 130. Column B
        // holds a name and has no total.
        QStringList totals;     // the last row's cells of columns A to H
    };
    for (const Case& c : std::initializer_list<Case>{
             {"S", {"A s 總計:共   3 筆", "C n 100", "D n 100", "E n 30", "F n 30", "G n 130", "H n 130"}},
             // A column that does not sum stays empty, whatever the export put there.
             {"N", {"A s 總計:共   3 筆", "C n 100", "D n 100", "E n 30", "F n 30", "G n 130"}}}) {
        reporting::ListDefinition list;
        list.cFldtype = {"C,0,0010,11,10,00,科目代號,itemno", "C,0,0030,11,10,00,科目名稱,itemname",
                         "S,2,0014,11,10,00,期前借方,pricea",  "S,2,0014,11,10,00,期前貸方,priceb",
                         "S,2,0014,11,10,00,本期借方,pricea1", "S,2,0014,11,10,00,本期貸方,priceb1",
                         "S,2,0014,11,10,00,借方餘額,tpricea", QString(c.lastType) + ",2,0014,11,10,00,貸方餘額,tpriceb"};
        // The step is built from the variables of this trial balance, so it must be made after the
        // query and set before the export.
        list.cEndprg.program = reporting::listEndStep("ptrial_e")(trial->variables);
        auto made = reporting::eprint(*reports, trial->rows, list);
        ASSERT_TRUE(made) << made.message().toStdString();
        const test::SheetContents sheet = test::readSheet(made->path);
        ASSERT_TRUE(sheet.ok);
        // The cells of the last row, without their references.
        QString lastRow;
        // Stripping the letters from a reference such as C5 leaves its row. The loop keeps the
        // last one seen, which relies on the cells being listed row by row.
        for (const QString& cell : sheet.cells)
            lastRow = cell.section(u' ', 0, 0).remove(QRegularExpression(QStringLiteral("[A-Z]+")));
        QStringList last;
        // The second pass picks that row's cells and drops the row number, so C5 n 100 becomes C n
        // 100 and the expected totals do not depend on how many rows come before.
        for (const QString& cell : sheet.cells)
            if (cell.section(u' ', 0, 0).remove(QRegularExpression(QStringLiteral("[A-Z]+"))) == lastRow && cell.at(0) <= u'H')
                last.append(cell.section(u' ', 0, 0).remove(QRegularExpression(QStringLiteral("[0-9]+"))) + u' ' + cell.section(u' ', 1));
        EXPECT_EQ(last, c.totals) << c.lastType;
    }
}

// TEST_P bodies run only for the parameters an instantiation gives them; without this line none of
// the tests above would run.
VN_INSTANTIATE_ENGINES(BookScreens);

} // namespace
