// The tables of named positions: their rows against the settings each form
// owns, the encoding of every kind, and the pages built from them.
#include "core/cp950.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "settings/pagebuilder.h"
#include "settings/positiontable.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Loads the table of one form and records a failed load as a test failure without stopping the
// test. The caller then gets an empty table, so loops over it do nothing and a lookup by name
// gives null.
PositionTable table(const QString& form)
{
    auto t = formTable(form);
    EXPECT_TRUE(t.isOk()) << t.status().message().toStdString();
    return t.isOk() ? t.value() : PositionTable{};
}

// The pointer goes into the caller's table, so that table must be held in a variable that outlives
// it; a temporary passed here would leave it dangling. When two rows share a name the first one is
// returned.
const PositionRow* rowNamed(const PositionTable& t, const QString& name)
{
    for (const PositionRow& r : t)
        if (r.name == name)
            return &r;
    return nullptr;
}

// "m:31", "2:180" … one key per byte a row covers.
QSet<QString> bytesOf(const PositionTable& t)
{
    // A row at 2:180 with width 8 gives the keys "2:180" to "2:187". Rows that hold no position
    // add nothing, because isPosition() is part of the loop condition. Being a set, it merges a
    // byte claimed twice, so an overlap has to be found by counting widths as well.
    QSet<QString> bytes;
    for (const PositionRow& r : t)
        for (int i = 0; r.isPosition() && i < r.width; ++i)
            bytes.insert(r.string + u':' + QString::number(r.pos + i));
    return bytes;
}

// Ranges "pos" or "pos(len)" or "a-b" of one string, expanded to bytes.
QSet<QString> expand(const QString& string, const QString& positions)
{
    // The three notations can be mixed in one list: "306, 307(4), 353-361" is one single byte,
    // four bytes from 307 and nine bytes from 353 with both ends included.
    QSet<QString> bytes;
    for (QString part : positions.split(u',')) {
        part = part.trimmed();
        int from = 0, to = 0;
        if (part.contains(u'(')) {
            from = part.section(u'(', 0, 0).toInt();
            // The number in brackets is a length, not an end, hence the minus one: "307(4)" runs
            // from 307 to 310. chopped(1) drops the closing bracket before the conversion.
            to = from + part.section(u'(', 1).chopped(1).toInt() - 1;
        } else if (part.contains(u'-')) {
            from = part.section(u'-', 0, 0).toInt();
            to = part.section(u'-', 1).toInt();
        } else {
            from = to = part.toInt();
        }
        for (int p = from; p <= to; ++p)
            bytes.insert(string + u':' + QString::number(p));
    }
    return bytes;
}

// A folder as a new one starts: every string padded, the form's defaults in.
core::Globals freshGlobals()
{
    core::Globals g;
    g.padMarks();
    // If the defaults cannot be read the strings stay merely padded and nothing is reported here.
    // The test ANewFolderGetsBothFormsDefaults is the one that asserts the load.
    if (auto d = newFolderDefaults(); d.isOk())
        for (const DefaultSetting& x : d.value())
            g.setmark(x.string == u"m" ? QString() : x.string, x.pos, x.value);
    return g;
}

} // namespace

// The comparison works both ways: a byte listed here but absent from the table fails, and so does
// a byte in the table that is not listed here.
TEST(SettingsTable, SystemSettingsOwnExactlyTheirPositionsEachOnce)
{
    const PositionTable t = table(QStringLiteral("setstmark"));
    QSet<QString> want;
    // These lists state the ownership a second time, apart from the table. Adding, moving or
    // widening a row therefore needs the matching change here, in the same string.
    want += expand(QStringLiteral("m"),
                   QStringLiteral("31, 40, 58, 59, 92, 104, 115, 241-248, 250, 251, 252, 256, 257, 261, 263, 264, "
                                  "271-274, 278, 279, 280, 282-285, 287-291, 296(2), 298(2), 300(2), 302(2), 304(2), "
                                  "306, 307(4), 328, 329, 335(3), 338, 339, 340, 341(2), 343(10), 353-361, 372, 373, "
                                  "377, 378, 400"));
    want += expand(QStringLiteral("0"), QStringLiteral("1(40), 41(10), 51(10)"));
    want += expand(QStringLiteral("2"),
                   QStringLiteral("121, 161-166, 180(8), 188(8), 196(8), 204(8), 212(8), 220-224, 256(8), 264(8), "
                                  "272(8), 280(8), 288(8), 296-300, 301(8), 309(8), 317(8), 325(8), 333(8), 341-347, "
                                  "348(2), 350(2), 352(2), 354(2), 356-368, 369(8), 377(8), 385(8), 393(8)"));
    want += expand(QStringLiteral("3"), QStringLiteral("1, 2(4), 6, 7(4), 11, 12(4), 16, 17(4), 21, 22(4), 26, 27, 28, "
                                                       "29(2), 31(2), 33(2), 35(2), 37(2), 39, 40(50)"));
    want += expand(QStringLiteral("4"), QStringLiteral("388(8), 396-400"));
    want += expand(QStringLiteral("6"), QStringLiteral("1-400"));
    want += expand(QStringLiteral("8"), QStringLiteral("1(10), 11(20)"));
    EXPECT_EQ(bytesOf(t), want);

    // Equal sets do not prove that rows are disjoint, since two rows on one byte leave a single
    // key. Summing the widths counts that byte twice, so the total exceeds the size of the set as
    // soon as any two rows overlap.
    int covered = 0;
    for (const PositionRow& r : t)
        covered += r.isPosition() ? r.width : 0;
    EXPECT_EQ(covered, want.size()) << "a byte belongs to two rows";

    // Twelve current numbers, the four program values, seven pages.
    int counters = 0, globals = 0, pages = 0;
    // A page row holds no position, so the byte comparison cannot notice one that is lost or
    // doubled; the rows are therefore also counted by kind. Each comparison adds 0 or 1.
    for (const PositionRow& r : t) {
        counters += r.kind == Kind::Counter;
        globals += r.kind == Kind::Global;
        pages += r.kind == Kind::Page;
    }
    EXPECT_EQ(counters, 12);
    EXPECT_EQ(globals, 4);
    EXPECT_EQ(pages, 7);
}

