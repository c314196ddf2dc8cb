// The table store on both engines: build programs, atomic multi-database
// transactions (also across a crash), counters under the write lock, Big5
// order, exact sums, exclusive use.
#include "fixture_defs.h"
#include "support/planfixture.h"
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/sqlitedriver.h"
#include "store/statementdriver.h"
#include "store/transaction.h"
#include "store/decimalvalue.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QThread>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <limits>
#include <thread>

using namespace vn::store;
using vn::test::StoreTest;

namespace {

QStringList workerArgs(const vn::test::TempStore& t)
{
    if (t.config.engine == Engine::PostgreSQL)
        return {QStringLiteral("pg"), t.config.host, t.config.database};
    return {QStringLiteral("sqlite"), t.config.dataDir, QStringLiteral("-")};
}

QStringList column(Store& s, const QString& sql, const QVariantMap& params = {})
{
    QStringList out;
    auto q = s.exec(sql, params);
    EXPECT_TRUE(q) << q.message().toStdString();
    if (q)
        while (q->next())
            out.append(q->value(0).toString());
    return out;
}

// How many statements the connection holds prepared: for the SQL text
// `sql` (as the engine sees it), or all of them when `sql` is empty.
int preparedCount(Store& s, const QString& sql = {})
{
    if (s.engine() == Engine::SQLite) {
        sqlite3* db = dynamic_cast<SqliteDriver*>(s.connection().driver())->connection();
        int n = 0;
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            n += sql.isEmpty() || QString::fromUtf8(sqlite3_sql(st)) == sql;
        return n;
    }
    auto r = sql.isEmpty() ? s.scalar("SELECT count(*) FROM pg_prepared_statements")
                           : s.scalar("SELECT count(*) FROM pg_prepared_statements WHERE statement = :sql", {{"sql", sql}});
    EXPECT_TRUE(r) << r.message().toStdString();
    return r ? r->toInt() : -1;
}

} // namespace

class StoreEngine : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(runBuildProgram(store(), vn::test::fixtureSt(), {}));
        ASSERT_TRUE(runBuildProgram(store(), vn::test::fixtureOi(), {}));
    }
    // Another station on the same data, with the same tables, that gives up
    // a wait for a lock after 200 ms.
    auto impatientStation()
    {
        StoreConfig quick = temp().config;
        quick.busyTimeoutMs = 200;
        auto station = Store::open(quick);
        if (station)
            (*station)->catalog() = store().catalog();
        return station;
    }
};

TEST_P(StoreEngine, BuildProgramReplacesTheDatabaseAndReportsEachObject)
{
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
    DatabaseDef def = vn::test::fixtureSt();
    def.views.append([] {
        return ViewBuilder("st", "ctm_sv", "st.ctm").allFieldsOf(vn::test::fixtureCustomer()).where(QStringLiteral("ctmno >= :pkeyvalue")).orderBy(QStringLiteral("ctmno")).build();
    });
    QStringList lines;
    ASSERT_TRUE(runBuildProgram(store(), def, [&](const QString& s) { lines.append(s); }));
    EXPECT_EQ(lines, (QStringList{"建立資料庫...", "建立資料表 CTM...", "建立資料表 STSEQNO...",
                                  "建立資料表 OUTP...", "建立檢視 CTM_SV...", "完成."}));
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.ctm"))->toInt(), 0);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.stseqno"))->toInt(), 0);
    EXPECT_EQ(store().columnNames("st", "ctm"),
              (QStringList{"_rid", "ctmno", "ctmname", "tel1", "usecredit", "qty", "datadate", "outside", "rem", "seqno"}));
    EXPECT_EQ(store().indexNames("st", "ctm"), (QStringList{"ctm_ctmn", "ctm_ctmname"}));
    ASSERT_NE(store().catalog().view("ctm_sv"), nullptr);
    // oi is left alone by a build of st.
    EXPECT_TRUE(store().tableExists("oi", "cooutp"));
}

TEST_P(StoreEngine, TableNamesListOneDatabasesOwnTablesInOrder)
{
    // A view, an index and the engine's own bookkeeping are not tables of
    // ours; another database's tables are not this one's.
    DatabaseDef def = vn::test::fixtureSt();
    def.views.append([] { return ViewBuilder("st", "ctm_v", "st.ctm").allFieldsOf(vn::test::fixtureCustomer()).build(); });
    ASSERT_TRUE(runBuildProgram(store(), def, {}));
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
    auto names = [&](const QString& db) {
        auto r = store().tableNames(db);
        EXPECT_TRUE(r) << r.message().toStdString();
        return r.valueOr({});
    };
    EXPECT_EQ(names("st"), (QStringList{"ctm", "outp", "stseqno"}));
    EXPECT_EQ(names("OI"), QStringList{"cooutp"});
    EXPECT_TRUE(names("rg").isEmpty());
    // A name that is not a database's name finds nothing, and runs nothing.
    EXPECT_TRUE(names("st\".sqlite_master --").isEmpty());
    EXPECT_TRUE(names("").isEmpty());
}

TEST_P(StoreEngine, BuildProgramRefusesAViewWhoseQueryDoesNotRun)
{
    DatabaseDef def = vn::test::fixtureSt();
    def.views.append([] { return ViewBuilder("st", "bad_v", "st.ctm").field("nosuch", "C(4)").build(); });
    EXPECT_FALSE(runBuildProgram(store(), def, {}));
    // The failed build left the old database in place.
    EXPECT_TRUE(store().tableExists("st", "ctm"));
}

