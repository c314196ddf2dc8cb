// The visit record over 250,000 visits (30,000 patients, one of them with
// 300 visits) with 3 to 10 lines on each of the three pages, SQLite, in the
// real tables and through the real path (VisitRecord, the document set the
// screen runs): opening on the first visit, going to the last and to a
// searched number, the history of the patient with 300 visits; each beside
// its floor, keyed SELECTs of the same rows through the sqlite3 C API.
// Then a visit saved with ten lines a page beside the same writes through
// the C API, and a 20 MB attachment stored with its visit beside one raw
// INSERT of the same encoded bytes.
//
// Run each benchmark in a process of its own, alternating, e.g.
//   bench/pairs build/bench/bench_clinic_visits Open Floor/open Browse Floor/browse Last Floor/last Search Floor/search \
//       History Floor/history Save Floor/save Attachment Floor/attachment
#include "benchsupport.h"
#include "benchstop.h"
#include "nodesktop.h"

#include "clinic/visit.h"
#include "core/settingpositions.h"
#include "clinic/visitwindows.h"
#include "framework/browselist.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <chrono>
#include <QFile>
#include <QTemporaryDir>

using namespace vn;

namespace {

constexpr int kVisits = 250000;
constexpr int kPatients = 30000;
const QDate kDate(2026, 3, 2);

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    sqlite3* raw = nullptr;
    core::Globals g;

    Data()
    {
        const QString data = dir.filePath(QStringLiteral("data"));
        store = bench::openBuiltFolder(data);
        // Patient C100001 has visits 1, 101, 201 … (300 below 30,000); the rest spread evenly.
        bench::must(store->run(QStringLiteral(
            "INSERT INTO rg.visias (tradeno, ctmno, ctmname, sex, datadate, tradetime, salesno, desc1, imaxno, imaxnom, imaxnoh) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'V' || substr('00000' || i, -6), CASE WHEN i % 100 = 1 AND i < 30000 THEN 'C100001' ELSE 'C' || (100001 + i % %2) END,"
            " '病人', 1, date('2021-01-01', '+' || (i / 137) || ' days'), '09:00', 'D' || (1 + i % 8), '主訴 ' || i, 10, 10, 10 FROM c")
                                   .arg(kVisits)
                                   .arg(kPatients)));
        for (const char* t : {"vitemm", "vitemh", "vitem"}) {
            const QString code = QLatin1String(t) == u"vitemm" ? QStringLiteral("icdno") : QLatin1String(t) == u"vitemh" ? QStringLiteral("cono") : QStringLiteral("goodno");
            bench::must(store->run(QStringLiteral(
                "INSERT INTO rg.%1 (tradeno, line_no, %2, pkno, datadate) "
                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %3), k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 10) "
                "SELECT 'V' || substr('00000' || i, -6), n, 'X' || n, n, '2026-01-01' FROM c JOIN k ON n <= 3 + i % 8")
                                       .arg(QLatin1String(t), code)
                                       .arg(kVisits)));
        }
        bench::must(store->run(QStringLiteral("UPDATE rg.rgseqno SET visseqno = 'V%1'").arg(kVisits)));
        bench::must(store->gatherStatistics());
        raw = bench::openRawFolder(data);
        g.padMarks();
        g._xtoday = kDate;
        g.setmark(QStringLiteral("5"), core::m5_276_visiasmode, QStringLiteral("0"));
        g.setmark(QStringLiteral("5"), core::m5_277_visiasletter, QStringLiteral("V"));
    }
};

Data& data()
{
    static Data d;
    return d;
}

// The floor of a visit shown: its header and its three pages by key.
int rawVisit(sqlite3* db, const char* headerSql, const QByteArray& key)
{
    int rows = 0;
    sqlite3_stmt* h = bench::prepareRaw(db, QLatin1String(headerSql));
    sqlite3_bind_text(h, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    QByteArray number;
    while (vn::bench::nextRow(h)) {
        number = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(h, 0)));
        for (int c = 0; c < sqlite3_column_count(h); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(h, c));
        ++rows;
    }
    sqlite3_finalize(h);
    for (const char* t : {"vitemm", "vitemh", "vitem"}) {
        sqlite3_stmt* l = bench::prepareRaw(db, QStringLiteral("SELECT * FROM rg.%1 WHERE tradeno = ?1 ORDER BY tradeno, line_no").arg(QLatin1String(t)));
        sqlite3_bind_text(l, 1, number.constData(), int(number.size()), SQLITE_STATIC);
        while (vn::bench::nextRow(l)) {
            for (int c = 0; c < sqlite3_column_count(l); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(l, c));
            ++rows;
        }
        sqlite3_finalize(l);
    }
    return rows;
}

void BM_Open(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        store::DataSession session(*d.store);
        clinic::VisitRecord r(d.g, session);
        bench::must(r.open());
        benchmark::DoNotOptimize(r.lines(clinic::VisitPage::Medicines).reccount());
    }
}

