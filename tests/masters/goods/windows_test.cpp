// The small windows of the goods and supplier masters: the code prompts'
// answers, the supplier picker and the quick goods add.

#include "goodsfixture.h"

#include "framework/lookup.h"
#include "framework/picker.h"
#include "masters/copyprompt.h"
#include "masters/goodsmaster.h"
#include "masters/newgoods.h"
#include "masters/recordcopy.h"
#include "store/cursor.h"
#include "store/datasession.h"

namespace vn::test {
namespace {

using framework::StdForms;

// QLineEdit::setText does not emit textEdited, so the signal is raised by hand for code that
// reacts only to a user's typing.
void type(QLineEdit* field, const QString& text)
{
    field->setText(text);
    Q_EMIT field->textEdited(text);
}

// The tests open windows through the registry while env->runModal plays the user: it receives the
// open form, acts on it and returns.
class GoodsWindowsTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be checked here
        // before rows are added.
        if (IsSkipped())
            return;
        addSupplier("S1", QString::fromUtf8("甲廠"));
        addSupplier("S2", QString::fromUtf8("乙廠"));
        // G1 is the only goods row before a test starts; the row counts in the quick add test
        // build on that.
        addGoods("G1", QString::fromUtf8("螺絲"));
    }
    // Opens a code prompt, types `code` and presses OK (or cancel).
    QString prompt(const char* name, const QString& code, bool ok, bool* confirmed = nullptr)
    {
        // The handler captures this call's arguments by reference, so it is valid only while
        // openModal runs.
        env->runModal = [&](StdForms& f) {
            auto& p = dynamic_cast<masters::CopyPrompt&>(f);
            type(p.code()->text1(), code);
            if (!ok) {
                p.cancel();
                return;
            }
            const bool done = p.confirm();
            // Written only on the OK path; after a cancel the caller keeps the value it passed in.
            if (confirmed)
                *confirmed = done;
            // A refused confirm leaves the window open, so it is cancelled to let openModal
            // return.
            if (!done)
                p.cancel();
        };
        return registry.openModal(*env, name, {}).toString();
    }
};

TEST_P(GoodsWindowsTest, CodePromptsAnswerThePaddedCodeOrNothing)
{
    struct Case { const char* window; const char* typed; bool ok; QString answer; bool confirmed; };
    // An empty supplier code is accepted and answers ten blanks. The goodadd window turns the
    // check round: G2, not on file, is accepted, while G1 is refused.
    for (const Case& c : {Case{"supcopy", "", true, QString(10, u' '), true}, Case{"supcopy", "S1", true, "S1        ", true},
                          Case{"supcopy", "S1", false, "", true}, Case{"supcopy", "S9", true, "", false},
                          Case{"goodref", "G1", true, QString("G1").leftJustified(20, u' '), true},
                          Case{"goodref", "G9", true, "", false},
                          Case{"goodadd", "G2", true, QString("G2").leftJustified(20, u' '), true},
                          Case{"goodadd", "G1", true, "", false}}) {
        messages.clear();
        bool confirmed = true;
        EXPECT_EQ(prompt(c.window, c.typed, c.ok, &confirmed), c.answer) << c.window << " " << c.typed;
        EXPECT_EQ(confirmed, c.confirmed) << c.window << " " << c.typed;
        if (!c.confirmed) {
            EXPECT_FALSE(messages.shown().isEmpty());
        }
    }
    // Six characters come back as five, which fits a width of ten counted at two per character.
    EXPECT_EQ(masters::copyPromptAnswer(QString::fromUtf8("甲乙丙丁戊己"), true), QString::fromUtf8("甲乙丙丁戊"));
}

TEST_P(GoodsWindowsTest, SupplierPickerFromAStartKey)
{
    // The start key sets where the list begins: empty starts at S1, "S2" leaves S1 out.
    for (auto [start, first] : {std::pair{"", "S1"}, std::pair{"S2", "S2"}}) {
        QStringList listed;
        env->runModal = [&](StdForms& f) {
            auto& p = dynamic_cast<framework::PickerForm&>(f);
            for (int r = 0; r < p.list()->reccount(); ++r)
                listed << p.list()->valueAt(r, p.list()->fieldIndex("supno")).toString();
            p.showgrid()->pick(0);
        };
        EXPECT_EQ(registry.openModal(*env, "seeksup", {start, 5, 20}).toString(), QString(first).leftJustified(10, u' '));
        EXPECT_EQ(listed.first(), first);
    }
    env->runModal = [](StdForms& f) { dynamic_cast<framework::PickerForm&>(f).showgrid()->cancel(); };
    // A cancelled picker answers "NOSHOW", unlike the code prompts, which answer an empty string.
    EXPECT_EQ(registry.openModal(*env, "seeksup", {"", 5, 20}).toString(), "NOSHOW");
}

TEST_P(GoodsWindowsTest, QuickAddPrefillsStoresAndCancels)
{
    QString code, barcode;
    env->runModal = [&](StdForms& f) {
        auto& p = dynamic_cast<masters::NewGoods&>(f);
        code = p.code()->text1()->text();
        barcode = p.goods()->value("gbarcode").toString();
        p.cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "newgoods", {"4710001"}).toString(), "NOSHOW");
    EXPECT_EQ(code, "4710001");
    EXPECT_EQ(barcode, "4710001");
    // Still only G1, so the cancelled window stored nothing.
    EXPECT_EQ(count("st.goods"), 1);

    env->runModal = [&](StdForms& f) { EXPECT_TRUE(dynamic_cast<masters::NewGoods&>(f).confirm()); };
    EXPECT_EQ(registry.openModal(*env, "newgoods", {"4710001"}).toString(), QString("4710001").leftJustified(20, u' '));
    EXPECT_EQ(count("st.goods", "goodno = '4710001' AND gbarcode = '4710001'"), 1);

    // A code on file is refused by the field and the window stays open.
    env->runModal = [&](StdForms& f) {
        auto& p = dynamic_cast<masters::NewGoods&>(f);
        EXPECT_FALSE(p.confirm());
        p.cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "newgoods", {"G1"}).toString(), "NOSHOW");
    // G1 and 4710001; the refused code added no row.
    EXPECT_EQ(count("st.goods"), 2);
}

TEST_P(GoodsWindowsTest, QuickAddRefusesACodeStoredMeanwhile)
{
    // With table buffering the appended row waits in the cursor until it is saved, which leaves
    // room for the second connection's insert.
    store::DataSession session(store());
    auto c = session.openView("goods_uv", store::Buffering::Table, true);
    ASSERT_TRUE(c);
    ASSERT_TRUE((*c)->appendBlank());
    ASSERT_TRUE((*c)->setValues({{"goodno", "N1"}, {"goodname", "mine"}}));
    // Another station stores the same code first.
    auto other = temp().openAnother();
    ASSERT_TRUE(other->run("INSERT INTO st.goods (goodno, goodname) VALUES ('N1', 'theirs')"));
    // The save has to fail on the duplicate, leaving the other station's row in the table and the
    // typed name in the cursor.
    const store::Status s = masters::saveAppendedGoods(store(), **c);
    EXPECT_FALSE(s);
    EXPECT_EQ(count("st.goods", "goodno = 'N1'"), 1);
    EXPECT_EQ(store().scalar("SELECT goodname FROM st.goods WHERE goodno = 'N1'")->toString(), "theirs");
    EXPECT_EQ((*c)->value("goodname").toString(), "mine");
}

VN_INSTANTIATE_ENGINES(GoodsWindowsTest);

} // namespace
} // namespace vn::test
