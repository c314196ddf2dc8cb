// The spreadsheet list: descriptors, title block, caption row, grouped rows
// with subtotals, totals, hidden and summed columns; read back from the file.
#include "reportfixture.h"
#include "support/messages.h"
#include "xlsxread.h"

#include "reporting/listexport.h"
#include "store/texts.h"

using namespace vn;
using namespace vn::reporting;
using store::Decimal;

namespace {

// Runs eprint over a small table of three groups and reads the written workbook back, so the
// checks see cells as text lines of address, kind letter and value. The fixture builds one
// complete list definition, and each test alters just the part it is about before the call.
// Messages and opened files are caught by the message script and the recording desktop in place of
// real windows. The last test leaves eprint aside and checks how one column descriptor is split.
struct ListExport : ::testing::Test {
    test::ReportHome home;
    test::MessageScript messages;
    // The qty field is text although its column is summed, so the list has to cope with an entry
    // such as "x" that is no number.
    ReportTable rows{{store::FieldDef::of("kind", "C(4)"), store::FieldDef::of("ctmno", "C(10)"),
                      store::FieldDef::of("ctmname", "C(20)"), store::FieldDef::of("qty", "C(6)"),
                      store::FieldDef::of("amount", "N(12,3)"), store::FieldDef::of("note", "C(10)")}};
    ListDefinition list;

    ListExport()
    {
        home.g._xaddress = QStringLiteral("台北市中山區南京東路1號");
        home.g._xtel = QStringLiteral("02-2511-0000");
        home.g._xfax = QStringLiteral("02-2511-0001");
        struct Row { const char* kind; const char* no; const char* name; const char* qty; const char* amount; const char* note; };
        // Group A has three rows, B and C one each, so a subtotal is needed both after several
        // rows and after a single one. The notes "=1+1", "0123" and "@home" are texts that a sheet
        // could take for a formula or a number.
        for (auto r : std::initializer_list<Row>{{"A", "C001", "王小明", "2", "100.555", "=1+1"},
                                                 {"A", "C002", "李大華", "3.5", "20.004", "0123"},
                                                 {"A", "C003", "陳美麗", "x", "1", ""},
                                                 {"B", "C004", "張三", "1", "-5.5", "@home"},
                                                 {"C", "C005", "李四", "4", "0.005", "ok"}})
            EXPECT_TRUE(rows.appendRow({QString::fromUtf8(r.kind), QString::fromUtf8(r.no), QString::fromUtf8(r.name),
                                        QString::fromUtf8(r.qty), QVariant::fromValue(Decimal(r.amount)),
                                        QString::fromUtf8(r.note)})
                            .isOk());
        // Eight positions split by commas: type, decimals, width, fs, size, pp, caption, field.
        // The last one takes the rest of the text, so the commas inside iif(...) do no harm. With
        // that expression the row of -5.5 counts as 0 in the amount column.
        list.cFldtype = {QStringLiteral("C,0,0006,21,12,00,類別,kind"),
                         QStringLiteral("C,0,0010,21,12,00,代號,ctmno"),
                         QStringLiteral("X,0,0010,21,12,00,名稱,ctmname"),
                         QStringLiteral("S,1,0008,21,12,00,數量,qty"),
                         QStringLiteral("T,2,0012,22,12,00,金額,iif(amount > 0, amount, 0)"),
                         QStringLiteral("C,0,0000,99,12,00,備註,note")};
        list.cFunction = QStringLiteral("客戶金額清單");
        list.cHead = {QStringLiteral("期間:2026/01/01-2026/12/31"), QStringLiteral("!備註:長的表頭")};
        list.nMidcol = 3;
        list.cSubmark = QStringLiteral("2");
        list.nLinetype = 3;
        list.cSubtotprg = ListProgram::star();
        list.cEndprg = ListProgram::star();
    }
};

} // namespace

TEST_F(ListExport, GroupsSubtotalsTotalsAndTypesAsTheSheetShowsThem)
{
    auto r = eprint(*home.session, rows, list);
    ASSERT_TRUE(r.isOk()) << r.message().toStdString();
    EXPECT_TRUE(r->path.startsWith(home.g._xtemppath) && r->path.endsWith(QStringLiteral(".xlsx")));
    // endRow counts the records listed, not sheet rows, which also hold titles, captions and
    // subtotals.
    EXPECT_EQ(r->endRow, 5);
    ASSERT_EQ(home.desktop.opened.size(), 1);
    EXPECT_EQ(home.desktop.opened[0].first, r->path);
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("C MS.Excel資料轉檔中,請稍待...........")});
    const test::SheetContents sheet = test::readSheet(r->path);
    ASSERT_TRUE(sheet.ok);
    test::expectGolden(sheet.cells.join(u'\n') + u'\n', QStringLiteral("eprint_cells.txt"));
    // Stored widths carry the sheet's padding: 12 is stored 12.71, 8.38 as 9.14.
    EXPECT_LT(sheet.widths.value(3), 0.5);            // hidden column
    EXPECT_NEAR(sheet.widths.value(6), 9.14, 0.01);   // width 0: the default 8.38
    EXPECT_NEAR(sheet.widths.value(5), 12.71, 0.01);
    // The hooks and the grouping are cleared for the next list.
    EXPECT_FALSE(list.cSubtotprg.isSet());
    EXPECT_FALSE(list.cEndprg.isSet());
    EXPECT_TRUE(list.cSubmark.isEmpty());
}