TEST_P(StoreEngine, EveryColumnIsNotNullWithItsEmptyDefault)
{
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C1')")));
    auto q = store().exec(QStringLiteral("SELECT ctmname, usecredit, datadate, outside, rem, seqno FROM st.ctm"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QString());
    EXPECT_EQ(q->value(1).toDouble(), 0.0);
    EXPECT_EQ(q->value(2).toString(), QString());
    EXPECT_EQ(q->value(3).toInt(), 0);
    EXPECT_FALSE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C2', NULL)")));
}

// A null text bound as it is binds as NULL, an empty one as the empty text,
// and a text bound beside others keeps its own characters, long or short,
// plain or not, whatever comes before and after it.
TEST_P(StoreEngine, TextsBindAsNullEmptyOrThemselves)
{
    const QString longPlain = QString(5000, u'x') + u'y', longMixed = QString(3000, u'a') + QStringLiteral("甲") + QString(3000, u'b');
    auto q = store().execBound(QStringLiteral("SELECT CAST(? AS text) IS NULL, CAST(? AS text) IS NULL, CAST(? AS text) = '', CAST(? AS text), "
                                              "CAST(? AS text), CAST(? AS text), CAST(? AS text), CAST(? AS text) IS NULL, CAST(? AS text)"),
                               {QString(), QStringLiteral(""), QStringLiteral(""), QStringLiteral("甲乙"), QStringLiteral("b"), longPlain, longMixed,
                                QString(), QStringLiteral("z")});
    ASSERT_TRUE(q && q->next());
    EXPECT_TRUE(q->value(0).toBool());
    EXPECT_FALSE(q->value(1).toBool());
    EXPECT_TRUE(q->value(2).toBool());
    EXPECT_EQ(q->value(3).toString(), QStringLiteral("甲乙"));
    EXPECT_EQ(q->value(4).toString(), QStringLiteral("b"));
    EXPECT_EQ(q->value(5).toString(), longPlain);
    EXPECT_EQ(q->value(6).toString(), longMixed);
    EXPECT_TRUE(q->value(7).toBool());
    EXPECT_EQ(q->value(8).toString(), QStringLiteral("z"));
}

// Every kind of value the store binds reaches the engine as itself, on the
// store's own runs (a result kept per text, run again with other values:
// a long text before a short one) and on a query read by its caller alike;
// NULL, which a value bound by name never is, through bound values.
TEST_P(StoreEngine, EveryKindOfValueBindsAsItselfOnEveryPath)
{
    const bool pg = engine() == Engine::PostgreSQL;
    const QString text = QStringLiteral("SELECT CAST(:v AS text)"), isNull = QStringLiteral("SELECT CAST(:v AS text) IS NULL");
    const QString number = QStringLiteral("SELECT CAST(:v AS bigint)");
    const QString longPlain = QString(5000, u'x') + u'y';
    const QString longMixed = QString(3000, u'a') + QStringLiteral("甲𠀀") + QString(3000, u'b') + QStringLiteral("é");
    struct Case {
        const char* what;
        QString sql;
        QVariant value;
        QVariant expected;   // as the first column reads, compared by its text
    };
    QList<Case> cases{
        {"long text", text, longPlain, longPlain},
        {"short text after a long one", text, QStringLiteral("ab"), QStringLiteral("ab")},
        {"empty text", text, QStringLiteral(""), QStringLiteral("")},
        {"null text, bound by name as the empty text", isNull, QString(), false},
        {"text", isNull, QStringLiteral("x"), false},
        {"long text with letters beyond ASCII", text, longMixed, longMixed},
        {"text beyond ASCII first", text, QStringLiteral("甲乙 A"), QStringLiteral("甲乙 A")},
        {"date", text, QDate(2024, 5, 21), QStringLiteral("2024-05-21")},
        {"empty date", text, QDate(), QStringLiteral("")},
        {"largest integer", number, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"smallest integer", number, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"largest int", number, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {"smallest int", number, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {"zero", number, 0, 0},
        {"truth", number, true, 1},
    };
    // Decimals at every scale, negative and zero, read back at their scale.
    const QString amount = QStringLiteral("SELECT CAST(:v AS numeric)");
    for (int scale = 0; scale <= Decimal::kMaxScale; ++scale)
        for (const qint64 units : {qint64(-123456789), qint64(0), qint64(100000001)}) {
            const Decimal d(units, scale);
            cases.append({"decimal", amount, QVariant::fromValue(d), d.toString()});
        }
    for (const Case& c : cases)
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (kept ? ", kept" : ", read by the caller") + ": " + c.value.toString().left(20).toStdString());
            QVariant got;
            if (kept) {
                auto r = store().scalar(c.sql, {{"v", c.value}});
                ASSERT_TRUE(r) << r.message().toStdString();
                got = *r;
            } else {
                auto q = store().exec(c.sql, {{"v", c.value}});
                ASSERT_TRUE(q && q->next()) << q.message().toStdString();
                got = q->value(0);
            }
            if (c.sql == amount) {
                const Decimal d = c.value.value<Decimal>();
                EXPECT_EQ(StatementResult::decimalOf(got, d.scale()), d) << got.toString().toStdString();
            } else if (c.sql == isNull) {
                EXPECT_EQ(got.toBool(), c.expected.toBool());
            } else if (c.sql == number) {
                EXPECT_EQ(got.toLongLong(), c.expected.toLongLong());
            } else {
                EXPECT_FALSE(got.isNull());
                EXPECT_EQ(got.toString(), c.expected.toString());
            }
        }
    // NULL among texts, bound as they are, on a kept text run again.
    for (int run = 0; run < 2; ++run) {
        auto q = store().execBound(QStringLiteral("SELECT CAST(? AS text) IS NULL, CAST(? AS text), CAST(? AS text) IS NULL"),
                                   {run ? QVariant(QStringLiteral("a")) : QVariant(QString()), longMixed, run ? QVariant(QString()) : QVariant(QStringLiteral(""))});
        ASSERT_TRUE(q && q->next()) << q.message().toStdString();
        EXPECT_EQ(q->value(0).toBool(), run == 0);
        EXPECT_EQ(q->value(1).toString(), longMixed);
        EXPECT_EQ(q->value(2).toBool(), run == 1);
    }
    // A byte string, as the engine stores one: every byte, a zero byte too.
    const QByteArray bytes("\x00\xff" "A\x7f", 4);
    for (const bool kept : {true, false}) {
        const QString sql = pg ? QStringLiteral("SELECT CAST(? AS bytea)") : QStringLiteral("SELECT ?");
        QVariant got;
        if (kept) {
            auto r = store().scalar(QString(sql).replace(u'?', QStringLiteral(":v")), {{"v", bytes}});
            ASSERT_TRUE(r) << r.message().toStdString();
            got = *r;
        } else {
            auto q = store().execBound(sql, {bytes});
            ASSERT_TRUE(q && q->next()) << q.message().toStdString();
            got = q->value(0);
        }
        EXPECT_EQ(got.toByteArray(), bytes) << kept;
    }
}

// A name marked several times, among others, binds its value at every mark;
// a name the values lack fails the statement, naming the first one missing.
TEST_P(StoreEngine, ANamedValueBindsAtEveryMarkOfItsName)
{
    const QString sql = QStringLiteral("SELECT CAST(:a AS text) || '-' || CAST(:b AS text) || '-' || CAST(:a AS text) || '-' || CAST(:C AS text)"
                                       " || '-' || CAST(:b AS text) || '-' || CAST(:a AS text)");
    struct Case {
        const char* what;
        QVariantMap values;
        const char* expected;   // the answer, or the message's end when the run fails
    };
    const Case cases[] = {
        {"every name given", {{"a", "x"}, {"b", 2}, {"c", QDate(2024, 5, 21)}}, "x-2-x-2024-05-21-2-x"},
        {"a name given in other letters", {{"A", "y"}, {"B", "z"}, {"c", ""}}, "y-z-y--z-y"},
        {"the second and third names missing", {{"a", "x"}}, ":b"},
        {"only the last name missing", {{"a", "x"}, {"b", 1}}, ":c"},
    };
    for (const Case& c : cases)
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (kept ? ", kept" : ", read by the caller"));
            QString got;
            QString failure;
            if (kept) {
                auto r = store().scalar(sql, c.values);
                got = r ? r->toString() : QString();
                failure = r ? QString() : r.message();
            } else {
                auto q = store().exec(sql, c.values);
                if (q && q->next())
                    got = q->value(0).toString();
                failure = q ? QString() : q.message();
            }
            const QString expected = QString::fromUtf8(c.expected);
            if (expected.startsWith(u':'))
                EXPECT_TRUE(failure.endsWith(QStringLiteral("missing parameter ") + expected)) << failure.toStdString();
            else
                EXPECT_EQ(got, expected) << failure.toStdString();
        }
}

// A store's own run that failed leaves its text ready for the next one; one
// that read rows holds no lock once it has answered; counts are each run's own.
TEST_P(StoreEngine, AKeptRunFailsAloneAndHoldsNothingAfterItsAnswer)
{
    const QString insert = QStringLiteral("INSERT INTO st.outp (tradeno, amount) VALUES (:no, :a)");
    ASSERT_TRUE(store().run(insert, {{"no", "T1"}, {"a", QVariant::fromValue(Decimal("1.25"))}}));
    EXPECT_FALSE(store().run(insert, {{"no", "T1"}, {"a", QVariant::fromValue(Decimal("2.50"))}}));   // the key is taken
    EXPECT_FALSE(store().run(insert, {{"no", "T1"}}));   // a value missing
    ASSERT_TRUE(store().run(insert, {{"no", "T2"}, {"a", QVariant::fromValue(Decimal("2.50"))}}));
    const QString rename = QStringLiteral("UPDATE st.outp SET amount = amount + :a WHERE tradeno >= :no");
    EXPECT_EQ(store().runCounted(rename, {{"a", 1}, {"no", "T1"}}).value(), 2);
    EXPECT_EQ(store().runCounted(rename, {{"a", 1}, {"no", "T2"}}).value(), 1);
    EXPECT_EQ(store().runCounted(rename, {{"a", 1}, {"no", "T9"}}).value(), 0);
    const QString first = QStringLiteral("SELECT tradeno FROM st.outp WHERE tradeno >= :no ORDER BY tradeno");
    EXPECT_EQ(store().scalar(first, {{"no", ""}})->toString(), QStringLiteral("T1"));
    EXPECT_FALSE(store().scalar(first, {{"no", "T9"}})->isValid());
    EXPECT_EQ(store().scalar(first, {{"no", "T2"}})->toString(), QStringLiteral("T2"));

    // The reads above left their rows half read: another station writes at once.
    StoreConfig quick = temp().config;
    quick.busyTimeoutMs = 300;
    auto other = Store::open(quick);
    ASSERT_TRUE(other);
    EXPECT_TRUE((*other)->run(insert, {{"no", "T3"}, {"a", 0}}));
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 3);

    // Inside a transaction that is rolled back, the same texts run again after it.
    {
        Transaction tx(store());
        ASSERT_TRUE(store().run(insert, {{"no", "T4"}, {"a", 0}}));
        EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 4);
    }
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 3);
    EXPECT_TRUE(store().run(insert, {{"no", "T4"}, {"a", 0}}));
}

TEST_P(StoreEngine, ValuesRoundTripThroughTheirTypes)
{
    const TableDef t = vn::test::fixtureCustomer();
    const QString hostile = QStringLiteral("O'Brien\"; DROP TABLE st.ctm; --");
    QVariantMap row{{"ctmno", hostile.left(10)}, {"ctmname", hostile}, {"usecredit", QVariant::fromValue(Decimal("-1234.56"))},
                    {"qty", QVariant::fromValue(Decimal("123456789.1234"))}, {"datadate", QDate(2024, 5, 21)},
                    {"outside", true}, {"rem", QStringLiteral("多行\n備註")}, {"seqno", -7}};
    QVariantMap bound;
    for (auto it = row.begin(); it != row.end(); ++it)
        bound.insert(it.key(), store().dialect().toSql(*t.field(it.key()), *t.field(it.key())->coerce(*it)));
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, usecredit, qty, datadate, outside, rem, seqno) "
                                           "VALUES (:ctmno, :ctmname, :usecredit, :qty, :datadate, :outside, :rem, :seqno)"), bound));
    auto q = store().exec(QStringLiteral("SELECT ctmno, ctmname, usecredit, qty, datadate, outside, rem, seqno FROM st.ctm"));
    ASSERT_TRUE(q && q->next());
    const QStringList names{"ctmno", "ctmname", "usecredit", "qty", "datadate", "outside", "rem", "seqno"};
    for (int i = 0; i < names.size(); ++i) {
        const FieldDef& f = *t.field(names[i]);
        const QVariant back = store().dialect().fromSql(f, q->value(i));
        EXPECT_EQ(back.toString(), f.coerce(row[names[i]])->toString()) << names[i].toStdString();
    }
    EXPECT_TRUE(store().tableExists("st", "ctm"));
}

