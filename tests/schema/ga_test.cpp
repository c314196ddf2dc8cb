// The general-ledger database: what _indexga builds, checked against the
// database itself and against hand-written expectations so a slip in a
// definition shows; vouchers written through the editing views and read
// back through the ledger's views; the views' own rules; the seed rows.

#include "schema/ga.h"

#include "builtdb.h"
#include "store/datasession.h"
#include "store/transaction.h"

#include <QRegularExpression>

using namespace vn;
using store::FieldDef;
using store::TableDef;
using store::ViewDef;

namespace {

// Amounts start as text so that no binary fraction gets in on the way: dec("1050.00") is built
// from its digits, not from a double.
QVariant dec(const char* text) { return QVariant::fromValue(store::Decimal(text)); }

// Build order again, and case must stay last: expectGaBuiltAsDefined takes the last table off the
// definition before it runs the shared check.
const QStringList kTables = {
    "acitem", "items", "totst", "seqno", "kind", "hacc", "hacitem",
    "hitems", "htotst", "cashacc", "cacitem", "acc", "dept", "case",
};
// The table of cases in ViewsCarryTheirTablesFieldsKeysAndMarks is held to the same length as this
// list, so a new view needs a row there as well.
const QStringList kViews = {
    "acc_sv",  "acc_v",   "accitem_v", "items_sv", "items_v", "totst_v",
    "items1_sv", "kind_sv", "cashacc_v", "cashacc_sv", "cacitem_v", "dept_sv",
    "dept_v",  "case_sv", "case_v",    "hacc_v",   "hacc_sv", "hacitem_v",
};

class GaTest : public test::BuiltWith<schema::_indexga> {
protected:
    // Builds the definition afresh and returns the table by value, so a test may change its copy
    // without touching what others see.
    static TableDef tableNamed(const QString& name) { return test::tableNamed(schema::gaDefinition(), name); }
    // The shared check names each table bare in SQL, which `case`, a
    // reserved word, does not allow; that one table is checked here.
    void expectGaBuiltAsDefined()
    {
        // A local copy of the definition, so taking a table off it leaves the real one as it was.
        store::DatabaseDef def = schema::gaDefinition();
        // If another table became the last, removeLast would drop that one and it would go
        // unchecked. A failed ASSERT leaves only this helper; the calling test carries on after
        // it.
        ASSERT_EQ(def.tables.last()().name, "case");
        def.tables.removeLast();
        expectBuiltAsDefined(def);

        const TableDef t = schema::MakeTable_CASE();
        QStringList names;
        for (const auto& f : t.fields)
            names.append(f.name);
        EXPECT_TRUE(store().tableExists("ga", "case"));
        EXPECT_EQ(columns("ga", "case"), names);
        // The index name joins the table and the tag, so tag casen on table case gives case_casen.
        EXPECT_EQ(indexes("ga", "case"), QStringList{"case_casen"});
        // Here the name goes into SQL as text and needs its quotes. The calls above take it as a
        // plain argument and do without.
        EXPECT_EQ(count("ga.\"case\""), 0);
    }

