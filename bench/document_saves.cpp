// A sale saved through the real document protocol (the sales document set
// of `st`: 10 lines, stock out of the warehouse and the goods totals, the
// customer's credit, the open balance, the number taken by the save) next
// to the same writes made with the raw engine API on the same kind of store:
// the SQLite C API on a data folder, and libpq with the same statements on a
// durable PostgreSQL server. Each on an empty store and on one holding
// 100,000 sales of 10 lines. Both paths take the number inside the save's
// one transaction, under the counter's lock held to its end, as a document
// save does. On the server both sides gather, right after the commit, the
// statistics of a table their commits have doubled while small, as the
// store does, so that neither keeps a plan made while the tables were
// nearly empty.
// Only the save is timed; the entry of the document is not. The sale is
// also saved through the sales form's engine (`trade::TradeDocument`); each
// path and its floor are paired in alternating processes by the runner:
//   bench/pairs build/bench/bench_document_saves SaleThroughForm/sqlite/stored:0 SaleThroughSqliteApi/sqlite/stored:0
//
//   ninja -C build -j4 bench_document_saves
//   export VN_PG_DIR=/tmp/vn-pg-bench; eval "$(VN_PG_DURABLE=1 tests/pgserver start)"
//   VN_BENCH_PG="$VN_TEST_PG" build/bench/bench_document_saves --benchmark_enable_random_interleaving=true
//   VN_PG_DIR=/tmp/vn-pg-bench tests/pgserver stop
//
// Without VN_BENCH_PG the PostgreSQL pairs are skipped. The server must be
// durable (fsync and synchronous commit on: VN_PG_DURABLE=1 above), not the
// test server.
#include "benchsupport.h"
#include "benchstop.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/st.h"
#include "store/catalog.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/store.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>

using namespace vn;
using namespace vn::bench;
using store::Decimal;

namespace {

constexpr int kLines = 10;
constexpr int kIterations = 100;
const QDate kDate(2026, 12, 1);

QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

// The sale as its user enters it on the sales form: the customer, the
// warehouse and the date, and goods, quantity and price on each line.
QVariantMap enteredHeader() { return {{"ctmno", "C001"}, {"stno", "W1"}, {"tradedate", kDate}}; }
QVariantMap enteredLine(int k)
{
    return {{"line_no", k + 1}, {"goodno", QStringLiteral("G%1").arg(k)}, {"tradeqty", dec("2")}, {"saleprice", dec("50")}};
}
// The same sale as the form stores it (its totals from the lines, its
// currency, the header fields it copies into every line; every other field
// keeps its empty value): what the document protocol is given whole and the
// floor writes, so every path writes the same rows.
QVariantMap headerValues()
{
    QVariantMap h = enteredHeader();
    h.insert({{"amount", dec("1000")}, {"tamount", dec("1000")}, {"unpay", dec("1000")}, {"exrate", dec("1")}, {"curtype", "NTD"}});
    return h;
}
QVariantMap lineValues(int k)
{
    QVariantMap l = enteredLine(k);
    l.insert({{"ctmno", "C001"}, {"tradedate", kDate}, {"curtype", "NTD"}, {"exrate", dec("1")}});
    return l;
}

QByteArray libpqConnInfo(const store::StoreConfig& c, const QString& database)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(c.host).arg(c.port).arg(c.user, database).toUtf8();
}

// One store built for a run: `st` with its masters, and `stored` sales.
struct Folder {
    QTemporaryDir dir;
    store::StoreConfig config;
    std::unique_ptr<store::Store> store;

