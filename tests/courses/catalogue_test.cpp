// The course catalogue's rules without screens, on both engines: "轉貨品",
// course numbering, package lines and serials, kind checks, the reference
// refusals, the query selections and the two print selections.

#include "coursefixture.h"

#include "masters/goodsmaster.h"
#include "framework/matchlist.h"
#include "masters/references.h"
#include "reporting/render.h"
#include "reporting/xreport.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/transaction.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vn::test {
namespace {

using courses::CourseGoods;
using store::Decimal;

// Fixture for the catalogue rules. facial() builds a complete course record, the tests override
// just the field they are about, and goods() and dec() read the resulting st.goods row back in a
// form that compares alike on both engines.
class CatalogueTest : public CourseTest {
protected:
    // The code is the one thing that varies by argument, so two records from here differ in
    // nothing else. A test that needs a visible change, such as a renamed course, sets that field
    // on the returned copy.
    CourseGoods facial(const QString& goodno = QStringLiteral("G1"))
    {
        CourseGoods v;
        v.goodno = goodno;
        v.coname = QStringLiteral("臉部保養");
        v.cospec = QStringLiteral("深層清潔");
        v.unit = QStringLiteral("次");
        v.desc2 = QStringLiteral("詳細");
        v.photopath = QStringLiteral("jpg/f.jpg");
        v.listprice = Decimal("1200");
        // Five price levels in falling order. The copy's listprice5 is expected to be 700, the
        // last of them, so swapped or shifted levels show up.
        v.levels = {Decimal("1100"), Decimal("1000"), Decimal("900"), Decimal("800"), Decimal("700")};
        v.cost = Decimal("300");
        return v;
    }
    // Returns the goods row keyed by field name. A failed query and a missing row both give an
    // empty map, whose value() is an invalid QVariant, so the caller's comparison fails instead of
    // crashing.
    QVariantMap goods(const QString& goodno)
    {
        auto q = store().exec("SELECT goodname, gsize, unit, listprice, listprice5, scost, cost, quantity, supno, kindno, gbarcode, "
                              "nonqty, desc2, photopath, datadate FROM st.goods WHERE goodno = :g",
                              {{"g", goodno}});
        QVariantMap out;
        if (q && q->next())
            for (int i = 0; i < q->record().count(); ++i)
                out.insert(q->record().fieldName(i), q->value(i));
        return out;
    }
    // The engines may return a number as text with different decimals, so the value is parsed and
    // printed again before it is compared with text such as "700". Text that does not parse falls
    // back to a default Decimal.
    static QString dec(const QVariant& v) { return Decimal::parse(v.toString()).value_or(Decimal()).toString(0); }
};

TEST_P(CatalogueTest, CourseToGoodsCases)
{
    // G2 is on file with stock: the warehouse rows below hold 2 + 3 = 5, which agrees with the
    // quantity here. The other fields carry values that facial() does not have, so an overwrite
    // would be noticed.
    add("st.goods", {{"goodno", "G2"}, {"goodname", "old"}, {"quantity", 5}, {"cost", 7}, {"supno", "S1"}, {"kindno", "K"},
                     {"gbarcode", "471"}, {"nonqty", 0}});
    add("st.dgoods", {{"stno", "W1"}, {"goodno", "G2"}, {"quantity", 2}});
    add("st.dgoods", {{"stno", "W2"}, {"goodno", "G2"}, {"quantity", 3}});
    // G3 has a warehouse row, but its quantity is 0. What counts as stock is therefore the
    // quantity, not the presence of a row.
    add("st.goods", {{"goodno", "G3"}, {"goodname", "no stock"}, {"nonqty", 0}, {"cost", 9}});
    add("st.dgoods", {{"stno", "W1"}, {"goodno", "G3"}, {"quantity", 0}});

    struct Case {
        const char* goodno;
        // G1 is new and brings no question, so its list is empty. For a code already on file, 6
        // lets the copy go on and 7, used further down, declines it.
        std::vector<int> answers;   // to the messages, in order
        bool written;
        const char* nonqty;         // afterwards
        const char* cost;
        // Just the last message is compared, because a code on file first brings the question
        // about copying again.
        const char* lastMessage;
    };
    // Cost shows the difference between inserting and updating: new G1 takes 300 from the course,
    // while G2 and G3 keep their 7 and 9.
    const Case cases[] = {
        {"G1", {}, true, "1", "300", "S 轉入貨品檔成功"},
        // On file with stock in two warehouses: stock, cost, supplier, kind and barcode stay, and so does the service mark.
        {"G2", {6}, true, "0", "7", "S 轉入貨品檔成功\n該貨品尚有庫存,服務類未變更"},
        // No stock anywhere: the service mark follows the tick.
        {"G3", {6}, true, "1", "9", "S 轉入貨品檔成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goodno);
        // Without this, last() below could still find the message of the case before.
        messages.clear();
        for (int a : c.answers)
            messages.answer(a);
        EXPECT_EQ(courses::courseToGoods(store(), g(), facial(c.goodno)), c.written);
        const QVariantMap row = goods(c.goodno);
        EXPECT_EQ(row.value("goodname").toString(), QString::fromUtf8("臉部保養"));
        EXPECT_EQ(row.value("gsize").toString(), QString::fromUtf8("深層清潔"));
        EXPECT_EQ(dec(row.value("listprice5")), "700");
        // scost follows the course's cost of 300 in all three cases, unlike cost, which is taken
        // over for the new row alone.
        EXPECT_EQ(dec(row.value("scost")), "300");
        EXPECT_EQ(dec(row.value("cost")), c.cost);
        EXPECT_EQ(row.value("nonqty").toString(), c.nonqty);
        // A literal date can match only if the copy stamps the date fixed by the test setup and
        // not the machine's clock.
        EXPECT_EQ(row.value("datadate").toString(), "2026-12-26");
        EXPECT_EQ(messages.shown().last(), QString::fromUtf8(c.lastMessage));
    }
    // Read again after the loop, when G2 has already been copied over. These are the fields that
    // the copy must leave as they were.
    const QVariantMap kept = goods("G2");
    EXPECT_EQ(dec(kept.value("quantity")), "5");
    EXPECT_EQ(kept.value("supno").toString(), "S1");
    EXPECT_EQ(kept.value("kindno").toString(), "K");
    EXPECT_EQ(kept.value("gbarcode").toString(), "471");
    // Both warehouse rows survive and there is still one goods row, so the copy updates in place
    // and does not delete and insert.
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.dgoods WHERE goodno = 'G2'"), "2");
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.goods WHERE goodno = 'G2'"), "1");

    // 否 to the question: nothing written.
    messages.clear();
    messages.answer(7);
    // The name differs from the one already copied, so a write despite the refusal would be
    // visible in goodname.
    CourseGoods renamed = facial("G2");
    renamed.coname = QStringLiteral("changed");
    EXPECT_FALSE(courses::courseToGoods(store(), g(), renamed));
    // The whole list is compared: a declined question is followed by no further message, neither
    // of success nor of failure.
    EXPECT_EQ(messages.shown(), QStringList{QString::fromUtf8("Y 該貨品檔已存在，是否重轉")});
    EXPECT_EQ(goods("G2").value("goodname").toString(), QString::fromUtf8("臉部保養"));
}

// Two separate rules. The cutting of long texts is tested through writeCourseGoods, the refusals
// through courseToGoods, which answers false and shows the reason.
TEST_P(CatalogueTest, CourseToGoodsCutsOnCharactersAndRefusesBlankCodesAndMissingRights)
{
    CourseGoods v = facial("G9");
    v.coname = QString(25, QChar(0x4E2D)) + "x";         // 51 bytes: cut to 20 characters (40 bytes)
    v.cospec = QStringLiteral("a") + QString(25, QChar(0x6587)); // 1 + 50 bytes: the 20th character does not fit whole
    ASSERT_TRUE(courses::writeCourseGoods(store(), g(), v));
    EXPECT_EQ(goods("G9").value("goodname").toString(), QString(20, QChar(0x4E2D)));
    // The width is 40 bytes, with two for a Chinese character. One letter and 19 characters make 1
    // + 38 = 39 bytes; a twentieth would need 41, so it is dropped whole and not split.
    EXPECT_EQ(goods("G9").value("gsize").toString(), QStringLiteral("a") + QString(19, QChar(0x6587)));

    struct Case {
        const char* goodno;
        // The second digit is the add right and the fourth the edit right. Which of them is asked
        // for depends on whether the goods code is already on file.
        const char* right;   // of the goods function; nullptr: no rights row
        const char* message;
    };
    // The code alone is enough to make G8 an existing row, and so a case for the edit right.
    add("st.goods", {{"goodno", "G8"}});
    // The blank code comes with full rights, so its refusal can only be due to the code.
    const Case cases[] = {
        {"  ", "1111111111", "S 療程代號或貨品代號無法為空白,故不可存檔"},
        {"N1", "1011111111", "W您沒有使用本功能的權限"},   // new: the add right
        {"G8", "1110111111", "W您沒有使用本功能的權限"},   // on file: the edit right
        {"N1", nullptr, "W您沒有使用本功能的權限"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goodno);
        // A null right becomes an empty string, which stands for a user who has no rights row for
        // the goods function.
        g().setUr(courses::kGoodsPad, courses::kGoodsBar, c.right ? QString::fromLatin1(c.right) : QString());
        // This mode makes the rights table count. It stays on after the loop, so the final copy of
        // N1 succeeds because of its rights and not because nobody asks for them.
        g().rightsMode = core::Globals::RightsMode::UserTable;
        messages.clear();
        EXPECT_FALSE(courses::courseToGoods(store(), g(), facial(c.goodno)));
        // value(0) gives an empty string if no message was shown, so a missing message fails the
        // comparison without an out-of-range access.
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8(c.message));
    }
    // N1 was refused twice above and must have left no row, so the last copy in this test is a
    // true insert.
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.goods WHERE goodno = 'N1'"), "0");
    // With the rights the same copy goes through.
    g().setUr(courses::kGoodsPad, courses::kGoodsBar, "1111111111");
    messages.clear();
    EXPECT_TRUE(courses::courseToGoods(store(), g(), facial("N1")));
}

// nextCourseCode takes a flag: false shows the next number, true also uses it up. The calls build
// on each other, since the numbers taken by both connections come from the same counter.
TEST_P(CatalogueTest, SerialCodesPreviewTakeAndSkipTypedCodes)
{
    // "0" has the program number the courses; "1", set at the end of this test, means the user
    // types the codes.
    g().setmark("2", core::m2_365_coursemode, "0");
    // The letter goes in front of a number of five digits, as in C00001.
    g().setmark("2", core::m2_366_courseletter, "C");
    auto first = courses::nextCourseCode(store(), g(), false);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "C00001");
    // A preview takes nothing: both stations see the same number.
    auto other = temp().openAnother();
    // A second connection to the same database plays the other station. It still sees C00001,
    // because the call before was a preview.
    EXPECT_EQ(*courses::nextCourseCode(*other, g(), false), "C00001");
    // The first to take gets it, the second the next one.
    EXPECT_EQ(*courses::nextCourseCode(store(), g(), true), "C00001");
    // Taking is what moves the counter on: the first connection took C00001 just above, so this
    // one gets C00002.
    EXPECT_EQ(*courses::nextCourseCode(*other, g(), true), "C00002");
    // A code typed earlier is skipped.
    addCourse("C00003", "typed");
    // The counter stands at 2 and its next number, C00003, now belongs to a course on file, so the
    // search goes on to C00004.
    EXPECT_EQ(*courses::nextCourseCode(store(), g(), true), "C00004");
    // Typed codes: no number at all.
    g().setmark("2", core::m2_365_coursemode, "1");
    // The result is a success holding an empty string, not an error. A caller has to test the text
    // itself to know that the user must type a code.
    EXPECT_EQ(*courses::nextCourseCode(store(), g(), true), "");
    // Both the course code and the goods code are required, and a code of blanks counts as empty.
    // No value means that the course may be saved.
    EXPECT_TRUE(courses::courseSaveRefusal(" ", "G1").has_value());
    EXPECT_TRUE(courses::courseSaveRefusal("C1", "").has_value());
    EXPECT_FALSE(courses::courseSaveRefusal("C1", "G1").has_value());
}

