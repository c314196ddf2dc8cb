// The service desk over 200,000 messages (2,000 of them open), 30,000
// customers and 300 staff, in the real tables:
//   Board/0  the open-message board opened: its one query with the staff
//            names joined, into its grid, coloured (the window is made and
//            started in each iteration, as a desktop click does);
//   Board/1  its 查詢資料 with a telephone filter, button to filled grid;
//   Callers  the customer search of the window for callers not on file on a
//            name fragment: whether anything matches, then its list opened
//            on its first page and its rows counted, as the window does;
// each next to its floor, the same selection as a plain SELECT through the
// sqlite3 C API reading the same columns (Callers also next to RawCallersPage,
// the count and the first page alone, which is what its window shows).
//
// Run each benchmark in a process of its own, alternating, e.g.
//   bench/pairs --rounds 5 build/bench/bench_service_desk BM_Board/0 BM_RawBoard/0 BM_Board/1 BM_RawBoard/1 BM_Callers BM_RawCallers
#include "benchstop.h"
#include "benchsupport.h"
#include "nodesktop.h"
#include "peakmemory.h"

#include "addons/servicedesk/deskboard.h"
#include "addons/servicedesk/deskcallers.h"
#include "framework/formenv.h"
#include "framework/matchlist.h"
#include "schema/schema.h"
#include "store/datasession.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace vn;

namespace {

constexpr int kMessages = 200000;
constexpr int kOpen = 2000;
constexpr int kCustomers = 30000;
constexpr int kStaff = 300;
const QDate kToday(2026, 3, 2);
const char* const kTelFilter = "2013";
const char* const kNameFragment = "客戶12";

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    sqlite3* raw = nullptr;
    core::Globals g;
    bench::NoDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;

    Data()
    {
        const QString data = dir.filePath(QStringLiteral("data"));
        store = bench::openBuiltFolder(data);
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'C' || (100000 + i), '客戶' || i, '02-' || (20000000 + i * 7), '台北市' || i || '號' FROM c")
                                   .arg(kCustomers)));
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.sales (salesno, salesname) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) SELECT 'S' || (1000 + i), '員工' || i FROM c")
                                   .arg(kStaff)));
        // Five years of messages, all closed but the last 2,000.
        bench::must(store->run(QStringLiteral(
            "INSERT INTO cr.svevent (tradeno, tradedate, tradetime, ctmno, ctmname, tel, askmemo, tsalesno, salesno, psalesno, clsmark, impmark) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'M' || (1000000 + i), date('%2', '-' || ((%1 - i) / 110) || ' days'), printf('%02d:%02d:00', i % 24, i % 60), "
            "'C' || (100001 + i % %3), '客戶' || (1 + i % %3), '02-' || (20000000 + (i % %3) * 7), '請回電 ' || i, "
            "'S' || (1001 + i % %4), 'S' || (1001 + (i * 7) % %4), 'S' || (1001 + (i * 3) % %4), "
            "CASE WHEN i > %1 - %5 THEN 0 ELSE 1 END, i % 10 FROM c")
                                   .arg(kMessages)
                                   .arg(kToday.toString(Qt::ISODate))
                                   .arg(kCustomers)
                                   .arg(kStaff)
                                   .arg(kOpen)));
        bench::must(store->gatherStatistics());
        raw = bench::openRawFolder(data);
        g.padMarks();
        g._xtoday = kToday;
        env = std::make_unique<framework::FormEnv>(g, *store, desktop);
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_Board(benchmark::State& state)
{
    Data& d = data();
    const bool filtered = state.range(0) == 1;
    int rows = 0;
    if (!filtered) {
        for (auto _ : state) {
            addons::DeskBoard board(*d.env, addons::messageBoardDef());
            board.resize(1366, 768);
            if (!board.start())
                qFatal("the board does not start");
            rows = board.rowCount();
            board.release();
        }
    } else {
        addons::DeskBoard board(*d.env, addons::messageBoardDef());
        board.resize(1366, 768);
        if (!board.start())
            qFatal("the board does not start");
        board.secondBox()->setText(QString::fromLatin1(kTelFilter));
        for (auto _ : state) {
            if (!board.query())
                qFatal("the query failed");
            rows = board.rowCount();
        }
    }
    state.counters["rows"] = rows;
    state.counters["peakMB"] = bench::peakMegabytes();
}

