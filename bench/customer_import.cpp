// The customer import of new customers with ten mapped fields (100,000 by
// default, VN_BENCH_ROWS to change) from CSV, fixed-width text, an .xlsx
// workbook and an old binary .xls workbook (written by python3-xlwt; that
// format holds at most 65,535 rows under its heading, so it is measured up to
// there), each run into an emptied st!ctm, with the run's peak memory;
// each beside its floor: the same file read by the plainest direct means
// for its format and its values inserted by one prepared INSERT in one
// transaction through the SQLite C API on the same data folder (the old
// workbook has no floor: its reader is a child process of its own, and its
// figure is the memory of the whole import). peak_MB is
// the resident peak of the run above what the process held before it; the
// files are made once for each size (the first process), so the process's
// own peak is its import's from the second on. Run the pairs through the
// runner, each side in a process of its own:
//   bench/pairs build/bench/bench_customer_import import/csv floor/csv import/txt floor/txt import/xlsx floor/xlsx
// The whole process's peak, the .xls reader child included: /usr/bin/time -v
// build/bench/bench_customer_import --benchmark_filter=import/xls
#include "benchsupport.h"
#include "benchstop.h"
#include "peakmemory.h"
#include "masters/importfile.h"
#include "core/globals.h"
#include "masters/customerimport.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/fielddef.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <malloc.h>

#include <cstring>

using namespace vn;

namespace {

int customerCount()
{
    const int n = qEnvironmentVariableIntValue("VN_BENCH_ROWS");
    return n > 0 ? n : 100000;
}
const int kCustomers = customerCount();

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

// The most rows an old binary sheet holds.
constexpr int kXlsRows = 65535;

// The old binary workbook of the same rows, by python3-xlwt (texts as texts,
// the two numbers as numbers).
void writeOldWorkbook(const QString& path)
{
    static const char script[] = R"(
import sys, xlwt
n, path = int(sys.argv[1]), sys.argv[2]
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('ctm')
for i in range(n):
    texts = ['N%d' % (1000000 + i), '匯入客戶%d' % i, '02-%d' % (20000000 + i), '09%d' % (10000000 + i),
             'c%d@example.com' % i, '台北市中正區重慶南路%d號' % (i % 500 + 1), '%d' % (100 + i % 900),
             '%d%02d%02d' % (1950 + i % 60, 1 + i % 12, 1 + i % 28)]
    for k, t in enumerate(texts):
        ws.write(i, k, t)
    ws.write(i, 8, float(i % 100000))
    ws.write(i, 9, (i % 100) / 100.0)
wb.save(path)
)";
    QProcess py;
    // Debian's own interpreter, which python3-xlwt installs into.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), QString::number(kCustomers), path});
    if (!py.waitForFinished(-1) || py.exitCode() != 0)
        qFatal("cannot write the old workbook (python3-xlwt): %s", py.readAllStandardError().constData());
}