// A code may be used for a new package if its course exists, carries the package mark and has no
// package defined yet. P1, P2 and C1 stand for the three outcomes.
TEST_P(CatalogueTest, PackageCodeChecks)
{
    // The last argument is the package mark. C1 lacks it and is therefore answered like a code
    // that is not on file at all.
    addCourse("P1", "package", {}, 1);
    addCourse("P2", "package defined", {}, 1);
    addCourse("C1", "plain");
    // This package head is the only thing that sets P2 apart from P1.
    addPackage("P2", 0);
    // Numbers earlier versions stored after a blank, typed without it.
    addCourse(" 00003", "old package", {}, 1);
    addCourse(" 00004", "old package defined", {}, 1);
    addPackage(" 00004", 0);
    struct Case { const char* code; const char* refusal; };
    // The empty code passes here, so that an untouched field does not complain. It is
    // packageSaveRefusal, at the end, that refuses a blank code.
    for (const Case& c : {Case{"P1", nullptr}, Case{"P2", "此編號已存在檔內"}, Case{"C1", "S 此資料不在檔內"},
                          Case{"ZZ", "S 此資料不在檔內"}, Case{"", nullptr}, Case{"00003", nullptr}, Case{"00004", "此編號已存在檔內"}}) {
        auto r = courses::packageCodeRefusal(store(), false, c.code);
        // Two levels: the outer result tells whether the check could run, the inner optional holds
        // the refusal text, or nothing if the code is accepted.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value_or(QString()), c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.code;
    }
    EXPECT_EQ(courses::packageSaveRefusal(" ").value_or(QString()), QString::fromUtf8("S 套裝代號不可為空白。"));
}

