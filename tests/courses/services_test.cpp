// Course service records without widgets: balances drawn and given back,
// the refusals of a draw, the balance import, pricing and bonuses, and the
// sales document with its stock and credit, on both engines.

#include "coursefixture.h"

#include "courses/courseorder.h"
#include "courses/courseservice.h"
#include "courses/courseledger.h"
#include "store/datasession.h"
#include "store/transaction.h"
#include "trade/tradedoc.h"

#include <gtest/gtest.h>

using namespace vn;
using courses::CourseService;
using store::Decimal;

namespace {

// One line of a service record as a test asks for it. `order` is looked up in the fixture's
// `orders`; text that is no key there is used as the order number itself, which lets a test pass a
// stored number directly. The price defaults to 0 because drawing sessions already bought adds
// nothing to the record's total.
struct Draw {
    QString order;   // "O1" or "O2": the fixture's orders
    QString cono;
    Decimal quantity;
    Decimal price = Decimal(0);
    int closed = 0;
};

// Each test starts with customer K1 holding 10 sessions of C1 under O1, K2 holding 5 under O2, and
// 10 each of goods G1 and M1 in warehouse W1. Tests type through `svc` as a station would, then
// read the tables through `store()` to see what was really written.
class CourseServiceTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so
        // without this test the code below would go on with a store that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected dates hang on this fixed day: a service on 10 March with 14 follow-up days
        // gives 24 March, a row valid until 1 March has expired, and one valid until 31 December
        // has not.
        g()._xtoday = QDate(2026, 3, 10);
        // With "0" the course's bonuses are amounts, so its 20 arrives on a line as 20; the
        // pricing test switches to "1", where the same 20 is a percentage.
        g().setmark("4", courses::m4_397_bonusby, "0");
        // With "0" a draw writes its next date to the balance row; with "1" the row keeps the date
        // it has.
        g().setmark({}, courses::m360_nextdate, "0");
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"addresss", "台北市中山路1號"}});
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "李小華"}});
        add("st.stock", {{"stno", "W1"}, {"stname", "本倉"}});
        // G1 is the course's goods, kept in stock; M1 a material.
        add("st.goods", {{"goodno", "G1"}, {"quantity", 10}, {"nonqty", 0}});
        add("st.goods", {{"goodno", "M1"}, {"quantity", 10}, {"nonqty", 0}});
        // Stock is held twice, per warehouse here and in total in st.goods. Both start at 10 so
        // that a conversion can be checked to move them by the same quantity.
        add("st.dgoods", {{"stno", "W1"}, {"goodno", "G1"}, {"quantity", 10}});
        add("st.dgoods", {{"stno", "W1"}, {"goodno", "M1"}, {"quantity", 10}});
        addCourse("C1", "臉部護理", {}, 0, "G1");
        // The values all differ so that a check can tell which column filled a field: 100 becomes
        // the list price of a line, 20 and 7 its two bonuses, 5 the bonus price. The 80 belongs to
        // the second price type.
        ASSERT_TRUE(store().run("UPDATE oi.course SET listprice = 100, listprice1 = 80, price = 20, price2 = 7, bonusprice = 5 WHERE cono = 'C1'"));
        // Orders are written by the course code rather than by plain inserts, so their balance
        // rows come into being the same way as in use. The numbers are given at that moment, hence
        // the map from O1 and O2 to them.
        auto o1 = courses::writeVisitOrder(store(), g(), {"K1", QDate(2026, 1, 5), {}, {{"C1", Decimal(10), Decimal(100)}}});
        auto o2 = courses::writeVisitOrder(store(), g(), {"K2", QDate(2026, 1, 6), {}, {{"C1", Decimal(5), Decimal(100)}}});
        ASSERT_TRUE(o1) << o1.message().toStdString();
        ASSERT_TRUE(o2) << o2.message().toStdString();
        orders = {{"O1", *o1}, {"O2", *o2}};
        // Reaches only the balance rows that exist by now; an order that a test writes later does
        // not get its follow-up days from here.
        ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET foday = 14"));
        session = std::make_unique<store::DataSession>(store());
        svc = std::make_unique<CourseService>(g(), *session);
        ASSERT_TRUE(svc->open());
    }

    // Fills line `row` (from 1) with a draw as a user types it.
    void typeDraw(int row, const Draw& d)
    {
        store::Cursor& l = svc->lines();
        // At most one blank line is added, so `row` may be no more than one past the last line. A
        // failed ASSERT in here ends this helper only, and the calling test runs on.
        if (row > l.reccount())
            ASSERT_TRUE(l.appendBlank());
        ASSERT_TRUE(l.go(row));
        // The key 1 names the first line of the order, which is enough because the orders written
        // in these tests have a single course line each.
        ASSERT_TRUE(l.setValues({{"salcno", orders.value(d.order, d.order)}, {"scpkno", 1}, {"cono", d.cono}}));
        [[maybe_unused]] auto left = svc->courseLeft(row);   // refusals are the save's to show
        // setValues writes to the current line, so the line is made current again whatever
        // courseLeft did with the cursor.
        ASSERT_TRUE(l.go(row));
        // Has to come after courseLeft, which fills a drawing line's quantity with what remains:
        // with 7 of 10 used it puts 3 there, and a quantity typed earlier would be lost.
        ASSERT_TRUE(l.setValues({{"tradeqty", QVariant::fromValue(d.quantity)}, {"saleprice", QVariant::fromValue(d.price)}, {"clsmark", d.closed}}));
        ASSERT_TRUE(svc->recomputeTotals());
    }
    // A new record for `ctmno` with `draws` and `goods` used, saved.
    store::Result<QString> serve(const QString& ctmno, const QList<Draw>& draws, const QList<std::pair<QString, Decimal>>& goods = {})
    {
        // EXPECT is used throughout because gtest's ASSERT macros return without a value and so
        // cannot stand in a function that returns a result.
        EXPECT_TRUE(svc->startNew());
        auto taken = svc->customerLeft(ctmno);
        // Two separate answers are checked: that the lookup ran at all, and that the customer was
        // accepted.
        EXPECT_TRUE(taken && taken->accepted);
        EXPECT_TRUE(svc->header().setValue("stno", "W1"));
        for (int i = 0; i < draws.size(); ++i)
            typeDraw(i + 1, draws[i]);
        for (const auto& [goodno, quantity] : goods) {
            EXPECT_TRUE(svc->materials().appendBlank());
            EXPECT_TRUE(svc->materials().setValues({{"goodno", goodno}, {"tradeqty", QVariant::fromValue(quantity)}}));
            EXPECT_TRUE(svc->materialEntered(svc->materials().reccount()));
        }
        // A refused save is handed back as it is, with the entry still pending on `svc`; a test
        // that goes on afterwards calls undo() or moves to another record itself.
        return svc->save();
    }
    // Amounts go through Decimal so that they compare exactly, whatever type the engine hands back
    // for the column.
    Decimal number(const QString& sql, const QVariantMap& p = {}) { return trade::decimalOf(*store().scalar(sql, p)); }
    // Reads the running total on the balance row, not the sum of record lines, so a draw booked
    // twice or not given back shows here. The name must be a key of `orders`.
    Decimal used(const QString& order) { return number("SELECT shipqty FROM oi.cositem2 WHERE salcno = :s", {{"s", orders.value(order)}}); }
    // Only a check that cannot run is fatal; each broken rule is added as a failure of its own, so
    // one run lists them all with table and key.
    void expectLedgerSound()
    {
        auto faults = courses::checkCourseLedger(store());
        ASSERT_TRUE(faults) << faults.message().toStdString();
        for (const auto& f : *faults)
            ADD_FAILURE() << f.table.toStdString() << " " << f.key.toStdString() << " " << f.rule.toStdString();
    }
    // Flattens the records, balances, documents, stock and credit into one text, so that a test
    // can show that a refused action changed nothing by comparing before and after. Only the
    // columns listed take part: a change to nextdate or moneypay, for example, does not show.
    QString snapshot()
    {
        QStringList out;
        // Each query is ordered because SQL promises no row order otherwise, and two equal states
        // could give different texts. The nullable lastdate is wrapped in COALESCE further down,
        // since joining a NULL with || makes the whole row's text NULL.
        for (const char* sql : {"SELECT tradeno || ctmno || otradeno || CAST(tamount AS TEXT) FROM oi.cooutp ORDER BY tradeno",
                                "SELECT tradeno || cono || CAST(tradeqty AS TEXT) FROM oi.coopitem ORDER BY tradeno, line_no",
                                "SELECT tradeno || goodno || CAST(tradeqty AS TEXT) FROM oi.coopitemg ORDER BY tradeno, line_no",
                                "SELECT salcno || CAST(shipqty AS TEXT) || COALESCE(CAST(lastdate AS TEXT), '-') || CAST(clsmark AS TEXT) FROM oi.cositem2 ORDER BY salcno",
                                "SELECT tradeno || CAST(tamount AS TEXT) || CAST(unpay AS TEXT) FROM st.outp ORDER BY tradeno",
                                "SELECT tradeno || goodno || CAST(tradeqty AS TEXT) FROM st.opitem ORDER BY tradeno, line_no",
                                "SELECT goodno || CAST(quantity AS TEXT) FROM st.goods ORDER BY goodno",
                                "SELECT stno || goodno || CAST(quantity AS TEXT) FROM st.dgoods ORDER BY stno, goodno",
                                "SELECT ctmno || CAST(usecredit AS TEXT) FROM st.ctm ORDER BY ctmno"})
            out += firstColumn(sql);
        return out.join('|');
    }
    // The stored record again, for an edit.
    void reopen(const QString& number) { ASSERT_TRUE(svc->goTo(number)); }
    // `row` counts from 1. The totals are worked out again afterwards because writing a field
    // through the cursor is separate from the header amounts that depend on it.
    void setQuantity(int row, const Decimal& q)
    {
        ASSERT_TRUE(svc->lines().go(row));
        ASSERT_TRUE(svc->lines().setValue("tradeqty", QVariant::fromValue(q)));
        ASSERT_TRUE(svc->recomputeTotals());
    }

    QHash<QString, QString> orders;
    // Declared before `svc`, which is built on it: members are destroyed in reverse order, so the
    // service goes first and the session after it.
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<CourseService> svc;
};

} // namespace