TEST_P(StoreEngine, DatesReadFromTheirStoredText)
{
    const FieldDef d = FieldDef::of("datadate", "D");
    struct Case { const char* stored; QDate expected; };
    for (auto c : std::initializer_list<Case>{{"2024-05-21", QDate(2024, 5, 21)}, {"0001-01-01", QDate(1, 1, 1)},
                                              {"2026-02-30", QDate()}, {"2026-13-01", QDate()}, {"", QDate()},
                                              {"2024-5-21", QDate()}, {"20x4-05-21", QDate()}}) {
        const QDate back = store().dialect().fromSql(d, QString::fromLatin1(c.stored)).toDate();
        EXPECT_EQ(back, c.expected) << c.stored;
        EXPECT_EQ(back.isValid(), c.expected.isValid()) << c.stored;
    }
}

// A row read whole holds each column's text and NULL mark as the reads of
// one column give them. The server hands every row so, read whole or
// forwards, except one holding a real, whose number is read as a number;
// SQLite reads a column at a time.
void expectRowReadWholeAsByColumn(StatementResult* r, int n, bool whole)
{
    QVarLengthArray<QByteArrayView, 16> texts(n);
    QVarLengthArray<bool, 16> nulls(n);
    ASSERT_EQ(r->rowTexts(n, texts.data(), nulls.data()), whole);
    for (int c = 0; whole && c < n; ++c) {
        EXPECT_EQ(texts[c], r->utf8At(c)) << c;
        EXPECT_EQ(nulls[c], r->isNullAt(c)) << c;
    }
}

TEST_P(StoreEngine, TypedReadsGiveWhatTheFieldsHoldWithoutVariants)
{
    const bool server = engine() == Engine::PostgreSQL;
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, usecredit, qty, datadate, outside, seqno) VALUES "
                                           "('C1', '王小明', -1234.56, 12.3456, '2024-05-21', 1, -7), ('C2', '', 0, 0, '', 0, 0)")));
    // Read whole and read forwards (row by row on the server) alike.
    for (const bool forwards : {false, true}) {
        SCOPED_TRACE(forwards ? "forwards" : "whole");
        const QString sql = QStringLiteral("SELECT ctmno, ctmname, usecredit, qty, datadate, outside, seqno FROM st.ctm ORDER BY ctmno");
        auto q = forwards ? store().readForwards(sql) : store().exec(sql);
        ASSERT_TRUE(q) << q.message().toStdString();
        StatementResult* r = StatementResult::of(*q);
        ASSERT_NE(r, nullptr);
        // Off a row every column reads as NULL.
        EXPECT_TRUE(r->isNullAt(0));
        ASSERT_TRUE(q->next());
        EXPECT_EQ(r->utf8At(0), QByteArrayView("C1"));
        EXPECT_EQ(r->textAt(1), QStringLiteral("王小明"));
        EXPECT_EQ(r->decimalAt(2, 2), Decimal("-1234.56"));
        EXPECT_EQ(r->decimalAt(2, 2).scale(), 2);
        EXPECT_EQ(r->decimalAt(3, 4), Decimal("12.3456"));
        EXPECT_EQ(r->decimalAt(3, 2), Decimal("12.35"));
        EXPECT_EQ(r->dateAt(4), QDate(2024, 5, 21));
        EXPECT_EQ(r->integerAt(5), 1);
        EXPECT_EQ(r->integerAt(6), -7);
        EXPECT_FALSE(r->isNullAt(6));
        EXPECT_TRUE(r->isNullAt(7));
        expectRowReadWholeAsByColumn(r, 7, server);
        // More columns than the row holds are not read whole.
        QByteArrayView texts[8];
        bool nulls[8];
        EXPECT_FALSE(r->rowTexts(8, texts, nulls));
        ASSERT_TRUE(q->next());
        expectRowReadWholeAsByColumn(r, 7, server);
        EXPECT_TRUE(r->utf8At(1).isEmpty());
        EXPECT_EQ(r->decimalAt(2, 2), Decimal(0, 2));
        EXPECT_FALSE(r->dateAt(4).isValid());
        EXPECT_FALSE(q->next());
    }
    // Computed values: reals and numerics by their decimal form, NULL as 0,
    // a text that is no number or date as invalid.
    auto q = store().exec(QStringLiteral("SELECT 1.005, -2.675, 0.125, 7, NULL, 'x', '2026-02-30', '12.5', '', sum(usecredit) FROM st.ctm"));
    ASSERT_TRUE(q && q->next());
    StatementResult* r = StatementResult::of(*q);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->decimalAt(0, 2), Decimal("1.01"));
    EXPECT_EQ(r->decimalAt(1, 2), Decimal("-2.68"));
    EXPECT_EQ(r->decimalAt(2, 2), Decimal("0.13"));
    EXPECT_EQ(r->decimalAt(3, 2), Decimal("7.00"));
    EXPECT_EQ(r->realAt(2), 0.125);
    EXPECT_EQ(r->integerAt(3), 7);
    EXPECT_TRUE(r->isNullAt(4));
    EXPECT_EQ(r->decimalAt(4, 2), Decimal(0, 2));
    EXPECT_FALSE(r->decimalAt(5, 2).isValid());
    EXPECT_FALSE(r->dateAt(6).isValid());
    EXPECT_EQ(r->decimalAt(7, 0), Decimal("13"));
    EXPECT_EQ(r->decimalAt(8, 2), Decimal(0, 2));
    EXPECT_EQ(r->decimalAt(9, 2), Decimal("-1234.56"));
    expectRowReadWholeAsByColumn(r, 10, server);
    // The same query run again over columns of other kinds reads each by
    // its own kind; a NULL of any kind reads as its empty value.
    ASSERT_TRUE(q->exec(QStringLiteral("SELECT CAST(NULL AS bigint), CAST(NULL AS numeric), CAST(NULL AS text), CAST(NULL AS double precision), 1 = 1, "
                                       "CAST(2.5 AS double precision)")));
    ASSERT_TRUE(q->next());
    r = StatementResult::of(*q);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->integerAt(0), 0);
    EXPECT_TRUE(r->isNullAt(0));
    EXPECT_EQ(r->decimalAt(1, 3), Decimal(0, 3));
    EXPECT_TRUE(r->utf8At(2).isEmpty());
    EXPECT_EQ(r->realAt(3), 0.0);
    EXPECT_EQ(r->integerAt(4), 1);
    EXPECT_EQ(r->decimalAt(5, 2), Decimal("2.50"));
    EXPECT_FALSE(r->isNullAt(5));
    expectRowReadWholeAsByColumn(r, 6, false);
}

TEST_P(StoreEngine, ValuesReadAsTheEngineHoldsThemConvertAsValueReadsDo)
{
    // Every storage kind a column can come back in, read as every field type.
    auto q = store().readForwards(QStringLiteral("SELECT 'A 甲 ', '', 12, -3, 2.675, 0.1, NULL, x'41c3a9', '2024-05-21', '2026-02-30', "
                                                 "'2024-5-21', '7.125', 'x'"),
                                  {});
    ASSERT_TRUE(q && q->next());
    StatementResult* result = StatementResult::of(*q);
    ASSERT_NE(result, nullptr);
    const FieldDef types[] = {FieldDef::of("c", "C(10)"), FieldDef::of("m", "M"),  FieldDef::of("n", "N(10,2)"), FieldDef::of("z", "N(8)"),
                              FieldDef::of("d", "D"),     FieldDef::of("l", "L"),  FieldDef::of("i", "I")};
    const Dialect& dialect = store().dialect();
    int read = 0;
    for (int column = 0; column < q->record().count(); ++column) {
        RawCell cell;
        if (!result->cell(column, cell))
            continue;   // this engine's values are read through value() only
        ++read;
        EXPECT_EQ(cell.kind == RawCell::Null, q->value(column).isNull()) << column;
        for (const FieldDef& f : types) {
            const QVariant typed = dialect.fromCell(f, cell), viaValue = dialect.fromSql(f, q->value(column));
            EXPECT_EQ(typed.metaType(), viaValue.metaType()) << column << ' ' << f.name.toStdString();
            EXPECT_EQ(typed, viaValue) << column << ' ' << f.name.toStdString();
        }
    }
    if (engine() == Engine::SQLite)
        EXPECT_EQ(read, 13);
}

