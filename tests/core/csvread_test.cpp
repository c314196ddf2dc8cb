/*
 * Checks the CSV reader at three levels: bytes parsed into rows of byte cells, bytes decoded into
 * rows of text, and a file written to disk and read back. Cells and line numbers are compared
 * apart, so a failure shows whether the split or the counting went wrong. A result is tested with
 * ASSERT before it is dereferenced, because a failed read carries a message in place of data. The
 * tests share no state and can run in any order.
 */
#include "core/cp950.h"
#include "core/csvfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vn::core;

namespace {

// Drops the line numbers, so that a whole parse compares with one nested list literal.
QList<QList<QByteArray>> cellsOf(const CsvData& d)
{
    QList<QList<QByteArray>> out;
    for (const auto& r : d.rows)
        out.append(r.cells);
    return out;
}

} // namespace

TEST(CsvRead, QuotingAndLineEnds)
{
    using Rows = QList<QList<QByteArray>>;
    // The entries of lines run parallel to rows: each is the 1-based line of the text on which
    // that row begins.
    struct Case { const char* name; QByteArray data; Rows rows; QList<int> lines; };
    const QList<Case> cases{
        {"plain LF", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        {"CRLF, no final break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"empty cells", ",,\n", {{"", "", ""}}, {1}},
        {"quoted comma and doubled quote", "\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}, {1}},
        {"line break inside quotes moves the next row's line", "\"one\r\ntwo\",z\r\nnext,row\r\n",
         {{"one\r\ntwo", "z"}, {"next", "row"}}, {1, 3}},
        {"blank lines skipped but counted", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
        {"empty quoted cell", "\"\",x\n", {{"", "x"}}, {1}},
        {"quote inside an unquoted cell stays", "ab\"c,d\n", {{"ab\"c", "d"}}, {1}},
        {"doubled quotes in several cells of a row", "\"a\"\"b\",x,\"\"\"\",\"c\"\"d\"\"\"\n", {{"a\"b", "x", "\"", "c\"d\""}}, {1}},
    };
    for (const auto& c : cases) {
        auto r = parseCsv(false, c.data, CsvHeading::Data);
        ASSERT_TRUE(r) << c.name << r.message().toStdString();
        EXPECT_EQ(cellsOf(*r), c.rows) << c.name;
        QList<int> lines;
        for (const auto& row : r->rows)
            lines.append(row.line);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(CsvRead, HeadingAndByteOrderMark)
{
    // The three mark bytes must be taken off before splitting, or they would stick to "name" and
    // the heading would not match.
    auto r = parseCsv(false, "\xEF\xBB\xBF" "name,city\r\nA,B\r\n", CsvHeading::Skip);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->byteOrderMark);
    EXPECT_EQ(r->heading, (QList<QByteArray>{"name", "city"}));
    EXPECT_EQ(r->headingLine, 1);
    ASSERT_EQ(r->rows.size(), 1);
    EXPECT_EQ(r->rows[0].line, 2);

    // A file with nothing but a heading, and one with nothing at all, are successful reads. A
    // caller that needs data has to look at rows, not only at the result.
    auto onlyHeading = parseCsv(false, "name,city\n", CsvHeading::Skip);
    ASSERT_TRUE(onlyHeading);
    EXPECT_TRUE(onlyHeading->rows.isEmpty());
    auto empty = parseCsv(false, "", CsvHeading::Skip);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->heading.isEmpty());
    EXPECT_TRUE(empty->rows.isEmpty());
}

TEST(CsvRead, MalformedTextNamesTheLine)
{
    struct Case { QByteArray data; const char* line; };
    for (const auto& c : {Case{"a,b\nc,\"open\nstill open\n", "第 2 行"}, Case{"a\nb\nc,\"x\"y\n", "第 3 行"},
                          Case{"\"a\nb\"junk\n", "第 2 行"}}) {
        auto r = parseCsv(false, c.data, CsvHeading::Data);
        ASSERT_FALSE(r) << c.data.constData();
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.line))) << r.message().toStdString();
    }
    // The first argument selects English messages. The quote here is still open at the very end of
    // the text, with no line break after it.
    auto en = parseCsv(true, "\"x", CsvHeading::Data);
    ASSERT_FALSE(en);
    EXPECT_TRUE(en.message().startsWith(u"Line 1"));
}

TEST(CsvRead, EncodingFollowsTheWholeFile)
{
    // The comma inside the address makes the quotes necessary, so each encoding is tested on
    // splitting as well as on decoding.
    const QString city = QStringLiteral("臺北市,中正區");
    const QString text = QStringLiteral("郵遞區號,地址\n100,\"") + city + QStringLiteral("\"\n");
    const QByteArray utf8 = text.toUtf8();
    const QByteArray big5 = toCp950(text);
    // Guards the test itself: were both byte strings equal, the two checks that follow could not
    // both hold.
    ASSERT_NE(utf8, big5);
    EXPECT_TRUE(readsAsUtf8(utf8));
    EXPECT_FALSE(readsAsUtf8(big5));
    EXPECT_TRUE(readsAsUtf8("plain ascii"));
    EXPECT_TRUE(readsAsUtf8("\xEF\xBB\xBF\xA4\xA4")); // the mark decides even over bad bytes
    // Well-formed UTF-8 only: no overlong forms, surrogates, code points past
    // U+10FFFF or sequences cut short.
    struct Bytes { const char* name; QByteArray data; bool utf8; };
    // U+10FFFF is F4 8F BF BF, so F4 90 80 80 is the first value past the range. C0 AF would spell
    // "/" in two bytes and ED A0 80 would be U+D800. Some bad bytes stand behind a run of ASCII,
    // which catches a check that looks only at the start of the data.
    for (const auto& b : {Bytes{"four bytes", "ok \xF0\x9F\x98\x80 after ascii text", true},
                          Bytes{"last code point", "\xF4\x8F\xBF\xBF", true},
                          Bytes{"overlong slash", "\xC0\xAF", false}, Bytes{"overlong three", "\xE0\x80\xAF", false},
                          Bytes{"surrogate", "\xED\xA0\x80", false}, Bytes{"past the range", "\xF4\x90\x80\x80", false},
                          Bytes{"cut short at the end", "long enough ascii \xE4\xB8", false},
                          Bytes{"stray continuation", "abcdefgh\x80", false}})
        EXPECT_EQ(readsAsUtf8(b.data), b.utf8) << b.name;

    // One text in three encodings has to give the same heading, cells and line.
    for (const QByteArray& data : QList<QByteArray>{utf8, big5, QByteArray("\xEF\xBB\xBF") + utf8}) {
        auto t = decodeCsvText(false, data, CsvHeading::Skip);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->heading, (QStringList{QStringLiteral("郵遞區號"), QStringLiteral("地址")}));
        ASSERT_EQ(t->rows.size(), 1);
        EXPECT_EQ(t->rows[0].cells, (QStringList{QStringLiteral("100"), city}));
        EXPECT_EQ(t->rows[0].line, 2);
    }
}

