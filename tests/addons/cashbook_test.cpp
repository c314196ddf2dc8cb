// The income-and-expense book on every database, both engines, two
// stations: numbering (preview, take, the gap a failed save leaves), the
// save's clean-up, stamping and totals, blank and duplicate numbers; after
// every sequence each document's totals equal its stored lines. The
// figures of the prints and reports, the item grid's duplicate codes and
// referenced items, and every layout rendered to PDF.

#include "addons/cashbook/cashbook.h"
#include "addons/cashbook/cashbookdoc.h"

#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "masters/kindscreens.h"
#include "masters/references.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/transaction.h"
#include "support/stations.h"
#include "trade/tradedoc.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <ostream>

// Both overloads sit in the global namespace, beside QString, so that googletest finds them by
// argument-dependent lookup and a failed comparison prints readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

using store::Decimal;
using store::Status;

// The parse result is dereferenced without a check, so pass well-formed number literals such as
// "100.10". Going through text keeps the cents exact, which a double would not.
Decimal d(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }
QVariant v(const char* t) { return QVariant::fromValue(d(t)); }

// Each test runs once per engine and works on a built database with two stations side by side, so
// one station can save while the other still holds what it read before.
class CashBookTest : public test::BuiltWith<schema::buildAll> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // The base may skip or fail, for instance when the engine cannot be reached. A return here
        // keeps the steps below from using a database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        // Today is fixed, so the date that newDefaults() puts in the header can be compared
        // exactly.
        g._xtoday = QDate(2024, 3, 5);
        g.setmark("", trade::m252_amountdec, "2");
        // Mode "1" makes the user type the document number. The serial number test switches this
        // mark to "0" and then sees the letter below in front of its numbers, as in C00001.
        g.setmark("5", core::m5_156_cashmode, "1");
        g.setmark("5", core::m5_157_cashletter, "C");
        // The serial counter starts blank, which makes C00001 the first number handed out.
        add("ga.seqno", {{"casseqno", ""}});
        // "5" and "5001" share a prefix on purpose, for the test of the item bounds. X and Z, used
        // by later tests, are left out here to stand for items that are not on file.
        for (auto [no, name] : {std::pair{"A", "房租"}, {"B", "水電"}, {"5", "雜支"}, {"5001", "雜支一"}})
            add("oi.costi", {{"itemno", no}, {"itemname", name}});
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
        add("st.ctm", {{"ctmno", "C2"}, {"ctmname", "李小華"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳經辦"}});
        for (int i = 0; i < 2; ++i) {
            test::openStation(stations[i], i, store(), temp());
            // Both documents hold the same g, so a mark changed by a test reaches both stations at
            // once, while each has its own session.
            stations[i].doc = std::make_unique<CashBookDocument>(g, *stations[i].session);
            // A fatal failure in SetUp makes googletest skip the test body, so the tests may use
            // at(0) and at(1) without checking them.
            ASSERT_TRUE(stations[i].doc->open());
        }
    }
    void TearDown() override
    {
        for (auto& s : stations) {
            // The document was built on a reference to the session, so it has to go first. After a
            // skipped SetUp these pointers may still be null, and reset() accepts that.
            s.doc.reset();
            s.session.reset();
        }
        // What the second station holds for itself is released after its session and before the
        // base takes the database down.
        stations[1].own.reset();
        BuiltDatabaseTest::TearDown();
    }

    struct Station : test::StationStore {
        std::unique_ptr<CashBookDocument> doc;
    };
    CashBookDocument& at(int i) { return *stations[i].doc; }

    // One typed line. The amounts are text so they reach Decimal exactly, and line may be 0, which
    // the clean-up test uses for a line that must not be kept.
    struct Line {
        int line;
        const char* item;
        const char* income;
        const char* expense;
        const char* customer = "";
    };
    // Appends to the document's cursor without saving. A failed ASSERT here leaves this helper
    // alone, not the calling test, which carries on with the lines typed so far.
    static void typeLines(CashBookDocument& doc, std::initializer_list<Line> lines)
    {
        store::Cursor& l = doc.lines();
        for (const Line& x : lines) {
            ASSERT_TRUE(l.appendBlank());
            ASSERT_TRUE(l.setValues({{"line_no", QVariant::fromValue(Decimal(x.line))}, {"itemno", QLatin1String(x.item)},
                                     {"tpricea", v(x.income)}, {"tpriceb", v(x.expense)}, {"ctmno", QString::fromUtf8(x.customer)}}));
        }
    }
    // Types a whole document and saves it, returning the first failing status. When the save is
    // refused the new entry stays open in doc, so a caller that goes on must undo it first.
    static store::Result<QString> enter(CashBookDocument& doc, const char* number, const QDate& date, std::initializer_list<Line> lines)
    {
        if (Status s = doc.set().appendNew(); !s)
            return s;
        if (Status s = doc.newDefaults(); !s)
            return s;
        // This follows newDefaults() so that the given number and date replace the defaults
        // instead of being overwritten by them.
        if (Status s = doc.header().setValues({{"tradeno", QLatin1String(number)}, {"datadate", date}}); !s)
            return s;
        typeLines(doc, lines);
        return doc.save();
    }
    // Every document whose totals are not the sums of its stored lines.
    QStringList drifting()
    {
        // The coalesce lets a document without lines be compared with 0. The query starts from the
        // headers, so lines left behind without a header do not appear here; tests that delete
        // documents count oi.cashi separately.
        return firstColumn(QStringLiteral(
            "SELECT h.tradeno FROM oi.cash h WHERE h.tpricea <> (SELECT coalesce(sum(l.tpricea), 0) FROM oi.cashi l WHERE l.tradeno = h.tradeno) "
            "OR h.tpriceb <> (SELECT coalesce(sum(l.tpriceb), 0) FROM oi.cashi l WHERE l.tradeno = h.tradeno) ORDER BY h.tradeno"));
    }
    // Reads back from the database, not from the document's cursor, and gives one text per line in
    // line order: number, item, income/expense and date, such as "3 B 0.20/30.05 2024-03-01".
    QStringList storedLines(const char* number)
    {
        QStringList out;
        auto q = store().exec(QStringLiteral("SELECT line_no, itemno, tpricea, tpriceb, datadate FROM oi.cashi WHERE tradeno = :n ORDER BY line_no"),
                              {{"n", number}});
        // EXPECT does not stop the function, so the loop condition tests q again before using it.
        // A failed query then returns an empty list.
        EXPECT_TRUE(q);
        while (q && q->next())
            out << QStringLiteral("%1 %2 %3/%4 %5")
                       .arg(trade::decimalOf(q->value(0)).toString(0), q->value(1).toString(), trade::decimalOf(q->value(2)).toString(2),
                            trade::decimalOf(q->value(3)).toString(2), q->value(4).toString());
        return out;
    }
    // Writes a line straight into the table, past the document's clean-up, date stamping and
    // totals. No header is written either; the period reports work from such lines alone, while
    // the document print and the receipt add their own oi.cash row.
    void addLine(const char* number, const QDate& date, int line, const char* item, const char* income, const char* expense,
                 const char* customer = "", const char* goods = "", const char* rem = "")
    {
        add("oi.cashi", {{"tradeno", number}, {"datadate", date}, {"line_no", line}, {"itemno", item}, {"tpricea", v(income)},
                         {"tpriceb", v(expense)}, {"ctmno", customer}, {"goodno", goods}, {"rem", QString::fromUtf8(rem)}});
    }

    // A trigger that refuses every new book line, the way a full disk
    // would; the returned function drops it again.
    std::function<void()> refuseLines()
    {
        // PostgreSQL needs a function for the trigger to call. Dropping the trigger leaves that
        // function behind, and CREATE OR REPLACE lets a later call define it again.
        if (GetParam() == store::Engine::PostgreSQL) {
            EXPECT_TRUE(store().run("CREATE OR REPLACE FUNCTION oi.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
            EXPECT_TRUE(store().run("CREATE TRIGGER refuse BEFORE INSERT ON oi.cashi FOR EACH ROW EXECUTE FUNCTION oi.refuse()"));
            return [this] { EXPECT_TRUE(store().run("DROP TRIGGER refuse ON oi.cashi")); };
        }
        // SQLite takes the schema on the trigger's name and wants the table after ON without one.
        // ABORT undoes the failing statement and leaves the surrounding transaction for the caller
        // to end.
        EXPECT_TRUE(store().run("CREATE TRIGGER oi.refuse BEFORE INSERT ON cashi BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        // The returned function captures this, so it must be called while the test is still
        // running.
        return [this] { EXPECT_TRUE(store().run("DROP TRIGGER oi.refuse")); };
    }

    // Declared before the stations and therefore destroyed after them, because their documents
    // refer to it.
    core::Globals g;
    Station stations[2];
};

// ---- the book ---------------------------------------------------------------------

TEST_P(CashBookTest, SaveCleansStampsAndTotalsTheKeptLines)
{
    CashBookDocument& doc = at(0);
    ASSERT_TRUE(doc.set().appendNew());
    ASSERT_TRUE(doc.newDefaults());
    EXPECT_EQ(doc.header().value("datadate").toDate(), g._xtoday);
    ASSERT_TRUE(doc.header().setValues({{"tradeno", "K1"}, {"datadate", QDate(2024, 3, 1)}, {"tpricea", v("999")}}));
    typeLines(doc, {{1, "A", "100.10", "0"}, {0, "B", "50", "0"}, {2, "", "70", "0"}, {3, "B", "0.20", "30.05"}});
    // A typed total is overwritten when a cell of its column is left.
    ASSERT_TRUE(doc.columnLeft(true));
    // Before the save the total covers the dropped lines too: 100.10 + 50 + 70 + 0.20 = 220.30.
    EXPECT_EQ(trade::decimalOf(doc.header().value("tpricea")), d("220.30"));
    auto saved = doc.save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The lines keep their typed numbers 1 and 3 without being renumbered, and take their date
    // from the header, as no date was typed on them.
    EXPECT_EQ(storedLines("K1"), QStringList({"1 A 100.10/0.00 2024-03-01", "3 B 0.20/30.05 2024-03-01"}));
    // With the two lines gone the income is 100.10 + 0.20 = 100.30, so the save totals anew
    // instead of keeping the 220.30 shown before it.
    EXPECT_EQ(trade::decimalOf(doc.header().value("tpricea")), d("100.30"));
    EXPECT_EQ(trade::decimalOf(doc.header().value("tpriceb")), d("30.05"));
    // A new date stamps every line again; a deleted line leaves the totals.
    ASSERT_TRUE(doc.header().setValue("datadate", QDate(2024, 4, 2)));
    // go() counts records from 1, so this deletes "1 A". The row arguments further down count from
    // 0.
    ASSERT_TRUE(doc.lines().go(1));
    ASSERT_TRUE(doc.lines().deleteCurrent());
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(storedLines("K1"), QStringList({"3 B 0.20/30.05 2024-04-02"}));
    EXPECT_EQ(drifting(), QStringList());
    // Line numbers take the line's place; a phrase is appended to the trimmed summary.
    ASSERT_TRUE(doc.lines().appendBlank());
    const int row = doc.lines().reccount() - 1;
    ASSERT_TRUE(doc.lineEntered(row, 2));
    // The new line becomes 2 because it stands second, although the line above it is numbered 3.
    EXPECT_EQ(trade::decimalOf(doc.lines().valueAt(row, doc.lines().fieldIndex("line_no"))), Decimal(2));
    ASSERT_TRUE(doc.lines().setValueAt(row, doc.lines().fieldIndex("rem"), "  房租 "));
    ASSERT_TRUE(doc.phrasePicked(row, QStringLiteral("三月")));
    EXPECT_EQ(doc.lines().valueAt(row, doc.lines().fieldIndex("rem")).toString(), QStringLiteral("房租三月"));
    // NOSHOW is accepted without an error but adds nothing to the summary.
    ASSERT_TRUE(doc.phrasePicked(row, QStringLiteral("NOSHOW")));
    EXPECT_EQ(doc.lines().valueAt(row, doc.lines().fieldIndex("rem")).toString(), QStringLiteral("房租三月"));
    // The name comes from the item file through the line's code: row 0 is the kept line with item
    // B.
    EXPECT_EQ(doc.lineShows(0, "itemname").toString(), QStringLiteral("水電"));
}

TEST_P(CashBookTest, TypedNumbersBlankAndStoredRefusedKeepingTheEntry)
{
    auto first = enter(at(0), "K1", QDate(2024, 3, 1), {{1, "A", "10", "0"}});
    ASSERT_TRUE(first) << first.message().toStdString();
    struct Case { const char* number; bool ok; };
    // The order matters: K1 is already stored by the other station, and K2 shows that the same
    // station can still save after two refusals.
    for (const Case& c : {Case{"", false}, Case{"K1", false}, Case{"K2", true}}) {
        SCOPED_TRACE(c.number);
        auto saved = enter(at(1), c.number, QDate(2024, 3, 2), {{1, "B", "0", "5"}});
        EXPECT_EQ(bool(saved), c.ok) << saved.message().toStdString();
        if (!c.ok) {
            // The entry stays as typed, to be mended and saved again.
            EXPECT_TRUE(at(1).isNew());
            EXPECT_EQ(at(1).lines().reccount(), 1);
            // Drops the refused entry so that the next enter() starts from a clean document.
            at(1).set().undo();
        }
    }
    // Neither refused attempt left a header behind.
    EXPECT_EQ(firstColumn("SELECT tradeno FROM oi.cash ORDER BY tradeno"), QStringList({"K1", "K2"}));
    EXPECT_EQ(drifting(), QStringList());
}

TEST_P(CashBookTest, SerialNumbersPreviewTakeAndLeaveAGapAfterAFailure)
{
    // The mark is changed in the shared g, so both stations number serially from here on.
    g.setmark("5", core::m5_156_cashmode, "0");
    ASSERT_TRUE(at(0).serialNumbers());
    // appendNew() already fills in the preview. It reserves nothing, which is why the second
    // station is offered the same number.
    ASSERT_TRUE(at(0).set().appendNew());
    ASSERT_TRUE(at(1).set().appendNew());
    // Both stations preview the same number; the second to save takes the next.
    EXPECT_EQ(at(0).header().value("tradeno").toString().trimmed(), "C00001");
    EXPECT_EQ(at(1).header().value("tradeno").toString().trimmed(), "C00001");
    for (int i : {1, 0}) {
        ASSERT_TRUE(at(i).newDefaults());
        typeLines(at(i), {{1, "A", "1", "0"}});
    }
    // Station 1 saves first and gets the number it previewed. Station 0 then finds C00001 taken
    // and must accept a different number than the one on its screen.
    auto second = at(1).save();
    auto first = at(0).save();
    ASSERT_TRUE(second && first);
    EXPECT_EQ(second->trimmed(), "C00001");
    EXPECT_EQ(first->trimmed(), "C00002");
    // A save that fails after taking its number leaves that number used.
    ASSERT_TRUE(at(0).set().appendNew());
    typeLines(at(0), {{1, "A", "2", "0"}});
    // The trigger hits the insert of the lines, a point in the save where the number has already
    // been taken.
    auto allow = refuseLines();
    auto failed = at(0).save();
    // The trigger is dropped before the checks, so the retry below meets a table that accepts
    // lines again.
    allow();
    EXPECT_FALSE(failed);
    // The failed entry is still new and still has its line, so it can be saved again without
    // retyping.
    EXPECT_TRUE(at(0).isNew());
    EXPECT_EQ(at(0).lines().reccount(), 1);
    auto again = at(0).save();
    ASSERT_TRUE(again) << again.message().toStdString();
    // C00003 went to the failed attempt and is not handed out again. Whoever changes the numbering
    // must keep taking the number outside the part that a failed save rolls back.
    EXPECT_EQ(again->trimmed(), "C00004");
    EXPECT_EQ(firstColumn("SELECT tradeno FROM oi.cash ORDER BY tradeno"), QStringList({"C00001", "C00002", "C00004"}));
}

TEST_P(CashBookTest, TotalsEqualTheStoredLinesAfterEverySequence)
{
    ASSERT_TRUE(enter(at(0), "K1", QDate(2024, 3, 1), {{1, "A", "10.10", "0"}, {2, "B", "0", "3.30"}}));
    ASSERT_TRUE(enter(at(0), "K2", QDate(2024, 3, 2), {{1, "A", "7", "1"}}));
    ASSERT_TRUE(at(0).goTo("K1"));
    ASSERT_TRUE(at(0).lines().go(1));
    // The document is already stored with an income of 10.10, so its total has to be worked out
    // from the changed line rather than added to.
    ASSERT_TRUE(at(0).lines().setValue("tpricea", v("20")));
    ASSERT_TRUE(at(0).save());
    // The saving station edits again from what it stored.
    typeLines(at(0), {{3, "A", "5", "0"}});
    // There is no goTo() between the two saves. A save must therefore leave the document knowing
    // the state it just stored, or this one would be refused as stale.
    ASSERT_TRUE(at(0).save());
    EXPECT_EQ(storedLines("K1"), QStringList({"1 A 20.00/0.00 2024-03-01", "2 B 0.00/3.30 2024-03-01", "3 A 5.00/0.00 2024-03-01"}));
    EXPECT_EQ(drifting(), QStringList());
    ASSERT_TRUE(at(0).goTo("K2"));
    ASSERT_TRUE(at(0).remove());
    EXPECT_EQ(firstColumn("SELECT tradeno FROM oi.cash"), QStringList({"K1"}));
    // Counted on its own because drifting() looks from the headers and would miss lines that
    // outlived theirs.
    EXPECT_EQ(firstColumn("SELECT count(*) FROM oi.cashi WHERE tradeno = 'K2'"), QStringList({"0"}));
    EXPECT_EQ(drifting(), QStringList());
}

TEST_P(CashBookTest, AStaleSaveOrDeleteIsRefusedAndTheFirstSaveStands)
{
    ASSERT_TRUE(enter(at(0), "K1", QDate(2024, 3, 1), {{1, "A", "10.10", "0"}, {2, "B", "0", "3.30"}}));
    // A late action by the second station: late returns its outcome as a Status, so that a refused
    // save and a refused delete can be checked in the same way.
    struct Case {
        const char* what;
        // Must be a whole number, as the expected line below adds ".00" to it, and must differ
        // from the income stored before, so that the first station really changes something.
        const char* firstIncome;   // what the first station saves on line 1
        std::function<store::Status(CashBookDocument&)> late;
    };
    const Case cases[] = {
        {"save", "20", [](CashBookDocument& doc) {
             typeLines(doc, {{3, "A", "5", "0"}});
             auto saved = doc.save();
             return saved ? Status::ok() : saved.status();
         }},
        {"delete", "30", [](CashBookDocument& doc) { return doc.remove(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both stations read the same state before either acts. The save by station 0 then makes
        // the copy held by station 1 out of date.
        for (int i : {0, 1})
            ASSERT_TRUE(at(i).goTo("K1"));
        ASSERT_TRUE(at(0).lines().go(1));
        ASSERT_TRUE(at(0).lines().setValue("tpricea", v(c.firstIncome)));
        ASSERT_TRUE(at(0).save());
        const Status late = c.late(at(1));
        EXPECT_FALSE(late);
        // The refusal must be marked as a conflict, which tells it apart from other failures of a
        // save or delete.
        EXPECT_TRUE(late.isConflict());
        EXPECT_EQ(late.message(), QStringLiteral("資料已被其他使用者修改,無法存檔"));
        EXPECT_EQ(storedLines("K1"), QStringList({QStringLiteral("1 A %1.00/0.00 2024-03-01").arg(c.firstIncome), "2 B 0.00/3.30 2024-03-01"}));
        EXPECT_EQ(drifting(), QStringList());
        // Gives up the stale edit, so the next goTo() starts without pending changes.
        at(1).set().undo();
    }
    // Read again, the second station's edit goes through.
    ASSERT_TRUE(at(1).goTo("K1"));
    typeLines(at(1), {{3, "A", "5", "0"}});
    ASSERT_TRUE(at(1).save());
    EXPECT_EQ(storedLines("K1"), QStringList({"1 A 30.00/0.00 2024-03-01", "2 B 0.00/3.30 2024-03-01", "3 A 5.00/0.00 2024-03-01"}));
    EXPECT_EQ(drifting(), QStringList());
    // A document another station deleted is not stored again by a stale save.
    ASSERT_TRUE(at(0).goTo("K1"));
    // Station 0 has read K1 again just before, so its copy was current until this delete.
    ASSERT_TRUE(at(1).remove());
    typeLines(at(0), {{4, "B", "0", "1"}});
    EXPECT_FALSE(at(0).save());
    EXPECT_EQ(firstColumn("SELECT count(*) FROM oi.cash WHERE tradeno = 'K1'"), QStringList({"0"}));
    EXPECT_EQ(firstColumn("SELECT count(*) FROM oi.cashi WHERE tradeno = 'K1'"), QStringList({"0"}));
}

// ---- the item grid's keys -----------------------------------------------------

TEST_P(CashBookTest, ItemCodesStoredTwiceAndReferencedItemsAreRefused)
{
    EXPECT_TRUE(masters::refuseDuplicateCodes(store(), "oi.costi", "itemno"));
    // The table itself takes a second B, so finding the repeated code is up to the check.
    add("oi.costi", {{"itemno", "B"}, {"itemname", "again"}});
    const Status dup = masters::refuseDuplicateCodes(store(), "oi.costi", "itemno");
    EXPECT_FALSE(dup);
    EXPECT_TRUE(dup.message().contains("B")) << dup.message().toStdString();
    // This one line is what makes item A a referenced item; item "5" has none and passes at the
    // end.
    addLine("K9", QDate(2024, 1, 1), 1, "A", "1", "0");
    // The item is already gone when the check runs. It must therefore look for the given codes in
    // the tables that refer to them, not in oi.costi.
    ASSERT_TRUE(store().run("DELETE FROM oi.costi WHERE itemno = 'A'"));
    const Status used = masters::refuseCodesInUse(store(), "oi.costi", "itemno", {"A"});
    EXPECT_FALSE(used);
    EXPECT_TRUE(used.message().contains(QStringLiteral("收支單明細"))) << used.message().toStdString();
    EXPECT_TRUE(masters::refuseCodesInUse(store(), "oi.costi", "itemno", {"5"}));
}

// ---- prints -------------------------------------------------------------------------

TEST_P(CashBookTest, DocumentPrintFillsWholeTenLinePages)
{
    // The rows are filled up to a multiple of ten: 1 line gives 10 rows, 11 give 20. The marker
    // needs a free row, so 10 lines have none, and a document without lines stays at 0 rows and 0
    // pages.
    struct Case { int lines; int rows; int pages; bool marker; };
    for (const Case& c : {Case{0, 0, 0, false}, Case{1, 10, 1, true}, Case{10, 10, 1, false}, Case{11, 20, 2, true}}) {
        SCOPED_TRACE(c.lines);
        // The QByteArray is kept in a variable because constData() points into it for as long as
        // the rows are being added.
        const QByteArray no = QByteArray("P") + QByteArray::number(c.lines);
        add("oi.cash", {{"tradeno", no.constData()}, {"datadate", QDate(2024, 3, 1)}, {"salesno", "S1"}});
        for (int i = 1; i <= c.lines; ++i)
            addLine(no.constData(), QDate(2024, 3, 1), i, "A", "1.5", "0.25");
        auto r = cashDocumentPrint(store(), g, QString::fromLatin1(no));
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(r->rows.rowCount(), c.rows);
        EXPECT_EQ(r->variables.value("nTotalpage").toInt(), c.pages);
        // The record count and the total take in the real lines, not the filler rows: 11 lines
        // make 11 records and 16.5 of income on 20 rows.
        EXPECT_EQ(r->variables.value("nTotrecno").toInt(), c.lines);
        EXPECT_EQ(r->variables.value("nTpricea").value<Decimal>(), Decimal(c.lines) * d("1.5"));
        EXPECT_EQ(r->variables.value("cSalesname").toString(), QStringLiteral("陳經辦"));
        int markers = 0;
        for (int row = 0; row < r->rows.rowCount(); ++row)
            if (r->rows.value(row, u"rem").toString().contains(QStringLiteral("以   下   空   白"))) {
                ++markers;
                // Rows count from 0, so the row whose index equals the number of lines is the
                // first free one. After 11 lines the marker stands in row 11.
                EXPECT_EQ(row, c.lines);
            }
        EXPECT_EQ(markers, c.marker ? 1 : 0);
        if (c.lines > 0)
            EXPECT_EQ(r->rows.value(0, u"itemname").toString(), QStringLiteral("房租"));
    }
}

TEST_P(CashBookTest, ReceiptRunsPerLineAndCustomer)
{
    add("oi.cash", {{"tradeno", "R1"}, {"datadate", QDate(2024, 3, 5)}});
    // Stored out of line order: the runs follow the lines.
    add("oi.cashi", {{"tradeno", "R1"}, {"datadate", QDate(2024, 3, 5)}, {"line_no", 2}, {"itemno", "B"}, {"tpriceb", v("350")},
                     {"ctmno", "C2"}, {"amount", v("50000")}, {"cashdate", QDate(2024, 12, 31)}});
    addLine("R1", QDate(2024, 3, 5), 1, "A", "1200", "0", "C1");
    addLine("R1", QDate(2024, 3, 5), 3, "A", "0", "0", "C1");
    // A blank customer takes in the whole document. The result is one run per line, so C1 with its
    // two lines gets two separate receipts.
    auto all = receiptPrint(store(), g, "R1", "");
    ASSERT_TRUE(all) << all.message().toStdString();
    ASSERT_EQ(all->runs.size(), 3);
    EXPECT_EQ(all->rows.rowCount(), 3);
    const QVariantMap& first = all->runs[0];
    EXPECT_EQ(first.value("lcCtmname").toString(), QStringLiteral("王小明"));
    EXPECT_EQ(first.value("lcTpr").toString(), QStringLiteral("壹仟貳佰圓整"));
    EXPECT_EQ(first.value("lcYear").toString(), "2024");
    EXPECT_EQ(first.value("lcMonth").toString(), "03");
    EXPECT_EQ(first.value("lcDay").toString(), "05");
    EXPECT_EQ(first.value("lcDYear").toString(), "    ");
    EXPECT_EQ(first.value("lcDMonth").toString(), "  ");
    const QVariantMap& second = all->runs[1];
    EXPECT_EQ(second.value("lcTpr").toString(), QStringLiteral("參佰伍拾圓整"));
    EXPECT_EQ(second.value("lcCamo").toString(), QStringLiteral("伍萬圓整"));
    EXPECT_EQ(second.value("lcDDay").toString(), "31");
    // A line with neither income nor expense still gets its receipt, with zero written out.
    EXPECT_EQ(all->runs[2].value("lcTpr").toString(), QStringLiteral("零圓整"));
    // The date pieces ignore the date display of main 31.
    for (const char* type : {"0", "1", "3"}) {
        // Type "0" shows years counted from 1912 in the monthly analysis, yet the receipt must
        // keep 2024.
        g.setmark("", core::m31_datetype, type);
        auto r = receiptPrint(store(), g, "R1", "C2");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->runs.size(), 1);
        EXPECT_EQ(r->runs[0].value("lcYear").toString() + r->runs[0].value("lcMonth").toString(), "202403") << type;
    }
    // A customer without lines, a blank number and an unknown document are all errors here, unlike
    // the period reports, which succeed with an empty table.
    for (auto [number, customer] : {std::pair{"R1", "C9"}, {"", ""}, {"R9", ""}}) {
        auto none = receiptPrint(store(), g, number, customer);
        EXPECT_FALSE(none);
        EXPECT_EQ(none.message(), QStringLiteral("W無此資料"));
    }
}

// ---- period reports ----------------------------------------------------------------

TEST_P(CashBookTest, OpeningBalanceAndRunningBalances)
{
    // Dated before the period, so it enters the journal through the opening balance and not as a
    // row.
    addLine("D1", QDate(2024, 2, 28), 1, "A", "100.40", "0");
    addLine("D2", QDate(2024, 3, 1), 1, "B", "0.30", "0", "", "", "一");
    auto list = cashJournal(store(), g, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.rowCount(), 2);
    EXPECT_EQ(list->rows.value(0, u"rem").toString(), QStringLiteral("上期結餘"));
    // The opening row carries the day before the period starts, here the leap day, and not the
    // 28th on which D1 was booked.
    EXPECT_EQ(list->rows.value(0, u"datadate").toDate(), QDate(2024, 2, 29));
    // Each row's balance keeps its cents, so the last one is the total.
    EXPECT_EQ(trade::decimalOf(list->rows.value(0, u"presum")), d("100.40"));
    EXPECT_EQ(trade::decimalOf(list->rows.value(1, u"presum")), d("100.70"));
    EXPECT_EQ(list->variables.value("lnPresum").value<Decimal>(), d("100.70"));
    // An opening balance but no lines: nothing to print, no opening row.
    auto none = cashJournal(store(), g, QDate(2024, 4, 1), QDate(2024, 4, 30));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rows.rowCount(), 0);
    EXPECT_EQ(none->emptyMessage, QStringLiteral("S查無資料"));
    // An opening balance of 0: the journal has no opening row, the daily list has one.
    auto noOpening = cashJournal(store(), g, QDate(2024, 2, 1), QDate(2024, 2, 28));
    ASSERT_TRUE(noOpening);
    // The period now begins before D1, so nothing is carried in and the single row is D1 itself.
    EXPECT_EQ(noOpening->rows.rowCount(), 1);
    addLine("D3", QDate(2024, 2, 28), 1, "B", "0", "1", "", "", "二");
    // Stored last but with the lowest document number, so the test can tell order by number from
    // order of entry.
    addLine("D0", QDate(2024, 2, 28), 1, "5", "3", "0", "", "", "零");
    auto daily = cashDailyTotals(store(), g, QDate(2024, 2, 1), QDate(2024, 2, 28));
    ASSERT_TRUE(daily);
    ASSERT_EQ(daily->rows.rowCount(), 2);
    EXPECT_EQ(daily->rows.value(0, u"rem").toString(), QStringLiteral("上期結餘"));
    EXPECT_EQ(trade::decimalOf(daily->rows.value(0, u"presum")), Decimal(0));
    // The day's name and remark are its first line's (D0 before D1 and D3).
    EXPECT_EQ(daily->rows.value(1, u"rem").toString(), QStringLiteral("零"));
    EXPECT_EQ(daily->rows.value(1, u"itemname").toString(), QStringLiteral("雜支"));
    // The day has one row for its three lines: income 100.40 + 3 = 103.40, and after the expense
    // of 1 a balance of 102.40.
    EXPECT_EQ(trade::decimalOf(daily->rows.value(1, u"tpricea")), d("103.40"));
    EXPECT_EQ(trade::decimalOf(daily->rows.value(1, u"presum")), d("102.40"));
    EXPECT_EQ(trade::decimalOf(daily->rows.value(1, u"presum")), daily->variables.value("lnPresum").value<Decimal>());
}

TEST_P(CashBookTest, OpeningPlusPeriodEqualsEveryLineUpToTheEnd)
{
    // The fixed seed gives the same 300 lines in every run, so a failure can be repeated.
    QRandomGenerator rng(59);
    const char* items[] = {"A", "B", "5", "Z"};
    for (int i = 0; i < 300; ++i) {
        // Offsets run from 0 to 729, which ends at 2024-12-30. The last day of 2024 thus has no
        // lines, and the period made of that day has an opening balance but no rows.
        const QDate date = QDate(2023, 1, 1).addDays(int(rng.bounded(730)));
        const QByteArray a = QByteArray::number(double(rng.bounded(100000)) / 100, 'f', 2);
        const QByteArray b = QByteArray::number(double(rng.bounded(100000)) / 100, 'f', 2);
        addLine(QByteArray("T" + QByteArray::number(i / 3)).constData(), date, i % 3 + 1, items[i % 4], a.constData(), b.constData());
    }
    // The expected figure is added up here in Decimal, line by line and rounded to cents, so it
    // depends neither on the reports' own queries nor on the engine's way of summing.
    auto netUpTo = [&](const QDate& end) {
        auto q = store().exec("SELECT tpricea, tpriceb FROM oi.cashi WHERE datadate <= :d", {{"d", end}});
        Decimal n(0);
        while (q && q->next())
            n = n + trade::decimalOf(q->value(0)).rounded(2) - trade::decimalOf(q->value(1)).rounded(2);
        return n;
    };
    // The periods are a full year, one that crosses into the next year and ends on the leap day, a
    // single day without lines, and one wider than the data.
    for (auto [from, to] : {std::pair{QDate(2023, 1, 1), QDate(2023, 12, 31)}, {QDate(2023, 6, 15), QDate(2024, 2, 29)},
                            {QDate(2024, 12, 31), QDate(2024, 12, 31)}, {QDate(2022, 1, 1), QDate(2025, 1, 1)}}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        auto list = cashJournal(store(), g, from, to);
        auto daily = cashDailyTotals(store(), g, from, to);
        ASSERT_TRUE(list && daily);
        EXPECT_EQ(list->variables.value("lnPresum").value<Decimal>(), netUpTo(to));
        EXPECT_EQ(daily->variables.value("lnPresum").value<Decimal>(), netUpTo(to));
        // The last row's running balance is the final one, cents and all.
        for (const auto* r : {&*list, &*daily})
            if (const int rows = r->rows.rowCount(); rows > 0)
                EXPECT_EQ(trade::decimalOf(r->rows.value(rows - 1, u"presum")), netUpTo(to));
        auto opening = cashOpeningBalance(store(), from);
        ASSERT_TRUE(opening);
        // The opening balance stops before the first day of the period. Lines dated on that day
        // belong to the period and would otherwise count twice.
        EXPECT_EQ(*opening, netUpTo(from.addDays(-1)));
    }
    // The monthly cells add up to their lines, whatever the calendar.
    for (const char* type : {"0", "2"}) {
        g.setmark("", core::m31_datetype, type);
        // Turning the date into a shown year and back must give 2024 under both calendars, as the
        // analysis takes a western year.
        const int year = westernYear(g, shownYear(g, QDate(2024, 5, 10)));
        EXPECT_EQ(year, 2024);
        for (bool expense : {true, false}) {
            auto r = monthlyAnalysis(store(), g, {year, "", "ZZ", "", expense});
            ASSERT_TRUE(r);
            // Columns 1 to 12 hold the months. Items that add up to 0 may be missing from the
            // expense table, which does not change this sum.
            Decimal cells(0);
            for (int row = 0; row < r->rows.rowCount(); ++row)
                for (int m = 1; m <= 12; ++m)
                    cells = cells + trade::decimalOf(r->rows.value(row, m)).rounded(2);
            auto q = store().exec(QStringLiteral("SELECT %1 FROM oi.cashi WHERE datadate >= '2024-01-01' AND datadate <= '2024-12-31'")
                                      .arg(expense ? "tpriceb" : "tpricea"));
            Decimal lines(0);
            while (q && q->next())
                lines = lines + trade::decimalOf(q->value(0)).rounded(2);
            EXPECT_EQ(cells, lines) << type << expense;
        }
    }
}

TEST_P(CashBookTest, ItemReportsBoundsAndFilters)
{
    addLine("E1", QDate(2024, 3, 1), 1, "A", "500", "0", "C1", "G1");
    addLine("E1", QDate(2024, 3, 1), 2, "A", "0", "200", "C2");
    addLine("E2", QDate(2024, 3, 2), 1, "B", "0", "400", "C1");
    addLine("E2", QDate(2024, 3, 2), 2, "5001", "1", "0", "C1");
    addLine("E2", QDate(2024, 3, 2), 3, "X", "2", "0");
    // Gives item=running balance per row, so one comparison checks which items are listed, their
    // order and the balance carried along.
    auto codesOf = [](const CashReport& r) {
        QStringList out;
        for (int row = 0; row < r.rows.rowCount(); ++row)
            out << r.rows.value(row, u"itemno").toString() + u'=' + trade::decimalOf(r.rows.value(row, u"presum")).toString(0);
        return out;
    };
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    auto profit = cashProfit(store(), g, {from, to, "A", "B", "", ""});
    ASSERT_TRUE(profit);
    // The balance runs on from item to item: A is 500 - 200 = 300, then B takes off 400 and leaves
    // -100.
    EXPECT_EQ(codesOf(*profit), QStringList({"A=300", "B=-100"}));
    EXPECT_EQ(profit->variables.value("lnPresum").value<Decimal>(), Decimal(-100));
    // The end bound admits longer codes beginning with it; a cleared bound is open.
    auto five = cashProfit(store(), g, {from, to, "5", "5", "", ""});
    ASSERT_TRUE(five);
    // Item 5 itself has no lines here; 5001 comes in because it begins with the end bound.
    EXPECT_EQ(codesOf(*five), QStringList({"5001=1"}));
    auto open = cashProfit(store(), g, {from, to, "B", "", "", ""});
    ASSERT_TRUE(open);
    // X is not on file but still listed, so an open end bound also reaches codes missing from the
    // item file.
    EXPECT_EQ(codesOf(*open), QStringList({"B=-400", "X=-398"}));
    auto customer = cashProfit(store(), g, {from, to, "", "", "C1", ""});
    ASSERT_TRUE(customer);
    // The expense of 200 belongs to C2 and is left out, so A adds its full 500 to the 1 before it.
    // The codes sort as text, digits before letters.
    EXPECT_EQ(codesOf(*customer), QStringList({"5001=1", "A=501", "B=101"}));
    EXPECT_EQ(customer->variables.value("cCtmname").toString(), QStringLiteral("王小明"));
    // The detail list with a cleared end bound finds nothing.
    auto cleared = cashDetailReport(store(), g, {from, to, "A", "", "", ""});
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->rows.rowCount(), 0);
    // A cleared end bound is open in cashProfit() but selects nothing here, and selected is false
    // to tell this from a period that merely has no lines.
    EXPECT_FALSE(cleared->selected);
    auto goods = cashDetailReport(store(), g, {from, to, "", "ZZ", "", "G1"});
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->rows.rowCount(), 1);
    auto detail = cashDetailReport(store(), g, {from, to, "", "ZZ", "", ""});
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->rows.rowCount(), 5);
    EXPECT_EQ(detail->rows.value(4, u"itemname").toString(), QString());   // X is not on file
    EXPECT_EQ(detail->rows.value(0, u"ctmname").toString(), QStringLiteral("王小明"));
    auto totals = cashItemTotals(store(), g, {from, to, "", "ZZ", "", ""});
    ASSERT_TRUE(totals);
    // The five lines fall on four items, as the two lines of A are added together.
    EXPECT_EQ(totals->rows.rowCount(), 4);
    auto empty = cashItemTotals(store(), g, {QDate(2025, 1, 1), QDate(2025, 1, 31), "", "ZZ", "", ""});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rows.rowCount(), 0);
    EXPECT_TRUE(empty->selected);   // printed empty, without a message
}

TEST_P(CashBookTest, MonthlyAnalysisByItemAndMonth)
{
    addLine("M1", QDate(2024, 3, 3), 1, "A", "0", "1000");
    addLine("M2", QDate(2024, 3, 28), 1, "A", "0", "500");
    // The last day of 2024 must land in DEC, while the line of the following day belongs to 2025
    // and must stay out.
    addLine("M3", QDate(2024, 12, 31), 1, "A", "0", "7");
    addLine("M4", QDate(2025, 1, 1), 1, "A", "0", "9");
    addLine("M5", QDate(2024, 5, 1), 1, "B", "80", "0", "C1");
    addLine("M6", QDate(2024, 1, 5), 1, "5", "0", "100");
    // The refund of 100 cancels the January expense, so item 5 has lines but a yearly total of 0.
    addLine("M7", QDate(2024, 2, 5), 1, "5", "0", "-100");
    auto expense = monthlyAnalysis(store(), g, {2024, "", "ZZ", "", true});
    ASSERT_TRUE(expense);
    ASSERT_EQ(expense->rows.rowCount(), 1);   // B has income only; 5 adds up to 0
    EXPECT_EQ(expense->rows.value(0, u"itemno").toString(), "A");
    // Both March lines go into the same cell: 1000 + 500. Months without lines hold 0.
    EXPECT_EQ(trade::decimalOf(expense->rows.value(0, u"MAR")), Decimal(1500));
    EXPECT_EQ(trade::decimalOf(expense->rows.value(0, u"DEC")), Decimal(7));
    EXPECT_EQ(trade::decimalOf(expense->rows.value(0, u"JAN")), Decimal(0));
    EXPECT_EQ(expense->rows.value(0, u"itemname").toString(), QStringLiteral("房租"));
    auto income = monthlyAnalysis(store(), g, {2024, "", "ZZ", "", false});
    ASSERT_TRUE(income);
    EXPECT_EQ(income->rows.rowCount(), 3);   // zero rows stay in the income analysis
    auto customer = monthlyAnalysis(store(), g, {2024, "", "ZZ", "C1", false});
    ASSERT_TRUE(customer);
    // The customer is matched line by line, so only B, whose line carries C1, remains.
    ASSERT_EQ(customer->rows.rowCount(), 1);
    EXPECT_EQ(trade::decimalOf(customer->rows.value(0, u"MAY")), Decimal(80));
    auto none = monthlyAnalysis(store(), g, {2023, "", "ZZ", "", true});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rows.rowCount(), 0);
    EXPECT_EQ(none->emptyMessage, QStringLiteral("S 查無資料"));
    // The year field in the calendar of main 31.
    g.setmark("", core::m31_datetype, "0");
    // Type "0" counts years from 1912 as year 1, so 2024 - 1911 = 113, and westernYear() adds the
    // 1911 back.
    EXPECT_EQ(shownYear(g, QDate(2024, 5, 10)), 113);
    EXPECT_EQ(westernYear(g, 113), 2024);
    g.setmark("", core::m31_datetype, "1");
    EXPECT_EQ(shownYear(g, QDate(2024, 5, 10)), 2024);
}

TEST_P(CashBookTest, LayoutsRenderToPdf)
{
    // The document print needs a header, while the other reports below find the two lines by their
    // dates.
    add("oi.cash", {{"tradeno", "L1"}, {"datadate", QDate(2024, 3, 1)}});
    addLine("L1", QDate(2024, 3, 1), 1, "A", "100", "0", "C1");
    addLine("L1", QDate(2024, 3, 1), 2, "B", "0", "40", "C2");
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    const CashPeriod p{from, to, "", "ZZ", "", ""};
    QList<store::Result<CashReport>> reports;
    reports << cashDocumentPrint(store(), g, "L1") << cashDetailReport(store(), g, p) << cashItemTotals(store(), g, p)
            << cashJournal(store(), g, from, to) << cashDailyTotals(store(), g, from, to) << cashProfit(store(), g, p)
            << monthlyAnalysis(store(), g, {2024, "", "ZZ", "", true}) << monthlyAnalysis(store(), g, {2024, "", "ZZ", "", false});
    auto receipts = receiptPrint(store(), g, "L1", "");
    ASSERT_TRUE(receipts);
    QTemporaryDir dir;
    // An ASSERT in this lambda ends that one rendering and not the test, so the remaining layouts
    // are still tried.
    auto render = [&](const QString& name, const reporting::ReportTable& rows, const QVariantMap& vars) {
        SCOPED_TRACE(name.toStdString());
        auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + name + ".vnr"));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        // The document gets the address of the rows, so the table must outlive it. It does, as
        // reports and receipts live until the end of the test.
        reporting::ReportDocument doc(std::make_shared<reporting::Layout>(std::move(*layout)), &rows, {vars, 1});
        EXPECT_GE(doc.pageCount(), 1);
        EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
        EXPECT_TRUE(reporting::writePdf(doc, dir.filePath(name + ".pdf")).isOk());
    };
    for (const auto& r : reports) {
        ASSERT_TRUE(r) << r.message().toStdString();
        render(r->layout, r->rows, r->variables);
    }
    // The receipt result is drawn with a layout named here, and the variables of the first run
    // stand for the others.
    render(QStringLiteral("rpchksign"), receipts->rows, receipts->runs[0]);
}

// Parameterised tests do not run until they are instantiated; this gives the suite its engines,
// which refuseLines() reads through GetParam().
VN_INSTANTIATE_ENGINES(CashBookTest);

} // namespace
} // namespace vn::addons
