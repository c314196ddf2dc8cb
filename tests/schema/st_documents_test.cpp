// The document tables of `st`: built on both engines with every field in
// stored order, every tag and key, and the uniqueness rules of the two keyed
// document numbers.

#include "schema/st_documents.h"

#include "schema/builtdb.h"
#include "store/dialect.h"
#include "support/planfixture.h"

#include <QRegularExpression>

namespace vn::schema {
namespace {

using store::DatabaseDef;
using store::Decimal;
using store::TableDef;

// The document tables in the order `_indexst` creates them.
DatabaseDef documentTables()
{
    // The list holds the maker functions, not finished definitions; each `make()` call builds a
    // fresh `TableDef`. The order matters to the build test, which derives its expected status
    // lines from it and expects QUOT first and TRAN as the 23rd table.
    DatabaseDef def;
    def.name = QStringLiteral("st");
    def.tables = {MakeTable_QUOT,    MakeTable_QITEM,    MakeTable_OUTP,    MakeTable_OPITEM,
                  MakeTable_SITEM,   MakeTable_OBITEM,   MakeTable_OUTBACK, MakeTable_CASHIN,
                  MakeTable_CASHTRA, MakeTable_CASHTRB,  MakeTable_PREPO,   MakeTable_POITEM,
                  MakeTable_INP,     MakeTable_IPITEM,   MakeTable_INPBACK, MakeTable_IBITEM,
                  MakeTable_CASHOTRA, MakeTable_CASHOTRB, MakeTable_CASHOUT, MakeTable_PREOUT,
                  MakeTable_CASHTRD, MakeTable_TRITEM,   MakeTable_TRAN};
    return def;
}

// One field checked by its place as well as its type, so a field added or dropped ahead of it
// makes the check fail even when the field itself is unchanged.
struct Spot {
    int position;          // 1-based, in stored order
    const char* field;
    // Compared as exact text with the field's `notation()`, so the spelling counts: a number
    // without decimals is written N(14), not N(14,0).
    const char* notation;
};

// What is expected of one table. Tables are looked up by name, so the order of the cases is free,
// but each table in `documentTables()` needs one because the two counts are compared.
struct TableCase {
    const char* table;
    int fieldCount;
    // Only the leading tags are named here. Any further tag of the table must start with vx_, so
    // an empty list, as for cashtrd, means that every tag it has must be one of ours.
    std::vector<const char*> tags;   // the system's tags, in the order they are listed
    std::vector<Spot> spots;
};

// Hand-copied from the field tables, so a slip in the definitions shows:
// every table's count, its system tags, its first and last field, and the
// fields whose width or position is unusual.
const std::vector<TableCase>& tableCases()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The entries hold bare pointers, which is sound because they point to string
    // literals.
    static const std::vector<TableCase> cases = {
        {"quot", 58, {"quotn"},
         {{1, "quotno", "C(10)"}, {6, "vaidity", "C(40)"}, {10, "tax", "N(14)"}, {14, "prate", "N(10,4)"},
          {15, "rem", "M"}, {21, "validity", "C(40)"}, {29, "destinatio", "C(10)"}, {35, "aitem1", "C(40)"},
          {40, "amt3", "N(14,4)"}, {46, "pamt3", "N(14,4)"}, {51, "nwrate", "N(10,5)"}, {58, "addresss", "C(50)"}}},
        {"qitem", 75, {"qitemn"},
         {{1, "quotno", "C(10)"}, {5, "line_no", "N(5,1)"}, {7, "saleprice", "N(14,5)"}, {10, "desc2", "M"},
          {24, "gains", "N(6,2)"}, {29, "pquan", "N(7)"}, {30, "gcolor1", "C(20)"}, {59, "ctmgno15", "C(20)"},
          {73, "gnote14", "C(40)"}, {74, "gnote15", "C(80)"}, {75, "rem", "C(60)"}}},
        {"outp", 44, {"outpd", "outpn"},
         {{1, "tradeno", "C(10)"}, {8, "amount", "N(14,3)"}, {9, "tax", "N(10)"}, {16, "clsmark", "C(1)"},
          {18, "unpay", "N(13,3)"}, {22, "signo", "C(2)"}, {29, "oamount", "N(14,4)"}, {30, "payment", "C(30)"},
          {31, "rpmonth", "C(6)"}, {43, "primark", "I"}, {44, "unrecpmk", "I"}}},
        {"opitem", 29, {"opitemn", "opitemng"},
         {{1, "tradeno", "C(10)"}, {4, "line_no", "N(5,1)"}, {7, "saleprice", "N(14,4)"}, {20, "rem", "C(60)"},
          {23, "smark", "N(1)"}, {28, "shipdate", "D"}, {29, "recpno", "C(10)"}}},
        {"sitem", 105, {"sitemn", "sitemng", "sitemngp"},
         {{1, "salcno", "C(10)"}, {5, "shipdate", "D"}, {21, "desc2", "M"}, {24, "line_no", "N(5,1)"},
          {31, "gcolor1", "C(20)"}, {46, "gqty1", "N(13,3)"}, {76, "gnote1", "C(40)"}, {105, "ctnno15", "C(10)"}}},
        {"obitem", 24, {"obitemn", "obitemng"},
         {{1, "tradeno", "C(10)"}, {17, "cost", "N(14,4)"}, {19, "gmark", "C(1)"}, {24, "rem", "C(60)"}}},
        {"outback", 28, {"outbd", "outbn"},
         {{1, "tradeno", "C(10)"}, {2, "otradeno", "C(10)"}, {10, "tax", "N(10)"}, {19, "unpay", "N(13,3)"},
          {23, "paymark", "N(1)"}, {28, "caseno", "C(10)"}}},
        {"cashin", 32, {"cashind", "cashinn"},
         {{1, "cashino", "C(10)"}, {12, "remark", "M"}, {14, "exrate", "N(10,4)"}, {20, "outplace", "L"},
          {21, "cashday", "N(3)"}, {27, "outplist", "M"}, {29, "addpoint", "N(14,4)"}, {32, "pointdis", "N(14,4)"}}},
        {"cashtra", 4, {"cashtran"},
         {{1, "cashino", "C(10)"}, {2, "tradeno", "C(10)"}, {3, "tpay", "N(14,4)"}, {4, "tdis", "N(14,4)"}}},
        {"cashtrb", 3, {"cashtrbn"}, {{3, "cashmark", "L"}}},
        {"prepo", 38, {"prepon", "prepod"},
         {{1, "prepono", "C(10)"}, {7, "tax", "N(10)"}, {10, "payment", "C(60)"}, {22, "remark", "M"},
          {26, "pline1", "C(60)"}, {31, "shipmark", "C(250)"}, {36, "clsmark", "N(1)"}, {38, "titleno", "C(10)"}}},
        {"poitem", 26, {"poitemn", "poitemng"},
         {{1, "prepono", "C(10)"}, {5, "shipdate", "D"}, {19, "desc2", "M"}, {23, "mark", "C(101)"},
          {26, "rem", "C(40)"}}},
        {"inp", 39, {"inpd", "inpn"},
         {{1, "tradeno", "C(10)"}, {8, "amount", "N(14,4)"}, {18, "unpay", "N(14,4)"}, {25, "carcost", "N(12,2)"},
          {36, "billno", "C(15)"}, {39, "caseno", "C(10)"}}},
        {"ipitem", 24, {"ipitemn", "ipitemng"},
         {{1, "tradeno", "C(10)"}, {3, "line_no", "N(5,1)"}, {6, "shipdate", "D"}, {10, "pono", "C(10)"},
          {24, "rem", "C(20)"}}},
        {"inpback", 28, {"inpbd", "inpbn"},
         {{1, "tradeno", "C(10)"}, {3, "pono", "C(10)"}, {19, "unpay", "N(14,4)"}, {25, "paymark", "N(1)"},
          {28, "caseno", "C(10)"}}},
        {"ibitem", 21, {"ibitemn", "ibitemng"},
         {{1, "tradeno", "C(10)"}, {8, "pono", "C(10)"}, {21, "rem", "C(20)"}}},
        {"cashotra", 4, {"cashotran"}, {{3, "tdis", "N(14,4)"}, {4, "tpay", "N(14,4)"}}},
        {"cashotrb", 3, {"cashotrbn"}, {{3, "cashmark", "L"}}},
        {"cashout", 24, {"cashoutd", "cashoutn"},
         {{1, "cashino", "C(10)"}, {3, "supno", "C(10)"}, {22, "pcashdate", "D"}, {23, "deptno", "C(10)"},
          {24, "caseno", "C(10)"}}},
        {"preout", 25, {"preoutn"},
         {{1, "cashino", "C(10)"}, {4, "chkpay", "N(14,4)"}, {14, "remark", "M"}, {19, "cashday", "N(3)"},
          {21, "outplace", "L"}, {22, "gaaccno", "C(10)"}, {25, "adamt", "N(14,4)"}}},
        {"cashtrd", 6, {},
         {{1, "line_no", "N(5,1)"}, {3, "pkno", "I"}, {4, "tpay", "N(14,4)"}, {6, "cashino", "C(10)"}}},
        {"tritem", 26, {"tritemn", "trgoodn"},
         {{1, "tradeno", "C(10)"}, {7, "desc2", "C(20)"}, {8, "line_no", "N(5,1)"}, {11, "okind", "C(16)"},
          {25, "pkno", "I"}, {26, "ctmno", "C(10)"}}},
        {"tran", 27, {"trann"},
         {{1, "tradeno", "C(10)"}, {5, "rem", "M"}, {20, "imaxno", "I"}, {23, "taxmark", "N(1)"},
          {25, "tax", "N(14,4)"}, {27, "clsmark", "C(1)"}}},
    };
    return cases;
}

// The call has to be qualified: inside this function the plain name finds the one-argument version
// first. The table list is put together anew on each call, so the result shares nothing between
// tests.
TableDef tableNamed(const QString& name) { return test::tableNamed(documentTables(), name); }

TEST(StDocumentTables, DefinitionsMatchTheFieldTables)
{
    const auto& cases = tableCases();
    // A table added to `documentTables()` without a case here, or the reverse, stops the test at
    // once instead of going unchecked.
    ASSERT_EQ(cases.size(), documentTables().tables.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const TableDef t = tableNamed(QString::fromLatin1(c.table));
        EXPECT_EQ(t.database, "st");
        // This must be an ASSERT, because the positions below index straight into the field list
        // and are only in range once the count is right. A wrong count therefore ends the whole
        // test, later tables included.
        ASSERT_EQ(t.fields.size(), c.fieldCount);
        for (const auto& s : c.spots) {
            SCOPED_TRACE(s.field);
            // Positions count from 1 and the list from 0: the last spot of quot, position 58,
            // reads index 57 of its 58 fields.
            const auto& f = t.fields.at(s.position - 1);
            EXPECT_EQ(f.name, QString::fromLatin1(s.field));
            EXPECT_EQ(f.notation(), QString::fromLatin1(s.notation));
        }
        // The system's tags come first, in their listed order; ours are vx_….
        QStringList names;
        for (const auto& tag : t.tags)
            names.append(tag.name);
        // `value()` gives an empty string past the end of the list, so a missing tag shows up as a
        // mismatch and not as an access out of range.
        for (size_t i = 0; i < c.tags.size(); ++i)
            EXPECT_EQ(names.value(int(i)), QString::fromLatin1(c.tags[i]));
        // Starts right after the system's tags: outp lists two, so its check begins at index 2.
        // With no extra tags the loop does nothing.
        for (int i = int(c.tags.size()); i < names.size(); ++i)
            EXPECT_TRUE(names[i].startsWith(u"vx_")) << names[i].toStdString();
        // Every tag is over fields of the table (a computed key names only
        // them beside its functions, texts and collation), and field names are unique.
        static const QRegularExpression word(QStringLiteral(R"re('[^']*'|\b([A-Za-z_]\w*)\b(?!\s*\())re"));
        // The pattern swallows quoted text whole, leaving group 1 empty, and captures a word only
        // when no parenthesis follows. In COALESCE(ctmno, 'x y') only ctmno is captured. The
        // closing word boundary is needed: without it the match could back up to COALESC, which no
        // parenthesis follows, and take that for a field. COLLATE is skipped in any letter case,
        // the collation's own name only as the dialect spells it.
        for (const auto& tag : t.tags)
            for (const auto& e : tag.expressions)
                for (auto it = word.globalMatch(e); it.hasNext();)
                    if (const QString name = it.next().captured(1); !name.isEmpty() && name.compare(u"COLLATE", Qt::CaseInsensitive) != 0
                                                                    && name != store::Dialect::collationName())
                        EXPECT_NE(t.field(name), nullptr) << tag.name.toStdString() << ": " << e.toStdString();
        QStringList fieldNames;
        for (const auto& f : t.fields)
            fieldNames.append(f.name);
        // `removeDuplicates()` returns how many entries it removed, so 0 means that all names
        // differ.
        EXPECT_EQ(fieldNames.removeDuplicates(), 0);
    }
}

TEST(StDocumentTables, OnlyOutpAndTranNumbersAreKeys)
{
    for (const auto& make : documentTables().tables) {
        const TableDef t = make();
        SCOPED_TRACE(t.name.toStdString());
        // Collects every unique tag, so comparing the whole list also proves that no other tag is
        // unique: for outp, that outpd is not.
        QStringList unique;
        for (const auto& tag : t.tags)
            if (tag.unique)
                unique.append(tag.name);
        if (t.name == u"outp") {
            EXPECT_EQ(unique, QStringList{"outpn"});
            EXPECT_EQ(t.primaryKeyTag, "outpn");
            EXPECT_EQ(t.tag("outpn")->expressions, QStringList{"tradeno"});
        } else if (t.name == u"tran") {
            // The number of tran is unique through its tag alone; unlike outp, the table names no
            // primary key tag.
            EXPECT_EQ(unique, QStringList{"trann"});
            EXPECT_TRUE(t.primaryKeyTag.isEmpty());
            EXPECT_EQ(t.tag("trann")->expressions, QStringList{"tradeno"});
        } else {
            EXPECT_TRUE(unique.isEmpty());
            EXPECT_TRUE(t.primaryKeyTag.isEmpty());
        }
    }
}

// The tax of a quotation holds 14 digits, that of a sales document 10;
// `unpay` of a sales document is one place narrower than its total.
TEST(StDocumentTables, NumericWidthsBoundTheValues)
{
    // The values are texts so that `Decimal` gets every digit as written; a double could not hold
    // 999999999.9999 exactly.
    struct Case { const char* table; const char* field; const char* value; bool fits; };
    // The width of an N field counts the decimal point. N(13,3) leaves 13 - 1 - 3 = 9 digits
    // before the point, so 999999999.999 fits and 1000000000 does not. N(14,5) leaves 8, which
    // refuses the nine digits of 123456789.12345, and N(5,1) leaves 3, so 999.9 is the most a line
    // number can be. Without decimals there is no point to count, and N(10) holds ten digits.
    for (const auto& c : std::initializer_list<Case>{
             {"quot", "tax", "99999999999999", true},
             {"outp", "tax", "9999999999", true},
             {"outp", "tax", "10000000000", false},
             {"outp", "tamount", "9999999999.999", true},
             {"outp", "unpay", "999999999.999", true},
             {"outp", "unpay", "1000000000", false},
             {"opitem", "line_no", "999.9", true},
             {"opitem", "line_no", "1000", false},
             {"qitem", "saleprice", "123456789.12345", false},
             {"qitem", "saleprice", "12345678.12345", true},
             {"inp", "unpay", "999999999.9999", true},
             {"tran", "tax", "1.2345", true},
         }) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field + " " + c.value);
        const TableDef t = tableNamed(QString::fromLatin1(c.table));
        const auto* f = t.field(QString::fromLatin1(c.field));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->coerce(QVariant::fromValue(Decimal(c.value))).isOk(), c.fits);
    }
}