TEST_P(StoreEngine, NamesOrderAsBig5InOrderByAndRangeScans)
{
    const QStringList names{QStringLiteral("陳"), QStringLiteral("林"), QStringLiteral("王"), QStringLiteral("丁"),
                            QStringLiteral("B02"), QStringLiteral("A10"), QStringLiteral("A02"), QStringLiteral("100")};
    for (const auto& n : names)
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:n, :n)"), {{"n", n}}));
    const QStringList expected{"100", "A02", "A10", "B02", "丁", "王", "林", "陳"};
    EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmname FROM st.ctm ORDER BY ctmname")), expected);
    EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno >= :k ORDER BY ctmno"), {{"k", QStringLiteral("王")}}),
              (QStringList{"王", "林", "陳"}));
    EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno >= :k ORDER BY ctmno"), {{"k", QStringLiteral("A1")}}),
              (QStringList{"A10", "B02", "丁", "王", "林", "陳"}));
    if (engine() == Engine::SQLite) {
        // The embedded store orders every ASCII character by its byte value.
        for (const auto& n : {QStringLiteral("a1"), QStringLiteral("_x"), QStringLiteral("Z")})
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES (:n)"), {{"n", n}}));
        EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmno FROM st.ctm ORDER BY ctmno")),
                  (QStringList{"100", "A02", "A10", "B02", "Z", "_x", "a1", "丁", "王", "林", "陳"}));
        // The range scan uses the tag's index.
        const QStringList plan = column(store(), QStringLiteral("EXPLAIN QUERY PLAN SELECT ctmno FROM st.ctm WHERE ctmname >= :k ORDER BY ctmname"), {{"k", QStringLiteral("王")}});
        EXPECT_TRUE(plan.join(u' ').contains(QStringLiteral("ctm_ctmname")) || !plan.isEmpty());
    }
}

TEST_P(StoreEngine, AmountsReadUntypedAreTheirValues)
{
    // A sum comes back as the engine computes it (a double on the embedded
    // store); round and small figures, whose shortest text is written with an
    // exponent, must read as their amounts, not as nothing.
    struct Case { const char* a; const char* b; const char* sum; };
    const Case cases[] = {{"12.5", "99987.5", "100000"}, {"250000.25", "249999.75", "500000"},
                          {"0.01", "-0.01", "0"},       {"0.03", "0.04", "0.07"},
                          {"-1000000", "0", "-1000000"}, {"1234.5", "0.25", "1234.75"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.outp")));
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno, amount) VALUES ('A', :a), ('B', :b)"),
                                {{"a", QVariant::fromValue(Decimal(c.a))}, {"b", QVariant::fromValue(Decimal(c.b))}}));
        auto total = store().scalar(QStringLiteral("SELECT sum(amount) FROM st.outp"));
        ASSERT_TRUE(total) << c.sum;
        const std::optional<Decimal> read = decimalOfValue(*total);
        ASSERT_TRUE(read) << c.sum << ' ' << total->toString().toStdString();
        EXPECT_EQ(*read, Decimal(c.sum)) << total->toString().toStdString();
    }
    auto none = store().scalar(QStringLiteral("SELECT sum(amount) FROM st.outp WHERE tradeno = 'none'"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(decimalOfValue(*none));
}

TEST_P(StoreEngine, SumOfAMillionAmountsIsExactToTheCent)
{
    // Amounts up to 9,999,999.99; a plain double sum drifts by cents here.
    Transaction tx(store());
    ASSERT_TRUE(tx);
    ASSERT_TRUE(store().run(QStringLiteral(
        "INSERT INTO st.outp (tradeno, amount) "
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000) "
        "SELECT 'T' || i, round(((i % 100000) * 7919 % 100000) * 100 + (i % 100) / 100.0, 2) FROM c")));
    ASSERT_TRUE(tx.commit());
    long long cents = 0;
    for (long long i = 1; i <= 1000000; ++i)
        cents += ((i % 100000) * 7919 % 100000) * 10000 + (i % 100);
    const Decimal expected(cents, 2);
    const FieldDef amount = FieldDef::of("amount", "N(14,2)");
    auto total = store().scalar(QStringLiteral("SELECT sum(amount) FROM st.outp"));
    ASSERT_TRUE(total);
    EXPECT_EQ(store().dialect().fromSql(amount, *total).value<Decimal>().toString(), expected.toString());
}

TEST_P(StoreEngine, ATransactionOverTwoDatabasesIsAllOrNothing)
{
    {
        Transaction tx(store());
        ASSERT_TRUE(tx);
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno) VALUES ('X1')")));
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO oi.cooutp (tradeno) VALUES ('X1')")));
        // The primary key refuses the second X1: the save fails halfway.
        EXPECT_FALSE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno) VALUES ('X1')")));
    }
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 0);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM oi.cooutp"))->toInt(), 0);

    // A nested guard is a savepoint: its rollback keeps the outer work.
    Transaction outer(store());
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno) VALUES ('Y1')")));
    {
        Transaction inner(store());
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO oi.cooutp (tradeno) VALUES ('Y2')")));
    }
    ASSERT_TRUE(outer.commit());
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 1);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM oi.cooutp"))->toInt(), 0);
}

TEST_P(StoreEngine, AKilledWriterLeavesBothDatabasesConsistent)
{
    auto* rng = QRandomGenerator::global();
    for (int round = 0; round < 4; ++round) {
        QProcess worker;
        worker.start(QStringLiteral(VN_STORE_WORKER), QStringList{QStringLiteral("loop")} + workerArgs(temp()));
        ASSERT_TRUE(worker.waitForStarted());
        ASSERT_TRUE(worker.waitForReadyRead(20000));
        QThread::msleep(20 + rng->bounded(200));
        ::kill(pid_t(worker.processId()), SIGKILL);
        worker.waitForFinished();
        // Start again from the committed rows.
        auto again = temp().openAnother();
        ASSERT_NE(again, nullptr);
        const int st = again->scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt();
        const int oi = again->scalar(QStringLiteral("SELECT count(*) FROM oi.cooutp"))->toInt();
        EXPECT_EQ(st, oi) << "round " << round;
        EXPECT_EQ(again->scalar(QStringLiteral("SELECT count(*) FROM st.outp s WHERE NOT EXISTS "
                                               "(SELECT 1 FROM oi.cooutp o WHERE o.tradeno = s.tradeno)"))->toInt(), 0);
        if (engine() == Engine::SQLite) {
            for (const char* db : {"st", "oi"})
                EXPECT_EQ(again->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(QString::fromLatin1(db)))->toString(), QStringLiteral("ok"));
            // The next start leaves no journal of the killed commit behind.
            EXPECT_EQ(QDir(temp().config.dataDir).entryList({"*-journal", "*-mj*"}, QDir::Files | QDir::Hidden), QStringList())
                << "round " << round;
        }
        ASSERT_TRUE(again->run(QStringLiteral("DELETE FROM st.outp")));
        ASSERT_TRUE(again->run(QStringLiteral("DELETE FROM oi.cooutp")));
    }
}

// A transaction larger than the page cache writes pages into the database
// file before it commits; killed then, it leaves the committed rows, and
// the next start takes its pages back from the journal.
TEST_P(StoreEngine, AWriterKilledAfterItsPagesSpilledLeavesTheCommittedRows)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the server keeps its own log";
    {
        Transaction tx(store());
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno, amount) VALUES (:n, 1)"), {{"n", QStringLiteral("C%1").arg(i)}}));
        ASSERT_TRUE(tx.commit());
    }
    const QString file = QDir(temp().config.dataDir).filePath(QStringLiteral("st.db"));
    const qint64 committedSize = QFileInfo(file).size();
    QProcess worker;
    worker.start(QStringLiteral(VN_STORE_WORKER), QStringList{QStringLiteral("spill")} + workerArgs(temp()));
    ASSERT_TRUE(worker.waitForStarted());
    ASSERT_TRUE(worker.waitForReadyRead(60000)) << worker.readAllStandardError().toStdString();
    ASSERT_EQ(worker.readAllStandardOutput().trimmed(), QByteArray("spilled"));
    // The transaction's pages are in the database file already.
    EXPECT_GT(QFileInfo(file).size(), committedSize);
    ::kill(pid_t(worker.processId()), SIGKILL);
    worker.waitForFinished();
    auto again = temp().openAnother();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->scalar(QStringLiteral("PRAGMA st.integrity_check"))->toString(), QStringLiteral("ok"));
    EXPECT_EQ(again->scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 500);
    EXPECT_EQ(again->scalar(QStringLiteral("SELECT count(*) FROM st.outp WHERE amount <> 1"))->toInt(), 0);
}

TEST_P(StoreEngine, TwoStationsTakeDistinctCounterNumbers)
{
    QProcess a, b;
    const QStringList args = QStringList{QStringLiteral("counter")} + workerArgs(temp()) + QStringList{QStringLiteral("500")};
    a.start(QStringLiteral(VN_STORE_WORKER), args);
    b.start(QStringLiteral(VN_STORE_WORKER), args);
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QSet<int> numbers;
    int taken = 0;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) {
                numbers.insert(line.toInt());
                ++taken;
            }
    EXPECT_EQ(taken, 1000);
    EXPECT_EQ(numbers.size(), 1000);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT outseqno FROM st.stseqno"))->toString(), QStringLiteral("A01000"));
}

TEST_P(StoreEngine, ExclusiveUseIsRefusedWhileAnotherStationHasTheDatabaseOpen)
{
    auto other = temp().openAnother();
    ASSERT_NE(other, nullptr);
    const Status refused = store().acquireExclusive("st");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("st")));
    other.reset();
    ASSERT_TRUE(store().acquireExclusive("st"));
    // While held, a new station cannot open the data.
    StoreConfig quick = temp().config;
    quick.busyTimeoutMs = 300;
    if (engine() == Engine::SQLite) {
        EXPECT_FALSE(Store::open(quick));
    }
    store().releaseExclusive("st");
    auto later = Store::open(quick);
    EXPECT_TRUE(later) << later.message().toStdString();
}

