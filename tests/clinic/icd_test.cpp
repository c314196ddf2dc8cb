// ICD codes: the master's save (blank, stored meanwhile by another
// station), its delete while diagnoses carry the code, the query.

#include "clinicfixture.h"

#include "clinic/clinicscreens.h"
#include "clinic/icdcodes.h"
#include "clinic/icdform.h"
#include "framework/cmdmenu.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

using namespace vn;

namespace {

class IcdTest : public test::ClinicTest {
protected:
    void SetUp() override
    {
        ClinicTest::SetUp();
        if (IsSkipped())
            return;
        g.rightsMode = core::Globals::RightsMode::PasswordsOff;
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // The environment holds a pointer to the registry, so the registry has to live at least as
        // long.
        env->registry = &registry;
        clinic::registerScreens(registry);
        // Stands in for a user who closes a window without choosing. A modal form is released at
        // once, so no test waits for input.
        env->runModal = [](framework::StdForms& f) { f.release(); };
        run("INSERT INTO oi.icd (icdno, icdname, eicdname) VALUES ('J00', '急性鼻咽炎', 'Acute nasopharyngitis'),"
            " ('J01', '急性鼻竇炎', 'Acute sinusitis'), ('K29', '胃炎', 'GASTRITIS')");
    }
    std::unique_ptr<clinic::IcdForm> open()
    {
        auto f = std::make_unique<clinic::IcdForm>(*env);
        EXPECT_TRUE(f->start({17, 8}));
        return f;
    }
    // Enters a code through the form's own buttons and gives the answer of the save. After a
    // refusal the new entry is still open, so the caller aborts it before adding again. False can
    // also mean that the new entry was not begun.
    bool add(clinic::IcdForm& f, const QString& code, const QString& name)
    {
        if (!f.cmdmenu()->newClick())
            return false;
        EXPECT_TRUE(f.icd()->setValues({{"icdno", code}, {"icdname", name}}));
        return f.cmdmenu()->saveClick();
    }