    // Appends a row through the view as a form does: a cursor of its own
    // with table buffering, written back by tableupdate.
    store::Status appendThrough(const QString& viewName, const QVariantMap& values)
    {
        // The session is local, so each call opens the view anew and nothing buffered is carried
        // from one appended row to the next. Calls inside a Transaction on the same store take
        // part in it, which the voucher test relies on.
        store::DataSession session(store());
        auto c = session.openView(viewName, store::Buffering::Table, true);
        // Each step returns its own failed status at once, so the caller's ASSERT_TRUE stops at
        // the first thing that went wrong and a half-filled row is never written back.
        if (!c)
            return c.status();
        if (store::Status s = (*c)->appendBlank(); !s)
            return s;
        if (store::Status s = (*c)->setValues(values); !s)
            return s;
        // Until this call the row lives only in the cursor's buffer. A view that does not send
        // updates still returns success here and leaves the table alone, so a true result alone
        // does not prove that a row was stored.
        return (*c)->tableupdate();
    }
};

TEST_P(GaTest, BuildsEveryObjectInOrderAndLeavesTheTablesEmpty)
{
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    // That makes 34 lines: the opening one, 14 tables, 18 views and the closing one. Like the
    // field counts below, the numbers are kept apart from the lists so that a name lost on both
    // sides still shows.
    EXPECT_EQ(m_status.size(), 1 + 14 + 18 + 1);
    const auto def = schema::gaDefinition();
    EXPECT_EQ(def.name, "ga");
    expectGaBuiltAsDefined();
    // The ledger counters start without records; the numbering adds them.
    EXPECT_EQ(count("ga.seqno"), 0);

    // The copies can be checked against each other: cashacc has one field more than acc (22
    // against 21), hitems one more than items (11 against 10), and hacitem and cacitem have seven
    // fewer than acitem (37 against 44).
    const QMap<QString, int> fieldCounts{
        {"acitem", 44}, {"items", 10},  {"totst", 2},   {"seqno", 4},   {"kind", 3},
        {"hacc", 21},   {"hacitem", 37}, {"hitems", 11}, {"htotst", 2},  {"cashacc", 22},
        {"cacitem", 37}, {"acc", 21},   {"dept", 2},    {"case", 23},
    };
    expectBuildOrder(def, kTables, fieldCounts, kViews);
}

TEST_P(GaTest, FieldNotationsAsTheTablesGiveThem)
{
    // Near twins are listed on purpose side by side with their tables: line_no has one decimal in
    // acitem and cacitem but none in hacitem, and memo1 is C(24) in acc but C(30) in acitem.
    expectNotations(schema::gaDefinition(), {
        {"acc", 1, "accno", "C(10)"},          {"acc", 8, "memo", "C(50)"},
        {"acc", 9, "memo1", "C(24)"},          {"acc", 10, "deptno", "C(10)"},
        {"acc", 13, "acsource", "C(10)"},      {"acc", 16, "remain", "N(10,0)"},
        {"acc", 17, "pno", "N(5,0)"},          {"acc", 19, "acctype", "N(1,0)"},
        {"acc", 20, "transmark", "L"},         {"acc", 21, "titleno", "C(10)"},
        {"cashacc", 2, "caitemno", "C(8)"},    {"cashacc", 3, "accdate", "D"},
        {"cashacc", 11, "deptno", "C(10)"},    {"cashacc", 22, "titleno", "C(10)"},
        {"acitem", 9, "memo1", "C(30)"},       {"acitem", 10, "deptno", "C(10)"},
        {"acitem", 13, "source", "C(8)"},      {"acitem", 18, "line_no", "N(5,1)"},
        {"acitem", 25, "paybank", "C(20)"},    {"acitem", 28, "outplace", "L"},
        {"acitem", 33, "dbtno", "C(6)"},       {"acitem", 37, "shipamo", "N(14,2)"},
        {"acitem", 38, "curtype", "C(3)"},     {"acitem", 40, "opricea", "N(14,4)"},
        {"acitem", 41, "opriceb", "N(14,3)"},  {"acitem", 42, "bkaccno", "C(25)"},
        {"acitem", 43, "cashday", "N(3,0)"},   {"acitem", 44, "pcashdate", "D"},
        {"cacitem", 18, "line_no", "N(5,1)"},  {"cacitem", 37, "shipamo", "N(14,2)"},
        {"hacitem", 10, "deptno", "C(10)"},    {"hacitem", 18, "line_no", "N(5,0)"},
        {"hacitem", 37, "shipamo", "N(14,2)"}, {"items", 4, "short", "C(2)"},
        {"items", 7, "kindno", "C(2)"},        {"items", 10, "pricep", "N(14,2)"},
        {"hitems", 1, "itemyear", "C(4)"},     {"hitems", 2, "itemno", "C(8)"},
        {"hitems", 11, "pricep", "N(14,2)"},   {"kind", 2, "kindname", "C(14)"},
        {"seqno", 2, "seqdbt", "C(6)"},        {"seqno", 4, "casseqno", "C(10)"},
        {"totst", 2, "stvalue", "N(14,2)"},    {"htotst", 1, "datadate", "D"},
        {"dept", 1, "deptno", "C(10)"},        {"case", 2, "casename", "C(100)"},
        {"case", 4, "delmark", "N(1,0)"},      {"case", 6, "budget", "N(15,4)"},
        {"case", 10, "memo", "M"},             {"case", 15, "pvtime", "N(10,3)"},
        {"case", 23, "president", "C(20)"},
    });

    // The copies share their originals' layouts.
    const TableDef acc = tableNamed("acc"), acitem = tableNamed("acitem");
    EXPECT_EQ(tableNamed("hacc").fields, acc.fields);
    // The first 37 fields end with shipamo. The seven after it, from curtype at 38 to pcashdate at
    // 44, belong to acitem alone.
    QList<FieldDef> shared = acitem.fields.mid(0, 37);
    EXPECT_EQ(tableNamed("cacitem").fields, shared);
    // Index 17 is position 18, since the list counts from zero. The comparison with cacitem has to
    // come before this change, because cacitem keeps the one-decimal line number.
    shared[17] = FieldDef::of("line_no", "N(5,0)");
    EXPECT_EQ(tableNamed("hacitem").fields, shared);
    QList<FieldDef> cash = acc.fields;
    // Inserted at index 1, caitemno becomes field 2 and moves everything behind it by one: deptno
    // goes from 10 to 11 and titleno from 21 to 22, as the notations above have it.
    cash.insert(1, FieldDef::of("caitemno", "C(8)"));
    EXPECT_EQ(tableNamed("cashacc").fields, cash);
    // Without its leading itemyear, hitems must equal items field by field. A change to one
    // table's layout therefore has to be made in the other as well.
    EXPECT_EQ(tableNamed("hitems").fields.mid(1), tableNamed("items").fields);
    EXPECT_EQ(tableNamed("htotst").fields, tableNamed("totst").fields);
}

TEST_P(GaTest, TagsInTheirOrderAndOurOwnIndexes)
{
    using Tags = QList<QPair<QString, QStringList>>;
    // An expression need not be a plain column. vx_closing indexes seven characters from the
    // second on, so A11301001 is filed under 1130100. acc and cashacc carry two tags on accno, a
    // plain one and the unique vx_accno, and both are expected.
    const QMap<QString, Tags> expected{
        {"acitem", {{"accitemn", {"accno"}}, {"accitemd", {"accdate"}}, {"accitemdb", {"dbtno"}},
                    {"vx_itemd", {"itemno", "accdate"}}, {"vx_accline", {"accno", "line_no"}},
                    {"vx_books", {"itemno", "accdate", "accno", "line_no", "pricea", "priceb", "memo"}},
                    {"vx_journal", {"accdate", "accno"}}}},
        {"items", {{"itemsn", {"itemno"}}}},
        {"totst", {{"totstd", {"datadate"}}}},
        {"seqno", {{"seqn", {"seqno"}}}},
        {"kind", {{"kindn", {"kindno"}}}},
        {"hacc", {{"haccn", {"accno"}}, {"haccd", {"accdate"}}, {"vx_accdno", {"accdate", "accno"}}, {"vx_indate", {"indate", "accno"}},
                  {"vx_accin", {"accno", "indate"}}, {"vx_memo", {"memo"}}}},
        {"hacitem", {{"hacitemn", {"accno"}}, {"hacitemd", {"accdate"}}, {"hacitemdb", {"dbtno"}},
                     {"vx_itemd", {"itemno", "accdate"}}, {"vx_accline", {"accno", "line_no"}},
                     {"vx_books", {"itemno", "accdate", "accno", "line_no", "pricea", "priceb", "memo"}},
                    {"vx_journal", {"accdate", "accno"}}}},
        {"hitems", {{"hitemsn", {"itemno"}}}},
        {"htotst", {{"htotstd", {"datadate"}}}},
        {"cashacc", {{"cashaccn", {"accno"}}, {"cashaccd", {"accdate"}}, {"vx_indate", {"indate"}}, {"vx_memo", {"memo"}},
                     {"vx_accno", {"accno"}}}},
        {"cacitem", {{"cacitemn", {"accno"}}, {"cacitemd", {"accdate"}}, {"cacitemdb", {"dbtno"}},
                     {"vx_accline", {"accno", "line_no"}}}},
        {"acc",
         {{"accn", {"accno"}}, {"accd", {"accdate"}}, {"vx_accdno", {"accdate", "accno"}}, {"vx_closing", {"substr(accno, 2, 7)"}},
          {"vx_indate", {"indate"}}, {"vx_memo", {"memo"}}, {"vx_accno", {"accno"}}}},
        {"dept", {{"deptn", {"deptno"}}}},
        {"case", {{"casen", {"caseno"}}}},
    };
    for (const auto& make : schema::gaDefinition().tables) {
        const TableDef t = make();
        Tags tags;
        for (const auto& tag : t.tags) {
            tags.append({tag.name, tag.expressions});
            // One voucher per number, journal and cash alike; nothing else is a unique key.
            EXPECT_EQ(tag.unique, tag.name == "vx_accno") << tag.name.toStdString();
        }
        EXPECT_EQ(tags, expected.value(t.name)) << t.name.toStdString();
    }
    add("ga.acc", {{"accno", "A11301001"}});
    // Sent as bare SQL, so it is the index in the store that refuses the second voucher, not some
    // check in a view or a form.
    EXPECT_FALSE(store().run("INSERT INTO ga.acc (accno) VALUES ('A11301001')"));
    add("ga.hacc", {{"accno", "A11301001"}});
    add("ga.hacc", {{"accno", "A11301001"}});
    EXPECT_EQ(count("ga.acc"), 1);
    // History has no unique tag, so the same number may stand there twice, while acc above still
    // holds one.
    EXPECT_EQ(count("ga.hacc"), 2);
}

TEST_P(GaTest, ViewsCarryTheirTablesFieldsKeysAndMarks)
{
    enum Marks { NotUpdatable, Updatable };
    // An empty tables text goes with fields that are not updatable, and a view that sends updates
    // always has keys here. The opposite does not hold: items_v names its table but marks no
    // field, and items1_sv marks its fields but sends nothing.
    struct Case { const char* view; const char* table; bool sends; const char* tables; QStringList keys; Marks marks; };
    const QList<Case> cases = {
        {"acc_sv", "acc", false, "", {}, NotUpdatable},
        {"acc_v", "acc", true, "ga!acc", {"accno"}, Updatable},
        {"accitem_v", "acitem", true, "ga!acitem", {"accno", "line_no"}, Updatable},
        {"items_sv", "items", false, "", {}, NotUpdatable},
        {"items_v", "items", false, "ga!items", {}, NotUpdatable},
        {"totst_v", "totst", true, "ga!totst", {"datadate"}, Updatable},
        {"items1_sv", "items", false, "ga!items", {}, Updatable},
        {"kind_sv", "kind", false, "ga!kind", {}, Updatable},
        {"cashacc_v", "cashacc", true, "ga!cashacc", {"accno"}, Updatable},
        {"cashacc_sv", "cashacc", false, "ga!cashacc", {}, Updatable},
        {"cacitem_v", "cacitem", true, "ga!cacitem", {"accno", "line_no"}, Updatable},
        {"dept_sv", "dept", false, "", {}, NotUpdatable},
        {"dept_v", "dept", true, "ga!dept", {"deptno"}, Updatable},
        {"case_sv", "case", false, "", {}, NotUpdatable},
        {"case_v", "case", true, "ga!case", {"caseno"}, Updatable},
        {"hacc_v", "hacc", true, "ga!hacc", {"accno"}, Updatable},
        {"hacc_sv", "hacc", false, "ga!hacc", {}, Updatable},
        {"hacitem_v", "hacitem", true, "ga!hacitem", {"accno", "line_no"}, Updatable},
    };
    // Guards the list itself: a view added to kViews without a row of its own stops the test
    // before any row is looked at.
    ASSERT_EQ(cases.size(), kViews.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef* v = store().catalog().view(c.view);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->props.sendUpdates, c.sends);
        EXPECT_EQ(v->props.tables, QString::fromLatin1(c.tables));
        // The line views need both accno and line_no, because one voucher has many lines and the
        // number alone would not tell them apart when a change is written back.
        EXPECT_EQ(v->keyFields(), c.keys);
        const TableDef t = tableNamed(c.table);
        // Has to be fatal, because the loop reads the view's fields by the table's index. It also
        // means that a view must carry every field of its table, in the same order.
        ASSERT_EQ(v->fields.size(), t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) {
            EXPECT_EQ(v->fields[i].type, t.fields[i]);
            EXPECT_EQ(v->fields[i].updatable, c.marks == Updatable);
            // With marks the name is spelled out, such as ga!acc.accno; without them it must be
            // empty. QString() compares equal to any empty string.
            EXPECT_EQ(v->fields[i].updateName,
                      c.marks == Updatable ? QStringLiteral("ga!%1.%2").arg(c.table, t.fields[i].name) : QString());
        }
    }
}

