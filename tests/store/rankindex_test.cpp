// A row's place in a long ordered view, counted from the store's sample of
// the order: every place a cursor answers equals a plain count of the rows
// before it, on both engines, whatever the sample and whatever changed
// since it was read (rows of another station, this station's own, rows of
// a transaction rolled back), and for an order no index serves.
#include "fixture_defs.h"
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/rankindex.h"
#include "store/transaction.h"

#include <QRegularExpression>
#include <functional>
#include <optional>

using namespace vn::store;
using vn::test::StoreTest;

namespace {

TableDef rankTable()
{
    return TableBuilder("st", "rkline")
        .c("code", 10)
        .n("line_no", 5, 0)
        .c("name", 20)
        .d("day")
        .i("seq")
        .tag("rklinen", {"code", "line_no"})
        .tag("rklined", {"day", "seq"});
}

DatabaseDef rankFixture()
{
    DatabaseDef def = vn::test::fixtureSt();
    def.tables.append(rankTable);
    def.views = {
        [] { return ViewBuilder("st", "rk_v", "st.rkline").allFieldsOf(rankTable()).orderBy("code, line_no").build(); },
        // One order term that many rows share: the row identity breaks the ties.
        [] { return ViewBuilder("st", "rk_cv", "st.rkline").allFieldsOf(rankTable()).orderBy("code").build(); },
        [] { return ViewBuilder("st", "rk_pv", "st.rkline").allFieldsOf(rankTable()).where("code >= :pkeyvalue").orderBy("code, line_no").build(); },
        // No index serves this order.
        [] { return ViewBuilder("st", "rk_nv", "st.rkline").allFieldsOf(rankTable()).orderBy("name").build(); },
        // A date, then a whole number.
        [] { return ViewBuilder("st", "rk_dv", "st.rkline").allFieldsOf(rankTable()).orderBy("day, seq").build(); },
    };
    return def;
}

// Codes in both letter cases, digits that sort as text, Chinese, an empty one.
const QStringList kCodes{"", "A", "A1", "A10", "A2", "B", "C", "Ca", "D", "a", "b", "z", "甲", "乙", "丙", "丁", "中文", "中", "Z9", "M"};

// What a user looks for: first and last keys, keys between the stored
// ones, past the last, before the first.
const QStringList kProbes{"", " ", "A", "A1", "A15", "A2", "B", "Bz", "C", "M", "N", "N3", "N50", "N96", "Z9", "a", "b", "c", "z", "{", "丁", "中", "中文", "乙", "甲", "齊"};

} // namespace

class RankIndexTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(runBuildProgram(store(), rankFixture(), {}));
        // A small sample, so a small table is long.
        store().ranks().setSampling(8, 40);
    }
    // The server reads a small table as it reads a long one: along the
    // order's index, not sorted whole.
    void readAlongIndexes()
    {
        if (engine() == Engine::PostgreSQL)
            ASSERT_TRUE(store().run("SET enable_seqscan = off"));
    }
    // Whether this engine's change marker moves only with this test's own
    // writes: the server's moves with every transaction on it, other tests'
    // running beside this one too, so how often a sample is read there is
    // not this test's to say (the places are checked either way).
    bool countsSamples() const { return engine() == Engine::SQLite; }
    void addRows(Store& s, int n, int from = 0)
    {
        // One commit: inside a transaction of the caller's, its savepoint.
        Transaction tx(s);
        ASSERT_TRUE(tx.status());
        for (int i = from; i < from + n; ++i)
            ASSERT_TRUE(s.run("INSERT INTO st.rkline (code, line_no, name) VALUES (:c, :l, :n)",
                              {{"c", kCodes[(i * 7) % kCodes.size()]}, {"l", i % 5}, {"n", QStringLiteral("N%1").arg((i * 13) % 97)}}));
        ASSERT_TRUE(tx.commit());
    }
    // The plain count: the rows before the first one whose field is not
    // less than the probe, plus one; past the last row, every row plus one.
    int expectedPlace(const QString& field, const QString& probe, const QString& where = {}, const QVariantMap& params = {})
    {
        // Texts are stored and bound right-trimmed.
        QString trimmed = probe;
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        QVariantMap p = params;
        p.insert("v", trimmed);
        const QString cond = where.isEmpty() ? QString() : QStringLiteral(" AND ") + where;
        return store().scalar(QStringLiteral("SELECT count(*) FROM st.rkline WHERE %1 < :v").arg(field) + cond, p)->toInt() + 1;
    }
    // The view as a browse list hands it, naming the own columns its order
    // rests on, opened and found in until its order is sampled.
    Cursor* openSampled(DataSession& session, const char* name, const QStringList& columns)
    {
        ViewDef view = *store().catalog().view(QLatin1String(name));
        for (const QString& column : columns)
            view.orderDepends.insert(column, {"st.rkline", "st.rkline." + column});
        Cursor* c = *session.openViewDef(view, Buffering::None, false);
        checkPlaces(*c, "code");
        checkPlaces(*c, "code");
        return c;
    }
    // Every probe found through the cursor stands at its plain count's
    // place, and so do the rows a few steps either side of it.
    void checkPlaces(Cursor& c, const QString& field, const QString& where = {}, const QVariantMap& params = {})
    {
        const int total = store().scalar("SELECT count(*) FROM st.rkline" + (where.isEmpty() ? QString() : " WHERE " + where), params)->toInt();
        for (const QString& probe : kProbes) {
            SCOPED_TRACE(QString("[" + probe + "] by " + field).toStdString());
            auto found = c.requery(field, probe);
            ASSERT_TRUE(found) << found.status().message().toStdString();
            const int place = expectedPlace(field, probe, where, params);
            EXPECT_EQ(c.recno(), place);
            EXPECT_EQ(c.reccount(), total);
            EXPECT_EQ(*found, place <= total);
            if (!*found)
                continue;
            for (int i = 0; i < 3 && c.next() && !c.eof(); ++i)
                EXPECT_EQ(c.recno(), place + i + 1);
            ASSERT_TRUE(c.requery(field, probe));
            for (int i = 1; i <= 3 && place - i >= 1; ++i) {
                ASSERT_TRUE(c.previous());
                EXPECT_EQ(c.recno(), place - i);
            }
        }
    }
};