void BM_FloorOpen(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawVisit(d.raw, "SELECT * FROM rg.visias WHERE tradeno >= ?1 ORDER BY tradeno LIMIT 1", ""));
}

// Moves of an open record: to the last visit, to a searched number.
void BM_Move(benchmark::State& state)
{
    Data& d = data();
    store::DataSession session(*d.store);
    clinic::VisitRecord r(d.g, session);
    bench::must(r.open());
    const bool last = state.range(0) == 1;
    for (auto _ : state) {
        bench::must(r.header().first());
        bench::must(last ? r.header().last() : r.goTo(QStringLiteral("V123457")));
        benchmark::DoNotOptimize(r.lines(clinic::VisitPage::Medicines).reccount());
    }
}

void BM_FloorMove(benchmark::State& state)
{
    Data& d = data();
    const bool last = state.range(0) == 1;
    for (auto _ : state) {
        rawVisit(d.raw, "SELECT * FROM rg.visias WHERE tradeno >= ?1 ORDER BY tradeno LIMIT 1", "");
        benchmark::DoNotOptimize(last ? rawVisit(d.raw, "SELECT * FROM rg.visias WHERE tradeno >= ?1 ORDER BY tradeno DESC LIMIT 1", "")
                                      : rawVisit(d.raw, "SELECT * FROM rg.visias WHERE tradeno = ?1", "V123457"));
    }
}

void BM_History(benchmark::State& state)
{
    Data& d = data();
    int rows = 0;
    for (auto _ : state) {
        auto list = clinic::patientVisits(*d.store, QStringLiteral("C100001"));
        bench::must(list.status());
        rows = int(list->size());
    }
    state.counters["rows"] = rows;
}

void BM_FloorHistory(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* st = bench::prepareRaw(d.raw, QStringLiteral("SELECT * FROM rg.visias WHERE ctmno = ?1 ORDER BY _rid"));
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "C100001", 7, SQLITE_STATIC);
        while (vn::bench::nextRow(st))
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// A new visit with ten lines on each page, saved; each run stores one more.
void BM_Save(benchmark::State& state)
{
    Data& d = data();
    store::DataSession session(*d.store);
    clinic::VisitRecord r(d.g, session);
    bench::must(r.open());
    // The save is timed; the entry of its lines is the user's typing.
    for (auto _ : state) {
        state.PauseTiming();
        bench::must(r.startForPatient(QStringLiteral("C100002"), QStringLiteral("病人"), QDate(1990, 1, 1), 1, QString(), QStringLiteral("09:00")));
        for (int p = 0; p < 3; ++p) {
            store::Cursor& c = r.lines(clinic::VisitPage(p));
            for (int n = 1; n <= 10; ++n) {
                bench::must(c.appendBlank());
                bench::must(c.setValues({{QStringLiteral("line_no"), n}, {QLatin1String(clinic::pageCode(clinic::VisitPage(p))), QStringLiteral("X%1").arg(n)}}));
                bench::must(r.lineEntered(clinic::VisitPage(p), c.reccount() - 1));
            }
        }
        state.ResumeTiming();
        auto saved = r.save();
        bench::must(saved.status());
    }
}

void BM_FloorSave(benchmark::State& state)
{
    Data& d = data();
    int serial = 900000;
    for (auto _ : state) {
        const QByteArray number = "W" + QByteArray::number(++serial);
        vn::bench::execRaw(d.raw, "BEGIN IMMEDIATE");
        vn::bench::execRaw(d.raw, "UPDATE rg.rgseqno SET visseqno = visseqno");
        sqlite3_stmt* h = bench::prepareRaw(d.raw, QStringLiteral("INSERT INTO rg.visias (tradeno, ctmno, ctmname, sex, birthdate, datadate, tradetime, imaxno, imaxnom, imaxnoh)"
                                                                  " VALUES (?1, 'C100002', '病人', 1, '1990-01-01', '2026-03-02', '09' || char(58) || '00', 10, 10, 10)"));
        sqlite3_bind_text(h, 1, number.constData(), int(number.size()), SQLITE_STATIC);
        bench::stepRaw(h);
        sqlite3_finalize(h);
        for (const char* t : {"vitemm (tradeno, line_no, icdno, pkno, datadate)", "vitemh (tradeno, line_no, cono, pkno, datadate)",
                              "vitem (tradeno, line_no, goodno, pkno, datadate)"}) {
            sqlite3_stmt* l = bench::prepareRaw(d.raw, QStringLiteral("INSERT INTO rg.%1 VALUES (?1, ?2, ?3, ?2, '2026-03-02')").arg(QLatin1String(t)));
            for (int n = 1; n <= 10; ++n) {
                const QByteArray code = "X" + QByteArray::number(n);
                sqlite3_bind_text(l, 1, number.constData(), int(number.size()), SQLITE_STATIC);
                sqlite3_bind_int(l, 2, n);
                sqlite3_bind_text(l, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                bench::stepRaw(l);
            }
            sqlite3_finalize(l);
        }
        vn::bench::execRaw(d.raw, "COMMIT");
    }
}

QString bigFile(Data& d)
{
    const QString path = d.dir.filePath(QStringLiteral("scan.pdf"));
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray bytes("%PDF-1.4\n");
        bytes.append(QByteArray(20 * 1024 * 1024 - bytes.size(), 'x'));
        f.write(bytes);
    }
    return path;
}

