// The course service screen driven without clicks: opening from its
// function with the settings that shape it, a record typed and saved
// through it, its buttons' modes and rights, and the verification code.

#include "coursefixture.h"

#include "courses/cooutpform.h"
#include "courses/cooutpsform.h"
#include "courses/servicepopups.h"
#include "courses/courseorder.h"
#include "framework/cmdmenu.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/transaction.h"
#include "trade/tradedoc.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vn;
using courses::CooutpForm;
using store::Decimal;

namespace {

// Seeds one customer, one course tied to goods G1 and one order of ten sessions, then works the
// service form against them by calling its methods and writing to its cursors. Results are read
// from three places: the form's mode flag, the messages collected by the fixture, and the tables
// queried by SQL. Windows the form opens are handled by the drive callback, which has to be set
// before the call that opens them, just as answers to questions are queued before the question
// comes. The order number kept here links the typed lines to the balance they draw on.
class ServiceScreenTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here; otherwise the seeding would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed working date gives new records a known datadate, which a later test compares.
        g()._xtoday = QDate(2026, 3, 10);
        g().setmark({}, courses::m360_nextdate, "0");
        // The password is the code that checkCode accepts later, and the address is what the
        // header must hold once the customer field is left.
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"tel1", "02-1234"}, {"fax1", "02-5678"}, {"password", "8642"},
                       {"addresss", "台北市中山路1號"}});
        // Ten pieces in stock, so that a conversion shipping one piece must leave nine.
        add("st.goods", {{"goodno", "G1"}, {"quantity", 10}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳美玲"}});
        add("oi.course", {{"cono", "C1"}, {"coname", "臉部護理"}, {"goodno", "G1"}, {"unit", "次"}, {"listprice", 1000}});
        // Ten sessions at 1000 form the balance of this order. Lines refer to it by the returned
        // number in salcno and by scpkno 1.
        auto o1 = courses::writeVisitOrder(store(), g(), {"K1", QDate(2026, 1, 5), {}, {{"C1", Decimal(10), Decimal(1000)}}});
        ASSERT_TRUE(o1) << o1.message().toStdString();
        order = *o1;
    }
    // The arguments go to start unchanged. A third value such as "K1" makes the form begin a new
    // record for that customer; the pair 1, 4 also heads the rights row used further down.
    std::unique_ptr<CooutpForm> open(QVariantList args = {1, 4})
    {
        auto made = registry.make(*env, QStringLiteral("cooutp"));
        auto* f = dynamic_cast<CooutpForm*>(made.get());
        EXPECT_TRUE(f);
        if (!f)
            return {};
        // Ownership moves only after the cast has succeeded. With a wrong window type made still
        // owns the object and deletes it, and the caller gets an empty pointer.
        made.release();
        std::unique_ptr<CooutpForm> form(f);
        EXPECT_TRUE(form->start(args)) << messages.shown().join(u'|').toStdString();
        return form;
    }
    QString order;
};

} // namespace

// Settings are changed only between a release and the next open, so each form is built wholly
// under one set of them.
TEST_P(ServiceScreenTest, OpensFromItsFunctionShapedByTheSettings)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("療程服務管理系統"));
    EXPECT_EQ(f->lineFields().size(), 22);
    EXPECT_EQ(f->pages()->count(), 3);
    EXPECT_EQ(f->pages()->tabText(0), QString::fromUtf8("服務明細"));
    EXPECT_EQ(f->lineGrid()->column(4)->caption, QString::fromUtf8("療程代號"));
    EXPECT_EQ(f->button("importbtn")->text(), QString::fromUtf8("療程代入"));
    // Windows not registered here show disabled.
    EXPECT_TRUE(f->button("importbtn")->isEnabled());
    EXPECT_FALSE(f->button("paybtn")->isEnabled());
    f->release();

    // This word takes the place of 療程 in the title and leaves the rest of it as it was.
    g()._xglname = QStringLiteral("課程");
    g().setmark({}, trade::m278_currency, "0");
    g().setmark("5", trade::m5_155_warehouse, "0");
    f = open();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("課程服務管理系統"));
    // isHidden is asked because the form itself is not on screen: isVisible would be false for its
    // fields in either case.
    for (const char* hidden : {"curtype", "exrate", "stno"})
        EXPECT_TRUE(f->field(hidden)->isHidden()) << hidden;
    f->release();
    // With this setting at "2" the title no longer uses the word in _xglname, which still holds 課程
    // from the round before.
    g().setmark({}, 339, "2");
    g().setmark({}, trade::m278_currency, "1");
    g().setmark("5", trade::m5_155_warehouse, "1");
    f = open();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("服務消費管理系統"));
    for (const char* shown : {"curtype", "exrate", "stno"})
        EXPECT_FALSE(f->field(shown)->isHidden()) << shown;
    // Pictures are written only when the variable names a directory, and no check depends on them.
    // Each engine writes the same file name, so the last run's picture stays.
    if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        f->resize(1366, 768);
        f->show();
        f->grab().save(shots + QStringLiteral("/cooutp.png"));
    }
    f->release();

    // Passwords on, no rights row: denied.
    rights({});
    messages.clear();
    // The window is made and started by hand because open() would record the refused start as a
    // failure.
    auto made = registry.make(*env, QStringLiteral("cooutp"));
    EXPECT_FALSE(made->start({1, 4}));
}