TEST_P(RankIndexTest, FoundRowsStandWhereAPlainCountPutsThem)
{
    readAlongIndexes();
    addRows(store(), 400);
    DataSession session(store());
    for (const char* name : {"rk_v", "rk_cv"}) {
        SCOPED_TRACE(name);
        Cursor* c = *session.openView(QLatin1String(name), Buffering::None);
        // The first pass counts plainly and finds the view long; the second counts from the sample.
        checkPlaces(*c, "code");
        checkPlaces(*c, "code");
    }
    // The server's marker moves whenever a writing transaction ends
    // anywhere on it (another test's too), and a sample is read only once it
    // stands still: how often that happens there depends on the other tests.
    if (countsSamples())
        EXPECT_EQ(store().ranks().samplesRead(), 2);
    // A view's parameters are part of what is sampled.
    Cursor* pv = *session.openView("rk_pv", Buffering::None);
    for (const char* start : {"", "B", "甲"}) {
        session.pkeyvalue = QString::fromUtf8(start);
        checkPlaces(*pv, "code", "code >= :pkeyvalue", {{"pkeyvalue", session.pkeyvalue}});
        checkPlaces(*pv, "code", "code >= :pkeyvalue", {{"pkeyvalue", session.pkeyvalue}});
    }
    if (countsSamples())
        EXPECT_GE(store().ranks().samplesRead(), 4);
}

// An order of a date and a whole number, counted from its sample: each
// date found (before the first, between and on the stored ones, past the
// last) stands where a plain count puts it, and so do its neighbours.
TEST_P(RankIndexTest, PlacesInADateAndNumberOrderComeFromTheSample)
{
    readAlongIndexes();
    {
        Transaction tx(store());
        ASSERT_TRUE(tx.status());
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(store().run("INSERT INTO st.rkline (code, day, seq) VALUES ('C', :d, :s)",
                                    {{"d", QDate(2025, 1, 1).addDays((i * 7) % 40).toString(Qt::ISODate)}, {"s", (i * 11) % 13}}));
        ASSERT_TRUE(tx.commit());
    }
    DataSession session(store());
    ViewDef view = *store().catalog().view("rk_dv");
    for (const QString& column : {QStringLiteral("day"), QStringLiteral("seq")})
        view.orderDepends.insert(column, {"st.rkline", "st.rkline." + column});
    Cursor* c = *session.openViewDef(view, Buffering::None, false);
    const int answered = store().ranks().placesFromSamples();
    for (int pass = 0; pass < 3; ++pass)
        for (const QDate& day : {QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 1, 8), QDate(2025, 1, 20), QDate(2025, 2, 9), QDate(2025, 2, 10)}) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            auto found = c->requery("day", day);
            ASSERT_TRUE(found) << found.status().message().toStdString();
            const int place = store().scalar("SELECT count(*) FROM st.rkline WHERE day < :d", {{"d", day.toString(Qt::ISODate)}})->toInt() + 1;
            EXPECT_EQ(*found, place <= 300);
            EXPECT_EQ(c->recno(), place);
            if (!*found)
                continue;
            for (int i = 1; i <= 3 && c->next() && !c->eof(); ++i)
                EXPECT_EQ(c->recno(), place + i);
            ASSERT_TRUE(c->requery("day", day));
            for (int i = 1; i <= 3 && place - i >= 1; ++i) {
                ASSERT_TRUE(c->previous());
                EXPECT_EQ(c->recno(), place - i);
            }
        }
    // The order's own tables keep its marker standing on either engine.
    EXPECT_GT(store().ranks().placesFromSamples(), answered);
}