QString pad(const QString& s, int bytes) { return s + QString(bytes - store::cp950Width(s), u' '); }

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    QString csv, txt, xlsx, xls;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        bench::must(store::runBuildProgram(*store, {QStringLiteral("st"), {schema::MakeTable_CTM}, {}}, {}));
        g.home = dir.path();
        g.padMarks();
        // The files are written once for each size and kept in the temporary
        // folder, so that a process's peak is its import's and not the making
        // of the files (a workbook writer holds every string of the sheet).
        const QString files = QDir::temp().filePath(QStringLiteral("vn-bench-customer-import-%1").arg(kCustomers));
        csv = files + QStringLiteral("/ctm.csv");
        txt = files + QStringLiteral("/ctm.txt");
        xlsx = files + QStringLiteral("/ctm.xlsx");
        xls = files + QStringLiteral("/ctm.xls");
        raw = bench::openRawFolder(c.dataDir);
        if (QFile::exists(files + QStringLiteral("/done"))) {
            // Files made before the old workbook was measured lack it.
            if (kCustomers <= kXlsRows && !QFile::exists(xls))
                writeOldWorkbook(xls);
            return;
        }
        QDir(files).removeRecursively();
        QDir().mkpath(files);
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
        if (kCustomers <= kXlsRows)
            writeOldWorkbook(xls);
        fc.close();
        ft.close();
        QFile done(files + QStringLiteral("/done"));
        if (!done.open(QIODevice::WriteOnly))
            qFatal("cannot write the import files");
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
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.empty();
        // What the files' making and earlier iterations freed goes back to
        // the system first, or the peak would hide in pages already resident.
        malloc_trim(0);
        const double base = bench::startPeakHere();
        state.ResumeTiming();
        masters::ImportRequest r;
        r.kind = kind;
        r.path = path;
        r.slots = kSlots;
        auto outcome = masters::importCustomers(d.g, *d.store, r);
        if (!outcome || outcome->added != kCustomers) {
            vn::bench::stop(state, outcome ? "not every customer was added" : qPrintable(outcome.message()));
            break;
        }
        peak = std::max(peak, bench::peakSinceMegabytes(base));
    }
    state.counters["peak_MB"] = peak;
}

// The floors' one way of storing the values: one prepared INSERT in one
// transaction, begun as the store begins (a plain BEGIN, the first write
// on st), the texts as they came, the date as the store keeps it.
struct RawInsert {
    sqlite3* db;
    sqlite3_stmt* ins;
    explicit RawInsert(sqlite3* raw)
        : db(raw), ins(bench::prepareRaw(raw, QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, mobtel, email, addressc, areano, "
                                                             "birthdate, credit, discrate) VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)")))
    {
        vn::bench::execRaw(db, "BEGIN");
    }
    ~RawInsert()
    {
        vn::bench::execRaw(db, "COMMIT");
        sqlite3_finalize(ins);
    }
    // Ten values: eight texts (the eighth a YYYYMMDD date), two numbers.
    bool row(const QString* v)
    {
        for (int k = 0; k < 7; ++k) {
            const QByteArray t = v[k].trimmed().toUtf8();
            sqlite3_bind_text(ins, k + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        const QString b = v[7].trimmed();
        const QByteArray date = (b.left(4) + u'-' + b.mid(4, 2) + u'-' + b.mid(6, 2)).toUtf8();
        sqlite3_bind_text(ins, 8, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 9, v[8].trimmed().toDouble());
        sqlite3_bind_double(ins, 10, v[9].trimmed().toDouble());
        return bench::stepRaw(ins) == SQLITE_DONE;
    }
};

QByteArray wholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// CSV: the heading skipped, each line split at its commas (the file has no
// quoted cells), decoded from UTF-8.
int floorCsv(RawInsert& out, const QString& path)
{
    const QByteArray data = wholeFile(path);
    int rows = 0;
    qsizetype at = data.indexOf('\n') + 1;
    QString v[10];
    while (at < data.size()) {
        qsizetype end = data.indexOf('\n', at);
        if (end < 0)
            end = data.size();
        const QByteArrayView line = QByteArrayView(data).sliced(at, end - at).trimmed();
        at = end + 1;
        if (line.isEmpty())
            continue;
        qsizetype from = 0;
        for (int k = 0; k < 10; ++k) {
            qsizetype comma = line.indexOf(',', from);
            if (comma < 0)
                comma = line.size();
            v[k] = QString::fromUtf8(line.sliced(from, comma - from));
            from = comma + 1;
        }
        rows += out.row(v) ? 1 : 0;
    }
    return rows;
}

// Fixed width: each line decoded, its characters taken up to each column's
// width in code-page-950 bytes.
int floorTxt(RawInsert& out, const QString& path)
{
    static const int widths[10] = {10, 50, 20, 20, 50, 60, 10, 8, 14, 10};
    const QByteArray data = wholeFile(path);
    int rows = 0;
    QString v[10];
    for (QByteArrayView rest(data); !rest.isEmpty();) {
        qsizetype end = rest.indexOf('\n');
        if (end < 0)
            end = rest.size();
        const QString line = QString::fromUtf8(rest.first(end)).trimmed();
        rest = rest.sliced(std::min(end + 1, rest.size()));
        if (line.isEmpty())
            continue;
        qsizetype at = 0;
        for (int k = 0; k < 10; ++k) {
            const qsizetype from = at;
            for (int used = 0; at < line.size();) {
                const int w = line.at(at).unicode() < 0x80 ? 1 : 2;
                if (used + w > widths[k])
                    break;
                used += w;
                ++at;
            }
            v[k] = line.mid(from, at - from);
        }
        rows += out.row(v) ? 1 : 0;
    }
    return rows;
}

// The workbook: the sheet and the shared strings inflated, the cells read
// with QXmlStreamReader, a string cell by its number in the shared strings.
int floorXlsx(RawInsert& out, const QString& path)
{
    auto shared = masters::zipMember(false, path, QStringLiteral("xl/sharedStrings.xml"));
    auto sheet = masters::zipMember(false, path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (!shared || !sheet)
        qFatal("cannot read the workbook");
    QStringList strings;
    for (QXmlStreamReader r(*shared); !r.atEnd();)
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"t")
            strings.append(r.readElementText());
    int rows = 0;
    QString v[10];
    int col = 0;
    bool text = false;
    for (QXmlStreamReader r(*sheet); !r.atEnd();) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement && r.name() == u"row") {
            col = 0;
        } else if (token == QXmlStreamReader::StartElement && r.name() == u"c") {
            text = r.attributes().value(QLatin1String("t")) == u"s";
        } else if (token == QXmlStreamReader::StartElement && r.name() == u"v") {
            const QString value = r.readElementText();
            if (col < 10)
                v[col] = text ? strings.value(value.toInt()) : value;
            ++col;
        } else if (token == QXmlStreamReader::EndElement && r.name() == u"row") {
            rows += out.row(v) ? 1 : 0;
        }
    }
    return rows;
}

