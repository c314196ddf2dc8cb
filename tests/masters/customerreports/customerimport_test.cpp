// The customer import: its readers, the column map, the checks that store
// nothing while a row is bad, and the write.
#include "customers.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/settingpositions.h"
#include "masters/customerimport.h"
#include "masters/importfile.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vn;
using masters::ImportKind;
using masters::ImportMode;
using masters::ImportRequest;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A text padded with blanks to `bytes` code-page-950 bytes.
QString padded(const QString& text, int bytes)
{
    return text + QString(bytes - store::cp950Width(text), u' ');
}

// A zip file made of the given members (a hand-made workbook).
void writeZip(const QString& path, const QList<QPair<const char*, QByteArray>>& members)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    QList<QByteArray> keep;
    for (const auto& [name, data] : members) {
        keep.append(data);
        zip_source_t* src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

class CustomerImport : public test::CustomerStoreTest {
protected:
    QString path(const QString& name) const { return home.filePath(name); }
    store::Result<masters::ImportOutcome> run(ImportKind kind, const QString& file, const QStringList& slots,
                                             ImportMode mode = ImportMode::Replace, const masters::ImportProgress& progress = {})
    {
        ImportRequest r;
        r.kind = kind;
        r.path = file;
        r.mode = mode;
        r.slots = slots;
        return masters::importCustomers(g, store(), r, progress);
    }
    QString field(const QString& ctmno, const QString& name)
    {
        return scalar("SELECT " + name + " FROM st.ctm WHERE ctmno = :n", {{"n", ctmno}}).toString();
    }
};

TEST_P(CustomerImport, Utf8CsvAddsAndReplacesMappedFieldsOnly)
{
    customer("C001", {{"ctmname", "舊名"}, {"tel1", "02-1111"}, {"usecredit", 500}, {"prepay", 70}});
    writeFile(path("list.csv"), "\xEF\xBB\xBF" "客戶代號,名稱,生日,額度\r\n"
                                "C001,王小明,19800102,1200.5\r\n"
                                "C002,\"陳,大同\",1990-03-04,0\r\n"
                                "C002,陳大同二,,7\r\n");
    auto r = run(ImportKind::Csv, path("list.csv"), {"ctmname", "birthdate", "credit"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 1);
    EXPECT_EQ(r->replaced, 2);   // C001 on file, then C002 added earlier in the run
    EXPECT_EQ(field("C001", "ctmname"), "王小明");
    EXPECT_EQ(field("C001", "tel1"), "02-1111");              // not mapped: kept
    EXPECT_EQ(field("C001", "birthdate"), "1980-01-02");
    EXPECT_EQ(scalar("SELECT usecredit FROM st.ctm WHERE ctmno = 'C001'").toDouble(), 500.0);   // balances never written
    EXPECT_EQ(scalar("SELECT prepay FROM st.ctm WHERE ctmno = 'C001'").toDouble(), 70.0);
    EXPECT_EQ(field("C002", "ctmname"), "陳大同二");
    EXPECT_EQ(field("C002", "birthdate"), "");
    EXPECT_EQ(scalar("SELECT credit FROM st.ctm WHERE ctmno = 'C002'").toDouble(), 7.0);
    EXPECT_EQ(customers(), 2);
}

TEST_P(CustomerImport, IgnoreSkipsCustomersOnFileAndRepeatedNumbers)
{
    customer("C001", {{"ctmname", "舊名"}});
    writeFile(path("list.csv"), "ctmno,ctmname\nC001,新名\nC002,甲\nC002,乙\n");
    auto r = run(ImportKind::Csv, path("list.csv"), {"ctmname"}, ImportMode::Ignore);
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 1);
    EXPECT_EQ(r->skipped, 2);
    EXPECT_EQ(field("C001", "ctmname"), "舊名");
    EXPECT_EQ(field("C002", "ctmname"), "甲");
}

TEST_P(CustomerImport, Big5FixedWidthCountsBytesAndCutsAtCharacters)
{
    // ctmno 10, ctmname 50, tel1 20, birthdate 8: lines of 88 bytes.
    const QString line1 = padded("A001", 10) + padded("林美華", 50) + padded("0912345678", 20) + "19850607";
    const QString line2 = padded("A002", 10) + padded("王", 50) + padded("", 20) + "        ";
    writeFile(path("list.TXT"), core::toCp950(line1) + "\r\n" + core::toCp950(line2) + "\r\n");
    auto r = run(ImportKind::Txt, path("list.TXT"), {"ctmname", "tel1", "", "birthdate"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 2);
    EXPECT_EQ(field("A001", "ctmname"), "林美華");
    EXPECT_EQ(field("A001", "tel1"), "0912345678");
    EXPECT_EQ(field("A001", "birthdate"), "1985-06-07");
    EXPECT_EQ(field("A002", "birthdate"), "");

    // The same columns from a UTF-8 file: widths still count Big5 bytes.
    writeFile(path("u.txt"), line1.toUtf8().replace("A001", "U001") + "\n");
    ASSERT_TRUE(run(ImportKind::Txt, path("u.txt"), {"ctmname", "tel1", "birthdate"}));
    EXPECT_EQ(field("U001", "tel1"), "0912345678");
}

TEST_P(CustomerImport, FixedWidthReaderFindsCutCharactersAndUndecodableBytes)
{
    // A name column of 5 bytes over "王小明" (6 bytes) cuts the third character.
    auto cut = masters::readFixedWidthData(false, core::toCp950(u"B001      王小明X"), {10, 5, 2});
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->problems.size(), 1);
    EXPECT_EQ(cut->problems[0].column, 1);
    EXPECT_EQ(cut->rows[0].values[1].toString(), "王小");
    EXPECT_EQ(cut->rows[0].values[2].toString(), "X");   // the next column is not shifted
    // 0x81 0x20 is no Big5 character.
    auto bad = masters::readFixedWidthData(false, QByteArray("B002      \x81\x20xx"), {10, 4});
    ASSERT_TRUE(bad);
    ASSERT_EQ(bad->problems.size(), 1);
    EXPECT_EQ(bad->problems[0].line, 1);
}

TEST_P(CustomerImport, WorkbookWrittenByLibxlsxwriter)
{
    const QByteArray file = QFile::encodeName(path("book.xlsx"));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/mm/dd");
    worksheet_write_string(ws, 0, 0, "ctmno", nullptr);
    worksheet_write_string(ws, 0, 1, "ctmname", nullptr);
    worksheet_write_string(ws, 1, 0, "X001", nullptr);
    worksheet_write_string(ws, 1, 1, "張三", nullptr);
    worksheet_write_number(ws, 1, 2, 1500.25, nullptr);
    lxw_datetime when = {1977, 8, 9, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 3, &when, date);
    worksheet_write_string(ws, 2, 0, "X002", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    auto r = run(ImportKind::Xls, path("book.xlsx"), {"ctmname", "credit", "birthdate"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 2);   // the heading row is not a customer
    EXPECT_EQ(field("X001", "ctmname"), "張三");
    EXPECT_EQ(scalar("SELECT credit FROM st.ctm WHERE ctmno = 'X001'").toDouble(), 1500.25);
    EXPECT_EQ(field("X001", "birthdate"), "1977-08-09");
    EXPECT_EQ(field("X002", "ctmname"), "");
}

TEST_P(CustomerImport, WorkbookWithInlineStringsAndDateStyles)
{
    writeZip(path("inline.xlsx"),
             {{"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="客戶" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
              {"xl/_rels/workbook.xml.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="worksheet" Target="worksheets/data.xml"/></Relationships>)"},
              {"xl/styles.xml", R"(<styleSheet><numFmts count="1"><numFmt numFmtId="164" formatCode="e/m/d"/></numFmts><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
              {"xl/worksheets/data.xml", R"(<worksheet><sheetData>)"
                                         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>I001</t></is></c><c r="B1" t="inlineStr"><is><r><t>李</t></r><r><t>四</t></r></is></c><c r="C1" s="1"><v>36526</v></c></row>)"
                                         R"(<row r="3"><c r="A3" t="inlineStr"><is><t>I002</t></is></c><c r="C3" s="2"><v>44197</v></c></row>)"
                                         R"(</sheetData></worksheet>)"}});
    auto r = run(ImportKind::Xls, path("inline.xlsx"), {"ctmname", "birthdate"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(field("I001", "ctmname"), "李四");
    EXPECT_EQ(field("I001", "birthdate"), "2000-01-01");
    EXPECT_EQ(field("I002", "birthdate"), "2021-01-01");
}

TEST_P(CustomerImport, RefusalsBeforeReading)
{
    writeFile(path("list.csv"), "h\nC1\n");
    struct Case {
        ImportKind kind;
        const char* file;
        QStringList slots;
        const char* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {ImportKind::None, "list.csv", {}, "須選擇標準型態"},
             {ImportKind::Txt, "list.csv", {}, "不一致"},
             {ImportKind::Csv, "list.csv", {"nosuchfield"}, "客戶基本資料無此欄位"},
             {ImportKind::Csv, "list.csv", {"ctmname", "", "CTMNAME"}, "欄位建立已有重複，請檢查CTMNAME"},
             {ImportKind::Csv, "list.csv", {"ctmno"}, "欄位建立已有重複"},
             {ImportKind::Csv, "list.csv", {"usecredit"}, "不可匯入"},
             {ImportKind::Csv, "list.csv", {"pointqty"}, "不可匯入"},
             {ImportKind::Csv, "missing.csv", {}, "無法開啟"}}) {
        auto r = run(c.kind, path(c.file), c.slots);
        ASSERT_FALSE(r) << c.message;
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.message))) << r.message().toStdString();
    }
    EXPECT_EQ(customers(), 0);
}

TEST(CustomerImportMap, ExtensionAndSlotsAsTheMapShowsThem)
{
    auto credit = masters::acceptSlotField(false, "  Credit ");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->field, "credit");
    EXPECT_EQ(credit->type, "N");
    EXPECT_EQ(credit->length, 14);
    EXPECT_EQ(credit->decimals, 3);
    auto rem = masters::acceptSlotField(false, "rem");
    ASSERT_TRUE(rem);
    EXPECT_EQ(rem->type, "C");
    EXPECT_EQ(rem->length, 250);
    auto sex = masters::acceptSlotField(false, "sex");
    ASSERT_TRUE(sex);
    EXPECT_EQ(sex->type, "I");
    EXPECT_EQ(sex->length, 4);
    auto blank = masters::acceptSlotField(false, "  ");
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->field.isEmpty());
}