// Follows one record through a chain of edits and checks after each save that the balance row
// moved by the difference. Raising 1 to 3 has to leave 3 used; adding the new quantity on top of
// the old would leave 4.
TEST_P(CourseServiceTest, SavesEditsAndDeletesMoveTheBalanceRow)
{
    auto no = serve("K1", {{"O1", "C1", Decimal(1)}});
    ASSERT_TRUE(no) << no.message().toStdString();
    EXPECT_EQ(svc->header().value("addresss").toString().trimmed(), "台北市中山路1號");
    EXPECT_EQ(scalarText("SELECT otradeno FROM oi.cooutp"), "");   // no document before the conversion
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    // The draw stamps the row with the service date, which is the fixture's today because the
    // record was given no other.
    EXPECT_EQ(store().scalar("SELECT lastdate FROM oi.cositem2 WHERE salcno = :s", {{"s", orders["O1"]}})->toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(store().scalar("SELECT nextdate FROM oi.cositem2 WHERE salcno = :s", {{"s", orders["O1"]}})->toDate(), QDate(2026, 3, 24));

    // `used` and `closed` are the state expected on O1's row after the step's save, not the change
    // the step makes.
    struct Step {
        const char* name;
        std::function<void()> change;
        int used;
        int closed;
    };
    // The order matters, since each step edits what the previous one saved. The used sessions run
    // 1, 3, 2, 2, 2, 3, 2, and the last step removes the very line that the step before it added.
    const QList<Step> steps{
        {"re-saved unchanged", [] {}, 1, 0},
        {"quantity raised", [this] { setQuantity(1, Decimal(3)); }, 3, 0},
        {"quantity lowered", [this] { setQuantity(1, Decimal(2)); }, 2, 0},
        {"closed by 指結", [this] { ASSERT_TRUE(svc->lines().setValueAt(0, svc->lines().fieldIndex("clsmark"), 1)); }, 2, 1},
        {"opened again", [this] { ASSERT_TRUE(svc->lines().setValueAt(0, svc->lines().fieldIndex("clsmark"), 0)); }, 2, 0},
        {"a second line on the same row", [this] { typeDraw(2, {"O1", "C1", Decimal(1)}); }, 3, 0},
        {"a line removed", [this] { ASSERT_TRUE(svc->removeLine(2)); }, 2, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        reopen(*no);
        // An ASSERT failing inside a step's lambda returns from the lambda only; the save and the
        // checks below still run.
        step.change();
        auto saved = svc->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(used("O1"), Decimal(step.used));
        EXPECT_EQ(number("SELECT clsmark FROM oi.cositem2 WHERE salcno = :s", {{"s", orders["O1"]}}), Decimal(step.closed));
        expectLedgerSound();
    }
    // A closed row is not offered by the import.
    reopen(*no);
    // setValueAt counts rows from 0, while go(), removeLine() and setQuantity() count from 1, so
    // this is the record's first line.
    ASSERT_TRUE(svc->lines().setValueAt(0, svc->lines().fieldIndex("clsmark"), 1));
    ASSERT_TRUE(svc->save());
    ASSERT_TRUE(svc->startNew());
    ASSERT_TRUE(svc->customerLeft("K1"));
    // The call succeeds with an empty list, because K1's only order is closed. That differs from
    // having no customer yet, where the call itself fails.
    EXPECT_TRUE(svc->importableRows()->isEmpty());
    svc->undo();

    // The delete gives the sessions back and leaves the dates as they were.
    reopen(*no);
    // The record drew 2 sessions at the end of the steps, so the row goes from 2 back to 0.
    auto removed = svc->remove();
    ASSERT_TRUE(removed) << removed.message().toStdString();
    EXPECT_EQ(used("O1"), Decimal(0));
    EXPECT_EQ(store().scalar("SELECT lastdate FROM oi.cositem2 WHERE salcno = :s", {{"s", orders["O1"]}})->toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM oi.coopitem"), "0");
    expectLedgerSound();
}

// A course numbered by earlier versions after a blank (" 00009") is drawn
// on when typed without it: the line refers to the course as stored, its
// name shows, and the order's row takes the session.
TEST_P(CourseServiceTest, ACourseStoredAfterABlankIsDrawnOnTypedWithoutIt)
{
    // The blank at the front is part of the stored key.
    addCourse(" 00009", "舊療程", {}, 0, "G1");
    auto old = courses::writeVisitOrder(store(), g(), {"K1", QDate(2026, 1, 7), {}, {{"00009", Decimal(4), Decimal(100)}}});
    ASSERT_TRUE(old) << old.message().toStdString();
    // The order was written with "00009" but holds the key with its blank, so order, balance row
    // and course agree on one spelling.
    EXPECT_EQ(scalarText("SELECT cono FROM oi.cositem2 WHERE salcno = :s", {{"s", *old}}), " 00009");
    // Gives serve() and used() a name for this order, as both look orders up in the map.
    orders.insert("OLD", *old);
    auto no = serve("K1", {{"OLD", "00009", Decimal(1)}});
    ASSERT_TRUE(no) << no.message().toStdString();
    EXPECT_EQ(svc->lines().value("cono").toString(), " 00009");
    EXPECT_EQ(svc->courseNameUnit("00009").first, QString::fromUtf8("舊療程"));
    EXPECT_EQ(used("OLD"), Decimal(1));
    EXPECT_EQ(scalarText("SELECT cono FROM oi.coopitem"), " 00009");
    expectLedgerSound();
    // An edit and the delete give the sessions back to that row.
    reopen(*no);
    setQuantity(1, Decimal(3));
    ASSERT_TRUE(svc->save());
    EXPECT_EQ(used("OLD"), Decimal(3));
    reopen(*no);
    ASSERT_TRUE(svc->remove());
    EXPECT_EQ(used("OLD"), Decimal(0));
    expectLedgerSound();

    // Neither way on file: refused by name.
    ASSERT_TRUE(svc->startNew());
    ASSERT_TRUE(svc->lines().appendBlank());
    ASSERT_TRUE(svc->lines().setValues({{"salcno", *old}, {"scpkno", 1}, {"cono", "00008"}}));
    // The refusal comes from leaving the course field, before any save, and names the number as
    // typed, since neither "00008" nor " 00008" is on file.
    auto refused = svc->courseLeft(1);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("00008")) << refused.message().toStdString();
    svc->undo();
}

// With the setting at "1", a draw on 10 March leaves the row's 1 May alone instead of replacing it
// with 24 March.
TEST_P(CourseServiceTest, NextDatesFollowTheSetting)
{
    g().setmark({}, courses::m360_nextdate, "1");
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET nextdate = :d", {{"d", QDate(2026, 5, 1)}}));
    ASSERT_TRUE(serve("K1", {{"O1", "C1", Decimal(1)}}));
    EXPECT_EQ(store().scalar("SELECT nextdate FROM oi.cositem2 WHERE salcno = :s", {{"s", orders["O1"]}})->toDate(), QDate(2026, 5, 1));
    expectLedgerSound();
}

// One service saving time after time under a setting changed between
// its saves: each draw writes the next date as the setting says then.
TEST_P(CourseServiceTest, NextDatesFollowTheSettingFromSaveToSave)
{
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET nextdate = :d", {{"d", QDate(2026, 5, 1)}}));
    // `kept` is the setting in force for the save, `typed` the date entered on the line and
    // `stored` the date expected on the balance row afterwards.
    struct Case {
        const char* kept;
        QDate typed, stored;
    };
    // The setting alternates on one service. Under "1" the typed 1 June is dropped and 1 May
    // stays, under "0" 1 July is written, then 1 August is dropped and 1 September written. A
    // service that remembered its first reading of the setting would fail in the second round.
    for (const Case& c : {Case{"1", QDate(2026, 6, 1), QDate(2026, 5, 1)}, Case{"0", QDate(2026, 7, 1), QDate(2026, 7, 1)},
                          Case{"1", QDate(2026, 8, 1), QDate(2026, 7, 1)}, Case{"0", QDate(2026, 9, 1), QDate(2026, 9, 1)}}) {
        SCOPED_TRACE(c.typed.toString(Qt::ISODate).toStdString());
        g().setmark({}, courses::m360_nextdate, c.kept);
        ASSERT_TRUE(svc->startNew());
        auto taken = svc->customerLeft("K1");
        ASSERT_TRUE(taken && taken->accepted);
        ASSERT_TRUE(svc->header().setValue("stno", "W1"));
        typeDraw(1, {"O1", "C1", Decimal(1)});
        ASSERT_TRUE(svc->lines().go(1));
        // Entered after the draw is complete, so that nothing typeDraw fills in can replace it.
        ASSERT_TRUE(svc->lines().setValue("nextdate", c.typed));
        auto saved = svc->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(store().scalar("SELECT nextdate FROM oi.cositem2 WHERE salcno = :s", {{"s", orders["O1"]}})->toDate(), c.stored);
    }
    EXPECT_EQ(used("O1"), Decimal(4));
    expectLedgerSound();
}

TEST_P(CourseServiceTest, DrawsBeyondWhatRemainsOrMayBeUsedAreRefused)
{
    // Gives O1 a validity that is still running, so the cases before "expired" are refused for
    // their own reason and not for their date.
    ASSERT_TRUE(store().run("UPDATE oi.cositem SET shipdate = :d WHERE salcno = :s", {{"d", QDate(2026, 12, 31)}, {"s", orders["O1"]}}));
    // `says` is a piece of the expected message; checking it shows that the draw was refused for
    // the intended reason and not for some other one.
    struct Case {
        const char* name;
        QString ctmno;
        Draw draw;
        std::function<void()> before;
        const char* says;
    };
    // "expired" stands last because its change to the order line is not taken back. The overdraw
    // asks for 11 where 10 remain, and O2 belongs to K2.
    const QList<Case> cases{
        {"overdraw", "K1", {"O1", "C1", Decimal(11)}, [] {}, "只剩"},
        {"negative", "K1", {"O1", "C1", Decimal(-1)}, [] {}, "負數"},
        {"another customer's row", "K1", {"O2", "C1", Decimal(1)}, [] {}, "不是此客戶"},
        {"expired",
         "K1",
         {"O1", "C1", Decimal(1)},
         [this] { ASSERT_TRUE(store().run("UPDATE oi.cositem SET shipdate = :d WHERE salcno = :s", {{"d", QDate(2026, 3, 1)}, {"s", orders["O1"]}})); },
         "到期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs ahead of the snapshot, so that the case's own change to the order is not mistaken
        // for something the refused save wrote.
        c.before();
        const QString before = snapshot();
        auto saved = serve(c.ctmno, {c.draw});
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains(QString::fromUtf8(c.says))) << saved.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        // The entry stays on screen, still being added.
        EXPECT_EQ(svc->header().state(), store::RowState::Appended);
        EXPECT_EQ(svc->lines().reccount(), 1);
        // Drops the refused entry so that the next case can start a new record.
        svc->undo();
    }
    expectLedgerSound();
}

// Expiry bars sessions newly drawn, not those the record already holds. After the row expires, the
// record with 2 sessions can be saved with another remark or lowered to 1, but going from 1 to 3
// would draw 2 more and is refused.
TEST_P(CourseServiceTest, AnOlderRecordOnASinceExpiredRowStillSaves)
{
    auto no = serve("K1", {{"O1", "C1", Decimal(2)}});
    ASSERT_TRUE(no) << no.message().toStdString();
    ASSERT_TRUE(store().run("UPDATE oi.cositem SET shipdate = :d WHERE salcno = :s", {{"d", QDate(2026, 3, 1)}, {"s", orders["O1"]}}));
    reopen(*no);
    ASSERT_TRUE(svc->header().setValue("remark", "補記"));
    auto saved = svc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // Drawing less is fine; drawing more is not.
    reopen(*no);
    setQuantity(1, Decimal(1));
    ASSERT_TRUE(svc->save());
    reopen(*no);
    setQuantity(1, Decimal(3));
    EXPECT_FALSE(svc->save());
    EXPECT_EQ(used("O1"), Decimal(1));
    expectLedgerSound();
}

TEST_P(CourseServiceTest, ARecordOnSeveralRowsMovesEachByItsOwnLines)
{
    // O3 gets 4 sessions and O4 gets 3, all for K1, so that one record may draw on several rows
    // with different limits.
    for (const auto& [name, quantity] : {std::pair{"O3", 4}, {"O4", 3}}) {
        auto o = courses::writeVisitOrder(store(), g(), {"K1", QDate(2026, 2, 1), {}, {{"C1", Decimal(quantity), Decimal(100)}}});
        ASSERT_TRUE(o) << o.message().toStdString();
        orders.insert(QString::fromLatin1(name), *o);
    }
    auto closed = [this](const char* order) { return number("SELECT clsmark FROM oi.cositem2 WHERE salcno = :s", {{"s", orders[order]}}); };
    // Two lines share O1's row; O3's is closed by its line.
    auto no = serve("K1", {{"O1", "C1", Decimal(2)}, {"O3", "C1", Decimal(1), Decimal(0), 1}, {"O1", "C1", Decimal(1)}, {"O4", "C1", Decimal(3)}});
    ASSERT_TRUE(no) << no.message().toStdString();
    // O1's two lines are summed on its one row, 2 + 1, although O3's line stands between them.
    EXPECT_EQ(used("O1"), Decimal(3));
    EXPECT_EQ(used("O3"), Decimal(1));
    EXPECT_EQ(used("O4"), Decimal(3));
    EXPECT_EQ(closed("O1"), Decimal(0));
    EXPECT_EQ(closed("O3"), Decimal(1));
    expectLedgerSound();

    // An edit: O3 drawn more and opened again, O4's line removed.
    reopen(*no);
    setQuantity(2, Decimal(3));
    ASSERT_TRUE(svc->lines().setValueAt(1, svc->lines().fieldIndex("clsmark"), 0));
    ASSERT_TRUE(svc->removeLine(4));
    auto saved = svc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(used("O1"), Decimal(3));
    EXPECT_EQ(used("O3"), Decimal(3));
    // No line names O4 any longer, yet its 3 sessions come back, which requires the save to take
    // account of the lines stored before as well as those on screen.
    EXPECT_EQ(used("O4"), Decimal(0));
    EXPECT_EQ(closed("O3"), Decimal(0));
    expectLedgerSound();

    // A later line asking for more than its row has left is refused by its
    // own row, the earlier ones being fine; nothing moves.
    const QString before = snapshot();
    reopen(*no);
    setQuantity(2, Decimal(5));
    auto refused = svc->save();
    ASSERT_FALSE(refused);
    // The limit is 4 although O3's row shows 3 used: those 3 are this record's own and count as
    // free again while it is edited. Asking for 5 therefore exceeds it by 1.
    EXPECT_TRUE(refused.message().contains(orders["O3"]) && refused.message().contains("只剩 4")) << refused.message().toStdString();
    EXPECT_EQ(snapshot(), before);
    svc->undo();
}

// What remains has to be judged when a record is saved, not when it was typed. Both stations enter
// 6 while 10 are free; the first save leaves 4, so the second is refused.
TEST_P(CourseServiceTest, TwoStationsCannotBothDrawTheLastSessions)
{
    // A session and service of its own over the same store stands for the second station, whose
    // typed lines are separate from those in `svc`.
    store::DataSession otherSession(store());
    CourseService other(g(), otherSession);
    ASSERT_TRUE(other.open());
    // Both stations type their record while 10 remain.
    ASSERT_TRUE(other.startNew());
    ASSERT_TRUE(other.customerLeft("K1"));
    ASSERT_TRUE(other.lines().appendBlank());
    ASSERT_TRUE(other.lines().setValues({{"salcno", orders["O1"]}, {"scpkno", 1}, {"cono", "C1"}}));
    ASSERT_TRUE(other.courseLeft(1));
    ASSERT_TRUE(other.lines().setValue("tradeqty", QVariant::fromValue(Decimal(6))));
    ASSERT_TRUE(serve("K1", {{"O1", "C1", Decimal(6)}}));
    auto second = other.save();
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.message().contains("只剩 4")) << second.message().toStdString();
    EXPECT_EQ(used("O1"), Decimal(6));
    expectLedgerSound();
}

TEST_P(CourseServiceTest, TheImportOffersOnlyRowsThatRemainAndAreValid)
{
    // A second order line for K1 used up, a third closed, a fourth expired.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(courses::writeVisitOrder(store(), g(), {"K1", QDate(2026, 2, 1 + i), {}, {{"C1", Decimal(2), Decimal(100)}}}));
    // The three orders are alike, so it does not matter which number takes which part; the sort
    // only makes the choice repeatable.
    const QStringList extra = firstColumn("SELECT salcno FROM oi.cosalc WHERE ctmno = 'K1' AND salcno <> :s ORDER BY salcno", {{"s", orders["O1"]}});
    ASSERT_EQ(extra.size(), 3);
    ASSERT_TRUE(serve("K1", {{extra[0], "C1", Decimal(2)}}));   // used up
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET clsmark = 1 WHERE salcno = :s", {{"s", extra[1]}}));
    ASSERT_TRUE(store().run("UPDATE oi.cositem SET shipdate = :d WHERE salcno = :s", {{"d", QDate(2026, 3, 1)}, {"s", extra[2]}}));

    ASSERT_TRUE(svc->startNew());
    // Without a customer the result is a failure, not an empty list.
    EXPECT_FALSE(svc->importableRows());   // no customer yet
    ASSERT_TRUE(svc->customerLeft("K1"));
    auto rows = svc->importableRows();
    ASSERT_TRUE(rows) << rows.message().toStdString();
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).salcno, orders["O1"]);
    EXPECT_EQ(rows->at(0).remaining, Decimal(10));

    // Typed only to show that the import replaces the lines present: afterwards there is one line,
    // not two, and its key starts at 1 again.
    typeDraw(1, {"O1", "C1", Decimal(1)});
    ASSERT_TRUE(svc->importRows(*rows));
    store::Cursor& l = svc->lines();
    ASSERT_EQ(l.reccount(), 1);
    // An imported row asks for all that remains, 10, and not for the 1 typed before.
    EXPECT_EQ(trade::decimalOf(l.value("tradeqty")), Decimal(10));
    EXPECT_EQ(trade::wholeOf(l.value("pkno")), 1);
    EXPECT_EQ(trade::wholeOf(svc->header().value("imaxno")), 1);
    EXPECT_EQ(trade::decimalOf(l.value("aprice")), Decimal(20));      // the course's bonus as an amount
    EXPECT_EQ(trade::decimalOf(l.value("bonusprice")), Decimal(5));
    EXPECT_EQ(l.value("nextdate").toDate(), QDate(2026, 3, 24));      // service date + 14 follow-up days
    // The sessions were paid for with the order, so drawing them adds nothing to the record's
    // total.
    EXPECT_EQ(trade::decimalOf(svc->header().value("tamount")), Decimal(0));
    // Nothing ticked: no lines, keys from 0.
    ASSERT_TRUE(svc->importRows({}));
    EXPECT_EQ(l.reccount(), 0);
    EXPECT_EQ(trade::wholeOf(svc->header().value("imaxno")), 0);
}

