#pragma once
// A program folder for report tests (layouts, scripts, pictures, a private
// temporary folder), the fixture rows of the standard list, and outputs
// that record what the report routines hand them.

#include "core/settingpositions.h"
#include "core/resourcedir.h"
#include "reporting/reportsession.h"
#include "support/recordingdesktop.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace vn::test {

inline QString fixturePath(const QString& name) { return QStringLiteral(VN_FIXTURE_DIR "/") + name; }

inline QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Compares a produced text with its golden file; VN_UPDATE_GOLDEN=1 writes
// the golden file instead (review the change before keeping it).
inline void expectGolden(const QString& produced, const QString& golden)
{
    const QString path = fixturePath(golden);
    if (qEnvironmentVariableIsSet("VN_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(produced.toUtf8());
        return;
    }
    EXPECT_EQ(produced.toStdString(), readAll(path).toStdString()) << "golden file " << path.toStdString();
}

struct RecordingDevices : reporting::ReportDevices {
    struct Printed {
        int pages;                  // pages of the document
        reporting::PageSpan span;
        QStringList firstPageLines;
    };
    QList<Printed> printed;
    int enginePreviews = 0;
    QStringList previews;           // layouts the preview window was opened with
    QList<int> totalPagesSeen;      // nTotpage when the preview window opened

    store::Status print(reporting::ReportSession&, reporting::ReportDocument& doc, reporting::PageSpan span,
                        const QStringList&) override
    {
        printed.append({doc.pageCount(), span, reporting::pageLines(*doc.page(0))});
        return store::Status::ok();
    }
    void enginePreview(reporting::ReportSession&, reporting::ReportDocument&, const QStringList&) override
    {
        ++enginePreviews;
    }
    void previewWindow(reporting::ReportSession&, reporting::ReportJob& job, const QString& report) override
    {
        previews.append(report);
        totalPagesSeen.append(job.nTotpage.value_or(-99));
    }
};

// A program folder with the installed layouts and a session over it.
struct ReportHome {
    QTemporaryDir dir;
    core::Globals g;
    RecordingDevices* devices = nullptr;
    RecordingDesktop desktop;
    std::unique_ptr<reporting::ReportSession> session;

    ReportHome()
    {
        g.home = dir.path();
        for (const char* sub : {"rpt", "scripts", "jpg", "tmp"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        g._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        for (const QString& f : QDir(core::resourceDir() + QStringLiteral("/rpt")).entryList(QDir::Files))
            QFile::copy(core::resourceDir() + QStringLiteral("/rpt/") + f, dir.filePath(QStringLiteral("rpt/") + f));
        g._xtitle = QStringLiteral("禾澄美學診所");
        g._xtoday = QDate(2026, 12, 26);
        g.padMarks();
        auto d = std::make_unique<RecordingDevices>();
        devices = d.get();
        session = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
    }
    QString path(const QString& rel) const { return dir.filePath(rel); }
    // The interface language of the session (setting 0:97).
    void english(bool on) { g.setmark(QStringLiteral("0"), core::m0_97_english, on ? QStringLiteral("!") : QStringLiteral("0")); }
    QStringList tempFiles() const { return QDir(g._xtemppath).entryList(QDir::Files); }
};

// The rows of the standard list: kinds 美容 (40 rows), 課程 (35), 服務 (20).
inline reporting::ReportTable standardListRows()
{
    using store::FieldDef;
    reporting::ReportTable t({FieldDef::of("kind", "C(10)"), FieldDef::of("ctmno", "C(10)"),
                              FieldDef::of("ctmname", "C(40)"), FieldDef::of("tradedate", "D"),
                              FieldDef::of("amount", "N(14,2)")});
    const QList<QPair<QString, int>> kinds{{QStringLiteral("美容"), 40}, {QStringLiteral("課程"), 35},
                                           {QStringLiteral("服務"), 20}};
    int n = 0;
    for (const auto& [kind, count] : kinds)
        for (int i = 0; i < count; ++i, ++n) {
            const store::Decimal amount(std::int64_t((n * 7919) % 100000) + 50, 2);
            EXPECT_TRUE(t.appendRow({kind, QStringLiteral("C%1").arg(n + 1, 4, 10, QChar(u'0')),
                                     QStringLiteral("客戶%1號").arg(n + 1), QDate(2026, 1, 1).addDays(n),
                                     QVariant::fromValue(amount)})
                            .isOk());
        }
    return t;
}

// The standard list handed over as a print window does: its rows, a count
// of 3 pages and the range text the layout prints.
struct StandardListJob {
    reporting::ReportTable rows = standardListRows();
    reporting::ReportJob job;
    StandardListJob()
    {
        job.rows = &rows;
        job.nTotpage = 3;
        job.variables.insert(QStringLiteral("cRange"), QStringLiteral("全部"));
    }
};

} // namespace vn::test