// The saving of package lines in its order: edit the buffer, prepare it, write it, then give
// serials to the stored lines. Line numbers close up after a deletion, while serials are never
// given twice.
TEST_P(CatalogueTest, PackageLinesDroppedKeptRenumberedAndSerialsFromTheStoredCounter)
{
    // The 3 is the stored counter imaxno, equal to the highest serial in use. The triples are
    // course, quantity and serial.
    addPackage("P1", 3, {{"C1", 1, 1}, {"C2", 2, 2}, {"C3", 3, 3}});
    store::DataSession session(store());
    auto head = session.openView("cobom_v", store::Buffering::Row);
    ASSERT_TRUE(head);
    ASSERT_TRUE((*head)->locate("bcono", "P1"));
    auto lines = session.openView("cobitem_v", store::Buffering::Table);
    ASSERT_TRUE(lines);
    store::Cursor& l = **lines;
    ASSERT_EQ(l.reccount(), 3);
    // The middle line goes; a blank course, a zero and a negative quantity are added.
    ASSERT_TRUE(l.go(2));
    ASSERT_TRUE(l.deleteCurrent());
    // The first two are to be dropped, for the blank course and for the zero quantity. The
    // negative quantity is a valid line and stays.
    for (const auto& [cono, qty] : {std::pair{"", 4}, std::pair{"C4", 0}, std::pair{"C5", -1}}) {
        ASSERT_TRUE(l.appendBlank());
        ASSERT_TRUE(l.setValues({{"cono", cono}, {"bomqty", qty}}));
    }
    // The row indexes in the order in which the lines are to be numbered; here simply the order of
    // the buffer.
    QList<int> order;
    for (int r = 0; r < l.reccount(); ++r)
        order << r;
    {
        auto s = courses::preparePackageLines(l, order, "P1");
        ASSERT_TRUE(s) << s.message().toStdString();
    }
    {
        // numberPackageLines works on the stored lines, so the buffer has to be written first. One
        // transaction keeps other stations from seeing lines that have no serial yet.
        store::Transaction tx(store());
        ASSERT_TRUE(l.tableupdate(true, true));
        ASSERT_TRUE(courses::numberPackageLines(store(), "P1"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(firstColumn("SELECT cono || ':' || CAST(CAST(line_no AS INTEGER) AS TEXT) || ':' || CAST(pkno AS TEXT) FROM oi.cobitem "
                          "WHERE bcono = 'P1' ORDER BY line_no"),
              (QStringList{"C1:1:1", "C3:2:3", "C5:3:4"}));
    EXPECT_EQ(scalarText("SELECT imaxno FROM oi.cobom WHERE bcono = 'P1'"), "4");

    // Two stations add a line each to the same package: the serials differ.
    auto other = temp().openAnother();
    // Serial 0 marks a line that has not been numbered yet.
    ASSERT_TRUE(store().run("INSERT INTO oi.cobitem (bcono, line_no, cono, bomqty, pkno) VALUES ('P1', 4, 'C6', 1, 0)"));
    ASSERT_TRUE(other->run("INSERT INTO oi.cobitem (bcono, line_no, cono, bomqty, pkno) VALUES ('P1', 5, 'C7', 1, 0)"));
    {
        store::Transaction tx(store());
        ASSERT_TRUE(courses::numberPackageLines(store(), "P1"));
        ASSERT_TRUE(tx.commit());
    }
    // One call numbers both waiting lines, 5 and 6, and leaves the serials 1, 3 and 4 alone.
    EXPECT_EQ(firstColumn("SELECT CAST(pkno AS TEXT) FROM oi.cobitem WHERE bcono = 'P1' ORDER BY line_no"),
              (QStringList{"1", "3", "4", "5", "6"}));
    EXPECT_EQ(scalarText("SELECT imaxno FROM oi.cobom WHERE bcono = 'P1'"), "6");
}

// Copying fills the open buffers of P1 from P2. What is stored for P1 stays until the user saves.
TEST_P(CatalogueTest, CopyPackageReplacesLinesInTheBufferOnly)
{
    addPackage("P1", 2, {{"C1", 1, 1}, {"C2", 1, 2}});
    // Its counter of 9 differs from P1's 2, and its serials have a gap, so the origin of a value
    // can be told.
    addPackage("P2", 9, {{"C8", 4, 7}, {"C9", 5, 9}});
    store::DataSession session(store());
    auto head = session.openView("cobom_v", store::Buffering::Row);
    ASSERT_TRUE(head);
    ASSERT_TRUE((*head)->locate("bcono", "P1"));
    auto lines = session.openView("cobitem_v", store::Buffering::Table);
    ASSERT_TRUE(lines);
    // The outer result reports store errors; the inner flag tells whether the package to copy from
    // exists.
    auto copied = courses::copyPackage(store(), "P2", **head, **lines);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(*copied);
    // The counter and the remark come from P2, but the head keeps its own code, P1.
    EXPECT_EQ((*head)->value("imaxno").toInt(), 9);
    EXPECT_EQ((*head)->value("rem").toString(), "rem of P2");
    EXPECT_EQ((*head)->value("bcono").toString(), "P1");
    // Rows deleted in the buffer can still be counted by reccount(), so they are skipped here by
    // their state.
    QStringList shown;
    for (int r = 0; r < (*lines)->reccount(); ++r)
        if ((*lines)->state(r) != store::RowState::Deleted)
            shown << (*lines)->valueAt(r, (*lines)->fieldIndex("cono")).toString();
    EXPECT_EQ(shown, (QStringList{"C8", "C9"}));
    // This count goes to the table itself, past the buffer that already shows C8 and C9.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cobitem WHERE bcono = 'P1'"), "2");
    // An unknown source is a successful call that answers false, not an error.
    EXPECT_FALSE(*courses::copyPackage(store(), "NONE", **head, **lines));
}

// One table at a time gets a row naming the course, the delete must be refused, and once that row
// is gone it must be allowed again.
TEST_P(CatalogueTest, ReferencesRefuseDeletesUntilNothingNamesTheCourseOrKind)
{
    addCourse("C1", "used", "K1");
    addKind("K1", "kind", 1);
    struct Case { const char* table; QVariantMap row; };
    // The rows name the course in cono, except in oi.cobom, where the package's own code bcono is
    // the course code.
    const Case cases[] = {
        {"oi.cositem", {{"salcno", "S1"}, {"cono", "C1"}}},  {"oi.cositem2", {{"salcno", "S1"}, {"cono", "C1"}}},
        {"oi.coopitem", {{"tradeno", "T1"}, {"cono", "C1"}}}, {"oi.cobom", {{"bcono", "C1"}}},
        {"oi.cobitem", {{"bcono", "P9"}, {"cono", "C1"}}},   {"oi.scbook", {{"tradeno", "B1"}, {"cono", "C1"}}},
        {"rg.vitemh", {{"tradeno", "V1"}, {"cono", "C1"}}},  {"rg.isitemh", {{"tradeno", "I1"}, {"cono", "C1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        add(c.table, c.row);
        auto s = masters::refuseDeleteInUse(store(), "oi.course", "C1");
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message().contains("C1")) << s.message().toStdString();
        // Emptying the table removes the one reference. The check that follows proves that the
        // refusal came from this table, and the next case starts with no reference left.
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table))));
        EXPECT_TRUE(masters::refuseDeleteInUse(store(), "oi.course", "C1"));
    }
    auto use = masters::firstUse(store(), "oi.cokind", "K1");
    ASSERT_TRUE(use);
    EXPECT_EQ(use->count, 1);
    // A blank kind is no reference: K1 is then unused, although the course itself is still on
    // file.
    ASSERT_TRUE(store().run("UPDATE oi.course SET cokno = ''"));
    EXPECT_FALSE(masters::firstUse(store(), "oi.cokind", "K1")->any());
}

TEST_P(CatalogueTest, QuerySelectionsMatchPlainTextAndKinds)
{
    addKind("K1", "臉部", 1);
    addCourse("C01", "50% off_", "K1");
    addCourse("C02", "O'Neil", "K2");
    // A near miss for "50%": it would be found as well if the percent sign worked as a wildcard.
    addCourse("C03", "500 off", "K1");
    addCourse("C0123456789012", "long code");
    struct Case { const char* name; const char* kind; QStringList codes; };
    // The signs "%", "_" and the quote are searched as plain characters, so each finds the one
    // name that contains it. K2 has no row among the kinds, yet its course is still found. Codes
    // come in text order, which puts C0123456789012 between C01 and C02.
    const Case cases[] = {
        {"", "", {"C01", "C0123456789012", "C02", "C03"}},
        {"%", "", {"C01"}},
        {"_", "", {"C01"}},
        {"'", "", {"C02"}},
        {"off", "K1", {"C01", "C03"}},
        {"", "K2", {"C02"}},
        {"", "K3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.kind);
        framework::MatchSet set;
        // The view's parameters are written into set.values through the last argument. They have
        // to be handed to the session before the view is opened.
        set.view = courses::courseMatchView(store(), c.name, c.kind, set.values);
        store::DataSession session(store());
        session.values = set.values;
        auto cur = session.openViewDef(set.view, store::Buffering::None);
        ASSERT_TRUE(cur) << cur.message().toStdString();
        QStringList codes;
        for (int r = 0; r < (*cur)->reccount(); ++r)
            codes << (*cur)->valueAt(r, 0).toString();
        EXPECT_EQ(codes, c.codes);
        // The count is made by a separate call and must agree with the rows that were read.
        EXPECT_EQ(*framework::countOf(store(), set), c.codes.size());
    }
    // The kind's name comes along.
    framework::MatchSet set;
    // "50" finds both C01 and C03. Both are of kind K1, so the name below holds whichever row
    // comes first.
    set.view = courses::courseMatchView(store(), "50", "", set.values);
    store::DataSession session(store());
    session.values = set.values;
    auto cur = session.openViewDef(set.view, store::Buffering::None);
    ASSERT_TRUE(cur);
    EXPECT_EQ((*cur)->value("cokname").toString(), QString::fromUtf8("臉部"));
    // Packages by their course's name.
    addCourse("P1", "套裝A", {}, 1);
    addPackage("P1", 0);
    // P2 has no course row, hence no name. The search by name misses it, the search without a name
    // still counts it.
    addPackage("P2", 0);
    framework::MatchSet pk;
    pk.view = courses::packageMatchView(store(), QStringLiteral("套裝"), pk.values);
    EXPECT_EQ(*framework::countOf(store(), pk), 1);
    framework::MatchSet all;
    all.view = courses::packageMatchView(store(), {}, all.values);
    EXPECT_EQ(*framework::countOf(store(), all), 2);
}

TEST_P(CatalogueTest, PrintSelectionsAndTheirLayouts)
{
    addKind("K1", QStringLiteral("臉部保養類別名稱很長很長很長"), 1);
    // A kind without courses, for the selection that comes out empty.
    addKind("K9", "none", 2);
    addCourse("C1", "one", "K1");
    addCourse("C2", "two", "K2");
    addCourse("C3", "three", "K1");
    auto highest = courses::highestCourseCode(store());
    ASSERT_TRUE(highest);
    EXPECT_EQ(*highest, "C3");
    struct Case { const char* from; const char* to; const char* kind; QStringList codes; };
    // Both limits are included, and an empty lower limit means from the first code on.
    for (const Case& c : {Case{"", "C3", "", {"C1", "C2", "C3"}}, Case{"C2", "C3", "", {"C2", "C3"}},
                          Case{"", "C3", "K1", {"C1", "C3"}}, Case{"", "C3", "K9", {}}}) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + "/" + c.kind);
        auto list = courses::courseList(store(), g(), c.from, c.to, c.kind);
        // A course selection without rows is reported as a failure with a message. packageList
        // differs: for P2, further down, it succeeds with 0 rows.
        if (c.codes.isEmpty()) {
            ASSERT_FALSE(list);
            EXPECT_EQ(list.message(), QString::fromUtf8("W無此資料"));
            continue;
        }
        ASSERT_TRUE(list) << list.message().toStdString();
        QStringList codes;
        for (int r = 0; r < list->rows.rowCount(); ++r)
            codes << list->rows.value(r, QStringLiteral("cono")).toString();
        EXPECT_EQ(codes, c.codes);
    }
    auto list = courses::courseList(store(), g(), "", "", "K1");
    ASSERT_TRUE(list);
    // The kind's name is cut to the 20 positions of cokname.
    EXPECT_EQ(list->rows.value(0, QStringLiteral("cokname")).toString(), QString::fromUtf8("臉部保養類別名稱很長"));

    addCourse("P1", "套裝", {}, 1);
    // C3 is entered before C1, but the print is expected to begin with C1, so the order of entry
    // does not decide.
    addPackage("P1", 2, {{"C3", 2, 1}, {"C1", 1, 2}});
    addPackage("P2", 0);
    auto pk = courses::packageList(store(), g(), "P1");
    ASSERT_TRUE(pk);
    EXPECT_EQ(pk->rows.rowCount(), 2);
    EXPECT_EQ(pk->rows.value(0, QStringLiteral("cono")).toString(), "C1");
    EXPECT_EQ(pk->rows.value(0, QStringLiteral("coname")).toString(), "one");
    // The package's own name and remark are not columns of the rows but variables of the report.
    EXPECT_EQ(pk->variables.value("cConame").toString(), QString::fromUtf8("套裝"));
    EXPECT_EQ(pk->variables.value("cRem").toString(), "rem of P1");
    auto empty = courses::packageList(store(), g(), "P2");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rows.rowCount(), 0);

    // Each layout lays its rows out and becomes a PDF.
    expectOnePagePdf("rpcourse", *list);
    expectOnePagePdf("rpcobom", *pk);
}

// A picker's answer may be padded with blanks. Ten blanks and the word NOSHOW both mean that
// nothing was chosen, and a code longer than ten characters comes through whole.
TEST_P(CatalogueTest, AnswersAreComparedRightTrimmed)
{
    EXPECT_EQ(courses::answeredCode(QString(10, u' ')), "");
    EXPECT_EQ(courses::answeredCode("NOSHOW    "), "");
    EXPECT_EQ(courses::answeredCode("C0123456789012      "), "C0123456789012");
    EXPECT_EQ(courses::industryCaption(g(), "療程代號"), QString::fromUtf8("療程代號"));
    // With another trade word set, the word 療程 inside a caption is exchanged for it and the rest
    // of the caption stays.
    g()._xglname = QStringLiteral("課程");
    EXPECT_EQ(courses::industryCaption(g(), "套裝療程建立系統"), QString::fromUtf8("套裝課程建立系統"));
}

// TEST_P only defines the tests; this line is what makes them run, once for each engine.
VN_INSTANTIATE_ENGINES(CatalogueTest);

} // namespace
} // namespace vn::test
