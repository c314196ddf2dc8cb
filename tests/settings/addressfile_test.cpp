// The postal-file conversion and the tree-file import.
#include "core/cp950.h"
#include "schema/st.h"
#include "settings/addressfile.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Columns are found by these names, and a source that lacks one is refused. Used alone it stands
// for a postal file without any addresses.
const QString kHeading = QStringLiteral("zipcode,zip3a,city,area,road,scoop\n");

// Gives the table that the conversion expects, with the heading handled by the decoder. If
// decoding fails the test is marked as failed and goes on with an empty table.
core::CsvText parsed(const QString& text)
{
    auto t = core::decodeCsvText(false, text.toUtf8(), core::CsvHeading::Skip);
    EXPECT_TRUE(t);
    return t.valueOr({});
}

// The file is closed when the function returns, so callers can read it at once. A failed open ends
// only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A district of three roads and another of one, the second road with two
// postal codes; a second city whose code is lower comes first.
const QString kPostal = kHeading + QStringLiteral(
    "40041,400,臺中市,中區,中山路,全\n"
    "40042,400,臺中市,中區,三民路一段,\u3000單\u3000 1號至99號\n"
    "40043,400,臺中市,中區,三民路一段,\u3000雙\u3000全\n"
    "40341,403,臺中市,西區,公益路,\u3000\u3000\n"
    "10041,100,臺北市,中正區,忠孝西路一段,全\n");

} // namespace

// Each level has its own range starting at 100001, 200001 and 300001, and each row points to its
// parent's serial. Cities are numbered by postal code, so 臺北市 with 100 comes before 臺中市 with 400,
// but the districts of 臺中市 still come first because they follow the name order. The two rows of
// 三民路一段 stay separate roads.
TEST(AddressConversion, LevelsNumberedAndLinked)
{
    auto tree = convertPostalRows(false, parsed(kPostal));
    ASSERT_TRUE(tree) << tree.message().toStdString();
    QStringList got;
    // The city is compared here as a seventh field. It comes with each converted row but is not a
    // column of the address table.
    for (const auto& r : *tree)
        got.append(QStringList{r.row.serno, r.row.fatherno, r.row.name, r.row.areano, r.row.type, r.row.scoop, r.city}.join(u'|'));
    const QStringList want{
        QStringLiteral("100001||臺北市|100|0||臺北市"),
        QStringLiteral("100002||臺中市|400|0||臺中市"),
        // 臺中市 before 臺北市 in code-page order; 中區 before 西區.
        QStringLiteral("200001|100002|中區|400|0||臺中市"),
        QStringLiteral("200002|100002|西區|403|0||臺中市"),
        QStringLiteral("200003|100001|中正區|100|0||臺北市"),
        QStringLiteral("300001|200001|中山路|40041|1|全|臺中市"),
        QStringLiteral("300002|200001|三民路一段|40042|1|單 1號至99號|臺中市"),
        QStringLiteral("300003|200001|三民路一段|40043|1|雙全|臺中市"),
        QStringLiteral("300004|200002|公益路|40341|1||臺中市"),
        QStringLiteral("300005|200003|忠孝西路一段|10041|1|全|臺北市"),
    };
    EXPECT_EQ(got, want);
}

