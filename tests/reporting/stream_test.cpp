// Reports over rows read from the store as they go: the same pages as from
// memory, pages laid out again once they are no longer held, and a long
// report that never stands in the way of another station's save.
#include "reportfixture.h"
#include "xlsxread.h"
#include "support/planfixture.h"
#include "support/storefixture.h"

#include "reporting/exportscript.h"
#include "reporting/listexport.h"
#include "reporting/rowsource.h"
#include "reporting/xreport.h"
#include "store/buildprogram.h"
#include "store/transaction.h"

#include <QElapsedTimer>
#include <optional>

using namespace vn;
using namespace vn::reporting;
using store::FieldDef;

namespace {

store::TableDef listTable()
{
    return store::TableBuilder("st", "rptlist").i("seq").c("kind", 10).c("ctmno", 10).c("ctmname", 40)
        .d("tradedate").n("amount", 14, 2).tag("rptlists", {"seq"});
}

// The standard list's rows stored in st.rptlist, numbered in their order.
void storeStandardList(store::Store& st)
{
    ASSERT_TRUE(store::runBuildProgram(st, store::DatabaseDef{QStringLiteral("st"), {listTable}, {}}, {}).isOk());
    const ReportTable rows = test::standardListRows();
    store::Transaction tx(st);
    for (int r = 0; r < rows.rowCount(); ++r)
        ASSERT_TRUE(st.run(QStringLiteral("INSERT INTO st.rptlist (seq, kind, ctmno, ctmname, tradedate, amount) "
                                          "VALUES (:seq, :kind, :ctmno, :ctmname, :tradedate, :amount)"),
                           {{"seq", r}, {"kind", rows.value(r, 0)}, {"ctmno", rows.value(r, 1)},
                            {"ctmname", rows.value(r, 2)}, {"tradedate", rows.value(r, 3)}, {"amount", rows.value(r, 4)}})
                        .isOk());
    ASSERT_TRUE(tx.commit().isOk());
}

std::shared_ptr<StoreRows> storedList(store::Store& st, int pageRows, const QString& key = QStringLiteral("seq"))
{
    StoreQuery q;
    q.columns = {QStringLiteral("kind"), QStringLiteral("ctmno"), QStringLiteral("ctmname"), QStringLiteral("tradedate"),
                 QStringLiteral("amount")};
    q.from = QStringLiteral("st.rptlist");
    q.keys = {key};
    q.fields = test::standardListRows().fields();
    q.pageRows = pageRows;
    return std::make_shared<StoreRows>(st, q);
}

QString textOf(ReportDocument& doc, test::ReportHome& home)
{
    const QString path = home.path(QStringLiteral("list%1.txt").arg(QDateTime::currentMSecsSinceEpoch()));
    EXPECT_TRUE(writeText(doc, path).isOk());
    return test::readAll(path);
}

// A source that counts the passes read over it.
class CountedRows : public RowSource {
public:
    explicit CountedRows(std::shared_ptr<const RowSource> rows) : m_rows(std::move(rows)) {}
    const QList<FieldDef>& fields() const override { return m_rows->fields(); }
    std::unique_ptr<RowReader> read(const QVariant& mark, const QList<int>& only) const override
    {
        ++passes;
        return m_rows->read(mark, only);
    }
    mutable int passes = 0;

private:
    std::shared_ptr<const RowSource> m_rows;
};

class StreamedReport : public test::StoreTest {};

} // namespace

TEST_P(StreamedReport, GivesTheGoldenPagesTotalsAndPageCount)
{
    storeStandardList(store());
    test::ReportHome home;
    auto layout = openLayout(*home.session, QStringLiteral("rpstdlist"));
    ASSERT_TRUE(layout.isOk());
    // Read pages of 7 rows, 40 and more than the report: reads end inside
    // groups, on a group's last row and never; keyed by a column the report
    // does not print and by one it prints.
    struct Case { int pageRows; const char* key; };
    for (auto c : std::initializer_list<Case>{{7, "seq"}, {40, "seq"}, {1000, "seq"}, {7, "ctmno"}}) {
        ReportJob job;
        job.stream = storedList(store(), c.pageRows, QString::fromLatin1(c.key));
        job.variables.insert(QStringLiteral("cRange"), QStringLiteral("2026/01/01 - 2026/12/31"));
        job.nTotpage = runLayout(*home.session, job, *layout)->pageCount(); // the counting pass
        EXPECT_EQ(*job.nTotpage, 3);
        auto doc = runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        test::expectGolden(textOf(*doc, home), QStringLiteral("stdlist.txt"));
    }
}