TEST_P(CourseServiceTest, PricingBonusesTaxAndKeys)
{
    ASSERT_TRUE(svc->startNew());
    ASSERT_TRUE(svc->customerLeft("K1"));
    store::Cursor& l = svc->lines();
    // A sale line: priced from the price type at 100 %.
    ASSERT_TRUE(l.appendBlank());
    // Naming a course without an order makes this a sale and not a draw, so the quantity stays as
    // typed and the course's prices are filled in.
    ASSERT_TRUE(l.setValues({{"cono", "C1"}, {"tradeqty", 1}}));
    ASSERT_TRUE(svc->courseLeft(1));
    EXPECT_EQ(trade::decimalOf(l.value("saleprice2")), Decimal(100));
    EXPECT_EQ(trade::decimalOf(l.value("discrate")), Decimal(100));
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(100));
    EXPECT_EQ(trade::decimalOf(l.value("aprice")), Decimal(20));
    EXPECT_EQ(trade::decimalOf(l.value("aprice2")), Decimal(7));
    EXPECT_EQ(trade::wholeOf(l.value("pkno")), 1);
    // Percentages: the discount moves the bonuses, not a filled unit price.
    g().setmark("4", courses::m4_397_bonusby, "1");
    ASSERT_TRUE(l.setValue("discrate", QVariant::fromValue(Decimal(50))));
    ASSERT_TRUE(svc->priceLeft(1));
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(100));
    EXPECT_EQ(trade::decimalOf(l.value("aprice")), Decimal(10));       // 20 % of 50
    // Under percentages the bonus price follows the same discounted base: 5 % of 50 is 2.5.
    EXPECT_EQ(trade::decimalOf(l.value("bonusprice")), Decimal("2.5"));
    // A price type chosen reprices every line, typed prices too.
    ASSERT_TRUE(svc->header().setValue("prikno", svc->header().value("prikno")));
    const QStringList names = courses::priceTypeNames(g());
    // The names come from the settings, so a second price type may be absent; this part then does
    // not run.
    if (names.size() > 1 && !names[1].isEmpty()) {
        ASSERT_TRUE(svc->header().setValue("prikno", names[1]));
        ASSERT_TRUE(svc->priceTypeChosen());
        // The second type's 80 at the line's 50 % gives 40, replacing the 100 that the change of
        // discount had left alone.
        EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(40));
    }
    // 101 with tax added: the tax in whole units, as its document holds it.
    ASSERT_TRUE(l.setValues({{"saleprice", QVariant::fromValue(Decimal(101))}, {"discrate", QVariant::fromValue(Decimal(100))}}));
    ASSERT_TRUE(svc->header().setValue("taxmark", 1));
    ASSERT_TRUE(svc->recomputeTotals());
    EXPECT_EQ(trade::decimalOf(svc->header().value("amount")), Decimal(101));
    EXPECT_EQ(trade::decimalOf(svc->header().value("tax")), Decimal(5));
    EXPECT_EQ(trade::decimalOf(svc->header().value("tamount")), Decimal(106));
    // A copy takes the next key; keys are never given twice.
    ASSERT_TRUE(svc->copyLine(1));
    EXPECT_EQ(trade::wholeOf(l.valueAt(1, l.fieldIndex("pkno"))), 2);
    EXPECT_EQ(trade::decimalOf(svc->header().value("amount")), Decimal(202));
    ASSERT_TRUE(svc->removeLine(2));
    ASSERT_TRUE(svc->copyLine(1));
    // Key 2 was given to the line just removed. Taking the highest key on screen plus one would
    // hand out 2 again, so the counter has to outlive the lines it numbered.
    EXPECT_EQ(trade::wholeOf(l.valueAt(1, l.fieldIndex("pkno"))), 3);
    // A drawing line takes what remains, not what was bought.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = 7 WHERE salcno = :s", {{"s", orders["O1"]}}));
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"salcno", orders["O1"]}, {"scpkno", 1}, {"cono", "C1"}}));
    ASSERT_TRUE(svc->courseLeft(l.reccount()));
    EXPECT_EQ(trade::decimalOf(l.value("tradeqty")), Decimal(3));
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(0));   // its prices stay
    svc->undo();
}

