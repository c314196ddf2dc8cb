// The order's money dialogs driven without clicks on both engines: "付款"
// through its checks and the receipt add right into `getcomoney`, whose
// refusal keeps it open; "分期" into `coscpay` (read-only without "期別計算"
// while browsing, the fill and the row buttons through the plan's rules);
// the receipt's `cashtrd` filled and read-only while browsing. Each window
// is rendered at 1366×768 (kept in VN_SCREEN_SHOTS when set).

#include "coursefixture.h"

#include "courses/cosalcform.h"
#include "courses/courseorder.h"
#include "courses/paymentforms.h"
#include "framework/controls.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "trade/points.h"
#include "trade/receipt.h"
#include "trade/tradedoc.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vn;
using courses::CosalcForm;
using store::Decimal;

namespace {

// Fixture that opens the real windows through the registry. A modal window would wait for a user,
// so a test first sets `drive`, which receives the open window and must finish it by a confirm, a
// cancel or a release. What the windows tell lands in `messages`, where a test also places its
// answers beforehand.
class PaymentScreenTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The instalment plan takes its first due date from this day, so the dates expected below
        // start at 2026-03-10.
        g()._xtoday = QDate(2026, 3, 10);
        g().setmark({}, courses::m340_cosalcsale, "0");
        g().setmark({}, 279, "1");
        g().setmark("", core::m243_cashinmode, "0");
        g().setmark("", core::m285_cashinletter, "K");
        g().setmark("5", courses::m5_151_instal, "1");
        g().setmark("5", courses::m5_147_prepay, "1");
        g().setmark("5", trade::m5_159_points, "1");
        // The prepayment of 200 is below the order's 900, so the payment dialog opens with 200.
        // With 800 cash that makes 1000, too much by 100.
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"prepay", 200}, {"pointqty", 50}});
        add("st.goods", {{"goodno", "G1"}, {"quantity", 10}});
        add("oi.course", {{"cono", "C1"}, {"coname", "臉部護理"}, {"goodno", "G1"}, {"unit", "次"}, {"listprice", 1000}});
    }
    std::unique_ptr<CosalcForm> openOrder()
    {
        auto made = registry.make(*env, QStringLiteral("cosalc"));
        auto* f = dynamic_cast<CosalcForm*>(made.get());
        EXPECT_TRUE(f);
        // An unexpected type leaves the window with `made`, which destroys it here; the test gets
        // a null pointer.
        if (!f)
            return {};
        // Ownership is given up before the second pointer takes it, otherwise both would delete
        // the same form.
        made.release();
        std::unique_ptr<CosalcForm> form(f);
        EXPECT_TRUE(form->start({1, 3})) << messages.shown().join(u'|').toStdString();
        return form;
    }
    // An order of 900 saved through the screen's engine, with its sales document.
    QString savedOrder(CosalcForm& f)
    {
        // CourseOrder is an alias declared at the end of the class. It is known here because
        // member function bodies are compiled as if they stood after the whole class.
        CourseOrder& o = f.order();
        EXPECT_TRUE(o.startNew());
        EXPECT_TRUE(o.header().setValue("ctmno", "K1"));
        EXPECT_TRUE(o.addLine("C1", Decimal(1), Decimal(900)));
        auto saved = o.save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
        // An empty text stands for a failed save, which the line above has already recorded as a
        // failure.
        return saved ? *saved : QString();
    }
    void shoot(QWidget& w, const QString& name)
    {
        w.resize(1366, 768);
        // Grabbing renders the widget without needing it on a screen, so the layout is exercised
        // even when no picture is kept.
        const QPixmap picture = w.grab();
        EXPECT_EQ(picture.width(), 1366);
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
            picture.save(shots + u'/' + name + QStringLiteral(".png"));
    }
    // Gives null when the named field is not a line edit, and callers use the result without a
    // test, so a renamed field ends the test run at that point.
    QLineEdit* edit(courses::GetcomoneyForm& w, const char* name) { return qobject_cast<QLineEdit*>(w.field(QLatin1String(name))); }
    using CourseOrder = courses::CourseOrder;
};

} // namespace