// The program reads settings through constants while the screens go through table rows. This ties
// the two together, so a position changed on one side alone fails here.
TEST(SettingsTable, NamedPositionsOfTheProgramAgreeWithTheTables)
{
    // Row name and constant need not share their wording: m241_salesno goes with m241_outpmode.
    // What has to agree is the string and the position, which is why both are listed beside the
    // name.
    const struct {
        const char* form;
        const char* name;
        const char* string;
        int pos;
    } cases[] = {
        {"setstmark", "m31_datetype", "m", core::m31_datetype},
        {"setstmark", "m40_password", "m", core::m40_password},
        {"setstmark", "m104_changelog", "m", core::m104_changelog},
        {"setstmark", "m282_slipfmt", "m", core::m282_slipfmt},
        {"setstmark", "m339_industry", "m", core::m339_industry},
        {"setstmark", "m359_idcheck", "m", core::m359_idcheck},
        {"setstmark", "m241_salesno", "m", core::m241_outpmode},
        {"setstmark", "m284_salesletter", "m", core::m284_outpletter},
        {"setstmark", "m242_purchno", "m", core::m242_inpmode},
        {"setstmark", "m287_purchletter", "m", core::m287_inpletter},
        {"setstmark", "m243_receiptno", "m", core::m243_cashinmode},
        {"setstmark", "m285_rcptletter", "m", core::m285_cashinletter},
        {"setstmark", "m244_payno", "m", core::m244_cashoutmode},
        {"setstmark", "m289_payletter", "m", core::m289_cashoutletter},
        {"setstmark", "m247_quotno", "m", core::m247_quotmode},
        {"setstmark", "m280_quotletter", "m", core::m280_quotletter},
        {"setstmark", "m263_sretno", "m", core::m263_outbackmode},
        {"setstmark", "m283_sretletter", "m", core::m283_outbackletter},
        {"setstmark", "m264_pretno", "m", core::m264_inpbackmode},
        {"setstmark", "m288_pretletter", "m", core::m288_inpbackletter},
        {"setstmark", "m377_reqno", "m", core::m377_prepomode},
        {"setstmark", "m378_reqletter", "m", core::m378_prepoletter},
        {"setstmark", "m2_361_ctmno", "2", core::m2_361_ctmmode},
        {"setstmark", "m2_362_ctmletter", "2", core::m2_362_ctmletter},
        {"setstmark", "m2_363_svcno", "2", core::m2_363_cooutpmode},
        {"setstmark", "m2_364_svcletter", "2", core::m2_364_cooutpletter},
        {"setstmark", "m2_365_coursecode", "2", core::m2_365_coursemode},
        {"setstmark", "m2_366_courseletter", "2", core::m2_366_courseletter},
        {"setstmark", "m2_367_cordno", "2", core::m2_367_cosalcmode},
        {"setstmark", "m2_368_cordletter", "2", core::m2_368_cosalcletter},
        {"advmark", "m5_1_callerid", "5", core::m5_1_callerid},
        {"advmark", "m5_43_extno", "5", core::m5_43_extno},
        {"advmark", "m5_96_unitconv", "5", core::m5_96_unitconv},
        {"advmark", "m5_49_msgno", "5", core::m5_49_sveventmode},
        {"advmark", "m5_50_msgletter", "5", core::m5_50_sveventletter},
        {"advmark", "m5_97_pendno", "5", core::m5_97_wkmsgmode},
        {"advmark", "m5_98_pendletter", "5", core::m5_98_wkmsgletter},
        {"advmark", "m5_149_prepayno", "5", core::m5_149_preoutmode},
        {"advmark", "m5_150_prepayletter", "5", core::m5_150_preoutletter},
        {"advmark", "m5_153_bookno", "5", core::m5_153_scbookmode},
        {"advmark", "m5_154_bookletter", "5", core::m5_154_scbookletter},
        {"advmark", "m5_156_cashno", "5", core::m5_156_cashmode},
        {"advmark", "m5_157_cashletter", "5", core::m5_157_cashletter},
        {"advmark", "m5_209_tranno", "5", core::m5_209_tranmode},
        {"advmark", "m5_210_tranletter", "5", core::m5_210_tranletter},
        {"advmark", "m5_274_regno", "5", core::m5_274_ctmregmode},
        {"advmark", "m5_275_regletter", "5", core::m5_275_ctmregletter},
        {"advmark", "m5_276_visitno", "5", core::m5_276_visiasmode},
        {"advmark", "m5_277_visitletter", "5", core::m5_277_visiasletter},
        {"advmark", "m5_278_tmplno", "5", core::m5_278_cgsamplemode},
        {"advmark", "m5_279_tmplletter", "5", core::m5_279_cgsampleletter},
    };
    for (const auto& c : cases) {
        // The table is kept in a local because the row found next points into it.
        const PositionTable t = table(QLatin1String(c.form));
        const PositionRow* r = rowNamed(t, QString::fromUtf8(c.name));
        // A missing row ends the whole test, since the checks below dereference the pointer. A
        // wrong string or position is recorded and the loop goes on to the next case.
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->string, QString::fromUtf8(c.string)) << c.name;
        EXPECT_EQ(r->pos, c.pos) << c.name;
    }
}

