/*
 * Takes the program's global settings from strings in memory, through the settings file, to the
 * start and end of a run. Most tests fill a Globals, pass it through padMarks, saveSettings,
 * loadSettings or Init, then look at a second Globals or at the file itself to see what survived.
 * Objects and processes meet only through the folder in `home`, a temporary one for each test that
 * touches the disk. Order matters: padMarks comes before writes by position, a start needs a saved
 * file, and Init 0 ends what an earlier Init began. Two tests fork real processes, because shared
 * saving and leftover folders cannot be shown inside one.
 */
#include "core/changelog.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "store/decimal.h"
#include "store/texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace vn::core;
using vn::store::Decimal;

namespace {

// A file that cannot be opened reads as a null string, just like one without text, so the tests
// assert that the write succeeded before they look at what is missing from it.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(SettingsStrings, PaddingAndDefaults)
{
    // Each string stands for one case of padMarks: 450 bytes are too short, 520 too long, blanks
    // alone count as empty, and a lettered string is kept at its stored length.
    Globals g;
    g._xsysmark = QByteArray(450, '1');
    g._xsysmark2 = QByteArray(520, '2');
    g._xsysmark5 = "   ";                 // stored empty (blanks only)
    g._xsysmarka = "12";                  // a..j are taken as stored
    g.padMarks();

    // 450 stored bytes plus 50 blanks make 500. The 520 bytes of the second string are cut to the
    // same size.
    EXPECT_EQ(g._xsysmark.size(), 500);
    EXPECT_EQ(g._xsysmark.mid(450), QByteArray(50, ' '));
    EXPECT_EQ(g._xsysmark2, QByteArray(500, '2'));
    // String 5 has a mixed default of 400 zeros and then 100 blanks, so position 400 is the last
    // zero and position 401 the first blank.
    EXPECT_EQ(g._xsysmark5, QByteArray(400, '0') + QByteArray(100, ' '));
    EXPECT_EQ(g.getNmark("5", 1, 1), "0");
    EXPECT_EQ(g.getNmark("5", 401, 1), " ");
    EXPECT_EQ(g._xsysmark0.size(), 500);
    // A lettered string gets its default only when it is empty: "12" stays two bytes long, while
    // the unset _xsysmarkb becomes 500 zeros.
    EXPECT_EQ(g._xsysmarka, "12");
    EXPECT_EQ(g._xsysmarkb, QByteArray(500, '0'));
    // The main string has no default of its own: empty, it is 500 blanks.
    Globals e;
    e.padMarks();
    EXPECT_EQ(e._xsysmark, QByteArray(500, ' '));
}

TEST(SettingsStrings, AccessorsCountBytes)
{
    Globals g;
    g.padMarks();
    // The first argument picks the string: "" is the main one, and blanks around a name are
    // ignored, so " 5 " writes to string 5. Positions count from 1.
    g.setmark("", 10, QStringLiteral("ab"));
    g.setmark("0", m0_97_english, QStringLiteral("!"));
    g.setmark(" 5 ", 43, QStringLiteral("12345"));

    EXPECT_EQ(g.getmark(10, 2), "ab");
    // Reading is clipped to the string. From 499 only positions 499 and 500 are left, so two bytes
    // come back; 501 and 0 lie outside and give nothing.
    EXPECT_EQ(g.getmark(499, 5).size(), 2);
    EXPECT_EQ(g.getmark(501, 1), "");
    EXPECT_EQ(g.getmark(0, 1), "");
    EXPECT_EQ(g.getNmark("0", 97, 1), "!");
    EXPECT_EQ(g.getNmark(" 5", m5_43_extno, 5), "12345");
    // A name that belongs to no string reads as empty text and is no error.
    EXPECT_EQ(g.getNmark("x", 1, 1), "");
    EXPECT_TRUE(g.english());

    // A Chinese character takes two positions; the part after stays in place.
    g.setmark("2", 1, QStringLiteral("ABCDEFGH"));
    // Four bytes go to positions 3 to 6 and replace CDEF. G therefore stays at 7 and the string
    // keeps its 500 bytes.
    g.setmark("2", 3, QStringLiteral("禾澄"));
    EXPECT_EQ(g._xsysmark2.size(), 500);
    EXPECT_EQ(g.get2mark(1, 8), QStringLiteral("AB禾澄GH"));
    EXPECT_EQ(g.get2mark(3, 2), QStringLiteral("禾"));
    EXPECT_EQ(g.get2mark(7, 1), "G");
}

TEST(SettingsStrings, RightsAndOpenForms)
{
    Globals g;
    g.padMarks();
    // The first character of an entry is the one that decides here: "0..." for 3,7 leads to a
    // refusal below, "1..." for 3,8 to permission.
    g.setUr(3, 7, QStringLiteral("0111111111"));
    g.setUr(3, 8, QStringLiteral("1111111111"));
    // Passwords off: every entry is allowed.
    EXPECT_FALSE(isgetright(g, 3, 7));
    // Switched on while running: counts from the next start.
    g.setmark("", m40_password, QStringLiteral("1"));
    g.setmark("2", m2_346_loginmode, QStringLiteral("1"));   // the user table
    // Mind the sense of the result: isgetright gives true when the right is missing, and false
    // when the user may go on.
    EXPECT_FALSE(isgetright(g, 3, 7));
    // Takes over the password settings as they stand now, which is what a start does. Until this
    // call the two marks set above have no effect on isgetright.
    fixRightsMode(g);
    EXPECT_TRUE(isgetright(g, 3, 7));
    EXPECT_FALSE(isgetright(g, 3, 8));
    EXPECT_TRUE(isgetright(g, 4, 1));      // never filled: denied
    EXPECT_TRUE(isgetright(g, 61, 1));     // outside the table

    // isnullobj is true while the form is open, again the reverse of what the name suggests. It
    // looks up the part before the first dot and ignores case, so "Course" finds "course".
    EXPECT_FALSE(isnullobj(g, QStringLiteral("course.form1.name")));
    g.openForms.insert(QStringLiteral("course"), 1);
    EXPECT_TRUE(isnullobj(g, QStringLiteral("course.form1.name")));
    EXPECT_TRUE(isnullobj(g, QStringLiteral("Course")));
    // The value is a count: an entry of 0 means closed, so a form need not be taken out of the
    // map.
    g.openForms.insert(QStringLiteral("course"), 0);
    EXPECT_FALSE(isnullobj(g, QStringLiteral("course")));

    // With no activeFormProperty set there is nobody to ask, and the answer is false.
    EXPECT_EQ(isSenabled(g, QStringLiteral("text1.enabled")), QVariant(false));
    g.activeFormProperty = [](const QString& p) -> std::optional<QVariant> {
        if (p == u"text1.enabled")
            return QVariant(true);
        // An empty optional means that the form has no such property. isSenabled turns that into a
        // plain false, so callers never have to handle a missing value.
        return std::nullopt;
    };
    EXPECT_EQ(isSenabled(g, QStringLiteral("text1.enabled")), QVariant(true));
    EXPECT_EQ(isSenabled(g, QStringLiteral("nothing.here")), QVariant(false));
}

TEST(SettingsFile, ValuesRoundTripWithTypesAndBlanks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("values.ovl");
    // The mark is kept as a QByteArray because a lone A4 is no complete character. Passing it
    // through text would change it, and the positions behind it would shift.
    QByteArray mark = QByteArray("01!  ");
    mark += "\xA4\xA4";            // 中
    mark += "\xA4";                // half a character, cut by a position write
    mark += "  ";
    const QVariantMap values{
        {"text", QStringLiteral("禾澄 \"quoted\" \\ back\nline  ")},
        {"empty", QStringLiteral("")},
        {"mark", mark},
        {"count", qint64(-42)},
        {"amount", QVariant::fromValue(Decimal("1234.500"))},
        {"day", QDate(2024, 5, 21)},
        {"noday", QDate()},
        {"flag", true},
        {"off", false},
    };
    ASSERT_TRUE(writeSettingsValues(path, values, false));
    auto back = readSettingsValues(path, false);
    ASSERT_TRUE(back) << back.message().toStdString();
    EXPECT_EQ(back->value("text").toString(), values["text"].toString());
    EXPECT_EQ(back->value("empty").toString(), "");
    EXPECT_EQ(back->value("mark").toByteArray(), mark);
    EXPECT_EQ(back->value("count").toLongLong(), -42);
    // The trailing zeros are part of the value. Stored as a floating number the amount would come
    // back as 1234.5.
    EXPECT_EQ(back->value("amount").value<Decimal>().toString(), "1234.500");
    EXPECT_EQ(back->value("day").toDate(), QDate(2024, 5, 21));
    // An empty date is written as an entry of its own, so the reader can tell a value that was
    // saved empty from one that was never saved.
    EXPECT_TRUE(back->contains("noday"));
    EXPECT_FALSE(back->value("noday").toDate().isValid());
    EXPECT_EQ(back->value("flag"), QVariant(true));
    EXPECT_EQ(back->value("off"), QVariant(false));
    // Readable: the Chinese text is in the file as itself.
    EXPECT_TRUE(fileText(path).contains(QStringLiteral("禾澄")));
}

TEST(SettingsFile, GlobalsSaveAndRestoreWithoutSecrets)
{
    QTemporaryDir dir;
    Globals g;
    g.home = dir.path();
    g.padMarks();
    g.setmark("", m104_changelog, QStringLiteral("1"));
    g._xtitle = QStringLiteral("禾澄美學 ");
    g._xformrgb = 255;
    g._xoldverno = QStringLiteral("1.0.3");
    g._xnowpwd = QStringLiteral("s3cret-login");
    g._xnowuser = QStringLiteral("ADMIN");
    g._xdbengine = QStringLiteral("postgresql");
    g._xdbhost = QStringLiteral("/run/postgresql");
    g._xdbport = 5433;
    g._xdbname = QStringLiteral("vornalt");
    g._xdbuser = QStringLiteral("clinic");
    // The rights table is filled on purpose. Otherwise the missing _xur in the file would prove
    // nothing.
    g.setUr(1, 1, QStringLiteral("1111111111"));
    ASSERT_TRUE(saveSettings(g));

    const QString text = fileText(settingsFilePath(g));
    // Both the password and its name are looked for, since a line with the name alone would
    // already show that the field is being kept.
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret-login")));
    EXPECT_FALSE(text.contains(QStringLiteral("_xnowpwd")));
    EXPECT_FALSE(text.contains(QStringLiteral("_xur")));

    // A fresh object with nothing but `home` set: whatever it holds after the load came out of the
    // file.
    Globals r;
    r.home = dir.path();
    ASSERT_TRUE(loadSettings(r));
    EXPECT_EQ(r._xsysmark, g._xsysmark);
    EXPECT_EQ(r._xtitle, QStringLiteral("禾澄美學 "));
    EXPECT_EQ(r._xformrgb, 255);
    EXPECT_EQ(r._xoldverno, "1.0.3");
    EXPECT_TRUE(r._xnowpwd.isEmpty());

    // The store's settings are derived from the loaded globals: the engine name becomes an enum
    // value, and the data folder becomes an absolute path below `home`.
    const auto c = storeConfigFrom(r);
    EXPECT_EQ(c.engine, vn::store::Engine::PostgreSQL);
    EXPECT_EQ(c.host, "/run/postgresql");
    EXPECT_EQ(c.port, 5433);
    EXPECT_EQ(c.database, "vornalt");
    EXPECT_EQ(c.user, "clinic");
    EXPECT_EQ(c.dataDir, QDir(dir.path()).absoluteFilePath("data"));

    // A save replaces the file whole and leaves no scratch file beside it.
    r._xtitle = QStringLiteral("新名稱");
    ASSERT_TRUE(saveSettings(r));
    // The list must match exactly, so a leftover temporary file of any name fails the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sysinit.ovl"});
}

TEST(Init, StartRestoresSettingsAndSetsTheRunState)
{
    QTemporaryDir dir;
    {
        Globals w;
        w.home = dir.path();
        // Saved without padMarks, so the file holds 450 bytes and the start itself has to bring
        // the string to 500.
        w._xsysmark = QByteArray(450, '0');
        // Settings count positions from 1 and the byte array from 0, hence the minus one. The '2'
        // gives the display 2024/01/04 checked further down.
        w._xsysmark[m31_datetype - 1] = '2';
        w._xsysmark5 = "";
        w._xformrgb = 0;
        w._xnowuser = QStringLiteral("STALE");
        w._xsyspath = QStringLiteral("");
        ASSERT_TRUE(saveSettings(w));
        // A stored run id or rights table must never come back.
        QFile f(settingsFilePath(w));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // These lines are added by hand because a save leaves out fields such as the password and
        // the rights. They are well formed, so the start passes over them, and over the unknown
        // name noglobal, without failing.
        f.write("_xsysrunid C \"_OLDRUNID0\"\n_xur C \"1111111111\"\n_xnowuser C \"STALE\"\n_xnowpwd C \"pw\"\nnoglobal N 5\n");
    }
    Globals g;
    g.home = dir.path();
    ASSERT_TRUE(Init(g, 1));
    EXPECT_EQ(g._xsysmark.size(), 500);
    EXPECT_EQ(g._xsysmark5.left(400), QByteArray(400, '0'));
    // A stored form colour of 0 counts as not set, and the start puts the default in its place.
    EXPECT_EQ(g._xformrgb, Globals::kDefaultFormRgb);
    EXPECT_TRUE(g._xnowuser.isEmpty());
    EXPECT_EQ(g._xprgver, "DBF");
    EXPECT_FALSE(g._xsyspath.isEmpty());
    EXPECT_EQ(g._xtoday, QDate::currentDate());
    // The stale id also has ten characters, so the length alone would not show that a new one was
    // made; the next check does.
    EXPECT_EQ(g._xsysrunid.size(), 10);
    EXPECT_NE(g._xsysrunid, "_OLDRUNID0");
    EXPECT_TRUE(g.urAt(1, 1).isNull());
    EXPECT_EQ(g.dateText(QDate(2024, 1, 4)), "2024/01/04");
    // The closing slash is relied on: file names are appended to _xtemppath directly, as with
    // scratch.txt below.
    EXPECT_TRUE(g._xtemppath.endsWith(u'/'));
    EXPECT_TRUE(g._xtfile.startsWith(g._xtemppath));
    for (const auto& f : workingFolders())
        EXPECT_TRUE(QDir(dir.path()).exists(f)) << f.toStdString();

    const QString temp = g._xtemppath;
    ASSERT_TRUE(QDir(temp).exists());
    QFile scratch(temp + "scratch.txt");
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    scratch.close();
    // Ending the run removes the temporary folder together with its contents. The scratch file is
    // there because removing only an empty folder would not be enough.
    ASSERT_TRUE(Init(g, 0));
    EXPECT_FALSE(QDir(temp).exists());
}

// A start does not create missing settings. It fails with a message and leaves it to the caller to
// save a file first.
TEST(Init, FailsWithoutTheSettingsFile)
{
    QTemporaryDir dir;
    Globals g;
    g.home = dir.path();
    const auto s = Init(g, 1);
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message().isEmpty());
}

