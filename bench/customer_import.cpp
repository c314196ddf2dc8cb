// The customer import over 50,000 new customers with ten mapped fields, from
// CSV (the figure the goal is set for), fixed-width text and an .xlsx
// workbook, each run into an emptied st!ctm; next to the floor, the same
// values inserted by one prepared INSERT in one transaction through the
// SQLite C API on the same data folder, in the same run.
#include "benchsupport.h"
#include "core/globals.h"
#include "masters/customerimport.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/fielddef.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace vn;

namespace {

constexpr int kCustomers = 50000;

const QStringList kSlots{QStringLiteral("ctmname"), QStringLiteral("tel1"),     QStringLiteral("mobtel"),
                         QStringLiteral("email"),   QStringLiteral("addressc"), QStringLiteral("areano"),
                         QStringLiteral("birthdate"), QStringLiteral("credit"), QStringLiteral("discrate")};

struct Row {
    QString ctmno, ctmname, tel1, mobtel, email, addressc, areano, birthdate;
    double credit, discrate;
};

Row rowOf(int i)
{
    return {QStringLiteral("N%1").arg(1000000 + i), QStringLiteral("匯入客戶%1").arg(i), QStringLiteral("02-%1").arg(20000000 + i),
            QStringLiteral("09%1").arg(10000000 + i), QStringLiteral("c%1@example.com").arg(i),
            QStringLiteral("台北市中正區重慶南路%1號").arg(i % 500 + 1), QStringLiteral("%1").arg(100 + i % 900),
            QStringLiteral("%1%2%3").arg(1950 + i % 60).arg(1 + i % 12, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0')),
            double(i % 100000), (i % 100) / 100.0};
}

QString pad(const QString& s, int bytes) { return s + QString(bytes - store::cp950Width(s), u' '); }

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    QString csv, txt, xlsx;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        bench::must(store::runBuildProgram(*store, {QStringLiteral("st"), {schema::MakeTable_CTM}, {}}, {}));
        g.home = dir.path();
        g.padMarks();
        csv = dir.filePath(QStringLiteral("ctm.csv"));
        txt = dir.filePath(QStringLiteral("ctm.txt"));
        xlsx = dir.filePath(QStringLiteral("ctm.xlsx"));
        QFile fc(csv), ft(txt);
        if (!fc.open(QIODevice::WriteOnly) || !ft.open(QIODevice::WriteOnly))
            qFatal("cannot write the import files");
        fc.write("ctmno,ctmname,tel1,mobtel,email,addressc,areano,birthdate,credit,discrate\r\n");
        lxw_workbook* wb = workbook_new(xlsx.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int i = 0; i < kCustomers; ++i) {
            const Row r = rowOf(i);
            const QStringList texts{r.ctmno, r.ctmname, r.tel1, r.mobtel, r.email, r.addressc, r.areano, r.birthdate};
            fc.write((texts.join(u',') + QStringLiteral(",%1,%2\r\n").arg(r.credit).arg(r.discrate)).toUtf8());
            ft.write((pad(r.ctmno, 10) + pad(r.ctmname, 50) + pad(r.tel1, 20) + pad(r.mobtel, 20) + pad(r.email, 50)
                      + pad(r.addressc, 60) + pad(r.areano, 10) + r.birthdate + pad(QString::number(r.credit, 'f', 3), 14)
                      + pad(QString::number(r.discrate, 'f', 4), 10) + QStringLiteral("\r\n"))
                         .toUtf8());
            for (int k = 0; k < texts.size(); ++k)
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(k), texts[k].toUtf8().constData(), nullptr);
            worksheet_write_number(ws, lxw_row_t(i), 8, r.credit, nullptr);
            worksheet_write_number(ws, lxw_row_t(i), 9, r.discrate, nullptr);
        }
        if (workbook_close(wb) != LXW_NO_ERROR)
            qFatal("cannot write the workbook");
        raw = bench::openRawFolder(c.dataDir);
    }
    void empty() { bench::must(store->run(QStringLiteral("DELETE FROM st.ctm"))); }
};

Data& data()
{
    static Data d;
    return d;
}

void importOnce(benchmark::State& state, masters::ImportKind kind, const QString& path)
{
    Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        d.empty();
        state.ResumeTiming();
        masters::ImportRequest r;
        r.kind = kind;
        r.path = path;
        r.slots = kSlots;
        auto outcome = masters::importCustomers(d.g, *d.store, r);
        if (!outcome || outcome->added != kCustomers)
            state.SkipWithError(outcome ? "not every customer was added" : qPrintable(outcome.message()));
    }
    state.counters["rows/s"] = benchmark::Counter(double(kCustomers) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ImportCsv(benchmark::State& state) { importOnce(state, masters::ImportKind::Csv, data().csv); }
void BM_ImportTxt(benchmark::State& state) { importOnce(state, masters::ImportKind::Txt, data().txt); }
void BM_ImportXlsx(benchmark::State& state) { importOnce(state, masters::ImportKind::Xls, data().xlsx); }

// The floor: the values already in memory, one prepared INSERT, one transaction.
void BM_RawPreparedInsert(benchmark::State& state)
{
    Data& d = data();
    QList<Row> rows;
    for (int i = 0; i < kCustomers; ++i)
        rows.append(rowOf(i));
    sqlite3_stmt* ins = bench::prepareRaw(
        d.raw, QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, mobtel, email, addressc, areano, birthdate, credit, "
                              "discrate) VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"));
    for (auto _ : state) {
        state.PauseTiming();
        d.empty();
        state.ResumeTiming();
        sqlite3_exec(d.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Row& r : rows) {
            const QByteArray t[] = {r.ctmno.toUtf8(),    r.ctmname.toUtf8(),  r.tel1.toUtf8(),   r.mobtel.toUtf8(),
                                    r.email.toUtf8(),    r.addressc.toUtf8(), r.areano.toUtf8(),
                                    (r.birthdate.left(4) + u'-' + r.birthdate.mid(4, 2) + u'-' + r.birthdate.mid(6)).toUtf8()};
            for (int k = 0; k < 8; ++k)
                sqlite3_bind_text(ins, k + 1, t[k].constData(), int(t[k].size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 9, r.credit);
            sqlite3_bind_double(ins, 10, r.discrate);
            if (bench::stepRaw(ins) != SQLITE_DONE)
                state.SkipWithError("the raw insert failed");
        }
        sqlite3_exec(d.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(ins);
    state.counters["rows/s"] = benchmark::Counter(double(kCustomers) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RawPreparedInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportTxt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