void BM_Attachment(benchmark::State& state)
{
    Data& d = data();
    const QString path = bigFile(d);
    store::DataSession session(*d.store);
    clinic::VisitRecord r(d.g, session);
    bench::must(r.open());
    // The save is timed; choosing the file (read, judged, encoded once) is an action of its own.
    for (auto _ : state) {
        state.PauseTiming();
        bench::must(r.startForPatient(QStringLiteral("C100003"), QStringLiteral("病人"), QDate(), 1, QString(), QStringLiteral("09:00")));
        bench::must(r.chooseAttachment(1, path));
        state.ResumeTiming();
        bench::must(r.save().status());
    }
}

void BM_FloorAttachment(benchmark::State& state)
{
    Data& d = data();
    QFile f(bigFile(d));
    f.open(QIODevice::ReadOnly);
    const QByteArray encoded = f.readAll().toBase64();
    int serial = 0;
    for (auto _ : state) {
        const QByteArray number = "A" + QByteArray::number(++serial);
        vn::bench::execRaw(d.raw, "BEGIN IMMEDIATE");
        sqlite3_stmt* st = bench::prepareRaw(d.raw, QStringLiteral("INSERT INTO rg.vxattach (tradeno, rowno, filename, filesize, sha256, content) VALUES (?1, 1, 'scan.pdf', 0, '', ?2)"));
        sqlite3_bind_text(st, 1, number.constData(), int(number.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, encoded.constData(), int(encoded.size()), SQLITE_STATIC);
        bench::stepRaw(st);
        sqlite3_finalize(st);
        vn::bench::execRaw(d.raw, "COMMIT");
    }
}

// The browse list's first page, as the visit record's browse button opens
// it: through the registry, from the click to the modal window up with its
// first page read, the window kept from the form's earlier open.
void BM_Browse(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Data& d = data();
    bench::NoDesktop desktop;
    framework::FormEnv env(d.g, *d.store, desktop);
    framework::ScreenRegistry registry;
    clinic::registerVisitScreens(registry);
    env.registry = &registry;
    framework::StdForms caller(env, QStringLiteral("visias"));
    if (!caller.start())
        qFatal("the calling form did not start");
    std::unique_ptr<framework::BrowseList> window;
    Clock::time_point clicked;
    double seconds = 0;
    bool shown = false;
    env.runModal = [&](framework::StdForms& f) {
        auto& list = static_cast<framework::BrowseList&>(f);
        benchmark::DoNotOptimize(list.list()->value(QStringLiteral("salesname")));
        seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        shown = true;
        list.cancel();
    };
    auto open = [&] {
        shown = false;
        clicked = Clock::now();
        framework::openBrowseList(caller, QStringLiteral("lookvisiasbrs"), framework::BrowseList::sortable(clinic::visitBrowseSet()), window);
        return shown;
    };
    if (!open())
        qFatal("the browse list did not open");
    for (auto _ : state) {
        if (!open())
            vn::bench::stop(state, "the browse list did not open");
        state.SetIterationTime(seconds);
    }
    env.runModal = {};
    window.reset();
    caller.release();
}

// Its floor: the same first page (the columns shown, by number, a page of
// 100 rows with the doctor's name) through the C API.
void BM_FloorBrowse(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* st = bench::prepareRaw(d.raw, QStringLiteral(
        "SELECT v._rid, v.tradeno, v.datadate, v.rtradeno, v.ctmno, v.ctmname, v.salesno, COALESCE(s.salesname, '')"
        " FROM rg.visias v LEFT JOIN st.sales s ON s.salesno = v.salesno ORDER BY v.tradeno, v._rid LIMIT 100"));
    for (auto _ : state) {
        while (vn::bench::nextRow(st))
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

BENCHMARK(BM_Open)->Name("Open")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Browse)->Name("Browse")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBrowse)->Name("Floor/browse")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorOpen)->Name("Floor/open")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move)->Name("Last")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorMove)->Name("Floor/last")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move)->Name("Search")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorMove)->Name("Floor/search")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History)->Name("History")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorHistory)->Name("Floor/history")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Name("Save")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSave)->Name("Floor/save")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Attachment)->Name("Attachment")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorAttachment)->Name("Floor/attachment")->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