TEST_P(RankIndexTest, PlacesStayExactWhenRowsChangeAfterTheSample)
{
    readAlongIndexes();
    addRows(store(), 300);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    const int sampled = store().ranks().samplesRead();
    if (countsSamples())
        ASSERT_GE(sampled, 1);
    // Another station adds rows between the samples and deletes some: the
    // sample is mended from the table's row log, not read again.
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    addRows(*other, 60, 1000);
    ASSERT_TRUE(other->run("DELETE FROM st.rkline WHERE code = 'B' OR code = '中'"));
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    if (countsSamples())
        EXPECT_EQ(store().ranks().samplesRead(), sampled);
    // This station's own rows, committed.
    addRows(store(), 25, 2000);
    checkPlaces(*c, "code");
    // Rows of an open transaction count while it is open, and not after its rollback.
    {
        Transaction tx(store());
        ASSERT_TRUE(tx.status());
        addRows(store(), 40, 3000);
        checkPlaces(*c, "code");
        tx.rollback();
    }
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    // Every row gone: nothing is found, the place is past the end.
    ASSERT_TRUE(other->run("DELETE FROM st.rkline"));
    auto found = c->requery("code", "A");
    ASSERT_TRUE(found);
    EXPECT_FALSE(*found);
    EXPECT_EQ(c->recno(), 1);
    EXPECT_EQ(c->reccount(), 0);
}

// A view that names what its order rests on keeps its sample through
// writes that move none of it, this station's and another's, and mends it
// through those that do (on SQLite, where each changed row is seen). Every
// place stays exact whatever was written: this station's own changes of
// the order's column, rows added and removed, a change rolled back,
// another station's writes.
TEST_P(RankIndexTest, WritesThatMoveNoRowKeepTheSample)
{
    readAlongIndexes();
    addRows(store(), 300);
    DataSession session(store());
    Cursor* c = openSampled(session, "rk_cv", {"code"});
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    struct Write {
        const char* sql;
        bool otherStation;
        bool countedAnew;
    };
    const Write writes[] = {
        {"UPDATE st.rkline SET name = name || 'x' WHERE line_no = 1", false, false},
        {"UPDATE st.rkline SET code = code WHERE line_no = 2", false, false},
        {"UPDATE st.rkline SET code = 'A15' WHERE line_no = 0 AND code = 'B'", false, false},
        {"DELETE FROM st.rkline WHERE code = '中'", false, false},
        {"INSERT INTO st.rkline (code, line_no, name) VALUES ('A1', 9, 'new'), ('齊', 9, 'new')", false, false},
        {"UPDATE st.rkline SET name = 'y' WHERE line_no = 4", true, false},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.sql);
        checkPlaces(*c, "code");
        const int samples = store().ranks().samplesRead(), answered = store().ranks().placesFromSamples();
        ASSERT_TRUE((w.otherStation ? *other : store()).run(QString::fromUtf8(w.sql)));
        auto found = c->requery("code", "M");
        ASSERT_TRUE(found);
        EXPECT_EQ(c->recno(), expectedPlace("code", "M"));
        if (countsSamples()) {
            EXPECT_EQ(store().ranks().placesFromSamples() > answered, !w.countedAnew);
            EXPECT_EQ(store().ranks().samplesRead(), samples);
        }
        checkPlaces(*c, "code");
    }
    // A change of the order's column rolled back: counted, then gone.
    {
        Transaction tx(store());
        ASSERT_TRUE(tx.status());
        ASSERT_TRUE(store().run("UPDATE st.rkline SET code = 'Z9' WHERE code = 'A'"));
        checkPlaces(*c, "code");
        tx.rollback();
    }
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
}