TEST_P(GaTest, AVoucherWrittenThroughTheEditingViewsReadsBackThroughTheLedgerViews)
{
    struct Line { int line_no; const char* itemno; const char* pricea; const char* priceb; const char* memo; };
    // The lines are written as 2, 1, 3, so that reading them back in order proves the view sorts.
    // The single debit of 1050.00 meets credits of 1000.00 and 50.00.
    const Line lines[] = {
        {2, "4101-000", "0", "1000.00", "銷貨收入"},
        {1, "1101-000", "1050.00", "0", "現金收入"},
        {3, "2204-000", "0", "50.00", "銷項稅額"},
    };
    {
        // The header and its lines share one transaction, so a voucher is stored whole or not at
        // all. The block ends the transaction's life before the next one is opened.
        store::Transaction tx(store());
        ASSERT_TRUE(tx) << tx.status().message().toStdString();
        ASSERT_TRUE(appendThrough("acc_v", {{"accno", "A11301001"}, {"accdate", QDate(2024, 1, 5)},
                                            {"indate", QDate(2024, 1, 6)}, {"tpricea", dec("1050")},
                                            {"tpriceb", dec("1050")}, {"memo", "現金收入"},
                                            {"deptno", "STORE-0001"}, {"pno", 2}}));
        for (const auto& l : lines)
            ASSERT_TRUE(appendThrough("accitem_v", {{"accno", "A11301001"}, {"accdate", QDate(2024, 1, 5)},
                                                    {"line_no", l.line_no}, {"itemno", l.itemno},
                                                    {"pricea", dec(l.pricea)},
                                                    {"priceb", dec(l.priceb)}, {"memo", l.memo},
                                                    {"deptno", "STORE-0001"}}));
        // The writes of all the sessions above become lasting here; the second block leaves this
        // step out.
        ASSERT_TRUE(tx.commit());
    }
    // A save that does not commit leaves nothing behind.
    {
        store::Transaction tx(store());
        ASSERT_TRUE(appendThrough("acc_v", {{"accno", "A11301002"}, {"accdate", QDate(2024, 1, 7)}}));
        ASSERT_TRUE(appendThrough("accitem_v", {{"accno", "A11301002"}, {"line_no", 1}, {"itemno", "1101-000"}}));
    }
    // A picker's list and the chart's working list write nothing.
    EXPECT_TRUE(appendThrough("acc_sv", {{"accno", "A11301003"}}));
    EXPECT_TRUE(appendThrough("items_v", {{"itemno", "1101-000"}}));
    // The append through items_v just above reported success, so the table has to be counted to
    // see that nothing arrived.
    EXPECT_EQ(count("ga.items"), 0);

    // One row proves two things: the uncommitted A11301002 has been undone, and the picker's
    // A11301003 never left its cursor.
    EXPECT_EQ(viewColumn("acc_v", "accno"), QStringList{"A11301001"});
    EXPECT_EQ(viewColumn("acc_v", "deptno"), QStringList{"STORE-0001"});
    // The start key may be shorter than a number. A11301001 sorts after A1130 and is therefore
    // listed.
    EXPECT_EQ(viewColumn("acc_sv", "accno", {{"pkeyvalue", "A1130"}}), QStringList{"A11301001"});
    // The line view's parameter is named after a field of the header view. The test supplies the
    // value directly, where a form would have the header's current row.
    const QVariantMap current{{"acc_v.accno", "A11301001"}};
    // In line order 1, 2, 3 the accounts are 1101, 4101 and 2204. Sorted by account, 2204 would
    // come before 4101, so this tells the two orders apart.
    EXPECT_EQ(viewColumn("accitem_v", "itemno", current), QStringList({"1101-000", "4101-000", "2204-000"}));
    EXPECT_EQ(viewColumn("accitem_v", "memo", current),
              QStringList({QString::fromUtf8("現金收入"), QString::fromUtf8("銷貨收入"), QString::fromUtf8("銷項稅額")}));
    EXPECT_EQ(viewColumn("accitem_v", "deptno", current), QStringList({"STORE-0001", "STORE-0001", "STORE-0001"}));
    EXPECT_EQ(viewColumn("accitem_v", "accno", {{"acc_v.accno", "A11301002"}}), QStringList());
    // An empty header number gives no lines rather than all of them.
    EXPECT_EQ(viewColumn("accitem_v", "accno", {{"acc_v.accno", ""}}), QStringList());

    // The books balance: the lines' debits equal their credits and the header's totals.
    auto sums = store().exec("SELECT SUM(pricea), SUM(priceb) FROM ga.acitem WHERE accno = :a", {{"a", "A11301001"}});
    ASSERT_TRUE(sums);
    ASSERT_TRUE(sums->next());
    // The sum is read as a double and rounded to two places before it is compared, so a tiny
    // binary remainder cannot make 1050.00 look unequal.
    EXPECT_EQ(store::Decimal::fromDouble(sums->value(0).toDouble(), 2), store::Decimal("1050.00"));
    EXPECT_EQ(store::Decimal::fromDouble(sums->value(1).toDouble(), 2), store::Decimal("1050.00"));
    EXPECT_EQ(count("ga.acc"), 1);
    EXPECT_EQ(count("ga.acitem"), 3);
}

