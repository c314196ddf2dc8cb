// Interactive steps over 100,000 customers of 193 fields: open the editing
// set and show the first row, go to the last row, locate a key, and requery
// the picker list from a typed prefix; next to the plain SQL floor of a keyed
// one-row SELECT.
//
// The customer master on the same 100,000 customers, offscreen: open it on
// its first customer with its four lists, next and last, move to a
// searched number, the customer picker from a typed prefix, the browse
// list's cursor; and the query window's name search next to the same
// SELECTs run directly through the SQLite C API.
//
// Then a cursor over 1,000,000 voucher lines of `ga!acitem` (built by the
// real build program) in voucher order: open and show the first row, go to
// the last row, locate a voucher; each next to its floor, the same page read
// by the SQLite C API on the store's own connection; the row number after a
// locate, alone, with the row count, right after a change of this
// station's and after one of another station's (a memo, or a line added
// or taken away), next to a count of the rows before the row through the
// C API. The slowest single ask of the row number is reported beside the
// figure (the asks land all over the order). The process's peak
// memory is reported as a counter.
#include "nodesktop.h"
#include "benchstop.h"
#include "benchsupport.h"
#include "peakmemory.h"
#include "framework/browselist.h"
#include "framework/fpointer.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "masters/customerpickers.h"
#include "masters/customers.h"
#include "masters/customerscreen.h"
#include "masters/masterscreens.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/rg.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/datasession.h"
#include "store/rankindex.h"
#include "store/sqlitedriver.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTemporaryDir>

using namespace vn::store;

namespace {

constexpr int kCustomers = 100000;
constexpr int kVoucherLines = 1000000;
constexpr int kLinesPerVoucher = 10;

void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.message()));
}

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    Data()
    {
        StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(Store::open(c).value());
        // The customer master's databases, as the program builds them.
        for (const DatabaseDef& def : {vn::schema::stDefinition(), vn::schema::oiDefinition(), vn::schema::rgDefinition()})
            must(runBuildProgram(*store, def, {}));
        must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc) "
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                  "SELECT 'C' || (1000000 + i), '客戶' || i, '02-' || (20000000 + i), '台北市中正區' || i || '號' FROM c")
                       .arg(kCustomers)));
        if (!vn::schema::_indexga(*store, {}))
            qFatal("ga was not built");
        // Voucher "A1000000" … with ten lines each, stored in no particular order.
        must(store->run(QStringLiteral("INSERT INTO ga.acitem (accno, line_no, accdate, dc, itemno, pricea, priceb, memo) "
                                  "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                  "SELECT 'A' || (1000000 + (i * 7919) % %2 / %3), (i * 7919) % %2 % %3 + 1, "
                                  "'2024-' || substr('0' || (1 + i % 12), -2) || '-15', 'D', '1101' || (i % 7), i % 100000, 0, '摘要' || i FROM c")
                       .arg(kVoucherLines - 1)
                       .arg(kVoucherLines)
                       .arg(kLinesPerVoucher)));
        if (store->scalar(QStringLiteral("SELECT count(*) FROM ga.acitem"))->toInt() != kVoucherLines)
            qFatal("the voucher lines were not stored");
        // The voucher lines in voucher order, over every voucher.
        vouchers = vn::schema::MakeView_ACCITEM_V();
        vouchers.where.clear();
        vouchers.name = QStringLiteral("acitem_all");
        // The store's own embedded connection, for the floors.
        auto* driver = dynamic_cast<SqliteDriver*>(store->connection().driver());
        if (!driver)
            qFatal("the store has no embedded connection");
        raw = driver->connection();
    }
    ViewDef vouchers;
    sqlite3* raw = nullptr;
};

using vn::bench::NoDesktop;