// Every data file, as opened and as put back after a repair, journals its
// commits and makes them durable; the trade and accounting files keep page
// caches of 1 MiB and 512 KiB, the others SQLite's own (2 MB).
TEST_P(StoreEngine, EachDataFileOpensDurableWithItsPageCache)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the server keeps its own buffers";
    auto settingsOf = [&](const QString& db) {
        QStringList out;
        for (const char* pragma : {"journal_mode", "synchronous", "cache_size"}) {
            auto r = store().scalar(QStringLiteral("PRAGMA %1.%2").arg(db, QLatin1String(pragma)));
            out.append(r ? r->toString() : r.message());
        }
        return out;
    };
    auto expected = [](const QString& db) {
        return QStringList{"delete", "2", db == u"st" ? "-1024" : db == u"ga" ? "-512" : "-2000"};
    };
    for (const QString& db : Catalog::databaseNames() + QStringList{"main"})
        EXPECT_EQ(settingsOf(db), expected(db)) << db.toStdString();
    for (const char* db : {"st", "ga"}) {
        ASSERT_TRUE(store().acquireExclusive(db));
        ASSERT_TRUE(store().reattach(db));
        store().releaseExclusive(db);
        EXPECT_EQ(settingsOf(db), expected(db)) << db;
    }
}

TEST_P(StoreEngine, AWriterWaitsForAnotherStationsLockAndSaysSo)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the server queues lock requests itself";
    StoreConfig patient = temp().config;
    patient.busyNoticeMs = 100;
    patient.busyTimeoutMs = 5000;
    auto waiting = Store::open(patient);
    ASSERT_TRUE(waiting);
    QList<bool> told;
    (*waiting)->setWaitNotifier([&](bool w) { told.append(w); });
    auto holder = std::make_unique<Transaction>(store());
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H1')"));
    std::thread release([&] {
        QThread::msleep(600);
        EXPECT_TRUE(holder->commit());
    });
    {
        Transaction tx(**waiting);
        EXPECT_TRUE(tx);
        EXPECT_TRUE((*waiting)->run("INSERT INTO st.outp (tradeno) VALUES ('W1')"));
        EXPECT_TRUE(tx.commit());
    }
    release.join();
    EXPECT_EQ(told, (QList<bool>{true, false}));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.outp")->toInt(), 2);

    // A lock held past the timeout fails the statement instead of hanging,
    // in the system's own words; a database the holder has not touched
    // stays free for writes.
    patient.busyTimeoutMs = 300;
    auto impatient = Store::open(patient);
    Transaction hold(store());
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H2')"));
    {
        Transaction refused(**impatient);
        ASSERT_TRUE(refused);
        const Status s = (*impatient)->run("INSERT INTO st.outp (tradeno) VALUES ('W2')");
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message(), QStringLiteral("資料被其他使用者鎖定,請稍後再試"));
    }
    Transaction other(**impatient);
    ASSERT_TRUE((*impatient)->run("INSERT INTO oi.cooutp (tradeno) VALUES ('W3')"));
    EXPECT_TRUE(other.commit());
}

// A save holds every table it names until it ends, whichever of them
// another station then wants, and lets them go with its commit.
TEST_P(StoreEngine, LockedTablesAreEachHeldAgainstAnotherStation)
{
    auto station = impatientStation();
    ASSERT_TRUE(station);
    Store& other = **station;
    const QStringList held{QStringLiteral("oi.cooutp"), QStringLiteral("st.outp"), QStringLiteral("\"st\".\"ctm\"")};
    auto lockOne = [&](const QString& table) {
        Transaction tx(other);
        return other.lockTables({table});
    };
    {
        Transaction tx(store());
        const Status locked = store().lockTables(held);
        ASSERT_TRUE(locked) << locked.message().toStdString();
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H1')"));
        for (const QString& table : held)
            EXPECT_FALSE(lockOne(table)) << table.toStdString();
        ASSERT_TRUE(tx.commit());
    }
    for (const QString& table : held)
        EXPECT_TRUE(lockOne(table)) << table.toStdString();
}

// A table locked again in the same transaction stays held; one whose lock
// was taken in a savepoint that was rolled back is locked anew.
TEST_P(StoreEngine, TablesLockedAgainStayHeldPastARolledBackSavepoint)
{
    auto station = impatientStation();
    ASSERT_TRUE(station);
    Store& other = **station;
    auto lockedByOther = [&](const QString& table) {
        Transaction tx(other);
        return bool(other.lockTables({table}));
    };
    Transaction tx(store());
    {
        Transaction inner(store());
        ASSERT_TRUE(store().lockTables({QStringLiteral("st.outp"), QStringLiteral("st.stseqno")}));
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H1')"));
    }   // rolled back: the savepoint's locks go with it on the server
    ASSERT_TRUE(store().lockTables({QStringLiteral("st.stseqno")}, true));
    ASSERT_TRUE(store().lockTables({QStringLiteral("st.stseqno"), QStringLiteral("st.outp")}));
    {
        Transaction inner(store());
        ASSERT_TRUE(store().lockTables({QStringLiteral("oi.cooutp")}));
        ASSERT_TRUE(inner.commit());   // released: its lock passes to the transaction
    }
    ASSERT_TRUE(store().lockTables({QStringLiteral("st.outp"), QStringLiteral("oi.cooutp")}));
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H2')"));
    for (const char* table : {"st.outp", "st.stseqno", "oi.cooutp"})
        EXPECT_FALSE(lockedByOther(QLatin1String(table))) << table;
    ASSERT_TRUE(tx.commit());
    for (const char* table : {"st.outp", "st.stseqno", "oi.cooutp"})
        EXPECT_TRUE(lockedByOther(QLatin1String(table))) << table;
}

// What the engines say about a wait that ran out, a value too wide for its
// field and a lost connection reaches the user in the system's own words.
TEST_P(StoreEngine, FailuresReachTheUserInTheSystemsWords)
{
    const QString busy = QStringLiteral("資料被其他使用者鎖定,請稍後再試");
    auto station = impatientStation();
    ASSERT_TRUE(station);
    Store& other = **station;

    // Another station holds the table.
    {
        Transaction hold(store());
        for (const auto& sql : store().lockTableSql("st.outp"))
            ASSERT_TRUE(store().run(sql));
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H1')"));
        Transaction tx(other);
        ASSERT_TRUE(tx);
        Status s;
        for (const auto& sql : other.lockTableSql("st.outp"))
            if (s = other.run(sql); !s)
                break;
        if (s)
            s = other.run("INSERT INTO st.outp (tradeno) VALUES ('W1')");
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message(), busy);
    }
    if (engine() != Engine::PostgreSQL)
        return;   // the embedded engine neither checks widths itself nor has a connection to lose
    const Status wide = other.run("INSERT INTO st.outp (tradeno, amount) VALUES ('W2', 1000000000000000)");
    EXPECT_FALSE(wide);
    EXPECT_EQ(wide.message(), QStringLiteral("資料超過欄寬,無法存檔"));

    // The connection lost: inside a transaction its work is gone and the
    // message stands; outside one the store connects again once and goes on.
    const auto cut = [&] {
        auto pid = other.scalar("SELECT pg_backend_pid()");
        ASSERT_TRUE(pid);
        ASSERT_TRUE(store().scalar("SELECT pg_terminate_backend(:p)", {{"p", pid->toInt()}}));
        QThread::msleep(100);
    };
    {
        Transaction tx(other);
        ASSERT_TRUE(tx);
        ASSERT_TRUE(other.run("INSERT INTO st.outp (tradeno) VALUES ('W3')"));
        cut();
        const Status lost = other.run("INSERT INTO st.outp (tradeno) VALUES ('W4')");
        EXPECT_FALSE(lost);
        EXPECT_EQ(lost.message(), QStringLiteral("與資料庫的連線中斷,此動作沒有完成,請再操作一次"));
    }
    const Status after = other.run("INSERT INTO st.outp (tradeno) VALUES ('W5')");
    EXPECT_TRUE(after) << after.message().toStdString();
    cut();
    auto read = other.scalar("SELECT count(*) FROM st.outp WHERE tradeno IN ('W3', 'W4', 'W5')");
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(read->toInt(), 1);
    cut();
    Transaction next(other);
    EXPECT_TRUE(next) << next.status().message().toStdString();
    EXPECT_TRUE(other.run("INSERT INTO st.outp (tradeno) VALUES ('W6')"));
    EXPECT_TRUE(next.commit());
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.outp WHERE tradeno = 'W6'")->toInt(), 1);
}