// An export script over a streamed report: the files it writes are written
// from the stream, one pass each, as the rows are read, never holding the
// report; a script that asks for rows by number has them read whole once,
// and its files are then written from the rows it holds.
TEST_P(StreamedReport, AnExportScriptWritesTheStreamAsItReadsIt)
{
    storeStandardList(store());
    test::ReportHome home;
    const ReportTable held = test::standardListRows();
    const QString expectedCsv = home.path(QStringLiteral("held.csv"));
    ASSERT_TRUE(writeReportCsv(held, expectedCsv, false).isOk());
    struct Case { const char* script; int passes; };
    for (const Case& c : std::initializer_list<Case>{
             {"var c = report.writeCsv(); var x = report.writeXlsx(); report.openSpreadsheet(c, 1); report.openSpreadsheet(x, 0);", 2},
             {"if (report.rowCount != 95 || report.text(94, 'ctmno') != 'C0095') throw new Error('rows');\n"
              "var c = report.writeCsv(); var x = report.writeXlsx(); report.openSpreadsheet(c, 1); report.openSpreadsheet(x, 0);", 1}}) {
        SCOPED_TRACE(c.script);
        QFile script(home.path(QStringLiteral("scripts/ex_stream.js")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(c.script);
        script.close();
        auto counted = std::make_shared<CountedRows>(storedList(store(), 7));
        ReportJob job;
        job.stream = counted;
        home.desktop.opened.clear();
        const store::Status st = runExportScript(*home.session, job, script.fileName());
        ASSERT_TRUE(st.isOk()) << st.message().toStdString();
        EXPECT_EQ(counted->passes, c.passes);
        ASSERT_EQ(home.desktop.opened.size(), 2);
        EXPECT_EQ(test::readAll(home.desktop.opened[0].first), test::readAll(expectedCsv));
        const test::SheetContents sheet = test::readSheet(home.desktop.opened[1].first);
        ASSERT_TRUE(sheet.ok);
        ASSERT_EQ(sheet.cells.size(), 5 * (held.rowCount() + 1));
        EXPECT_EQ(sheet.cells.mid(0, 5), (QStringList{"A1 s kind", "B1 s ctmno", "C1 s ctmname", "D1 s tradedate", "E1 s amount"}));
        EXPECT_EQ(sheet.cells[6], QStringLiteral("B2 s C0001"));
        ASSERT_TRUE(sheet.cells[9].startsWith(QStringLiteral("E2 n "))) << sheet.cells[9].toStdString();
        EXPECT_DOUBLE_EQ(sheet.cells[9].mid(5).toDouble(), held.value(0, 4).value<store::Decimal>().toDouble());
    }
}

TEST_P(StreamedReport, PagesNoLongerHeldAreLaidOutAgainTheSame)
{
    // 300 pages of 5 rows with a running total and a group every 7 rows,
    // from memory and from the store in reads of 7 rows.
    auto layout = parseLayout(QStringLiteral(
        "vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
        "group g expr=kind\ntotal run expr=amount\ntotal gsum expr=amount reset=group:g\n"
        "band groupfooter group=g height=0\nend\n"
        "band detail height=10\nfield x=0 y=0 w=30 h=10 expr=ctmno\n"
        "field x=30 y=0 w=30 h=10 expr='str(run)'\nfield x=60 y=0 w=30 h=10 expr='str(gsum)'\nend\n"
        "band pagefooter height=10\nfield x=0 y=0 w=100 h=10 expr='str(_pageno) + \"/\" + str(run)'\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    const QList<FieldDef> fields{FieldDef::of("kind", "C(4)"), FieldDef::of("ctmno", "C(6)"), FieldDef::of("amount", "N(8)")};
    auto rows = std::make_shared<ReportTable>(fields);
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(rows->appendRow({QString::number(i / 7), QString::number(i), i % 13}).isOk());
    ASSERT_TRUE(store::runBuildProgram(store(), store::DatabaseDef{QStringLiteral("st"), {[] {
        return store::TableDef(store::TableBuilder("st", "rptrun").i("seq").c("kind", 4).c("ctmno", 6).n("amount", 8));
    }}, {}}, {}).isOk());
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.rptrun (seq, kind, ctmno, amount) "
                                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1499) "
                                           "SELECT i, CAST(i / 7 AS TEXT), CAST(i AS TEXT), i % 13 FROM n")).isOk());
    StoreQuery q;
    q.columns = {QStringLiteral("kind"), QStringLiteral("ctmno"), QStringLiteral("amount")};
    q.from = QStringLiteral("st.rptrun");
    q.keys = {QStringLiteral("seq")};
    q.fields = fields;
    q.pageRows = 7;
    const std::shared_ptr<const RowSource> stored = std::make_shared<StoreRows>(store(), q);
    auto shared = std::make_shared<const Layout>(std::move(*layout));
    ReportDocument held(shared, rows.get(), {});
    QList<QStringList> first;
    for (int i = 0; const Page* p = held.page(i); ++i)
        first.append(pageLines(*p));
    ASSERT_EQ(first.size(), 300);
    EXPECT_EQ(held.pageCount(), 300);
    for (const std::shared_ptr<const RowSource>& source : {std::shared_ptr<const RowSource>(rows), stored}) {
        ReportDocument doc(shared, source, {});
        // Forwards, then back and forth across the held pages and the positions kept.
        for (int i : {0, 1, 2, 250, 299, 0, 1, 15, 16, 17, 299, 200, 31, 32, 100, 299, 0, 3})
            EXPECT_EQ(pageLines(*doc.page(i)), first[i]) << "page " << i + 1;
        EXPECT_EQ(doc.page(300), nullptr);
        EXPECT_EQ(doc.pageCount(), 300);
        // A fresh document counts its pages before it lays any out.
        ReportDocument counted(shared, source, {});
        EXPECT_EQ(counted.pageCount(), 300);
        EXPECT_EQ(pageLines(*counted.page(120)), first[120]);
    }
}

