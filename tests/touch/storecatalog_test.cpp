// The tiles' master data read from the store, on both engines: goods with
// and without side rows, codes and barcodes, customers, stop-sale rows,
// price lists by date, the latest sale, bills of materials, promotions,
// pairings, process steps and packing units; then one whole touch on it.
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "touch/tiles/storecatalog.h"
#include "touchfixture.h"

#include <functional>

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::D;

namespace {

// Writes small sets of store rows and checks what StoreCatalog reads back from them, on each
// engine the fixture is instantiated for. The first tests ask the catalog directly; later ones
// hang it on a touch fixture's host and follow a code from the touch to a priced and taxed order
// line. Rows are often added after the catalog was made, and its next ask is expected to see them.
// The closing tests also write through a second connection to the same database, which settles
// what may be carried over from one touch to the next.
class CatalogTest : public test::BuiltWith<schema::buildAll> {
protected:
    // Writes one master row. The name prefix, the cost of 4 and the size are fixed here and
    // repeated in the expectations below, so a change here has to be made there too. Price levels
    // above the plain list price stay unset.
    void goods(const QString& code, const char* price, const QString& barcode = {})
    {
        add("st.goods", {{"goodno", code}, {"goodname", QString(QStringLiteral("貨") + code)}, {"listprice", QVariant::fromValue(D(price))},
                         {"gbarcode", barcode}, {"cost", QVariant::fromValue(D("4"))}, {"gsize", QStringLiteral("大杯")}});
    }
};

} // namespace

// The side record in oi.tsgoods is optional: G1 has one, G2 has none, G3 gets one after its master
// row and G1B gets one before it. The goods must be found in each case.
TEST_P(CatalogTest, GoodsWithAndWithoutSideRows)
{
    goods("G1", "100", "4710001");
    goods("G2", "50");
    // The amounts and the mark go in as decimals, yet weightmk is expected back as the whole
    // number 1. A single tier, 10 pieces at 90, is enough to make hasTiers true.
    add("oi.tsgoods", {{"goodno", "G1"}, {"listprice6", QVariant::fromValue(D("66"))}, {"maxqty1", QVariant::fromValue(D("10"))},
                       {"mprice1", QVariant::fromValue(D("90"))}, {"weightmk", QVariant::fromValue(D("1"))},
                       {"bpdate", QDate(2026, 12, 1)}, {"pgoodno", "G0"}});
    StoreCatalog cat(store());
    const std::optional<TouchGoods> g1 = cat.goodsByCode("G1");
    ASSERT_TRUE(g1);
    EXPECT_EQ(g1->goodname, QStringLiteral("貨G1"));
    EXPECT_EQ(g1->sizeText, QStringLiteral("大杯"));   // the master's size, shown beside the name
    EXPECT_EQ(g1->listprice[0], D("100"));
    // The price array is put together from two tables: index 0 is the master's plain listprice,
    // index 6 the side record's listprice6.
    EXPECT_EQ(g1->listprice[6], D("66"));
    EXPECT_EQ(g1->cost, D("4"));
    EXPECT_EQ(g1->weightmk, 1);
    EXPECT_TRUE(g1->hasTiers());
    EXPECT_EQ(g1->bpdate, QDate(2026, 12, 1));
    EXPECT_EQ(g1->pgoodno, "G0");
    const std::optional<TouchGoods> g2 = cat.goodsByCode("G2");
    ASSERT_TRUE(g2);                                 // no side row: zeros and empties
    EXPECT_EQ(g2->listprice[6], D("0"));
    EXPECT_FALSE(g2->hasTiers());
    EXPECT_TRUE(g2->bpdate.isNull());
    // A million and more, whole or not, reads as itself on both engines.
    goods("G3", "1000000");
    // Digits are easily lost on the way through a floating number's short text, where 1234567.5
    // turns into 1.23457e+06. These values would show that.
    add("oi.tsgoods", {{"goodno", "G3"}, {"maxqty1", QVariant::fromValue(D("1230000"))}, {"mprice1", QVariant::fromValue(D("1234567.5"))},
                       {"stax", QVariant::fromValue(D("2000000"))}});
    const std::optional<TouchGoods> g3 = cat.goodsByCode("G3");
    ASSERT_TRUE(g3);
    EXPECT_EQ(g3->listprice[0], D("1000000"));
    // The tier arrays count from zero while their columns count from one, so maxqty1 is read at
    // index 0. The price array is not shifted, since its index 0 belongs to the column without a
    // number.
    EXPECT_EQ(g3->maxqty[0], D("1230000"));
    EXPECT_EQ(g3->mprice[0], D("1234567.5"));
    EXPECT_EQ(cat.goodsBriefs({"G3"}).value("G3").stax, D("2000000"));
    EXPECT_EQ(cat.goodsByBarcode("4710001")->goodno, "G1");
    // G2 and G3 were stored without a barcode, so an empty one must not be looked up as a value,
    // or a blank scan could bring up one of them.
    EXPECT_FALSE(cat.goodsByBarcode(""));
    EXPECT_FALSE(cat.goodsByCode("G1' OR '1'='1"));  // a value, never text of the statement
    // A packing is tied to its goods by the side record: G1B names G1 as its pgoodno with a pqty
    // of 12.
    add("oi.tsgoods", {{"goodno", "G1B"}, {"pgoodno", "G1"}, {"pqty", QVariant::fromValue(D("12"))}});
    goods("G1B", "1100");
    const QList<UnitRow> units = cat.units("G1");
    // One side record names G1 as its pgoodno, yet two rows are expected, with the packing second.
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[1].goodno, "G1B");
    EXPECT_EQ(units[1].pqty, D("12"));
}