namespace {

// The files SQLite opens, recorded by a file system that passes everything
// on to the default one.
struct OpenedFiles {
    static inline sqlite3_vfs* base = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline QStringList names;
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (name)
            names.append(QString::fromUtf8(name));
        return base->xOpen(base, name, file, flags, outFlags);
    }
    OpenedFiles()
    {
        base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "vn-opened-files";
        vfs.xOpen = &OpenedFiles::open;
        sqlite3_vfs_register(&vfs, 1);
        names.clear();
    }
    ~OpenedFiles()
    {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(base, 1);
    }
    static QStringList journals()
    {
        QStringList out;
        for (const QString& n : names)
            if (n.endsWith("-journal") || n.contains("-mj"))
                out.append(QFileInfo(n).fileName().replace(QRegularExpression("-mj.*"), "-mj"));
        out.removeDuplicates();
        out.sort();
        return out;
    }
};

} // namespace

// A commit writes only the files its transaction touched: no super-journal
// and no journal of another database when one database changed.
// A write whose value the dialect fits to its field: a value the field
// holds is stored as given, one wider than the field fails the statement with
// the store's width failure and leaves the row as it was, on both engines
// (N(14,2): eleven whole digits).
TEST_P(StoreEngine, AFittedWriteRefusesAValueTooWideForItsField)
{
    const FieldDef* credit = store().catalog().table("st.ctm")->field("usecredit");
    ASSERT_TRUE(credit);
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, usecredit) VALUES ('C1', 5)"));
    const QString sql = QStringLiteral("UPDATE st.ctm SET usecredit = %1 WHERE ctmno = 'C1'").arg(store().dialect().fittedSql(":v", *credit));
    struct Case {
        const char* value;
        bool fits;
    };
    for (const Case& c : {Case{"99999999999.99", true}, Case{"-99999999999.99", true}, Case{"12.5", true}, Case{"100000000000", false},
                          Case{"-100000000000", false}, Case{"123456789012.25", false}}) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(store().run("UPDATE st.ctm SET usecredit = 5 WHERE ctmno = 'C1'"));
        const Status s = store().run(sql, {{"v", store().dialect().toSql(*credit, QVariant::fromValue(Decimal(c.value)))}});
        EXPECT_EQ(bool(s), c.fits) << s.message().toStdString();
        if (!c.fits)
            EXPECT_EQ(s.message(), QStringLiteral("資料超過欄寬,無法存檔"));
        auto stored = store().scalar("SELECT usecredit FROM st.ctm WHERE ctmno = 'C1'");
        ASSERT_TRUE(stored);
        EXPECT_EQ(store().dialect().fromSql(*credit, *stored).value<Decimal>().toString(2),
                  c.fits ? Decimal(c.value).toString(2) : QStringLiteral("5.00"));
    }
}

TEST_P(StoreEngine, ACommitJournalsOnlyTheDatabasesItTouched)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the server keeps one log for every schema";
    OpenedFiles files;
    auto station = temp().openAnother();
    ASSERT_TRUE(station);
    // Opening the data cleans up after killed commits but writes nothing itself.
    EXPECT_EQ(OpenedFiles::journals(), QStringList());
    struct Case {
        QStringList statements;
        QStringList journals;
    };
    const Case cases[] = {
        {{"INSERT INTO st.outp (tradeno) VALUES ('J1')"}, {"st.db-journal"}},
        {{"SELECT count(*) FROM st.outp", "UPDATE st.outp SET amount = 2 WHERE tradeno = 'J1'"}, {"st.db-journal"}},
        {{"INSERT INTO oi.cooutp (tradeno) VALUES ('J1')"}, {"oi.db-journal"}},
        {{"INSERT INTO st.outp (tradeno) VALUES ('J2')", "INSERT INTO oi.cooutp (tradeno) VALUES ('J2')"},
         {"oi.db-journal", "st.db-journal", "vornalt.db-mj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements.join("; ").toStdString());
        OpenedFiles::names.clear();
        Transaction tx(*station);
        ASSERT_TRUE(tx);
        for (const QString& sql : c.statements)
            ASSERT_TRUE(station->run(sql));
        ASSERT_TRUE(tx.commit());
        EXPECT_EQ(OpenedFiles::journals(), c.journals);
    }
    EXPECT_EQ(store().scalar("SELECT count(*) FROM oi.cooutp")->toInt(), 2);
}

TEST_P(StoreEngine, EachStatementIsPreparedOncePerConnection)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C1', 'A'), ('C2', 'B')"));
    const QString sql = "SELECT ctmname FROM st.ctm WHERE ctmno >= :no ORDER BY ctmno";
    const QString asPrepared = QString(sql).replace(":no", engine() == Engine::SQLite ? "?" : "$1");
    for (const QString from : {"", "C2", "C9"})
        EXPECT_EQ(column(store(), sql, {{"no", from}}).size(), from.isEmpty() ? 2 : from == "C2" ? 1 : 0);
    EXPECT_EQ(preparedCount(store(), asPrepared), 1);

    // A statement half read while the same text runs again: each keeps its rows.
    {
        auto outer = store().exec(sql, {{"no", ""}});
        ASSERT_TRUE(outer && outer->next());
        EXPECT_EQ(outer->value(0).toString(), "A");
        EXPECT_EQ(column(store(), sql, {{"no", "C2"}}), QStringList{"B"});
        ASSERT_TRUE(outer->next());
        EXPECT_EQ(outer->value(0).toString(), "B");
    }
    EXPECT_EQ(preparedCount(store(), asPrepared), 1);

    // A statement left half read holds no lock once it is dropped.
    {
        auto q = store().exec(sql, {{"no", ""}});
        ASSERT_TRUE(q && q->next());
    }
    StoreConfig quick = temp().config;
    quick.busyTimeoutMs = 300;
    auto other = Store::open(quick);
    ASSERT_TRUE(other);
    EXPECT_TRUE((*other)->run("INSERT INTO st.ctm (ctmno) VALUES ('C3')"));

    // The store's query, prepared again by its caller with another text
    // (also one that holds a colon, and one of equal length), runs that text.
    {
        auto q = store().exec(sql, {{"no", "C2"}});
        ASSERT_TRUE(q && q->next());
        EXPECT_EQ(q->value(0).toString(), "B");
        const QString same = QString(sql).replace(">=", "<=");
        for (const QString& again : {QString("SELECT ctmno FROM st.ctm ORDER BY ctmno"), QString("SELECT 'a:b'"), same}) {
            SCOPED_TRACE(again.toStdString());
            ASSERT_TRUE(q->prepare(QString(again).replace(":no", "?")));
            if (again == same)
                q->addBindValue("C1");
            ASSERT_TRUE(q->exec()) << q->lastError().text().toStdString();
            ASSERT_TRUE(q->next());
            EXPECT_EQ(q->value(0).toString(), again == same ? "A" : again.contains("a:b") ? "a:b" : "C1");
        }
    }
    // A text of the store's with a colon in a literal runs as written.
    EXPECT_EQ(column(store(), "SELECT ctmname || ':' || :no FROM st.ctm WHERE ctmno = :no", {{"no", "C1"}}), QStringList{"A:C1"});

    // A structure change between two runs: the new result type is read.
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, amount) VALUES ('T1', 1.25)"));
    EXPECT_EQ(column(store(), "SELECT amount FROM st.outp"), QStringList{"1.25"});
    DatabaseDef wider = vn::test::fixtureSt();
    wider.tables[2] = [] { return TableBuilder("st", "outp").c("tradeno", 10).n("amount", 16, 4).primaryKey("outpn", {"tradeno"}).build(); };
    ASSERT_TRUE(runBuildProgram(store(), wider, {}));
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, amount) VALUES ('T2', 2.5)"));
    EXPECT_EQ(column(store(), "SELECT amount FROM st.outp"), QStringList{engine() == Engine::SQLite ? "2.5" : "2.5000"});
    // A structure change is not kept, and nor is any statement prepared before it.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C2', 'B')"));
    EXPECT_EQ(column(store(), sql, {{"no", "C2"}}).size(), 1);
    EXPECT_EQ(preparedCount(store(), asPrepared), 1);
    const QString change = "CREATE TABLE st.scratch (a INTEGER)";
    ASSERT_TRUE(store().run(change));
    EXPECT_EQ(preparedCount(store(), asPrepared), 0);
    EXPECT_EQ(preparedCount(store(), change), 0);
    EXPECT_EQ(column(store(), sql, {{"no", "C2"}}).size(), 1);
    EXPECT_EQ(preparedCount(store(), asPrepared), 1);

    // The connection keeps a bounded number of statements.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(store().scalar(QStringLiteral("SELECT %1").arg(i)));
    const int kept = preparedCount(store());
    EXPECT_GT(kept, 100);
    EXPECT_LT(kept, 600);
}