TEST_P(StreamedReport, ALongReportLetsAnotherStationSave)
{
    storeStandardList(store());
    store::StoreConfig station = temp().config;
    station.busyTimeoutMs = 300;
    auto opened = store::Store::open(station);
    ASSERT_TRUE(opened.isOk()) << opened.message().toStdString();
    std::unique_ptr<store::Store> other = std::move(opened.value());
    test::ReportHome home;
    auto layout = openLayout(*home.session, QStringLiteral("rpstdlist"));
    ASSERT_TRUE(layout.isOk());
    ReportJob job;
    job.stream = storedList(store(), 10);
    auto doc = runLayout(*home.session, job, *layout);
    // Between the report's pages the other station saves each time, within
    // its busy timeout (here 300 ms) though the report has not ended.
    for (int page = 0; page < 3; ++page) {
        ASSERT_NE(doc->page(page), nullptr);
        ASSERT_FALSE(doc->complete());
        QElapsedTimer t;
        t.start();
        store::Transaction tx(*other);
        ASSERT_TRUE(tx) << tx.status().message().toStdString();
        ASSERT_TRUE(other->run(QStringLiteral("UPDATE st.rptlist SET ctmname = :n WHERE seq = :s"),
                               {{"n", QStringLiteral("改名%1").arg(page)}, {"s", 94}})
                        .isOk());
        const store::Status committed = tx.commit();
        EXPECT_TRUE(committed.isOk()) << committed.message().toStdString();
        EXPECT_LT(t.elapsed(), 300);
    }
    EXPECT_EQ(doc->pageCount(), 3);
    auto name = store().scalar(QStringLiteral("SELECT ctmname FROM st.rptlist WHERE seq = 94"));
    ASSERT_TRUE(name.isOk());
    EXPECT_EQ(name->toString().trimmed(), QStringLiteral("改名2"));
}