// The narrow change marker a reader holds rows under (as the touch catalog
// does) moves with each of this station's own writes that adds or removes
// a row of a watched table or changes a watched column's value, whatever
// form the update takes, and with no other: an update setting only other
// columns, or a watched one to the value it held, leaves it as it was.
TEST_P(RankIndexTest, TheNarrowMarkerMovesWithEveryOwnChangeOfAWatchedValue)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the server gives no narrow marker";
    addRows(store(), 6);
    auto marker = [&]() -> QString {
        const QString sql = store().ranks().changeMarkerOf({"st.rkline", "st.rkline.name"});
        EXPECT_FALSE(sql.isEmpty());
        auto m = store().scalar("SELECT " + sql);
        EXPECT_TRUE(m);
        return m ? m->toString() : QString();
    };
    // Each run before a watch exists too, so that its statement is prepared
    // and kept before the marker's hook first sees it.
    struct Write {
        const char* sql;
        bool moves;
    };
    const Write writes[] = {
        {"UPDATE st.rkline SET seq = seq + 1", false},
        {"UPDATE st.rkline SET name = name", false},
        {"UPDATE st.rkline SET name = 'n' || seq WHERE _rid = 1", true},
        {"UPDATE st.rkline SET day = '2026-01-02', name = name || 'x' WHERE _rid = 2", true},
        {"UPDATE st.rkline SET (seq, name) = (SELECT seq + 1, 'r' || seq) WHERE _rid = 3", true},
        {"INSERT INTO st.rkline (_rid, code, name) VALUES (4, 'A', 'upsert' || random()) ON CONFLICT (_rid) DO UPDATE SET name = excluded.name", true},
        {"INSERT INTO st.rkline (_rid, code, name) VALUES (4, 'A', 'x') ON CONFLICT (_rid) DO UPDATE SET seq = seq + 1", false},
        {"INSERT INTO st.rkline (code, name) VALUES ('Q', 'added')", true},
        {"UPDATE st.rkline SET _rid = 1000 + _rid WHERE code = 'Q'", true},
        {"DELETE FROM st.rkline WHERE code = 'Q'", true},
    };
    for (const Write& w : writes)
        ASSERT_TRUE(store().run(QString::fromUtf8(w.sql)));
    auto check = [&](const char* when) {
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(when) + ": " + w.sql);
            const QString before = marker();
            ASSERT_TRUE(store().run(QString::fromUtf8(w.sql)));
            EXPECT_EQ(marker() != before, w.moves);
        }
    };
    check("kept statements");
    // A trigger's update of the watched column, from a statement that sets
    // another one: the trigger made by another station, so that this
    // station's statement kept from before is compiled again by the engine
    // as it runs.
    ASSERT_TRUE(store().run("UPDATE st.rkline SET day = :d WHERE _rid = 5", {{"d", "2026-01-31"}}));
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    ASSERT_TRUE(other->run("CREATE TRIGGER st.rk_named AFTER UPDATE OF day ON rkline "
                           "BEGIN UPDATE rkline SET name = 'on ' || new.day WHERE _rid = new._rid; END"));
    for (const char* day : {"2026-02-01", "2026-02-02"}) {
        const QString before = marker();
        ASSERT_TRUE(store().run("UPDATE st.rkline SET day = :d WHERE _rid = 5", {{"d", day}}));
        EXPECT_NE(marker(), before) << day;
        EXPECT_EQ(store().scalar("SELECT name FROM st.rkline WHERE _rid = 5")->toString(), QStringLiteral("on ") + day);
    }
    ASSERT_TRUE(other->run("DROP TRIGGER st.rk_named"));
    // After the table's structure changed: every statement compiled again,
    // the watch made again.
    ASSERT_TRUE(store().run("ALTER TABLE st.rkline ADD COLUMN extra TEXT NOT NULL DEFAULT ''"));
    check("after a structure change");
    const QString before = marker();
    ASSERT_TRUE(store().run("UPDATE st.rkline SET extra = 'e'"));
    EXPECT_EQ(marker(), before);
}

