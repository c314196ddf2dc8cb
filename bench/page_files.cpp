// Reading saved page files near the size limit, as the preview's open does
// (`readPageFile`), each beside its floor: the same compressed body
// inflated by zlib into one fixed buffer and thrown away, the least any
// reader of the file must do. Run the pairs in alternating processes:
//
//   bench/pairs build/bench/bench_page_files ReadPageFile/blanks InflateFloor/blanks \
//       ReadPageFile/past InflateFloor/past
//
// Cases (each a small file written as a stream, never held whole):
//   blanks  a page file whose body inflates to just under the limit, almost
//           all of it one run of blanks between two elements;
//   past    a body that claims just under the limit and inflates to 700 MB:
//           refused once it passes its claim.
// Counters: the process's peak resident memory over what it held before
// the read (peak_mb), and the compressed file's size (file_kb).
#include "peakmemory.h"
#include "benchstop.h"
#include "reporting/render.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>

namespace {

using vn::reporting::kMaxPageFileBytes;

const QByteArray kHead = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vnpages version=\"1\" width=\"210\" height=\"297\">\n<page>\n"
                                           "<item kind=\"text\" x=\"10\" y=\"10\" w=\"50\" h=\"5\">blanks</item>\n");
const QByteArray kTail = QByteArrayLiteral("<item kind=\"text\" x=\"10\" y=\"20\" w=\"50\" h=\"5\">end</item>\n</page>\n</vnpages>\n");

// A page file "VNXFF1\n" + claimed length + zlib data of head, `blanks`
// spaces and tail, deflated a megabyte at a time.
QString writeBody(const QString& path, qint64 claimed, qint64 blanks)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("VNXFF1\n");
    const std::array<char, 4> length{char(claimed >> 24), char(claimed >> 16), char(claimed >> 8), char(claimed)};
    f.write(length.data(), 4);
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray out(1 << 20, '\0');
    const QByteArray spaces(1 << 20, ' ');
    auto feed = [&](const char* data, qint64 n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            f.write(out.constData(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(kHead.constData(), kHead.size(), Z_NO_FLUSH);
    for (qint64 left = blanks; left > 0; left -= spaces.size())
        feed(spaces.constData(), std::min<qint64>(left, spaces.size()), Z_NO_FLUSH);
    feed(kTail.constData(), kTail.size(), Z_FINISH);
    deflateEnd(&z);
    return path;
}

struct Files {
    QTemporaryDir dir;
    QString blanks, past;
    Files()
    {
        const qint64 under = kMaxPageFileBytes - 4096;
        blanks = writeBody(dir.filePath(QStringLiteral("blanks.xff")), under, under - kHead.size() - kTail.size());
        past = writeBody(dir.filePath(QStringLiteral("past.xff")), under, qint64(700) * 1024 * 1024);
    }
    const QString& of(int which) const { return which == 0 ? blanks : past; }
};

Files& files()
{
    static Files f;
    return f;
}

// The floor: the body inflated into one buffer, up to the length it claims.
qint64 inflateBody(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    f.read(7 + 4);
    z_stream z{};
    inflateInit(&z);
    static std::array<char, 1 << 20> out;
    std::array<char, 64 * 1024> in;
    qint64 total = 0;
    int rc = Z_OK;
    while (rc == Z_OK && total <= kMaxPageFileBytes) {
        if (z.avail_in == 0) {
            const qint64 n = f.read(in.data(), in.size());
            if (n <= 0)
                break;
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = uInt(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        total += qint64(out.size() - z.avail_out);
        benchmark::DoNotOptimize(out[0]);
    }
    inflateEnd(&z);
    return total;
}

void counters(benchmark::State& state, const QString& path, double peak)
{
    state.counters["peak_mb"] = peak;
    state.counters["file_kb"] = double(QFileInfo(path).size()) / 1024.0;
}

void BM_ReadPageFile(benchmark::State& state)
{
    const int which = int(state.range(0));
    const QString& path = files().of(which);
    double peak = 0;
    for (auto _ : state) {
        const double base = vn::bench::startPeakHere();
        auto doc = vn::reporting::readPageFile(path, false);
        // The blanks are read; the body past its claim is refused.
        if (doc.isOk() != (which == 0))
            vn::bench::stop(state, qPrintable(doc.isOk() ? QStringLiteral("read a body past its claim") : doc.message()));
        else if (which == 0 && (*doc)->pageCount() != 1)
            vn::bench::stop(state, "the page was not read");
        peak = std::max(peak, vn::bench::peakSinceMegabytes(base));
    }
    counters(state, path, peak);
}
BENCHMARK(BM_ReadPageFile)->Name("ReadPageFile/blanks")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPageFile)->Name("ReadPageFile/past")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InflateFloor(benchmark::State& state)
{
    const QString& path = files().of(int(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        const double base = vn::bench::startPeakHere();
        if (inflateBody(path) < 0)
            vn::bench::stop(state, "cannot read the file");
        peak = std::max(peak, vn::bench::peakSinceMegabytes(base));
    }
    counters(state, path, peak);
}
BENCHMARK(BM_InflateFloor)->Name("InflateFloor/blanks")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InflateFloor)->Name("InflateFloor/past")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