// Pages ordered by a composite key under a condition on its first key, as
// the journal reads a period by date: every row once and in order across
// pages that split a run of equal first keys, and on SQLite each later page
// seeks the index on the keys instead of scanning from the period's start.
TEST_P(StreamedReport, PagesByACompositeKeyUnderARangeOfItsFirstKey)
{
    const auto table = [] {
        return store::TableBuilder("st", "rptkeys").d("day").c("no", 10).tag("rptkeysd", {"day", "no"}).build();
    };
    ASSERT_TRUE(store::runBuildProgram(store(), store::DatabaseDef{QStringLiteral("st"), {table}, {}}, {}).isOk());
    // 60 rows over 6 days, numbers repeating within a day.
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.rptkeys (day, no) "
                                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59) "
                                           "SELECT '2013-01-0' || (1 + i % 6), 'N' || (i % 4) FROM n"))
                    .isOk());
    StoreQuery q;
    q.columns = {QStringLiteral("day"), QStringLiteral("no"), QStringLiteral("_rid")};
    q.fields = {FieldDef::of(QStringLiteral("day"), "D"), FieldDef::of(QStringLiteral("no"), "C(10)"),
                FieldDef::of(QStringLiteral("rid"), "N(10,0)")};
    q.from = QStringLiteral("st.rptkeys");
    q.where = QStringLiteral("day >= :b AND day <= :e");
    q.params = {{"b", QStringLiteral("2013-01-02")}, {"e", QStringLiteral("2013-01-05")}};
    q.keys = {QStringLiteral("day"), QStringLiteral("no"), QStringLiteral("_rid")};
    q.pageRows = 7;
    const StoreRows rows(store(), q);

    auto expected = store().exec(QStringLiteral("SELECT _rid FROM st.rptkeys WHERE day >= '2013-01-02' AND day <= '2013-01-05' "
                                                "ORDER BY day, no, _rid"));
    ASSERT_TRUE(expected.isOk());
    QStringList want, got;
    while (expected->next())
        want.append(expected->value(0).toString());
    auto reader = rows.read();
    QVariantList row;
    while (reader->next(row))
        got.append(row[2].value<store::Decimal>().toString(0));
    ASSERT_TRUE(reader->status().isOk()) << reader->status().message().toStdString();
    EXPECT_EQ(got.size(), 40);
    EXPECT_EQ(got, want);

    if (store().engine() == store::Engine::PostgreSQL) {
        // A page statement is kept prepared only where the server's plan for
        // any key takes the steps of its plan for the key it starts after (a
        // plan made for any key could otherwise sort every row past the key
        // for one page of a long list; the engine's tests check that choice
        // both ways). Here both read the days' rows along the index and sort
        // them by number: the pages after the first run on the kept statement.
        auto kept = store().scalar(QStringLiteral("SELECT COALESCE(sum(generic_plans + custom_plans), 0) FROM pg_prepared_statements "
                                                  "WHERE statement LIKE '%FROM st.rptkeys%LIMIT%' AND statement NOT LIKE '%pg_prepared_statements%'"));
        ASSERT_TRUE(kept.isOk()) << kept.message().toStdString();
        EXPECT_GE(kept->toInt(), 5);
    }
    if (store().engine() == store::Engine::SQLite) {
        // The rest of the day the page starts in, then the days after it,
        // each sought by its one column's bound (the key's bound before the
        // period's, so the seek starts at the key).
        const QStringList statements = rows.pageSql(true);
        ASSERT_EQ(statements.size(), 2);
        EXPECT_TRUE(statements[1].contains(QStringLiteral("WHERE day > :vn_k0 AND (day >= :b"))) << statements[1].toStdString();
        const char* seeks[] = {"USING COVERING INDEX rptkeys_rptkeysd (day=? AND no>?)", "USING COVERING INDEX rptkeys_rptkeysd (day>? AND day<?)"};
        for (int i = 0; i < 2; ++i) {
            QString sql = statements[i];
            for (auto [name, value] : {std::pair{":b", "'2013-01-02'"}, {":e", "'2013-01-05'"}, {":vn_k0", "'2013-01-03'"},
                                       {":vn_k1", "'N1'"}, {":vn_k2", "10"}})
                sql.replace(QLatin1String(name), QLatin1String(value));
            EXPECT_TRUE(test::queryPlan(store(), sql).contains(QLatin1String(seeks[i]))) << test::queryPlan(store(), sql).toStdString();
        }
    }
}

