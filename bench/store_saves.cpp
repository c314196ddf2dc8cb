// Document saves through the store next to the same statements made with the
// SQLite C API, on the same kind of data folder (seven attached files,
// rollback journal, synchronous FULL). One save: a header of 60 fields, 10
// lines of 40 fields, 10 stock increments and one customer increment, in one
// transaction, under a document number. Through the store the number is
// taken as a document save takes it: by the numbering, in a write of its own
// committed before the save's transaction (so a failed save can never give
// it to two stations); the raw floor takes it inside the save's transaction.
//
// The same kind of save through the trade-document engine (no widgets) on
// the real `st`: numbering mode "0", one customer, 10 goods in one
// warehouse, 10 lines, with the change log off and on. Documents pile up,
// so a re-read of the document list after each save shows here.
//
//   ninja -C build -j3 bench_store_saves && build/bench/bench_store_saves --benchmark_enable_random_interleaving=true
#include "core/changelog.h"
#include "benchstop.h"
#include "core/numbering.h"
#include "core/settingpositions.h"
#include "benchsupport.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "trade/tradedoc.h"
#include "store/buildprogram.h"
#include "store/store.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vn::store;
using namespace vn::bench;

namespace {

constexpr int kHeaderFields = 60;
constexpr int kLineFields = 40;
constexpr int kLines = 10;

// Field i of a wide table: texts, amounts and quantities in turn.
FieldDef wideField(const QString& prefix, int i)
{
    const QString name = prefix + QString::number(i);
    switch (i % 3) {
    case 0: return {name, FieldType::C, 20, 0};
    case 1: return {name, FieldType::N, 14, 2};
    default: return {name, FieldType::N, 14, 4};
    }
}

DatabaseDef benchSt()
{
    DatabaseDef def;
    def.name = QStringLiteral("st");
    def.tables = {
        [] { return TableBuilder("st", "stseqno").c("outseqno", 10).build(); },
        [] {
            TableDef t = TableBuilder("st", "outp").c("tradeno", 10).tag("outpn", {"tradeno"});
            for (int i = 1; i < kHeaderFields; ++i)
                t.fields.append(wideField(QStringLiteral("h"), i));
            return t;
        },
        [] {
            TableDef t = TableBuilder("st", "opitem").c("tradeno", 10).n("line_no", 5, 1).tag("opitemn", {"tradeno", "line_no"});
            for (int i = 2; i < kLineFields; ++i)
                t.fields.append(wideField(QStringLiteral("l"), i));
            return t;
        },
        [] { return TableBuilder("st", "goods").c("goodno", 20).n("quantity", 14, 4).tag("goodsn", {"goodno"}).build(); },
        [] { return TableBuilder("st", "ctm").c("ctmno", 10).n("usecredit", 14, 2).tag("ctmn", {"ctmno"}).build(); },
    };
    return def;
}

QString headerInsertSql(bool named)
{
    QStringList cols{"tradeno"}, marks{named ? ":tradeno" : "?"};
    for (int i = 1; i < kHeaderFields; ++i) {
        cols.append(QStringLiteral("h%1").arg(i));
        marks.append(named ? QStringLiteral(":h%1").arg(i) : QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO st.outp (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
}

QString lineInsertSql(bool named)
{
    QStringList cols{"tradeno", "line_no"}, marks{named ? ":tradeno" : "?", named ? ":line_no" : "?"};
    for (int i = 2; i < kLineFields; ++i) {
        cols.append(QStringLiteral("l%1").arg(i));
        marks.append(named ? QStringLiteral(":l%1").arg(i) : QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO st.opitem (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
}

const QString kCounterRead = QStringLiteral("SELECT outseqno FROM st.stseqno");
const QString kCounterWrite = QStringLiteral("UPDATE st.stseqno SET outseqno = :v");
const QString kStock = QStringLiteral("UPDATE st.goods SET quantity = round(quantity - :q, 4) WHERE goodno = :g");
const QString kCredit = QStringLiteral("UPDATE st.ctm SET usecredit = round(usecredit + :a, 2) WHERE ctmno = :c");

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    Folder()
    {
        StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(Store::open(c).value());
        must(runBuildProgram(*store, benchSt(), {}));
        must(store->run(QStringLiteral("INSERT INTO st.stseqno (outseqno) VALUES ('A00000')")));
        must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
        for (int g = 0; g < kLines; ++g)
            must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, quantity) VALUES (:g, 1000000)"), {{"g", QStringLiteral("G%1").arg(g)}}));
    }
};

void BM_SaveThroughStore(benchmark::State& state)
{
    Folder f;
    Store& s = *f.store;
    const QString hdr = headerInsertSql(true), line = lineInsertSql(true);
    QVariantMap h, l;
    for (int i = 1; i < kHeaderFields; ++i)
        h.insert(QStringLiteral("h%1").arg(i), i % 3 ? QVariant::fromValue(Decimal("12.34")) : QVariant(QStringLiteral("text")));
    for (int i = 2; i < kLineFields; ++i)
        l.insert(QStringLiteral("l%1").arg(i), i % 3 ? QVariant::fromValue(Decimal("1.5")) : QVariant(QStringLiteral("line")));
    for (auto _ : state) {
        auto taken = vn::core::getbotno(s, QStringLiteral("st.stseqno"), QStringLiteral("outseqno"), QStringLiteral("A"),
                                        vn::core::CounterUse::Take, {}, QStringLiteral("st.outp"), QStringLiteral("tradeno"));
        if (!taken) {
            vn::bench::stop(state, "number not taken");
            break;
        }
        const QString no = *taken;
        Transaction tx(s);
        h.insert(QStringLiteral("tradeno"), no);
        l.insert(QStringLiteral("tradeno"), no);
        Status written = s.run(hdr, h);
        for (int k = 0; k < kLines && written; ++k) {
            l.insert(QStringLiteral("line_no"), k + 1);
            written = s.run(line, l);
        }
        for (int k = 0; k < kLines && written; ++k)
            written = s.run(kStock, {{"q", QVariant::fromValue(Decimal("1.5"))}, {"g", QStringLiteral("G%1").arg(k)}});
        if (written)
            written = s.run(kCredit, {{"a", QVariant::fromValue(Decimal("123.45"))}, {"c", QStringLiteral("C001")}});
        if (written)
            written = tx.commit();
        if (!written) {
            vn::bench::stop(state, qPrintable(written.message()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SaveThroughSqliteApi(benchmark::State& state)
{
    Folder f;
    const QString dataDir = f.store->config().dataDir;
    f.store.reset();
    sqlite3* db = openRawFolder(dataDir);
    auto prep = [&](const QString& sql) { return prepareRaw(db, sql); };
    // The transaction begins as the store begins its own: a plain BEGIN and
    // a write on the one file the save writes (`st`), so the commit flushes
    // that file's journal alone, as the store's does; a BEGIN IMMEDIATE
    // would put all eight attached files in the commit.
    sqlite3_stmt* begin = prep(QStringLiteral("BEGIN"));
    sqlite3_stmt* touch = prep(QStringLiteral("DELETE FROM st.stseqno WHERE 0"));
    sqlite3_stmt* commit = prep(QStringLiteral("COMMIT"));
    sqlite3_stmt* cread = prep(kCounterRead);
    sqlite3_stmt* cwrite = prep(kCounterWrite);
    sqlite3_stmt* hdr = prep(headerInsertSql(false));
    sqlite3_stmt* line = prep(lineInsertSql(false));
    sqlite3_stmt* stock = prep(kStock);
    sqlite3_stmt* credit = prep(kCredit);
    auto done = [](sqlite3_stmt* st) { stepRaw(st); };
    for (auto _ : state) {
        done(begin);
        done(touch);
        oneRow(cread);
        const int next = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cread, 0))).mid(1).toInt() + 1;
        sqlite3_reset(cread);
        const QByteArray no = QStringLiteral("A%1").arg(next, 5, 10, QChar(u'0')).toUtf8();
        sqlite3_bind_text(cwrite, 1, no.constData(), -1, SQLITE_TRANSIENT);
        done(cwrite);
        sqlite3_bind_text(hdr, 1, no.constData(), -1, SQLITE_TRANSIENT);
        for (int i = 1; i < kHeaderFields; ++i) {
            if (i % 3)
                sqlite3_bind_double(hdr, i + 1, 12.34);
            else
                sqlite3_bind_text(hdr, i + 1, "text", -1, SQLITE_STATIC);
        }
        done(hdr);
        for (int k = 0; k < kLines; ++k) {
            sqlite3_bind_text(line, 1, no.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 2, k + 1);
            for (int i = 2; i < kLineFields; ++i) {
                if (i % 3)
                    sqlite3_bind_double(line, i + 1, 1.5);
                else
                    sqlite3_bind_text(line, i + 1, "line", -1, SQLITE_STATIC);
            }
            done(line);
        }
        for (int k = 0; k < kLines; ++k) {
            const QByteArray g = QStringLiteral("G%1").arg(k).toUtf8();
            sqlite3_bind_double(stock, 1, 1.5);
            sqlite3_bind_text(stock, 2, g.constData(), -1, SQLITE_TRANSIENT);
            done(stock);
        }
        sqlite3_bind_double(credit, 1, 123.45);
        sqlite3_bind_text(credit, 2, "C001", -1, SQLITE_STATIC);
        done(credit);
        done(commit);
    }
    for (sqlite3_stmt* st : {begin, touch, commit, cread, cwrite, hdr, line, stock, credit})
        sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

// A sales document of 10 lines saved through the engine, numbered by the counter.
void saveThroughEngine(benchmark::State& state, bool changeLog)
{
    QTemporaryDir dir;
    StoreConfig c;
    c.dataDir = dir.filePath(QStringLiteral("data"));
    std::unique_ptr<Store> st = std::move(Store::open(c).value());
    must(vn::schema::_indexst(*st, {}));
    st->catalog().addDatabase(vn::schema::stDefinition());
    must(st->run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
    for (int g = 0; g < kLines; ++g) {
        const QVariantMap goods{{"g", QStringLiteral("G%1").arg(g)}};
        must(st->run(QStringLiteral("INSERT INTO st.goods (goodno, listprice, quantity) VALUES (:g, 100, 1000000)"), goods));
        must(st->run(QStringLiteral("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W', :g, 1000000)"), goods));
    }
    vn::core::Globals g;
    g.home = dir.path();
    g.padMarks();
    g._xtoday = QDate(2026, 12, 1);
    g.setmark("", vn::core::m241_outpmode, "0");
    g.setmark("", vn::core::m284_outpletter, "S");
    g.setmark("", vn::core::m104_changelog, changeLog ? "1" : "0");
    if (changeLog)
        must(vn::core::crtvnlog(g));
    DataSession session(*st);
    vn::trade::TradeDocument doc(g, session, *vn::trade::tradeVariant(QStringLiteral("output")));
    must(doc.open());
    for (auto _ : state) {
        Status made = doc.startNew();
        if (made)
            made = doc.header().setValues({{"ctmno", "C001"}, {"stno", "W"}});
        for (int k = 0; k < kLines && made; ++k) {
            made = doc.lines().appendBlank();
            if (made)
                made = doc.lines().setValues({{"line_no", k + 1},
                                              {"goodno", QStringLiteral("G%1").arg(k)},
                                              {"tradeqty", QVariant::fromValue(Decimal("1.5"))},
                                              {"saleprice", QVariant::fromValue(Decimal("100"))}});
        }
        if (!made) {
            vn::bench::stop(state, qPrintable(made.message()));
            break;
        }
        auto saved = doc.save();
        if (!saved) {
            vn::bench::stop(state, qPrintable(saved.message()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SaveThroughEngine(benchmark::State& state) { saveThroughEngine(state, false); }
void BM_SaveThroughEngineWithChangeLog(benchmark::State& state) { saveThroughEngine(state, true); }

} // namespace

BENCHMARK(BM_SaveThroughEngine)->Iterations(10000)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThroughEngineWithChangeLog)->Iterations(10000)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThroughStore)->Iterations(3000)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThroughSqliteApi)->Iterations(3000)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
