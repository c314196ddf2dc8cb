/*
 * Gives the screen tests a small database, two working screens over it and the fixtures that wire
 * them together. The table functions feed screenFixture(), which ScreenTest::SetUp() builds into a
 * fresh store before it fills the globals, creates the change log and makes the form environment.
 * Screens come out of the registry's factories or are built directly on that environment; each
 * opens its views in openData() and binds its fields to them. The view names tie it together: a
 * toolbar, a navigator and a bound field find their cursor by the same string that openData()
 * opens.
 */
#pragma once
// Two small screens built on the framework, over fixture tables of their
// own: a master screen (customers edited through a row-buffered view) and a
// header-lines screen (documents with two kinds of lines).

#include "core/changelog.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/frameworkscreens.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "store/buildprogram.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

namespace vn::test {

inline store::TableDef ctmTable()
{
    return store::TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 40).c("tel1", 20).m("cphoto")
        .primaryKey("ctmn", {"ctmno"});
}
inline store::TableDef outpTable()
{
    return store::TableBuilder("st", "outp").c("tradeno", 10).c("ctmno", 10).n("amount", 14, 2)
        .primaryKey("outpn", {"tradeno"});
}
inline store::TableDef opitemTable()
{
    // The pair is declared as a tag, not as a key as in the neighbouring tables; the fields that
    // identify a line for updating are named by opitem_v's key().
    return store::TableBuilder("st", "opitem").c("tradeno", 10).n("line_no", 5).c("goodno", 20).n("qty", 14, 4)
        .tag("opitemn", {"tradeno", "line_no"});
}
// Second kind of lines; its serial number is unique, so a save can be made to fail there alone.
inline store::TableDef oppayTable()
{
    return store::TableBuilder("st", "oppay").c("tradeno", 10).n("no", 5).c("serial", 10).n("amount", 14, 2)
        .candidateKey("oppayserial", {"serial"});
}
inline store::TableDef phraseTable()
{
    return store::TableBuilder("st", "phrase").c("phraseno", 5).c("phrasename", 40).c("phmstno", 20)
        .primaryKey("phrasen", {"phraseno"});
}
// Goods with the loan columns the goods-loan tile reads.
inline store::TableDef goodsTable()
{
    return store::TableBuilder("st", "goods").c("goodno", 20).c("goodname", 40).c("ctmno", 10).c("btradeno", 10)
        .d("bedate").primaryKey("goodn", {"goodno"});
}

inline store::DatabaseDef screenFixture()
{
    // Tables are listed as functions and views as lambdas, so a definition is made when the list
    // is used and not here.
    store::DatabaseDef def{QStringLiteral("st"), {ctmTable, outpTable, opitemTable, oppayTable, phraseTable, goodsTable}, {}};
    // Five of the seven views name an update table and key. ctm_sv and phrase_sv name neither, as
    // they only feed pick lists; ctm_sv also starts at :pkeyvalue.
    def.views = {
        [] { return store::ViewBuilder("st", "ctm_v", "st.ctm").allFieldsOf(ctmTable()).orderBy("ctmno").updatable("st!ctm").key({"ctmno"}).build(); },
        [] { return store::ViewBuilder("st", "ctm_sv", "st.ctm").allFieldsOf(ctmTable()).where("ctmno >= :pkeyvalue").orderBy("ctmno").build(); },
        [] { return store::ViewBuilder("st", "outp_v", "st.outp").allFieldsOf(outpTable()).orderBy("tradeno").updatable("st!outp").key({"tradeno"}).build(); },
        [] {
            // The filter names a field of the header's cursor, outp_v.tradeno, which ties the
            // lines to the document the header stands on.
            return store::ViewBuilder("st", "opitem_v", "st.opitem").allFieldsOf(opitemTable()).where("tradeno = :outp_v.tradeno")
                .orderBy("line_no").updatable("st!opitem").key({"tradeno", "line_no"}).build();
        },
        [] {
            // The update key, tradeno and no, is apart from the table's candidate key on serial:
            // two lines numbered 1 and 2 are distinct here and still clash in the table when both
            // carry the same serial.
            return store::ViewBuilder("st", "oppay_v", "st.oppay").allFieldsOf(oppayTable()).where("tradeno = :outp_v.tradeno")
                .orderBy("no").updatable("st!oppay").key({"tradeno", "no"}).build();
        },
        [] { return store::ViewBuilder("st", "phrase_sv", "st.phrase").allFieldsOf(phraseTable()).orderBy("phrasename").build(); },
        [] { return store::ViewBuilder("st", "phrase_v", "st.phrase").allFieldsOf(phraseTable()).orderBy("phraseno").updatable("st!phrase").key({"phraseno"}).build(); },
    };
    return def;
}