TEST(SettingsEncoding, EachKindStoresItsExactCharacters)
{
    // Builds a row by hand at m:1, so the cases depend on kind, width, save rule and fallback
    // alone and not on any table file.
    auto row = [](Kind kind, int width, SaveRule save = SaveRule::None, QString fallback = {}) {
        PositionRow r;
        r.string = QStringLiteral("m");
        r.pos = 1;
        r.kind = kind;
        r.width = width;
        // The save rule alters the text before it is stored. SpinOne turns 0 into 1, Twenty turns
        // "00" into "20" but leaves a blank blank, and JpgDir puts "jpg\" in place of blanks or
        // zeros. With None a spinner's 0 stays 0.
        r.save = save;
        // A Fixed row stores this text whatever value it is handed: both cases pass 7 and expect
        // "0" or a blank.
        r.fallback = fallback;
        return r;
    };
    // Widths count CP950 bytes, where a Chinese character takes two. "貨品" in width 3 keeps the
    // first character in bytes 1 and 2; the second would need bytes 3 and 4, so byte 3 becomes a
    // blank instead of half a character.
    const struct {
        const char* what;
        PositionRow row;
        // An invalid QVariant stands for an option group with nothing chosen, and it is stored as
        // "0", the same as the first option.
        QVariant value;
        const char* stored;
    } cases[] = {
        {"option digit", row(Kind::Option, 1), 2, "2"},
        {"option nothing chosen", row(Kind::Option, 1), QVariant(), "0"},
        {"check ticked", row(Kind::Check, 1), true, "1"},
        {"check clear", row(Kind::Check, 1), false, "0"},
        {"spinner", row(Kind::Spin, 1), 3, "3"},
        {"spinner 0 stays 0", row(Kind::Spin, 1), 0, "0"},
        {"spinner 0 becomes 1", row(Kind::Spin, 1, SaveRule::SpinOne), 0, "1"},
        {"text trimmed and padded", row(Kind::Text, 8), QStringLiteral("  ab "), "ab      "},
        {"text cut to width", row(Kind::Text, 4), QStringLiteral("abcdef"), "abcd"},
        {"four Chinese fill eight", row(Kind::Text, 8), QStringLiteral("貨品名稱"), "貨品名稱"},
        {"Chinese never halved", row(Kind::Text, 3), QStringLiteral("貨品"), "貨 "},
        {"one Chinese fills two", row(Kind::Text, 2), QStringLiteral("批"), "批"},
        {"blank text", row(Kind::Text, 3), QString(), "   "},
        {"00 becomes 20", row(Kind::Digits, 2, SaveRule::Twenty), QStringLiteral("00"), "20"},
        {"one digit left-justified", row(Kind::Digits, 2, SaveRule::Twenty), QStringLiteral("5"), "5 "},
        {"blank rows stay blank", row(Kind::Digits, 2, SaveRule::Twenty), QString(), "  "},
        {"picture folder blank", row(Kind::Text, 6, SaveRule::JpgDir), QStringLiteral("   "), "jpg\\  "},
        {"picture folder zeros", row(Kind::Text, 6, SaveRule::JpgDir), QStringLiteral("000000"), "jpg\\  "},
        {"picture folder typed", row(Kind::Text, 6, SaveRule::JpgDir), QStringLiteral("pic/"), "pic/  "},
        {"letter first character", row(Kind::Letter, 1), QStringLiteral("XYZ"), "X"},
        {"letter blank", row(Kind::Letter, 1), QString(), " "},
        {"fixed zero", row(Kind::Fixed, 1, SaveRule::Fixed, QStringLiteral("0")), 7, "0"},
        {"fixed blank", row(Kind::Fixed, 1, SaveRule::Fixed, QStringLiteral(" ")), 7, " "},
    };
    for (const auto& c : cases) {
        const QString got = encodeValue(c.row, c.value);
        EXPECT_EQ(got, QString::fromUtf8(c.stored)) << c.what;
        // The length has to be measured after the conversion: "貨品名稱" is four characters in the
        // QString but eight bytes in the stored string. Every encoded value must fill its row
        // exactly, neither shorter nor longer.
        EXPECT_EQ(core::toCp950(got).size(), c.row.width) << c.what;
    }
}