// Carries one record through the whole life of its sales document: made, refused a second time,
// rebuilt after a payment, kept while settled, and taken away once emptied. Stock and credit are
// checked along the way because each stage must undo exactly what the earlier one booked.
TEST_P(CourseServiceTest, TheDocumentIsMadeRebuiltAndEmptiedWithItsStockAndCredit)
{
    auto no = serve("K1", {{"O1", "C1", Decimal(1), Decimal(101)}}, {{"M1", Decimal("1.2345")}});
    ASSERT_TRUE(no) << no.message().toStdString();
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    // Saving the service record alone moves no stock; that waits for the conversion.
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'M1'"), Decimal(10));

    auto made = svc->convert();
    ASSERT_TRUE(made) << made.message().toStdString();
    // The link is kept on both sides: the service record holds the document's number, and the
    // document holds the record's.
    EXPECT_EQ(scalarText("SELECT otradeno FROM oi.cooutp"), *made);
    EXPECT_EQ(scalarText("SELECT tradenoop FROM st.outp"), *no);
    EXPECT_EQ(firstColumn("SELECT goodno FROM st.opitem ORDER BY line_no"), QStringList({"G1", "M1"}));
    // The material moves line and stock by the same three decimals; the
    // course's goods bills the service without moving stock.
    EXPECT_EQ(number("SELECT tradeqty FROM st.opitem WHERE goodno = 'M1'"), Decimal("1.235"));
    // 1.2345 is rounded to 1.235 once and that figure is used for line and stock alike, leaving 10
    // - 1.235 = 8.765. Taking the unrounded quantity from stock would let the two drift apart.
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'M1'"), Decimal("8.765"));
    EXPECT_EQ(number("SELECT quantity FROM st.dgoods WHERE goodno = 'M1'"), Decimal("8.765"));
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(10));
    const Decimal total = number("SELECT tamount FROM oi.cooutp");
    EXPECT_EQ(number("SELECT tamount FROM st.outp"), total);
    // Nothing has been paid yet, so the whole total counts against the customer's credit.
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm WHERE ctmno = 'K1'"), total);
    // Converting again is refused while the document exists.
    auto again = svc->convert();
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.message().contains("請先刪除單號")) << again.message().toStdString();

    // A payment, then an edit: the rebuild keeps it and the stock is not moved twice.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 50"));
    reopen(*no);
    setQuantity(1, Decimal(2));
    auto saved = svc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The rebuild keeps the document's number, so the link and whatever else refers to it stay
    // valid.
    EXPECT_EQ(scalarText("SELECT tradeno FROM st.outp"), *made);
    EXPECT_EQ(number("SELECT moneypay FROM st.outp"), Decimal(50));
    EXPECT_EQ(number("SELECT unpay FROM st.outp"), number("SELECT tamount FROM st.outp") - Decimal(50));
    // The material did not change, so the stock stays at 8.765; taking it out again without giving
    // the first 1.235 back would leave 7.53.
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'M1'"), Decimal("8.765"));
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(10));
    // Compared with the total and not with the unpaid rest: the 50 was put into st.outp directly,
    // so no step took it off the credit. The rebuild exchanges the old total for the new one.
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm WHERE ctmno = 'K1'"), number("SELECT tamount FROM st.outp"));
    expectLedgerSound();

    // Settled: the delete is refused and leaves everything.
    const QString before = snapshot();
    reopen(*no);
    auto removed = svc->remove();
    ASSERT_FALSE(removed);
    EXPECT_TRUE(removed.message().contains("已收款")) << removed.message().toStdString();
    EXPECT_EQ(snapshot(), before);

    // Emptied: the document goes, stock and credit come back, the link clears.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 0"));
    // The statement above changes the payment only, so the document's open balance is worked out
    // again before the record is edited.
    ASSERT_TRUE(trade::settleOpenBalance(store(), "st.outp", *made));
    reopen(*no);
    // Both the course line and the material have to go, since either one alone would still give
    // the document something to carry.
    ASSERT_TRUE(svc->removeLine(1));
    ASSERT_TRUE(svc->materials().go(1));
    ASSERT_TRUE(svc->materials().deleteCurrent());
    saved = svc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    EXPECT_EQ(scalarText("SELECT otradeno FROM oi.cooutp"), "");
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'M1'"), Decimal(10));
    EXPECT_EQ(number("SELECT quantity FROM st.dgoods WHERE goodno = 'M1'"), Decimal(10));
    // The credit returns to 0, the value before the conversion, and not merely to the total before
    // the last edit.
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm WHERE ctmno = 'K1'"), Decimal(0));
    EXPECT_EQ(used("O1"), Decimal(0));
    expectLedgerSound();
}