TEST(Init, DateDisplayByMain31)
{
    struct Case { char type; const char* text; };
    // 4 January is used because swapping day and month gives a different text. '0' and the unknown
    // '9' share the dotted form, but rocYears is true for '0' alone.
    for (auto c : std::initializer_list<Case>{{'1', "01/04/2024"}, {'2', "2024/01/04"}, {'3', "04/01/2024"},
                                              {'0', "2024.01.04"}, {'9', "2024.01.04"}}) {
        Globals g;
        g.padMarks();
        g.setmark("", m31_datetype, QString(QLatin1Char(c.type)));
        EXPECT_EQ(g.dateText(QDate(2024, 1, 4)), c.text) << c.type;
        EXPECT_EQ(g.rocYears(), c.type == '0');
    }
}

TEST(Init, ChangeLogCheckAndLanguageByLoadType)
{
    QTemporaryDir dir;
    Globals w;
    w.home = dir.path();
    w.padMarks();
    w.setmark("", m104_changelog, "1");
    w.setmark("0", m0_97_english, "!");
    ASSERT_TRUE(saveSettings(w));

    Globals g;
    g.home = dir.path();
    // Load type 3 reads the settings like type 1, which the English mark shows, but makes no
    // change log even though mark 104 asks for one.
    ASSERT_TRUE(Init(g, 3));               // without the change-log check
    EXPECT_FALSE(changeLogExists(g));
    EXPECT_TRUE(g.english());
    // The first run is ended before the next start on the same object, so the log found afterwards
    // is the work of type 1.
    ASSERT_TRUE(Init(g, 0));
    ASSERT_TRUE(Init(g, 1));
    EXPECT_TRUE(changeLogExists(g));
    // Type 2 renews the date and does not read the settings again: "kept" was never saved, so a
    // reload would have lost it.
    g._xtoday = QDate(2000, 1, 1);
    g._xtitle = "kept";
    ASSERT_TRUE(Init(g, 2));
    EXPECT_EQ(g._xtoday, QDate::currentDate());
    EXPECT_EQ(g._xtitle, "kept");
    EXPECT_TRUE(Init(g, 7));               // any other load type does nothing
    ASSERT_TRUE(Init(g, 0));
}

