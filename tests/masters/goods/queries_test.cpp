// The goods and supplier query windows' criteria on both engines (wildcard
// and quote characters taken literally, letters by case), the supplier
// master's small rules, and deletes refused while records use the key.

#include "goodsfixture.h"

#include "masters/goodsmaster.h"
#include "masters/suppliers.h"
#include "schema/schema.h"

namespace vn::test {
namespace {

using masters::GoodsCriterion;
using masters::SupplierCriterion;

// Checks the goods and supplier searches, some supplier helper functions and the refusal to delete
// a key in use. The two query fixtures insert a few rows, and goods() and sup() run one criterion
// and reduce the matches to codes in the order returned, so each comparison checks the order too.
// The helper functions are tested without a store. The delete fixture builds all the databases
// first, since its cases write to several of them.
class GoodsQueryTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (IsSkipped())
            return;
        struct Row { const char* no; const char* name; const char* gsize; const char* supno; const char* maker; const char* barcode; };
        // The rows come in near pairs, so that a wrong match shows: "M3yx" would answer to "3_" if
        // the underscore were a wildcard, and "mk-2" would answer to "MK" if case were ignored. A4
        // leaves supplier, maker and barcode empty.
        for (const Row& r : {Row{"A1", "Bolt 50%", "M3_x", "S1", "MK-1", "4710001"}, Row{"A2", "Xbolt 5", "M3yx", "S1", "mk-2", "4710002"},
                             Row{"A3", "O'Brien bolt", "M4", "S2", "MK-3", "4719999"}, Row{"A4", "nut", "M5", "", "", ""}})
            run("INSERT INTO st.goods (goodno, goodname, gsize, supno, sgoodno, gbarcode) VALUES (:n, :m, :s, :p, :k, :b)",
                {{"n", r.no}, {"m", r.name}, {"s", r.gsize}, {"p", r.supno}, {"k", r.maker}, {"b", r.barcode}});
    }
    QStringList goods(GoodsCriterion c, const QString& text)
    {
        auto r = masters::goodsMatches(store(), c, text);
        EXPECT_TRUE(r) << r.message().toStdString();
        QStringList out;
        // A failed query has already been recorded as a failure; the check keeps it from being
        // dereferenced, and the caller gets an empty list.
        if (r)
            for (const auto& m : *r)
                out << m.goodno;
        return out;
    }
};

TEST_P(GoodsQueryTest, CriteriaMatchLiterallyAndByCase)
{
    struct Case { GoodsCriterion c; const char* text; QStringList codes; };
    // A code must match whole, so "A" finds nothing, while a name matches anywhere inside. "olt"
    // gives A1, A3, A2 because the names sort as "Bolt 50%", "O'Brien bolt", "Xbolt 5". "5%" and
    // "M_" find nothing, though as wildcards they would match several rows.
    for (const Case& c : {Case{GoodsCriterion::Code, "A2", {"A2"}}, Case{GoodsCriterion::Code, "A", {}},
                          Case{GoodsCriterion::Name, "olt", {"A1", "A3", "A2"}},   // in name order
                          Case{GoodsCriterion::Name, "Bolt", {"A1"}}, Case{GoodsCriterion::Name, "50%", {"A1"}},
                          Case{GoodsCriterion::Name, "5%", {}}, Case{GoodsCriterion::Name, "O'B", {"A3"}},
                          Case{GoodsCriterion::Size, "3_", {"A1"}}, Case{GoodsCriterion::Size, "M_", {}},
                          Case{GoodsCriterion::Supplier, "S1", {"A1", "A2"}}, Case{GoodsCriterion::Maker, "MK", {"A1", "A3"}},
                          Case{GoodsCriterion::Barcode, "471000", {"A1", "A2"}}, Case{GoodsCriterion::Barcode, "%", {}}}) {
        EXPECT_EQ(goods(c.c, QString::fromLatin1(c.text)), c.codes) << int(c.c) << " " << c.text;
    }
}

class SupplierQueryTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (IsSkipped())
            return;
        struct Row { const char* no; const char* name; const char* idno; const char* tel; const char* addr; };
        // S2 goes in before S1 and shares its business number, which lets the test tell stored
        // order from code order.
        for (const Row& r : {Row{"S2", "Acme_Co", "12345678", "02-7788", "Taipei 100"}, Row{"S1", "Zacme 100%", "12345678", "03-555", "Hsinchu"},
                             Row{"S3", "Beta's", "87654321", "02 %1", "Taipei_2"}})
            run("INSERT INTO st.sup (supno, supname, idno, tel1, addressc) VALUES (:n, :m, :i, :t, :a)",
                {{"n", r.no}, {"m", r.name}, {"i", r.idno}, {"t", r.tel}, {"a", r.addr}});
    }
    QStringList sup(SupplierCriterion c, const QString& text)
    {
        auto r = masters::supplierMatches(store(), c, text);
        EXPECT_TRUE(r) << r.message().toStdString();
        QStringList out;
        if (r)
            for (const auto& m : *r)
                out << m.supno;
        return out;
    }
};

TEST_P(SupplierQueryTest, CodeBusinessNumberPhoneNameAndAddress)
{
    struct Case { SupplierCriterion c; const char* text; QStringList codes; };
    // A phone matches from its start: "02" finds two suppliers and "7788" none, although S2's
    // number ends in it. S3 comes before S2 there because the blank in "02 %1" sorts before the
    // hyphen in "02-7788". Names and addresses match anywhere, and "i_" finds just "Taipei_2", not
    // the "i " in "Taipei 100".
    for (const Case& c : {Case{SupplierCriterion::Code, "S3", {"S3"}}, Case{SupplierCriterion::Code, "S9", {}},
                          // the first in stored order of two suppliers with one number
                          Case{SupplierCriterion::BusinessNumber, "12345678", {"S2"}},
                          Case{SupplierCriterion::BusinessNumber, "00000000", {}},
                          Case{SupplierCriterion::Phone, "02", {"S3", "S2"}}, Case{SupplierCriterion::Phone, "7788", {}},
                          Case{SupplierCriterion::Phone, "02 %", {"S3"}}, Case{SupplierCriterion::Phone, "02%", {}}, Case{SupplierCriterion::Name, "cme", {"S2", "S1"}},
                          Case{SupplierCriterion::Name, "Acme", {"S2"}}, Case{SupplierCriterion::Name, "e_C", {"S2"}},
                          Case{SupplierCriterion::Name, "a's", {"S3"}}, Case{SupplierCriterion::Address, "Taipei", {"S2", "S3"}},
                          Case{SupplierCriterion::Address, "i_", {"S3"}}}) {
        EXPECT_EQ(sup(c.c, QString::fromLatin1(c.text)), c.codes) << int(c.c) << " " << c.text;
    }
}

