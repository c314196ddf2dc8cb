// The code tables of customer kinds, departments and projects: the grid's
// save with its row numbers, the project checks, and the refusal to delete
// or change a code that stored records still carry.

#include "masterfixture.h"

#include "framework/cmdmenu2.h"
#include "framework/xbrowse.h"
#include "masters/kindscreens.h"
#include "support/messages.h"

namespace vn {
namespace {

class CodeTables : public test::MasterTest {
protected:
    std::unique_ptr<masters::CodeTableForm> open(const QString& name)
    {
        std::unique_ptr<framework::StdForms> f = registry.make(*env, name);
        auto* form = static_cast<masters::CodeTableForm*>(f.release());
        EXPECT_TRUE(form->start());
        return std::unique_ptr<masters::CodeTableForm>(form);
    }
};

TEST_P(CodeTables, KindsTakeTheirPlaceAndAreRefusedWhileCustomersCarryThem)
{
    test::MessageScript msgs;
    run("INSERT INTO st.ckind (line_no, ckindno) VALUES (1, '一般'), (2, 'VIP')");
    addCustomer({{"ctmno", "C1"}, {"ckindno", "VIP"}});
    auto screen = open("ckind");
    store::Cursor* c = screen->table();
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    // A new row with 項次 0 takes its place; the kind nothing carries may go.
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValue("ckindno", "新客"));
    ASSERT_TRUE(c->go(1));
    ASSERT_TRUE(c->deleteCurrent());
    ASSERT_TRUE(screen->cmdmenu()->saveClick());
    EXPECT_EQ(column("SELECT ckindno FROM st.ckind ORDER BY line_no"), (QStringList{"VIP", "新客"}));
    EXPECT_EQ(column("SELECT line_no FROM st.ckind WHERE ckindno = '新客'").value(0).toDouble(), 2.0);

    // The carried kind: neither deleted nor renamed, and the save keeps the grid for correction.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        ASSERT_TRUE(c->first());
        ASSERT_EQ(c->value("ckindno").toString(), "VIP");
        ASSERT_TRUE(attempt == 0 ? c->deleteCurrent() : c->setValue("ckindno", "VIP2"));
        EXPECT_FALSE(screen->cmdmenu()->saveClick());
        EXPECT_TRUE(msgs.shown().last().contains("代號 [ VIP ] 仍有客戶資料 1 筆使用中")) << msgs.shown().last().toStdString();
        EXPECT_EQ(count("st.ckind", "ckindno = 'VIP'"), 1);
        screen->cmdmenu()->abortClick();
    }
}

TEST_P(CodeTables, ProjectsRefuseDuplicatesAndKeepTheMemoStartAsRemark)
{
    test::MessageScript msgs;
    auto screen = open("case");
    store::Cursor* c = screen->table();
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    for (const char* code : {"p2", "P1", "P2"}) {
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValues({{"caseno", code}, {"casename", "案"}, {"memo", QString(40, u'備')}}));
    }
    EXPECT_FALSE(screen->cmdmenu()->saveClick());
    EXPECT_EQ(msgs.shown().last(), "S專案代號 [ P2 ] 有重複, 不可存檔");
    EXPECT_EQ(screen->pcondflag, 3);
    EXPECT_EQ(count("ga.\"case\""), 0);
    ASSERT_TRUE(c->go(3));
    ASSERT_TRUE(c->setValue("caseno", "P3"));
    ASSERT_TRUE(screen->cmdmenu()->saveClick());
    EXPECT_EQ(column("SELECT caseno FROM ga.\"case\" ORDER BY caseno"), (QStringList{"P1", "P2", "P3"}));
    // 30 bytes of a Chinese memo: 15 whole characters.
    EXPECT_EQ(column("SELECT remark FROM ga.\"case\" WHERE caseno = 'P1'").value(0), QString(15, u'備'));

    // A project a sales document carries stays; two blank codes count as a duplicate.
    run("INSERT INTO st.outp (tradeno, caseno) VALUES ('S1', 'P1')");
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    ASSERT_TRUE(c->first());
    ASSERT_TRUE(c->deleteCurrent());
    EXPECT_FALSE(screen->cmdmenu()->saveClick());
    EXPECT_TRUE(msgs.shown().last().contains("銷貨單")) << msgs.shown().last().toStdString();
    EXPECT_EQ(count("ga.\"case\""), 3);
}
VN_INSTANTIATE_ENGINES(CodeTables);

} // namespace
} // namespace vn