    Folder(bool server, int stored, const QString& name)
    {
        if (server) {
            config = *benchServer();
            config.database = QStringLiteral("vn_bench_") + name;
            PGconn* admin = PQconnectdb(libpqConnInfo(config, QStringLiteral("postgres")).constData());
            for (const QString& sql : {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)"),
                                       QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")}) {
                PGresult* r = PQexec(admin, sql.arg(config.database).toUtf8().constData());
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    must(store::Status::fail(QString::fromUtf8(PQerrorMessage(admin))));
                PQclear(r);
            }
            PQfinish(admin);
        } else {
            config.dataDir = dir.filePath(QStringLiteral("data"));
        }
        auto opened = store::Store::open(config);
        must(opened.status());
        store = std::move(opened.value());
        must(schema::_indexst(*store, {}));
        store->catalog().addDatabase(schema::stDefinition());
        must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
        for (int g = 0; g < kLines; ++g)
            must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, quantity) VALUES (:g, 1000000)"), {{"g", QStringLiteral("G%1").arg(g)}}));
        if (stored > 0)
            storeSales(stored);
    }

    // `count` earlier sales (H000001 …) of 10 lines each, set-based.
    void storeSales(int count)
    {
        const bool pg = config.engine == store::Engine::PostgreSQL;
        const QString numbers = pg ? QStringLiteral("SELECT 'H' || lpad(i::text, 6, '0') AS no FROM generate_series(1, %1) i").arg(count)
                                   : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                    "SELECT 'H' || substr('000000' || i, -6) AS no FROM n").arg(count);
        const QString lines = pg ? QStringLiteral("SELECT k FROM generate_series(0, 9) k")
                                 : QStringLiteral("WITH RECURSIVE m(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM m WHERE k < 9) SELECT k FROM m");
        must(store->run(QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, stno, tradedate, tamount, unpay) "
                                       "SELECT no, 'C001', 'W1', '2026-01-01', 1000, 1000 FROM (%1) s").arg(numbers)));
        must(store->run(QStringLiteral("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty) "
                                       "SELECT no, k + 1, 'G' || k, 1 FROM (%1) s CROSS JOIN (%2) t").arg(numbers, lines)));
    }
};

struct Screen;
struct RawRun;
// Stores, screens and raw connections live for the whole run, so the
// repetitions of one benchmark share the data (100,000 sales take a while to
// store); they go before the application does.
struct Kept {
    std::map<QString, std::unique_ptr<Folder>> folders;
    std::map<QString, std::unique_ptr<Screen>> screens;
    std::map<QString, std::unique_ptr<RawRun>> runs;
    void clear();
};
Kept& kept()
{
    static Kept k;
    return k;
}

Folder& folder(bool server, int stored, const QString& name)
{
    auto& f = kept().folders[name];
    if (!f)
        f = std::make_unique<Folder>(server, stored, name);
    return *f;
}

core::Globals& globals()
{
    static core::Globals g = [] {
        core::Globals x;
        x.padMarks();
        x.setmark("", core::m241_outpmode, "0");
        x.setmark("", core::m284_outpletter, "A");
        return x;
    }();
    return g;
}

// ---- through the document protocol -----------------------------------------------

struct Screen {
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<store::DocumentSet> doc;
};