TEST(Init, TheHelpTableIsTheHelpSourceWhileItExists)
{
    QTemporaryDir dir;
    Globals g;
    g.home = dir.path();
    // Init 1 fails without a settings file, so one with the initial values is written first.
    ASSERT_TRUE(saveSettings(g));
    g.helpSource = QStringLiteral("/usr/share/doc/earlier.html");   // in force before start

    ASSERT_TRUE(Init(g, 1));                                        // no helpvn: nothing changes
    EXPECT_EQ(g.helpSource, QStringLiteral("/usr/share/doc/earlier.html"));
    ASSERT_TRUE(Init(g, 0));

    QFile help(dir.filePath("helpvn.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    // The file stays empty. Its existence alone makes it the help source.
    help.close();
    ASSERT_TRUE(Init(g, 1));
    EXPECT_EQ(g.helpSource, dir.filePath("helpvn.html"));
    // The topic is trimmed and becomes the fragment of a local file URL. A blank topic gives an
    // empty URL instead of the first page.
    const QUrl topic = helpTopicUrl(g, " CH03 ");
    EXPECT_TRUE(topic.isLocalFile());
    EXPECT_EQ(topic.fragment(), QStringLiteral("CH03"));
    EXPECT_TRUE(helpTopicUrl(g, "  ").isEmpty());
    ASSERT_TRUE(Init(g, 0));
    // The start remembered the earlier source when it replaced it, and the end of the run puts it
    // back.
    EXPECT_EQ(g.helpSource, QStringLiteral("/usr/share/doc/earlier.html"));
}

namespace {

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// calling test. The bytes have reached the file on return, because the destructor of QFile closes
// it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives the raw bytes where fileText decodes them, so that an unchanged file can be compared
// exactly.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A value that cannot be read stops the start with its line, and nothing is
// taken from the file or written over it.
TEST(SettingsFile, AValueThatCannotBeReadIsRefusedWithItsLine)
{
    // The groups are broken quotes and escapes, an unknown engine, numbers out of range, kinds
    // that do not fit their global, and lines without a usable kind. 4294967296 is 2 to the 32nd
    // and would wrap to 0 in 32 bits; -2147483649 is one below the smallest int. \x41 is refused
    // because C values take no byte escapes.
    const char* cases[] = {
        "_xtitle C \"no closing quote\n",
        "_xtitle C \"unknown \\q escape\"\n",
        "_xtitle C \"a quote \" inside\"\n",
        "_xtitle C \"ends in an escape\\\"\n",
        "_xtitle C \"a byte \\x41 in text\"\n",
        "_xsysmark0 B \"short \\x4\"\n",
        "_xsysmark0 B \"\\u12\"\n",
        "_xdbengine C \"oracle\"\n",
        "_xdbport N 4294967296\n",
        "_xformrgb N -2147483649\n",
        "_xdbport N 70000\n",
        "_xformrgb N 12x\n",
        "_xtop1 C \"5\"\n",
        "_xoldverno D 2024-13-01\n",
        "_xsysmark L maybe\n",
        "_xtitle Q \"kind\"\n",
        "a line without a type\n",
    };
    for (const char* bad : cases) {
        SCOPED_TRACE(bad);
        QTemporaryDir dir;
        Globals g;
        g.home = dir.path();
        // The bad line is always the third, after a comment and a good title. The good lines
        // around it show that reading does not simply skip the bad one.
        const QByteArray content = QByteArray("# settings\n_xtitle C \"kept\"\n") + bad + "_xtel C \"123\"\n";
        writeFile(settingsFilePath(g), content);
        g._xtitle = "before";
        const auto s = loadSettings(g);
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.message().contains(QStringLiteral("第 3 行"))) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(settingsFilePath(g)));
        EXPECT_EQ(g._xtitle, "before");
        // The start stops; a save never writes over what it could not read.
        Globals start;
        start.home = dir.path();
        EXPECT_FALSE(Init(start, 1));
        EXPECT_FALSE(saveSettings(g));
        EXPECT_EQ(fileBytes(settingsFilePath(g)), content);
    }
    // Both engine names and the edges of int are read.
    QTemporaryDir dir;
    Globals g;
    g.home = dir.path();
    // Each number is the last one allowed: 65535 for a port and both ends of int. The engine name
    // is in mixed case here, and in small letters in the other tests.
    writeFile(settingsFilePath(g), "_xdbengine C \"PostgreSQL\"\n_xdbport N 65535\n_xformrgb N -2147483648\n_xtop1 N 2147483647\n");
    ASSERT_TRUE(loadSettings(g));
    EXPECT_EQ(storeConfigFrom(g).engine, vn::store::Engine::PostgreSQL);
    EXPECT_EQ(g._xdbport, 65535);
    EXPECT_EQ(g._xformrgb, std::numeric_limits<int>::min());
    EXPECT_EQ(g._xtop1, std::numeric_limits<int>::max());
}

// Every type of kept global comes back exactly through a save and a read.
TEST(SettingsFile, EveryKindOfGlobalRoundTrips)
{
    QTemporaryDir dir;
    Globals g;
    g.home = dir.path();
    g.padMarks();
    // Nine bytes and 490 blanks make 499. The string must come back at that length, so loading
    // alone does not pad; that is left to padMarks.
    g._xsysmark = QByteArray("1!\xA4\xA4\xA4 \x01\"\\") + QByteArray(490, ' ');   // half a character, a control byte
    g._xsysmarka = "12";
    // Holds a real tab and, further on, a backslash followed by the letter n. The two must stay
    // apart: the second must not return as a line break.
    g._xtitle = QStringLiteral(" 禾澄\t\"美學\"\\n  ");
    g._xtemppath.clear();
    g.tempBase = QStringLiteral("/tmp/x y/");
    g._xtop1 = std::numeric_limits<int>::min();
    g._xleft4 = std::numeric_limits<int>::max();
    g._xleft2 = 10.63;   // anchors hold fractions of a character
    g._xdbengine = QStringLiteral("postgresql");
    ASSERT_TRUE(saveSettings(g));
    Globals r;
    r.home = dir.path();
    { auto ls = loadSettings(r); ASSERT_TRUE(ls) << ls.message().toStdString(); }
    EXPECT_EQ(r._xsysmark, g._xsysmark);
    EXPECT_EQ(r._xsysmarka, "12");
    EXPECT_EQ(r._xtitle, g._xtitle);
    EXPECT_EQ(r.tempBase, g.tempBase);
    EXPECT_EQ(r._xtop1, g._xtop1);
    EXPECT_EQ(r._xleft4, g._xleft4);
    // The comparison allows only a few units in the last place, so a number written with too few
    // digits would fail.
    EXPECT_DOUBLE_EQ(r._xleft2, 10.63);
    EXPECT_EQ(r._xdbengine, g._xdbengine);
}

// Two stations change different settings, each saving after the other has
// read the file: both changes survive, in separate values and in separate
// positions of one settings string.
TEST(SettingsFile, TwoProcessesSavingKeepBothChanges)
{
    QTemporaryDir dir;
    {
        Globals g;
        g.home = dir.path();
        g.padMarks();
        g._xtitle = "company";
        ASSERT_TRUE(saveSettings(g));
    }
    // Two pipes form a meeting point: each station reports on `ready` once it has loaded, and
    // waits on `go` until both have done so. Without it, one could finish before the other reads
    // the file, and nothing would overlap.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // Runs in the child, where a failed gtest check would not reach the parent. The exit code
    // names the step instead: 2 for loading, 3 for the pipes, 4 for saving.
    auto station = [&](int k) -> int {
        Globals g;
        g.home = dir.path();
        if (!loadSettings(g))
            return 2;
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1)
            return 3;
        for (int i = 1; i <= 20; ++i) {
            if (k == 0) {
                g._xtop1 = i;
                // Positions 10 and 11 are neighbours in the same string. A station that wrote its
                // whole copy of the string back would wipe out the other's letter.
                g.setmark("", 10, "A");
            } else {
                g._xleft1 = i;
                g.setmark("", 11, "B");
                g._xtel = QStringLiteral("tel %1").arg(i);
            }
            if (!saveSettings(g))
                return 4;
        }
        return 0;
    };
    pid_t pids[2];
    for (int k = 0; k < 2; ++k) {
        pids[k] = ::fork();
        ASSERT_GE(pids[k], 0);
        // The child leaves through _exit and never returns into the test, where the destructor of
        // `dir` would delete the folder the others are using.
        if (pids[k] == 0)
            ::_exit(station(k));
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const char both[2] = {'g', 'g'};
    // One byte for each station, since each reads exactly one.
    ASSERT_EQ(::write(go[1], both, 2), 2);
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WIFEXITED comes first because the exit code means something only after a normal exit,
        // not after a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    Globals r;
    r.home = dir.path();
    ASSERT_TRUE(loadSettings(r));
    // Each station's last round wrote 20, so an older number here would mean that a later save of
    // the other station had put a stale value back.
    EXPECT_EQ(r._xtop1, 20);
    EXPECT_EQ(r._xleft1, 20);
    EXPECT_EQ(r._xtel, "tel 20");
    EXPECT_EQ(r.getmark(10, 2), "AB");
    EXPECT_EQ(r._xtitle, "company");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sysinit.ovl"});
}

// The temporary folders of runs that ended without Init 0 (a crash) go at
// the next start, with what they held; a running program's stays.
TEST(Init, TemporaryFoldersOfEndedRunsAreRemovedAtStart)
{
    QTemporaryDir dir;
    QTemporaryDir base;
    {
        Globals w;
        w.home = dir.path();
        // The base folder travels in the settings file, so all programs started below put their
        // temporary folders in the same place.
        w.tempBase = base.path();
        ASSERT_TRUE(saveSettings(w));
    }
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Globals c;
        c.home = dir.path();
        if (!Init(c, 1))
            ::_exit(2);
        // Gives the folder some content, so that the later cleanup has to remove a folder that is
        // not empty.
        QFile report(c._xtemppath + "report.dbf");
        report.open(QIODevice::WriteOnly);
        report.write("rows");
        report.close();
        // The newline tells the parent where the path ends. The parent keeps its own writing end
        // open, so it cannot wait for the end of the stream.
        const QByteArray path = c._xtemppath.toUtf8() + '\n';
        if (::write(out[1], path.constData(), size_t(path.size())) != path.size())
            ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    QByteArray crashed;
    char ch;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n')
        crashed += ch;
    ASSERT_TRUE(QDir(QString::fromUtf8(crashed)).exists());

    // A second program starts while the child sits in pause. Its cleanup must recognise that the
    // child's folder is still in use.
    Globals running;
    running.home = dir.path();
    ASSERT_TRUE(Init(running, 1));
    // While the other program runs, its folder stays.
    EXPECT_TRUE(QDir(QString::fromUtf8(crashed)).exists());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(out[0]);
    ::close(out[1]);
    // A folder that is not a program's (no marker) is never touched.
    ASSERT_TRUE(QDir(base.path()).mkdir("vornalt-other"));

    // This start meets one folder whose owner was killed and one whose owner, `running`, is still
    // alive. Only the first may go.
    Globals next;
    next.home = dir.path();
    ASSERT_TRUE(Init(next, 1));
    EXPECT_FALSE(QDir(QString::fromUtf8(crashed)).exists());
    EXPECT_TRUE(QDir(running._xtemppath).exists());
    EXPECT_TRUE(QDir(next._xtemppath).exists());
    EXPECT_TRUE(QDir(base.path()).exists("vornalt-other"));
    const QString runningTemp = running._xtemppath;
    ASSERT_TRUE(Init(next, 0));
    ASSERT_TRUE(Init(running, 0));
    // The folder outlived the end of `next` and goes with the end of its own program.
    EXPECT_FALSE(QDir(runningTemp).exists());
}