TEST_P(CustomerImport, ExtensionIsAContainmentTest)
{
    writeFile(path("list.txt.old"), core::toCp950(padded("T1", 10)) + "\r\n");
    EXPECT_TRUE(run(ImportKind::Txt, path("list.txt.old"), {}));
    EXPECT_EQ(customers(), 1);
}

TEST_P(CustomerImport, SlotOneAloneAddsBareNumbersAndKeepsCustomersOnFile)
{
    customer("C001", {{"ctmname", "留著"}});
    writeFile(path("n.csv"), "ctmno\nC001\nC009\n");
    auto r = run(ImportKind::Csv, path("n.csv"), {});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 1);
    EXPECT_EQ(field("C001", "ctmname"), "留著");
    EXPECT_EQ(field("C009", "ctmname"), "");
}

TEST_P(CustomerImport, EveryBadRowIsListedAndNothingIsStored)
{
    customer("C001", {{"ctmname", "原名"}});
    writeFile(path("bad.csv"), "ctmno,ctmname,credit,birthdate\n"
                               "C001,改名,1,20200101\n"            // line 2: fine
                               ",無號,1,20200101\n"                 // line 3: blank number
                               "C003,少一個,1\n"                    // line 4: wrong value count
                               "C004,錯數,abc,20200101\n"           // line 5: not a number
                               "C005,太大,123456789012,20200101\n"  // line 6: too wide for N(14,3)
                               "C006,錯日,1,20201340\n");           // line 7: no such date
    auto r = run(ImportKind::Csv, path("bad.csv"), {"ctmname", "credit", "birthdate"});
    ASSERT_FALSE(r);
    for (const char* expected : {"第3行 ctmno", "第4行", "第5行 credit", "第6行 credit", "第7行 birthdate"})
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(expected))) << expected << " in " << r.message().toStdString();
    EXPECT_FALSE(r.message().contains("第2行"));
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(field("C001", "ctmname"), "原名");

    // Big5 bytes that do not decode, in a CSV file read as code page 950.
    writeFile(path("b5.csv"), "ctmno,ctmname\nC010,\xA4\xA4\x81\x20\n");
    auto b5 = run(ImportKind::Csv, path("b5.csv"), {"ctmname"});
    ASSERT_FALSE(b5);
    EXPECT_TRUE(b5.message().contains("第2行 ctmname")) << b5.message().toStdString();
    EXPECT_EQ(customers(), 1);
}

