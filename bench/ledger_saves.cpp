// Journal voucher saves on the real path: 10,000 new vouchers of 6 lines
// each saved through `accounting::VoucherDocument` (the journal voucher
// screen's engine, no widgets) on the real `ga` database, SQLite with
// synchronous FULL: the voucher's steps, its number taken from the counter
// inside the save's transaction, the journal held, the header and lines
// written and the balance proved.
// The floor writes the same rows through the sqlite3 C API, one
// transaction per voucher begun as the store begins its own (a plain
// BEGIN, then the writes): the counter row, the header and its 6 lines.
//
// One process measures one side (`--side engine` or `--side floor`); run
// without `--side` the program runs `--rounds` rounds (default 5), each a
// floor process and an engine process one after the other, and prints
// each round's engine ÷ floor rate with their median and range. Goal: the
// engine at least 80 % of the floor's rate. With `--pg` (and VN_BENCH_PG
// set to a libpq "host=… port=… user=…" string) the engine side runs on
// PostgreSQL and its rate is reported alone (no goal).
//
//   ninja -C build bench_ledger_saves && build/bench/bench_ledger_saves
//   build/bench/bench_ledger_saves --side engine --saves 2000
#include "benchsupport.h"

#include "accounting/voucherdocument.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/ga.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace vn;

