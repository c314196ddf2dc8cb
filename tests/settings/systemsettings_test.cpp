// The system settings save: what it writes, what it keeps, its refusals,
// its change-log entries and the settings file.
#include "core/changelog.h"
#include "core/settingsfile.h"
#include "settings/systemsettings.h"
#include "support/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Starts each test with mark strings full of known letters, so that a byte changed by a save shows
// up wherever it lies.
class SystemSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto t = formTable(QStringLiteral("setstmark"));
        ASSERT_TRUE(t.isOk());
        table = t.value();
        g.home = dir.path();
        // Has to come before the fill below, which writes as far as each string already reaches
        // and would leave an empty one empty.
        g.padMarks();
        // Every byte of every string distinct from what a save writes by itself.
        for (QChar s : {u' ', u'0', u'2', u'3', u'4', u'6', u'8'}) {
            // A position p counts from 1 and lies at index p - 1: the fill puts 'F' at position 58
            // (57 % 26 = 5) and 'A' at position 261 (260 % 26 = 0).
            QByteArray& m = *g.markString(s);
            for (int i = 0; i < m.size(); ++i)
                m[i] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 26];
        }
        // The defaults go in beforehand, so a save that writes them again changes nothing.
        // Positions 58 and 261 keep their letters, which lets a test see the save write there. The
        // name m in the table stands for the string that setmark addresses with an empty name.
        for (const DefaultSetting& d : defaultSettings(table))
            if (d.pos != 58 && d.pos != 261)   // leave two fixed positions as others wrote them
                g.setmark(d.string == u"m" ? QString() : d.string, d.pos, d.value);
        g.setmark(QString(), 253, QStringLiteral("7"));
        g.setmark(QString(), 262, QStringLiteral("8"));
        g.setmark(QString(), 374, QStringLiteral("9"));
        ASSERT_TRUE(core::crtvnlog(g));
    }
    // Loads from g at the time of the call, so marks set beforehand are in the form too. The
    // blanks around the two paths are there for the save to trim.
    FormValues shown() const
    {
        FormValues v = loadValues(table, g);
        v.insert(QStringLiteral("_xtemppath"), QStringLiteral(" /tmp/vn "));
        v.insert(QStringLiteral("_xbkdisk"), QStringLiteral(" /media "));
        v.insert(QStringLiteral("_xbkdir"), QStringLiteral("DO_VODA"));
        v.insert(QStringLiteral("_xformrgb"), 255);
        return v;
    }
    QStringList logCommands() const
    {
        QStringList out;
        const auto rows = core::changeLogRows(g);
        EXPECT_TRUE(rows);
        const int cmd = int(core::changeLogFields().indexOf(QLatin1String("cmdname")));
        // A log that cannot be read gives an empty list after the failed check above.
        for (const QStringList& r : rows ? *rows : QList<QStringList>{})
            out.append(r.value(cmd));
        return out;
    }

    QTemporaryDir dir;
    core::Globals g;
    PositionTable table;
    test::MessageScript script;
};

} // namespace

TEST_F(SystemSave, AnUnchangedSaveKeepsEverythingButItsOwnFixedValuesAndLengths)
{
    const core::Globals before = g;
    ASSERT_TRUE(saveSystemSettings(g, table, shown()));
    for (QChar s : {u' ', u'0', u'2', u'4', u'6'})
        EXPECT_EQ(g.markString(s)->size(), 400) << QString(s).toStdString();
    // Strings 3 and 8 are compared whole and so must keep their length as well, whereas the five
    // above must come out at 400 bytes.
    EXPECT_EQ(*g.markString(u'3'), *before.markString(u'3'));
    EXPECT_EQ(*g.markString(u'8'), *before.markString(u'8'));
    for (int p = 1; p <= 400; ++p) {
        const char now = g._xsysmark.at(p - 1), was = before._xsysmark.at(p - 1);
        if (p == 58 || p == 59 || p == 92 || p == 246)
            EXPECT_EQ(now, '0') << p;
        else if (p == 261)
            EXPECT_EQ(now, ' ');
        else
            EXPECT_EQ(now, was) << p;
    }
    for (int p : {253, 262, 374})
        EXPECT_EQ(g._xsysmark.at(p - 1), before._xsysmark.at(p - 1));
    EXPECT_EQ(g.tempBase, QStringLiteral("/tmp/vn/"));
    EXPECT_EQ(g._xbkdisk, QStringLiteral("/media"));
    EXPECT_EQ(g._xformrgb, 255);

    // The file holds what memory holds.
    core::Globals reread;
    reread.home = g.home;
    ASSERT_TRUE(core::loadSettings(reread));
    EXPECT_EQ(reread._xsysmark.left(400), g._xsysmark);
    EXPECT_EQ(reread.tempBase, g.tempBase);
}