TEST_P(CustomerImport, LongTextsAreCutAtACharacterBoundary)
{
    // 49 ASCII characters then Chinese: the 50-byte name ends before the character it would halve.
    writeFile(path("long.csv"), "ctmno,ctmname\nL001," + QByteArray(49, 'a') + "王五\n");
    ASSERT_TRUE(run(ImportKind::Csv, path("long.csv"), {"ctmname"}));
    EXPECT_EQ(field("L001", "ctmname"), QString(49, u'a'));
}

TEST_P(CustomerImport, AFailingWriteOrACancelStoresNothing)
{
    customer("C001", {{"ctmname", "原名"}});
    writeFile(path("w.csv"), "ctmno,ctmname\nC001,新\nC002,BOOM\n");
    // The second row's write fails inside the transaction.
    if (engine() == store::Engine::SQLite)
        ASSERT_TRUE(store().run("CREATE TRIGGER st.ctm_boom BEFORE INSERT ON ctm WHEN NEW.ctmname = 'BOOM' "
                                "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    else
        ASSERT_TRUE(store().run("ALTER TABLE st.ctm ADD CONSTRAINT ctm_boom CHECK (ctmname <> 'BOOM')"));
    auto failed = run(ImportKind::Csv, path("w.csv"), {"ctmname"});
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.message().contains("存檔不成功")) << failed.message().toStdString();
    EXPECT_EQ(field("C001", "ctmname"), "原名");
    EXPECT_EQ(customers(), 1);

    writeFile(path("c.csv"), "ctmno,ctmname\nC001,新\nC003,丙\n");
    int asked = 0;
    auto cancelled = run(ImportKind::Csv, path("c.csv"), {"ctmname"}, ImportMode::Replace, [&](int done, int total) {
        ++asked;
        return done < total;   // cancel when the last row is written
    });
    ASSERT_FALSE(cancelled);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(field("C001", "ctmname"), "原名");
    EXPECT_EQ(customers(), 1);
}

TEST_P(CustomerImport, MemoTakesAtMost250BytesAndIntegersReadAsNumbers)
{
    writeFile(path("m.csv"), "ctmno,rem,sex\nM001," + QByteArray(300, 'x') + ",2\nM002,短,x\n");
    auto bad = run(ImportKind::Csv, path("m.csv"), {"rem", "sex"});
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.message().contains("第3行 sex")) << bad.message().toStdString();
    writeFile(path("m.csv"), "ctmno,rem,sex\nM001," + QByteArray(300, 'x') + ",2\n");
    ASSERT_TRUE(run(ImportKind::Csv, path("m.csv"), {"rem", "sex"}));
    EXPECT_EQ(field("M001", "rem").size(), 250);
    EXPECT_EQ(scalar("SELECT sex FROM st.ctm WHERE ctmno = 'M001'").toInt(), 2);
}