// A long pass read on while the connection does other work between its
// rows: every row once and in order, whether the pass is read by pages
// throughout or (on the server) the rest of it by one statement that
// another statement ends and the pass asks for again; inside a transaction
// too.
TEST_P(StreamedReport, ALongPassReadsEveryRowOnceWhateverRunsBetweenItsPages)
{
    const auto table = [] { return store::TableBuilder("st", "rptlong").c("grp", 4).i("no").tag("rptlongg", {"grp", "no"}).build(); };
    ASSERT_TRUE(store::runBuildProgram(store(), store::DatabaseDef{QStringLiteral("st"), {table}, {}}, {}).isOk());
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.rptlong (grp, no) "
                                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                                           "SELECT 'G' || (i % 7), i FROM n"))
                    .isOk());
    StoreQuery q;
    q.columns = {QStringLiteral("grp"), QStringLiteral("no")};
    q.fields = {FieldDef::of(QStringLiteral("grp"), "C(4)"), FieldDef::of(QStringLiteral("no"), "N(10,0)")};
    q.from = QStringLiteral("st.rptlong");
    q.where = QStringLiteral("no >= :lo");
    q.params = {{"lo", 3}};
    q.keys = {QStringLiteral("grp"), QStringLiteral("no"), QStringLiteral("_rid")};
    q.pageRows = 4;
    const StoreRows rows(store(), q);
    auto expected = store().exec(QStringLiteral("SELECT grp, no FROM st.rptlong WHERE no >= 3 ORDER BY grp, no, _rid"));
    ASSERT_TRUE(expected.isOk());
    QStringList want;
    while (expected->next())
        want.append(expected->value(0).toString().trimmed() + u'/' + expected->value(1).toString());
    ASSERT_EQ(want.size(), 97);

    // How often another statement runs between two rows of the pass (0: never).
    struct Case { int every; bool inTransaction; };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{5, false}, Case{23, false}, Case{5, true}}) {
        SCOPED_TRACE(testing::Message() << "every " << c.every << (c.inTransaction ? " in a transaction" : ""));
        std::optional<store::Transaction> tx;
        if (c.inTransaction)
            tx.emplace(store());
        QStringList got;
        auto reader = rows.read();
        QVariantList row;
        while (reader->next(row)) {
            got.append(row[0].toString().trimmed() + u'/' + row[1].value<store::Decimal>().toString(0));
            if (c.every > 0 && got.size() % c.every == 0) {
                auto other = store().scalar(QStringLiteral("SELECT count(*) FROM st.rptlong WHERE grp = :g"), {{"g", QStringLiteral("G1")}});
                ASSERT_TRUE(other.isOk()) << other.message().toStdString();
                EXPECT_EQ(other->toInt(), 15);
            }
        }
        ASSERT_TRUE(reader->status().isOk()) << reader->status().message().toStdString();
        EXPECT_EQ(got, want);
    }
}

