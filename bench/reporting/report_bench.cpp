// A 1,000-page list report of 40 lines a page: time to the first preview
// page, time to the whole PDF, and the same text drawn with QPdfWriter
// directly, for comparison in the same run.
//
// A journal of 1,000,000 voucher lines of the real ga!acitem read from the
// store as the report goes: time to the first page, the whole report laid
// out, and the raw forwards read of the same query beside it; the process's
// peak memory as a counter (run the Journal benchmarks alone for it).
#include "../peakmemory.h"
#include "reporting/document.h"
#include "reporting/render.h"
#include "reporting/rowsource.h"
#include "schema/ga.h"
#include "store/buildprogram.h"
#include "store/store.h"


#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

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

// ---- journal of 1,000,000 lines from the store ----------------------------

constexpr int kJournalLines = 1000000;

struct Journal {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    Journal()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        const store::DatabaseDef def{QStringLiteral("ga"), {schema::MakeTable_ACITEM}, {}};
        if (!store::runBuildProgram(*store, def, {}))
            qFatal("cannot build ga");
        // Four lines a voucher, a debit or a credit each, 250 vouchers a day.
        const auto filled = store->run(QStringLiteral(
            "INSERT INTO ga.acitem (accno, accdate, dc, itemno, pricea, priceb, memo, line_no) "
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT printf('A%09d', i / 4), date('2016-01-01', '+' || (i / 1000) || ' days'), "
            "CASE WHEN i % 2 = 0 THEN '1' ELSE '2' END, printf('%04d', 1100 + i % 37), "
            "CASE WHEN i % 2 = 0 THEN (i % 9973) * 1.25 ELSE 0 END, CASE WHEN i % 2 = 1 THEN ((i - 1) % 9973) * 1.25 ELSE 0 END, "
            "'摘要' || (i % 101), i % 4 + 1 FROM n").arg(kJournalLines - 1));
        if (!filled)
            qFatal("cannot fill ga.acitem: %s", qPrintable(filled.message()));
        (void)store->run(QStringLiteral("ANALYZE"));
    }
};

Journal& journal()
{
    static Journal j;
    return j;
}

const QString kJournalColumns = QStringLiteral("accno, accdate, itemno, memo, pricea, priceb");

std::shared_ptr<const RowSource> journalRows()
{
    StoreQuery q;
    q.columns = kJournalColumns.split(QStringLiteral(", "));
    q.from = QStringLiteral("ga.acitem");
    q.keys = {QStringLiteral("accno"), QStringLiteral("line_no"), QStringLiteral("_rid")};
    q.fields = {store::FieldDef::of("accno", "C(10)"), store::FieldDef::of("accdate", "D"),
                store::FieldDef::of("itemno", "C(8)"),  store::FieldDef::of("memo", "C(50)"),
                store::FieldDef::of("pricea", "N(14,2)"), store::FieldDef::of("priceb", "N(14,2)")};
    return std::make_shared<StoreRows>(*journal().store, q);
}

std::shared_ptr<const Layout> journalLayout()
{
    static const std::shared_ptr<const Layout> l = parsedLayout(QStringLiteral(
            "vnreport 1\npage size=A4 margins=10,10,10,10\nfont family=\"Noto Serif CJK TC\" size=9\n"
            "group voucher expr=accno\n"
            "total debit expr=pricea reset=group:voucher\ntotal credit expr=priceb reset=group:voucher\n"
            "band pageheader height=8\ntext x=0 y=0 w=190 h=8 align=center size=12 value=\"日記帳\"\nend\n"
            "band detail height=5.5\n"
            "field x=0 y=0 w=24 h=5.5 expr=accno\nfield x=25 y=0 w=22 h=5.5 expr=\"dtoc(accdate)\"\n"
            "field x=48 y=0 w=16 h=5.5 expr=itemno\nfield x=65 y=0 w=55 h=5.5 expr=memo\n"
            "field x=120 y=0 w=34 h=5.5 align=right expr=\"fmt(pricea, 2)\"\n"
            "field x=155 y=0 w=34 h=5.5 align=right expr=\"fmt(priceb, 2)\"\nend\n"
            "band groupfooter group=voucher height=5.5\n"
            "field x=120 y=0 w=34 h=5.5 align=right expr=\"fmt(debit, 2)\"\n"
            "field x=155 y=0 w=34 h=5.5 align=right expr=\"fmt(credit, 2)\"\nend\n"
            "band pagefooter height=8\nfield x=0 y=0 w=190 h=8 align=center expr='\"頁次:\" + str(_pageno)'\nend\n"));
    return l;
}

void BM_JournalFirstPage(benchmark::State& state)
{
    journal();
    QImage screen(1000, 1400, QImage::Format_RGB32);
    for (auto _ : state) {
        ReportDocument doc(journalLayout(), journalRows(), {});
        screen.fill(Qt::white);
        QPainter p(&screen);
        drawPage(p, *doc.page(0), 96 / 25.4);
    }
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}
BENCHMARK(BM_JournalFirstPage)->Unit(benchmark::kMillisecond);

// The whole report's page count (the counting pass behind _totpage).
void BM_JournalPageCount(benchmark::State& state)
{
    journal();
    int pages = 0;
    for (auto _ : state) {
        ReportDocument doc(journalLayout(), journalRows(), {});
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}
BENCHMARK(BM_JournalPageCount)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every page of the whole report laid out with its texts, one after another.
void BM_JournalWholeReport(benchmark::State& state)
{
    journal();
    int pages = 0;
    for (auto _ : state) {
        ReportDocument doc(journalLayout(), journalRows(), {});
        for (pages = 0; doc.page(pages); ++pages)
            ;
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}
BENCHMARK(BM_JournalWholeReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows alone as the report reads them: page by page by the order key,
// each value typed by its field.
void BM_JournalPagedRead(benchmark::State& state)
{
    journal();
    qint64 rows = 0;
    for (auto _ : state) {
        const auto source = journalRows();
        auto reader = source->read();
        QVariantList row;
        for (rows = 0; reader->next(row); ++rows)
            ;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_JournalPagedRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same rows in the same order read forwards in one
// statement, every value taken from the driver.
void BM_JournalRawForwardRead(benchmark::State& state)
{
    Journal& j = journal();
    qint64 values = 0;
    for (auto _ : state) {
        auto q = j.store->exec(QStringLiteral("SELECT %1 FROM ga.acitem ORDER BY accno, line_no, _rid").arg(kJournalColumns));
        if (!q)
            qFatal("raw read: %s", qPrintable(q.message()));
        while (q->next())
            for (int c = 0; c < 6; ++c)
                values += q->value(c).isValid();
    }
    benchmark::DoNotOptimize(values);
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}
BENCHMARK(BM_JournalRawForwardRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