// Follows one record from the counter through saving to its conversion into a sales document. The
// steps build on each other: the conversion needs the saved record, and the save needs the line
// and the material.
TEST_P(ServiceScreenTest, ARecordTypedThroughTheScreenDrawsItsSessions)
{
    // From the front counter: a new record for the customer handed over.
    auto f = open({1, 4, "K1"});
    // Mode 1 is a new record being typed; the later tests also step through 2, browsing, and 3,
    // editing.
    EXPECT_EQ(f->pcondflag, 1);
    store::Cursor& h = f->service().header();
    EXPECT_EQ(h.value("ctmno").toString().trimmed(), "K1");
    EXPECT_EQ(h.value("datadate").toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(f->customerShown(), QString::fromUtf8("王小明|02-1234|02-5678"));
    // The code is checked, never shown.
    EXPECT_EQ(f->checkCode("1111"), QString::fromUtf8("驗證碼不符"));
    EXPECT_EQ(f->checkCode("8642"), QString::fromUtf8("驗證碼正確"));
    // An empty entry gets no verdict at all, neither match nor mismatch.
    EXPECT_EQ(f->checkCode(""), QString());
    // Stands for leaving the customer field, after which the header holds the address from the
    // customer's row.
    ASSERT_TRUE(f->customerLeft());
    EXPECT_EQ(h.value("addresss").toString().trimmed(), QString::fromUtf8("台北市中山路1號"));

    store::Cursor& l = f->service().lines();
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(f->service().lineEntered(1));
    ASSERT_TRUE(l.setValues({{"salcno", order}, {"scpkno", 1}, {"cono", "C1"}}));
    // Leaves the course cell. indexOf counts from 0 and cellLeft from 1, hence the + 1. The
    // quantity then holds the ten sessions of the order.
    f->cellLeft(1, int(f->lineFields().indexOf("cono")) + 1);
    EXPECT_EQ(trade::decimalOf(l.value("tradeqty")), Decimal(10));
    // The 2 goes in after the course cell has been left, since that step put 10 into the same
    // field.
    ASSERT_TRUE(l.setValue("tradeqty", QVariant::fromValue(Decimal(2))));
    f->cellLeft(1, int(f->lineFields().indexOf("tradeqty")) + 1);
    // "指結" is a check box over the integer mark.
    {
        f->lineGrid()->enterGrid();
        QAbstractItemModel* model = f->lineGrid()->grid1()->model();
        // The column is looked up by its caption, not by a fixed position. If no caption matches,
        // the index stays invalid and the assertion stops the test before it is used.
        QModelIndex tick;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("指結"))
                tick = model->index(0, c);
        ASSERT_TRUE(tick.isValid());
        EXPECT_TRUE(model->flags(tick) & Qt::ItemIsUserCheckable);
        EXPECT_EQ(model->data(tick, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Ticking through the model must reach the cursor as 1 and unticking as 0, so the check
        // box and the stored integer are compared both ways.
        ASSERT_TRUE(model->setData(tick, int(Qt::Checked), Qt::CheckStateRole));
        EXPECT_EQ(l.value("clsmark").toInt(), 1);
        ASSERT_TRUE(model->setData(tick, int(Qt::Unchecked), Qt::CheckStateRole));
        EXPECT_EQ(l.value("clsmark").toInt(), 0);
    }
    if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        f->resize(1366, 768);
        f->show();
        f->refreshForm();
        f->grab().save(shots + QStringLiteral("/cooutp-filled.png"));
    }
    messages.answer(7);   // "存檔完成,是否繼續": no
    // A material shows its goods' name, size and unit.
    ASSERT_TRUE(store().run("UPDATE st.goods SET goodname = '面膜', gsize = '25ml', unit = '片'"));
    store::Cursor& m = f->service().materials();
    ASSERT_TRUE(m.appendBlank());
    ASSERT_TRUE(m.setValues({{"goodno", "G1"}, {"tradeqty", 1}}));
    for (const auto& [column, shown] : {std::pair{3, "面膜"}, {4, "25ml"}, {6, "片"}})
        EXPECT_EQ(f->materialGrid()->column(column)->shows(0).toString(), QString::fromUtf8(shown));
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // Answering no ends the entry and returns to browsing; a yes would have begun another new
    // record in mode 1.
    EXPECT_EQ(f->pcondflag, 2);
    // The save books the 2 typed last, not the 10 first filled in. The cast gives the same text on
    // both engines, however they print decimals.
    EXPECT_EQ(scalarText("SELECT CAST(shipqty AS INTEGER) FROM oi.cositem2"), "2");

    // The conversion and the receipt act in browse mode only; the receipt needs 05-07.
    messages.clear();
    f->convert();
    // Sessions at price 0 and one material: the document holds the material alone.
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 轉入銷貨單成功"));
    EXPECT_EQ(firstColumn("SELECT goodno FROM st.opitem"), QStringList{"G1"});
    // 10 pieces less the one material makes 9. The two sessions do not touch the stock, although
    // course C1 also names G1.
    EXPECT_EQ(scalarText("SELECT CAST(quantity AS INTEGER) FROM st.goods"), "9");
    // This grants rights for 1, 4 but gives no row for the receipt, so payment must be refused
    // although the form is in browse mode.
    rights({{1, 4, "1111111111"}});
    messages.clear();
    f->payment();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 使用權限不足,不可使用此功能"));
    f->release();
}

// Crosses both values of the setting with yes (6) and no (7). Each round draws one session from
// the same order line, so the four rounds use 4 of its 10 and the balance never runs short.
TEST_P(ServiceScreenTest, ANewRecordAsksToGoOnWhateverSetting113SaysAndAnEditNever)
{
    struct Case { const char* nocontinue; int answer; int modeAfter; };
    for (const Case c : {Case{"0", 6, 1}, Case{"1", 6, 1}, Case{"0", 7, 2}, Case{"1", 7, 2}}) {
        SCOPED_TRACE(std::string("113=") + c.nocontinue + " answer " + std::to_string(c.answer));
        g().setmark({}, framework::m113_nocontinue, c.nocontinue);
        auto f = open({1, 4, "K1"});
        ASSERT_TRUE(f->customerLeft());
        store::Cursor& l = f->service().lines();
        ASSERT_TRUE(l.appendBlank());
        ASSERT_TRUE(f->service().lineEntered(1));
        ASSERT_TRUE(l.setValues({{"salcno", order}, {"scpkno", 1}, {"cono", "C1"}, {"tradeqty", 1}}));
        messages.clear();
        messages.answer(c.answer);
        // click() does nothing on a disabled button, so the buttons used in this test must also be
        // enabled in the mode at hand.
        f->cmdmenu()->savebtn()->click();
        // The whole list is compared, so the question has to come exactly once and with no other
        // message beside it.
        EXPECT_EQ(messages.shown(), QStringList{QString::fromUtf8("Y存檔完成,是否繼續")});
        EXPECT_EQ(f->pcondflag, c.modeAfter);
        if (c.modeAfter == 1) {
            // Yes began the next new record, which is left unsaved.
            EXPECT_EQ(f->service().header().state(), store::RowState::Appended);
            // Aborting drops the record just begun, which keeps it out of the final count, and
            // returns the form to mode 2, from which the edit below starts.
            f->cmdmenu()->abortbtn()->click();
        }
        // An edit saved goes back to browsing without a question.
        ASSERT_EQ(f->pcondflag, 2);
        f->cmdmenu()->editbtn()->click();
        ASSERT_EQ(f->pcondflag, 3);
        messages.clear();
        f->cmdmenu()->savebtn()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(f->pcondflag, 2);
        f->release();
    }
    // One saved record per round; the aborted new records and the saved edits add none.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cooutp"), "4");
}

// Makes first a save and then a delete fail inside the store. The form's own sentence must come
// first with the cause on the next line, and the tables must show nothing half done.
TEST_P(ServiceScreenTest, AFailedSaveOrDeleteTellsTheScreensOwnText)
{
    auto f = open({1, 4, "K1"});
    ASSERT_TRUE(f->customerLeft());
    store::Cursor& l = f->service().lines();
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(f->service().lineEntered(1));
    ASSERT_TRUE(l.setValues({{"salcno", order}, {"scpkno", 1}, {"cono", "C1"}, {"tradeqty", 2}}));
    // Another station used up the sessions meanwhile: the draw fails inside the save.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = tradeqty"));
    messages.clear();
    f->cmdmenu()->savebtn()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith(QString::fromUtf8("S存檔不成功,請重存!\nX 訂單 "))) << messages.shown()[0].toStdString();
    // Zero records: the failed draw also kept the header from staying in the table.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cooutp"), "0");

    // Saved; then the store refuses the delete's write of the record.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = 0"));
    messages.clear();
    messages.answer(7);
    f->cmdmenu()->savebtn()->click();
    ASSERT_EQ(f->pcondflag, 2) << messages.shown().join(u'|').toStdString();
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server) {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the body in the
        // trigger itself. There it is a temporary trigger, which may watch a table of another
        // schema and is dropped under the name temp.vn_forced.
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION oi.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(store().run("CREATE TRIGGER vn_forced BEFORE DELETE ON oi.cooutp FOR EACH ROW EXECUTE FUNCTION oi.vn_forced()"));
    } else
        ASSERT_TRUE(store().run("CREATE TEMP TRIGGER vn_forced BEFORE DELETE ON oi.cooutp BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    messages.clear();
    messages.answer(6);
    f->cmdmenu()->delbtn()->click();
    // Dropped before the checks, because a failing ASSERT returns at once and would leave the
    // trigger in place.
    ASSERT_TRUE(store().run(server ? "DROP TRIGGER vn_forced ON oi.cooutp" : "DROP TRIGGER temp.vn_forced"));
    ASSERT_FALSE(messages.shown().isEmpty());
    // The last message is taken and only its start compared, since the text after the line break
    // comes from the store and can differ between engines.
    EXPECT_TRUE(messages.shown().last().startsWith(QString::fromUtf8("S刪除不成功,請重新刪除!\n"))) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cooutp"), "1");
    // Still 2: had part of the delete stayed, the sessions would have been given back and this
    // would read 0.
    EXPECT_EQ(scalarText("SELECT CAST(shipqty AS INTEGER) FROM oi.cositem2"), "2");
    f->release();
}

// Runs the import four times on one unsaved record: refused, cancelled, confirmed, and declined
// over existing lines. The drive callback is replaced before each window opens.
TEST_P(ServiceScreenTest, TheImportDialogReplacesTheLinesWithTheTickedRows)
{
    auto f = open({1, 4, "K1"});
    // Browse mode does nothing; a blank customer is refused.
    store::Cursor& h = f->service().header();
    ASSERT_TRUE(h.setValue("ctmno", ""));
    messages.clear();
    f->importBalances();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 客戶代號不可為空白"));
    ASSERT_TRUE(h.setValue("ctmno", "K1"));

    // Cancelled: nothing changes. The row shows its follow-up and last service dates.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET nextdate = '2026-03-20', lastdate = '2026-02-01'"));
    // An ASSERT in this callback leaves only the callback; the test then goes on with its own
    // checks after the import returns.
    drive = [](framework::StdForms& w) {
        auto* d = dynamic_cast<courses::CooutpsForm*>(&w);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->rows().size(), 1);
        auto* list = w.findChild<QTableWidget*>("grid1");
        ASSERT_TRUE(list);
        ASSERT_EQ(list->columnCount(), 10);
        EXPECT_EQ(list->horizontalHeaderItem(8)->text(), QString::fromUtf8("下次跟催日"));
        EXPECT_EQ(list->item(0, 8)->text(), "2026.03.20");
        EXPECT_EQ(list->item(0, 9)->text(), "2026.02.01");
        // All rows are ticked before cancelling, so the empty result shows that a cancel ignores
        // the ticks.
        d->selectAll();
        d->cancel();
    };
    f->importBalances();
    EXPECT_EQ(f->lnOk, 0);
    EXPECT_EQ(f->service().lines().reccount(), 0);

    // Confirmed with the row ticked: one line drawing what remains.
    drive = [](framework::StdForms& w) {
        auto* d = dynamic_cast<courses::CooutpsForm*>(&w);
        ASSERT_TRUE(d);
        // Clearing first makes the result independent of which rows the dialog ticks when it
        // opens.
        d->selectNone();
        d->setTicked(0, true);
        EXPECT_EQ(d->ticks(), QList<bool>{true});
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
            d->grab().save(shots + QStringLiteral("/cooutps.png"));
        EXPECT_TRUE(d->confirm());
    };
    f->importBalances();
    EXPECT_EQ(f->lnOk, 1);
    ASSERT_EQ(f->service().lines().reccount(), 1);
    // Ten sessions ordered and none used yet, so the imported line draws all 10.
    EXPECT_EQ(trade::decimalOf(f->service().lines().value("tradeqty")), Decimal(10));

    // Again over lines: the question first; declining keeps them.
    drive = [this](framework::StdForms& w) {
        auto* d = dynamic_cast<courses::CooutpsForm*>(&w);
        ASSERT_TRUE(d);
        messages.answer(7);
        // A declined question makes confirm() return false without finishing the dialog, so the
        // callback goes on to cancel it.
        EXPECT_FALSE(d->confirm());
        d->cancel();
    };
    f->importBalances();
    EXPECT_EQ(f->service().lines().reccount(), 1);
    f->service().undo();
    f->release();
}