// The values a streamed report reads are those the store's own conversion
// makes of the same columns: texts repeated and not, empty and NULL; dates
// repeated, empty and NULL; numbers stored whole, with decimals, as text and
// NULL; across reads that end inside a run of equal first keys.
TEST_P(StreamedReport, ReadsEveryValueAsTheStoreConvertsIt)
{
    storeStandardList(store());
    StoreQuery q;
    q.columns = {QStringLiteral("kind"), QStringLiteral("CASE WHEN seq % 5 = 0 THEN NULL WHEN seq % 5 = 1 THEN '' ELSE ctmname END"),
                 QStringLiteral("tradedate"), QStringLiteral("CASE WHEN seq % 3 = 0 THEN NULL WHEN seq % 3 = 1 THEN '' ELSE tradedate END"),
                 QStringLiteral("amount"), QStringLiteral("CASE WHEN seq % 4 = 0 THEN NULL WHEN seq % 4 = 1 THEN seq ELSE amount END"),
                 QStringLiteral("CASE WHEN seq % 2 = 0 THEN '12.345' ELSE '-0.5' END"), QStringLiteral("seq")};
    q.fields = {FieldDef::of("kind", "C(10)"), FieldDef::of("name", "C(40)"), FieldDef::of("day", "D"), FieldDef::of("maybe", "D"),
                FieldDef::of("amount", "N(14,2)"), FieldDef::of("mixed", "N(14,2)"), FieldDef::of("text", "N(8,1)"),
                FieldDef::of("seq", "N(6)")};
    q.from = QStringLiteral("st.rptlist");
    q.keys = {QStringLiteral("kind"), QStringLiteral("seq")};
    q.pageRows = 6;
    const StoreRows rows(store(), q);

    auto expected = store().exec(QStringLiteral("SELECT %1 FROM st.rptlist ORDER BY kind, seq").arg(q.columns.join(QStringLiteral(", "))));
    ASSERT_TRUE(expected.isOk()) << expected.message().toStdString();
    auto reader = rows.read();
    QVariantList row;
    int n = 0;
    while (expected->next()) {
        ASSERT_TRUE(reader->next(row)) << "row " << n;
        for (int c = 0; c < q.fields.size(); ++c) {
            const QVariant want = store().dialect().fromSql(q.fields[c], expected->value(c));
            EXPECT_EQ(row[c].metaType(), want.metaType()) << "row " << n << " column " << c;
            EXPECT_EQ(displayText(row[c]), displayText(want)) << "row " << n << " column " << c;
            if (want.typeId() == QMetaType::QString)
                EXPECT_EQ(row[c].toString().isNull(), want.toString().isNull()) << "row " << n << " column " << c;
        }
        ++n;
    }
    EXPECT_FALSE(reader->next(row));
    EXPECT_TRUE(reader->status().isOk()) << reader->status().message().toStdString();
    EXPECT_EQ(n, 95);
}

// A column looked up in a small table read once a pass: the first row of a
// key names it, a key the table lacks gives the empty text, on every page
// and from a mark inside one; a pass that does not look at the column leaves
// it empty, and the statements select only the columns a pass reads.
TEST_P(StreamedReport, TakesALookedUpColumnFromItsTableReadOnce)
{
    storeStandardList(store());
    StoreQuery q;
    q.columns = {QStringLiteral("seq"), QStringLiteral("ctmno"), QStringLiteral("''"), QStringLiteral("amount")};
    q.fields = {FieldDef::of("seq", "N(6)"), FieldDef::of("ctmno", "C(10)"), FieldDef::of("name", "C(20)"), FieldDef::of("amount", "N(14,2)")};
    q.from = QStringLiteral("st.rptlist");
    q.keys = {QStringLiteral("seq")};
    q.pageRows = 2;
    // Keys and values in the order the table gives them.
    q.lookups = {{2, 1, QStringLiteral("SELECT 'C0002', '第二' UNION ALL SELECT 'C0001', '第一' UNION ALL SELECT 'C0001', '後來的' "
                                       "UNION ALL SELECT 'C0003', '' UNION ALL SELECT 'C9999', '沒有'")}};
    const StoreRows rows(store(), q);
    auto nameOf = [](int seq) -> QString {
        switch (seq) {
        case 0: return QStringLiteral("第一");
        case 1: return QStringLiteral("第二");
        default: return QString();
        }
    };
    // Every column; the name alone (its code read for it); the amount alone.
    for (const QList<int>& only : {QList<int>{}, QList<int>{2}, QList<int>{3}}) {
        auto reader = rows.read({}, only);
        QVariantList row;
        QVariant mark;
        for (int seq = 0; seq < 95; ++seq) {
            ASSERT_TRUE(reader->next(row)) << seq << reader->status().message().toStdString();
            if (only != QList<int>{3})
                EXPECT_EQ(row[2].toString(), nameOf(seq)) << seq;
            else
                EXPECT_FALSE(row[2].isValid()) << seq;
            if (seq == 2)
                mark = reader->mark();
        }
        EXPECT_FALSE(reader->next(row));
        EXPECT_TRUE(reader->status().isOk()) << reader->status().message().toStdString();
        // From behind the third row, inside the second page.
        auto again = rows.read(mark, only);
        ASSERT_TRUE(again->next(row));
        EXPECT_EQ(displayText(row[0]), QStringLiteral("3"));
        EXPECT_EQ(row[2].toString(), only == QList<int>{3} ? QString() : nameOf(3));
    }
    for (const QString& sql : rows.pageSql(true, {3})) {
        EXPECT_FALSE(sql.contains(QStringLiteral("NULL"))) << sql.toStdString();
        EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT seq, amount FROM"))) << sql.toStdString();
    }
    // A lookup that cannot be read fails the pass with the store's words.
    StoreQuery bad = q;
    bad.lookups = {{2, 1, QStringLiteral("SELECT code, name FROM st.nosuchtable")}};
    auto failing = StoreRows(store(), bad).read();
    QVariantList row;
    EXPECT_FALSE(failing->next(row));
    EXPECT_FALSE(failing->status().isOk());
    EXPECT_TRUE(failing->status().message().startsWith(QStringLiteral("報表資料無法讀取"))) << failing->status().message().toStdString();
}