// The same button is pressed twice, first without and then with the add right for receipts. The
// second pass goes through an overpayment answered No and a corrected amount before the receipt is
// stored.
TEST_P(PaymentScreenTest, PaymentButtonChecksTheRightThenTheDialogStoresTheReceipt)
{
    auto f = openOrder();
    const QString no = savedOrder(*f);
    f->setMode(framework::ScreenMode::Browsing);
    // Without the receipt add right the dialog does not open.
    rights({{1, 3, "1111111111"}, {5, 7, "1011111111"}});
    bool opened = false;
    // Does nothing but record that a window came up, so `opened` staying false shows the refusal
    // came before the dialog.
    drive = [&](framework::StdForms&) { opened = true; };
    f->payment();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(messages.shown().last().contains(QString::fromUtf8("新增權限"))) << messages.shown().join('|').toStdString();
    rights({{1, 3, "1111111111"}, {5, 7, "1111111111"}});

    drive = [&](framework::StdForms& w) {
        auto& d = dynamic_cast<courses::GetcomoneyForm&>(w);
        opened = true;
        EXPECT_EQ(edit(d, "cashino")->text(), "K00001");
        EXPECT_EQ(edit(d, "salcno")->text(), no);
        EXPECT_EQ(edit(d, "prepay")->text(), "200");
        // Asks for visibility relative to the dialog, which does not depend on whether the dialog
        // itself is on the screen.
        for (const char* points : {"cutpoint", "upamt", "pointqty", "addpoint"})
            EXPECT_TRUE(d.field(QLatin1String(points))->isVisibleTo(&d)) << points;
        EXPECT_FALSE(d.button("command3")->isEnabled());   // addpointmoney not registered
        shoot(d, "getcomoney");
        // Too much: the question answered No keeps the dialog open with the entry.
        edit(d, "cashpay")->setText("800");
        // Stands for the focus leaving the field; setting the text alone does not refresh the
        // total. 800 plus the prepayment of 200 gives 1000.
        ASSERT_TRUE(d.fieldLeft("cashpay"));
        EXPECT_EQ(edit(d, "totpay")->text(), "1000");
        // The reply 7 is No. It is placed before the confirmation because the question comes up
        // inside that call.
        messages.answer(7);
        EXPECT_FALSE(d.confirm());
        EXPECT_FALSE(d.isReleased());
        EXPECT_EQ(edit(d, "cashpay")->text(), "800");
        // 500 and 200 make 700, within the 900 owed, so no question is asked this time.
        edit(d, "cashpay")->setText("500");
        ASSERT_TRUE(d.fieldLeft("cashpay"));
        EXPECT_TRUE(d.confirm()) << messages.shown().join('|').toStdString();
        EXPECT_TRUE(d.isReleased());
    };
    f->payment();
    EXPECT_TRUE(opened);
    EXPECT_EQ(messages.shown().last(), "S 收款完成!");
    EXPECT_EQ(scalarText("SELECT cashino FROM st.cashin").trimmed(), "K00001");
    // The document received cash and prepayment together, 700, and the customer's 200 is used up.
    EXPECT_EQ(trade::decimalOf(*store().scalar("SELECT moneypay FROM st.outp")), Decimal(700));
    EXPECT_EQ(trade::decimalOf(*store().scalar("SELECT prepay FROM st.ctm")), Decimal(0));

    // Cancel answers "N0" and writes nothing.
    drive = [&](framework::StdForms& w) { dynamic_cast<courses::GetcomoneyForm&>(w).cancel(); };
    // Opened directly and not through the order, with an empty document number; the answer is what
    // the caller gets after a cancel.
    const QVariant answer = registry.openModal(*env, QStringLiteral("getcomoney"), {3, QString(), QStringLiteral("K1")});
    EXPECT_EQ(answer.toString(), "N0");
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.cashin"), "1");

    // Without points the points fields take no place.
    g().setmark("5", trade::m5_159_points, "0");
    // Still true from the payment above, so without this reset the last check would pass even if
    // no window opened.
    opened = false;
    drive = [&](framework::StdForms& w) {
        auto& d = dynamic_cast<courses::GetcomoneyForm&>(w);
        opened = true;
        EXPECT_TRUE(d.field("cashpay")->isVisibleTo(&d));
        for (const char* points : {"cutpoint", "upamt", "pointqty", "addpoint"})
            EXPECT_FALSE(d.field(QLatin1String(points))->isVisibleTo(&d)) << points;
        d.cancel();
    };
    (void)registry.openModal(*env, QStringLiteral("getcomoney"), {3, QString(), QStringLiteral("K1")});  // unused
    EXPECT_TRUE(opened);
}

