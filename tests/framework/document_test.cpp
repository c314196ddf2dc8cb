// A document screen whose toolbar saves and deletes through the document
// protocol: every stored line replaced, stock and credit moved by what is
// stored; and the toolbar driving a bound engine, its refusals honoured.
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

// An engine over the sale's document set whose every rule can be switched
// to a refusal; it counts the steps the toolbar asks of it.
class EngineDouble : public store::DocumentEngine {
public:
    explicit EngineDouble(store::DocumentSet& set) : m_set(set) {}
    store::DocumentSet& set() override { return m_set; }
    store::Status startNew() override
    {
        if (refuseStart)
            return store::Status::fail(QStringLiteral("W不能開始"));
        if (store::Status s = m_set.appendNew(); !s)
            return s;
        return failDefault ? store::Status::fail(QStringLiteral("W預設值無法讀取")) : m_set.header()->setValue("ctmno", "C001");
    }
    store::Status mayEdit() override { return refuseEdit ? store::Status::fail(QStringLiteral("S已過帳,不可修改")) : store::Status::ok(); }
    store::Status mayDelete() override { return refuseDelete ? store::Status::fail(QStringLiteral("S已過帳,不可刪除")) : store::Status::ok(); }
    store::Result<QString> save() override
    {
        if (refuseSave)
            return store::Status::fail(QStringLiteral("S數量不可為零"));
        return m_set.save();
    }
    void undo() override
    {
        ++undone;
        m_set.undo();
    }

    bool refuseStart = false, failDefault = false, refuseEdit = false, refuseDelete = false, refuseSave = false;
    int undone = 0;

private:
    store::DocumentSet& m_set;
};

class SalesScreen : public framework::StdForms {
public:
    explicit SalesScreen(framework::FormEnv& env, bool withEngine = false)
        : StdForms(env, QStringLiteral("output")), document(session(), trade::sale(env.g)), engine(document)
    {
        auto* layout = new QVBoxLayout(this);
        cmdmenu = new framework::CmdMenu(*this, this);
        cmdmenu->ptablename = QStringLiteral("outp_v");
        cmdmenu->pitemtables = {QStringLiteral("opitem_v")};
        cmdmenu->potom = true;
        cmdmenu->pviewdbf = true;
        if (withEngine)
            cmdmenu->bind(engine);
        else
            cmdmenu->bind(document);
        layout->addWidget(cmdmenu);
    }
    store::DocumentSet document;
    EngineDouble engine;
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

TEST_P(DocumentToolbar, ABoundEngineDecidesWhatTheButtonsMayDo)
{
    ASSERT_TRUE(schema::_indexst(store(), {}));
    store().catalog().addDatabase(schema::stDefinition());
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', '王小明')"));
    test::MessageScript messages;
    core::Globals g;
    g.padMarks();
    g.setmark("", core::m284_outpletter, "S");
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, store(), desktop);
    SalesScreen screen(env, true);
    ASSERT_TRUE(screen.start());
    framework::CmdMenu& menu = *screen.cmdmenu;
    EngineDouble& engine = screen.engine;
    store::Cursor* h = screen.document.header();
    const auto stored = [&] { return one("SELECT count(*) FROM st.outp").toInt(); };
    bool asked = false;
    menu.beforeDelete = [&] { asked = true; return true; };

    // New runs the engine's start with its defaults; one that cannot start
    // leaves the screen browsing, one whose default failed stands to be
    // filled in by hand.
    engine.refuseStart = true;
    EXPECT_FALSE(menu.newClick());
    EXPECT_EQ(screen.pcondflag, framework::ScreenMode::Browsing);
    EXPECT_TRUE(messages.shown().last().contains("不能開始")) << messages.shown().last().toStdString();
    engine.refuseStart = false;
    engine.failDefault = true;
    ASSERT_TRUE(menu.newClick());
    EXPECT_EQ(screen.pcondflag, framework::ScreenMode::Adding);
    EXPECT_EQ(messages.shown().last(), "W預設值無法讀取");
    EXPECT_EQ(h->value("tradeno").toString(), "S00001");
    menu.abortClick();
    EXPECT_EQ(engine.undone, 1);
    EXPECT_EQ(screen.pcondflag, framework::ScreenMode::Browsing);
    engine.failDefault = false;
    ASSERT_TRUE(menu.newClick());
    EXPECT_EQ(h->value("ctmno").toString().trimmed(), "C001");

    // A refused save stores nothing and keeps the entry, still adding.
    engine.refuseSave = true;
    EXPECT_FALSE(menu.saveClick());
    EXPECT_TRUE(messages.shown().last().contains("數量不可為零")) << messages.shown().last().toStdString();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(screen.pcondflag, framework::ScreenMode::Adding);
    EXPECT_EQ(h->value("ctmno").toString().trimmed(), "C001");
    engine.refuseSave = false;
    messages.answer(7);   // "save done, go on?" — no
    ASSERT_TRUE(menu.saveClick()) << messages.shown().join(" | ").toStdString();
    EXPECT_EQ(stored(), 1);

    // Edit and delete ask the engine first: a refusal is told, the mode
    // stays, and the screen's own question is never asked.
    engine.refuseEdit = true;
    EXPECT_FALSE(menu.editClick());
    EXPECT_EQ(messages.shown().last(), "S已過帳,不可修改");
    EXPECT_EQ(screen.pcondflag, framework::ScreenMode::Browsing);
    engine.refuseEdit = false;
    ASSERT_TRUE(menu.editClick());
    EXPECT_EQ(screen.pcondflag, framework::ScreenMode::Editing);
    menu.abortClick();
    EXPECT_EQ(engine.undone, 2);

    engine.refuseDelete = true;
    EXPECT_FALSE(menu.delClick());
    EXPECT_EQ(messages.shown().last(), "S已過帳,不可刪除");
    EXPECT_FALSE(asked);
    EXPECT_EQ(stored(), 1);
    engine.refuseDelete = false;
    messages.answer(6);
    ASSERT_TRUE(menu.delClick());
    EXPECT_TRUE(asked);
    EXPECT_EQ(stored(), 0);
}

VN_INSTANTIATE_ENGINES(DocumentToolbar);