// A pass over some columns fills only those (and its keys) in the rows its
// caller hands back page after page; a row of another width handed in, as
// a caller's own, starts empty rather than keeping that row's values.
TEST_P(StreamedReport, APassFillsItsColumnsInTheRowsHandedBack)
{
    storeStandardList(store());
    const auto rows = storedList(store(), 3);
    auto reader = rows->read({}, {4});
    QVariantList row{QStringLiteral("not a kind"), QStringLiteral("C9999")};
    for (int seq = 0; seq < 95; ++seq) {
        ASSERT_TRUE(reader->next(row)) << seq;
        ASSERT_EQ(row.size(), 5);
        for (int c : {0, 1, 2, 3})
            EXPECT_FALSE(row[c].isValid()) << seq << " column " << c;
        EXPECT_EQ(displayText(row[4]), displayText(test::standardListRows().value(seq, 4))) << seq;
    }
    EXPECT_FALSE(reader->next(row));
    EXPECT_TRUE(reader->status().isOk());
}

// Texts as a long report's columns hold them, read as stored: a column of
// texts met once (then of two taking turns), and one mixing texts that
// repeat row after row, short texts met again far apart or never, and
// texts too long to be looked up again.
TEST_P(StreamedReport, ReadsTextsThatRepeatOrNotAsStored)
{
    const auto memos = [] {
        return store::TableBuilder("st", "rptmemo").i("seq").c("once", 20).c("mixed", 120).tag("rptmemos", {"seq"});
    };
    ASSERT_TRUE(store::runBuildProgram(store(), store::DatabaseDef{QStringLiteral("st"), {memos}, {}}, {}).isOk());
    constexpr int kRows = 10000;
    const QString longText = QStringLiteral("a memo too long to be looked up again, past sixty-four bytes: 摘要");
    auto once = [](int i) { return i < 5000 ? QStringLiteral("D%1").arg(i) : QString(i % 3 ? u'x' : u'y'); };
    // Long texts side by side and between short ones, a short text again
    // after a long one, short texts met once.
    auto mixed = [&](int i) -> QString {
        const QString again = QStringLiteral("r%1").arg(i / 8 % 20);
        switch (i % 8) {
        case 0:
        case 7: return longText + QString::number(i % 3);
        case 2: return longText + QString::number((i + 1) % 3);
        case 4: return QStringLiteral("s%1").arg(i % 9000);
        default: return again;
        }
    };
    {
        store::Transaction tx(store());
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.rptmemo (seq, once, mixed) VALUES (:seq, :once, :mixed)"),
                                    {{"seq", i}, {"once", once(i)}, {"mixed", mixed(i)}})
                            .isOk());
        ASSERT_TRUE(tx.commit().isOk());
    }
    StoreQuery q;
    q.columns = {QStringLiteral("once"), QStringLiteral("mixed")};
    q.fields = {FieldDef::of("once", "C(20)"), FieldDef::of("mixed", "C(120)")};
    q.from = QStringLiteral("st.rptmemo");
    q.keys = {QStringLiteral("seq")};
    q.pageRows = 700;
    const StoreRows rows(store(), q);
    auto reader = rows.read();
    QVariantList row;
    for (int i = 0; i < kRows; ++i) {
        ASSERT_TRUE(reader->next(row)) << "row " << i;
        ASSERT_EQ(row[0].toString(), once(i)) << "row " << i;
        ASSERT_EQ(row[1].toString(), mixed(i)) << "row " << i;
    }
    EXPECT_FALSE(reader->next(row));
    EXPECT_TRUE(reader->status().isOk()) << reader->status().message().toStdString();
}