TEST_P(CourseServiceTest, ASettledDocumentIsNeitherEmptiedNorLoweredBelowWhatSettledIt)
{
    auto no = serve("K1", {{"O1", "C1", Decimal(1), Decimal(100)}}, {{"M1", Decimal(1)}});
    ASSERT_TRUE(no) << no.message().toStdString();
    auto made = svc->convert();
    ASSERT_TRUE(made) << made.message().toStdString();
    // Leaves the record without lines and materials, the state in which an unsettled document
    // would be removed by the save.
    const auto empty = [&] {
        ASSERT_TRUE(svc->removeLine(1));
        ASSERT_TRUE(svc->materials().go(1));
        ASSERT_TRUE(svc->materials().deleteCurrent());
    };
    // Takes the price from 100 to 10, below the 30 that the last case has paid.
    const auto lower = [&] {
        ASSERT_TRUE(svc->lines().go(1));
        ASSERT_TRUE(svc->lines().setValue("saleprice", QVariant::fromValue(Decimal(10))));
        ASSERT_TRUE(svc->recomputeTotals());
    };
    // `hold` is the statement that settles or posts the document before the edit, and `message` a
    // piece of the refusal expected for it.
    struct Case {
        const char* what;
        const char* hold;
        std::function<void()> edit;
        const char* message;
    };
    const std::initializer_list<Case> cases{
        {"paid, emptied", "UPDATE st.outp SET moneypay = 30", empty, "已收款"},
        {"discounted, emptied", "UPDATE st.outp SET discount = 30", empty, "已收款"},
        {"a receipt names it, emptied", "INSERT INTO st.cashtra (cashino, tradeno) SELECT 'R1', tradeno FROM st.outp", empty, "已收款"},
        {"posted, emptied", "UPDATE st.outp SET accno = 'V1'", empty, "V1"},
        {"paid, lowered", "UPDATE st.outp SET moneypay = 30", lower, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store().run(c.hold));
        ASSERT_TRUE(trade::settleOpenBalance(store(), "st.outp", *made));
        // Taken after the hold and the settling, so that only what the refused save might write
        // can make a difference.
        const QString before = snapshot();
        reopen(*no);
        c.edit();
        auto saved = svc->save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains(QString::fromUtf8(c.message))) << saved.message().toStdString();
        EXPECT_TRUE(saved.message().contains(*made)) << saved.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        svc->undo();
        ASSERT_TRUE(store().run("DELETE FROM st.cashtra"));
        // Takes back every kind of hold the cases use, so that the next case is refused for its
        // own hold and not for one left over.
        ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 0, discount = 0, accno = ''"));
        ASSERT_TRUE(trade::settleOpenBalance(store(), "st.outp", *made));
    }
    // After five refusals the credit still equals the document's total, so no attempt booked part
    // of a change.
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm WHERE ctmno = 'K1'"), number("SELECT tamount FROM st.outp"));
    expectLedgerSound();
}

