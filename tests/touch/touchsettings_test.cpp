// The touch settings: positions of their own that never read or write the
// system's, except the few that mean the same; the settings screen's table
// over them; saving them in the settings file.

#include "touch/tiles/buttonrows.h"
#include "touch/touchmarks.h"
#include "touch/touchsettings.h"

#include "core/settingsfile.h"
#include "framework/controls.h"
#include "framework/formenv.h"
#include "settings/positiontable.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"
#include "touch/settsmark.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

using namespace vn;
using namespace vn::touch;

namespace {

// Pads the marks before handing the Globals out. The tests that expect "0" from untouched
// positions start from this state, and each gets a Globals of its own, so no setting carries over
// between tests.
core::Globals fresh()
{
    core::Globals g;
    g.padMarks();
    return g;
}

TEST(TouchSettings, TouchAndSystemStringsNeverReadEachOthersPositions)
{
    core::Globals g = fresh();
    // The system's cheque switch, caller-ID mode and a customer caption sit
    // where the touch controls read flags of their own.
    g.setmark(QStringLiteral("5"), 206, QStringLiteral("1"));
    // Three characters written from position 1 fill 1 to 3, so the touch read of the same three
    // places must still give "000".
    g.setmark(QStringLiteral("5"), 1, QStringLiteral("123"));
    g.setmark(QStringLiteral("6"), 208, QStringLiteral("電話"));
    g.setmark(QString(), 300, QStringLiteral("X"));
    // Built before the touch strings are written, yet it answers "7" at 206 further down, so it
    // reads g at the time of each call and keeps no copy of the marks.
    const TouchSettings ts(g);
    struct Case { const char* string; int pos; int len; const char* touch; };
    // Both "" and "m" name the main touch string, and "M" is accepted too. String "j" starts
    // blank, not zero, and ends at 500: that position reads as a blank, while 501 reads as empty
    // text.
    const Case cases[] = {
        {"5", 206, 1, "0"}, {"5", 1, 3, "000"}, {"6", 208, 2, "00"}, {"m", 300, 1, "0"}, {"", 300, 1, "0"},
        {"M", 300, 1, "0"}, {"a", 241, 1, "0"}, {"j", 500, 1, " "}, {"j", 501, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ts.position(QLatin1String(c.string), c.pos, c.len), QLatin1String(c.touch)) << c.string << ":" << c.pos;

    // Writing the touch strings leaves the system's as they were.
    const QByteArray main = g._xsysmark, five = g._xsysmark5, six = g._xsysmark6;
    g.settsmark(QStringLiteral("5"), 206, QStringLiteral("7"));
    g.settsmark(QStringLiteral("m"), 300, QStringLiteral("1"));
    g.settsmark(QString(), 301, QStringLiteral("2"));
    EXPECT_EQ(g._xsysmark, main);
    EXPECT_EQ(g._xsysmark5, five);
    EXPECT_EQ(g._xsysmark6, six);
    EXPECT_EQ(ts.position(QStringLiteral("5"), 206), "7");
    // The "1" went in under "m" at 300 and the "2" under the empty name at 301. Reading "12" in
    // one go shows that both names reach the same string.
    EXPECT_EQ(ts.position(QStringLiteral("m"), 300, 2), "12");
    // The system's switch still holds the "1" set at the top while the touch string now holds "7"
    // at the same position.
    EXPECT_EQ(g.getNmark(QStringLiteral("5"), 206, 1), "1");
}

TEST(TouchSettings, ThePositionsThatMeanTheSameReadTheSystem)
{
    core::Globals g = fresh();
    g.setmark(QStringLiteral("0"), 97, QStringLiteral("!"));
    g.setmark(QString(), 250, QStringLiteral("234"));
    g.setmark(QString(), 31, QStringLiteral("1"));
    g.setmark(QString(), 40, QStringLiteral("1"));
    g.setmark(QString(), 274, QStringLiteral("1"));
    g.setmark(QString(), 328, QStringLiteral("1"));
    const TouchSettings ts(g);
    EXPECT_EQ(ts.position(QStringLiteral("0"), 97), "!");
    // The range 250 to 252 lies wholly among the shared positions, so the system's text comes
    // back. Starting one place earlier, at 249, turns the whole read over to the touch string,
    // even for the two shared places in it.
    EXPECT_EQ(ts.position(QStringLiteral("m"), 250, 3), "234");
    for (int pos : {31, 40, 274, 328})
        EXPECT_EQ(ts.position(QStringLiteral("m"), pos), "1") << pos;
    // A range only partly shared is the touch string's; so is 97 of another string.
    EXPECT_EQ(ts.position(QStringLiteral("m"), 249, 3), "000");
    EXPECT_EQ(ts.position(QStringLiteral("6"), 97), "0");
    // 252 is the last place of the shared range that starts at 250, and 96 is the neighbour just
    // before the shared 97, so these two guard the edges.
    EXPECT_TRUE(TouchSettings::sharedWithSystem(QStringLiteral("m"), 252));
    EXPECT_FALSE(TouchSettings::sharedWithSystem(QStringLiteral("0"), 96));
}

// The touch chain asks single positions in place; each must answer as the
// position's text does, in the shared positions, in a double-byte
// character and past the end alike.
TEST(TouchSettings, OnePositionReadInPlaceAnswersAsItsText)
{
    core::Globals g = fresh();
    g.setmark(QStringLiteral("0"), 97, QStringLiteral("!"));
    g.setmark(QString(), 252, QStringLiteral("2"));
    // A decoy in the system's string: the touch read at 208 must find the text written by
    // settsmark and not this X.
    g.setmark(QStringLiteral("6"), 208, QStringLiteral("X"));
    g.settsmark(QStringLiteral("6"), 208, QStringLiteral("電話1"));
    g.settsmark(QStringLiteral("m"), 300, QStringLiteral("7"));
    g.settsmark(QStringLiteral("a"), 241, QStringLiteral("1"));
    const TouchSettings ts(g);
    MarkTable table;
    // The table takes a blank as the name of the main string, where position() is asked for "m" in
    // the loop below.
    table.set('6', 208, QStringLiteral("電話1")).set('0', 97, QStringLiteral("!")).set(' ', 252, QStringLiteral("2"));
    struct Case { char string; int pos; };
    // The cases sit on edges: 97 is shared and 96 is not, and 500 is the last place of "j" with
    // 501 past it. With two bytes to a character, 電話 fills 208 to 211 and the 1 lands on 212, so
    // 209 falls inside a character and 213 just after the text. Position 0 lies before the first
    // place.
    const Case cases[] = {{'0', 97}, {'0', 96}, {' ', 252}, {' ', 251}, {'m', 300}, {'M', 300}, {'6', 208}, {'6', 209},
                          {'6', 212}, {'6', 213}, {'a', 241}, {'j', 500}, {'j', 501}, {'1', 5}, {'0', 0}};
    for (const Case& c : cases) {
        const QString name = c.string == ' ' ? QStringLiteral("m") : QString(QLatin1Char(c.string));
        const QString text = ts.position(name, c.pos);
        // character() has no value exactly where position() gives empty text, which keeps "past
        // the end" apart from a place that holds a blank.
        const std::optional<QChar> at = ts.character(TouchSettings::nameOf(name), c.pos);
        EXPECT_EQ(at.has_value(), !text.isEmpty()) << c.string << ":" << c.pos;
        if (at && !text.isEmpty())
            EXPECT_EQ(*at, text.at(0)) << c.string << ":" << c.pos;
        // Past the end the text is empty and equals none of the asked characters, so is() has to
        // answer false there even when asked for a blank.
        for (QChar asked : {u'0', u'1', u'!', u'2', u' '})
            EXPECT_EQ(ts.is(name, c.pos, asked), text == QString(asked)) << c.string << ":" << c.pos;
        // A table of marks and the session's settings read the same way.
        const SettingsMarks marks(ts);
        // Both sources are asked through the base type and each is compared with its own read(),
        // so they may hold different marks and still have to keep the same rule: is() is true only
        // when the read gives that single character.
        for (const TouchMarks* m : {static_cast<const TouchMarks*>(&marks), static_cast<const TouchMarks*>(&table)}) {
            const QString t = m->read(c.string, c.pos, 1);
            for (QChar asked : {u'0', u'1', u'!', u'2'})
                EXPECT_EQ(m->is({c.string, c.pos}, asked), t.size() == 1 && t[0] == asked) << c.string << ":" << c.pos;
        }
    }
}

TEST(TouchSettings, NumbersOfTheTwoDigitFields)
{
    core::Globals g = fresh();
    const TouchSettings ts(g);
    struct Case { const char* text; int value; };
    // Blanks on either side are ignored, so "7 " gives 7 and " 3" gives 3. Text that is no number,
    // or nothing but blanks, counts as 0.
    const Case cases[] = {{"05", 5}, {"  ", 0}, {"00", 0}, {"ab", 0}, {"7 ", 7}, {" 3", 3}, {"12", 12}};
    for (const Case& c : cases) {
        // Each case fills both places of the field, so no digit of the case before is left behind.
        g.settsmark(QStringLiteral("0"), 177, QLatin1String(c.text));
        EXPECT_EQ(ts.number(QStringLiteral("0"), 177, 2), c.value) << c.text;
    }
}

TEST(TouchSettings, TheScreensOwnValues)
{
    core::Globals g = fresh();
    const TouchSettings ts(g);
    // A new folder: nothing set.
    EXPECT_EQ(ts.viewerPath(), "");
    EXPECT_EQ(ts.walkInCustomer(), "");
    // An unset tile class falls back to a working name, while the viewer and the walk-in customer
    // stay empty.
    EXPECT_EQ(ts.tileClass(), "thobj");
    EXPECT_EQ(ts.polePort(), 0);
    // A station name is there even before one is set. Only its presence is checked here, not its
    // text.
    EXPECT_FALSE(ts.station().isEmpty());
    // Padding to 200 fills the whole field, which ends right before the walk-in customer at 201. A
    // shorter write would leave the tail of an earlier, longer path in place.
    g.settsmark(QStringLiteral("j"), tsj_1_viewer, QStringLiteral("tsscreen2").leftJustified(200));
    EXPECT_EQ(ts.viewerPath(), "");   // never by bare name
    g.settsmark(QStringLiteral("j"), tsj_1_viewer, QStringLiteral("/opt/tsscreen2/tsscreen2").leftJustified(200));
    EXPECT_EQ(ts.viewerPath(), "/opt/tsscreen2/tsscreen2");
    // The fields are of fixed width and filled up with blanks, and the readers cut those off:
    // "C999" with six blanks comes back as "C999".
    g.settsmark(QStringLiteral("j"), tsj_201_walkin, QStringLiteral("C999      "));
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobjp    "));
    // One field carries two ports of two digits each: "0203" gives 2 for the pole and 3 for the
    // eight-digit display.
    g.settsmark(QStringLiteral("j"), tsj_221_poleport, QStringLiteral("0203"));
    g.settsmark(QStringLiteral("j"), tsj_231_station, QStringLiteral("POS-1").leftJustified(40));
    EXPECT_EQ(ts.walkInCustomer(), "C999");
    EXPECT_EQ(ts.tileClass(), "thobjp");
    EXPECT_EQ(ts.polePort(), 2);
    EXPECT_EQ(ts.eightDigitPort(), 3);
    EXPECT_EQ(ts.station(), "POS-1");
}

TEST(TouchSettingsScreen, ItsTableLiesInTheTouchStringsAlone)
{
    auto table = settings::formTable(QStringLiteral("settsmark"));
    ASSERT_TRUE(table) << table.message().toStdString();
    core::Globals g = fresh();
    // Taken before the splice, to show that saving the screen's values leaves these system strings
    // alike byte for byte.
    const QByteArray main = g._xsysmark, zero = g._xsysmark0, six = g._xsysmark6, j = g._xsysmarkj;
    settings::FormValues values = settings::loadValues(*table, g);
    int positions = 0;
    for (const settings::PositionRow& row : *table) {
        // Some rows of the table hold no position, and those have no string or place to check.
        if (!row.isPosition())
            continue;
        ++positions;
        EXPECT_TRUE(settings::isTouchString(row.string)) << row.name.toStdString();
        // Every touch position starts as "0".
        if (row.kind == settings::Kind::Option || row.kind == settings::Kind::Check) {
            EXPECT_EQ(values.value(row.name).toInt(), 0) << row.name.toStdString();
        }
    }
    // Keeps the loop from passing on a table with hardly a position in it.
    EXPECT_GT(positions, 10);
    // The keys are the row names, which carry the string and the first position: t6_208_display
    // ends up at position 208 of touch string 6, as the reads below confirm.
    values.insert("t6_208_display", 1);
    values.insert("t6_308_scr2detail", true);
    values.insert("t0_177_scaletries", QStringLiteral("05"));
    values.insert("tj_201_walkin", QStringLiteral("C999"));
    settings::spliceValues(g, *table, values);
    EXPECT_EQ(g._xsysmark, main);
    EXPECT_EQ(g._xsysmark0, zero);
    EXPECT_EQ(g._xsysmark6, six);
    EXPECT_EQ(g._xsysmarkj, j);
    const TouchSettings ts(g);
    EXPECT_EQ(ts.position(QStringLiteral("6"), 208), "1");
    EXPECT_EQ(ts.position(QStringLiteral("6"), 308), "1");
    EXPECT_EQ(ts.number(QStringLiteral("0"), 177, 2), 5);
    EXPECT_EQ(ts.walkInCustomer(), "C999");
    // The settings form tables of the system never name a touch string.
    for (const char* form : {"setstmark", "advmark"}) {
        // The check runs the other way here: no position row of the system's two forms may lie in
        // a touch string, or the two screens would write over each other.
        auto system = settings::formTable(QLatin1String(form));
        ASSERT_TRUE(system);
        for (const settings::PositionRow& row : *system)
            EXPECT_FALSE(row.isPosition() && settings::isTouchString(row.string)) << form << " " << row.name.toStdString();
    }
}

// Two rows on one place would each overwrite the other's value on a save.
TEST(TouchSettingsScreen, NoTwoRowsShareAPosition)
{
    auto table = settings::formTable(QStringLiteral("settsmark"));
    ASSERT_TRUE(table) << table.message().toStdString();
    QHash<QString, QString> taken;   // "t6:208" -> the row holding it
    for (const settings::PositionRow& row : *table) {
        if (!row.isPosition())
            continue;
        // A row claims each place it covers, so one of width 2 at 177 takes 177 and 178, and a
        // partial overlap is caught too. A width of 0 still claims one place.
        for (int p = row.pos; p < row.pos + std::max(1, row.width); ++p) {
            const QString at = row.string + u':' + QString::number(p);
            EXPECT_FALSE(taken.contains(at)) << row.name.toStdString() << " and " << taken.value(at).toStdString() << " at "
                                              << at.toStdString();
            taken.insert(at, row.name);
        }
    }
}

TEST(TouchSettingsScreen, SavingKeepsThemInTheSettingsFileAndRefusesABareViewerName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto table = settings::formTable(QStringLiteral("settsmark"));
    ASSERT_TRUE(table);
    core::Globals g = fresh();
    g.home = dir.path();
    // The folder holds a settings file before the touch settings are saved into it.
    ASSERT_TRUE(core::saveSettings(g));
    settings::FormValues values = settings::loadValues(*table, g);

    values.insert("tj_1_viewer", QStringLiteral("tsscreen2"));
    values.insert("t6_380_layout", 2);
    // The refused save also carries a good layout value. String 6 staying as it was shows that a
    // refusal stores nothing of it, not even the fields that would pass.
    const QByteArray before = g._xtsmark6;
    store::Status refused = saveTouchSettings(g, *table, values);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().startsWith(u'S'));
    EXPECT_EQ(g._xtsmark6, before);

    values.insert("tj_1_viewer", QStringLiteral("/opt/tsscreen2/tsscreen2"));
    ASSERT_TRUE(saveTouchSettings(g, *table, values));
    // A second Globals that knows nothing but the folder, so what it reads can only have come from
    // the file.
    core::Globals read = fresh();
    read.home = dir.path();
    ASSERT_TRUE(core::loadSettings(read));
    const TouchSettings ts(read);
    EXPECT_EQ(ts.position(QStringLiteral("6"), 380), "2");
    EXPECT_EQ(ts.viewerPath(), "/opt/tsscreen2/tsscreen2");
    EXPECT_EQ(read._xtsmark6, g._xtsmark6);
    EXPECT_EQ(read._xsysmark6, g._xsysmark6);
}

} // namespace

