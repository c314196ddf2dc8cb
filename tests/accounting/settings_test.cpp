// The accounting settings form: every catalogue name held to its row, each
// item round-tripping its own position, the forced positions, the swapped
// items, string 0 at 400 characters, the log entries, and quit writing nothing.

#include "accounting/accountingscreens.h"
#include "accounting/accountingsettings.h"
#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace vn;

namespace {

// One expected catalogue entry: the name, the mark string it lives in ("m" for the string read
// through getmark, a digit for a numbered one) and its position there. The position comes from the
// constant, so a row of the form table that drifts from the shared constant is caught.
struct Named { const char* name; const char* string; int pos; };
// The catalogue's names and the positions settingpositions.h gives them.
const Named kCatalogue[] = {
    {"m31_datetype", "m", core::m31_datetype}, {"m3_242_acamtdec", "3", core::m3_242_acamtdec},
    {"m3_241_invmethod", "3", core::m3_241_invmethod}, {"m3_243_vchno", "3", core::m3_243_vchno},
    {"m3_244_vchprint", "3", reporting::m3_244_vchprint}, {"m3_247_trialstock", "3", core::m3_247_trialstock},
    {"m3_248_trialbefore", "3", core::m3_248_trialbefore}, {"m3_249_incomeafter", "3", core::m3_249_incomeafter},
    {"m3_300_acctdefault", "3", core::m3_300_acctdefault}, {"m3_251_vchhline", "3", core::m3_251_vchhline},
    {"m3_250_emptyledger", "3", core::m3_250_emptyledger}, {"m3_299_rptvline", "3", core::m3_299_rptvline},
    {"m3_296_zeroledger", "3", core::m3_296_zeroledger}, {"m3_348_mainsummary", "3", core::m3_348_mainsummary},
    {"m3_297_vchclean", "3", core::m3_297_vchclean}, {"m3_349_autoamount", "3", core::m3_349_autoamount},
    {"m3_351_copycursor", "3", core::m3_351_copycursor}, {"m3_350_copymark", "3", core::m3_350_copymark},
    {"m40_password", "m", core::m40_password}, {"m2_346_pwdmode", "2", core::m2_346_pwdmode},
    {"m2_122_cashacct", "2", core::m2_122_cashacct}, {"m2_127_cashmark", "2", core::m2_127_cashmark},
    {"m2_128_cashcheck", "2", core::m2_128_cashcheck}, {"m4_31_vchletterchg", "4", core::m4_31_vchletterchg},
    {"m4_32_vchletter", "4", core::m4_32_vchletter}, {"m3_309_stockacct", "3", core::m3_309_stockacct},
    {"m3_317_curprofit", "3", core::m3_317_curprofit}, {"m3_321_prevprofit", "3", core::m3_321_prevprofit},
    {"m3_325_shipacct", "3", core::m3_325_shipacct}, {"m3_329_cogsacct", "3", core::m3_329_cogsacct},
    {"m3_333_openstock", "3", core::m3_333_openstock}, {"m3_337_purchacct", "3", core::m3_337_purchacct},
    {"m3_341_closestock", "3", core::m3_341_closestock}, {"m2_123_cashno", "2", core::m2_123_cashno},
    {"m4_241_vchdate", "4", core::m4_241_vchdate}, {"m4_247_rateconv", "4", core::m4_247_rateconv},
    {"m4_366_intaxsrc", "4", core::m4_366_intaxsrc}, {"m4_368_intaxgoods", "4", core::m4_368_intaxgoods},
    {"m4_367_outtaxsrc", "4", core::m4_367_outtaxsrc}, {"m4_378_outtaxgoods", "4", core::m4_378_outtaxgoods},
    {"m115_owndesktop", "m", core::m115_owndesktop}, {"m0_1_picdir", "0", core::m0_1_picdir},
    {"m0_41_titlepic", "0", core::m0_41_titlepic}, {"m0_51_logopic", "0", core::m0_51_logopic},
    {"m3_246_zero", "3", core::m3_246_zero}, {"m3_253_rptvariant", "3", reporting::m3_253_rptvariant},
    {"m58_rpttype", "m", reporting::m58_rpttype}, {"m59_linetype", "m", reporting::m59_linetype}, {"m92_paperinfo", "m", reporting::m92_paperinfo},
};

// Reads a row's raw characters at the row's own width, so the result can be compared directly with
// what encodeValue returns. Rows of string "m" go through getmark, which takes no string name; the
// others pass theirs to getNmark.
QString stored(const core::Globals& g, const settings::PositionRow& row)
{
    return row.string == "m" ? g.getmark(row.pos, row.width) : g.getNmark(row.string, row.pos, row.width);
}

// Checks the match in both directions: each name in kCatalogue must have a row with the same
// string and position, and each position row of the form must be named in kCatalogue. A new
// position item therefore needs an entry in the list above as well.
TEST(AccountingSettingsTable, EveryNameStandsForItsRow)
{
    auto table = settings::formTable("setgamark");
    ASSERT_TRUE(table) << table.message().toStdString();
    QSet<QString> named;
    for (const auto& n : kCatalogue) {
        const settings::PositionRow* row = nullptr;
        for (const auto& r : *table)
            if (r.name == QLatin1String(n.name))
                row = &r;
        // This has to be an ASSERT, because the lines below dereference row, which stays null when
        // the name is not in the table.
        ASSERT_NE(row, nullptr) << n.name;
        EXPECT_EQ(row->string, QLatin1String(n.string)) << n.name;
        EXPECT_EQ(row->pos, n.pos) << n.name;
        named.insert(QLatin1String(n.name));
    }
    // The reverse direction: a position row that kCatalogue lacks fails here. Rows that hold no
    // position are passed over.
    for (const auto& r : *table)
        if (r.isPosition()) {
            EXPECT_TRUE(named.contains(r.name)) << r.name.toStdString();
        }
}

class AccountingSettings : public test::StoreTest {
protected:
    // Prepares the marks, the log and the registry that the form needs. The temporary home comes
    // first, so that the settings file and the log stay out of any real directory.
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one must stop
        // as well before it uses the store.
        if (IsSkipped())
            return;
        g.home = home.path();
        g.padMarks();
        g.setmark(QString(), core::m104_changelog, "1");
        ASSERT_TRUE(core::crtvnlog(g));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // The environment keeps a plain pointer to the registry. The registry is declared before
        // env, so it is destroyed after it and the pointer holds for the whole life of env.
        env->registry = &registry;
        accounting::registerScreens(registry);
    }
    // Returns the command names of the log rows that concern the parameter settings, in log order.
    // The column is looked up by name, so the test does not depend on the field order; other log
    // entries are filtered out.
    QStringList logged() const
    {
        QStringList out;
        const auto rows = core::changeLogRows(g);
        EXPECT_TRUE(rows);
        const int cmd = int(core::changeLogFields().indexOf(QLatin1String("cmdname")));
        for (const QStringList& r : rows ? *rows : QList<QStringList>{})
            if (r.value(cmd).contains(QStringLiteral("參數設定")))
                out.append(r.value(cmd));
        return out;
    }
    QTemporaryDir home;
    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

// Seeds marks with odd values, opens the form, saves without touching a control and reads the
// marks back. Positions without a control and ordinary items must survive, while the three set to
// 9, 9 and 5 must come back as 0.
TEST_P(AccountingSettings, SavingUnchangedKeepsItemsAndForcesTheFixedPositions)
{
    // Positions without a control, and the stored values of every item.
    g.setmark("3", 245, "7");
    g.setmark("3", 305, "1102");
    g.setmark("3", 352, "Q");
    g.setmark("3", core::m3_243_vchno, "2");
    g.setmark("3", core::m3_246_zero, "9");
    g.setmark("3", reporting::m3_253_rptvariant, "9");
    g.setmark(QString(), reporting::m58_rpttype, "5");
    g.setmark("2", core::m2_123_cashno, "1103");
    g.setmark("0", 1, QString(40, u'0'));
    // Makes string 0 longer than its 400 characters, so that the size check after the save shows
    // that the surplus is cut off.
    g.markString(u'0')->append(QByteArray(30, '9'));   // longer than 400
    auto screen = registry.make(*env, "setgamark");
    ASSERT_NE(screen, nullptr);
    auto* form = static_cast<accounting::SetGaMark*>(screen.get());
    ASSERT_TRUE(form->start());
    EXPECT_EQ(form->formsetName(), "setmark");
    EXPECT_EQ(form->pages()->count(), 4);
    ASSERT_TRUE(form->confirm());
    EXPECT_EQ(msgs.shown().last(), "S系統參數更新完成");
    EXPECT_TRUE(form->isReleased());
    // Comparing the whole list checks the order and also that one save writes exactly this one
    // pair of entries.
    EXPECT_EQ(logged(), (QStringList{"g參數設定-START", "g參數設定-END"}));
    EXPECT_EQ(g.getNmark("3", 245, 1), "7");
    EXPECT_EQ(g.getNmark("3", 305, 4), "1102");
    EXPECT_EQ(g.getNmark("3", 352, 1), "Q");
    EXPECT_EQ(g.getNmark("3", core::m3_243_vchno, 1), "2");
    EXPECT_EQ(g.getNmark("2", core::m2_123_cashno, 4), "1103");
    EXPECT_EQ(g.getNmark("3", core::m3_246_zero, 1), "0");
    EXPECT_EQ(g.getNmark("3", reporting::m3_253_rptvariant, 1), "0");
    EXPECT_EQ(g.getmark(reporting::m58_rpttype, 1), "0");
    EXPECT_EQ(g.markString(u'0')->size(), 400);
    EXPECT_EQ(g.getNmark("0", core::m0_1_picdir, 40), QString("jpg\\").leftJustified(40));
    EXPECT_TRUE(QFile::exists(core::settingsFilePath(g)));
}

// Changes one item at a time, saves, and checks that its own position holds the encoded value and
// that the other items kept theirs. Two rows with overlapping positions would fail here.
TEST_P(AccountingSettings, EachItemRoundTripsItsOwnPosition)
{
    auto table = settings::formTable("setgamark");
    ASSERT_TRUE(table);
    for (const auto& row : *table) {
        if (!row.isPosition() || row.kind == settings::Kind::Fixed)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        core::Globals before = g;
        settings::FormValues v = settings::loadValues(*table, g);
        // The trial value must suit the kind: 1 for options and spins, a single character for
        // letters, and the text 12 for the rest.
        const QVariant changed = row.kind == settings::Kind::Option || row.kind == settings::Kind::Spin ? QVariant(1)
                                 : row.kind == settings::Kind::Letter                                   ? QVariant("#")
                                                                                                        : QVariant("12");
        v.insert(row.name, changed);
        ASSERT_TRUE(accounting::saveAccountingSettings(g, *table, v));
        EXPECT_EQ(stored(g, row), settings::encodeValue(row, changed));
        // No other catalogue position moved.
        for (const auto& other : *table)
            if (other.isPosition() && other.kind != settings::Kind::Fixed && other.name != row.name) {
                // The expected text is the old value loaded and encoded again, not the raw old
                // characters, because the save rewrites each item in its encoded form. Only a real
                // change of value then counts as a move.
                EXPECT_EQ(stored(g, other),
                          settings::encodeValue(other, settings::loadValue(other, before))) << other.name.toStdString();
            }
        // Puts the marks back, so that each item is tried from the same start and a change cannot
        // hide or cause a failure in a later round.
        g = before;
    }
}

// On these two items the button numbered 2 is the Yes button, yet the stored mark must be 1. Its
// text is checked before the click, so a reordering of the buttons shows up as such and not as a
// wrong mark.
TEST_P(AccountingSettings, YesStoresOneOnTheSwappedItems)
{
    auto screen = registry.make(*env, "setgamark");
    auto* form = static_cast<accounting::SetGaMark*>(screen.get());
    ASSERT_TRUE(form->start());
    for (const char* name : {"m3_247_trialstock", "m3_249_incomeafter"}) {
        auto* op = form->findChild<framework::OpKey*>(QLatin1String(name));
        ASSERT_NE(op, nullptr) << name;
        EXPECT_EQ(op->option(2)->text(), "是");
        op->option(2)->click();
    }
    ASSERT_TRUE(form->confirm());
    EXPECT_EQ(g.getNmark("3", core::m3_247_trialstock, 1), "1");
    EXPECT_EQ(g.getNmark("3", core::m3_249_incomeafter, 1), "1");
}

// The colour item's sample reads as the accounting settings write it.
TEST_P(AccountingSettings, TheColourSampleKeepsItsSpacing)
{
    auto screen = registry.make(*env, "setgamark");
    ASSERT_TRUE(screen->start());
    auto* sample = screen->findChild<QLabel*>(QStringLiteral("_xformrgb_sample"));
    ASSERT_NE(sample, nullptr);
    // The blanks count: one before, one between and two after the characters. Trimming or
    // collapsing them would break the comparison.
    EXPECT_EQ(sample->text(), QStringLiteral(" 背 景  "));
    screen->release();
}

TEST_P(AccountingSettings, QuitWritesNothing)
{
    const core::Globals before = g;
    auto screen = registry.make(*env, "setgamark");
    auto* form = static_cast<accounting::SetGaMark*>(screen.get());
    ASSERT_TRUE(form->start());
    // Changes an item before quitting, so that there is an edit to discard; without it the
    // comparison below would prove nothing.
    form->findChild<framework::OpKey*>("m3_243_vchno")->option(3)->click();
    form->quit();
    // Both sides are dereferenced, so the contents of string 3 are compared and not the pointers
    // to them.
    EXPECT_EQ(*g.markString(u'3'), *before.markString(u'3'));
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_FALSE(QFile::exists(core::settingsFilePath(g)));
}

VN_INSTANTIATE_ENGINES(AccountingSettings);

} // namespace