TEST_P(CustomerImport, ARunLogsOneLineWithItsCounts)
{
    g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
    ASSERT_TRUE(core::crtvnlog(g));
    customer("C001");
    writeFile(path("n.csv"), "ctmno,ctmname\nC001,甲\nC002,乙\n");
    ASSERT_TRUE(run(ImportKind::Csv, path("n.csv"), {"ctmname"}, ImportMode::Ignore));
    auto rows = core::changeLogRows(g);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_TRUE(rows->first().join(u'|').contains("ctmin"));
    EXPECT_TRUE(rows->first().join(u'|').contains("added=1")) << rows->first().join(u'|').toStdString();
    EXPECT_TRUE(rows->first().join(u'|').contains("skipped=1"));
}

TEST_P(CustomerImport, ManyRowsGoInByBatchesAndALaterRowReplacesAnEarlierOne)
{
    QByteArray csv = "ctmno,ctmname\n";
    for (int i = 0; i < 450; ++i)
        csv += QStringLiteral("N%1,名%1\n").arg(i, 4, 10, QChar(u'0')).toUtf8();
    csv += "N0010,改過\nN0449,最後\n";
    writeFile(path("many.csv"), csv);
    auto r = run(ImportKind::Csv, path("many.csv"), {"ctmname"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 450);
    EXPECT_EQ(r->replaced, 2);
    EXPECT_EQ(customers(), 450);
    EXPECT_EQ(field("N0010", "ctmname"), "改過");
    EXPECT_EQ(field("N0449", "ctmname"), "最後");
    EXPECT_EQ(field("N0300", "ctmname"), "名0300");
}

// The rows are written as they are checked: a refused row near the end of
// a long file, after hundreds of batches went in, still leaves st!ctm as it
// was, customers replaced early on included.
TEST_P(CustomerImport, ARefusedLineLateInALongFileLeavesTheTableAsItWas)
{
    customer("N000010", {{"ctmname", "原名"}});
    customer("Z999", {{"ctmname", "舊客戶"}});
    QByteArray csv = "ctmno,ctmname,credit\n";
    constexpr int kRows = 100000;
    for (int i = 0; i < kRows; ++i)
        csv += (i == kRows - 3 ? QStringLiteral("N%1,名%1,abc\n") : QStringLiteral("N%1,名%1,%1\n")).arg(i, 6, 10, QChar(u'0')).toUtf8();
    writeFile(path("late.csv"), csv);
    auto r = run(ImportKind::Csv, path("late.csv"), {"ctmname", "credit"});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("第%1行 credit").arg(kRows - 3 + 2))) << r.message().left(200).toStdString();
    EXPECT_EQ(customers(), 2);
    EXPECT_EQ(field("N000010", "ctmname"), "原名");
    EXPECT_EQ(field("Z999", "ctmname"), "舊客戶");
}