TEST(SupplierRules, ShortNameAddressKeysPostalCodeAndDialList)
{
    // A Chinese character takes two positions of at most eight, so four of them fit. After "A"
    // three fit, making 7, since a fourth would need 9. A short name that is already given is
    // returned unchanged.
    EXPECT_EQ(masters::shortNameFor(QString::fromUtf8("台灣精密機械公司"), ""), QString::fromUtf8("台灣精密"));
    EXPECT_EQ(masters::shortNameFor(QString::fromUtf8("A台灣精密機械"), ""), QString::fromUtf8("A台灣精"));   // 7 positions, no half character
    EXPECT_EQ(masters::shortNameFor("Acme Tools", "AT"), "AT");

    const std::array<QString, 3> a{"Inv", "", " "};
    // `a` is constant and each call returns a new array, so the three keys start from the same
    // addresses. F4 puts "Inv" in all three slots, F5 fills just the slot it is pressed on, and F6
    // empties that slot.
    EXPECT_EQ(masters::addressKey(Qt::Key_F4, 0, a), (std::array<QString, 3>{"Inv", "Inv", "Inv"}));
    EXPECT_EQ(masters::addressKey(Qt::Key_F5, 2, a), (std::array<QString, 3>{"Inv", "", "Inv"}));
    EXPECT_EQ(masters::addressKey(Qt::Key_F6, 0, a), (std::array<QString, 3>{"", "", " "}));

    // The code is taken from the digits at the front; "000" counts as no code, the same as an
    // address without digits.
    EXPECT_EQ(masters::postalCodeFrom(QString::fromUtf8("100台北市中正區")), "100");
    EXPECT_EQ(masters::postalCodeFrom(QString::fromUtf8("000台北")), "");
    EXPECT_EQ(masters::postalCodeFrom(QString::fromUtf8("台北市")), "");

    struct Case { const char* tellist; QStringList numbers; };
    // The two phones come first and then the list split at its commas. The blank second phone is
    // left out, and the comma at the end of "03-555,03-666," adds no empty entry.
    for (const Case& c : {Case{"03-555,03-666,", {"02-7788", "0911", "03-555", "03-666"}},
                          Case{"03-555", {"02-7788", "0911", "03-555"}}, Case{"", {"02-7788", "0911"}}})
        EXPECT_EQ(masters::dialList("02-7788", " ", "0911", QString::fromLatin1(c.tellist)), c.numbers) << c.tellist;
    EXPECT_TRUE(masters::dialList("", "", "", "").isEmpty());
}

// Every database, so that each kind of record that names a key is there.
class DeleteInUseTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (IsSkipped())
            return;
        // A fatal failure in SetUp keeps the test body from running, so the cases never meet a
        // half-built schema.
        ASSERT_TRUE(schema::buildAll(store(), {}));
    }
};

TEST_P(DeleteInUseTest, RefusedWhileRecordsUseTheKey)
{
    struct Case { const char* master; const char* key; const char* insert; const char* kind; };
    // Each case has a key of its own, so a record inserted for one case cannot cause the refusal
    // expected in another.
    for (const Case& c : {Case{"st.goods", "G1", "INSERT INTO st.opitem (tradeno, goodno) VALUES ('T1', 'G1')", "銷貨單明細"},
                          Case{"st.goods", "G2", "INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('A', 'G2', 3)", "分倉庫存"},
                          Case{"st.sup", "S1", "INSERT INTO st.inp (tradeno, supno) VALUES ('P1', 'S1')", "進貨單"},
                          Case{"st.sup", "S2", "INSERT INTO ck.checkout (supno) VALUES ('S2')", "應付票據"},
                          Case{"st.sales", "E1", "INSERT INTO rg.visias (salesno) VALUES ('E1')", "看診紀錄"}}) {
        // The delete must be allowed before the insert; that shows the refusal afterwards comes
        // from the new record.
        EXPECT_TRUE(masters::refuseDeleteInUse(store(), c.master, c.key)) << c.master << " " << c.key;
        run(QString::fromLatin1(c.insert));
        const store::Status s = masters::refuseDeleteInUse(store(), c.master, c.key);
        ASSERT_FALSE(s) << c.master;
        EXPECT_TRUE(s.message().startsWith(u'W'));
        EXPECT_TRUE(s.message().contains(QString::fromLatin1(c.key))) << s.message().toStdString();
        // The record kind is Chinese text and has to be read as UTF-8; the key and the SQL are
        // plain ASCII, for which Latin-1 is enough.
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.kind))) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(u'1')) << s.message().toStdString();
    }
    // A warehouse row at 0 keeps nothing.
    run("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('A', 'G3', 0)");
    EXPECT_TRUE(masters::refuseDeleteInUse(store(), "st.goods", "G3"));
}

VN_INSTANTIATE_ENGINES(GoodsQueryTest);
VN_INSTANTIATE_ENGINES(SupplierQueryTest);
VN_INSTANTIATE_ENGINES(DeleteInUseTest);

} // namespace
} // namespace vn::test