// Once accno is filled, the document may not change. The record can still be saved as long as the
// edit does not reach the document: a remark passes, a quantity does not.
TEST_P(CourseServiceTest, APostedDocumentIsNeverRebuilt)
{
    auto no = serve("K1", {{"O1", "C1", Decimal(1), Decimal(100)}});
    ASSERT_TRUE(no);
    ASSERT_TRUE(svc->convert());
    ASSERT_TRUE(store().run("UPDATE st.outp SET accno = 'V0001'"));
    // A change the document does not carry saves; one it carries is refused.
    reopen(*no);
    ASSERT_TRUE(svc->header().setValue("remark", "只改備註"));
    auto saved = svc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    const QString before = snapshot();
    reopen(*no);
    setQuantity(1, Decimal(2));
    saved = svc->save();
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.message().contains("V0001")) << saved.message().toStdString();
    EXPECT_EQ(snapshot(), before);
    svc->undo();
    reopen(*no);
    EXPECT_FALSE(svc->mayDelete());
    // remove() refuses by itself and does not depend on the caller having asked mayDelete() first.
    EXPECT_FALSE(svc->remove());
    EXPECT_EQ(snapshot(), before);
}

TEST_P(CourseServiceTest, AConversionThatCannotRunStoresNothing)
{
    auto no = serve("K1", {{"O1", "C1", Decimal(1)}});   // price 0, no materials
    ASSERT_TRUE(no);
    const QString before = snapshot();
    auto refused = svc->convert();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("無金額")) << refused.message().toStdString();
    reopen(*no);
    // A price gets the record past the refusal for having no amount, so that the next conversion
    // reaches the check on the course's goods.
    ASSERT_TRUE(svc->lines().setValue("saleprice", QVariant::fromValue(Decimal(10))));
    ASSERT_TRUE(svc->save());
    // Without goods the course has nothing to stand for it on a document line, and the refusal
    // names the course.
    ASSERT_TRUE(store().run("UPDATE oi.course SET goodno = ''"));
    refused = svc->convert();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("C1")) << refused.message().toStdString();
    // The goods are still blank here, yet the message is about this setting, so it is the setting
    // that gets reported.
    g().setmark({}, core::m241_outpmode, "1");
    refused = svc->convert();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("自定")) << refused.message().toStdString();
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    Q_UNUSED(before);
}