// A workbook is read row by row while the rows are written: a refused row
// near the end of a long sheet, or a sheet cut short after its rows, still
// leaves st!ctm as it was.
TEST_P(CustomerImport, ARefusedRowLateInALongWorkbookLeavesTheTableAsItWas)
{
    customer("N000010", {{"ctmname", "原名"}});
    const QByteArray file = QFile::encodeName(path("late.xlsx"));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    constexpr int kRows = 100000;
    for (int i = 0; i < kRows; ++i) {
        worksheet_write_string(ws, lxw_row_t(i), 0, QStringLiteral("N%1").arg(i, 6, 10, QChar(u'0')).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(i), 1, QStringLiteral("名%1").arg(i).toUtf8().constData(), nullptr);
        if (i == kRows - 3)
            worksheet_write_string(ws, lxw_row_t(i), 2, "abc", nullptr);
        else
            worksheet_write_number(ws, lxw_row_t(i), 2, i, nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    auto r = run(ImportKind::Xls, path("late.xlsx"), {"ctmname", "credit"});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("第%1行 credit").arg(kRows - 2))) << r.message().left(200).toStdString();
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(field("N000010", "ctmname"), "原名");

    QByteArray rows;
    for (int i = 1; i <= 500; ++i)
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1" t="inlineStr"><is><t>T%1</t></is></c></row>)").arg(i).toUtf8();
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
    writeZip(path("cut.xlsx"), {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels},
                                {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows}});
    auto cut = run(ImportKind::Xls, path("cut.xlsx"), {});
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.message().contains("無法讀取試算表檔案")) << cut.message().toStdString();
    EXPECT_EQ(customers(), 1);

    // The same sheet whole goes in.
    writeZip(path("whole.xlsx"), {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels},
                                  {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}});
    auto whole = run(ImportKind::Xls, path("whole.xlsx"), {});
    ASSERT_TRUE(whole) << whole.message().toStdString();
    EXPECT_EQ(whole->added, 500);
    EXPECT_EQ(customers(), 501);
}

// Text files too go to the import row by row, their readers' problems
// with each row: a problem on the last line, after batches of earlier rows
// went in, still leaves st!ctm as it was and names the line.
TEST_P(CustomerImport, AReaderProblemOnTheLastLineOfATextFileStoresNothing)
{
    customer("B0000", {{"ctmname", "原名"}});
    constexpr int kRows = 2000;
    struct Case {
        const char* name;
        ImportKind kind;
        QByteArray lastLine;
        QString message;
    };
    QByteArray txt, csv = "ctmno,ctmname\r\n";
    for (int i = 0; i < kRows; ++i) {
        txt += core::toCp950(QString(padded(QStringLiteral("B%1").arg(i, 4, 10, QChar(u'0')), 10) + padded(QStringLiteral("名%1").arg(i), 50))) + "\r\n";
        csv += core::toCp950(QStringLiteral("B%1,名%1\r\n").arg(i, 4, 10, QChar(u'0')));
    }
    const QList<Case> cases{
        {"long.txt", ImportKind::Txt, core::toCp950(QString(padded("B9998", 10) + padded("尾", 50))) + "extra\r\n",
         QStringLiteral("第%1行: 資料長度超過欄位設定").arg(kRows + 1)},
        {"cut.txt", ImportKind::Txt, core::toCp950(QString(padded("B9998", 10) + padded("", 49) + "尾")) + "\r\n",
         QStringLiteral("第%1行 ctmname: 欄位寬度切在中文字中間").arg(kRows + 1)},
        {"bad.csv", ImportKind::Csv, QByteArray("B9998,\x81\x20\r\n"), QStringLiteral("第%1行 ctmname: 無法辨識的字元").arg(kRows + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), (c.kind == ImportKind::Txt ? txt : csv) + c.lastLine);
        auto r = run(c.kind, path(c.name), {"ctmname"});
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.message().contains(c.message)) << r.message().left(300).toStdString();
        EXPECT_EQ(customers(), 1);
        EXPECT_EQ(field("B0000", "ctmname"), "原名");
    }
}