TEST_F(SystemSave, ChangedControlsReachTheirPositionsOnly)
{
    FormValues v = shown();
    // The control's name tells where its value goes: m3_35 is position 35 of string 3. Zero rows
    // are not kept; the save writes 20 instead.
    v.insert(QStringLiteral("m3_35_batchrows"), QStringLiteral("00"));
    // Six characters of two bytes each make 12 bytes for a field of 8, so four characters stay.
    v.insert(QStringLiteral("m2_180_gcap1"), QStringLiteral("貨品名稱很長"));
    v.insert(QStringLiteral("m6_21_ctmcap2"), QString());
    v.insert(QStringLiteral("m339_industry"), 2);
    ASSERT_TRUE(saveSystemSettings(g, table, v));
    EXPECT_EQ(g.getNmark(QStringLiteral("3"), 35, 2), QStringLiteral("20"));
    EXPECT_EQ(g.getNmark(QStringLiteral("2"), 180, 8), QStringLiteral("貨品名稱"));
    EXPECT_EQ(g.getNmark(QStringLiteral("6"), 21, 20), QString(20, u' '));
    EXPECT_EQ(g.getmark(339, 1), QStringLiteral("2"));
}

TEST_F(SystemSave, RefusalsChangeNoStringAndLeaveAStartWithoutEnd)
{
    // With the change log on, a refused save writes its START entry and stops before END.
    g.setmark(QString(), 104, QStringLiteral("1"));
    const core::Globals before = g;
    const struct {
        const char* what;
        QString name;
        QVariant value;
        const char* message;
    } cases[] = {
        {"blank hexadecimal unit", QStringLiteral("m307_hexunitname"), QStringLiteral("  "), "S 為十六進位制，單位不可為空白"},
        {"two-byte start letter", QStringLiteral("m284_salesletter"), QStringLiteral("銷"), "起始字元"},
    };
    int starts = 0;
    for (const auto& c : cases) {
        FormValues v = shown();
        v.insert(QStringLiteral("m282_slipfmt"), 6);
        v.insert(QStringLiteral("m306_hexunit"), 1);
        v.insert(QStringLiteral("m307_hexunitname"), QStringLiteral("打"));
        // Goes in last, since it replaces a value set before it: the first case blanks the unit,
        // the second leaves the unit and spoils the start letter.
        v.insert(c.name, c.value);
        const store::Status s = saveSystemSettings(g, table, v);
        ASSERT_FALSE(s) << c.what;
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.message))) << c.what;
        EXPECT_EQ(g._xsysmark, before._xsysmark) << c.what;
        EXPECT_EQ(g._xsysmark2, before._xsysmark2) << c.what;
        EXPECT_EQ(g.tempBase, QStringLiteral("/tmp/vn/")) << "the program values are taken at once";
        EXPECT_EQ(logCommands().size(), ++starts);
    }
    EXPECT_FALSE(QFile::exists(core::settingsFilePath(g)));
    for (const QString& c : logCommands())
        EXPECT_TRUE(c.contains(QStringLiteral("START")));
    // A format other than the conversion lets a blank unit through.
    FormValues v = shown();
    v.insert(QStringLiteral("m282_slipfmt"), 7);
    v.insert(QStringLiteral("m306_hexunit"), 1);
    EXPECT_TRUE(saveSystemSettings(g, table, v));
}

// START follows the setting held before the save and END the one it brings: going from 0 to 1 logs
// END alone, from 1 to 0 START alone.
TEST_F(SystemSave, LogEntriesFollowTheChangeLogSettingAsItChanges)
{
    const struct {
        int before, after;
        QStringList logged;
    } cases[] = {
        {0, 1, {QStringLiteral("s參數設定-END")}},
        {1, 0, {QStringLiteral("s參數設定-START")}},
        {1, 1, {QStringLiteral("s參數設定-START"), QStringLiteral("s參數設定-END")}},
    };
    for (const auto& c : cases) {
        // A fresh log per case, or the entries of the earlier cases would be counted too.
        QFile::remove(core::changeLogPath(g));
        ASSERT_TRUE(core::crtvnlog(g));
        g.setmark(QString(), 104, QString::number(c.before));
        FormValues v = shown();
        v.insert(QStringLiteral("m104_changelog"), c.after);
        ASSERT_TRUE(saveSystemSettings(g, table, v));
        EXPECT_EQ(logCommands(), c.logged) << c.before << c.after;
    }
}

TEST_F(SystemSave, AFileThatCannotBeWrittenFailsAndKeepsTheStrings)
{
    const core::Globals before = g;
    g.home = dir.path() + QStringLiteral("/missing/folder");
    FormValues v = shown();
    v.insert(QStringLiteral("m31_datetype"), 2);
    EXPECT_FALSE(saveSystemSettings(g, table, v));
    // Position 58 would read '0' here instead of its letter had the new strings been left in g.
    EXPECT_EQ(g._xsysmark, before._xsysmark);
    EXPECT_EQ(g._xsysmark6, before._xsysmark6);
}

// An entry with backslashes is closed with one, the others with a slash, and nothing is added
// where the separator is already there. A blank entry stays empty rather than turning into a bare
// slash, which would be the root folder.
TEST(TemporaryFolder, ClosesWithTheSeparatorTheEntryUses)
{
    const struct {
        const char* entry;
        const char* saved;
    } cases[] = {{" C:\\TEMP ", "C:\\TEMP\\"}, {"C:\\TEMP\\", "C:\\TEMP\\"}, {"/tmp/vn", "/tmp/vn/"},
                 {"/tmp/vn/", "/tmp/vn/"},    {"tmp", "tmp/"},              {"   ", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(temporaryFolder(QString::fromUtf8(c.entry)), QString::fromUtf8(c.saved)) << c.entry;
}
