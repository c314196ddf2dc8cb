// The sales-return slip and the return form's screens: the work table per
// format (filler rows to multiples of 10, the empty return, 不印單價 in the
// plain and the size formats), the size grouping's order and sums, the
// header and customer variables, the four layouts laid out and one written
// to a PDF offscreen; the return form opened from its function with the
// buttons of unregistered popups disabled, its print button opening the
// slip window with the form's print and adjust rights, the batch pick.

#include "trade/batchpick.h"
#include "trade/returnslip.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/render.h"
#include "reporting/reportfixture.h"
#include "reporting/xreport.h"
#include "schema/builtdb.h"
#include "schema/ga.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "support/messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

namespace vn::trade {
namespace {

using reporting::ReportTable;

// Values go through the report's own display text, so a number reads with its decimals ("6.000")
// and not as stored. Trimming takes off field padding, which makes a blank filler cell compare
// equal to "".
QStringList column(const ReportTable& t, const char* name)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << reporting::displayText(t.value(r, QString::fromLatin1(name))).trimmed();
    return out;
}

// Each test gets a fresh store, settings, registry and report session. A window that a form opens
// modally comes to runModal, which hands it to the test's drive function in place of a user.
class ReturnSlipTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // An ASSERT or skip in the base SetUp ends just that function, so without this check the
        // lines below would run on a store that was not built.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        core::Globals& g = home.g;
        g.setmark("", m250_qtydec, "0");
        g.setmark("", m251_pricedec, "2");
        g.setmark("", m252_amountdec, "0");
        g.setmark("", core::m263_outbackmode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        // The marks cut a goods code by character position: 01 to 04 is the group and 05 to 05 the
        // size, so "AB01S" falls into group "AB01" and size "S".
        g.setmark("2", m2_348_szgroupbeg, "01");
        g.setmark("2", m2_350_szgroupend, "04");
        g.setmark("2", m2_352_szsizebeg, "05");
        g.setmark("2", m2_354_szsizeend, "05");
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"idno", "12345678"}, {"tel1", "02-2345678"}});
        // The bare group code is a goods record too, so the size format has a name to find for it.
        add("st.goods", {{"goodno", "AB01"}, {"goodname", "上衣組"}});
        add("st.goods", {{"goodno", "AB01S"}, {"goodname", "上衣S"}});
        add("st.goods", {{"goodno", "AB01M"}, {"goodname", "上衣M"}});
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->reports = home.session.get();
        // Runs in place of a modal loop. A step in drive may have closed the window already, so it
        // is released here just when that has not happened; with no drive set it closes at once.
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
            if (!f.isReleased())
                f.release();
        };
        registerScreens(registry);
    }
    // A stored return with `count` lines of AB01S at 100, or the lines given.
    void storeReturn(const char* number, int count, const char* customer = "C1")
    {
        // The header's amounts are fixed whatever the count: 400 equals the lines' sum for four
        // lines of 100, and the other counts keep 400 as well. Tests that expect 400 therefore
        // check the header's value, not a sum.
        add("st.outback", {{"tradeno", number}, {"ctmno", customer}, {"tradedate", QDate(2026, 12, 5)}, {"salesno", "E01"},
                           {"amount", 400}, {"tax", 20}, {"tamount", 420}});
        for (int i = 1; i <= count; ++i)
            add("st.obitem", {{"tradeno", number}, {"line_no", i}, {"goodno", "AB01S"}, {"tradeqty", 1}, {"saleprice", 100}});
    }

    test::ReportHome home;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    // Holds the address of registry and a pointer to home's session. It is declared after both, so
    // it is destroyed before them.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
    std::function<void(framework::StdForms&)> drive;
};