// A text file is read in pieces of about a megabyte, never whole: its
// rows, their lines and their problems are those of the same bytes read
// whole, wherever a piece ends (inside a quoted cell with a comma, a
// doubled quote or a line break, between CR and LF), and the encoding is
// the whole file's even when the only byte that is not UTF-8 comes last.
TEST(CustomerImportReaders, FilesReadInPiecesGiveTheRowsOfTheWholeFile)
{
    QTemporaryDir dir;
    auto rowsOf = [](const QString& file, auto read) {
        QList<masters::ImportRow> rows;
        const store::Status s = read(file, [&](masters::ImportRow& row, int) {
            rows.append(row);
            return store::Status::ok();
        });
        EXPECT_TRUE(s) << s.message().toStdString();
        return rows;
    };
    // The whole file's reader hands its rows' problems over beside the rows.
    auto same = [](const QList<masters::ImportRow>& got, const masters::ImportRead& whole) {
        ASSERT_EQ(got.size(), whole.rows.size());
        QList<masters::ImportProblem> problems;
        for (qsizetype i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(got[i].line, whole.rows[i].line);
            ASSERT_EQ(got[i].values, whole.rows[i].values);
            problems.append(got[i].problems);
        }
        ASSERT_EQ(problems.size(), whole.problems.size());
        for (qsizetype i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, whole.problems[i].line);
            EXPECT_EQ(problems[i].column, whole.problems[i].column);
        }
    };
    struct Case {
        const char* name;
        QByteArray head, lineEnd;
        bool big5Tail;   // one code-page-950 name on the last line only
    };
    const QList<Case> cases{{"lf", "", "\n", false}, {"crlf", "", "\r\n", false}, {"mark", "\xEF\xBB\xBF", "\r\n", false},
                            {"big5", "", "\r\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // About 2.5 MB: rows of every shape, so pieces end inside each of them.
        QByteArray csv = c.head + "\"ctmno\",ctmname" + c.lineEnd;
        QByteArray txt = c.head;
        for (int i = 0; csv.size() < 2'500'000; ++i) {
            const QByteArray no = "N" + QByteArray::number(100000 + i);
            switch (i % 4) {
            case 0: csv += "\"" + no + "\",\"名,甲" + QByteArray::number(i) + "\"" + c.lineEnd; break;
            case 1: csv += no + ",\"引\"\"號" + QByteArray::number(i) + "\"" + c.lineEnd; break;
            case 2: csv += no + ",\"兩" + c.lineEnd + "行\"" + c.lineEnd + c.lineEnd; break;
            default: csv += no + ",名" + QByteArray::number(i) + c.lineEnd; break;
            }
            txt += padded(QString::fromLatin1(no), 10).toUtf8() + "名" + QByteArray::number(i) + c.lineEnd;
        }
        if (c.big5Tail) {
            csv += "N999999," + core::toCp950(u"林") + c.lineEnd;
            txt += "N999999   " + core::toCp950(u"林") + c.lineEnd;
        }
        const QString csvPath = dir.filePath(QString::fromLatin1(c.name) + ".csv");
        const QString txtPath = dir.filePath(QString::fromLatin1(c.name) + ".txt");
        writeFile(csvPath, csv);
        writeFile(txtPath, txt);

        auto wholeCsv = masters::readCsvImportData(false, csv);
        ASSERT_TRUE(wholeCsv);
        const auto csvRows = rowsOf(csvPath, [](const QString& f, const masters::ImportRowSink& sink) {
            return masters::readCsvImportRows(false, f, sink);
        });
        same(csvRows, *wholeCsv);
        if (c.big5Tail)
            EXPECT_EQ(csvRows.last().values.value(1).toString(), QStringLiteral("林"));
        if (!c.big5Tail)
            EXPECT_EQ(csvRows.value(2).values.value(1).toString(), QStringLiteral("兩") + QString::fromLatin1(c.lineEnd) + QStringLiteral("行"));

        const QList<int> widths{10, 20};
        auto wholeTxt = masters::readFixedWidthData(false, txt, widths);
        ASSERT_TRUE(wholeTxt);
        const auto txtRows = rowsOf(txtPath, [&](const QString& f, const masters::ImportRowSink& sink) {
            return masters::readFixedWidthRows(false, f, widths, sink);
        });
        same(txtRows, *wholeTxt);
        if (c.big5Tail)
            EXPECT_EQ(txtRows.last().values.value(1).toString(), QStringLiteral("林"));
    }

    // A quote left open near the end refuses the file, naming its line,
    // before any row is handed over.
    QByteArray open = "ctmno,ctmname\n";
    int lines = 1;
    while (open.size() < 1'500'000) {
        open += "N1,name\n";
        ++lines;
    }
    open += "N2,\"never closed\nN3,x\n";
    writeFile(dir.filePath("open.csv"), open);
    int handed = 0;
    const store::Status refused = masters::readCsvImportRows(false, dir.filePath("open.csv"), [&](masters::ImportRow&, int) {
        ++handed;
        return store::Status::ok();
    });
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QString::number(lines + 1))) << refused.message().toStdString();
    EXPECT_EQ(handed, 0);
}