TEST(SettingsEncoding, OpeningReadsNonDigitsAsTheFirstOption)
{
    // No string or position is set on these rows, because decodeValue is handed the characters
    // directly.
    PositionRow opt;
    opt.kind = Kind::Option;
    opt.width = 1;
    PositionRow chk = opt;
    chk.kind = Kind::Check;
    PositionRow dir;
    dir.kind = Kind::Text;
    dir.width = 6;
    dir.save = SaveRule::JpgDir;
    EXPECT_EQ(decodeValue(opt, QStringLiteral("3")).toInt(), 3);
    // A position that was never set holds a blank, and it must open as option 0 just like any
    // other character that is not a digit.
    EXPECT_EQ(decodeValue(opt, QStringLiteral(" ")).toInt(), 0);
    EXPECT_EQ(decodeValue(opt, QStringLiteral("!")).toInt(), 0);
    EXPECT_TRUE(decodeValue(chk, QStringLiteral("1")).toBool());
    EXPECT_FALSE(decodeValue(chk, QStringLiteral("x")).toBool());
    // The folder comes back without padding, although encoding the same row pads it to six bytes.
    EXPECT_EQ(decodeValue(dir, QStringLiteral("000000")).toString(), QStringLiteral("jpg\\"));
    // Reading leaves blanks on both sides alone. Trimming belongs to encoding, where "  ab "
    // becomes "ab" padded to the width.
    EXPECT_EQ(decodeValue(dir, QStringLiteral("  a   ")).toString(), QStringLiteral("  a   "));
}

TEST(SettingsEncoding, StartLettersAreOneSingleByteCharacter)
{
    const PositionTable t = table(QStringLiteral("setstmark"));
    // Just the one letter is filled in. The other fields of the form are absent from the map and
    // must not raise a problem of their own.
    FormValues v;
    v.insert(QStringLiteral("m284_salesletter"), QStringLiteral("S"));
    // An empty text means that the entries are acceptable.
    EXPECT_TRUE(entryProblem(t, v).isEmpty());
    // This character takes two bytes in CP950, while a start letter owns a single byte of its
    // string.
    v.insert(QStringLiteral("m284_salesletter"), QStringLiteral("銷"));
    // The message names the item by the caption at the start of the line, [02]銷貨單號, which stands
    // before m241_salesno. The letter field further along that line has no caption of its own.
    EXPECT_TRUE(entryProblem(t, v).contains(QStringLiteral("[02]銷貨單號")));
}

