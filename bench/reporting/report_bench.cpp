// A 1,000-page list report of 40 lines a page: time to the first preview
// page, time to the whole PDF, and the same text drawn with QPdfWriter
// directly, for comparison in the same run.
//
// The journal a user prints (`accounting::journal` laid out by `rpacc.vnr`)
// over a ten-year ledger of 1,000,000 lines: the time from the window's
// action to the first page drawn for a month, a year and ten years, and the
// whole report laid out, each beside its floor (see floorPrintedColumns);
// run the pairs through bench/pairs, e.g.
//   bench/pairs build/bench/reporting/bench_reporting journal/whole/ten_years floor/printed_columns/ten_years
// With VN_BENCH_PG set (an empty server database, kept filled between
// processes) the same for one year's journal of 333,000 lines on the server:
//   bench/pairs build/bench/reporting/bench_reporting journal/whole/server_year floor/printed_columns/server_year
#include "../benchsupport.h"
#include "../peakmemory.h"
#include "accounting/books.h"
#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "reporting/rowsource.h"
#include "schema/ga.h"
#include "store/store.h"
#include "store/transaction.h"

#include <QDir>
#include <libpq-fe.h>
#include <QFile>
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <functional>
#include <map>

using namespace vn;
using namespace vn::reporting;

namespace {

constexpr int kPages = 1000;
constexpr int kLinesPerPage = 40;
constexpr double kLine = 6.9; // mm: 40 lines fill an A4 page inside 10 mm margins

const ReportTable& rows()
{
    static const ReportTable t = [] {
        ReportTable t({store::FieldDef::of("ctmno", "C(10)"), store::FieldDef::of("ctmname", "C(40)"),
                       store::FieldDef::of("tradedate", "D"), store::FieldDef::of("amount", "N(14,2)")});
        for (int i = 0; i < kPages * kLinesPerPage; ++i) {
            const auto added = t.appendRow({QStringLiteral("C%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("客戶名稱%1號").arg(i),
                         QDate(2026, 1, 1).addDays(i % 365),
                         QVariant::fromValue(store::Decimal(std::int64_t(i) * 137 % 1000000, 2))});
            if (!added)
                qFatal("%s", qPrintable(added.message()));
        }
        return t;
    }();
    return t;
}

std::shared_ptr<const Layout> parsedLayout(const QString& text)
{
    auto r = parseLayout(text);
    if (!r)
        qFatal("bench layout: %s", qPrintable(r.message()));
    return std::make_shared<const Layout>(std::move(*r));
}

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> l = parsedLayout(QStringLiteral(
            "vnreport 1\npage size=A4 margins=10,10,10,10\nfont family=\"Noto Serif CJK TC\" size=10\n"
            "band detail height=6.9\n"
            "field x=0 y=0 w=30 h=6.9 expr=ctmno\n"
            "field x=32 y=0 w=70 h=6.9 expr=ctmname\n"
            "field x=105 y=0 w=30 h=6.9 expr=\"dtoc(tradedate)\"\n"
            "field x=140 y=0 w=50 h=6.9 align=right expr=\"fmt(amount, 2)\"\nend\n"));
    return l;
}

void BM_FirstPreviewPage(benchmark::State& state)
{
    const ReportTable& t = rows();
    QImage screen(1000, 1400, QImage::Format_RGB32);
    for (auto _ : state) {
        ReportDocument doc(layout(), &t, {});
        screen.fill(Qt::white);
        QPainter p(&screen);
        drawPage(p, *doc.page(0), 96 / 25.4);
    }
}
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond);