TEST_P(ReturnSlipTest, RowsPerFormat)
{
    storeReturn("R4", 4);
    storeReturn("R10", 10);
    storeReturn("R11", 11);
    storeReturn("R0", 0);
    struct Case {
        const char* format;
        const char* number;
        bool noPrices;
        const char* layout;
        int rows;
        int marker;   // the row holding ***以下空白***, -1 for none
    };
    // Four lines are filled to 10 with the marker in row 4, counted from 0, right after the last
    // line. Ten lines are already a multiple, so there is neither filler nor marker. Eleven go to
    // 20, no lines stay at no rows, and the unknown format "9" takes the plain layout.
    for (const Case c : {Case{"0", "R4", false, "rpoutbackfmt", 10, 4}, {"0", "R10", false, "rpoutbackfmt", 10, -1},
                         {"1", "R11", true, "rpoutbackfmta5", 20, 11}, {"2", "R0", false, "rpoutbackfmt300", 0, -1},
                         {"9", "R4", false, "rpoutbackfmt", 10, 4}}) {
        SCOPED_TRACE(std::string(c.format) + " " + c.number);
        home.g.setmark("2", reporting::m2_163_sretfmt, QString::fromLatin1(c.format));
        auto slip = returnSlip(store(), home.g, QString::fromLatin1(c.number), c.noPrices);
        ASSERT_TRUE(slip) << slip.message().toStdString();
        EXPECT_EQ(slip->layout, QLatin1String(c.layout));
        // Has to stop the test on a wrong count, since first() and last() below must not be called
        // on an empty list.
        ASSERT_EQ(slip->rows.rowCount(), c.rows);
        const QStringList goods = column(slip->rows, "goodno");
        EXPECT_EQ(goods.indexOf("***以下空白***"), c.marker);
        // Lines keep their goods; the goods names come along; filler rows are blank.
        if (c.rows > 0) {
            EXPECT_EQ(column(slip->rows, "goodname").first(), "上衣S");
            // With a marker the last row is filler and has no name; in the exact ten it is a real
            // line.
            EXPECT_EQ(column(slip->rows, "goodname").last(), c.marker >= 0 ? "" : "上衣S");
        }
        // Suppressed prices are zeros, not blanks, in the rows. The text has four decimals
        // although the price setting is 2.
        const QString price = c.noPrices ? QStringLiteral("0.0000") : QStringLiteral("100.0000");
        if (c.rows > 0)
            EXPECT_EQ(column(slip->rows, "saleprice").first(), price);
        EXPECT_EQ(decimalOf(slip->variables.value("nAmount")), Decimal(c.noPrices ? 0 : 400));
        // The price caption is empty exactly when prices are suppressed; comparing the two flags
        // covers both directions.
        EXPECT_EQ(slip->variables.value("cCapprice").toString().isEmpty(), c.noPrices);
    }
}

TEST_P(ReturnSlipTest, SizeFormatGroupsAndKeepsPrices)
{
    home.g.setmark("2", reporting::m2_163_sretfmt, "3");
    // Neither customer C9 nor staff E01 is on file here, which the checks of blank variables at
    // the end depend on.
    add("st.outback", {{"tradeno", "R1"}, {"ctmno", "C9"}, {"salesno", "E01"}, {"amount", 600}, {"tax", 30}});
    for (const auto& [line, goods, qty, price] : {std::tuple{1, "AB01S", 2, 100}, {2, "AB01M", 3, 100}, {3, "AB01S", 1, 100}, {4, "AB01S", 5, 80}})
        add("st.obitem", {{"tradeno", "R1"}, {"line_no", line}, {"goodno", goods}, {"tradeqty", qty}, {"saleprice", price}});
    auto slip = returnSlip(store(), home.g, "R1", true);
    ASSERT_TRUE(slip) << slip.message().toStdString();
    EXPECT_EQ(slip->layout, "rpoutbackfmts");
    // Two grouped rows plus eight filler rows.
    ASSERT_EQ(slip->rows.rowCount(), 10);
    EXPECT_EQ(column(slip->rows, "goodno").mid(0, 3), (QStringList{"AB01", "AB01", "***以下空白***"}));
    // Key order is the group code then the price text: "AB01100.00" before "AB0180.00".
    EXPECT_EQ(column(slip->rows, "rem").mid(0, 2), (QStringList{"M/3,S/3", "S/5"}));
    EXPECT_EQ(column(slip->rows, "tradeqty").mid(0, 2), (QStringList{"6.000", "5.000"}));
    EXPECT_EQ(column(slip->rows, "saleprice").mid(0, 2), (QStringList{"100.0000", "80.0000"}));
    EXPECT_EQ(column(slip->rows, "ctmgno").mid(0, 2), (QStringList{"AB01", "AB01"}));
    // The trimmed text compared above would look the same for another width, so the column's
    // definition is checked by itself.
    EXPECT_EQ(slip->rows.fields()[slip->rows.column(u"ctmgno")], store::FieldDef::of("ctmgno", "C(25)"));
    // Filler rows carry on the line numbers, so the tenth row is numbered 10.
    EXPECT_EQ(column(slip->rows, "line_no").last(), "10.0");
    // The group code names a goods record here, so its name comes along.
    EXPECT_EQ(column(slip->rows, "goodname").first(), "上衣組");
    // 不印單價 clears only the header's values; a customer not on file leaves blanks; no staff name.
    EXPECT_EQ(decimalOf(slip->variables.value("nAmount")), Decimal(0));
    EXPECT_EQ(decimalOf(slip->variables.value("nTax")), Decimal(0));
    // Blanks come at the field's width, 8 and 20, while the customer's name below is an empty
    // string.
    EXPECT_EQ(slip->variables.value("cIdno").toString(), QString(8, u' '));
    EXPECT_EQ(slip->variables.value("cTel").toString(), QString(20, u' '));
    EXPECT_EQ(slip->variables.value("cCtmname").toString(), QString());
    EXPECT_EQ(slip->variables.value("cSalesname").toString(), QString(10, u' '));
    EXPECT_EQ(slip->variables.value("cSalesno").toString().trimmed(), "E01");
}