// Runs both forms through two checks. First everything is shown, taken back and spliced, and the
// strings must not change. Then each control is altered alone, and its string must differ from the
// start in that row's bytes and nowhere else.
TEST(SettingsPages, EveryControlLoadsAndSavesItsOwnPosition)
{
  for (const char* form : {"setstmark", "advmark"}) {
    SCOPED_TRACE(form);
    const PositionTable t = table(QLatin1String(form));
    core::Globals g = freshGlobals();
    // Fills all eight bytes of 2:180 with Chinese text, so that loading and saving are also tried
    // on a value whose character count differs from its byte count.
    g.setmark(QStringLiteral("2"), 180, QStringLiteral("貨品名稱"));
    QWidget root;
    // Declared after root, so it is destroyed first and takes itself out of its parent. In the
    // other order root would delete a child that lives on the stack.
    framework::StdPage pages(QStringLiteral("pageframe1"), &root, 0);
    // The last argument is the word the captions use for the trade; it reappears below in the
    // label [32]療程訂購單列印筆數.
    buildPages(pages, t, QStringLiteral("療程"));
    const bool system = QLatin1String(form) == QLatin1String("setstmark");
    ASSERT_EQ(pages.count(), system ? 7 : 24);
    EXPECT_EQ(pages.tabText(0), system ? QStringLiteral("一般設定") : QStringLiteral("結轉精靈"));
    // Kept unchanged as the starting point: the screen is reset to these values before each single
    // change further down.
    const FormValues loaded = loadValues(t, g);
    showValues(root, t, loaded);
    if (system) {
        EXPECT_EQ(loaded.value(QStringLiteral("m2_180_gcap1")).toString(), QStringLiteral("貨品名稱"));
        EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("m341_coprnrows_label"))->text(), QStringLiteral("[32]療程訂購單列印筆數"));
    }

    // Splicing what the screen shows changes nothing a control can show.
    core::Globals same = g;
    spliceValues(same, t, takeValues(root, t, loaded));
    // markString takes a blank for the string that the tables call "m", and the condition below
    // maps one to the other. Fixed rows are left out because splicing writes their fallback,
    // whatever the string held before.
    for (QChar s : {u' ', u'0', u'2', u'3', u'4', u'5', u'6', u'8'})
        for (const PositionRow& r : t)
            if (r.isPosition() && r.kind != Kind::Fixed && r.string.at(0) == (s == u' ' ? u'm' : s)) {
                // Positions count from 1 and mid() from 0, hence the minus one: the row at 2:180
                // with width 8 is mid(179, 8).
                EXPECT_EQ(same.markString(s)->mid(r.pos - 1, r.width), g.markString(s)->mid(r.pos - 1, r.width)) << r.name.toStdString();
            }

    // Each control changed alone changes its own bytes and no others.
    for (const PositionRow& r : t) {
        // A Fixed row has one possible value, so altering its control could never show in the
        // string.
        if (!r.isPosition() || r.kind == Kind::Fixed || r.save == SaveRule::Secret)
            continue;
        // Puts every control back, so the change made for the previous row does not leak into this
        // one.
        showValues(root, t, loaded);
        QWidget* w = root.findChild<QWidget*>(r.name);
        ASSERT_NE(w, nullptr) << r.name.toStdString();
        // option() counts from 1, so the button count itself names the last option. Each branch
        // picks a value away from the default: the last option, a tick, the maximum, or a typed
        // character. An entry may be wrapped in a larger widget, so an inner QLineEdit is looked
        // for before the widget itself is tried.
        if (auto* op = qobject_cast<framework::OpKey*>(w))
            op->option(op->buttonCount())->setChecked(true);
        else if (auto* chk = qobject_cast<framework::ChkBox*>(w))
            chk->setChecked(true);
        else if (auto* sp = qobject_cast<framework::Spin*>(w))
            sp->setValue(sp->maximum());
        else if (auto* e = w->findChild<QLineEdit*>() ? w->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(w))
            e->setText(r.kind == Kind::Digits ? QStringLiteral("9") : QStringLiteral("Z"));
        // Starts from the original strings and not from the previous row's result, so the
        // differences do not pile up.
        core::Globals changed = g;
        spliceValues(changed, t, takeValues(root, t, loaded));
        const QChar s = r.string == u"m" ? QChar(u' ') : r.string.at(0);
        // The expected string is built without relying on the changed control's neighbours: the
        // original, then the loaded values so that Fixed rows carry their fallback, then this
        // row's bytes alone.
        core::Globals expected = g;
        spliceValues(expected, t, loaded);   // the fixed positions
        expected.setmark(r.string == u"m" ? QString() : r.string, r.pos, encodeValue(r, takeValues(root, t, loaded).value(r.name)));
        // The whole string is compared, so a row that writes one byte too many, or at a shifted
        // position, fails even though its own bytes look right.
        EXPECT_EQ(*changed.markString(s), *expected.markString(s)) << r.name.toStdString();
        // Guards against an empty success: if a control's change never reached the values, the
        // changed and the expected string would still agree with each other.
        EXPECT_NE(changed.markString(s)->mid(r.pos - 1, r.width), g.markString(s)->mid(r.pos - 1, r.width)) << r.name.toStdString();
    }
  }
}

TEST(SettingsPages, HexadecimalItemsFollowTheSalesFormat)
{
    const PositionTable t = table(QStringLiteral("setstmark"));
    QWidget root;
    framework::StdPage pages(QStringLiteral("pageframe1"), &root, 0);
    buildPages(pages, t, QStringLiteral("療程"));
    root.show();
    FormValues v = loadValues(t, freshGlobals());
    // Format 6 is the one that brings up the flag, and the flag in turn governs the unit name.
    // With 6 and 1 both show, with 6 and 0 just the flag, and with 7 and 1 neither, although the
    // flag is still set.
    const struct {
        int format, hex;
        bool flagShown, unitShown;
    } cases[] = {{6, 1, true, true}, {6, 0, true, false}, {7, 1, false, false}, {0, 0, false, false}};
    for (const auto& c : cases) {
        // The cases are set in the value map and not on the controls, so the rule is tried on
        // exactly the values it is handed.
        v.insert(QStringLiteral("m282_slipfmt"), c.format);
        v.insert(QStringLiteral("m306_hexunit"), c.hex);
        applyVisibility(root, t, v);
        // isHidden() asks about the control's own state. isVisible() would also demand that its
        // page and every other ancestor be visible.
        EXPECT_EQ(root.findChild<QWidget*>(QStringLiteral("m306_hexunit"))->isHidden() == false, c.flagShown) << c.format;
        EXPECT_EQ(root.findChild<QWidget*>(QStringLiteral("m307_hexunitname"))->isHidden() == false, c.unitShown) << c.format;
        // The caption has to go together with its control, or a label would be left standing
        // beside nothing.
        EXPECT_EQ(root.findChild<QWidget*>(QStringLiteral("m307_hexunitname_label"))->isHidden() == false, c.unitShown);
    }
}