// ---- the screen ---------------------------------------------------------------------

namespace {

TEST(TouchSettingsScreen, OneFormOfItsOwnFunctionSavesThroughTheTable)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    core::Globals g = fresh();
    g.home = home.path();
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, *temp.store, desktop);
    // Collects the messages the screen shows, for the checks on their number and text below.
    test::MessageScript msgs;
    SetTsMark screen(env);
    EXPECT_EQ(screen.function->pad, 51);
    EXPECT_EQ(screen.function->bar, 1);
    ASSERT_TRUE(screen.start({51, 1}));
    EXPECT_EQ(screen.pcondflag, 3);   // editing from the start
    EXPECT_EQ(screen.pages()->count(), 5);   // the shared devices, the tiles by class, the ordering buttons and plan
    // The input fields carry the names of the table's rows, which is how the test finds them.
    auto* viewer = screen.findChild<QLineEdit*>(QStringLiteral("tj_1_viewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->text().trimmed(), "");
    viewer->setText(QStringLiteral("tsscreen2"));
    EXPECT_FALSE(screen.confirm());
    // Stops the test if nothing was shown, as the next line takes the first message.
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_TRUE(msgs.shown()[0].startsWith(QStringLiteral("S第二螢幕程式須為完整路徑")));
    viewer->setText(QStringLiteral("/opt/tsscreen2/tsscreen2"));
    // The ordering buttons' currency word is set on the screen as well.
    auto* word = screen.findChild<QLineEdit*>(QStringLiteral("t0_92_cursign"));
    auto* wordOn = screen.findChild<QLineEdit*>(QStringLiteral("t0_95_cursignon"));
    ASSERT_NE(word, nullptr);
    ASSERT_NE(wordOn, nullptr);
    word->setText(QStringLiteral("US"));
    wordOn->setText(QStringLiteral("!"));
    ASSERT_TRUE(screen.confirm());
    EXPECT_EQ(msgs.shown().last(), "S觸控參數更新完成,請關閉本系統,重新進入");
    // The save also reaches the running session's Globals, so the new path is readable without
    // loading the file again.
    EXPECT_EQ(TouchSettings(g).viewerPath(), "/opt/tsscreen2/tsscreen2");
    const TouchSettings saved(g);
    EXPECT_EQ(currencyWord(SettingsMarks(saved)), "US");
    // Pictures are taken only when the variable names a folder; a normal run skips this block.
    if (const QByteArray shots = qgetenv("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        // A second screen, started after the save, so the pictures show the stored values and not
        // the ones just typed.
        SetTsMark shown(env);
        ASSERT_TRUE(shown.start({51, 1}));
        shown.resize(1366, 768);
        shown.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/settsmark.png"));
        // Page names count from 1 and the tab index from 0, hence n - 1. A page that is not found
        // is passed over.
        for (int n = 1; n <= 5; ++n)
            if (auto* page = shown.findChild<QWidget*>(QStringLiteral("page%1").arg(n))) {
                shown.pages()->setCurrentIndex(n - 1);
                shown.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/settsmark_page%1.png").arg(n));
            }
    }
}

} // namespace
