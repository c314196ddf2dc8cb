// A document screen whose toolbar saves and deletes through the document
// protocol: every stored line replaced, stock and credit moved by what is stored.
#include "framework/cmdmenu.h"
#include "framework/formenv.h"
#include "framework/stdforms.h"

#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include "core/settingpositions.h"
#include "schema/st.h"
#include "trade/documentkinds.h"

#include <QVBoxLayout>

using namespace vn;

namespace {

class SalesScreen : public framework::StdForms {
public:
    explicit SalesScreen(framework::FormEnv& env)
        : StdForms(env, QStringLiteral("output")), document(session(), trade::sale(env.g))
    {
        auto* layout = new QVBoxLayout(this);
        cmdmenu = new framework::CmdMenu(*this, this);
        cmdmenu->ptablename = QStringLiteral("outp_v");
        cmdmenu->pitemtables = {QStringLiteral("opitem_v")};
        cmdmenu->potom = true;
        cmdmenu->pviewdbf = true;
        cmdmenu->document = &document;
        layout->addWidget(cmdmenu);
    }
    store::DocumentSet document;
    framework::CmdMenu* cmdmenu;

protected:
    store::Status openData() override { return document.open(); }
};

} // namespace

class DocumentToolbar : public test::StoreTest {
protected:
    QVariant one(const QString& sql) { return *store().scalar(sql); }
};

TEST_P(DocumentToolbar, SaveAndDeleteMoveStockAndCreditThroughTheDocument)
{
    ASSERT_TRUE(schema::_indexst(store(), {}));
    store().catalog().addDatabase(schema::stDefinition());
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname, quantity) VALUES ('G1', '面膜', 10)"));
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', '王小明')"));
    test::MessageScript messages;
    core::Globals g;
    g.padMarks();
    g.setmark("", core::m284_outpletter, "S");   // numbered by the counter: S + five digits
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, store(), desktop);
    SalesScreen screen(env);
    ASSERT_TRUE(screen.start());

    // A new document shows its previewed number; the save takes it.
    ASSERT_TRUE(screen.cmdmenu->newClick());
    store::Cursor* h = screen.document.header();
    EXPECT_EQ(h->value("tradeno").toString(), "S00001");
    ASSERT_TRUE(h->setValues({{"ctmno", "C001"}, {"tamount", "300"}, {"stno", "W1"}}));
    store::Cursor* lines = screen.document.lines();
    ASSERT_TRUE(lines->appendBlank());
    ASSERT_TRUE(lines->setValues({{"line_no", 1}, {"goodno", "G1"}, {"tradeqty", "3"}}));

    // A save the store refuses tells why, and keeps the entry for another try.
    ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = -999999999"));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().contains("存檔不成功")) << messages.shown().last().toStdString();
    EXPECT_TRUE(messages.shown().last().contains("超過欄寬")) << messages.shown().last().toStdString();
    EXPECT_EQ(one("SELECT count(*) FROM st.outp").toInt(), 0);
    EXPECT_EQ(lines->reccount(), 1);
    EXPECT_EQ(screen.pcondflag, 1);
    ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 10"));

    messages.answer(7);   // "save done, go on?" — no
    ASSERT_TRUE(screen.cmdmenu->saveClick()) << messages.shown().join(" | ").toStdString();
    EXPECT_EQ(store::Decimal::fromDouble(one("SELECT quantity FROM st.goods").toDouble(), 4), store::Decimal(7));
    EXPECT_EQ(store::Decimal::fromDouble(one("SELECT usecredit FROM st.ctm").toDouble(), 2), store::Decimal(300));
    EXPECT_EQ(one("SELECT count(*) FROM st.opitem WHERE tradeno = 'S00001'").toInt(), 1);
    EXPECT_EQ(store::Decimal::fromDouble(one("SELECT unpay FROM st.outp").toDouble(), 3), store::Decimal(300));

    // Delete: the default answer of the question is No; then Yes.
    EXPECT_FALSE(screen.cmdmenu->delClick());
    EXPECT_EQ(one("SELECT count(*) FROM st.outp").toInt(), 1);
    messages.answer(6);
    ASSERT_TRUE(screen.cmdmenu->delClick());
    EXPECT_EQ(one("SELECT count(*) FROM st.outp").toInt(), 0);
    EXPECT_EQ(one("SELECT count(*) FROM st.opitem").toInt(), 0);
    EXPECT_EQ(store::Decimal::fromDouble(one("SELECT quantity FROM st.goods").toDouble(), 4), store::Decimal(10));
    EXPECT_EQ(store::Decimal::fromDouble(one("SELECT usecredit FROM st.ctm").toDouble(), 2), store::Decimal(0));
}

VN_INSTANTIATE_ENGINES(DocumentToolbar);