// What stands on the line of a control, column by column: a caption's text,
// a control's name.
QStringList lineOfRow(QGridLayout* grid, int row)
{
    // Empty cells and items that are not widgets are skipped, so the list has no gaps. A widget
    // that spans several columns is found in each of them and would be listed once per column.
    QStringList out;
    for (int col = 0; col < grid->columnCount(); ++col)
        if (QLayoutItem* item = grid->itemAtPosition(row, col); item && item->widget()) {
            auto* label = qobject_cast<QLabel*>(item->widget());
            out << (label ? label->text() : item->widget()->objectName());
        }
    return out;
}

struct Placement {
    QString group;            // the group box round the control, empty when none
    QStringList line;         // the control's line
    QStringList headingLine;  // the nearest line above made of captions only
};

Placement placementOf(QWidget& root, const QString& name)
{
    Placement p;
    QWidget* w = root.findChild<QWidget*>(name);
    QGridLayout* grid = nullptr;
    // The control may sit in a nested grid, so every grid below its parent widget is tried.
    // indexOf() finds direct items only, which picks out the grid that really holds the control.
    if (w)
        for (QGridLayout* g : w->parentWidget()->findChildren<QGridLayout*>())
            if (g->indexOf(w) >= 0)
                grid = g;
    // Without a control or a grid the placement stays empty. Every case expects a line with text
    // in it, so this shows as a failed comparison and not as a crash.
    if (!grid)
        return p;
    if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget()))
        p.group = box->title();
    int row = 0, column = 0, rows = 0, columns = 0;
    // Just the row is used further on; the call fills in column and spans as well.
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
    p.line = lineOfRow(grid, row);
    // Walks upwards past lines that hold controls. The second row of a list thus finds the column
    // heads above the first row. A line with no widgets counts as captions only but yields an
    // empty list, so the search carries on.
    for (int above = row - 1; above >= 0 && p.headingLine.isEmpty(); --above) {
        bool captionsOnly = true;
        for (int col = 0; col < grid->columnCount(); ++col)
            if (QLayoutItem* item = grid->itemAtPosition(above, col); item && item->widget() && !qobject_cast<QLabel*>(item->widget()))
                captionsOnly = false;
        if (captionsOnly)
            p.headingLine = lineOfRow(grid, above);
    }
    return p;
}