// A stored value of another kind than its column's own (a number column
// holding text, a code with padding, a whole number where a fraction
// stands) reads as the touch's conversions read any value.
TEST_P(CatalogTest, StoredValuesOfOtherKindsReadAsTheirText)
{
    // The helper writes well-typed values, so the row is stored in the ordinary way first and then
    // bent by plain SQL.
    goods("G5", "12.5");
    // 0.1 has no exact binary form. Comparing it with the decimal 0.1 further down shows that the
    // reading does not bring in the digits of a floating number.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.goods SET goodname = '  名稱  ', listprice1 = 7, cost = 0.1 WHERE goodno = 'G5'")));
    add("oi.tsgoods", {{"goodno", "G5"}, {"bpdate", QStringLiteral("2026-12-31")}});
    const bool embedded = store().engine() == store::Engine::SQLite;
    // Only the embedded engine keeps text in a number column.
    if (embedded) {
        // A numeric column on PostgreSQL refuses 'abc', and the statement would fail there, so
        // this step and its expectations both hang on the same flag.
        ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.goods SET listprice2 = 'abc', listprice3 = ' 3.25 ' WHERE goodno = 'G5'")));
    }
    StoreCatalog cat(store());
    const std::optional<TouchGoods> g = cat.goodsByCode("G5");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->goodname, QStringLiteral("名稱"));
    EXPECT_EQ(g->listprice[0], D("12.5"));
    EXPECT_EQ(g->listprice[1], D("7"));
    EXPECT_EQ(g->cost, D("0.1"));
    EXPECT_EQ(g->bpdate, QDate(2026, 12, 31));
    if (embedded) {
        EXPECT_EQ(g->listprice[2], D("0"));       // no number: nothing
        EXPECT_EQ(g->listprice[3], D("3.25"));
    }
}

