// Free xBase tables: each field type read back as written, deleted records
// flagged, a record cut off by the end of the file not read, and files that
// are no table refused with their name.
#include "core/xbase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vn;

namespace {

// One field for each type: name, type letter, width in bytes and decimals. The tests below rely on
// these widths.
const QList<core::XbaseField> kFields = {
    {"callid", 'C', 20, 0}, {"datadate", 'D', 8, 0}, {"amount", 'N', 10, 2},
    {"done", 'L', 1, 0},    {"datem", 'T', 8, 0},    {"name", 'C', 10, 0},
};

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. The table it leaves
// has its fields but no records yet.
QString fixture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("t.dbf");
    EXPECT_TRUE(core::createXbase(path, kFields, false));
    return path;
}

} // namespace

TEST(Xbase, EachFieldTypeReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = fixture(dir);
    // The 250 milliseconds are there to show that a T field keeps more than whole seconds.
    const QDateTime stamp(QDate(2026, 12, 28), QTime(9, 30, 15, 250));
    ASSERT_TRUE(core::appendXbase(path,
                                  {{"callid", "0912-345678"}, {"datadate", QDate(2026, 12, 28)}, {"amount", -12.5},
                                   {"done", true}, {"datem", stamp}, {"name", QString::fromUtf8("王小明")}},
                                  false));
    ASSERT_TRUE(core::appendXbase(path, {{"callid", "x"}}, false));   // the rest blank
    auto t = core::readXbase(path, false);
    ASSERT_TRUE(t) << t.status().message().toStdString();
    ASSERT_EQ(t->fields.size(), kFields.size());
    // Field names are found without regard to case.
    EXPECT_EQ(t->field("DateM")->type, 'T');
    EXPECT_EQ(t->field("amount")->decimals, 2);
    ASSERT_EQ(t->records.size(), 2);
    const QVariantMap& a = t->records[0].values;
    EXPECT_EQ(a["callid"].toString(), "0912-345678");
    EXPECT_EQ(a["datadate"].toDate(), QDate(2026, 12, 28));
    EXPECT_DOUBLE_EQ(a["amount"].toDouble(), -12.5);
    EXPECT_TRUE(a["done"].toBool());
    EXPECT_EQ(a["datem"].toDateTime(), stamp);
    EXPECT_EQ(a["name"].toString(), QString::fromUtf8("王小明"));
    const QVariantMap& b = t->records[1].values;
    // Blank fields come back as the empty value of their type: an invalid date, 0, false, or text
    // without its padding.
    EXPECT_FALSE(b["datadate"].toDate().isValid());
    EXPECT_DOUBLE_EQ(b["amount"].toDouble(), 0);
    EXPECT_FALSE(b["done"].toBool());
    EXPECT_FALSE(b["datem"].toDateTime().isValid());
    EXPECT_EQ(b["name"].toString(), "");
}

TEST(Xbase, DeletedRecordsAreFlaggedAndAHalfWrittenLastRecordIsSkipped)
{
    QTemporaryDir dir;
    const QString path = fixture(dir);
    ASSERT_TRUE(core::appendXbase(path, {{"callid", "1"}}, false));
    // The last argument writes the record already marked as deleted.
    ASSERT_TRUE(core::appendXbase(path, {{"callid", "2"}}, false, true));
    ASSERT_TRUE(core::appendXbase(path, {{"callid", "3"}}, false));
    {
        auto t = core::readXbase(path, false);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->records.size(), 3);
        EXPECT_FALSE(t->records[0].deleted);
        // A deleted record keeps its place and its values in the list, so a caller that wants only
        // live records has to test the flag.
        EXPECT_TRUE(t->records[1].deleted);
        EXPECT_EQ(t->records[1].values["callid"].toString(), "2");
    }
    // The writer has counted the third record but the file ends inside it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A record takes 58 bytes: one for the deletion mark and 57 for the fields. Cutting 10 from
    // the end therefore hits only the third one.
    ASSERT_TRUE(f.resize(f.size() - 10));
    f.close();
    auto t = core::readXbase(path, false);
    ASSERT_TRUE(t);
    // The count in the header still says three. The reader goes by the bytes that are really there
    // and returns the two whole records.
    ASSERT_EQ(t->records.size(), 2);
    EXPECT_EQ(t->records[1].values["callid"].toString(), "2");
}

TEST(Xbase, AFileThatIsNoTableIsRefusedByName)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.dbf");
    auto t = core::readXbase(missing, true);
    ASSERT_FALSE(t);
    EXPECT_TRUE(t.status().message().contains(missing));
    const QString junk = dir.filePath("junk.dbf");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Eleven bytes are fewer than the 32 a table header starts with.
    f.write("not a table");
    f.close();
    EXPECT_FALSE(core::readXbase(junk, false));
    // Appending checks the file as well, so a file that is no table is refused before a record is
    // added.
    EXPECT_FALSE(core::appendXbase(junk, {{"callid", "1"}}, false));
}
