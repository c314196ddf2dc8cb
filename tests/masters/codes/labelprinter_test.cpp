// The label printers' command languages over one job of two labels (a
// Chinese name drawn as a graphic, copies per label) against golden files,
// and the targets: a file, a recording target, an unwritable path.
// VN_WRITE_GOLDEN=1 rewrites the golden files from what the writers make.

#include "masters/labelprinter.h"
#include "masters/labels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vn;

namespace {

// The two labels differ where the writers have to choose: the first has a Chinese name, a barcode
// equal to its goods code and two copies, the second a plain name, a barcode unlike its goods code
// and one copy. A writer that put goodno where gbarcode belongs would show only in the second.
QList<masters::BarcodeLabel> twoRows()
{
    masters::BarcodeLabel a{QStringLiteral("A001"), QStringLiteral("螺絲起子"), QStringLiteral("A001"), store::Decimal("120.5"), 2, {}};
    masters::BarcodeLabel b{QStringLiteral("B-02"), QStringLiteral("NUT M3"), QStringLiteral("4710001"), store::Decimal("3"), 1, {}};
    return {a, b};
}

// With one price decimal the price 3 must come out as 3.0, which shows that the decimals come from
// here and not from the number given.
masters::BarcodeLabelSettings settings()
{
    masters::BarcodeLabelSettings s;
    s.barcodeWidth = 12;
    s.nameWidth = 10;
    s.priceWidth = 8;
    s.priceDecimals = 1;
    return s;
}

// Returns the golden file's bytes. With the variable set it first stores made at that path, so the
// comparison that follows passes by construction. If the file cannot be opened the expectation
// fails, yet the test goes on with empty bytes.
QByteArray golden(const QString& name, const QByteArray& made)
{
    const QString path = QStringLiteral(VN_FIXTURE_DIR "/masters/labels/") + name;
    if (qEnvironmentVariableIsSet("VN_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The inner f closes when its block ends, which flushes the bytes before the same path is
        // opened for reading below.
        f.write(made);
    }
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(LabelPrinter, EachLanguageWritesItsGoldenJob)
{
    const auto rows = twoRows();
    const auto s = settings();
    struct Case {
        const char* file;
        masters::LabelLanguage language;
        masters::LabelJob job;
        QList<QByteArray> present;   // what the job must hold, in order
    };
    // The SBPL strings are split after \x1b where an A or B follows, because both are hex digits
    // and a joined literal would read them as part of the escape.
    const Case cases[] = {
        {"tspl.prn", masters::LabelLanguage::Tspl, masters::tscJob(rows, s),
         {"SIZE 50 mm, 30 mm\r\nSPEED 2\r\nDENSITY 10\r\nGAP 0 mm, 0 mm\r\nCLS\r\n", "BARCODE 24,126,\"39\",80,1,0,2,4,\"A001\"\r\n",
          "BITMAP 26,96,", "TEXT 24,60,\"5\",0,1,1,\"A001\"\r\n", "PRINT 1,2\r\n", "BARCODE 24,126,\"39\",80,1,0,2,4,\"4710001\"",
          "TEXT 26,96,\"5\",0,1,1,\"NUT M3\"", "PRINT 1,1\r\n"}},
        {"ezpl.prn", masters::LabelLanguage::Ezpl, masters::godexJob(rows, s),
         {"~EB,G1,", "^Q30,3\r\n^W50\r\n^H10\r\n^S4\r\n^AT\r\n^C1\r\n^R0\r\n~Q+0\r\n^O0\r\n^D0\r\n^E12\r\n~R200\r\n^L\r\n^P2\r\n",
          "BA,24,126,2,4,58,0,1,A001\r\n", "Y26,94,G1\r\n", "AC,24,60,1,1,0,0,A001\r\n", "E\r\n", "^P1\r\n",
          "BA,24,126,2,4,58,0,1,4710001\r\n", "AC,26,94,1,1,0,0,NUT M3\r\n", "E\r\n"}},
        {"ppla.prn", masters::LabelLanguage::Ppla, masters::argoxJob(rows, s),
         {"\x02IAbG1\r", "\x02L\r\nD11\r\nH10\r\n", "1a62030002200104710001", "121100000090008B-02\r\n", "Q0001\r\nE\r\n"}},
        {"sbpl.prn", masters::LabelLanguage::Sbpl, masters::satoJob(rows, s),
         {"\x1b" "A\x1b" "A102400400", "\x1bH0024\x1bV0126\x1b" "B102080*A001*", "\x1bGB", "\x1bQ2\x1bZ", "\x1bL0101\x1bXMNUT M3",
          "\x1bQ1\x1bZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray made = masters::writeLabelJob(c.language, c.job);
        EXPECT_EQ(made, golden(QString::fromLatin1(c.file), made));
        // at moves past each part found, so the second E\r\n of the EZPL job is not satisfied by
        // the first. A missing part leaves at alone, and the parts after it are still looked for.
        qsizetype at = 0;
        for (const QByteArray& part : c.present) {
            const qsizetype found = made.indexOf(part, at);
            EXPECT_GE(found, 0) << part.toStdString();
            if (found >= 0)
                at = found + part.size();
        }
        // The Chinese name never reaches the printer as text.
        EXPECT_FALSE(made.contains(QStringLiteral("螺絲").toUtf8()));
    }
}

TEST(LabelPrinter, TheCsvFileQuotesAndEscapesTexts)
{
    auto rows = twoRows();
    // A quote and a comma in one name need both rules: the field is wrapped in quotes and each
    // inner quote is doubled.
    rows[1].goodname = QStringLiteral("Nut \"M3\", 6");
    const QByteArray csv = masters::barcodeCsv(rows, settings());
    EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBF") + QStringLiteral("gbarcode,goodname,listprice,pnw\r\nA001,螺絲起子,120.5,0002\r\n"
                                                                   "4710001,\"Nut \"\"M3\"\", 6\",3.0,0001\r\n").toUtf8());
}

TEST(LabelPrinter, GraphicsOfChineseTextAreOneBitAndSized)
{
    const QImage img = masters::labelTextImage(QStringLiteral("螺絲起子"), 28);
    EXPECT_EQ(img.height(), 28);
    // A multiple of 8 lets one-bit rows fill whole bytes.
    EXPECT_EQ(img.width() % 8, 0);
    int black = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
            black += p == qRgb(0, 0, 0);
        }
    // A blank white image would pass the checks above, so some ink is required too.
    EXPECT_GT(black, 50);
    EXPECT_TRUE(masters::printerFontShows(QStringLiteral("NUT M3 $1.5")));
    // One Chinese character is enough to rule out the printer's font, even beside a plain digit.
    EXPECT_FALSE(masters::printerFontShows(QStringLiteral("售價1")));
}

TEST(LabelPrinter, TargetsTakeTheJobOrNameThemselvesInTheFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.prn"));
    auto file = masters::labelTarget(QStringLiteral("file:") + path);
    EXPECT_EQ(file->name(), path);
    ASSERT_TRUE(file->send("SIZE 50 mm\r\n", QStringLiteral("t")));
    // The target is still alive here, so send must have the bytes in the file by the time it
    // returns.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("SIZE 50 mm\r\n"));

    // The folders are missing, yet labelTarget still hands back a target; the failure comes from
    // send.
    auto bad = masters::labelTarget(QStringLiteral("file:") + dir.filePath(QStringLiteral("no/such/folder/job.prn")));
    EXPECT_FALSE(bad->send("x", QStringLiteral("t")));

    // A queue that does not exist (or no print service at all): refused, never taken.
    auto queue = masters::labelTarget(QStringLiteral("vn_no_such_label_queue"));
    EXPECT_EQ(queue->name(), "vn_no_such_label_queue");
    const store::Status missing = queue->send("SIZE 50 mm\r\n", QStringLiteral("t"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.message().isEmpty());

    masters::RecordingLabelTarget rec;
    ASSERT_TRUE(rec.send("A", QStringLiteral("one")));
    // From here send returns this text as its message and keeps nothing, so jobs still holds just
    // A.
    rec.refusal = QStringLiteral("offline");
    const store::Status refused = rec.send("B", QStringLiteral("two"));
    EXPECT_EQ(refused.message(), "offline");
    EXPECT_EQ(rec.jobs, QList<QByteArray>{"A"});
    EXPECT_EQ(masters::labelTargetFailure(false, QStringLiteral("TSC_TTP"), QStringLiteral("offline")),
              "W條碼機 TSC_TTP 無法列印: offline");
}