// The floor: the board's selection as one SELECT, every column it reads.
void BM_RawBoard(benchmark::State& state)
{
    Data& d = data();
    const bool filtered = state.range(0) == 1;
    QStringList columns{QStringLiteral("t._rid")};
    for (const QString& f : addons::messageBoard().shown)
        columns.append(QStringLiteral("t.") + f);
    for (const char* s : {"tsalesno", "psalesno", "salesno"})
        columns.append(QStringLiteral("(SELECT min(s.salesname) FROM st.sales s WHERE s.salesno = t.%1)").arg(QLatin1String(s)));
    const QString sql = QStringLiteral("SELECT %1 FROM cr.svevent t WHERE t.clsmark <> 1%2 ORDER BY t.tradedate, t.tradetime, t._rid")
                            .arg(columns.join(QStringLiteral(", ")), filtered ? QStringLiteral(" AND instr(t.tel, ?1) > 0") : QString());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.raw, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("raw: %s", sqlite3_errmsg(d.raw));
    const int n = int(columns.size());
    int rows = 0;
    for (auto _ : state) {
        if (filtered)
            sqlite3_bind_text(st, 1, kTelFilter, -1, SQLITE_STATIC);
        rows = 0;
        while (vn::bench::nextRow(st)) {
            for (int c = 0; c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = rows;
}

void BM_Callers(benchmark::State& state)
{
    Data& d = data();
    addons::CallerCriteria c;
    c.name = QString::fromUtf8(kNameFragment);
    int rows = 0;
    for (auto _ : state) {
        const framework::MatchSet set = addons::callerMatches(*d.store, addons::PartyKind::Customer, c);
        auto any = framework::anyOf(*d.store, set);
        if (!any || !*any)
            qFatal("the search found nothing");
        store::DataSession s(*d.store);
        s.values = set.values;
        auto cur = s.openViewDef(set.view, store::Buffering::None);
        if (!cur)
            qFatal("list: %s", qPrintable(cur.message()));
        rows = (*cur)->reccount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["peakMB"] = bench::peakMegabytes();
}

void BM_RawCallers(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(d.raw, "SELECT count(*) FROM st.ctm WHERE instr(ctmname, ?1) > 0", -1, &count, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(d.raw, "SELECT * FROM st.ctm WHERE instr(ctmname, ?1) > 0 ORDER BY ctmno", -1, &list, nullptr) != SQLITE_OK)
        qFatal("raw: %s", sqlite3_errmsg(d.raw));
    const QByteArray fragment = QByteArray(kNameFragment);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(count, 1, fragment.constData(), int(fragment.size()), SQLITE_STATIC);
        vn::bench::oneRow(count);
        benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
        sqlite3_reset(count);
        sqlite3_bind_text(list, 1, fragment.constData(), int(fragment.size()), SQLITE_STATIC);
        rows = 0;
        const int n = sqlite3_column_count(list);
        while (vn::bench::nextRow(list)) {
            for (int c = 0; c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(list, c));
            ++rows;
        }
        sqlite3_reset(list);
    }
    sqlite3_finalize(count);
    sqlite3_finalize(list);
    state.counters["rows"] = rows;
}

// The like-for-like floor of Callers: what the window shows, the count of
// the matches and the list's first page (the cursor's page of 100 rows in
// code order, every column read), each by one plain statement through the
// C API. The floor checks it found the rows the window lists.
void BM_RawCallersPage(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* page = nullptr;
    if (sqlite3_prepare_v2(d.raw, "SELECT count(*) FROM st.ctm WHERE instr(ctmname, ?1) > 0", -1, &count, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(d.raw, "SELECT _rid, * FROM st.ctm WHERE instr(ctmname, ?1) > 0 ORDER BY ctmno, _rid LIMIT 100", -1, &page, nullptr)
            != SQLITE_OK)
        qFatal("raw: %s", sqlite3_errmsg(d.raw));
    const QByteArray fragment = QByteArray(kNameFragment);
    int rows = 0, matches = 0;
    for (auto _ : state) {
        sqlite3_bind_text(count, 1, fragment.constData(), int(fragment.size()), SQLITE_STATIC);
        vn::bench::oneRow(count);
        matches = sqlite3_column_int(count, 0);
        sqlite3_reset(count);
        sqlite3_bind_text(page, 1, fragment.constData(), int(fragment.size()), SQLITE_STATIC);
        rows = 0;
        const int n = sqlite3_column_count(page);
        while (vn::bench::nextRow(page)) {
            for (int c = 0; c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(page, c));
            ++rows;
        }
        sqlite3_reset(page);
        if (rows != std::min(matches, 100)) {
            vn::bench::stop(state, "the page does not hold the matches");
            break;
        }
    }
    sqlite3_finalize(count);
    sqlite3_finalize(page);
    state.counters["rows"] = matches;
}

BENCHMARK(BM_Board)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Callers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCallers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCallersPage)->Unit(benchmark::kMillisecond);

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