// The list function is the template argument, so the store under test and the expectations taken
// from `documentTables()` come from the same list.
class StDocumentStore : public test::BuiltWith<documentTables> {
protected:
    // Hands back the status instead of asserting, because the tests need refused inserts as much
    // as accepted ones. It fits only tables whose number field is tradeno; quot keeps its number
    // in quotno and is filled with `add` instead.
    store::Status insertNumber(const QString& table, const QString& number)
    {
        return insert(QStringLiteral("st.") + table, {{"tradeno", number}});
    }

    // The table name is put into the SQL text because a name cannot be a bound parameter; the
    // number is bound. The count is the number of rows returned.
    int countNumber(const QString& table, const QString& number)
    {
        return firstColumn(QStringLiteral("SELECT tradeno FROM st.%1 WHERE tradeno = :no").arg(table), {{"no", number}})
            .size();
    }
};

TEST_P(StDocumentStore, BuildsEveryTableWithItsFieldsInOrderAndItsIndexes)
{
    QStringList tables;
    for (const auto& make : documentTables().tables)
        tables.append(make().name);
    // The second list is empty because this database defines no views.
    EXPECT_EQ(m_status, expectedStatus(tables, {}));
    // The table lines start at index 1 of the status list, so the 23 tables fill 1 to 23. These
    // two literal texts pin the wording and both ends of the order without relying on the helper
    // that makes the expected list.
    EXPECT_EQ(m_status.value(1), "建立資料表 QUOT...");
    EXPECT_EQ(m_status.value(23), "建立資料表 TRAN...");
    expectBuiltAsDefined(documentTables());
}