// Four kinds of look-up are taken in turn on one catalog, each after its rows were added:
// customer, stop-sale, price list and last sale.
TEST_P(CatalogTest, CustomersStopsPricesAndSales)
{
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", QStringLiteral("王")}, {"outside", QVariant::fromValue(D("3"))},
                   {"discrate", QVariant::fromValue(D("90"))}});
    // The vipno lies in a side table under the same ctmno and must arrive in the same customer
    // value as the master's fields.
    add("oi.tsctm", {{"ctmno", "C1"}, {"vipno", "V1"}});
    StoreCatalog cat(store());
    // The padded code has to be trimmed before the look-up, or the stored C1 would not match.
    const std::optional<TouchCustomer> c = cat.customer(" C1 ");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->outside, 3);
    EXPECT_EQ(c->discrate, D("90"));
    EXPECT_EQ(c->vipno, "V1");
    EXPECT_FALSE(cat.customer("C9"));

    add("oi.endsales", {{"goodno", "G1"}, {"gmark", QVariant::fromValue(D("0"))}, {"besdate", QDate(2026, 12, 1)},
                        {"eesdate", QDate(2026, 12, 31)}});
    ASSERT_TRUE(cat.stopSale("G1"));
    EXPECT_EQ(cat.stopSale("G1")->eesdate, QDate(2026, 12, 31));

    add("oi.cgitem", {{"goodno", "G1"}, {"ctmno", "C1"}, {"edate", QDate(2026, 12, 29)}, {"saleprice", QVariant::fromValue(D("70"))}});
    // The edate is the last day a listed price holds: with 2026-12-29 stored, the 29th gives 70
    // and the 30th gives nothing.
    EXPECT_FALSE(cat.listedPrice("G1", "C1", QDate(2026, 12, 30)));
    EXPECT_EQ(cat.listedPrice("G1", "C1", QDate(2026, 12, 29)), D("70"));
    // A row without an edate has no end, so the 30th now finds 75 where it found nothing before.
    add("oi.cgitem", {{"goodno", "G1"}, {"ctmno", "C1"}, {"saleprice", QVariant::fromValue(D("75"))}});
    EXPECT_EQ(cat.listedPrice("G1", "C1", QDate(2026, 12, 30)), D("75"));

    // The later sale is inserted first. A reading that took the last row written would answer 88,
    // while the latest tradedate gives 86.
    add("st.opitem", {{"goodno", "G1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 3, 1)}, {"saleprice", QVariant::fromValue(D("86"))}});
    add("st.opitem", {{"goodno", "G1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 1, 1)}, {"saleprice", QVariant::fromValue(D("88"))}});
    EXPECT_EQ(cat.latestPrice("G1", "C1"), D("86"));
    EXPECT_FALSE(cat.latestPrice("G1", "C2"));
    EXPECT_TRUE(cat.soldOn("G1", "C1", QDate(2026, 1, 1)));
    // soldOn asks for the very day. The 2nd of January lies between the two sales and is no match,
    // whereas the 1st is one although a later sale exists.
    EXPECT_FALSE(cat.soldOn("G1", "C1", QDate(2026, 1, 2)));
}

// Each structure gets its smallest useful rows before the catalog is made, and each list's size is
// asserted before its elements are read.
TEST_P(CatalogTest, StructuresAndPromotions)
{
    add("oi.bom", {{"prodno", "G1"}});
    add("oi.bitem", {{"prodno", "G1"}, {"line_no", QVariant::fromValue(D("2"))}, {"goodno", "P2"}, {"bomqty", QVariant::fromValue(D("0.5"))}});
    add("oi.bitem", {{"prodno", "G1"}, {"line_no", QVariant::fromValue(D("1"))}, {"goodno", "P1"}, {"bomqty", QVariant::fromValue(D("2"))}});
    add("oi.promotion1", {{"goodno", "G1"}, {"begdate", QDate(2026, 12, 1)}, {"enddate", QDate(2026, 12, 31)},
                          {"endhour", QVariant::fromValue(D("17"))}, {"endmin", QVariant::fromValue(D("30"))},
                          {"day3", QVariant::fromValue(D("1"))}, {"day10", QVariant::fromValue(D("1"))},
                          {"promdis", QVariant::fromValue(D("90"))}});
    add("oi.promotion2", {{"goodno", "G1"}, {"goodno2", "F1"}, {"tradeqty", QVariant::fromValue(D("2"))},
                          {"tradeqty2", QVariant::fromValue(D("1"))}});
    // One time is written with seconds and the other without. Both forms must become a QTime, 9:00
    // and 18:00.
    add("oi.promo", {{"promono", "PR1"}, {"goodno", "G1"}, {"goodno2", "M1"}, {"promtype", QVariant::fromValue(D("2"))},
                     {"pbtime", "09:00:00"}, {"petime", "18:00"}, {"mdis", QVariant::fromValue(D("15"))}});
    // The step holds just the mkno. Its readable mkname comes from the matching row in oi.makei.
    add("oi.prbitem", {{"goodno", "K1"}, {"pkno", QVariant::fromValue(D("12"))}, {"mkno", "A"}});
    add("oi.makei", {{"mkno", "A"}, {"mkname", QStringLiteral("切")}});
    StoreCatalog cat(store());
    EXPECT_TRUE(cat.hasBom("G1"));
    EXPECT_FALSE(cat.hasBom("G2"));
    const QList<BomLine> bom = cat.bomLines("G1");
    ASSERT_EQ(bom.size(), 2);
    EXPECT_EQ(bom[0].goodno, "P1");
    EXPECT_EQ(bom[1].bomqty, D("0.5"));
    const QList<PromotionRow> p1 = cat.promotion1("G1");
    ASSERT_EQ(p1.size(), 1);
    EXPECT_EQ(p1[0].endhour, 17);
    // The index is the number in the column's name, so day3 is day[3] with no shift, while day10
    // has a field of its own.
    EXPECT_EQ(p1[0].day[3], 1);
    EXPECT_EQ(p1[0].day10, 1);
    EXPECT_EQ(p1[0].promdis, D("90"));
    // Both promotion tables are read into the same row type with different fields filled: promdis
    // for the first, goodno2 and the quantities for this one.
    const QList<PromotionRow> p2 = cat.promotion2("G1");
    ASSERT_EQ(p2.size(), 1);
    EXPECT_EQ(p2[0].goodno2, "F1");
    EXPECT_EQ(p2[0].tradeqty, D("2"));
    const QList<PairingRow> pr = cat.pairings("G1");
    ASSERT_EQ(pr.size(), 1);
    EXPECT_EQ(pr[0].pbtime, QTime(9, 0));
    EXPECT_EQ(pr[0].petime, QTime(18, 0));
    EXPECT_EQ(pr[0].promtype, 2);
    const QList<ProcessStep> steps = cat.processSteps("K1");
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].pkno, 12);
    EXPECT_EQ(steps[0].mkname, QStringLiteral("切"));
}

TEST_P(CatalogTest, OneTouchOnTheStore)
{
    goods("G1", "100", "4710001");
    add("st.ctm", {{"ctmno", "C1"}, {"outside", QVariant::fromValue(D("0"))}});
    add("st.opitem", {{"goodno", "G1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 3, 1)}, {"saleprice", QVariant::fromValue(D("86"))}});
    vn::touch::testing::Fixture f;
    StoreCatalog cat(store());
    // The host keeps a pointer to the catalog, so the catalog has to live for as long as touches
    // are made.
    f.host.catalog = &cat;
    // With this mark the line is expected at the customer's last sale price, 86, and not at the
    // list price of 100.
    f.marks.set('3', 133, "5");
    f.host.fgetkey2 = "C1";
    // The touched text is the barcode. The line's goodno of G1 shows that it was resolved to the
    // goods.
    f.touch(TileClass::thobj, "4710001");
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).goodno, "G1");
    EXPECT_EQ(f.line(0).saleprice, D("86"));
    EXPECT_EQ(f.host.stextbox[1], QStringLiteral("貨G1"));
    EXPECT_EQ(f.host.getkey[6], "86");
}

// Runs a table of goods, taps and expected prices, then one touch without the quantity-break marks
// for comparison.
TEST_P(CatalogTest, QuantityBreaksPriceEveryGoodsOfTheBasicTile)
{
    // T1 has tiers, T2 a tier record without one, T3 no record at all; the
    // customer's dealer level would give each 80.
    for (const char* code : {"T1", "T2", "T3"})
        add("st.goods", {{"goodno", code}, {"goodname", code}, {"listprice", QVariant::fromValue(D("100"))},
                         {"listprice1", QVariant::fromValue(D("80"))}});
    // The limits are 2, 5 and 10. One piece is within 2 and costs 95, three are over 2 but within
    // 5 and cost 90, and twelve are over every limit and keep the last tier's 85.
    add("oi.tsgoods", {{"goodno", "T1"}, {"maxqty1", QVariant::fromValue(D("2"))}, {"mprice1", QVariant::fromValue(D("95"))},
                       {"maxqty2", QVariant::fromValue(D("5"))}, {"mprice2", QVariant::fromValue(D("90"))},
                       {"maxqty3", QVariant::fromValue(D("10"))}, {"mprice3", QVariant::fromValue(D("85"))}});
    add("oi.tsgoods", {{"goodno", "T2"}});
    add("st.ctm", {{"ctmno", "C1"}, {"outside", QVariant::fromValue(D("1"))}});
    struct Case { const char* code; int taps; const char* price; };
    for (const Case c : std::initializer_list<Case>{
             {"T1", 1, "95"}, {"T1", 3, "90"}, {"T1", 12, "85"},  // the first tier reached, else the highest under
             {"T2", 1, "100"}, {"T3", 1, "100"},                  // no tier: the list price, not the dealer's
         }) {
        SCOPED_TRACE(QStringLiteral("%1 x%2").arg(QLatin1String(c.code)).arg(c.taps).toStdString());
        // A new fixture for each case starts with an empty order, so the taps count from one.
        vn::touch::testing::Fixture f;
        StoreCatalog cat(store());
        f.host.catalog = &cat;
        // The two '9' marks are what the closing part of this test leaves out; there T3 falls back
        // to the dealer price of 80.
        f.marks.set('9', 392, "1").set('9', 393, "1").set('3', 133, "1").set(' ', 274, "1");
        f.host.fgetkey2 = "C1";
        // Taps on the same goods gather on one line and the price follows the running quantity: T1
        // starts at 95 and is at 90 by its third tap.
        for (int i = 0; i < c.taps; ++i)
            f.touch(TileClass::thobj, QString::fromLatin1(c.code));
        ASSERT_EQ(f.order().lines.size(), 1);
        EXPECT_EQ(f.line(0).tradeqty, D(QByteArray::number(c.taps).constData()));
        EXPECT_EQ(f.line(0).saleprice, D(c.price));
        EXPECT_EQ(f.line(0).saleprice2, D(c.price));
        // A tier price is not booked as a discount, so the rate stays at 100 even where 85 is
        // charged against a list price of 100.
        EXPECT_EQ(f.line(0).discrate, D("100"));
    }
    // Without the switch the dealer price stands.
    vn::touch::testing::Fixture f;
    StoreCatalog cat(store());
    f.host.catalog = &cat;
    f.marks.set('3', 133, "1").set(' ', 274, "1");
    f.host.fgetkey2 = "C1";
    f.touch(TileClass::thobj, "T3");
    EXPECT_EQ(f.line(0).saleprice, D("80"));
}

// The sales screen keeps one catalog for the day: a customer and the tax
// marks of the order's goods read at one touch serve the next only while
// nothing of them changed. A change between two touches, by another
// station or by this one, prices and taxes the next touch.
TEST_P(CatalogTest, ChangesBetweenTouchesPriceAndTaxTheNextTouch)
{
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "this station" : "another station");
        // Both rounds run on the same store, so each gets its own suffix; the second round would
        // otherwise collide with rows the first has changed.
        const QString n = own ? QStringLiteral("1") : QStringLiteral("2");
        const QString a = u'A' + n, b = u'B' + n, c = u'C' + n, d = u'D' + n, customer = u'K' + n;
        for (const QString& code : {a, b, c, d})
            add("st.goods", {{"goodno", code}, {"goodname", code}, {"listprice", QVariant::fromValue(D("100"))},
                             {"listprice1", QVariant::fromValue(D("80"))}});
        add("st.ctm", {{"ctmno", customer}, {"outside", QVariant::fromValue(D("1"))}});
        vn::touch::testing::Fixture f;
        // This one catalog serves all four touches of the round, which is what makes it possible
        // for an earlier reading to be reused wrongly.
        StoreCatalog cat(store());
        f.host.catalog = &cat;
        // Prices by the customer's level; tax on three-part invoices by the goods' tax marks.
        f.marks.set('3', 133, "1").set(' ', 274, "1").set('5', 394, "!");
        f.host.fgetkey2 = customer;
        f.touch(TileClass::thobj, a);
        ASSERT_EQ(f.order().lines.size(), 1);
        EXPECT_EQ(f.line(0).saleprice, D("80"));
        EXPECT_EQ(f.host.getkey[7], "4");
        f.touch(TileClass::thobj, b);                  // nothing changed: the same terms
        EXPECT_EQ(f.line(1).saleprice, D("80"));
        // Tax on both lines: (80 + 80) × 5% = 8, after 80 × 5% = 4 for the first alone.
        EXPECT_EQ(f.host.getkey[7], "8");

        // The pointer stays empty when this station writes, and it is dereferenced just in the
        // round that opened the second connection.
        auto other = own ? nullptr : temp().openAnother();
        store::Store& writer = own ? store() : *other;
        // A newly opened connection needs the schema registered in its own catalog before its
        // first statement.
        if (!own)
            schema::registerAll(writer.catalog());
        ASSERT_TRUE(writer.run(QStringLiteral("UPDATE st.ctm SET outside = 0 WHERE ctmno = :c"), {{QStringLiteral("c"), customer}}));
        ASSERT_TRUE(writer.run(QStringLiteral("INSERT INTO oi.tsgoods (goodno, notaxmk) VALUES (:g, 1)"), {{QStringLiteral("g"), a}}));
        f.touch(TileClass::thobj, c);                  // the list price now; A no longer taxed
        ASSERT_EQ(f.order().lines.size(), 3);
        EXPECT_EQ(f.line(2).saleprice, D("100"));
        EXPECT_EQ(f.host.getkey[7], "9");              // (80 + 100) × 5%
        ASSERT_TRUE(writer.run(QStringLiteral("UPDATE oi.tsgoods SET notaxmk = 0 WHERE goodno = :g"), {{QStringLiteral("g"), a}}));
        // The side record still exists with its mark back at 0, so the mark's value decides and
        // not the row's presence. A and B keep the 80 they were touched at.
        f.touch(TileClass::thobj, d);
        EXPECT_EQ(f.host.getkey[7], "18");             // (80 + 80 + 100 + 100) × 5%
    }
}

// What a touch found missing is not held as missing once another station
// adds it; and outside a touch every ask reads.
TEST_P(CatalogTest, RowsAddedElsewhereBetweenTouches)
{
    StoreCatalog cat(store());
    auto touch = [&](const std::function<void(const TouchCatalog&)>& asks) {
        // The read cache stands for a single touch: it is built over the catalog, answers the asks
        // and is gone when the lambda returns.
        const TouchReadCache one(cat);
        asks(one);
    };
    touch([](const TouchCatalog& c) {
        // Asking for rows that do not exist yet gives a wrong "missing" the chance to be kept for
        // the second touch.
        EXPECT_FALSE(c.customer("N1"));
        EXPECT_TRUE(c.goodsBriefs({"N1"}).isEmpty());
    });
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());
    ASSERT_TRUE(other->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('N1', 'new')")));
    ASSERT_TRUE(other->run(QStringLiteral("INSERT INTO st.goods (goodno, goodname) VALUES ('N1', 'new goods')")));
    touch([](const TouchCatalog& c) {
        ASSERT_TRUE(c.customer("N1"));
        EXPECT_EQ(c.customer("N1")->ctmname, "new");
        EXPECT_EQ(c.goodsBriefs({"N1"}).value("N1").goodname, "new goods");
    });
    ASSERT_TRUE(other->run(QStringLiteral("UPDATE st.ctm SET ctmname = 'renamed' WHERE ctmno = 'N1'")));
    // Asked on the catalog itself with no read cache around it, so the new name must show at once.
    EXPECT_EQ(cat.customer("N1")->ctmname, "renamed");
    ASSERT_TRUE(other->run(QStringLiteral("DELETE FROM st.goods WHERE goodno = 'N1'")));
    // The opposite direction: the brief read in the previous touch must not outlive the row.
    touch([](const TouchCatalog& c) { EXPECT_TRUE(c.goodsBriefs({"N1"}).isEmpty()); });
}

// The parameterised tests above run for no engine until they are instantiated.
VN_INSTANTIATE_ENGINES(CatalogTest);