TEST_P(GaTest, LookupListsStartAtTheStartKey)
{
    // Added out of order, so the sorted results below come from the views and not from the order
    // of entry.
    for (const char* n : {"1102-000", "1101-001", "4101-000", "1101-000", "2101-000"})
        add("ga.items", {{"itemno", n}, {"itemname", "科目"}});
    auto accounts = [&](const char* view, const char* start) {
        return viewColumn(view, "itemno", {{"pkeyvalue", start}});
    };
    EXPECT_EQ(accounts("items_sv", ""), QStringList({"1101-000", "1101-001", "1102-000", "2101-000", "4101-000"}));
    EXPECT_EQ(accounts("items_sv", "11"), QStringList({"1101-000", "1101-001", "1102-000", "2101-000", "4101-000"}));
    // The key is a starting point, not a filter: from 2 on, 4101-000 is listed too, although it
    // does not begin with 2.
    EXPECT_EQ(accounts("items_sv", "2"), QStringList({"2101-000", "4101-000"}));
    EXPECT_EQ(accounts("items_sv", "9"), QStringList());
    // Summary accounts only.
    EXPECT_EQ(accounts("items1_sv", ""), QStringList({"1101-000", "1102-000", "2101-000", "4101-000"}));
    // The start key itself is not a summary account, so the list begins with the next one that is,
    // 1102-000.
    EXPECT_EQ(accounts("items1_sv", "1101-001"), QStringList({"1102-000", "2101-000", "4101-000"}));
    // items_v takes no notice of the start key. With 9, where items_sv is empty, it still lists
    // the whole chart in order.
    EXPECT_EQ(accounts("items_v", "9"), QStringList({"1101-000", "1101-001", "1102-000", "2101-000", "4101-000"}));

    struct Case { const char* view; const char* table; const char* key; };
    const Case cases[] = {
        {"acc_sv", "ga.acc", "accno"},         {"cashacc_sv", "ga.cashacc", "accno"},
        {"hacc_sv", "ga.hacc", "accno"},       {"kind_sv", "ga.kind", "kindno"},
        {"dept_sv", "ga.dept", "deptno"},      {"case_sv", "ga.\"case\"", "caseno"},
    };
    // Each row uses a table of its own, so the same four keys can be added again on every pass
    // without mixing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        for (const char* k : {"B1", "A2", "C1", "A1"})
            add(c.table, {{c.key, k}});
        auto from = [&](const char* start) { return viewColumn(c.view, c.key, {{"pkeyvalue", start}}); };
        EXPECT_EQ(from(""), QStringList({"A1", "A2", "B1", "C1"}));
        // The start key is included when it exists. The next line uses B, which no row has, and
        // begins at the first key after it, B1.
        EXPECT_EQ(from("A2"), QStringList({"A2", "B1", "C1"}));
        EXPECT_EQ(from("B"), QStringList({"B1", "C1"}));
        EXPECT_EQ(from("D"), QStringList());
    }
}