// This station's own rows added, removed and moved in the order mend the
// sample where it stands (on SQLite, where each changed row is seen), and
// so do another station's; what cannot be placed exactly drops it: a
// rollback, more rows than a mend takes. Every place is checked against the
// plain count either way, on both engines (the server always counts anew).
TEST_P(RankIndexTest, ThisStationsOwnChangesMendTheSampleInPlace)
{
    readAlongIndexes();
    addRows(store(), 300);
    store().ranks().setMostMended(20);
    DataSession session(store());
    Cursor* c = openSampled(session, "rk_v", {"code", "line_no"});
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    struct Write {
        std::function<void()> write;
        const char* what;
        bool mended;
    };
    auto sql = [this](const char* text) { return [this, text] { ASSERT_TRUE(store().run(QString::fromUtf8(text))); }; };
    const Write writes[] = {
        {sql("INSERT INTO st.rkline (code, line_no, name) VALUES ('A1', 9, 'new'), ('', 0, 'new'), ('齊', 9, 'new'), ('M', 3, 'new')"),
         "rows added at the start, between samples and past the end", true},
        {sql("DELETE FROM st.rkline WHERE code = '中' OR (code = 'A' AND line_no = 2)"), "rows removed", true},
        {sql("UPDATE st.rkline SET code = 'Z9' WHERE code = 'B' AND line_no < 2"), "keys moved forward", true},
        {sql("UPDATE st.rkline SET line_no = 0 WHERE code = 'Z9'"), "the second key moved", true},
        {sql("UPDATE st.rkline SET code = '' WHERE code = '甲'"), "keys moved to the empty key", true},
        {sql("UPDATE st.rkline SET _rid = _rid + 100000 WHERE _rid IN (SELECT _rid FROM st.rkline WHERE code = 'C' LIMIT 4)"), "rows renumbered",
         true},
        {[this] {
             addRows(store(), 5, 4000);
             ASSERT_TRUE(store().run("DELETE FROM st.rkline WHERE name = 'N' || ((4002 * 13) % 97)"));
         },
         "rows added in a transaction, one removed again", true},
        {[this] {
             Transaction tx(store());
             ASSERT_TRUE(tx.status());
             ASSERT_TRUE(store().run("DELETE FROM st.rkline WHERE code = 'C'"));
             tx.rollback();
         },
         "a removal rolled back", false},
        {[this] { addRows(store(), 25, 5000); }, "more rows than a mend takes", false},
        {[&] { addRows(*other, 3, 6000); }, "another station's rows", true},
        {[&] { addRows(*other, 25, 6100); }, "more of another station's rows than a mend takes", false},
        {sql("DELETE FROM st.rkline WHERE code = 'M'"), "rows removed again", true},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // The sample read again after the last drop.
        checkPlaces(*c, "code");
        checkPlaces(*c, "code");
        const int mended = store().ranks().samplesMended(), samples = store().ranks().samplesRead();
        w.write();
        auto found = c->requery("code", "M");
        ASSERT_TRUE(found);
        EXPECT_EQ(c->recno(), expectedPlace("code", "M"));
        if (countsSamples()) {
            EXPECT_EQ(store().ranks().samplesMended() > mended, w.mended);
            EXPECT_EQ(store().ranks().samplesRead(), samples);
        }
        checkPlaces(*c, "code");
    }
}

// A cursor over a view of its own table alone (a ledger's lines), opened
// without naming what its order rests on, is served as a browse list's
// is: writes that move no row keep the sample, those that add, remove or
// move rows mend it, this station's and another's alike. The place after
// each is the plain count's at the first, a middle and the last row.
TEST_P(RankIndexTest, APlainCursorOverItsOwnTableKeepsItsSampleThroughThisStationsWrites)
{
    readAlongIndexes();
    addRows(store(), 300);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    struct Write {
        const char* sql;
        bool otherStation;
        bool kept;      // answered from the sample as it was
        bool mended;
    };
    const Write writes[] = {
        {"UPDATE st.rkline SET name = name || 'x' WHERE line_no = 1", false, true, false},
        {"INSERT INTO st.rkline (code, line_no, name) VALUES ('A1', 9, 'new'), ('齊', 9, 'new')", false, true, true},
        {"UPDATE st.rkline SET code = 'Z9' WHERE code = 'B' AND line_no < 2", false, true, true},
        {"DELETE FROM st.rkline WHERE code = '中'", false, true, true},
        // Another station's write that moves no row leaves the sample as it was.
        {"UPDATE st.rkline SET name = 'y' WHERE line_no = 4", true, true, false},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.sql);
        checkPlaces(*c, "code");
        checkPlaces(*c, "code");
        const int samples = store().ranks().samplesRead(), answered = store().ranks().placesFromSamples(),
                  mended = store().ranks().samplesMended();
        ASSERT_TRUE((w.otherStation ? *other : store()).run(QString::fromUtf8(w.sql)));
        const int total = store().scalar("SELECT count(*) FROM st.rkline")->toInt();
        // The first row, a middle one and the last; the first ask after the
        // write says how it was answered.
        for (const char* probe : {"M", "", "甲"}) {
            SCOPED_TRACE(probe);
            auto found = c->requery("code", QString::fromUtf8(probe));
            ASSERT_TRUE(found);
            ASSERT_TRUE(*found);
            EXPECT_EQ(c->recno(), expectedPlace("code", QString::fromUtf8(probe)));
            if (countsSamples() && probe[0] == 'M') {
                EXPECT_EQ(store().ranks().placesFromSamples() > answered, w.kept);
                EXPECT_EQ(store().ranks().samplesMended() > mended, w.mended);
                EXPECT_EQ(store().ranks().samplesRead(), samples);
            }
        }
        ASSERT_TRUE(c->last());
        EXPECT_EQ(c->recno(), total);
        EXPECT_EQ(c->reccount(), total);
        checkPlaces(*c, "code");
    }
}