// A workbook's shared strings are kept out of memory and read back by
// number in whatever order the cells name them, past the blocks they are
// read through.
TEST_P(CustomerImport, SharedStringsNamedInAnyOrderAcrossManyBlocks)
{
    constexpr int kRows = 6000;
    QByteArray strings = "<sst>";
    for (int i = 0; i < kRows; ++i)
        strings += QStringLiteral("<si><t>S%1</t></si><si><t>客戶名稱第%1號%2</t></si>").arg(i).arg(QString(i % 7 * 2, u'長')).toUtf8();
    strings += "</sst>";
    QByteArray rows;
    // The rows name their strings from the last to the first.
    for (int i = 0; i < kRows; ++i) {
        const int k = kRows - 1 - i;
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1" t="s"><v>%2</v></c><c r="B%1" t="s"><v>%3</v></c></row>)")
                    .arg(i + 1).arg(2 * k).arg(2 * k + 1).toUtf8();
    }
    rows += R"(<row r="9999"><c r="A9999" t="inlineStr"><is><t>LAST</t></is></c><c r="B9999" t="s"><v>999999</v></c></row>)";
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
    writeZip(path("strings.xlsx"), {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/sharedStrings.xml", strings},
                                    {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}});
    auto r = run(ImportKind::Xls, path("strings.xlsx"), {"ctmname"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, kRows + 1);
    for (int k : {0, 1, 2999, kRows - 1})
        EXPECT_EQ(field(QStringLiteral("S%1").arg(k), "ctmname"), QStringLiteral("客戶名稱第%1號%2").arg(k).arg(QString(k % 7 * 2, u'長')));
    EXPECT_EQ(field("LAST", "ctmname"), "");   // a string number past the table names no text
}

TEST_P(CustomerImport, OldBinaryWorkbook)
{
    // Written once by python3-xlwt: a heading row, texts, numbers and a date-formatted cell.
    masters::setXlsReaderProgram(QStringLiteral(VN_XLS_READER_CHILD));
    const QString xls = QStringLiteral(VN_FIXTURE_DIR "/masters/customers.xls");
    auto r = run(ImportKind::Xls, xls, {"ctmname", "credit", "birthdate"});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->added, 2);
    EXPECT_EQ(field("X101", "ctmname"), "趙六");
    EXPECT_EQ(scalar("SELECT credit FROM st.ctm WHERE ctmno = 'X101'").toDouble(), 2500.5);
    EXPECT_EQ(field("X101", "birthdate"), "1988-11-12");
    EXPECT_EQ(scalar("SELECT credit FROM st.ctm WHERE ctmno = 'X102'").toDouble(), 12.0);
    // A file that is no workbook at all.
    writeFile(path("fake.xls"), "not a workbook");
    EXPECT_FALSE(run(ImportKind::Xls, path("fake.xls"), {}));
}