TEST_P(GaTest, LineViewsFollowTheirHeadersCurrentRow)
{
    // Cash-voucher lines by line number alone; history lines by voucher and line.
    for (const auto& [accno, line] : {std::pair{"C2", 3}, {"C1", 2}, {"C2", 1}, {"C2", 2}}) {
        add("ga.cacitem", {{"accno", accno}, {"line_no", line}, {"memo", QStringLiteral("%1-%2").arg(accno).arg(line)}});
        add("ga.hacitem", {{"accno", accno}, {"line_no", line}, {"memo", QStringLiteral("%1-%2").arg(accno).arg(line)}});
    }
    // Each line view listens to its own header view, cashacc_v here and hacc_v for history. The
    // line of C1 must stay out, and those of C2, entered as 3, 1, 2, must come back sorted.
    EXPECT_EQ(viewColumn("cacitem_v", "memo", {{"cashacc_v.accno", "C2"}}), QStringList({"C2-1", "C2-2", "C2-3"}));
    EXPECT_EQ(viewColumn("hacitem_v", "memo", {{"hacc_v.accno", "C2"}}), QStringList({"C2-1", "C2-2", "C2-3"}));
    EXPECT_EQ(viewColumn("cacitem_v", "memo", {{"cashacc_v.accno", ""}}), QStringList());
    EXPECT_EQ(viewColumn("hacitem_v", "memo", {{"hacc_v.accno", ""}}), QStringList());
}