// Opens the staff popup once while browsing and once in a new record. It writes into the caller's
// header cursor, so saving or dropping the names is left to the service form.
TEST_P(ServiceScreenTest, TheStaffPopupEditsTheCallersRecordInItsModesOnly)
{
    auto f = open({1, 4, "K1"});
    // The form opened on a new record, so it is aborted first to reach browsing.
    f->cmdmenu()->abortClick();
    // The staff button works in every mode.
    EXPECT_TRUE(f->button("staffbtn")->isEnabled());
    // Browsing: shown, not typed.
    drive = [](framework::StdForms& w) {
        auto* p = dynamic_cast<courses::MoreSales*>(&w);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->code(1)->isReadOnly());
        // The code is refused here even when set by a call, so the protection does not rest on the
        // read-only field alone.
        EXPECT_FALSE(p->setStaff(1, "S1"));
        p->closeClick();
    };
    f->staff();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    drive = [this](framework::StdForms& w) {
        auto* p = dynamic_cast<courses::MoreSales*>(&w);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->code(1)->isReadOnly());
        EXPECT_TRUE(p->setStaff(1, "S1"));
        EXPECT_EQ(p->name(1)->text(), QString::fromUtf8("陳美玲"));
        EXPECT_TRUE(p->setStaff(2, "S1"));   // one staff in two slots
        EXPECT_TRUE(p->setStaff(3, ""));
        messages.clear();
        // An unknown code is refused with a message, and the header check below shows that slot 4
        // stayed blank.
        EXPECT_FALSE(p->setStaff(4, "NOBODY"));
        EXPECT_TRUE(messages.shown().value(0).contains(QString::fromUtf8("此資料不在檔內"))) << messages.shown().join(u'|').toStdString();
        p->closeClick();
    };
    f->staff();
    store::Cursor& h = f->service().header();
    // Slot 1 is stored in ssalesno without a digit; slots 2 and 4 go to ssalesno2 and ssalesno4.
    EXPECT_EQ(h.value("ssalesno").toString().trimmed(), "S1");
    EXPECT_EQ(h.value("ssalesno2").toString().trimmed(), "S1");
    EXPECT_EQ(h.value("ssalesno4").toString().trimmed(), "");
    // Undone in the caller: gone.
    f->cmdmenu()->abortClick();
    // The popup changed only the cursor, so aborting in the form leaves no record in the table.
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM oi.cooutp"), "0");
    f->release();
}