// The customer screens over the benchmark's store.
struct Screens {
    vn::core::Globals g;
    NoDesktop desktop;
    vn::framework::ScreenRegistry registry;
    vn::framework::FormEnv env;
    explicit Screens(Store& st) : env(g, st, desktop)
    {
        g.padMarks();
        env.registry = &registry;
        vn::masters::registerCustomerScreens(registry);
        // Modal windows are started and read, never waited on.
        env.runModal = [](vn::framework::StdForms&) {};
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_KeyedSelectFloor(benchmark::State& state)
{
    Store& s = *data().store;
    int i = 0;
    for (auto _ : state) {
        auto q = s.exec(QStringLiteral("SELECT * FROM st.ctm WHERE ctmno = :k"), {{"k", QStringLiteral("C%1").arg(1000000 + 1 + (i++ * 7919) % kCustomers)}});
        benchmark::DoNotOptimize(q->next());
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_OpenEditingSetShowFirstRow(benchmark::State& state)
{
    Store& s = *data().store;
    for (auto _ : state) {
        DataSession session(s);
        Cursor* c = *session.openView(QStringLiteral("ctm_v"), Buffering::Row);
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_GoToLastRow(benchmark::State& state)
{
    for (auto _ : state) {
        // A freshly opened cursor: the last page is not in memory yet.
        state.PauseTiming();
        auto session = std::make_unique<DataSession>(*data().store);
        Cursor* c = *session->openView(QStringLiteral("ctm_v"), Buffering::Row);
        state.ResumeTiming();
        if (!c->last())
            vn::bench::stop(state, "last failed");
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_LocateKey(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openView(QStringLiteral("ctm_v"), Buffering::Row);
    int i = 0;
    for (auto _ : state) {
        auto found = c->locate(QStringLiteral("ctmno"), QStringLiteral("C%1").arg(1000000 + 1 + (i++ * 7919) % kCustomers));
        benchmark::DoNotOptimize(found);
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_RequeryPickerFromPrefix(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openView(QStringLiteral("ctm_sv"), Buffering::None, true);
    int i = 0;
    for (auto _ : state) {
        session.pkeyvalue = QStringLiteral("C10%1").arg((i++ * 37) % 100, 2, 10, QChar(u'0'));
        must(c->requery());
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

QString customerNo(int i) { return QStringLiteral("C%1").arg(1000000 + 1 + (i * 7919) % kCustomers); }

Screens& screens()
{
    static Screens s(*data().store);
    return s;
}

std::unique_ptr<vn::masters::CtmForm> openCustomerMaster()
{
    auto form = std::make_unique<vn::masters::CtmForm>(screens().env);
    if (!form->start({6, 1}))
        qFatal("the customer master did not start");
    return form;
}

void BM_CtmOpenOnFirstCustomer(benchmark::State& state)
{
    for (auto _ : state) {
        // The window's controls are made before it opens its data.
        state.PauseTiming();
        auto form = std::make_unique<vn::masters::CtmForm>(screens().env);
        state.ResumeTiming();
        if (!form->start({6, 1}))
            vn::bench::stop(state, "the customer master did not start");
        benchmark::DoNotOptimize(form->customer()->value(QStringLiteral("ctmname")));
        benchmark::DoNotOptimize(form->list(2)->reccount());
        state.PauseTiming();
        form->release();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

// One next and one last, each re-reading the four lists.
void BM_CtmNextAndLast(benchmark::State& state)
{
    auto form = openCustomerMaster();
    for (auto _ : state) {
        state.PauseTiming();
        if (!form->fpointer()->topClick())
            vn::bench::stop(state, "first failed");
        state.ResumeTiming();
        if (!form->fpointer()->nextClick() || !form->fpointer()->endClick())
            vn::bench::stop(state, "next or last failed");
        benchmark::DoNotOptimize(form->visits()->reccount());
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_CtmMoveToSearchedNumber(benchmark::State& state)
{
    auto form = openCustomerMaster();
    int i = 0;
    for (auto _ : state)
        if (!form->showCustomer(customerNo(i++)))
            vn::bench::stop(state, "the customer was not shown");
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_SeekctmFromPrefixFirstPage(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        auto picker = screens().registry.make(screens().env, QStringLiteral("seekctm"));
        if (!picker->start({QStringLiteral("C10%1").arg((i++ * 37) % 100, 2, 10, QChar(u'0')), 5, 20}))
            vn::bench::stop(state, "seekctm did not start");
        Cursor* c = static_cast<vn::framework::PickerForm*>(picker.get())->list();
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
        state.PauseTiming();
        picker->release();
        picker.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

// The browse button's list over every customer, on its first page.
void BM_CtmBrowseListCursor(benchmark::State& state)
{
    vn::framework::BrowseListDesign design{QStringLiteral("客戶基本資料瀏覽"),
                                       {{QStringLiteral("客戶代號"), QStringLiteral("ctmno")}, {QStringLiteral("客戶名稱"), QStringLiteral("ctmname")}},
                                       {{QStringLiteral("客戶代號"), QStringLiteral("ctmno"), 0}, {QStringLiteral("客戶名稱"), QStringLiteral("ctmname"), 1}}};
    const ViewDef set = vn::masters::customerBrowseSet();
    for (auto _ : state) {
        vn::framework::BrowseCall call{set, {}};
        auto list = std::make_unique<vn::framework::BrowseList>(screens().env, design, &call);
        if (!list->start())
            vn::bench::stop(state, "the browse list did not start");
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("ctmname")));
        state.PauseTiming();
        list->release();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

QString searchedName(int i) { return QStringLiteral("客戶%1").arg(90000 + (i * 37) % 9999); }

// The query window's search by name: its count, then the one customer found.
void BM_CtmNameSearch(benchmark::State& state)
{
    Store& s = *data().store;
    int i = 0;
    for (auto _ : state) {
        vn::masters::CustomerCriteria c;
        c.ctmname = searchedName(i++);
        const vn::framework::MatchSet set = vn::masters::customerMatches(s.dialect(), c);
        auto n = vn::framework::countOf(s, set);
        auto first = vn::framework::firstKeyOf(s, set, QStringLiteral("ctmno"));
        if (!n || !first || *n < 1)
            vn::bench::stop(state, "nothing found");
        benchmark::DoNotOptimize(first->size());
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

// The same two SELECTs through the C API.
void BM_CtmNameSearchFloor(benchmark::State& state)
{
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* first = nullptr;
    if (sqlite3_prepare_v2(data().raw, "SELECT count(*) FROM st.ctm WHERE instr(ctmname, ?) > 0", -1, &count, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(data().raw, "SELECT _rid, * FROM st.ctm WHERE instr(ctmname, ?) > 0 ORDER BY ctmno, _rid LIMIT 1", -1, &first,
                              nullptr)
            != SQLITE_OK)
        qFatal("floor: %s", sqlite3_errmsg(data().raw));
    int i = 0;
    for (auto _ : state) {
        const QByteArray name = searchedName(i++).toUtf8();
        for (sqlite3_stmt* st : {count, first}) {
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (vn::bench::nextRow(st))
                benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        }
    }
    sqlite3_finalize(count);
    sqlite3_finalize(first);
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

QString voucherNo(int i) { return QStringLiteral("A%1").arg(1000000 + (i * 7919) % (kVoucherLines / kLinesPerVoucher)); }

// Reads one page through the C API: every column of every row, as text.
void rawPage(const char* sql, const QByteArray& key = {})
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(data().raw, sql, -1, &st, nullptr);
    if (!key.isEmpty())
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (vn::bench::nextRow(st)) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    if (rows != 100)
        qFatal("floor read %d rows", rows);
}

void BM_VoucherFirstPageFloor(benchmark::State& state)
{
    for (auto _ : state)
        rawPage("SELECT _rid, * FROM ga.acitem ORDER BY accno, line_no, _rid LIMIT 100");
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_VoucherLastPageFloor(benchmark::State& state)
{
    for (auto _ : state)
        rawPage("SELECT _rid, * FROM ga.acitem ORDER BY accno DESC, line_no DESC, _rid DESC LIMIT 100");
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_VoucherLocateFloor(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        rawPage("SELECT _rid, * FROM ga.acitem WHERE accno >= ? ORDER BY accno, line_no, _rid LIMIT 100", voucherNo(i++).toUtf8());
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_VoucherOpenShowFirstRow(benchmark::State& state)
{
    Store& s = *data().store;
    for (auto _ : state) {
        DataSession session(s);
        Cursor* c = *session.openViewDef(data().vouchers, Buffering::Row);
        benchmark::DoNotOptimize(c->value(QStringLiteral("memo")));
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_VoucherGoToLastRow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<DataSession>(*data().store);
        Cursor* c = *session->openViewDef(data().vouchers, Buffering::Row);
        state.ResumeTiming();
        if (!c->last())
            vn::bench::stop(state, "last failed");
        benchmark::DoNotOptimize(c->value(QStringLiteral("memo")));
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_VoucherLocate(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openViewDef(data().vouchers, Buffering::Row);
    int i = 0;
    for (auto _ : state) {
        auto found = c->locate(QStringLiteral("accno"), voucherNo(i++));
        if (!found || !*found)
            vn::bench::stop(state, "locate failed");
        benchmark::DoNotOptimize(c->value(QStringLiteral("memo")));
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

// Next through 100 rows from a voucher: one page boundary crossed.
void BM_VoucherNextHundredRows(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openViewDef(data().vouchers, Buffering::Row);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!c->locate(QStringLiteral("accno"), voucherNo(i++)))
            vn::bench::stop(state, "locate failed");
        state.ResumeTiming();
        for (int n = 0; n < 100; ++n)
            if (!c->next())
                vn::bench::stop(state, "next failed");
        benchmark::DoNotOptimize(c->value(QStringLiteral("memo")));
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

// The store samples a long order's places once the data stands still
// between two asks: asks before the timed loop, until the sample is read
// (at most ten), so that its one walk is not spread over however few
// iterations the timer happens to run. Whether it was read, and how many
// places it served, the benches report as counters.
void sampleOrder(Cursor* c, benchmark::State& state)
{
    RankIndex& ranks = data().store->ranks();
    const int before = ranks.samplesRead();
    for (int n = 0; n < 10 && ranks.samplesRead() == before; ++n)
        if (!c->requery() || !c->locate(QStringLiteral("accno"), voucherNo(n)) || c->recno() <= 0)
            vn::bench::stop(state, "locate failed");
}

// A grid's row count and the current row's number: counts over the view.
void BM_VoucherRecnoAfterLocate(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openViewDef(data().vouchers, Buffering::Row);
    sampleOrder(c, state);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!c->requery() || !c->locate(QStringLiteral("accno"), voucherNo(i++)))
            vn::bench::stop(state, "locate failed");
        state.ResumeTiming();
        benchmark::DoNotOptimize(c->reccount());
        benchmark::DoNotOptimize(c->recno());
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

// The current row's number after a locate, the order sampled before:
// `writer` (none: nobody) runs `change(i)` before the i-th ask, paused.
void recnoAsks(benchmark::State& state, Store* writer, const std::function<QString(int i)>& change)
{
    DataSession session(*data().store);
    Cursor* c = *session.openViewDef(data().vouchers, Buffering::Row);
    sampleOrder(c, state);
    int i = 0;
    qint64 slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (writer)
            must(writer->run(change(i)));
        if (!c->requery() || !c->locate(QStringLiteral("accno"), voucherNo(i++)))
            vn::bench::stop(state, "locate failed");
        state.ResumeTiming();
        // The asks fall all over the order: their slowest shows whether
        // an ask depends on where its row stands.
        QElapsedTimer asked;
        asked.start();
        benchmark::DoNotOptimize(c->recno());
        slowest = std::max(slowest, asked.nsecsElapsed());
    }
    state.counters["slowest_ms"] = double(slowest) / 1e6;
    state.counters["samples_read"] = data().store->ranks().samplesRead();
    state.counters["places_from_samples"] = data().store->ranks().placesFromSamples();
    state.counters["samples_mended"] = data().store->ranks().samplesMended();
}

// The row number alone: a count of the rows before it from the sample.
void BM_VoucherRecnoAlone(benchmark::State& state) { recnoAsks(state, nullptr, {}); }

// The row number after this station changed a row (a memo): the change
// moves no row of the order, so the store's sample of the order stands and
// the place is counted from it as before.
void BM_VoucherRecnoAfterAChange(benchmark::State& state)
{
    recnoAsks(state, data().store.get(), [](int) { return QStringLiteral("UPDATE ga.acitem SET memo = memo WHERE _rid = 1"); });
}

// The row number after another station changed the vouchers: the table's
// row log tells what moved, so the sample is mended or stands and the place
// is counted from it, next to the same floor.
void recnoAfterAnotherStation(benchmark::State& state, const std::function<QString(int i)>& change)
{
    StoreConfig other;
    other.dataDir = data().store->config().dataDir;
    auto station = Store::open(other);
    if (!station)
        qFatal("%s", qPrintable(station.message()));
    (*station)->catalog().addDatabase(vn::schema::gaDefinition());
    recnoAsks(state, (*station).get(), change);
}

// A memo changed: no row moves, the sample stands.
void BM_VoucherRecnoAfterAnotherStationsChange(benchmark::State& state)
{
    recnoAfterAnotherStation(state, [](int) { return QStringLiteral("UPDATE ga.acitem SET memo = memo WHERE _rid = 1"); });
}

// A voucher line added or taken away again, in turn: the row log names the
// row, whose place before and after mends the sample.
void BM_VoucherRecnoAfterAnotherStationsLine(benchmark::State& state)
{
    recnoAfterAnotherStation(state, [](int i) {
        return i % 2 == 0 ? QStringLiteral("INSERT INTO ga.acitem (accno, line_no, accdate, dc, itemno, pricea, priceb, memo) "
                                           "VALUES ('A1050000', 99, '2024-06-15', 'D', '11010', 1, 0, 'added')")
                          : QStringLiteral("DELETE FROM ga.acitem WHERE accno = 'A1050000' AND line_no = 99");
    });
}

// Its floor: the least a row's number takes, the count of the index range
// of vouchers numbered before the row's, through the C API.
void BM_VoucherRecnoFloor(benchmark::State& state)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(data().raw, "SELECT count(*) FROM ga.acitem WHERE accno < ?", -1, &st, nullptr);
    int i = 0;
    qint64 slowest = 0;
    for (auto _ : state) {
        QElapsedTimer asked;
        asked.start();
        const QByteArray key = voucherNo(i++).toUtf8();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (vn::bench::nextRow(st))
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        slowest = std::max(slowest, asked.nsecsElapsed());
    }
    state.counters["slowest_ms"] = double(slowest) / 1e6;
    sqlite3_finalize(st);
}

} // namespace

BENCHMARK(BM_VoucherRecnoAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherRecnoFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherRecnoAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherRecnoAfterAnotherStationsChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherRecnoAfterAnotherStationsLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherFirstPageFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherOpenShowFirstRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherLastPageFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherGoToLastRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherLocateFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherLocate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherNextHundredRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherRecnoAfterLocate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedSelectFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditingSetShowFirstRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoToLastRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequeryPickerFromPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtmOpenOnFirstCustomer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtmNextAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtmMoveToSearchedNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekctmFromPrefixFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtmBrowseListCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtmNameSearchFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtmNameSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