TEST_P(GaTest, ProjectsAndDepartmentsEditThroughTheirSets)
{
    // `case` is a reserved word: its views still open, and write to `ga!case`.
    ASSERT_TRUE(appendThrough("case_v", {{"caseno", "P2024"}, {"casename", "新店開幕"}, {"memo", "長期專案"},
                                         {"budget", dec("125000.5")}}));
    // Both department values here are kept whole: SALES-EAST is exactly ten characters and fills
    // deptno.
    ASSERT_TRUE(appendThrough("dept_v", {{"deptno", "SALES-EAST"}, {"deptname", "東區業務部"}}));
    EXPECT_EQ(viewColumn("case_v", "casename"), QStringList{QString::fromUtf8("新店開幕")});
    EXPECT_EQ(viewColumn("case_sv", "memo", {{"pkeyvalue", "P"}}), QStringList{QString::fromUtf8("長期專案")});
    EXPECT_EQ(viewColumn("dept_v", "deptno"), QStringList{"SALES-EAST"});
    // Rows added to the picker lists stay in the picker's copy.
    EXPECT_TRUE(appendThrough("dept_sv", {{"deptno", "X"}}));
    EXPECT_TRUE(appendThrough("case_sv", {{"caseno", "X"}}));
    // Both picker appends returned success, so the editing views are read again to show that X
    // reached neither table.
    EXPECT_EQ(viewColumn("dept_v", "deptno"), QStringList{"SALES-EAST"});
    EXPECT_EQ(viewColumn("case_v", "caseno"), QStringList{"P2024"});
}