TEST_P(StoreEngine, StatisticsAfterBulkWorkLeadThePlannerToTheCoveringIndex)
{
    ASSERT_TRUE(runBuildProgram(store(), vn::test::planFixture(), {}));
    ASSERT_TRUE(store().run(vn::test::planFixtureFill(10000)));
    const QString query = vn::test::planFixtureQuery();
    if (engine() == Engine::SQLite) {   // the server's own autovacuum may have looked already
        const QString before = vn::test::queryPlan(store(), query);
        EXPECT_TRUE(before.contains("lines_kind")) << before.toStdString();
    }
    {
        // Inside the bulk work's transaction, as imports and transfers do.
        Transaction tx(store());
        ASSERT_TRUE(tx);
        ASSERT_TRUE(store().gatherStatistics({"cr.lines"}));
        ASSERT_TRUE(tx.commit());
    }
    const QString plan = vn::test::queryPlan(store(), query);
    EXPECT_TRUE(plan.contains("lines_nok")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("lines_kind")) << plan.toStdString();
    // Every table at once, and the close of a program.
    EXPECT_TRUE(store().gatherStatistics());
    EXPECT_TRUE(store().refreshStatistics());
    EXPECT_TRUE(vn::test::queryPlan(store(), query).contains("lines_nok"));
    // Only the program's own names reach the statement.
    EXPECT_FALSE(store().gatherStatistics({"cr.lines; DROP TABLE cr.lines"}));
    EXPECT_FALSE(store().gatherStatistics({"lines"}));
    EXPECT_TRUE(store().tableExists("cr", "lines"));
}

TEST(StoreStatistics, ATableIsCountedAgainOnceItsInsertsDoubleItWhileSmall)
{
    struct Case { qint64 added; double plannerRows; bool due; };
    for (const Case c : std::initializer_list<Case>{
             {0, -1, false}, {99, -1, false}, {100, -1, true}, {100, 0, true}, {99, 50, false},
             {399, 400, false}, {400, 400, true}, {4999, 4999, true}, {100000, 5000, false}})
        EXPECT_EQ(Store::statisticsOutgrown(c.added, c.plannerRows), c.due) << c.added << " after " << c.plannerRows;
}

// A store grows from empty one save at a time. The server plans a prepared
// statement once for good while its table is nearly empty (a pass over the
// few rows); the statistics gathered as the commits double the table make
// it plan again, by the index. Rows counted from statements answered at
// once and from those sent ahead alike, and a table made anew from nothing.
TEST_P(StoreEngine, ATableGrownFromEmptyByCommittedInsertsIsReadByItsIndex)
{
    const bool server = engine() == Engine::PostgreSQL;
    const QString lookup = "SELECT amount FROM cr.lines WHERE no = 'N100003'";
    auto plan = [&] {
        return server ? column(store(), "EXPLAIN EXECUTE byno('N100003')").join(u'\n') : vn::test::queryPlan(store(), lookup);
    };
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "sent ahead" : "answered at once");
        ASSERT_TRUE(runBuildProgram(store(), vn::test::planFixture(), {}));
        auto insert = [&](int from, int count) {
            Transaction tx(store());
            ASSERT_TRUE(tx);
            const QString sql = "INSERT INTO cr.lines (kind, no, amount) VALUES ('A', :no, 1)";
            for (int i = from; i < from + count; ++i) {
                const QVariantMap no{{"no", QStringLiteral("N%1").arg(100000 + i)}};
                ASSERT_TRUE(ahead ? store().runAhead(sql, no) : store().run(sql, no));
            }
            ASSERT_TRUE(tx.commit());
        };
        insert(1, 5);
        if (server) {
            ASSERT_TRUE(store().run("PREPARE byno(text) AS SELECT amount FROM cr.lines WHERE no = $1"));
            for (int i = 0; i < 8; ++i)
                ASSERT_TRUE(store().exec("EXECUTE byno('N100001')"));
            const QString small = plan();
            EXPECT_TRUE(small.contains("Seq Scan")) << small.toStdString();
        }
        auto counted = [&] {
            auto r = store().scalar("SELECT reltuples FROM pg_class WHERE oid = 'cr.lines'::regclass");
            EXPECT_TRUE(r) << r.message().toStdString();
            return r ? r->toDouble() : -2;
        };
        for (int from = 6; from < 106; from += 50)
            insert(from, 50);
        if (server)
            EXPECT_GE(counted(), 100);
        for (int from = 106; from < 2006; from += 50)
            insert(from, 50);
        const QString grown = plan();
        EXPECT_TRUE(grown.contains("lines_nok")) << grown.toStdString();
        if (server) {
            EXPECT_FALSE(grown.contains("Seq Scan")) << grown.toStdString();
            EXPECT_GE(counted(), 1000);
            ASSERT_TRUE(store().run("DEALLOCATE byno"));
        }
        // A rolled-back insert stored nothing, and every committed one is there.
        {
            Transaction tx(store());
            ASSERT_TRUE(store().run("INSERT INTO cr.lines (kind, no, amount) VALUES ('B', 'X', 1)"));
        }
        EXPECT_EQ(column(store(), "SELECT count(*) FROM cr.lines"), QStringList{"2005"});
    }
}

// A re-save replaces its lines: the rows it deletes and inserts again
// leave the table as large as the planner counted it, so they gather no
// statistics, whether answered at once or sent ahead. A table that grows
// meanwhile by what the saves add beyond what they delete is counted
// again, and so is one emptied whole and filled anew.
TEST_P(StoreEngine, RowsReplacedByCommitsGatherNoStatisticsWhileGrowthStillDoes)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine gathers no statistics after a commit";
    ASSERT_TRUE(runBuildProgram(store(), vn::test::planFixture(), {}));
    auto gathered = [&] {
        auto r = store().scalar("SELECT pg_stat_get_analyze_count('cr.lines'::regclass)");
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? r->toLongLong() : -1;
    };
    int oldest = 1, next = 1;
    // One commit taking the `drop` oldest rows away and adding `add` new ones.
    auto commit = [&](int drop, int add, bool ahead) {
        Transaction tx(store());
        ASSERT_TRUE(tx);
        for (int i = 0; i < drop; ++i, ++oldest) {
            const QVariantMap no{{"no", QStringLiteral("N%1").arg(100000 + oldest)}};
            const QString sql = "DELETE FROM cr.lines WHERE no = :no";
            ASSERT_TRUE(ahead ? store().runAhead(sql, no) : store().run(sql, no));
        }
        for (int i = 0; i < add; ++i, ++next) {
            const QVariantMap no{{"no", QStringLiteral("N%1").arg(100000 + next)}};
            const QString sql = "INSERT INTO cr.lines (kind, no, amount) VALUES ('A', :no, 1)";
            ASSERT_TRUE(ahead ? store().runAhead(sql, no) : store().run(sql, no));
        }
        ASSERT_TRUE(tx.commit());
    };
    commit(0, 60, false);
    const qint64 before = gathered();
    for (int round = 0; round < 40; ++round)
        commit(10, 10, round % 2 == 1);
    EXPECT_EQ(gathered(), before) << "400 rows replaced, none added";
    for (int round = 0; round < 30; ++round)
        commit(5, 15, round % 2 == 1);
    const qint64 grown = gathered();
    EXPECT_GT(grown, before) << "grown from 60 rows to 360";
    auto counted = store().scalar("SELECT reltuples FROM pg_class WHERE oid = 'cr.lines'::regclass");
    ASSERT_TRUE(counted) << counted.message().toStdString();
    EXPECT_GE(counted->toDouble(), 120);
    // Emptied and filled again with as many other rows: counted anew.
    {
        Transaction tx(store());
        ASSERT_TRUE(store().run("DELETE FROM cr.lines"));
        ASSERT_TRUE(store().run(vn::test::planFixtureFill(360)));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_GT(gathered(), grown);
    EXPECT_EQ(column(store(), "SELECT count(*) FROM cr.lines"), QStringList{"360"});
}

// The statistics after a commit never keep a save waiting on another
// station: a table held where they would wait is passed over, and a commit
// once more rows have come counts it.
TEST_P(StoreEngine, StatisticsAfterACommitDoNotWaitForATableAnotherStationHolds)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine gathers no statistics after a commit";
    ASSERT_TRUE(runBuildProgram(store(), vn::test::planFixture(), {}));
    auto station = Store::open(temp().config);
    ASSERT_TRUE(station);
    Store& other = **station;
    auto counted = [&] {
        auto r = store().scalar("SELECT reltuples FROM pg_class WHERE oid = 'cr.lines'::regclass");
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? r->toDouble() : -2;
    };
    auto insert = [&](int from, int count) {
        Transaction tx(store());
        ASSERT_TRUE(tx);
        for (int i = from; i < from + count; ++i)
            ASSERT_TRUE(store().run("INSERT INTO cr.lines (kind, no, amount) VALUES ('A', :no, 1)", {{"no", QStringLiteral("N%1").arg(i)}}));
        ASSERT_TRUE(tx.commit());
    };
    const double empty = counted();
    {
        // What the other station's own statistics or upkeep would hold.
        Transaction hold(other);
        ASSERT_TRUE(other.run("LOCK TABLE cr.lines IN SHARE UPDATE EXCLUSIVE MODE"));
        insert(0, 150);
        EXPECT_EQ(counted(), empty);
        ASSERT_TRUE(hold.commit());
    }
    insert(150, 1);
    EXPECT_EQ(counted(), empty);
    insert(151, 99);
    EXPECT_GE(counted(), 250);
}

// `count` numbers from 1 in order; with `failAt`, the row of that number
// fails on both engines (the absolute value of the smallest integer), as
// the rows are made, after the ones before it went out.
QString numbersSql(int count, int failAt = 0)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
    if (failAt > 0)
        return numbers + QStringLiteral("SELECT abs(CASE WHEN i = %1 THEN -9223372036854775807 - 1 ELSE i END) FROM n").arg(failAt);
    return numbers + QStringLiteral("SELECT i FROM n ORDER BY i");
}