// Another station's writes reach this station's sample through the
// table's row log: rows it adds, removes, moves in the order or renumbers,
// in one transaction or several, mend the sample; a write that moves no
// row, or one rolled back, leaves it as it stood. What the log cannot
// place drops it, to be read again once the data stands still: more rows
// than a mend takes, a change of the table's structure. This station's
// own changes between them are counted once. After each, the first, a
// middle and the last row stand where a plain count puts them, on both
// engines (the server counts anew after any change).
TEST_P(RankIndexTest, AnotherStationsChangesMendTheSampleFromTheTablesLog)
{
    readAlongIndexes();
    addRows(store(), 300);
    store().ranks().setMostMended(20);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    auto on = [](Store& s, const char* text) { return [&s, text] { ASSERT_TRUE(s.run(QString::fromUtf8(text))); }; };
    struct Write {
        std::function<void()> write;
        const char* what;
        bool fromSample;   // the first place after it counted from the sample
        bool readAgain;    // the sample was read anew before the next write
    };
    const Write writes[] = {
        {on(*other, "INSERT INTO st.rkline (code, line_no, name) VALUES ('A1', 9, 'o'), ('', 0, 'o'), ('齊', 9, 'o'), ('M', 3, 'o')"),
         "rows added at the start, between samples and past the end", true, false},
        {on(*other, "DELETE FROM st.rkline WHERE code = '中' OR (code = 'A' AND line_no = 2)"), "rows removed", true, false},
        {on(*other, "UPDATE st.rkline SET code = 'Z9' WHERE code = 'B' AND line_no < 2"), "keys moved", true, false},
        {on(*other, "UPDATE st.rkline SET line_no = 0 WHERE code = 'Z9'"), "the second key moved", true, false},
        {on(*other, "UPDATE st.rkline SET _rid = _rid + 100000 WHERE _rid IN (SELECT _rid FROM st.rkline WHERE code = 'C' LIMIT 3)"),
         "rows renumbered", true, false},
        {on(*other, "UPDATE st.rkline SET name = name || 'x' WHERE line_no = 1"), "a change that moves no row", true, false},
        {[&] {
             addRows(store(), 2, 7000);
             addRows(*other, 3, 7100);
             ASSERT_TRUE(store().run("DELETE FROM st.rkline WHERE code = 'D'"));
         },
         "this station's rows and another's in turn", true, false},
        {[&] {
             Transaction tx(*other);
             ASSERT_TRUE(tx.status());
             ASSERT_TRUE(other->run("DELETE FROM st.rkline WHERE code = 'C'"));
             tx.rollback();
         },
         "another station's removal rolled back", true, false},
        {[&] { addRows(*other, 25, 7200); }, "more rows than a mend takes", false, true},
        {[&] {
             ASSERT_TRUE(other->run(engine() == Engine::SQLite ? QStringLiteral("CREATE INDEX st.rklinename ON rkline (name)")
                                                                : QStringLiteral("CREATE INDEX rklinename ON st.rkline (name)")));
         },
         "a change of the table's structure", false, true},
        {on(*other, "DELETE FROM st.rkline WHERE code = 'M'"), "rows removed after the sample was read again", true, false},
    };
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    // A second order of the same table, whose log entries hold other keys.
    // Its triggers change the file's structure, which drops the first
    // order's sample once: it is read again here.
    Cursor* byCode = *session.openView("rk_cv", Buffering::None);
    checkPlaces(*byCode, "code");
    checkPlaces(*byCode, "code");
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        const int samples = store().ranks().samplesRead(), answered = store().ranks().placesFromSamples();
        w.write();
        const int total = store().scalar("SELECT count(*) FROM st.rkline")->toInt();
        for (const char* probe : {"M", "", "甲"}) {
            SCOPED_TRACE(probe);
            auto found = c->requery("code", QString::fromUtf8(probe));
            ASSERT_TRUE(found);
            ASSERT_TRUE(*found);
            EXPECT_EQ(c->recno(), expectedPlace("code", QString::fromUtf8(probe)));
            if (countsSamples() && probe[0] == 'M')
                EXPECT_EQ(store().ranks().placesFromSamples() > answered, w.fromSample);
        }
        ASSERT_TRUE(c->last());
        EXPECT_EQ(c->recno(), total);
        EXPECT_EQ(c->reccount(), total);
        checkPlaces(*c, "code");
        checkPlaces(*c, "code");
        checkPlaces(*byCode, "code");
        checkPlaces(*byCode, "code");
        if (countsSamples())
            EXPECT_EQ(store().ranks().samplesRead() > samples, w.readAgain);
    }
}