// The .xls reader runs in a child: a damaged copy of the workbook, a child
// that dies (before or after handing over its rows), an answer that breaks
// off after its rows and a child that cannot be started each make the
// import refuse the file by its name, with nothing written; the program
// goes on and reads a sound file after them.
TEST_P(CustomerImport, DamagedOldWorkbooksAreRefusedAndTheProgramGoesOn)
{
    masters::setXlsReaderProgram(QStringLiteral(VN_XLS_READER_CHILD));
    QFile good(QStringLiteral(VN_FIXTURE_DIR "/masters/customers.xls"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    ASSERT_GT(bytes.size(), 1024);
    QByteArray cut = bytes.left(bytes.size() / 3);
    QByteArray scrambled = bytes;
    for (int i = 512; i < scrambled.size(); i += 7)
        scrambled[i] = char(0xFF);
    writeFile(path("cut.xls"), cut);
    writeFile(path("scrambled.xls"), scrambled);
    writeFile(path("sound.xls"), bytes);
    struct Case { const char* what; const char* file; const char* program; const char* env; const char* value; };
    for (const Case& c : {Case{"cut short", "cut.xls", VN_XLS_READER_CHILD, nullptr, nullptr},
                          {"scrambled", "scrambled.xls", VN_XLS_READER_CHILD, nullptr, nullptr},
                          {"the reader dies", "sound.xls", VN_XLS_READER_CHILD, "VN_TEST_READER_DIES", "1"},
                          {"the reader dies after its rows", "sound.xls", VN_XLS_READER_CHILD, "VN_TEST_READER_BREAKS_OFF", "dies"},
                          {"the answer breaks off after its rows", "sound.xls", VN_XLS_READER_CHILD, "VN_TEST_READER_BREAKS_OFF", "exits"},
                          {"no reader to start", "sound.xls", "/nonexistent/reader", nullptr, nullptr}}) {
        SCOPED_TRACE(c.what);
        masters::setXlsReaderProgram(QString::fromLatin1(c.program));
        if (c.env)
            qputenv(c.env, c.value);
        auto r = run(ImportKind::Xls, path(QString::fromLatin1(c.file)), {"ctmname", "credit", "birthdate"});
        if (c.env)
            qunsetenv(c.env);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.message().contains(QString::fromLatin1(c.file))) << r.message().toStdString();
        EXPECT_EQ(customers(), 0);
    }
    masters::setXlsReaderProgram(QStringLiteral(VN_XLS_READER_CHILD));
    auto sound = run(ImportKind::Xls, path("sound.xls"), {"ctmname", "credit", "birthdate"});
    ASSERT_TRUE(sound) << sound.message().toStdString();
    EXPECT_EQ(sound->added, 2);
}

// A bad row of an old workbook is named by its worksheet row, blank rows
// before it counted, and nothing is stored.
TEST_P(CustomerImport, OldWorkbookFailuresNameTheirSheetRows)
{
    // python3-xlwt: heading; X201 in row 2; rows 3 and 4 blank; X202 with
    // the credit "一百" in row 5; row 7 without a customer number; X204 in row 9.
    masters::setXlsReaderProgram(QStringLiteral(VN_XLS_READER_CHILD));
    const QString xls = QStringLiteral(VN_FIXTURE_DIR "/masters/customers-gaps.xls");
    auto bad = run(ImportKind::Xls, xls, {"ctmname", "credit"});
    ASSERT_FALSE(bad);
    const QStringList lines = bad.message().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << bad.message().toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("第5行 credit"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("第7行 ctmno: 客戶代號空白"));
    EXPECT_EQ(customers(), 0);
    // A map one column short: every row with a value is named, and only those.
    auto short_ = run(ImportKind::Xls, xls, {"ctmname"});
    ASSERT_FALSE(short_);
    EXPECT_EQ(short_.message().split(u'\n').mid(1), QStringList({QStringLiteral("第2行: 有3個值,欄位設定為2個"), QStringLiteral("第5行: 有3個值,欄位設定為2個"),
                                                               QStringLiteral("第7行: 有3個值,欄位設定為2個"), QStringLiteral("第9行: 有3個值,欄位設定為2個")}));
    EXPECT_EQ(customers(), 0);
}

VN_INSTANTIATE_ENGINES(CustomerImport);