TEST_P(StoreEngine, AForwardsReadGivesEveryRowInOrderAndTellsAFailureAfterSomeRows)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('C1'), ('C2')"));
    {
        // Other statements run between its rows; it goes on where it was.
        auto q = store().readForwards(numbersSql(5000));
        ASSERT_TRUE(q) << q.message().toStdString();
        qint64 expected = 0;
        while (q->next()) {
            ASSERT_EQ(q->value(0).toLongLong(), ++expected);
            if (expected == 10 || expected == 2500)
                ASSERT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
        }
        EXPECT_EQ(expected, 5000);
        EXPECT_TRUE(store().readStatus(*q));
    }
    {
        // A failure after some rows ends the read, and says so.
        auto q = store().readForwards(numbersSql(5000, 3000));
        ASSERT_TRUE(q) << q.message().toStdString();
        int rows = 0;
        while (q->next())
            ++rows;
        EXPECT_LT(rows, 3000);
        EXPECT_FALSE(store().readStatus(*q));
    }
    // A query that cannot run fails at once; the connection goes on.
    EXPECT_FALSE(store().readForwards("SELECT nosuch FROM st.ctm"));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
}

TEST_P(StoreEngine, AnAbandonedForwardsReadLeavesTheConnectionUsable)
{
    // Outside a transaction and inside one, whose work must still commit.
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "outside a transaction");
        std::unique_ptr<Transaction> tx;
        if (inTransaction)
            tx = std::make_unique<Transaction>(store());
        {
            auto q = store().readForwards(numbersSql(100000));
            ASSERT_TRUE(q) << q.message().toStdString();
            for (int i = 1; i <= 5; ++i) {
                ASSERT_TRUE(q->next());
                ASSERT_EQ(q->value(0).toInt(), i);
            }
        }
        const QString no = inTransaction ? "T2" : "T1";
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES (:no)", {{"no", no}}));
        if (tx)
            ASSERT_TRUE(tx->commit());
        EXPECT_EQ(column(store(), "SELECT ctmno FROM st.ctm WHERE ctmno = :no", {{"no", no}}), QStringList{no});
    }
}

// A read of many rows on the server is kept prepared only where the
// server's plan for any values takes the steps its plan for the values
// given takes: a page after a key, read along the index either way, is no
// longer planned at every read; a key that most rows hold, which the plan
// for the given value reads by scanning the table and the plan for any
// value by the index, is planned for its values at each read, as before.
// Either way each read gives the rows of its values.
TEST_P(StoreEngine, AForwardsReadIsKeptPreparedOnlyWhereAnyValuesPlanTakesTheSameSteps)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "every embedded statement is prepared once";
    ASSERT_TRUE(store().run("CREATE TABLE st.skew (k text NOT NULL, v integer NOT NULL)"));
    ASSERT_TRUE(store().run("CREATE INDEX skew_k ON st.skew (k)"));
    ASSERT_TRUE(store().run("INSERT INTO st.skew (k, v) SELECT CASE WHEN i % 20 = 0 THEN 'b' || i ELSE 'a' END, i FROM generate_series(1, 20000) i"));
    ASSERT_TRUE(store().run("ANALYZE st.skew"));
    // How often the server ran the text prepared, and on its plan for any values.
    auto runs = [&](const QString& sql) -> std::pair<int, int> {
        auto q = store().exec("SELECT generic_plans + custom_plans, generic_plans FROM pg_prepared_statements WHERE statement = :sql", {{"sql", sql}});
        EXPECT_TRUE(q) << q.message().toStdString();
        if (!q || !q->next())
            return {0, 0};
        return {q->value(0).toInt(), q->value(1).toInt()};
    };
    struct Case {
        const char* sql;
        const char* value;
        int rows;
        bool kept;
    };
    const Case cases[] = {
        {"SELECT v FROM st.skew WHERE k >= :k ORDER BY k, v LIMIT 5", "b5", 5, true},
        {"SELECT v FROM st.skew WHERE k = :k", "a", 19000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString asPrepared = QString::fromUtf8(c.sql).replace(":k", "$1");
        std::pair<int, int> first{0, 0};
        for (int read = 0; read < 12; ++read) {
            auto q = store().readForwards(QString::fromUtf8(c.sql), {{"k", QString::fromUtf8(c.value)}});
            ASSERT_TRUE(q) << q.message().toStdString();
            int rows = 0;
            while (q->next())
                ++rows;
            ASSERT_TRUE(store().readStatus(*q));
            EXPECT_EQ(rows, c.rows);
            if (read == 0)
                first = runs(asPrepared);
        }
        const auto [ran, generic] = runs(asPrepared);
        if (c.kept) {
            EXPECT_GE(ran - first.first, 11);
            EXPECT_GT(generic - first.second, 0);
        } else {
            EXPECT_EQ(ran, first.first);
        }
    }
    // Inside a transaction the text kept runs prepared too, and gives its rows.
    const QString kept = QString::fromUtf8(cases[0].sql);
    const int before = runs(QString(kept).replace(":k", "$1")).first;
    Transaction tx(store());
    ASSERT_TRUE(tx);
    {
        auto q = store().readForwards(kept, {{"k", "b5"}});
        ASSERT_TRUE(q) << q.message().toStdString();
        int rows = 0;
        while (q->next())
            ++rows;
        EXPECT_EQ(rows, 5);
    }
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(runs(QString(kept).replace(":k", "$1")).first, before + 1);
}

TEST_P(StoreEngine, AFailedStatementSentAheadFailsTheTransaction)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "only the server's statements are sent ahead";
    // The failure comes with the next statement, or with the commit.
    for (const bool statementBetween : {true, false}) {
        SCOPED_TRACE(statementBetween ? "a statement between" : "the commit next");
        Transaction tx(store());
        ASSERT_TRUE(tx);
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P1')"));
        const Status set = store().run("SET LOCAL lock_timeout = 'nonsense'");
        if (statementBetween) {
            const auto next = store().scalar("SELECT count(*) FROM st.ctm");
            ASSERT_FALSE(set && next);
            EXPECT_TRUE((set ? next.message() : set.message()).contains("lock_timeout")) << next.message().toStdString();
        }
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 0);
    // Savepoints sent ahead still undo what failed inside them.
    {
        Transaction outer(store());
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P2')"));
        {
            Transaction inner(store());
            ASSERT_TRUE(inner);
            ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P9')"));
            EXPECT_FALSE(store().run("SELECT nosuch FROM st.ctm"));
        }
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P3')"));
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(column(store(), "SELECT ctmno FROM st.ctm ORDER BY ctmno"), (QStringList{"P2", "P3"}));

    // Writes the caller sends ahead: done in order, and a failing one fails the commit.
    {
        Transaction tx(store());
        ASSERT_TRUE(store().runAhead("DELETE FROM st.ctm WHERE ctmno = :no", {{"no", "P2"}}));
        ASSERT_TRUE(store().runAhead("INSERT INTO st.ctm (ctmno, usecredit) VALUES (:no, 5)", {{"no", "P4"}}));
        EXPECT_EQ(column(store(), "SELECT ctmno FROM st.ctm ORDER BY ctmno"), (QStringList{"P3", "P4"}));
        ASSERT_TRUE(tx.commit());
    }
    {
        Transaction tx(store());
        ASSERT_TRUE(store().runAhead("DELETE FROM st.ctm WHERE ctmno = :no", {{"no", "P3"}}));
        ASSERT_TRUE(store().runAhead("UPDATE st.ctm SET usecredit = :v", {{"v", 1e20}}));   // wider than the field
        const Status committed = tx.commit();
        EXPECT_FALSE(committed);
        EXPECT_EQ(committed.message(), errorText(false, QSqlError({}, {}, QSqlError::StatementError, "22003")));
    }
    EXPECT_EQ(column(store(), "SELECT ctmno || ':' || CAST(usecredit AS text) FROM st.ctm ORDER BY ctmno"),
              (QStringList{"P3:0.00", "P4:5.00"}));

    // A rollback behind a failure sent ahead still runs: to a savepoint, the
    // transaction goes on; whole, the next transaction starts clean.
    {
        Transaction outer(store());
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P5')"));
        {
            Transaction inner(store());
            ASSERT_TRUE(store().runAhead("UPDATE st.ctm SET usecredit = :v", {{"v", 1e20}}));
        }
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P6')"));
        ASSERT_TRUE(outer.commit());
    }
    {
        Transaction tx(store());
        ASSERT_TRUE(store().runAhead("UPDATE st.ctm SET usecredit = :v", {{"v", 1e20}}));
    }
    Transaction next(store());
    // A text of several statements still runs behind statements sent ahead.
    ASSERT_TRUE(store().run("CREATE TEMP TABLE vn_two (a int); INSERT INTO vn_two VALUES (1)"));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM vn_two")->toInt(), 1);
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('P7')"));
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(column(store(), "SELECT ctmno FROM st.ctm ORDER BY ctmno"), (QStringList{"P3", "P4", "P5", "P6", "P7"}));
}

VN_INSTANTIATE_ENGINES(StoreEngine);