void floorOnce(benchmark::State& state, int (*read)(RawInsert&, const QString&), const QString& path)
{
    Data& d = data();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.empty();
        // What the files' making and earlier iterations freed goes back to
        // the system first, or the peak would hide in pages already resident.
        malloc_trim(0);
        const double base = bench::startPeakHere();
        state.ResumeTiming();
        int rows = 0;
        {
            RawInsert out(d.raw);
            rows = read(out, path);
        }
        if (rows != kCustomers) {
            vn::bench::stop(state, "the floor did not insert every row");
            break;
        }
        peak = std::max(peak, bench::peakSinceMegabytes(base));
    }
    state.counters["peak_MB"] = peak;
}

} // namespace

int main(int argc, char** argv)
{
    // The old workbook's reader runs as this program started again.
    if (argc == 3 && std::strcmp(argv[1], masters::kXlsReaderMode) == 0)
        return masters::xlsReaderMain(QFile::decodeName(argv[2]));
    QCoreApplication app(argc, argv);
    auto reg = [](const char* name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    };
    reg("import/csv", [](benchmark::State& s) { importOnce(s, masters::ImportKind::Csv, data().csv); });
    reg("floor/csv", [](benchmark::State& s) { floorOnce(s, floorCsv, data().csv); });
    reg("import/txt", [](benchmark::State& s) { importOnce(s, masters::ImportKind::Txt, data().txt); });
    reg("floor/txt", [](benchmark::State& s) { floorOnce(s, floorTxt, data().txt); });
    reg("import/xlsx", [](benchmark::State& s) { importOnce(s, masters::ImportKind::Xls, data().xlsx); });
    reg("floor/xlsx", [](benchmark::State& s) { floorOnce(s, floorXlsx, data().xlsx); });
    reg("import/xls", [](benchmark::State& s) {
        if (kCustomers > kXlsRows)
            s.SkipWithError("an old binary sheet holds at most 65,535 rows under its heading");
        else
            importOnce(s, masters::ImportKind::Xls, data().xls);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