// The customer master: ctm_v row-buffered, a key field, the toolbar and navigator.
class CtmScreen : public framework::StdForms {
public:
    explicit CtmScreen(framework::FormEnv& env) : StdForms(env, QStringLiteral("ctm"))
    {
        setWindowTitle(QStringLiteral("客戶資料"));
        auto* layout = new QVBoxLayout(this);
        // The raw pointers need no delete: the widgets go into the layout installed on this
        // screen, which makes them its children, and Qt destroys them with it.
        cmdmenu = new framework::CmdMenu(*this, this);
        cmdmenu->ptablename = QStringLiteral("ctm_v");
        cmdmenu->pmainfield = QStringLiteral("ctmno");
        // A master has no line views, so the lists of toolbar and navigator are both empty;
        // DocScreen fills them.
        cmdmenu->pitemtables = {};
        fpointer = new framework::FPointer(*this, this);
        fpointer->ptablename = QStringLiteral("ctm_v");
        fpointer->pmainkey = QStringLiteral("ctmno");
        fpointer->pviewdbf = true;
        fpointer->pitemtables = {};
        key = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("客戶代號"));
        // Marks the entry as the key field. It is the same ctmno that the toolbar has in
        // pmainfield and the navigator in pmainkey, so the three change together.
        key->rule().pmainkey = true;
        layout->addWidget(cmdmenu);
        layout->addWidget(fpointer);
        layout->addWidget(key);
    }
    // Looked up by name at each call, so the screen keeps no cursor pointer of its own; ctm_v is
    // there once openData() has opened it.
    store::Cursor* ctm() const { return session().cursor(QStringLiteral("ctm_v")); }

    framework::CmdMenu* cmdmenu;
    framework::FPointer* fpointer;
    framework::FGetKey* key;

protected:
    store::Status openData() override
    {
        auto c = session().openView(QStringLiteral("ctm_v"), store::Buffering::Row);
        if (!c)
            return c.status();
        // Bound only after the view has opened; a failed open has already returned its status,
        // leaving the field unbound.
        key->text1()->bind(QStringLiteral("ctm_v"), QStringLiteral("ctmno"));
        return store::Status::ok();
    }
};

// A document with two kinds of lines: outp_v row-buffered, opitem_v and oppay_v table-buffered.
class DocScreen : public framework::StdForms {
public:
    // The form is named output though its header view is outp_v. The adjust dialog's name,
    // scr_output, follows the form and not the table.
    explicit DocScreen(framework::FormEnv& env) : StdForms(env, QStringLiteral("output"))
    {
        setWindowTitle(QStringLiteral("銷貨單"));
        auto* layout = new QVBoxLayout(this);
        cmdmenu = new framework::CmdMenu(*this, this);
        cmdmenu->ptablename = QStringLiteral("outp_v");
        // Toolbar and navigator each hold their own copy of this list, and both must name the line
        // views that openData() opens.
        cmdmenu->pitemtables = {QStringLiteral("opitem_v"), QStringLiteral("oppay_v")};
        cmdmenu->potom = true;
        cmdmenu->pviewdbf = true;
        fpointer = new framework::FPointer(*this, this);
        fpointer->ptablename = QStringLiteral("outp_v");
        fpointer->pmainkey = QStringLiteral("tradeno");
        fpointer->pviewdbf = true;
        fpointer->potom = true;
        fpointer->pitemtables = {QStringLiteral("opitem_v"), QStringLiteral("oppay_v")};
        key = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("單號"));
        key->rule().pmainkey = true;
        key->rule().pshowselect = QStringLiteral("outp");
        key->rule().pshowkey = QStringLiteral("tradeno");
        customer = new framework::FGetKey(QStringLiteral("fgetkey2"), this, QStringLiteral("客戶代號"));
        layout->addWidget(cmdmenu);
        layout->addWidget(fpointer);
        layout->addWidget(key);
        layout->addWidget(customer);
    }
    store::Cursor* outp() const { return session().cursor(QStringLiteral("outp_v")); }
    store::Cursor* opitem() const { return session().cursor(QStringLiteral("opitem_v")); }
    store::Cursor* oppay() const { return session().cursor(QStringLiteral("oppay_v")); }

    framework::CmdMenu* cmdmenu;
    framework::FPointer* fpointer;
    framework::FGetKey* key;
    framework::FGetKey* customer;

