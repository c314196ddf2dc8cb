// The e-invoice hand-off file: its columns and rows, tax types, rounding,
// quoting, code page 950 and line ends; the folder setting with and without
// its separator; the refusals (no folder, a receipt, a declined repeat, a
// character the code page lacks, an unwritable file), each leaving no file
// and no mark.

#include "trade/einvoice.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/decimal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vn::trade {
namespace {

using store::Decimal;
using store::Result;

// The dereference takes a successful parse for granted, so d has to be a well-formed number. Going
// through text keeps 10.1265 exact, which a double would not.
QVariant dec(const char* d) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(d))); }

class EInvoiceTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A return in the base SetUp does not end this one, so a skip or a fatal failure there
        // must be asked for before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        // The name carries both a quote and a comma, so its cell has to double the one and enclose
        // the other.
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王\"大\",明"}, {"ctmidno", "12345678"}});
        add("st.goods", {{"goodno", "G1"}, {"goodname", "上衣"}});
        g.setmark("5", m5_213_einvfolder, QString(dir.path() + "/").leftJustified(60));
    }
    void document(const QString& no, int taxType, int lines, int unrecpmk = 0)
    {
        add("st.outp", {{"tradeno", no}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 3, 1)}, {"taxmark", taxType}, {"tax", dec("5")},
                        {"tamount", dec("105")}, {"unrecpmk", unrecpmk}});
        for (int i = lines; i >= 1; --i)
            add("st.opitem", {{"tradeno", no}, {"ctmno", "C1"}, {"line_no", i}, {"goodno", i == 1 ? "G1" : "GX"},
                              {"tradeqty", dec("1.236")}, {"saleprice", dec("10.1265")}});
    }
    // A file that cannot be opened and an empty one both give an empty list, so a size of 1 means
    // the column names alone.
    QStringList fileLines()
    {
        QFile f(dir.filePath("outpimport.csv"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = f.readAll();
        // The removeLast below drops the empty piece after the closing line end; without that line
        // end it would drop a real row.
        EXPECT_TRUE(all.endsWith("\r\n") || all.isEmpty());
        QStringList out = core::fromCp950(all).split(QStringLiteral("\r\n"));
        out.removeLast();
        return out;
    }
    int mark(const QString& no)
    {
        auto v = store().scalar("SELECT primark FROM st.outp WHERE tradeno = :n", {{"n", no}});
        return v ? v->toInt() : -1;
    }
    Result<QString> handOff(const QString& no, bool yes = true)
    {
        return handOffEInvoice(store(), g, {no, [yes](const QString&) { return yes; }});
    }
    QTemporaryDir dir;
    core::Globals g;
};

TEST_P(EInvoiceTest, WritesOneLinePerDocumentLineAndMarks)
{
    struct Case {
        int taxType;
        const char *kind, *code;
    };
    // Types 2 and 3 share a wording but their codes cross: 2 gives "3" and 3 gives "2". Type 0
    // gives empty quoted text for both.
    for (const Case c : {Case{1, "\"外加\"", "\"1\""}, {2, "\"內含\"", "\"3\""}, {3, "\"內含\"", "\"2\""}, {0, "\"\"", "\"\""}}) {
        const QString no = QStringLiteral("T%1").arg(c.taxType);
        document(no, c.taxType, 3);
        auto done = handOff(no);
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(*done, "S 已將本筆單據送至電子發票列印系統，請等待發票列印");
        EXPECT_EQ(mark(no), 1);
        const QStringList lines = fileLines();
        // The names plus three lines. The passes share one file, so a hand-off that appended would
        // show more than 4 from the second pass on.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines[0].startsWith("單據號碼,銷貨日期,客戶代號,買受人,統編,項次,")) << lines[0].toStdString();
        EXPECT_EQ(lines[0].split(u',').size(), 37);
        EXPECT_TRUE(lines[0].endsWith("recpdate,printmk,隨機碼"));
        const QString first = lines[1];
        // 1.236 becomes 1.24 and 10.1265 becomes 10.13; 100.00 agrees with the total of 105 less
        // the tax of 5.
        EXPECT_TRUE(first.startsWith(QStringLiteral("\"%1\",2026/03/01,\"C1\",\"王\"\"大\"\",明\",\"12345678\",1.00,\"G1\",\"上衣\",1.24,10.13,%2,100.00,5.00,105.00,")
                                         .arg(no, QString::fromUtf8(c.kind))))
            << first.toStdString();
        EXPECT_TRUE(first.endsWith(QStringLiteral("%1,\"1\",\"\",\"\",\"\",0,\"\",,0,\"\"").arg(QLatin1String(c.code)))) << first.toStdString();
        // Line order, and unknown goods get an empty name.
        EXPECT_TRUE(lines[3].contains(",3.00,\"GX\",\"\",1.24,")) << lines[3].toStdString();
    }
    // No lines: only the names; still marked.
    document("E0", 1, 0);
    ASSERT_TRUE(handOff("E0"));
    EXPECT_EQ(fileLines().size(), 1);
    EXPECT_EQ(mark("E0"), 1);
}

TEST_P(EInvoiceTest, RefusalsLeaveNoFileAndNoMark)
{
    document("R1", 1, 1, 1);
    auto r = handOff("R1");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message(), "S 此銷貨單屬於收據，無法列印發票");
    document("D1", 1, 1);
    add("st.opitem", {{"tradeno", "D1"}, {"ctmno", "C1"}, {"line_no", 2}, {"goodno", "G😀"}});
    r = handOff("D1");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.message().contains("3") && r.message().contains("貨品代號")) << r.message().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("outpimport.csv")));
    EXPECT_EQ(mark("D1"), 0);
    // Lists whatever files the folder has, so a partial file left under another name is caught
    // too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // A repeat is asked; no changes nothing, yes writes again.
    document("A1", 1, 2);
    ASSERT_TRUE(handOff("A1"));
    QFile::remove(dir.filePath("outpimport.csv"));
    auto declined = handOff("A1", false);
    // Declining is a success with an empty text, not an error. The file was removed above, so its
    // absence here proves that nothing was written.
    ASSERT_TRUE(declined);
    EXPECT_TRUE(declined->isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("outpimport.csv")));
    ASSERT_TRUE(handOff("A1", true));
    EXPECT_EQ(fileLines().size(), 3);

    // The folder: blank, missing, without its separator; an unwritable place.
    g.setmark("5", m5_213_einvfolder, QString(60, u' '));
    EXPECT_EQ(handOff("A1").message(), "S 匯出目錄參數未設定,請先設定");
    document("M1", 1, 1);
    g.setmark("5", m5_213_einvfolder, dir.filePath("nosuch").leftJustified(60));
    EXPECT_FALSE(handOff("M1"));
    EXPECT_EQ(mark("M1"), 0);
    QDir(dir.path()).mkdir("sub");
    g.setmark("5", m5_213_einvfolder, dir.filePath("sub").leftJustified(60));
    auto sub = handOff("M1");
    ASSERT_TRUE(sub) << sub.message().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/outpimport.csv")));
    EXPECT_EQ(eInvoicePath("/x/y/"), "/x/y/outpimport.csv");
    // Blanks around the folder are cut before the separator is added, as the padded setting needs.
    EXPECT_EQ(eInvoicePath(" /x/y "), "/x/y/outpimport.csv");
    document("W1", 1, 1);
    ASSERT_TRUE(QFile::remove(dir.filePath("sub/outpimport.csv")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub/outpimport.csv"));   // a folder where the file should go
    EXPECT_FALSE(handOff("W1"));
    EXPECT_EQ(mark("W1"), 0);
}

VN_INSTANTIATE_ENGINES(EInvoiceTest);

} // namespace
} // namespace vn::trade