// Texts of every short length that differ from the row before, and from
// the text kept in their place, in one byte only: first, middle or last.
TEST_P(StreamedReport, ReadsTextsDifferingInOneByteAsStored)
{
    const auto codes = [] { return store::TableBuilder("st", "rptcode").i("seq").c("code", 24).tag("rptcodes", {"seq"}); };
    ASSERT_TRUE(store::runBuildProgram(store(), store::DatabaseDef{QStringLiteral("st"), {codes}, {}}, {}).isOk());
    QStringList stored;
    for (int n = 1; n <= 20; ++n)
        for (int at : {0, n / 2, n - 1})
            for (int k = 0; k < 3; ++k) {
                QString text(n, u'a');
                text[at] = QChar(u'a' + (k % 2));
                stored.append(QStringLiteral("%1").arg(text));
            }
    {
        store::Transaction tx(store());
        for (int i = 0; i < stored.size(); ++i)
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.rptcode (seq, code) VALUES (:seq, :code)"), {{"seq", i}, {"code", stored[i]}}).isOk());
        ASSERT_TRUE(tx.commit().isOk());
    }
    StoreQuery q;
    q.columns = {QStringLiteral("code")};
    q.fields = {FieldDef::of("code", "C(24)")};
    q.from = QStringLiteral("st.rptcode");
    q.keys = {QStringLiteral("seq")};
    const StoreRows rows(store(), q);
    auto reader = rows.read();
    QVariantList row;
    for (int i = 0; i < stored.size(); ++i) {
        ASSERT_TRUE(reader->next(row)) << "row " << i;
        ASSERT_EQ(row[0].toString().trimmed(), stored[i]) << "row " << i;
    }
    EXPECT_FALSE(reader->next(row));
}

TEST_P(StreamedReport, ARowThatFailsPartWayThroughAPageFailsTheRead)
{
    storeStandardList(store());
    // The 21st row of the first page fails as it is made (the absolute
    // value of the smallest integer): the rows before it are no whole page.
    StoreQuery q;
    q.columns = {QStringLiteral("abs(CASE WHEN seq = 20 THEN -9223372036854775807 - 1 ELSE seq END)")};
    q.from = QStringLiteral("st.rptlist");
    q.keys = {QStringLiteral("seq")};
    q.fields = {FieldDef::of("n", "N(10)")};
    q.pageRows = 50;
    const StoreRows source(store(), q);
    auto reader = source.read();
    QVariantList row;
    int rows = 0;
    while (reader->next(row))
        ++rows;
    EXPECT_LT(rows, 20);
    EXPECT_FALSE(reader->status().isOk());
    EXPECT_TRUE(reader->status().message().startsWith(QStringLiteral("報表資料無法讀取:"))) << reader->status().message().toStdString();
}

VN_INSTANTIATE_ENGINES(StreamedReport);