TEST(CsvRead, WrittenFileReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("back.csv");
    // The first two rows need quoting for a comma, a line break or a quote; the others hold cells
    // that a spreadsheet could take for formulas, and one that begins with an apostrophe of its
    // own.
    const QList<QStringList> rows{{QStringLiteral("甲,乙"), QStringLiteral("line\r\nbreak")}, {QStringLiteral("\"q\""), QString()},
                                  {QStringLiteral("=SUM(A1)"), QStringLiteral("-5.00")}, {QStringLiteral("\t@x"), QStringLiteral("'plain")}};
    ASSERT_TRUE(writeNewCsvFile(false, path, {"a", "b"}, rows));
    auto t = readCsvTextFile(false, path, CsvHeading::Skip);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->utf8);
    EXPECT_EQ(t->heading, (QStringList{"a", "b"}));
    ASSERT_EQ(t->rows.size(), 4);
    EXPECT_EQ(t->rows[0].cells, rows[0]);
    // The null QString in this row compares equal to the empty text read back.
    EXPECT_EQ(t->rows[1].cells, rows[1]);
    EXPECT_EQ(t->rows[2].cells, (QStringList{"'=SUM(A1)", "-5.00"}));   // marked as text in the file
    // csvCellText undoes the marking, and must leave the apostrophe that belonged to "'plain" from
    // the start.
    for (int i = 2; i < 4; ++i)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(csvCellText(t->rows[i].cells[c]), rows[i][c]);
    EXPECT_EQ(t->rows[1].line, 4);

    auto missing = readCsvTextFile(false, dir.filePath("none.csv"), CsvHeading::Skip);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.message().contains("none.csv"));
}