TEST(SettingsPages, GroupsHeadingsAndSentencesStandWhereTheyBelong)
{
    // The column heads shared by the tables of document numbers, on whichever page or form they
    // stand.
    const QStringList numbering{QStringLiteral("單號名稱"), QStringLiteral("功能選擇"), QStringLiteral("起始字元"), QStringLiteral("目前編號")};
    const struct {
        const char* form;
        const char* control;
        // Pages are found by object name and count from 1 here, whereas tabText() counts from 0.
        int page;
        const char* group;
        QStringList line;
        // The nearest line of captions counts, whatever it is about. m355_expchksale reports
        // [06]相乘式名稱, the caption above the list of factors, because no line of captions lies
        // closer. Cases with no such line above expect an empty list.
        QStringList headingLine;
    } cases[] = {
        {"setstmark", "m272_showcost", 2, "單據單價/成本參數設定", {"[01]銷貨處理單位成本", "m272_showcost"}, {}},
        {"setstmark", "m282_slipfmt", 2, "報表操作參數設定", {"[01]銷貨單列印格式", "m282_slipfmt"}, {}},
        {"setstmark", "m2_348_szgroupbeg", 2, "報表操作參數設定",
         {"[02]銷貨單/銷退單格式為尺寸式,貨組碼起始位置", "m2_348_szgroupbeg", "終止位置", "m2_350_szgroupend", ",尺寸碼起始位置",
          "m2_352_szsizebeg", "終止位置", "m2_354_szsizeend", "(碼數最大可輸2位數)"},
         {}},
        {"setstmark", "m2_161_retmonth", 2, "一般操作參數設定", {"[01]銷退單對帳月份採", "m2_161_retmonth"}, {}},
        {"setstmark", "m250_qtydec", 1, "", {"[04]數量小數", "m250_qtydec", "位(0..3)"}, {}},
        {"setstmark", "_xbkdisk", 1, "", {"[29]備份磁碟", "_xbkdisk", "[例如 C ]"}, {}},
        {"setstmark", "m2_221_gshow2", 4, "貨   品   自   定", {"自定(C2)", "m2_188_gcap2", "m2_221_gshow2"},
         {"自定欄位", "名    稱", "顯示", "(英文8位)"}},
        {"setstmark", "m2_345_sshow5", 4, "廠   商   自   定", {"自定(C5)", "m2_333_scap5", "m2_345_sshow5"},
         {"自定欄位", "名    稱", "顯示", "(英文8位)"}},
        {"setstmark", "m298_pricename2", 1, "",
         {"[12]盤商價名稱", "(1)", "m296_pricename1", "(2)", "m298_pricename2", "(3)", "m300_pricename3", "(4)",
          "m302_pricename4", "(5)", "m304_pricename5", "(2個字元)"},
         {}},
        {"setstmark", "m355_expchksale", 2, "一般操作參數設定",
         {"檢查單據", "m353_expchkorder", "m354_expchksvc", "m355_expchksale", "m356_expchkret", "m357_expchkrcpt"},
         {"[06]相乘式名稱"}},
        {"setstmark", "m3_11_factordec2", 2, "一般操作參數設定", {"(2)", "m3_7_factorname2", "小數", "m3_11_factordec2"},
         {"[06]相乘式名稱"}},
        {"setstmark", "m0_41_titlepic", 4, "自訂系統圖面", {"[3]標頭圖檔名", "m0_41_titlepic", "(尺寸:1024x71)"}, {}},
        {"setstmark", "m3_31_gnamelen", 5, "", {"貨品名稱", "m3_31_gnamelen", "最長可設40個字元,至少10個字元"}, {"欄位", "長度"}},
        {"setstmark", "m6_1_ctmcap1", 6, "", {"專屬欄位1", "m6_1_ctmcap1"}, {"客戶專屬欄位設定"}},
        {"setstmark", "m247_quotno", 3, "銷貨管理", {"[01]報價單號", "m247_quotno", "m280_quotletter", "quoseqno"}, numbering},
        {"setstmark", "m241_salesno", 3, "銷貨管理", {"[02]銷貨單號", "m241_salesno", "m284_salesletter", "outseqno"}, numbering},
        {"setstmark", "m244_payno", 3, "進貨管理", {"[04]付款單號", "m244_payno", "m289_payletter", "icashseqno"}, numbering},
        {"setstmark", "m2_361_ctmno", 3, "基本資料", {"[01]客戶資料", "m2_361_ctmno", "m2_362_ctmletter", "ctmseqno"}, numbering},
        {"setstmark", "m2_367_cordno", 7, "", {"[03]療程訂單", "m2_367_cordno", "m2_368_cordletter", "cosalcseqno"}, numbering},
        {"setstmark", "m2_369_cpricename1", 7, "價格欄位名稱自定", {"自定(C1)", "m2_369_cpricename1"}, {"自定欄位", "名    稱", "(英文8位)"}},
        {"advmark", "m5_156_cashno", 13, "", {"[01]收支單號", "m5_156_cashno", "m5_157_cashletter", "casseqno"}, numbering},
        {"advmark", "m5_276_visitno", 20, "", {"[02]看診單號", "m5_276_visitno", "m5_277_visitletter", "visseqno"}, numbering},
        {"advmark", "m5_110_ushow2", 7, "", {"自定(C2)", "m5_111_ucap2", "m5_110_ushow2"}, {"自定欄位", "名    稱", "顯示"}},
        {"advmark", "m5_73_smspwd", 3, "", {"簡訊密碼", "m5_73_smspwd", "最長輸入20碼英數字"}, {}},
        {"advmark", "m5_161_earnamount", 14, "", {"標準算換", "m5_161_earnamount", "元=", "m5_169_earnpoints", "點", "公式計算調整"}, {}},
        {"advmark", "m5_197_exnote", 14, "",
         {"[04]加點金額排除項目", "m5_194_exdiscount", "m5_195_expointdisc", "m5_196_exprepay", "m5_197_exnote", "m5_198_excard",
          "m5_199_exreturn", "m5_200_exprepaygift"},
         {}},
        {"advmark", "m5_178_redeempoints", 14, "", {"標準算換", "m5_178_redeempoints", "點=", "m5_186_redeemamount", "元", "公式計算調整"}, {}},
    };
    // Each form's pages are built once and then serve all the cases that belong to it.
    for (const char* form : {"setstmark", "advmark"}) {
        const PositionTable t = table(QLatin1String(form));
        QWidget root;
        framework::StdPage pages(QStringLiteral("pageframe1"), &root, 0);
        buildPages(pages, t, QStringLiteral("療程"));
        for (const auto& c : cases) {
            if (QLatin1String(c.form) != QLatin1String(form))
                continue;
            SCOPED_TRACE(c.control);
            QWidget* page = root.findChild<QWidget*>(QStringLiteral("page%1").arg(c.page));
            ASSERT_NE(page, nullptr);
            // Settles that the control is on the expected page before its line is compared, since
            // lineOfRow knows nothing of pages.
            ASSERT_TRUE(page->isAncestorOf(root.findChild<QWidget*>(QLatin1String(c.control))));
            const Placement p = placementOf(root, QLatin1String(c.control));
            EXPECT_EQ(p.group, QString::fromUtf8(c.group));
            EXPECT_EQ(p.line, c.line);
            EXPECT_EQ(p.headingLine, c.headingLine);
        }
    }
}

