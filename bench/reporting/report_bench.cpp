// A 1,000-page list report of 40 lines a page: time to the first preview
// page, time to the whole PDF, and the same text drawn with QPdfWriter
// directly, for comparison in the same run.
#include "reporting/document.h"
#include "reporting/render.h"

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

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> l = [] {
        auto r = parseLayout(QStringLiteral(
            "vnreport 1\npage size=A4 margins=10,10,10,10\nfont family=\"Noto Serif CJK TC\" size=10\n"
            "band detail height=6.9\n"
            "field x=0 y=0 w=30 h=6.9 expr=ctmno\n"
            "field x=32 y=0 w=70 h=6.9 expr=ctmname\n"
            "field x=105 y=0 w=30 h=6.9 expr=\"dtoc(tradedate)\"\n"
            "field x=140 y=0 w=50 h=6.9 align=right expr=\"fmt(amount, 2)\"\nend\n"));
        return std::make_shared<const Layout>(std::move(*r));
    }();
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
            state.SkipWithError("the PDF cannot be written");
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