// A deleted document leaves the table, so its number is free again.
TEST_P(StDocumentStore, SalesAndTransferNumbersAreUniqueAmongLiveRows)
{
    for (const QString& table : {QStringLiteral("outp"), QStringLiteral("tran")}) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(insertNumber(table, "S000000001").isOk());
        EXPECT_FALSE(insertNumber(table, "S000000001").isOk());
        // The refused insert must leave the first row in place and add none.
        EXPECT_EQ(countNumber(table, "S000000001"), 1);
        // Renumbering another document onto a live number is refused as well.
        ASSERT_TRUE(insertNumber(table, "S000000002").isOk());
        EXPECT_FALSE(store()
                         .run(QStringLiteral("UPDATE st.%1 SET tradeno = :to WHERE tradeno = :from").arg(table),
                              {{"to", "S000000001"}, {"from", "S000000002"}})
                         .isOk());
        // Only the row first inserted carries this number, since the renumbering above was
        // refused; S000000002 stays in the table.
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = :no").arg(table), {{"no", "S000000001"}}).isOk());
        // The number is accepted again right after the delete, so a deleted row must not keep its
        // entry in the unique index.
        EXPECT_TRUE(insertNumber(table, "S000000001").isOk());
        EXPECT_EQ(countNumber(table, "S000000001"), 1);
    }
}