// Other stations writing other tables, of the same file and of another,
// leave the sample of a walk over its own table standing on both engines
// (on the server too, where any commit moves the snapshot); their rows of
// this table added, removed and moved in the order mend it, and the first,
// a middle and the last row stand where a plain count puts them. A log
// entry that commits after others written later (a long transaction) is
// still seen.
TEST_P(RankIndexTest, OtherTablesCommitsLeaveTheSampleAndThisTablesAreSeen)
{
    readAlongIndexes();
    addRows(store(), 300);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    ASSERT_EQ(store().ranks().samplesRead(), 1);
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    auto late = temp().openAnother();
    late->catalog().addDatabase(rankFixture());
    ASSERT_TRUE(runBuildProgram(*other, vn::test::fixtureOi(), {}));
    // Begun before the sample's next snapshot, committed after others.
    std::optional<Transaction> longTx;
    auto on = [](Store& s, const char* text) { return [&s, text] { ASSERT_TRUE(s.run(QString::fromUtf8(text))); }; };
    struct Write {
        std::function<void()> write;
        const char* what;
        bool moved;     // mended, else it stood as it was, not even mended
    };
    const Write writes[] = {
        {on(*other, "INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C1', 'x')"), "another table of the same file", false},
        {on(*other, "INSERT INTO oi.cooutp (tradeno, amount) VALUES ('T1', 5)"), "a table of another file", false},
        {on(*other, "UPDATE st.rkline SET name = name || 'x' WHERE line_no = 3"), "this table's rows, no key moved", false},
        {on(*other, "INSERT INTO st.rkline (code, line_no, name) VALUES ('', 0, 'o'), ('M', 3, 'o'), ('齊', 9, 'o')"),
         "rows added at the start, in the middle and past the end", true},
        {on(*other, "DELETE FROM st.rkline WHERE code = 'A1' OR (code = '丙' AND line_no = 4)"), "rows removed", true},
        {on(*other, "UPDATE st.rkline SET code = 'Z9' WHERE code = 'B' AND line_no < 2"), "keys moved", true},
        {[&] {
             // The embedded engine has one writer at a time: there the
             // other station's rows come first.
             if (engine() == Engine::SQLite)
                 addRows(*other, 2, 9000);
             longTx.emplace(*late);
             ASSERT_TRUE(longTx->status());
             ASSERT_TRUE(late->run("INSERT INTO st.rkline (code, line_no, name) VALUES ('B', 1, 'late'), ('中', 2, 'late')"));
             if (engine() == Engine::PostgreSQL)
                 addRows(*other, 2, 9000);
         },
         "rows added while another station's transaction holds more", true},
        {[&] {
             ASSERT_TRUE(longTx->commit());
             longTx.reset();
         },
         "that transaction's rows, committed after the others", true},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        const int samples = store().ranks().samplesRead(), answered = store().ranks().placesFromSamples(),
                  mended = store().ranks().samplesMended();
        w.write();
        const int total = store().scalar("SELECT count(*) FROM st.rkline")->toInt();
        for (const char* probe : {"M", "", "甲"}) {
            SCOPED_TRACE(probe);
            auto found = c->requery("code", QString::fromUtf8(probe));
            ASSERT_TRUE(found);
            ASSERT_TRUE(*found);
            EXPECT_EQ(c->recno(), expectedPlace("code", QString::fromUtf8(probe)));
        }
        ASSERT_TRUE(c->last());
        EXPECT_EQ(c->recno(), total);
        EXPECT_EQ(c->reccount(), total);
        EXPECT_GT(store().ranks().placesFromSamples(), answered);
        if (w.moved) {
            EXPECT_GT(store().ranks().samplesMended(), mended);
        } else if (countsSamples()) {
            EXPECT_EQ(store().ranks().samplesMended(), mended);
        }
        EXPECT_EQ(store().ranks().samplesRead(), samples);
        checkPlaces(*c, "code");
    }
}