protected:
    store::Status openData() override
    {
        // The header opens first because the filters of both line views refer to outp_v.tradeno.
        // The loop ends at the first view that fails and passes its status on.
        for (auto [name, buffering] : {std::pair{"outp_v", store::Buffering::Row}, std::pair{"opitem_v", store::Buffering::Table},
                                      std::pair{"oppay_v", store::Buffering::Table}})
            if (auto c = session().openView(QString::fromLatin1(name), buffering); !c)
                return c.status();
        // Leaves the header as the selected cursor, whichever view the loop opened last.
        session().select(QStringLiteral("outp_v"));
        key->text1()->bind(QStringLiteral("outp_v"), QStringLiteral("tradeno"));
        customer->text1()->bind(QStringLiteral("outp_v"), QStringLiteral("ctmno"));
        return store::Status::ok();
    }
};

// Globals over a fresh program folder, a store with the fixture, the
// registry with both screens and the customer picker.
class ScreenTest : public StoreTest {
protected:
    // A skip or a fatal failure in the base SetUp() only returns from that function, so a skipped
    // run has to be checked for here before the store is used.
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(store::runBuildProgram(store(), screenFixture(), {}));
        g.home = home.path();
        g.padMarks();
        // The home folder and this mark go into g before crtvnlog(), which gets nothing but g to
        // work from.
        g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
        ASSERT_TRUE(core::crtvnlog(g));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        // Only the factory is stored; the screen is made when asked for, on the environment passed
        // in at that time.
        registry.add(QStringLiteral("ctm"), [](framework::FormEnv& e) { return std::make_unique<CtmScreen>(e); },
                     framework::MenuPosition{3, 1}, framework::Modality::Modeless);
        registry.add(QStringLiteral("seekctm"), [](framework::FormEnv& e) {
            return std::make_unique<framework::PickerForm>(
                e, QStringLiteral("客戶查詢視窗"), QStringLiteral("ctm_sv"),
                QList<framework::PickerColumn>{{QStringLiteral("ctmno"), QStringLiteral("客戶代號")},
                                               {QStringLiteral("ctmname"), QStringLiteral("客戶名稱")}});
        });
    }
    void addCustomer(const QString& no, const QString& name)
    {
        // Values are bound, not pasted into the statement. A failed insert marks the test as
        // failed but returns only from this helper, so the caller runs on.
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:n, :m)", {{"n", no}, {"m", name}}));
    }
    int count(const QString& table, const QString& where = {}, const QVariantMap& p = {})
    {
        // Table and condition are pasted in as SQL and p supplies the bound values:
        // count("st.sig", "signo = '05'") runs SELECT count(*) FROM st.sig WHERE signo = '05'. A
        // failing query gives -1, which can't be mistaken for an empty table's 0.
        auto r = store().scalar(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where), p);
        return r ? r->toInt() : -1;
    }
    // The buttons that are on, by name, in toolbar order.
    static QStringList onButtons(const QWidget* bar)
    {
        QStringList out;
        // A button also counts as off while the bar itself is disabled, since isEnabled() takes
        // the parents into account.
        for (auto* b : bar->findChildren<framework::RightButton*>())
            if (b->isEnabled())
                out.append(b->objectName());
        return out;
    }
    QStringList logCommands()
    {
        QStringList out;
        auto rows = core::changeLogRows(g);
        // The column is found by its name, so the log's fields may be reordered without breaking
        // this. A log that can't be read gives the same empty list as a log without rows.
        const int cmd = int(core::changeLogFields().indexOf(QStringLiteral("cmdname")));
        if (rows)
            for (const auto& r : *rows)
                out.append(r[cmd]);
        return out;
    }

    // Members are destroyed in reverse order: env goes first, while the registry, desktop and
    // globals it was set up with still exist, and the folder is removed last.
    QTemporaryDir home;
    core::Globals g;
    RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
};

// The same with the framework's own screens and three customers
// (C001 甲, C002 乙, D001 丙).
class FieldScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped())
            return;
        framework::registerScreens(registry);
        // The names go through fromUtf8 because they are Chinese; fromLatin1 would turn each of
        // their bytes into a character.
        for (auto [no, name] : {std::pair{"C001", "甲"}, std::pair{"C002", "乙"}, std::pair{"D001", "丙"}})
            addCustomer(QString::fromLatin1(no), QString::fromUtf8(name));
    }
};

} // namespace vn::test