TEST_P(StDocumentStore, OtherDocumentNumbersMayRepeat)
{
    for (const QString& table : {QStringLiteral("inp"), QStringLiteral("outback"), QStringLiteral("inpback")}) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(insertNumber(table, "P000000001").isOk());
        // The second insert of the same number must succeed here, which is the opposite of outp
        // and tran.
        EXPECT_TRUE(insertNumber(table, "P000000001").isOk());
        EXPECT_EQ(countNumber(table, "P000000001"), 2);
    }
    add("st.quot", {{"quotno", "Q1"}});
    add("st.quot", {{"quotno", "Q1"}});
    EXPECT_EQ(count("st.quot"), 2);
}

// The widest values the fields hold come back unchanged from the store.
TEST_P(StDocumentStore, WidestAmountsRoundTrip)
{
    // Both values fill a width of 14: the tax with fourteen digits, the total with nine digits,
    // the point and four decimals.
    add("st.quot", {{"quotno", "Q1"},
                    {"tax", QVariant::fromValue(Decimal("99999999999999"))},
                    {"tamount", QVariant::fromValue(Decimal("999999999.9999"))}});
    auto q = store().exec("SELECT tax, tamount FROM st.quot WHERE quotno = :no", {{"no", "Q1"}});
    ASSERT_TRUE(q.isOk()) << q.message().toStdString();
    ASSERT_TRUE(q->next());
    const TableDef quot = MakeTable_QUOT();
    // The engine's raw value goes back through the dialect together with the field's definition,
    // so the comparison is between two `Decimal` values and does not depend on how an engine hands
    // numbers over.
    const auto tax = store().dialect().fromSql(*quot.field("tax"), q->value(0)).value<Decimal>();
    const auto tamount = store().dialect().fromSql(*quot.field("tamount"), q->value(1)).value<Decimal>();
    EXPECT_EQ(tax, Decimal("99999999999999"));
    EXPECT_EQ(tamount, Decimal("999999999.9999"));
}