TEST_P(ReturnSlipTest, EveryLayoutLaysOutTheSlipAndOneBecomesAPdf)
{
    storeReturn("R4", 4);
    for (const char* format : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(format);
        home.g.setmark("2", reporting::m2_163_sretfmt, QString::fromLatin1(format));
        auto slip = returnSlip(store(), home.g, "R4", false);
        ASSERT_TRUE(slip);
        auto layout = reporting::openLayout(*home.session, slip->layout);
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        // The job points at the slip's rows and does not own them, so slip has to stay alive while
        // the layout runs.
        job.rows = &slip->rows;
        job.variables = slip->variables;
        job.nTotpage = 1;
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        EXPECT_EQ(doc->pageCount(), 1);
        // The other three formats end after the layout check; the PDF is made from the plain one.
        if (QLatin1String(format) != u"0")
            continue;
        const QString pdf = home.path(QStringLiteral("slip.pdf"));
        ASSERT_TRUE(reporting::writePdf(*doc, pdf));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The text check needs the pdftotext tool. Where it is not installed the test still
        // passes, with the PDF written but its words unread.
        if (pdftotext.isEmpty())
            continue;
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Both the extracted and the expected text are brought to the same compatibility form
        // (NFKC), so a glyph mapped to a variant code point still matches. The total 420 is
        // expected in figures and in words, 肆佰貳拾圓整.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // (The text layer drops digits that follow a letter, "R4" reads "R": the page itself shows them.)
        for (const char* expected : {"銷貨退回單", "退貨單號", "王小明", "上衣S", "***以下空白***", "肆佰貳拾圓整", "420"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected).normalized(QString::NormalizationForm_KC))) << expected;
    }
}