namespace {

constexpr int kLines = 6;

struct Line {
    const char* item;
    int debit;
    int credit;
};
// Six lines that balance: three debits, three credits.
constexpr Line kVoucher[kLines] = {{"6110-000", 100, 0}, {"6120-000", 250, 0}, {"6130-000", 50, 0},
                                   {"1101-000", 0, 200}, {"1102-000", 0, 150}, {"2101-000", 0, 50}};

// Voucher i's date: two months, as a month holds at most 9,999 numbers.
QDate dateOf(int i) { return QDate(2025, 3 + i % 2, 1 + (i / 2) % 28); }

std::optional<store::StoreConfig> serverConfig()
{
    auto server = bench::benchServer();
    if (!server)
        return std::nullopt;
    store::StoreConfig c = *server;
    if (c.database.isEmpty())
        c.database = QStringLiteral("postgres");
    return c;
}

// A fresh ledger: the `ga` database built, nothing stored.
std::unique_ptr<store::Store> freshLedger(const QString& dataDir, const std::optional<store::StoreConfig>& server)
{
    store::StoreConfig c;
    if (server)
        c = *server;
    else
        c.dataDir = dataDir;
    auto opened = store::Store::open(c);
    bench::must(opened.status());
    bench::must(schema::_indexga(**opened, [](const QString&) {}));
    if (server)
        for (const char* t : {"ga.acitem", "ga.acc", "ga.seqno"})
            bench::must((*opened)->run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
    return std::move(*opened);
}

// Saves per second through the voucher engine.
double engineRate(int saves, const std::optional<store::StoreConfig>& server)
{
    QTemporaryDir dir;
    auto st = freshLedger(dir.path(), server);
    core::Globals g;
    g.home = dir.path();
    g.padMarks();
    g._xtoday = QDate(2025, 3, 1);
    for (auto [name, pos, value] : std::initializer_list<std::tuple<const char*, int, const char*>>{
             {"3", core::m3_243_vchno, "0"}, {"3", core::m3_297_vchclean, "0"}, {"3", core::m3_348_mainsummary, "0"},
             {"3", core::m3_242_acamtdec, "2"}, {"2", core::m2_127_cashmark, "0"}})
        g.setmark(QString::fromLatin1(name), pos, QString::fromLatin1(value));
    store::DataSession session(*st);
    accounting::VoucherDocument doc(g, session, accounting::VoucherDocument::Kind::Journal);
    bench::must(doc.open());
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i) {
        bench::must(doc.startNew());
        bench::must(doc.header()->setValues({{QStringLiteral("accdate"), dateOf(i)}, {QStringLiteral("indate"), dateOf(i)}}));
        store::Cursor* lines = doc.lines();
        for (int l = 0; l < kLines; ++l) {
            bench::must(lines->appendBlank());
            bench::must(lines->setValues({{QStringLiteral("line_no"), l + 1},
                                          {QStringLiteral("itemno"), QString::fromLatin1(kVoucher[l].item)},
                                          {QStringLiteral("pricea"), QVariant::fromValue(store::Decimal(kVoucher[l].debit))},
                                          {QStringLiteral("priceb"), QVariant::fromValue(store::Decimal(kVoucher[l].credit))},
                                          {QStringLiteral("memo"), QStringLiteral("rent and wages")}}));
        }
        auto saved = doc.save();
        bench::must(saved.status());
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    auto stored = st->scalar(QStringLiteral("SELECT count(*) FROM ga.acitem"));
    if (!stored || stored->toInt() != saves * kLines)
        bench::must(store::Status::fail(QStringLiteral("the engine stored %1 lines").arg(stored ? stored->toInt() : -1)));
    return saves / seconds;
}

// Saves per second of the same rows through the sqlite3 C API.
double floorRate(int saves)
{
    QTemporaryDir dir;
    freshLedger(dir.path(), std::nullopt).reset();
    sqlite3* db = bench::openRawFolder(dir.path());
    sqlite3_stmt* begin = bench::prepareRaw(db, QStringLiteral("BEGIN"));
    sqlite3_stmt* commit = bench::prepareRaw(db, QStringLiteral("COMMIT"));
    sqlite3_stmt* counterNew = bench::prepareRaw(db, QStringLiteral("INSERT INTO ga.seqno (seqno) VALUES (:s)"));
    sqlite3_stmt* counter = bench::prepareRaw(db, QStringLiteral("UPDATE ga.seqno SET seqno = :s WHERE seqno = :old"));
    sqlite3_stmt* header = bench::prepareRaw(db, QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, memo, tpricea, tpriceb) "
                                                                "VALUES (:a, :d, :i, :m, :ta, :tb)"));
    sqlite3_stmt* line = bench::prepareRaw(db, QStringLiteral("INSERT INTO ga.acitem (accno, accdate, indate, line_no, itemno, pricea, priceb, memo) "
                                                              "VALUES (:a, :d, :i, :l, :it, :pa, :pb, :m)"));
    if (!begin || !commit || !counterNew || !counter || !header || !line)
        bench::must(store::Status::fail(QString::fromUtf8(sqlite3_errmsg(db))));
    QHash<QString, int> serials;
    auto text = [](sqlite3_stmt* s, int at, const QByteArray& v) { sqlite3_bind_text(s, at, v.constData(), int(v.size()), SQLITE_TRANSIENT); };
    const QByteArray memo("rent and wages");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i) {
        bench::stepRaw(begin);
        const QDate d = dateOf(i);
        const QString period = d.toString(QStringLiteral("yyMM"));
        const int serial = ++serials[period];
        const QByteArray taken = (period + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'))).toLatin1();
        if (serial == 1) {
            text(counterNew, 1, taken);
            bench::stepRaw(counterNew);
        } else {
            text(counter, 1, taken);
            text(counter, 2, (period + QStringLiteral("%1").arg(serial - 1, 4, 10, QLatin1Char('0'))).toLatin1());
            bench::stepRaw(counter);
        }
        const QByteArray accno = "A" + taken;
        const QByteArray date = d.toString(Qt::ISODate).toLatin1();
        text(header, 1, accno);
        text(header, 2, date);
        text(header, 3, date);
        text(header, 4, memo);
        sqlite3_bind_double(header, 5, 400);
        sqlite3_bind_double(header, 6, 400);
        bench::stepRaw(header);
        for (int l = 0; l < kLines; ++l) {
            text(line, 1, accno);
            text(line, 2, date);
            text(line, 3, date);
            sqlite3_bind_double(line, 4, l + 1);
            text(line, 5, QByteArray(kVoucher[l].item));
            sqlite3_bind_double(line, 6, kVoucher[l].debit);
            sqlite3_bind_double(line, 7, kVoucher[l].credit);
            text(line, 8, memo);
            bench::stepRaw(line);
        }
        if (bench::stepRaw(commit) != SQLITE_DONE)
            bench::must(store::Status::fail(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    for (sqlite3_stmt* s : {begin, commit, counterNew, counter, header, line})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return saves / seconds;
}

// One side in a process of its own: its rate on the child's output.
double childRate(const QString& side, int saves)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--side"), side, QStringLiteral("--saves"), QString::number(saves)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        bench::must(store::Status::fail(QStringLiteral("the %1 process failed").arg(side)));
    bool ok = false;
    const double rate = QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 1, 1).toDouble(&ok);
    if (!ok)
        bench::must(store::Status::fail(QStringLiteral("the %1 process answered no rate").arg(side)));
    return rate;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name, const QString& fallback) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const int saves = option("--saves", QStringLiteral("10000")).toInt();
    const QString side = option("--side", {});
    if (args.contains(QStringLiteral("--pg"))) {
        const auto server = serverConfig();
        if (!server)
            bench::must(store::Status::fail(QStringLiteral("--pg needs VN_BENCH_PG")));
        std::printf("engine-pg %.1f saves/s (%d vouchers of %d lines)\n", engineRate(saves, server), saves, kLines);
        return 0;
    }
    if (side == u"engine" || side == u"floor") {
        const double rate = side == u"engine" ? engineRate(saves, std::nullopt) : floorRate(saves);
        std::printf("%s %.3f\n", qPrintable(side), rate);
        return 0;
    }
    const int rounds = std::max(1, option("--rounds", QStringLiteral("5")).toInt());
    QList<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        const double floor = childRate(QStringLiteral("floor"), saves);
        const double engine = childRate(QStringLiteral("engine"), saves);
        ratios.append(engine / floor);
        std::printf("round %d: floor %.1f saves/s, engine %.1f saves/s, engine/floor %.3f\n", r + 1, floor, engine, engine / floor);
        std::fflush(stdout);
    }
    QList<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2] : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf("engine/floor over %d rounds of %d saves: median %.3f, range %.3f .. %.3f (goal >= 0.80)\n", rounds, saves, median,
                sorted.first(), sorted.last());
    return 0;
}