TEST(SettingsTable, ARowThatOnlyArrangesAPageHoldsNoPositionAndTheLineColumnIsPlusOrBlank)
{
    // Every case gets the column heads and one page row in front, so the line under test is the
    // second data row and belongs to a page that exists.
    const QString head = QStringLiteral("page\titem\tstring\tpos\twidth\tkind\tchoices\tdefault\tsave\tshow\tname\tline\n"
                                        "1\t一般\t\t0\t0\tpage\t\t\t-\t-\t\n");
    const struct {
        // The line column may be missing altogether, as in the first case, which ends after the
        // name. When present it has to be "+" or empty, and a thirteenth column is refused.
        const char* line;
        bool ok;
    } cases[] = {
        {"1\t[01]甲\tm\t1\t1\toption\t是|否\t\t-\t-\tm1_a", true},
        {"1\t[01]甲\tm\t1\t1\tletter\t\t\t-\t-\tm1_a\t+", true},
        {"1\t[01]甲\tm\t1\t1\tletter\t\t\t-\t-\tm1_a\t", true},
        {"1\t[01]甲\tm\t1\t1\tletter\t\t\t-\t-\tm1_a\tx", false},
        {"1\t[01]甲\tm\t1\t1\tletter\t\t\t-\t-\tm1_a\t+\t+", false},
        {"1\t群組\t\t0\t0\tgroup\t\t\t-\t-\t", true},
        {"1\t\t\t0\t0\theading\t甲|乙\t\t-\t-\t", true},
        {"1\t(提示)\t\t0\t0\thint\t\t\t-\t-\t\t+", true},
        {"1\t(提示)\tm\t1\t1\thint\t\t\t-\t-\tm1_hint", false},   // a hint holds no position
        {"1\t群組\tm\t1\t1\tgroup\t\t\t-\t-\t", false},
        {"1\t[01]甲\tm\t1\t1\ttext\t\t\t-\t-\t", false},           // a control needs its name
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString path = dir.filePath(QStringLiteral("t.tsv"));
        QFile f(path);
        // All cases write to the same path, so what the previous one left must be cut off.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((head + QString::fromUtf8(c.line) + u'\n').toUtf8());
        // The reader opens the file by its path, so the text has to be flushed to disk first.
        f.close();
        EXPECT_EQ(readPositionTable(path).isOk(), c.ok);
    }
}

TEST(SettingsTable, DefaultsOfANewFolderAreEncodedValues)
{
    const QList<DefaultSetting> d = defaultSettings(table(QStringLiteral("setstmark")));
    auto find = [&](const QString& s, int pos) {
        for (const DefaultSetting& x : d)
            if (x.string == s && x.pos == pos)
                return x.value;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(find(QStringLiteral("3"), 35), QStringLiteral("20"));
    // Defaults come already padded to the width of their row: four characters of "jpg\" and 36
    // blanks make the 40 bytes of 0:1.
    EXPECT_EQ(find(QStringLiteral("0"), 1), QStringLiteral("jpg\\") + QString(36, u' '));
    EXPECT_EQ(find(QStringLiteral("2"), 180), QString(8, u' '));
    EXPECT_EQ(find(QStringLiteral("m"), 261), QStringLiteral(" "));
    EXPECT_EQ(find(QStringLiteral("m"), 31), QStringLiteral("0"));
}

TEST(SettingsTable, ANewFolderGetsBothFormsDefaults)
{
    auto d = newFolderDefaults();
    // Has to stop the test on failure, because the loop below dereferences the result.
    ASSERT_TRUE(d) << d.message().toStdString();
    QHash<QString, QString> byPosition;
    // If both forms gave a default for one position, the later one would replace the earlier in
    // this map.
    for (const DefaultSetting& x : *d)
        byPosition.insert(x.string + u':' + QString::number(x.pos), x.value);
    // String 3 belongs to the system settings. The keys below come from the other form: the system
    // table has no row in string 5, and in string 4 it starts at 388.
    EXPECT_EQ(byPosition.value(QStringLiteral("3:35")), QStringLiteral("20"));
    EXPECT_EQ(byPosition.value(QStringLiteral("5:146")), QStringLiteral("1"));
    EXPECT_EQ(byPosition.value(QStringLiteral("5:73")), QString(20, u' '));
    EXPECT_EQ(byPosition.value(QStringLiteral("4:1")), QStringLiteral("0"));
}