// Covers a missing column, a district whose city cannot be found, and a file with just a heading.
// The first two are errors; the last is a success with no rows.
TEST(AddressConversion, RefusedSources)
{
    auto lacking = convertPostalRows(false, parsed(QStringLiteral("zipcode,city,area,road,scoop\n10041,臺北市,中正區,路,全\n")));
    ASSERT_FALSE(lacking);
    EXPECT_TRUE(lacking.message().contains("zip3a"));
    // A city name wider than the six bytes of its field finds no district parent.
    auto orphan = convertPostalRows(false, parsed(kHeading + QStringLiteral("10041,100,臺北市,中正區,路,全\n33041,330,桃園縣市,桃園區,復興路,全\n")));
    ASSERT_FALSE(orphan);
    EXPECT_TRUE(orphan.message().startsWith(QStringLiteral("錯誤")));
    EXPECT_TRUE(orphan.message().contains(QStringLiteral("第 3 行")));
    EXPECT_TRUE(orphan.message().contains(QStringLiteral("桃園縣市桃園區")));
    auto empty = convertPostalRows(false, parsed(kHeading));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

// Both files go through the same call without naming their encoding, so the conversion has to
// recognize it by itself.
TEST(AddressConversion, FileInBig5OrUtf8GivesOneTreeAndAFailureWritesNothing)
{
    QTemporaryDir dir;
    const QString big5 = dir.filePath("big5.csv"), utf8 = dir.filePath("utf8.csv");
    writeFile(big5, core::toCp950(kPostal));
    writeFile(utf8, kPostal.toUtf8());
    ASSERT_TRUE(convertPostalFile(false, big5, dir.filePath("a.csv")));
    ASSERT_TRUE(convertPostalFile(false, utf8, dir.filePath("b.csv")));
    QFile a(dir.filePath("a.csv")), b(dir.filePath("b.csv"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compares the raw bytes, so the output must not depend on the encoding of the source.
    EXPECT_EQ(a.readAll(), b.readAll());
    // Written again over the same name.
    ASSERT_TRUE(convertPostalFile(false, utf8, dir.filePath("b.csv")));

    writeFile(utf8, (kHeading + QStringLiteral("33041,330,桃園縣市,桃園區,復興路,全\n")).toUtf8());
    EXPECT_FALSE(convertPostalFile(false, utf8, dir.filePath("c.csv")));
    // The target did not exist before, so a refused conversion must not leave even an empty or
    // partial file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("c.csv")));
    EXPECT_EQ(convertPostalFile(false, dir.filePath("none.csv"), dir.filePath("c.csv")).message(), QStringLiteral("W找不到檔案"));
}

// Starts with one old city whose serial 100001 also occurs in the imported files, so its name 舊的
// shows whether the tree was replaced or kept.
class AddressImport : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        test::createFixtureTable(store(), schema::MakeTable_ADDR());
        ASSERT_TRUE(store().run("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) VALUES ('100001', '', '舊的', '', '0', '')"));
    }
    // Unlike the comparison in the address screen tests, this one includes scoop, because the
    // import has to bring the house number ranges across as well.
    QStringList tree()
    {
        QStringList out;
        auto q = store().exec("SELECT serno, fatherno, name, areano, type, scoop FROM st.addr ORDER BY serno");
        while (q && q->next())
            out.append(QStringList{q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                                   q->value(4).toString(), q->value(5).toString()}
                           .join(u'|'));
        return out;
    }
    QTemporaryDir dir;
};

TEST_P(AddressImport, ConvertedFileImportsBackExactly)
{
    const QString postal = dir.filePath("rall1.csv"), treeFile = dir.filePath("oaddr.csv");
    writeFile(postal, core::toCp950(kPostal));
    ASSERT_TRUE(convertPostalFile(false, postal, treeFile));
    auto imported = importAddressFile(store(), treeFile);
    ASSERT_TRUE(imported) << imported.message().toStdString();
    // Two cities, three districts and five roads.
    EXPECT_EQ(*imported, 10);
    // The expected rows come from converting the same bytes in memory. They can be compared
    // directly because the conversion returns them in serial order, which is also how the table is
    // read.
    auto converted = convertPostalRows(false, core::decodeCsvText(false, core::toCp950(kPostal), core::CsvHeading::Skip).value());
    QStringList want;
    for (const auto& r : *converted)
        want.append(QStringList{r.row.serno, r.row.fatherno, r.row.name, r.row.areano, r.row.type, r.row.scoop}.join(u'|'));
    EXPECT_EQ(tree(), want);
    // The tree's index stands over the new rows.
    EXPECT_EQ(store().indexNames("st", "addr"), QStringList{"addr_vx_fatherno"});

    // An empty postal file gives an empty tree.
    writeFile(postal, kHeading.toUtf8());
    ASSERT_TRUE(convertPostalFile(false, postal, treeFile));
    // An empty tree file is a valid import: it removes the ten rows stored above instead of being
    // refused.
    ASSERT_TRUE(importAddressFile(store(), treeFile));
    EXPECT_TRUE(tree().isEmpty());
}

TEST_P(AddressImport, RefusedFilesLeaveTheTree)
{
    const QStringList before = tree();
    struct Case { QString text; const char* message; };
    const QList<Case> cases{
        {QStringLiteral("serno,fatherno,name,areano,scoop\n100001,,臺北市,100,\n"), "W所選擇的匯入檔格式不正確，請確認"},
        {QStringLiteral("serno,fatherno,name,areano,type,scoop\n100001,,臺北市,100,0,\n200001,100001,中正區,100,0,\n100001,,新北市,220,0,\n"),
         "100001 (第 2、4 行)"},
    };
    for (const auto& c : cases) {
        writeFile(dir.filePath("bad.csv"), c.text.toUtf8());
        auto r = importAddressFile(store(), dir.filePath("bad.csv"));
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.message))) << r.message().toStdString();
        EXPECT_EQ(tree(), before);
    }
    EXPECT_EQ(importAddressFile(store(), dir.filePath("none.csv")).message(), QStringLiteral("W找不到檔案"));
    // A cancel midway rolls the replacement back.
    QString many = QStringLiteral("serno,fatherno,name,areano,type,scoop\n");
    // Makes serials 300001 to 302500. The single argument fills both places marked %1, so each
    // name differs as well.
    for (int i = 1; i <= 2500; ++i)
        many += QStringLiteral("%1,,名%1,100,0,\n").arg(300000 + i);
    writeFile(dir.filePath("many.csv"), many.toUtf8());
    // The callback answers true when asked whether to cancel, so the import stops on its first
    // question. The old row and the index must both be there afterwards.
    EXPECT_FALSE(importAddressFile(store(), dir.filePath("many.csv"), [] { return true; }));
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(store().indexNames("st", "addr"), QStringList{"addr_vx_fatherno"});
}

VN_INSTANTIATE_ENGINES(AddressImport);