void BM_WholePdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const ReportTable& t = rows();
    for (auto _ : state) {
        ReportDocument doc(layout(), &t, {});
        if (!writePdf(doc, dir.filePath(QStringLiteral("engine.pdf"))))
            qFatal("bench PDF");
    }
}
BENCHMARK(BM_WholePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same texts at the same places, drawn straight onto a QPdfWriter.
void BM_DirectPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const ReportTable& t = rows();
    for (auto _ : state) {
        QPdfWriter pdf(dir.filePath(QStringLiteral("direct.pdf")));
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&pdf);
        const double px = pdf.resolution() / 25.4;
        p.scale(px, px);
        QFont font(QStringLiteral("Noto Serif CJK TC"));
        font.setPointSizeF(10 * 25.4 / pdf.logicalDpiY());
        p.setFont(font);
        for (int r = 0; r < t.rowCount(); ++r) {
            if (r > 0 && r % kLinesPerPage == 0)
                pdf.newPage();
            const double y = 10 + (r % kLinesPerPage) * kLine;
            p.drawText(QRectF(10, y, 30, kLine), Qt::AlignVCenter, t.value(r, 0).toString());
            p.drawText(QRectF(42, y, 70, kLine), Qt::AlignVCenter, t.value(r, 1).toString());
            p.drawText(QRectF(115, y, 30, kLine), Qt::AlignVCenter, t.value(r, 2).toDate().toString(QStringLiteral("yyyy/MM/dd")));
            p.drawText(QRectF(150, y, 50, kLine), Qt::AlignVCenter | Qt::AlignRight,
                       t.value(r, 3).value<store::Decimal>().toString(2));
        }
    }
}
BENCHMARK(BM_DirectPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the journal a user prints ------------------------------------------------

// The journal of a ledger of ten years (VN_BENCH_LINES lines, 1,000,000 by
// default: four lines a voucher, 300 named accounts), built once in a folder
// kept between processes (VN_BENCH_DIR, else the temporary folder), as
// `accounting::journal` gives it and `rpacc.vnr` lays it out.
constexpr int kJournalYears = 10;
const QDate kJournalStart(2016, 1, 1);

int journalLines()
{
    const int n = qEnvironmentVariableIntValue("VN_BENCH_LINES");
    return n > 0 ? n : 1000000;
}

// A ledger built once in a folder of its own kept between processes
// (VN_BENCH_DIR, else the temporary folder): the chart of 300 named
// accounts and what `fill` writes, in one transaction, the first time.
struct KeptLedger {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    QString dataDir;
    KeptLedger(const QString& name, const std::function<void(store::Store&)>& fill)
    {
        const QString base = qEnvironmentVariableIsSet("VN_BENCH_DIR") ? qEnvironmentVariable("VN_BENCH_DIR") : QDir::tempPath();
        const QString folder = QStringLiteral("%1/vn-bench-%2-%3").arg(base, name).arg(journalLines());
        dataDir = folder + QStringLiteral("/data");
        const bool filled = QFile::exists(folder + QStringLiteral("/filled"));
        if (!filled)
            QDir(folder).removeRecursively();
        QDir().mkpath(dataDir);
        store::StoreConfig c;
        c.dataDir = dataDir;
        store = std::move(store::Store::open(c).value());
        g.padMarks();
        g.setmark("3", core::m3_242_acamtdec, "2");
        if (filled)
            return;
        bench::must(schema::_indexga(*store, [](const QString&) {}));
        store::Transaction tx(*store);
        bench::must(store->run(QStringLiteral(
            "WITH RECURSIVE a(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM a WHERE k < 299) "
            "INSERT INTO ga.items (itemno, itemname, kindno) SELECT printf('%04d-000', 1100 + k), '科目名稱' || k, '11' FROM a")));
        fill(*store);
        bench::must(tx.commit());
        bench::must(store->gatherStatistics());
        QFile marker(folder + QStringLiteral("/filled"));
        if (!marker.open(QIODevice::WriteOnly))
            qFatal("cannot mark the folder %s", qPrintable(folder));
    }
};

struct Ledger : KeptLedger {
    Ledger()
        : KeptLedger(QStringLiteral("journal"), [](store::Store& st) {
            // Four lines a voucher, a debit or a credit each, spread evenly over the ten years.
            bench::must(st.run(QStringLiteral(
                "INSERT INTO ga.acitem (accno, accdate, indate, dc, itemno, pricea, priceb, memo, line_no) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT printf('A%09d', i / 4), date('2016-01-01', '+' || ((i / 4) * %2 / %3) || ' days'), "
                "date('2016-01-01', '+' || ((i / 4) * %2 / %3) || ' days'), CASE WHEN i % 2 = 0 THEN '1' ELSE '2' END, "
                "printf('%04d-000', 1100 + i % 300), CASE WHEN i % 2 = 0 THEN (i % 9973) * 1.25 ELSE 0 END, "
                "CASE WHEN i % 2 = 1 THEN ((i - 1) % 9973) * 1.25 ELSE 0 END, '摘要' || (i % 101), i % 4 + 1 FROM n")
                                       .arg(journalLines() - 1)
                                       .arg(kJournalYears * 365)
                                       .arg(journalLines() / 4)));
          })
    {
    }
};

Ledger& ledger()
{
    static Ledger l;
    return l;
}

// One year's journal on the server (VN_BENCH_PG): 333,000 lines of four a
// voucher over 2016 and the same 300 accounts, filled once into the empty
// database named there and kept for the later processes.
constexpr int kServerLines = 333000;

struct ServerLedger {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    store::StoreConfig config;
    ServerLedger()
    {
        const auto c = bench::benchServer();
        if (!c)
            qFatal("VN_BENCH_PG names no server");
        config = *c;
        store = std::move(store::Store::open(config).value());
        g.padMarks();
        g.setmark("3", core::m3_242_acamtdec, "2");
        auto stored = store->scalar(QStringLiteral("SELECT count(*) FROM ga.acitem"));
        if (stored && stored->toInt() == kServerLines)
            return;
        bench::must(schema::_indexga(*store, [](const QString&) {}));
        store::Transaction tx(*store);
        bench::must(store->run(QStringLiteral("INSERT INTO ga.items (itemno, itemname, kindno) SELECT to_char(1100 + k, 'FM0000') || '-000', "
                                              "'科目名稱' || k, '11' FROM generate_series(0, 299) k")));
        bench::must(store->run(QStringLiteral(
            "INSERT INTO ga.acitem (accno, accdate, indate, dc, itemno, pricea, priceb, memo, line_no) "
            "SELECT 'A' || to_char(i / 4, 'FM000000000'), to_char(date '2016-01-01' + (i / 4) * 365 / %2, 'YYYY-MM-DD'), "
            "to_char(date '2016-01-01' + (i / 4) * 365 / %2, 'YYYY-MM-DD'), CASE WHEN i % 2 = 0 THEN '1' ELSE '2' END, "
            "to_char(1100 + i % 300, 'FM0000') || '-000', CASE WHEN i % 2 = 0 THEN (i % 9973) * 1.25 ELSE 0 END, "
            "CASE WHEN i % 2 = 1 THEN ((i - 1) % 9973) * 1.25 ELSE 0 END, '摘要' || (i % 101), i % 4 + 1 "
            "FROM generate_series(0, %1) i")
                                   .arg(kServerLines - 1)
                                   .arg(kServerLines / 4)));
        bench::must(tx.commit());
        // Index-only reads need the visibility map as well as the statistics.
        bench::must(store->run(QStringLiteral("VACUUM ANALYZE")));
    }
};

ServerLedger& serverLedger()
{
    static ServerLedger l;
    return l;
}

// A layout of the program's report folder, read once.
std::shared_ptr<const Layout> programLayout(const QString& name)
{
    static std::map<QString, std::shared_ptr<const Layout>> read;
    auto& l = read[name];
    if (!l) {
        auto r = loadLayout(core::resourceDir() + QStringLiteral("/rpt/") + name + QStringLiteral(".vnr"));
        if (!r)
            qFatal("%s: %s", qPrintable(name), qPrintable(r.message()));
        l = std::make_shared<const Layout>(std::move(*r));
    }
    return l;
}

QDate periodEnd(int days) { return kJournalStart.addDays(days - 1); }

// The journal of the period as the print window builds it, over its layout.
std::unique_ptr<ReportDocument> journalDocument(store::Store& st, const core::Globals& g, QDate to)
{
    auto b = accounting::journal(st, g, {false, kJournalStart, to, QString()});
    bench::must(b.status());
    RunContext ctx;
    ctx.variables = b->variables;
    ctx.columnSums = b->columnSums;
    return std::make_unique<ReportDocument>(programLayout(QStringLiteral("rpacc")), b->stream, ctx);
}

// The window's action to the first page drawn on the screen.
void journalFirstPage(benchmark::State& state, int days)
{
    ledger();
    QImage screen(1400, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        auto doc = journalDocument(*ledger().store, ledger().g, periodEnd(days));
        screen.fill(Qt::white);
        QPainter p(&screen);
        drawPage(p, *doc->page(0), 96 / 25.4);
    }
}

// ---- the closed years' journal by entry date ----------------------------------

// The same ten years closed: as many lines in `hacitem`, four a voucher,
// each voucher's header in `hacc` entered up to four days after its date
// (so entry-date order is not number order) and each line with an entry
// date of its own, in a folder of its own kept between processes.
struct HistoryLedger : KeptLedger {
    HistoryLedger()
        : KeptLedger(QStringLiteral("history"), [](store::Store& st) {
            const QString day = QStringLiteral("date('2016-01-01', '+' || ((v * %1) / %2) || ' days')").arg(kJournalYears * 365).arg(journalLines() / 4);
            bench::must(st.run(QStringLiteral(
                "INSERT INTO ga.hacc (accno, accdate, indate, memo) "
                "WITH RECURSIVE n(v) AS (SELECT 0 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                "SELECT printf('H%09d', v), %2, date(%2, '+' || ((v * 7) % 5) || ' days'), 'voucher' FROM n")
                                       .arg(journalLines() / 4 - 1)
                                       .arg(day)));
            bench::must(st.run(QStringLiteral(
                "INSERT INTO ga.hacitem (accno, accdate, indate, dc, itemno, pricea, priceb, memo, line_no) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1), m(i, v) AS (SELECT i, i / 4 FROM n) "
                "SELECT printf('H%09d', v), %2, date(%2, '+' || (i % 3) || ' days'), CASE WHEN i % 2 = 0 THEN '1' ELSE '2' END, "
                "printf('%04d-000', 1100 + i % 300), CASE WHEN i % 2 = 0 THEN (i % 9973) * 1.25 ELSE 0 END, "
                "CASE WHEN i % 2 = 1 THEN ((i - 1) % 9973) * 1.25 ELSE 0 END, '摘要' || (i % 101), i % 4 + 1 FROM m")
                                       .arg(journalLines() - 1)
                                       .arg(day)));
            // Each header's earliest entry of its number, as the year-end keeps it.
            bench::must(schema::fillFirstEntries(st));
          })
    {
    }
};

HistoryLedger& historyLedger()
{
    static HistoryLedger l;
    return l;
}

// The closed years' journal of the period by entry date, its first page
// drawn on the screen, as the history print window runs it.
void historyFirstPage(benchmark::State& state, QDate from, QDate to)
{
    HistoryLedger& l = historyLedger();
    QImage screen(1400, 1000, QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        auto b = accounting::journal(*l.store, l.g, {true, from, to, QString(), true});
        bench::must(b.status());
        RunContext ctx;
        ctx.variables = b->variables;
        ctx.columnSums = b->columnSums;
        ReportDocument doc(programLayout(QStringLiteral("rpacch")), b->stream, ctx);
        screen.fill(Qt::white);
        QPainter p(&screen);
        const Page* first = doc.page(0);
        if (!first)
            qFatal("history: no first page");
        pages = int(first->items.size());
        drawPage(p, *first, 96 / 25.4);
    }
    state.counters["items"] = pages;
}

// Its floor: the first page's lines of the headers entered in the period,
// by a plain join of the headers to their lines and to the chart, in entry
// date order, through the SQLite C API (every number once in the closed
// years, so no earliest header to find).
void floorHistoryFirstRows(benchmark::State& state, QDate from, QDate to, int limit)
{
    HistoryLedger& l = historyLedger();
    static sqlite3* db = bench::openRawFolder(l.dataDir);
    qint64 bytes = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = bench::prepareRaw(
            db, QStringLiteral("SELECT l.accdate, l.accno, l.itemno, i.itemname, l.memo, l.pricea, l.priceb, h.indate FROM ga.hacc h "
                               "JOIN ga.hacitem l ON l.accno = h.accno LEFT JOIN ga.items i ON i.itemno = l.itemno "
                               "WHERE h.indate >= ? AND h.indate <= ? ORDER BY h.indate, h.accno, l._rid LIMIT ?"));
        const QByteArray b = from.toString(Qt::ISODate).toUtf8(), e = to.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, 1, b.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, e.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, limit);
        while (vn::bench::nextRow(st)) {
            for (int c : {0, 1, 2, 3, 4, 7})
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            bytes += qint64(sqlite3_column_double(st, 5) + sqlite3_column_double(st, 6));
        }
        sqlite3_finalize(st);
    }
    benchmark::DoNotOptimize(bytes);
}