void saleThroughDocument(benchmark::State& state, bool server, int stored, const QString& name)
{
    if (server && !benchServer()) {
        state.SkipWithError("VN_BENCH_PG not set");
        return;
    }
    Folder& f = folder(server, stored, name);
    auto& kept = ::kept().screens[name];
    if (!kept)
        kept = std::make_unique<Screen>();
    Screen& screen = *kept;
    if (!screen.doc) {
        screen.session = std::make_unique<store::DataSession>(*f.store);
        screen.doc = std::make_unique<store::DocumentSet>(*screen.session, trade::sale(globals()));
        must(screen.doc->open());
    }
    store::DocumentSet& doc = *screen.doc;
    for (auto _ : state) {
        state.PauseTiming();
        must(doc.appendNew());
        must(doc.header()->setValues(headerValues()));
        for (int k = 0; k < kLines; ++k) {
            must(doc.lines()->appendBlank());
            must(doc.lines()->setValues(lineValues(k)));
        }
        state.ResumeTiming();
        auto saved = doc.save();
        if (!saved) {
            vn::bench::stop(state, qPrintable(saved.message()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- through the sales form's engine ------------------------------------------------

// The sale as the sales form saves it: the form's widgetless engine
// (`trade::TradeDocument`, the output variant) on the same store, the same
// header and lines entered, only the save timed.
struct FormEngine {
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<trade::TradeDocument> doc;
};
std::map<QString, std::unique_ptr<FormEngine>>& formEngines()
{
    static std::map<QString, std::unique_ptr<FormEngine>> kept;
    return kept;
}

void saleThroughForm(benchmark::State& state, bool server, int stored, const QString& name)
{
    if (server && !benchServer()) {
        state.SkipWithError("VN_BENCH_PG not set");
        return;
    }
    Folder& f = folder(server, stored, name);
    auto& kept = formEngines()[name];
    if (!kept) {
        kept = std::make_unique<FormEngine>();
        kept->session = std::make_unique<store::DataSession>(*f.store);
        kept->doc = std::make_unique<trade::TradeDocument>(globals(), *kept->session, *trade::tradeVariant(QStringLiteral("output")));
        must(kept->doc->open());
    }
    trade::TradeDocument& doc = *kept->doc;
    for (auto _ : state) {
        state.PauseTiming();
        must(doc.startNew());
        must(doc.header().setValues(enteredHeader()));
        for (int k = 0; k < kLines; ++k) {
            must(doc.lines().appendBlank());
            must(doc.lines().setValues(enteredLine(k)));
        }
        state.ResumeTiming();
        auto saved = doc.save();
        if (!saved) {
            vn::bench::stop(state, qPrintable(saved.message()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- the same writes through the raw engine API -----------------------------------------

// The statements of one sale, positional parameters, as the protocol runs them.
struct SaleStatements {
    QString header, line;
    // Effects of the sale: warehouse rows appended, stock out, goods totals
    // out, the latest sale date raised, the credit taken up, the open balance.
    QString stockRows, stock, goods, lastout, credit, unpay;
    QStringList headerColumns, lineColumns;

    explicit SaleStatements(const store::Catalog& catalog)
    {
        auto insert = [](const store::TableDef& t, QStringList& columns) {
            QStringList marks;
            for (const auto& fd : t.fields) {
                columns.append(fd.name);
                marks.append(QStringLiteral("?"));
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.qualifiedName(), columns.join(u','), marks.join(u','));
        };
        header = insert(*catalog.table(QStringLiteral("st.outp")), headerColumns);
        line = insert(*catalog.table(QStringLiteral("st.opitem")), lineColumns);
        const QString service = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = l.goodno AND s.nonqty = 1)");
        stockRows = QStringLiteral("INSERT INTO st.dgoods (stno, goodno, quantity) SELECT DISTINCT ?, l.goodno, 0 FROM st.opitem l "
                                   "WHERE l.tradeno = ?%1 AND NOT EXISTS (SELECT 1 FROM st.dgoods d WHERE d.stno = ? AND d.goodno = l.goodno)")
                        .arg(service);
        const QString ofSale = QStringLiteral("goodno IN (SELECT l.goodno FROM st.opitem l WHERE l.tradeno = ?%1)").arg(service);
        stock = QStringLiteral("UPDATE st.dgoods SET quantity = round(quantity - (SELECT sum(l.tradeqty) FROM st.opitem l "
                               "WHERE l.tradeno = ? AND l.goodno = dgoods.goodno), 3) WHERE %1 AND stno = ?").arg(ofSale);
        const QString sameGoods = QStringLiteral("l.tradeno = ?%1 AND l.goodno = goods.goodno").arg(service);
        goods = QStringLiteral("UPDATE st.goods SET quantity = round(quantity - (SELECT sum(l.tradeqty) FROM st.opitem l "
                               "WHERE l.tradeno = ? AND l.goodno = goods.goodno), 3) WHERE %1").arg(ofSale);
        lastout = QStringLiteral("UPDATE st.goods SET lastout = ? WHERE lastout < ? AND EXISTS (SELECT 1 FROM st.opitem l WHERE %1)").arg(sameGoods);
        credit = QStringLiteral("UPDATE st.ctm SET usecredit = round(usecredit + ?, 3) WHERE ctmno = ?");
        unpay = QStringLiteral("UPDATE st.outp SET unpay = ? WHERE tradeno = ?");
    }
};

// The stored form of every field of a row: the values set, empty values elsewhere.
QVariantList rowValues(const store::Store& st, const char* table, const QStringList& columns, const QVariantMap& set)
{
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    QVariantList out;
    for (const QString& c : columns) {
        const store::FieldDef* fd = t->field(c);
        out.append(st.dialect().toSql(*fd, set.contains(c) ? *fd->coerce(set.value(c)) : fd->emptyValue()));
    }
    return out;
}

QString nextNumber(const QString& counter) { return QStringLiteral("A%1").arg(counter.mid(1, 5).toInt() + 1, 5, 10, QChar(u'0')); }

// One engine's raw statements: prepare once, run with values.
class RawEngine {
public:
    virtual ~RawEngine() = default;
    virtual int prepare(const QString& sql) = 0;
    virtual bool run(int statement, const QVariantList& values = {}) = 0;
    virtual QString text(int statement) = 0;   // the first column of the first row
};

class RawSqlite final : public RawEngine {
public:
    explicit RawSqlite(const QString& dataDir) : m_db(openRawFolder(dataDir)) {}
    ~RawSqlite() override
    {
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    int prepare(const QString& sql) override
    {
        m_statements.append(prepareRaw(m_db, sql));
        return int(m_statements.size()) - 1;
    }
    bool run(int statement, const QVariantList& values) override
    {
        sqlite3_stmt* s = bind(statement, values);
        const int rc = stepRaw(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    QString text(int statement) override
    {
        sqlite3_stmt* s = m_statements[statement];
        QString out;
        if (vn::bench::nextRow(s))
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
        return out;
    }

private:
    sqlite3_stmt* bind(int statement, const QVariantList& values)
    {
        sqlite3_stmt* s = m_statements[statement];
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            switch (v.metaType().id()) {
            case QMetaType::Double: sqlite3_bind_double(s, i + 1, v.toDouble()); break;
            case QMetaType::Int:
            case QMetaType::LongLong: sqlite3_bind_int64(s, i + 1, v.toLongLong()); break;
            default:
                if (v.isNull()) {
                    sqlite3_bind_null(s, i + 1);
                } else {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(s, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
        }
        return s;
    }
    sqlite3* m_db;
    QList<sqlite3_stmt*> m_statements;
};

class RawLibpq final : public RawEngine {
public:
    explicit RawLibpq(const QByteArray& conninfo) : m_conn(PQconnectdb(conninfo.constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            must(store::Status::fail(QString::fromUtf8(PQerrorMessage(m_conn))));
    }
    ~RawLibpq() override { PQfinish(m_conn); }
    int prepare(const QString& sql) override
    {
        QString numbered;
        int n = 0;
        for (QChar c : sql)
            numbered += c == u'?' ? QStringLiteral("$%1").arg(++n) : QString(c);
        const QByteArray name = "s" + QByteArray::number(m_count);
        PGresult* r = PQprepare(m_conn, name.constData(), numbered.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            must(store::Status::fail(QString::fromUtf8(PQerrorMessage(m_conn)) + numbered));
        PQclear(r);
        return m_count++;
    }
    bool run(int statement, const QVariantList& values) override
    {
        PGresult* r = exec(statement, values);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    }
    QString text(int statement) override
    {
        PGresult* r = exec(statement, {});
        const QString out = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return out;
    }

private:
    PGresult* exec(int statement, const QVariantList& values)
    {
        QList<QByteArray> texts;
        std::vector<const char*> params;
        for (const QVariant& v : values)
            texts.append(v.isNull() ? QByteArray() : v.toString().toUtf8());
        for (int i = 0; i < values.size(); ++i)
            params.push_back(values[i].isNull() ? nullptr : texts[i].constData());
        const QByteArray name = "s" + QByteArray::number(statement);
        return PQexecPrepared(m_conn, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
    }
    PGconn* m_conn;
    int m_count = 0;
};

// One store's raw connection with its statements prepared and its rows'
// values computed, kept for every repetition.
struct RawRun {
    std::unique_ptr<RawEngine> raw;
    QVariantList header;
    QList<QVariantList> lines;
    int headerNo = 0, lineNo = 0;
    QVariant date, amount;
    int begin = 0, commit = 0, counterRead = 0, counterWrite = 0;
    QList<int> counterLocks, documentLocks;
    int headerInsert = 0, lineInsert = 0, stockRows = 0, stock = 0, goods = 0, lastout = 0, credit = 0, unpay = 0;
    // The server store gathers the statistics of a table its commits have
    // doubled while small (Store::statisticsOutgrown), right after the
    // commit; the floor does the same with the same statements, so neither
    // side keeps a plan made while the tables were nearly empty.
    struct Grown {
        int perSale = 0;
        int counted = 0, gather = 0;
        qint64 added = 0;
        double plannerRows = -1;
        bool read = false;
        QString mark;
    };
    QList<Grown> grown;
    int quiet = 0, warnings = 0;

    RawRun(Folder& f, bool server)
    {
        const SaleStatements sql(f.store->catalog());
        header = rowValues(*f.store, "st.outp", sql.headerColumns, headerValues());
        for (int k = 0; k < kLines; ++k)
            lines.append(rowValues(*f.store, "st.opitem", sql.lineColumns, lineValues(k)));
        headerNo = int(sql.headerColumns.indexOf(QStringLiteral("tradeno")));
        lineNo = int(sql.lineColumns.indexOf(QStringLiteral("tradeno")));
        date = f.store->dialect().toSql(*f.store->catalog().table(QStringLiteral("st.outp"))->field(QStringLiteral("tradedate")), kDate);
        amount = f.store->dialect().toSql(*f.store->catalog().table(QStringLiteral("st.ctm"))->field(QStringLiteral("usecredit")), dec("1000"));
        const QStringList holdCounter = f.store->lockTableSql(QStringLiteral("st.stseqno"));
        QStringList holdDocument;
        for (const char* t : {"st.opitem", "st.dgoods"})
            holdDocument.append(f.store->lockTableSql(QLatin1String(t)));
        if (server) {
            raw = std::make_unique<RawLibpq>(libpqConnInfo(f.config, f.config.database));
        } else {
            f.store.reset();   // the raw connection is the only one on the folder
            raw = std::make_unique<RawSqlite>(f.config.dataDir);
        }
        // Both engines begin as the store does: a plain BEGIN, then the
        // counter's lock, which on SQLite is a write on `st` (the one file
        // the sale writes), so the commit flushes that file's journal alone;
        // a BEGIN IMMEDIATE would put all eight attached files in the commit.
        begin = raw->prepare(QStringLiteral("BEGIN"));
        commit = raw->prepare(QStringLiteral("COMMIT"));
        for (const QString& s : holdCounter)
            counterLocks.append(raw->prepare(s));
        for (const QString& s : holdDocument)
            documentLocks.append(raw->prepare(s));
        counterRead = raw->prepare(QStringLiteral("SELECT outseqno FROM st.stseqno LIMIT 1"));
        counterWrite = raw->prepare(QStringLiteral("UPDATE st.stseqno SET outseqno = ?"));
        headerInsert = raw->prepare(sql.header);
        lineInsert = raw->prepare(sql.line);
        stockRows = raw->prepare(sql.stockRows);
        stock = raw->prepare(sql.stock);
        goods = raw->prepare(sql.goods);
        lastout = raw->prepare(sql.lastout);
        credit = raw->prepare(sql.credit);
        unpay = raw->prepare(sql.unpay);
        if (server) {
            quiet = raw->prepare(QStringLiteral("SET client_min_messages = error"));
            warnings = raw->prepare(QStringLiteral("SET client_min_messages = warning"));
            for (const auto& [table, perSale] : {std::pair{"st.outp", 1}, std::pair{"st.opitem", kLines}}) {
                Grown g;
                g.perSale = perSale;
                g.counted = raw->prepare(QStringLiteral("SELECT concat(c.reltuples, ' ', pg_stat_get_last_analyze_time(c.oid), ' ', "
                                                        "pg_stat_get_last_autoanalyze_time(c.oid)) FROM pg_class c WHERE c.oid = to_regclass('%1')")
                                             .arg(QLatin1String(table)));
                g.gather = raw->prepare(QStringLiteral("ANALYZE (SKIP_LOCKED) %1").arg(QLatin1String(table)));
                grown.append(g);
            }
        }
        // The counter's record, as the numbering leaves it on a new store.
        if (raw->text(counterRead).isNull())
            raw->run(raw->prepare(QStringLiteral("INSERT INTO st.stseqno (outseqno) VALUES ('')")));
    }

    bool sale()
    {
        const QVariant w = QStringLiteral("W1");
        bool ok = raw->run(begin);
        for (int l : counterLocks)
            ok = ok && raw->run(l);
        const QString no = nextNumber(raw->text(counterRead));
        ok = ok && raw->run(counterWrite, {no});
        for (int l : documentLocks)
            ok = ok && raw->run(l);
        QVariantList h = header;
        h[headerNo] = no;
        ok = ok && raw->run(headerInsert, h);
        for (QVariantList l : lines) {
            l[lineNo] = no;
            ok = ok && raw->run(lineInsert, l);
        }
        ok = ok && raw->run(stockRows, {w, no, w}) && raw->run(stock, {no, no, w}) && raw->run(goods, {no, no})
            && raw->run(lastout, {date, date, no}) && raw->run(credit, {amount, QStringLiteral("C001")})
            && raw->run(unpay, {amount, no}) && raw->run(commit);
        for (Grown& g : grown)
            ok = ok && gatherOutgrown(g);
        return ok;
    }

    // The store's steps after a commit, for one table.
    bool gatherOutgrown(Grown& g)
    {
        g.added += g.perSale;
        if (!store::Store::statisticsOutgrown(g.added, g.plannerRows))
            return true;
        const QString before = raw->text(g.counted);
        if (g.read && before != g.mark)
            g.added = 0;
        g.read = true;
        g.mark = before;
        g.plannerRows = before.section(u' ', 0, 0).toDouble();
        if (!store::Store::statisticsOutgrown(g.added, g.plannerRows))
            return true;
        if (!raw->run(quiet) || !raw->run(g.gather) || !raw->run(warnings))
            return false;
        const QString after = raw->text(g.counted);
        if (after != g.mark) {
            g.added = 0;
            g.mark = after;
            g.plannerRows = after.section(u' ', 0, 0).toDouble();
        }
        return true;
    }
};

void saleThroughRawApi(benchmark::State& state, bool server, int stored, const QString& name)
{
    if (server && !benchServer()) {
        state.SkipWithError("VN_BENCH_PG not set");
        return;
    }
    auto& run = kept().runs[name];
    if (!run)
        run = std::make_unique<RawRun>(folder(server, stored, name), server);
    for (auto _ : state)
        if (!run->sale()) {
            vn::bench::stop(state, "a raw statement failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
}

void Kept::clear()
{
    formEngines().clear();
    screens.clear();
    runs.clear();
    folders.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each path next to its floor: engine, stored sales.
    for (const bool server : {false, true})
        for (const int stored : {0, 100000}) {
            const QString engine = server ? QStringLiteral("pg") : QStringLiteral("sqlite");
            const QString suffix = engine + u'_' + QString::number(stored);
            auto add = [&](const char* what, auto fn, const QString& name) {
                const std::string title = QStringLiteral("%1/%2/stored:%3").arg(QLatin1String(what), engine).arg(stored).toStdString();
                benchmark::RegisterBenchmark(title.c_str(),
                                             [=](benchmark::State& s) { fn(s, server, stored, name); })
                    ->Iterations(kIterations)
                    ->Repetitions(7)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            };
            add("SaleThroughDocument", saleThroughDocument, QStringLiteral("doc_") + suffix);
            add("SaleThroughForm", saleThroughForm, QStringLiteral("form_") + suffix);
            add(server ? "SaleThroughLibpq" : "SaleThroughSqliteApi", saleThroughRawApi, QStringLiteral("raw_") + suffix);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kept().clear();
    return 0;
}