// Makes the save fail at one table after another and checks that the writes before the failure are
// rolled back too. It runs on a converted record, because only then does a save also reach the
// document, stock and credit tables.
TEST_P(CourseServiceTest, AFailureAtEachWriteLeavesEverythingAsItWas)
{
    if (engine() != store::Engine::SQLite)
        GTEST_SKIP() << "the forced failure is an SQLite trigger";
    auto no = serve("K1", {{"O1", "C1", Decimal(1), Decimal(100)}}, {{"M1", Decimal(1)}});
    ASSERT_TRUE(no);
    ASSERT_TRUE(svc->convert());
    for (const char* table : {"oi.cooutp", "oi.coopitem", "oi.coopitemg", "oi.cositem2", "st.outp", "st.opitem", "st.goods", "st.dgoods", "st.ctm"}) {
        SCOPED_TRACE(table);
        const QString before = snapshot();
        // Splits "oi.cooutp" into the attached database "oi" and the table "cooutp"; the trigger's
        // name takes only the second part.
        const QString db = QString(table).section('.', 0, 0), name = QString(table).section('.', 1);
        // The triggers are TEMP because SQLite lets only those sit on a table of another attached
        // database. All three events are covered, so the test need not know whether the save
        // inserts, updates or deletes in that table.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(store().run(QStringLiteral("CREATE TEMP TRIGGER fail_%1_%2 BEFORE %3 ON %4.%5 BEGIN SELECT RAISE(ABORT, 'forced'); END")
                                        .arg(name, QString(event).toLower(), event, db, name)));
        reopen(*no);
        // Together the edits touch header, lines, balance, materials and the document with its
        // stock and credit, so that each table in the list has a write that can fail.
        setQuantity(1, Decimal(2));
        ASSERT_TRUE(svc->header().setValue("remark", "改"));
        ASSERT_TRUE(svc->materials().go(1));
        ASSERT_TRUE(svc->materials().setValue("tradeqty", QVariant::fromValue(Decimal(3))));
        EXPECT_FALSE(svc->save());
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(svc->hasPending());   // the entry stays on screen
        // Dropped before the next round, where a trigger left behind would fail the save at the
        // wrong table.
        for (const char* event : {"insert", "update", "delete"})
            ASSERT_TRUE(store().run(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(name, event)));
        svc->undo();
    }
    // With the triggers gone the same kind of edit saves, so the rolled-back attempts left nothing
    // behind that blocks the record.
    reopen(*no);
    setQuantity(1, Decimal(2));
    ASSERT_TRUE(svc->save());
    EXPECT_EQ(used("O1"), Decimal(2));
    expectLedgerSound();
}