// A sale writes one entry per line into every index of its lines, and an
// index that begins with the goods code takes a page per goods: one such
// index serves the goods' look-ups, by goods and customer as much as by
// goods and date. Each look-up still reads an index, in its order where it
// asks for one.
TEST_P(StDocumentStore, SalesLineLookUpsReadAnIndex)
{
    struct PlanCase {
        const char* what;
        const char* sql;
        const char* index;
        bool inOrder;   // the index gives the whole order asked for
    };
    // For the customer's lines the date and number run down while _rid runs up, and the case
    // allows a sorting step. The document's lines can be read in order because tradeno is fixed by
    // the condition, leaving line_no and then _rid to decide.
    const PlanCase cases[] = {
        {"latest price", "SELECT saleprice FROM st.opitem WHERE ctmno = 'C1' AND goodno = 'G1' ORDER BY tradedate DESC, _rid DESC LIMIT 1",
         "vx_goodctm", true},
        {"price history", "SELECT tradeno, tradedate, saleprice FROM st.opitem WHERE ctmno = 'C1' AND goodno = 'G1' ORDER BY tradedate DESC, _rid DESC",
         "vx_goodctm", true},
        {"goods in use", "SELECT count(*) FROM st.opitem WHERE goodno = 'G1'", "vx_goodctm", true},
        {"stock card", "SELECT l.tradeqty FROM st.opitem l WHERE l.goodno = 'G1' AND l.tradedate >= '2026-01-01' AND l.tradedate <= '2026-12-31'",
         "vx_goodctm", true},
        {"customer's lines", "SELECT tradeno FROM st.opitem WHERE ctmno = 'C1' ORDER BY tradedate DESC, tradeno DESC, _rid", "vx_ctm", false},
        {"document's lines", "SELECT goodno FROM st.opitem WHERE tradeno = 'S1' ORDER BY line_no, tradeno, _rid", "opitemng", true},
    };
    const bool embedded = engine() == store::Engine::SQLite;
    // The server reads a table this small whole unless told not to.
    if (!embedded) {
        // The setting belongs to the session and outlasts this statement, hence the RESET after
        // the loop.
        ASSERT_TRUE(store().run(QStringLiteral("SET enable_seqscan = off")));
    }
    // The checks in this loop are EXPECTs, so a failing case does not leave the test before the
    // setting is reset.
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString plan = test::queryPlan(store(), QString::fromLatin1(c.sql));
        // A plain text search is enough to tell these indexes apart: vx_ctm does not occur within
        // vx_goodctm.
        EXPECT_TRUE(plan.contains(QLatin1String(c.index))) << plan.toStdString();
        // SQLite names a separate sorting step TEMP B-TREE in its plan, so its absence shows that
        // the index delivers the order. The server words its plans differently and is held only to
        // the index name.
        if (embedded && c.inOrder) {
            EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
        }
    }
    if (!embedded) {
        ASSERT_TRUE(store().run(QStringLiteral("RESET enable_seqscan")));
    }
}

// Tests written with TEST_P run only once their fixture is instantiated with parameters; without
// this line none of the store tests above would run.
VN_INSTANTIATE_ENGINES(StDocumentStore);

} // namespace
} // namespace vn::schema