// Every page of the journal laid out with its texts, one after another.
void journalWhole(benchmark::State& state, store::Store& st, const core::Globals& g, QDate to)
{
    const double base = bench::startPeakHere();
    int pages = 0;
    for (auto _ : state) {
        auto doc = journalDocument(st, g, to);
        for (pages = 0; doc->page(pages); ++pages)
            ;
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = bench::peakSinceMegabytes(base);
}

// The journal's lines alone as its layout reads them (the printed columns),
// without laying out: the part of the whole report that is the store's.
void journalRead(benchmark::State& state, int days)
{
    Ledger& l = ledger();
    qint64 rows = 0;
    for (auto _ : state) {
        auto b = accounting::journal(*l.store, l.g, {false, kJournalStart, periodEnd(days), QString()});
        bench::must(b.status());
        QList<int> printed;
        for (const char* name : {"accdate", "accno", "itemno", "itemname", "memo", "pricea", "priceb"})
            printed.append(b->rows.column(QString::fromLatin1(name)));
        auto reader = b->stream->read({}, printed);
        QVariantList row;
        for (rows = 0; reader->next(row); ++rows)
            ;
        bench::must(reader->status());
    }
    state.counters["rows"] = double(rows);
}

const QDate kServerTo(2016, 12, 31);

// The floor on the server: the same columns and join as on SQLite, in one
// statement through libpq, every value taken as the server's text.
void floorServerColumns(benchmark::State& state)
{
    ServerLedger& l = serverLedger();
    QString conn = QStringLiteral("dbname=%1 user=%2").arg(l.config.database, l.config.user);
    if (!l.config.host.isEmpty())
        conn += QStringLiteral(" host=") + l.config.host;
    if (l.config.port > 0)
        conn += QStringLiteral(" port=%1").arg(l.config.port);
    PGconn* db = PQconnectdb(conn.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK)
        qFatal("floor: %s", PQerrorMessage(db));
    const QByteArray sql = QStringLiteral("SELECT l.accdate, l.accno, l.itemno, i.itemname, l.memo, l.pricea, l.priceb FROM ga.acitem l "
                                          "LEFT JOIN ga.items i ON i.itemno = l.itemno WHERE l.accdate >= '%1' AND l.accdate <= '%2' "
                                          "ORDER BY l.accdate, l.accno, l._rid")
                               .arg(kJournalStart.toString(Qt::ISODate), kServerTo.toString(Qt::ISODate))
                               .toUtf8();
    qint64 bytes = 0;
    for (auto _ : state) {
        PGresult* r = PQexec(db, sql.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("floor: %s", PQerrorMessage(db));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < 7; ++c)
                bytes += PQgetlength(r, row, c) + (PQgetvalue(r, row, c)[0] != 0);
        PQclear(r);
    }
    benchmark::DoNotOptimize(bytes);
    PQfinish(db);
}

// The floor: the columns the journal prints, the account's name by a plain
// join, the lines of the period in the journal's order, read in one
// statement through the SQLite C API, every value taken as text or number.
qint64 rawPrintedColumns(int days, int limit)
{
    static sqlite3* db = bench::openRawFolder(ledger().dataDir);
    sqlite3_stmt* st = bench::prepareRaw(
        db, QStringLiteral("SELECT l.accdate, l.accno, l.itemno, i.itemname, l.memo, l.pricea, l.priceb FROM ga.acitem l "
                           "LEFT JOIN ga.items i ON i.itemno = l.itemno WHERE l.accdate >= ? AND l.accdate <= ? "
                           "ORDER BY l.accdate, l.accno, l._rid LIMIT ?"));
    const QByteArray from = kJournalStart.toString(Qt::ISODate).toUtf8(), to = periodEnd(days).toString(Qt::ISODate).toUtf8();
    sqlite3_bind_text(st, 1, from.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, to.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, limit);
    qint64 bytes = 0;
    while (vn::bench::nextRow(st)) {
        for (int c : {0, 1, 2, 3, 4})
            bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        bytes += qint64(sqlite3_column_double(st, 5) + sqlite3_column_double(st, 6));
    }
    sqlite3_finalize(st);
    return bytes;
}

void floorPrintedColumns(benchmark::State& state, int days, int limit)
{
    ledger();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += rawPrintedColumns(days, limit);
    benchmark::DoNotOptimize(bytes);
}

void registerJournal()
{
    if (bench::benchServer()) {
        benchmark::RegisterBenchmark("journal/whole/server_year",
                                     [](benchmark::State& s) { journalWhole(s, *serverLedger().store, serverLedger().g, kServerTo); })->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("floor/printed_columns/server_year", floorServerColumns)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    }
    const int rowsOnPage = 30;
    // The closed years by entry date: from the first day for a month, a
    // year and ten years, and the last year or six alone (where a number
    // entered in the period may have been entered before it too).
    const QDate lastYear = kJournalStart.addYears(kJournalYears - 1);
    for (const auto& [name, from, to] : {std::tuple{"month", kJournalStart, periodEnd(31)}, std::tuple{"year", kJournalStart, periodEnd(365)},
                                         std::tuple{"ten_years", kJournalStart, periodEnd(kJournalYears * 365)},
                                         std::tuple{"last_year", lastYear, lastYear.addYears(1).addDays(-1)},
                                         std::tuple{"last_six_years", lastYear.addYears(-5), lastYear.addYears(1).addDays(-1)}}) {
        benchmark::RegisterBenchmark((std::string("history/first_page/") + name).c_str(),
                                     [f = from, t = to](benchmark::State& s) { historyFirstPage(s, f, t); })
            ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("floor/history_first_rows/") + name).c_str(),
                                     [f = from, t = to, rowsOnPage](benchmark::State& s) { floorHistoryFirstRows(s, f, t, rowsOnPage); })
            ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
    }
    for (const auto& [name, days] : {std::pair{"month", 31}, std::pair{"year", 365}, std::pair{"ten_years", kJournalYears * 365}}) {
        benchmark::RegisterBenchmark((std::string("journal/first_page/") + name).c_str(),
                                     [d = days](benchmark::State& s) { journalFirstPage(s, d); })
            ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("floor/first_page_rows/") + name).c_str(),
                                     [d = days, rowsOnPage](benchmark::State& s) { floorPrintedColumns(s, d, rowsOnPage); })
            ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("journal/whole/") + name).c_str(),
                                     [d = days](benchmark::State& s) { journalWhole(s, *ledger().store, ledger().g, periodEnd(d)); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("journal/read/") + name).c_str(),
                                     [d = days](benchmark::State& s) { journalRead(s, d); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("floor/printed_columns/") + name).c_str(),
                                     [d = days](benchmark::State& s) { floorPrintedColumns(s, d, -1); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    registerJournal();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