// The row log keeps its last 4096 entries: another station's changes that
// outrun it, in transactions that commit one after another while the
// sample waits, are not mended from what is left (on the server the
// entries let go are told by the letting go itself); the sample is read
// again, and every place stays exact on both engines.
TEST_P(RankIndexTest, ChangesThatOutrunTheRowLogDropTheSample)
{
    readAlongIndexes();
    addRows(store(), 300);
    store().ranks().setMostMended(50000);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    const int samples = store().ranks().samplesRead();
    ASSERT_EQ(samples, 1);
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    addRows(*other, 4500, 10000);
    addRows(*other, 300, 20000);
    addRows(*other, 4500, 30000);
    ASSERT_TRUE(c->requery("code", "M"));
    EXPECT_EQ(c->recno(), expectedPlace("code", "M"));
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    // The server lets go only of entries older than every running
    // transaction, other tests' too: there the log may still hold them all.
    if (countsSamples()) {
        EXPECT_EQ(store().ranks().samplesMended(), 0);
        EXPECT_EQ(store().ranks().samplesRead(), samples + 1);
    }
}

// A table made anew under its name (the old one renamed away, keeping its
// triggers) gets its own log triggers at the next sample: another
// station's rows added to it afterwards still mend the sample exactly.
TEST_P(RankIndexTest, ATableMadeAnewUnderItsNameLogsItsRowsAgain)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the row log is the embedded engine's";
    addRows(store(), 300);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    ASSERT_EQ(store().ranks().samplesRead(), 1);
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    // The table's and its indexes' own statements, under the new table's name.
    const QString table = other->scalar("SELECT sql FROM st.sqlite_master WHERE type = 'table' AND name = 'rkline'")->toString();
    QStringList indexes;
    auto q = other->exec("SELECT sql FROM st.sqlite_master WHERE type = 'index' AND tbl_name = 'rkline' AND sql IS NOT NULL");
    ASSERT_TRUE(q);
    while (q->next())
        indexes.append(q->value(0).toString().replace(QRegularExpression(R"x(^CREATE (UNIQUE )?INDEX\s+"?(\w+)"?\s+ON)x"),
                                                       R"x(CREATE \1INDEX st."\2_new" ON)x"));
    ASSERT_FALSE(indexes.isEmpty());
    ASSERT_TRUE(other->run("ALTER TABLE st.rkline RENAME TO rkline_old"));
    ASSERT_TRUE(other->run(QString(table).replace(QRegularExpression(R"x(^CREATE TABLE\s+"?rkline"?)x"), "CREATE TABLE st.rkline")));
    for (const QString& index : indexes)
        ASSERT_TRUE(other->run(index));
    ASSERT_TRUE(other->run("INSERT INTO st.rkline SELECT * FROM st.rkline_old"));
    // The sample is read anew over the new table, then another station adds rows.
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    EXPECT_EQ(store().ranks().samplesRead(), 2);
    const int answered = store().ranks().placesFromSamples();
    addRows(*other, 5, 8000);
    for (const char* probe : {"M", "", "甲"}) {
        SCOPED_TRACE(probe);
        auto found = c->requery("code", QString::fromUtf8(probe));
        ASSERT_TRUE(found);
        ASSERT_TRUE(*found);
        EXPECT_EQ(c->recno(), expectedPlace("code", QString::fromUtf8(probe)));
    }
    EXPECT_GT(store().ranks().placesFromSamples(), answered);
    checkPlaces(*c, "code");
}

TEST_P(RankIndexTest, AnOrderNoIndexServesIsCountedPlainly)
{
    addRows(store(), 200);
    DataSession session(store());
    Cursor* c = *session.openView("rk_nv", Buffering::None);
    checkPlaces(*c, "name");
    checkPlaces(*c, "name");
    EXPECT_EQ(store().ranks().samplesRead(), 0);
}

TEST_P(RankIndexTest, AStoreWrittenBetweenEveryFindIsNotWalkedEachTime)
{
    readAlongIndexes();
    addRows(store(), 400);
    DataSession session(store());
    Cursor* c = *session.openView("rk_v", Buffering::None);
    auto other = temp().openAnother();
    other->catalog().addDatabase(rankFixture());
    // Another station writes before every find: each find counts plainly,
    // none pays for a walk that the next write would throw away.
    for (int i = 0; i < 6; ++i) {
        addRows(*other, 1, 5000 + i);
        auto found = c->requery("code", "M");
        ASSERT_TRUE(found);
        EXPECT_EQ(c->recno(), expectedPlace("code", "M"));
    }
    EXPECT_EQ(store().ranks().samplesRead(), 0);
    // Once the data stands still the sample is read, once, and serves.
    checkPlaces(*c, "code");
    checkPlaces(*c, "code");
    if (engine() == Engine::SQLite)
        EXPECT_EQ(store().ranks().samplesRead(), 1);
}

VN_INSTANTIATE_ENGINES(RankIndexTest);