TEST_P(ReturnSlipTest, TheFormOpensFromItsFunctionAndPrintsThroughTheSlipWindow)
{
    for (const char* name : {"outpback", "poutpback"}) {
        const auto* e = registry.entry(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, 3);
        EXPECT_EQ(e->function->bar, 3);
    }
    EXPECT_TRUE(registry.contains("opgoodaddo"));
    storeReturn("R4", 4);
    // Set before the form is made, so that the warehouse field is there to be checked further
    // down.
    home.g.setmark("5", m5_155_warehouse, "1");
    auto made = registry.make(*env, "outpback");
    auto* form = dynamic_cast<TradeForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({3, 3}));
    EXPECT_EQ(form->windowTitle(), "客戶銷貨退貨資料管理系統");
    EXPECT_EQ(form->document().lines().reccount(), 4);
    EXPECT_EQ(form->gridFields(), (QStringList{"line_no", "goodno", "goodname", "unit", "tradeqty", "saleprice", "lineamount"}));
    // Popups show disabled until a screen has their name; the browse list,
    // the tax, quantity, goods and customer popups and this area's batch
    // pick are there.
    EXPECT_TRUE(form->button("browbtn")->isEnabled());
    for (const char* b : {"taxbtn", "qtybtn", "goodsbtn", "ctmquery", "batchbtn"})
        EXPECT_TRUE(form->button(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(form->button("salebtn")->isEnabled());
    // Currency and rate hidden without main setting 278; the warehouse shown with the warehouse add-on.
    EXPECT_TRUE(form->findChild<QWidget*>("curtype")->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("exrate")->isHidden());
    EXPECT_FALSE(form->findChild<QWidget*>("stno")->isHidden());

    // Print opens the slip window with the return's number; it prints through the report output.
    bool opened = false;
    // The ASSERT_NE in here leaves just the lambda, so the test checks opened after printing to
    // prove that the slip window really came up.
    drive = [&](framework::StdForms& f) {
        auto* slip = dynamic_cast<ReturnSlipForm*>(&f);
        ASSERT_NE(slip, nullptr);
        opened = true;
        EXPECT_EQ(slip->windowTitle(), "銷退單列印選擇");
        EXPECT_EQ(slip->numberField()->text().trimmed(), "R4");
        EXPECT_FALSE(slip->noPricesBox()->isChecked());
        EXPECT_TRUE(slip->run(reporting::PrintPreviewWindow, 0, 0, QString()));
    };
    form->cmdmenu()->printprg();
    EXPECT_TRUE(opened);
    // No slip format is set in this test, so the preview uses the plain layout.
    EXPECT_EQ(home.devices->previews, QStringList{"rpoutbackfmt"});

    // A new return, its lines from the batch pick.
    drive = [&](framework::StdForms& f) {
        auto* pick = dynamic_cast<BatchPickForm*>(&f);
        ASSERT_NE(pick, nullptr);
        // The range takes in both ends by code: AB01M is row 0 and AB01S row 1, while AB01 sorts
        // before the start and stays out.
        pick->field("goodsfrom")->setText("AB01M");
        pick->field("goodsto")->setText("AB01S");
        pick->bringInClicked();
        ASSERT_EQ(pick->grid()->rowCount(), 2);
        // Just the second row is ticked, with quantity 4, so the first line of the return must be
        // AB01S and not AB01M.
        pick->setRow(1, true, "4");
        pick->confirm();
    };
    // The pick needs a document in entry, and the number and customer are filled in so that it can
    // be saved at the end.
    ASSERT_TRUE(form->cmdmenu()->newClick());
    ASSERT_TRUE(form->document().header().setValues({{"tradeno", "R5"}, {"ctmno", "C1"}}));
    form->batchPick();
    ASSERT_TRUE(form->document().lines().go(1));
    EXPECT_EQ(form->document().lines().value("goodno").toString().trimmed(), "AB01S");
    auto saved = form->document().save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    form->release();
}

TEST_P(ReturnSlipTest, TheBrowseSetNamesCustomerStaffAndVoucher)
{
    // The browse set also reads the voucher table, so that database is built and put in the
    // catalog before the set is opened.
    build(schema::_indexga);
    store().catalog().addDatabase(schema::gaDefinition());
    storeReturn("R1", 1);
    storeReturn("R2", 0, "C9");
    // storeReturn sets no voucher number, so R1 gets its own here; R2 stays without one and with a
    // customer not on file.
    ASSERT_TRUE(store().run("UPDATE st.outback SET accno = 'V1' WHERE tradeno = 'R1'"));
    add("st.sales", {{"salesno", "E01"}, {"salesname", "陳業務"}});
    add("ga.acc", {{"accno", "V1"}, {"accdate", QDate(2026, 12, 6)}, {"memo", "銷退轉帳"}});
    store::DataSession session(store());
    auto set = session.openViewDef(returnBrowseSet(), store::Buffering::None);
    ASSERT_TRUE(set) << set.message().toStdString();
    store::Cursor& c = **set;
    // R2 must stay in the list although its customer and voucher are missing.
    ASSERT_EQ(c.reccount(), 2);
    ASSERT_TRUE(c.first());
    QStringList rows;
    for (int r = 0; r < c.reccount(); ++r) {
        ASSERT_TRUE(c.go(r + 1));
        // A missing date turns into an empty text, so R2 reads "R2||陳業務||" with its gaps visible.
        rows << QStringList{c.value("tradeno").toString().trimmed(), c.value("ctmname").toString().trimmed(), c.value("salesname").toString().trimmed(),
                            c.value("accdate").toDate().toString(Qt::ISODate), c.value("memo").toString().trimmed()}
                    .join(u'|');
    }
    // Sorted here because the set's own row order is not what is checked.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"R1|王小明|陳業務|2026-12-06|銷退轉帳", "R2||陳業務||"}));
}

TEST(ReturnSlipRights, TheSlipAnswersToTheFormsPrintAndAdjustRights)
{
    struct Case {
        const char* form;
        const char* slip;
    };
    // The sixth and seventh characters of the form's rights decide. A "0" in the sixth clears the
    // slip's second to sixth; a "0" in the seventh clears the slip's seventh. In "0000010" the
    // leading zeros change nothing, and empty rights give a full row of ones.
    for (const Case c : {Case{"1111111111", "1111111111"}, {"1111101111", "1000001111"}, {"1111110111", "1111110111"},
                         {"0000010", "1111110111"}, {"", "1111111111"}})
        EXPECT_EQ(returnSlipRights(QString::fromLatin1(c.form)), QLatin1String(c.slip)) << c.form;
}

VN_INSTANTIATE_ENGINES(ReturnSlipTest);

} // namespace
} // namespace vn::trade