TEST_P(GaTest, SeedAddsTheAccountKindsOnce)
{
    ASSERT_TRUE(schema::seedga(store()));
    const TableDef kind = tableNamed("kind");
    QStringList codes;
    // The codes are gathered in the order of the seed list and later compared with kind_sv, which
    // sorts by kindno. The seed list must therefore be kept in ascending code order.
    for (const auto& k : schema::gaAccountKinds()) {
        codes.append(QString::fromLatin1(k.kindno));
        // Running each name through the field's own coerce shows that it is accepted for the
        // column, such as C(14) for kindname, before a user ever seeds a database with it.
        EXPECT_TRUE(kind.field("kindname")->coerce(QString::fromUtf8(k.kindname)).isOk()) << k.kindname;
        EXPECT_TRUE(kind.field("ekindname")->coerce(QString::fromUtf8(k.ekindname)).isOk()) << k.ekindname;
    }
    EXPECT_EQ(viewColumn("kind_sv", "kindno", {{"pkeyvalue", ""}}), codes);
    // The ten sections of the income statement and the three balance-sheet classes.
    for (const char* k : {"41", "51", "56", "57", "59", "61", "62", "71", "73", "81"})
        EXPECT_TRUE(codes.contains(k)) << k;
    // The pattern is anchored at the front, so 41 does not count for class 1. One code per class
    // is enough.
    for (const char* cls : {"1", "2", "3"})
        EXPECT_FALSE(codes.filter(QRegularExpression(QStringLiteral("^") + cls)).isEmpty()) << cls;

    ASSERT_TRUE(schema::seedga(store()));
    // The second seeding must find every code present and add none. Had it added them again, the
    // count would be double.
    EXPECT_EQ(count("ga.kind"), codes.size());
    EXPECT_EQ(firstColumn("SELECT kindname FROM ga.kind WHERE kindno = '41'"), QStringList{QString::fromUtf8("營業收入")});
}