// Every line and material a save leaves on screen, with its row identity
// and every field, as the store reads it back: the sets take the lines back
// as written, so a station reading the record anew must see the same.
TEST_P(CourseServiceTest, TheLinesShownAfterASaveAreTheLinesStored)
{
    // Reads the record through a new session and service, so that nothing `svc` holds in memory
    // can hide a difference. `svc` itself is not reopened first, since its lines as the save left
    // them are what is being compared.
    auto expectAsStored = [&](const QString& number) {
        store::DataSession other(store());
        CourseService fresh(g(), other);
        ASSERT_TRUE(fresh.open());
        ASSERT_TRUE(fresh.goTo(number));
        EXPECT_EQ(test::shownRows(svc->lines()), test::shownRows(fresh.lines()));
        EXPECT_EQ(test::shownRows(svc->materials()), test::shownRows(fresh.materials()));
    };
    // Fractions in quantity and price, and pairs of lines for the same order and the same goods,
    // are chosen so that a value rounded only in the store or two lines swapped would show.
    auto no = serve("K1", {{"O1", "C1", Decimal("1.5"), Decimal("101.25")}, {"O1", "C1", Decimal(1), Decimal(0)}},
                    {{"M1", Decimal("1.2345")}, {"M1", Decimal(2)}});
    ASSERT_TRUE(no) << no.message().toStdString();
    ASSERT_EQ(svc->lines().reccount(), 2);
    expectAsStored(*no);
    ASSERT_TRUE(svc->convert());
    // A re-save replaces the lines (new identities) and rebuilds the document.
    reopen(*no);
    setQuantity(1, Decimal("2.5"));
    ASSERT_TRUE(svc->materials().go(2));
    ASSERT_TRUE(svc->materials().deleteCurrent());
    auto saved = svc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    ASSERT_EQ(svc->materials().reccount(), 1);
    expectAsStored(*no);
    // The lines taken back after the save count as unchanged; otherwise the station would be told
    // of unsaved work right after saving.
    EXPECT_FALSE(svc->hasPending());
    expectLedgerSound();
}

// TEST_P only defines the tests; this line makes them run, once for each engine.
VN_INSTANTIATE_ENGINES(CourseServiceTest);