// The plan window works on the order's own instalment rows: it is first driven while editing, and
// the rows reach the store with the order's save. The second pass calls the same methods while
// browsing, where they must change nothing.
TEST_P(PaymentScreenTest, PlanWindowFillsInEditAndIsReadOnlyWhileBrowsing)
{
    auto f = openOrder();
    const QString no = savedOrder(*f);
    f->setMode(framework::ScreenMode::Editing);
    drive = [&](framework::StdForms& w) {
        auto& p = dynamic_cast<courses::CoscpayForm&>(w);
        EXPECT_EQ(p.total()->text(), "900");
        EXPECT_TRUE(p.fillButton()->isVisibleTo(&p));
        // The first due date reads as every form's dates read.
        EXPECT_EQ(p.start()->displayFormat(), g().dateFormat());
        EXPECT_EQ(p.start()->text(), p.start()->date().toString(QStringLiteral("yyyy.MM.dd")));
        p.count()->setText("3");
        // The due dates then lie three months apart: 10 March, 10 June and 10 September for three
        // instalments.
        p.period()->setValue(3);
        p.fill();
        EXPECT_EQ(f->order().instalments().reccount(), 3);
        // A copy takes a key of its own.
        f->order().instalments().go(2);
        p.copyRow();
        // go() counts rows from 1 and valueAt() from 0. The row made current above is the second
        // one, and index 3 is the fourth row, the copy just added; its key follows the three in
        // use.
        EXPECT_EQ(trade::wholeOf(f->order().instalments().valueAt(3, f->order().instalments().fieldIndex("pkno"))), 4);
        shoot(p, "coscpay");
        p.release();
    };
    f->instalments();
    auto saved = f->order().save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The copy comes last by line number and carries the date of the second instalment.
    EXPECT_EQ(firstColumn("SELECT ppaydate FROM oi.coscpay WHERE salcno = :n ORDER BY line_no", {{"n", no}}),
              QStringList({"2026-03-10", "2026-06-10", "2026-09-10", "2026-06-10"}));

    f->setMode(framework::ScreenMode::Browsing);
    drive = [&](framework::StdForms& w) {
        auto& p = dynamic_cast<courses::CoscpayForm&>(w);
        EXPECT_FALSE(p.fillButton()->isVisibleTo(&p));
        EXPECT_FALSE(p.grid()->isColumnEditable(3));
        p.count()->setText("2");
        // Called directly, past the hidden button, so it is the method itself that must refuse.
        // The row count stays 4 and the order has nothing pending.
        p.fill();
        p.copyRow();
        EXPECT_EQ(f->order().instalments().reccount(), 4);
        EXPECT_FALSE(f->order().hasPending());
        p.release();
    };
    f->instalments();
}

// Stores a plan of two instalments for the order, builds a receipt without its screen, and hands
// the receipt's instalment rows to the window. The document line with the order's sales document
// is what the fill can find the plan by.
TEST_P(PaymentScreenTest, InstalmentLinesWindowFillsWhileEditingOnly)
{
    auto f = openOrder();
    const QString no = savedOrder(*f);
    CourseOrder& o = f->order();
    ASSERT_TRUE(o.goTo(no));
    ASSERT_TRUE(courses::fillInstalments(store(), g(), {o.header(), o.instalments()}, Decimal(900), "2", QDate(2026, 4, 1),
                                         courses::InstalmentPeriod::Month, {}));
    ASSERT_TRUE(o.save());
    store::DataSession session(store());
    trade::ReceiptDocument r(g(), session);
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.set().appendNew());
    ASSERT_TRUE(r.header().setValue("ctmno", "K1"));
    ASSERT_TRUE(r.documents().appendBlank());
    ASSERT_TRUE(r.documents().setValue("tradeno", scalarText("SELECT tradeno FROM st.outp").trimmed()));
    // The read-only mode goes first. Both turns share the same receipt, so the two rows filled in
    // mode 1 would otherwise still be there when 0 is expected.
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        drive = [&](framework::StdForms& w) {
            auto& c = dynamic_cast<courses::CashtrdForm&>(w);
            EXPECT_EQ(c.customer()->text(), "K1");
            EXPECT_EQ(c.fillButton()->isEnabled(), mode == 1);
            c.fill();
            EXPECT_EQ(r.instalments().reccount(), mode == 1 ? 2 : 0);
            if (mode == 1) {
                EXPECT_EQ(c.shown(0, "paynum").toString(), "1");
                // Half of the 900.
                EXPECT_EQ(c.shown(1, "open").value<Decimal>(), Decimal(450));
                c.grid()->enterGrid();
                EXPECT_TRUE(c.grid()->isColumnEditable(9));
                EXPECT_FALSE(c.grid()->isColumnEditable(2));
                shoot(c, "cashtrd");
            }
            c.release();
        };
        // The rows travel as a bare QObject pointer, so the receipt that owns them must outlive
        // the call; the window fills them in place.
        registry.openModal(*env, QStringLiteral("cashtrd"), {QVariant::fromValue(static_cast<QObject*>(&r.instalments())), mode, "K1"});
    }
}

VN_INSTANTIATE_ENGINES(PaymentScreenTest);