    // env is built on desktop and points at registry. Declared after both, it is destroyed before
    // them.
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
};

TEST_P(IcdTest, SaveRefusesABlankCodeAndOneStoredMeanwhile)
{
    auto f = open();
    EXPECT_FALSE(add(*f, "   ", "無"));
    EXPECT_EQ(messages.shown().value(0), "S ICD代號無法為空白,故不可存檔");
    EXPECT_EQ(f->pcondflag, 1);   // the entry stays
    f->cmdmenu()->abortClick();
    // Another station stores the code between the check of the field and the save.
    run("INSERT INTO oi.icd (icdno, icdname) VALUES ('R51', '頭痛')");
    EXPECT_FALSE(add(*f, "R51", "頭痛(二)"));
    EXPECT_EQ(count("oi.icd", "icdno = 'R51'"), 1);
    // The name is that of the other station: the refused save neither added a second row nor
    // overwrote the first.
    EXPECT_EQ(column("SELECT icdname FROM oi.icd WHERE icdno = 'R51'"), QStringList{"頭痛"});
    f->cmdmenu()->abortClick();
    EXPECT_TRUE(add(*f, "R52", "疼痛"));
    // Three codes from SetUp, R51 from the other station and R52 make 5.
    EXPECT_EQ(count("oi.icd"), 5);
}

TEST_P(IcdTest, MainSetting80StoresNewCodesInCapitals)
{
    struct Case { const char* upper; const char* typed; const char* stored; };
    for (const Case& c : std::initializer_list<Case>{{"1", "r53a", "R53A"}, {"0", "r54a", "r54a"}}) {
        SCOPED_TRACE(c.upper);
        // Set before the form is opened, and each case opens its own form.
        g.setmark(QString(), framework::m80_upper, c.upper);
        auto f = open();
        EXPECT_TRUE(add(*f, c.typed, "發燒"));
        // Both letter cases are asked for because LIKE may or may not tell them apart, depending
        // on the engine. In the second round R53A is there too, and r54a still sorts last.
        EXPECT_EQ(column("SELECT icdno FROM oi.icd WHERE icdno LIKE 'r5%' OR icdno LIKE 'R5%' ORDER BY icdno").last(), c.stored);
    }
    // A stored lower-case code is left as it is by an edit.
    g.setmark(QString(), framework::m80_upper, "1");
    auto f = open();
    auto found = f->icd()->locate("icdno", "r54a");
    // The first test says that the search ran, the second that it found a row; without a row the
    // edit would change another code.
    ASSERT_TRUE(found && *found);
    ASSERT_TRUE(f->cmdmenu()->editClick());
    EXPECT_TRUE(f->icd()->setValue("icdname", "發熱"));
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    // The setting is on during this edit, yet the stored code keeps its small letters, so
    // diagnoses that carry it still match.
    EXPECT_EQ(count("oi.icd", "icdno = 'r54a' AND icdname = '發熱'"), 1);
}

TEST_P(IcdTest, ACodeDiagnosesCarryIsNotDeleted)
{
    // J00 is used in one table of diagnoses and J01 in the other, so the check has to look in
    // both. The message names the code.
    run("INSERT INTO rg.vitemm (tradeno, line_no, icdno, pkno) VALUES ('V00001', 1, 'J00', 1)");
    run("INSERT INTO rg.isitemm (tradeno, line_no, icdno, pkno) VALUES ('S1', 1, 'J01', 1)");
    for (const char* code : {"J00", "J01"}) {
        auto refused = clinic::icdDeleteCheck(store(), code);
        EXPECT_FALSE(refused) << code;
        EXPECT_TRUE(refused.message().contains(code)) << refused.message().toStdString();
    }
    EXPECT_TRUE(clinic::icdDeleteCheck(store(), "K29"));
    auto f = open();
    ASSERT_TRUE(f->icd()->first());   // J00
    // The button acts on the cursor's current row, so first() has to place it on a used code
    // before the click.
    EXPECT_FALSE(f->cmdmenu()->delClick());
    EXPECT_EQ(count("oi.icd"), 3);
}

TEST_P(IcdTest, QueryByPartsOfTheNamesKeepsLetterCase)
{
    struct Case { const char* zh; const char* en; QStringList codes; };
    // A part may stand anywhere in the name, as 鼻 does in the middle of two. Both parts must match
    // when both are given, small letters do not find GASTRITIS, and a typed % is no wildcard.
    for (const Case& c : std::initializer_list<Case>{
             {"", "", {"J00", "J01", "K29"}},
             {"鼻", "", {"J00", "J01"}},
             {"鼻", "sinus", {"J01"}},
             {"", "gastritis", {}},
             {"", "GASTR", {"K29"}},
             {"%", "", {}},
         }) {
        SCOPED_TRACE(std::string(c.zh) + "/" + c.en);
        auto codes = clinic::icdQuery(store(), QString::fromUtf8(c.zh), c.en);
        ASSERT_TRUE(codes) << codes.message().toStdString();
        EXPECT_EQ(*codes, c.codes);
    }
    // A given code comes back padded to ten characters. Otherwise the names decide: one match
    // gives its code unpadded, none gives ten blanks, and the two codes with 急性 open the list.
    EXPECT_EQ(clinic::icdQueryAnswer(*env, "J01", "", ""), "J01       ");
    EXPECT_EQ(clinic::icdQueryAnswer(*env, "", "胃", ""), "K29");
    EXPECT_EQ(clinic::icdQueryAnswer(*env, "", "無此", ""), QString(10, u' '));
    EXPECT_EQ(clinic::icdQueryAnswer(*env, "", "急性", ""), "NOSHOW");   // the list released unchosen
}

VN_INSTANTIATE_ENGINES(IcdTest);

} // namespace