TEST_P(GaTest, SeedAddsTheStarterChartWhereCodesAreMissing)
{
    // An account kept by the user is neither renamed nor doubled.
    add("ga.items", {{"itemno", "1101-000"}, {"itemname", "庫存現金"}});
    ASSERT_TRUE(schema::seedga(store()));
    const auto& chart = schema::gaStarterChart();
    // The row added by hand takes the place of the chart's own 1101-000, so the total is the
    // chart's size and not one more.
    EXPECT_EQ(count("ga.items"), chart.size());
    EXPECT_EQ(firstColumn("SELECT itemname FROM ga.items WHERE itemno = '1101-000'"), QStringList{QString::fromUtf8("庫存現金")});
    QStringList kinds;
    for (const auto& k : schema::gaAccountKinds())
        kinds.append(QString::fromLatin1(k.kindno));
    for (const auto& a : chart) {
        // An account whose kind is not among the seeded kinds would point to nothing in the kind
        // table, so a new chart entry may need a new kind first.
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(a.kindno))) << a.itemno;
        // The starter chart holds summary accounts only, the ones that items1_sv can list; detail
        // accounts such as 1101-001 do not belong in it.
        EXPECT_TRUE(QString::fromLatin1(a.itemno).endsWith("-000")) << a.itemno;
    }
    // The standard accounts the ledger books to.
    for (const char* code : {"1101-000", "1201-000", "3218-000", "3219-000", "5110-000", "5210-000", "1122-000", "1121-000",
                             "1141-000", "2141-000", "2122-000", "4101-000", "4102-000", "5120-000", "2151-000"})
        EXPECT_EQ(count(QStringLiteral("ga.items WHERE itemno = '%1'").arg(code)), 1) << code;
    ASSERT_TRUE(schema::seedga(store()));
    EXPECT_EQ(count("ga.items"), chart.size());
}

TEST_P(GaTest, RebuildingReplacesTheDatabaseWithAnEmptyOne)
{
    // Seeding is a step of its own and _indexga does not repeat it: after the rebuild, kinds and
    // chart are gone as well and have to be seeded again.
    ASSERT_TRUE(schema::seedga(store()));
    add("ga.seqno", {{"seqno", "11301001"}});
    add("ga.acc", {{"accno", "A11301001"}});
    add("ga.\"case\"", {{"caseno", "P1"}});
    build(schema::_indexga);
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    // This check covers case too, whose row P1 was added above and which the shared check leaves
    // out.
    expectGaBuiltAsDefined();
}

} // namespace

// The helpers and tests above run for each parameter supplied here, so SQL written in this file,
// such as the quoted case, has to be accepted by every engine in use.
VN_INSTANTIATE_ENGINES(GaTest);