TEST_F(ListExport, AStopInTheMiddleOfAGroupLeavesItWithoutSubtotal)
{
    // The condition is met once the second record is listed, so C003, the last row of group A, is
    // not reached and the group stays open.
    list.cEndstatus = [](const ListRun& run) { return run.record == 2; };
    auto r = eprint(*home.session, rows, list);
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r->endRow, 2);
    const QStringList cells = test::readSheet(r->path).cells;
    EXPECT_TRUE(cells.filter(QStringLiteral("小計")).isEmpty());
    // The captions stand in row 7 and the two records in rows 8 and 9, which puts the total in row
    // 10.
    EXPECT_EQ(cells.filter(QStringLiteral("總計")), QStringList{QStringLiteral("A10 s 總計:共   2 筆")});
}

TEST_F(ListExport, HooksRewriteRowsAndWriteTheirOwn)
{
    list.cSubmark.clear();
    // The hook changes the row's text before it is written: the note field gives way to a fixed
    // text, marked by the leading @.
    list.cPlistprg = [](ListRun& run) { run.csavedata.replace(QStringLiteral(",note#"), QStringLiteral(",@固定#")); };
    list.cListprg = [](ListRun& run) {
        if (run.ncounter == 1)
            run.listdata(2, QStringLiteral("#@#11,10,@附註#"), 0);
    };
    // An unset end program means no total line, which the last check relies on.
    list.cEndprg = ListProgram();
    // nrow counts from 1 while writeText counts from 0, hence the minus one; the increment moves
    // the list on past the line just written.
    list.cTitleprg = [](ListRun& run) { run.sheet().writeText(run.nrow++ - 1, 0, QStringLiteral("自訂抬頭"), {}); };
    list.cEndstatus = [](const ListRun& run) { return run.record >= 2; };
    auto r = eprint(*home.session, rows, list);
    ASSERT_TRUE(r.isOk());
    const QStringList cells = test::readSheet(r->path).cells;
    EXPECT_EQ(cells.first(), QStringLiteral("A1 s 自訂抬頭"));
    EXPECT_EQ(cells.filter(QStringLiteral(" s 固定")).size(), 2);
    EXPECT_EQ(cells.filter(QStringLiteral("附註")), QStringList{QStringLiteral("B7 s 附註")});
    EXPECT_TRUE(cells.filter(QStringLiteral("總計")).isEmpty());
}

TEST_F(ListExport, EmptyRowsGiveTitleCaptionsAndAZeroTotal)
{
    // Same fields but no records, so the descriptors still fit the table.
    ReportTable none(rows.fields());
    auto r = eprint(*home.session, none, list);
    ASSERT_TRUE(r.isOk());
    const QStringList cells = test::readSheet(r->path).cells;
    EXPECT_TRUE(cells.contains(QStringLiteral("A7 s 類別")));
    EXPECT_TRUE(cells.contains(QStringLiteral("A8 s 總計:共   0 筆")));
    // Column D is the summed qty; with nothing to add it holds the number 0 rather than an empty
    // cell.
    EXPECT_TRUE(cells.contains(QStringLiteral("D8 n 0")));
    EXPECT_TRUE(cells.filter(QStringLiteral("小計")).isEmpty());
}

TEST_F(ListExport, AMalformedDescriptorMakesNoWorkbook)
{
    // Six positions instead of eight. The message must repeat the descriptor unchanged so that the
    // user can find it.
    list.cFldtype[1] = QStringLiteral("C,0,0010,21,12,代號");
    auto r = eprint(*home.session, rows, list);
    ASSERT_FALSE(r.isOk());
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("W欄位設定格式錯誤!C,0,0010,21,12,代號")});
    EXPECT_TRUE(home.tempFiles().isEmpty());
    EXPECT_TRUE(home.desktop.opened.isEmpty());
}

TEST(ListDescriptor, FixedPositions)
{
    auto c = parseColumnDescriptor(QStringLiteral("S,2,0012,21,10,ab,金額,iif(a, b, c)"), false);
    ASSERT_TRUE(c.isOk());
    EXPECT_EQ(c->type, QChar(u'S'));
    EXPECT_EQ(c->decimals, 2);
    EXPECT_DOUBLE_EQ(c->width, 12);
    EXPECT_EQ(c->fs, QStringLiteral("21"));
    EXPECT_EQ(c->size, 10);
    EXPECT_EQ(c->pp, QStringLiteral("ab"));
    EXPECT_EQ(c->caption, QStringLiteral("金額"));
    EXPECT_EQ(c->field, QStringLiteral("iif(a, b, c)"));
    // A width that is no number falls back to the default 8.38, as width 0 does.
    auto w = parseColumnDescriptor(QStringLiteral("C,0,abcd,21,10,00,名,f"), false);
    ASSERT_TRUE(w.isOk());
    EXPECT_DOUBLE_EQ(w->width, 8.38);
}