TEST_P(ServiceScreenTest, TheBonusPopupShowsRoundedTotalsThatFollowTyping)
{
    struct Case {
        const char* decimals;
        int quantity;
        const char* bonus;
        const char* total;
    };
    for (const Case& c : {Case{"2", 3, "0.125", "0.38"}, Case{"0", 3, "0.5", "2"}, Case{"2", 0, "7", "0.00"}}) {
        SCOPED_TRACE(c.bonus);
        g().setmark({}, 252, c.decimals);
        auto f = open({1, 4, "K1"});
        store::Cursor& l = f->service().lines();
        ASSERT_TRUE(l.appendBlank());
        ASSERT_TRUE(l.setValues({{"cono", "C1"}, {"tradeqty", c.quantity}}));
        // Capturing c by reference holds because the callback runs inside bonuses(), within the
        // same turn of the loop.
        drive = [&c](framework::StdForms& w) {
            auto* p = dynamic_cast<courses::MoreAprice*>(&w);
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->setBonus(2, QString::fromLatin1(c.bonus)));
            EXPECT_EQ(p->total(2)->text(), QString::fromLatin1(c.total));
            p->closeClick();
        };
        f->bonuses();
        // The bonus is stored as typed and only the total is rounded: 0.125 keeps its third
        // decimal with the setting at 2.
        EXPECT_EQ(trade::decimalOf(l.value("aprice2")), Decimal(c.bonus));
        f->service().undo();
        f->release();
    }
}

// Runs the tests above once per engine; TEST_P bodies do not run without an instantiation.
VN_INSTANTIATE_ENGINES(ServiceScreenTest);
