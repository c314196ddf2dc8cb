// What the masters share: the query windows' text criteria on both engines,
// the table of stored fields that carry a master's key with the refusals it
// gives, the code-table toolbar's check inside its save, and the browse list.

#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu2.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/references.h"
#include "schema/schema.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/transaction.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QSet>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <ostream>

// Googletest finds PrintTo through the namespace of the argument's type, and these Qt types live
// in the global one, so the two functions stand outside vn. A failed comparison then shows
// readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn {
namespace {

using store::TableBuilder;
using store::ViewBuilder;

// ---- text criteria ------------------------------------------------------------

class TextCriteria : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // One small table is enough here, since the criteria are plain SQL conditions on a field.
        store::DatabaseDef def{QStringLiteral("st"), {[] { return TableBuilder("st", "names").c("no", 4).c("name", 30).build(); }}, {}};
        ASSERT_TRUE(store::runBuildProgram(store(), def, {}));
        // The names come in pairs that a pattern match would confuse: 5000 would fit 50% and axb
        // would fit a_b if the wildcards counted. Abc and abc differ by case alone, and the empty
        // name must not be found by any of the texts.
        const QStringList names{"Abc", "abc", "xABCx", "50%off", "5000", "a_b", "axb", "O'Neil", "王小明", "小明王", ""};
        // The index is stored as text, so ordering by it puts 10 between 1 and 2. That does not
        // disturb the expected lists, because row 10 is the empty name, which none of them holds.
        for (int i = 0; i < names.size(); ++i)
            ASSERT_TRUE(store().run("INSERT INTO st.names (no, name) VALUES (:n, :m)", {{"n", QString::number(i)}, {"m", names[i]}}));
    }
    QStringList matching(bool contains, const QString& text)
    {
        // The dialect of the engine under test supplies the condition around the marker, while the
        // text itself is bound as typed. This is how one table of cases can hold for both engines.
        const store::Dialect& d = store().dialect();
        const QString cond = contains ? d.containsSql("name", ":t") : d.beginsWithSql("name", ":t");
        QStringList out;
        auto q = store().exec("SELECT name FROM st.names WHERE " + cond + " ORDER BY no", {{"t", text}});
        // A failed query is recorded but does not end the test, so the result is checked again
        // before it is read, and an empty list is returned.
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next())
                out.append(q->value(0).toString());
        return out;
    }
};

TEST_P(TextCriteria, ContainsAndBeginsWithTakeEveryCharacterAsItStands)
{
    struct Case {
        bool contains;
        const char* text;
        QStringList expected;
    };
    const QList<Case> cases = {
        {true, "bc", {"Abc", "abc"}},                      // letters compare case by case
        {true, "BC", {"xABCx"}},
        {false, "A", {"Abc"}},
        {false, "a", {"abc", "a_b", "axb"}},
        {true, "%", {"50%off"}},                          // wildcard characters are plain
        {false, "50%", {"50%off"}},
        {true, "_", {"a_b"}},
        {false, "a_", {"a_b"}},
        {true, "'", {"O'Neil"}},                          // so are quotes
        {false, "O'N", {"O'Neil"}},
        {true, "小明", {"王小明", "小明王"}},
        {false, "小明", {"小明王"}},
        {false, "王小明王", {}},                           // longer than every name
        {true, "zzz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching(c.contains, QString::fromUtf8(c.text)), c.expected)
            << (c.contains ? "contains " : "begins with ") << c.text;
}
VN_INSTANTIATE_ENGINES(TextCriteria);

// ---- key references -------------------------------------------------------------

TEST(KeyReferences, EveryRowNamesAStoredFieldAndEveryCarrierIsListed)
{
    // Works on the registered table definitions alone, so no store and no engine are needed.
    store::Catalog catalog;
    schema::registerAll(catalog);
    QSet<QString> listed;
    // First direction: each reference must name a table, a field and a master that the catalog
    // knows. A renamed field would otherwise surface only when a deletion is checked.
    for (const masters::KeyReference& r : masters::keyReferences()) {
        const store::TableDef* t = catalog.table(QString::fromLatin1(r.table));
        ASSERT_NE(t, nullptr) << r.table;
        EXPECT_NE(t->field(QString::fromLatin1(r.field)), nullptr) << r.table << "." << r.field;
        ASSERT_NE(catalog.table(QString::fromLatin1(r.master)), nullptr) << r.master;
        // The form master|table.field must agree with the one built in the search below, or a
        // listed field would be reported as missing.
        listed.insert(QString::fromLatin1(r.master) + u'|' + QString::fromLatin1(r.table) + u'.' + QString::fromLatin1(r.field));
    }
    // Fields named like a customer, kind, department or project key that the
    // table does not list: the masters themselves, the customer's own
    // sub-records (they go with it, as its touch side row does), and tables
    // whose field means something else (the customer a second screen shows).
    const QSet<QString> apart{
        "st.ctm.ctmno", "st.ckind.ckindno", "ga.dept.deptno", "ga.case.caseno",
        "oi.ctmitema.ctmno", "oi.ctmitemb.ctmno", "oi.ctmitemc.ctmno",
        "oi.tsctm.ctmno", "oi.scr2_data.ctmno",
    };
    // A customer number is carried under three field names, so the same master stands here three
    // times. A field with another name is not found by this search.
    const QList<std::pair<QString, QString>> keys{{"st.ctm", "ctmno"}, {"st.ctm", "cctmno"}, {"st.ctm", "ctmno2"},
                                                  {"st.ckind", "ckindno"}, {"ga.dept", "deptno"}, {"ga.case", "caseno"}};
    // Second direction: the fields are gathered and not asserted one by one, so a single failure
    // names all of them. A new table with one of these fields fails here until it is either added
    // to the references or set apart above.
    QStringList missing;
    for (const QString& db : {QString("st"), QString("oi"), QString("rg"), QString("ck"), QString("cr"), QString("ga")})
        for (const store::TableDef* t : catalog.tablesOf(db))
            for (const auto& [master, field] : keys) {
                const QString at = db + u'.' + t->name + u'.' + field;
                if (t->field(field) && !apart.contains(at) && !listed.contains(master + u'|' + at))
                    missing.append(master + u'|' + at);
            }
    EXPECT_EQ(missing, QStringList());
}

class References : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // Builds all the schemas, since a key is looked for across databases: the customer test
        // below uses both st and rg.
        ASSERT_TRUE(schema::buildAll(store(), {}));
    }
};

TEST_P(References, FirstUseNamesTheKindAndCount)
{
    // A key that is not in use is a successful answer whose any() is false; a failed query is a
    // false result instead. The tests have to tell the two apart.
    auto none = masters::firstUse(store(), "st.ctm", "C001");
    ASSERT_TRUE(none) << none.message().toStdString();
    EXPECT_FALSE(none->any());
    for (const char* no : {"S1", "S2"})
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno) VALUES (:t, 'C001')", {{"t", QString::fromLatin1(no)}}));
    ASSERT_TRUE(store().run("INSERT INTO rg.visias (tradeno, ctmno) VALUES ('V1', 'C002')"));
    auto sales = masters::firstUse(store(), "st.ctm", "C001");
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->table, "st.outp");
    EXPECT_EQ(sales->count, 2);
    // The first argument picks the language: false gives the Chinese text, true the English one.
    // The same flag picks it in kind() below.
    EXPECT_EQ(masters::inUseMessage(false, *sales), "此資料仍有銷貨單 2 筆使用中,不可刪除!");
    EXPECT_EQ(masters::inUseMessage(true, *sales), "Still named by 2 sales documents; it cannot be deleted!");
    auto visit = masters::firstUse(store(), "st.ctm", "C002");
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->kind(false), "看診紀錄");
    EXPECT_EQ(visit->count, 1);
    // A key that only begins another one is not named by it; a blank key by nothing.
    auto prefix = masters::firstUse(store(), "st.ctm", "C00");
    ASSERT_TRUE(prefix);
    EXPECT_FALSE(prefix->any());
    // Without a stored document whose customer is blank, the next check would pass even if blank
    // keys were compared like the others.
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno) VALUES ('S3', '')"));
    auto blank = masters::firstUse(store(), "st.ctm", "");
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->any());
}

// The department grid on the code-table toolbar, its save checking inside
// the transaction.
class DeptGrid : public framework::StdForms {
public:
    // The menu's two hooks share the list of leaving codes: beforeSave fills it from the grid, and
    // inSave refuses the save if one of them is still carried. The menu works on the same view
    // that openData() opens.
    explicit DeptGrid(framework::FormEnv& env) : StdForms(env, QStringLiteral("dept"))
    {
        auto* layout = new QVBoxLayout(this);
        cmdmenu = new framework::CmdMenu2(*this, this);
        cmdmenu->ptablename = QStringLiteral("dept_v");
        cmdmenu->pdelkey = framework::delkey::blank(QStringLiteral("deptno"));
        layout->addWidget(cmdmenu);
        cmdmenu->beforeSave = [this] {
            // Taken while the cursor still holds the unsaved changes, because the comparison needs
            // the old codes and the new ones.
            leaving = masters::codesLeaving(*dept(), QStringLiteral("deptno"));
            return true;
        };
        // Uses the store handed to the hook and not the form's own, so the check belongs to the
        // transaction that a refusal gives up.
        cmdmenu->inSave = [this](store::Store& st) { return masters::refuseCodesInUse(st, QStringLiteral("ga.dept"), QStringLiteral("deptno"), leaving); };
    }
    // Looked up by name at each call; it is there once openData() has run, that is after start().
    store::Cursor* dept() const { return session().cursor(QStringLiteral("dept_v")); }
    framework::CmdMenu2* cmdmenu;
    QStringList leaving;

protected:
    store::Status openData() override
    {
        // Table buffering keeps the changes of several rows back until the save, which lets a
        // refusal of one row hold for all of them.
        auto c = session().openView(QStringLiteral("dept_v"), store::Buffering::Table);
        return c ? store::Status::ok() : c.status();
    }
};

class CodeGridSave : public References {
protected:
    void SetUp() override
    {
        References::SetUp();
        if (IsSkipped())
            return;
        g.home = home.path();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // Each name starts out equal to its code, so a later look at the name of D2 shows whether
        // a change was written.
        for (const char* d : {"D1", "D2"})
            ASSERT_TRUE(store().run("INSERT INTO ga.dept (deptno, deptname) VALUES (:d, :d)", {{"d", QString::fromLatin1(d)}}));
        // D1 is carried by one sales document and D2 by nothing; the refusals and the deletion
        // below rest on this difference.
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, deptno) VALUES ('S1', 'D1')"));
    }
    QStringList stored()
    {
        QStringList out;
        auto q = store().exec("SELECT deptno FROM ga.dept ORDER BY deptno");
        if (q)
            while (q->next())
                out.append(q->value(0).toString());
        return out;
    }
    // Row (from 0) of a code in the grid.
    static int rowOf(store::Cursor* c, const QString& code)
    {
        // Rows are compared by their present value in the cursor, unsaved changes included. The
        // result counts from 0 while go() counts from 1, hence the + 1 at the calls; a code that
        // is not there gives -1.
        for (int r = 0; r < c->reccount(); ++r)
            if (c->valueAt(r, c->fieldIndex("deptno")).toString() == code)
                return r;
        return -1;
    }
    QTemporaryDir home;
    core::Globals g;
    test::RecordingDesktop desktop;
    // Declared last, so it is destroyed before the globals and the desktop it was built with.
    std::unique_ptr<framework::FormEnv> env;
};

TEST_P(CodeGridSave, CodesStillCarriedAreNeitherDeletedNorChanged)
{
    test::MessageScript msgs;
    DeptGrid screen(*env);
    ASSERT_TRUE(screen.start());
    store::Cursor* c = screen.dept();

    // Deleting the carried code is refused and nothing is written.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(c->go(rowOf(c, "D1") + 1));
    ASSERT_TRUE(c->deleteCurrent());
    ASSERT_TRUE(c->go(rowOf(c, "D2") + 1));
    // A harmless change in the same save: its name must still read D2 afterwards, which shows that
    // the refusal covers the whole save and not just the row at fault.
    ASSERT_TRUE(c->setValue("deptname", "改"));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    EXPECT_TRUE(msgs.shown().last().contains("代號 [ D1 ] 仍有銷貨單 1 筆使用中")) << msgs.shown().last().toStdString();
    EXPECT_EQ(stored(), (QStringList{"D1", "D2"}));
    EXPECT_EQ(store().scalar("SELECT deptname FROM ga.dept WHERE deptno = 'D2'")->toString(), "D2");
    // A refused save leaves the changes in the grid. They are dropped here so that the next round
    // starts from the stored rows.
    screen.cmdmenu->abortClick();

    // Renaming it is refused too, blanking it as well.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(c->go(rowOf(c, "D1") + 1));
    ASSERT_TRUE(c->setValue("deptno", "D9"));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    screen.cmdmenu->abortClick();
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(c->go(rowOf(c, "D1") + 1));
    ASSERT_TRUE(c->setValue("deptno", ""));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    // Checked once for both refusals, the rename and the blanking, as neither may have touched the
    // table.
    EXPECT_EQ(stored(), (QStringList{"D1", "D2"}));
    screen.cmdmenu->abortClick();

    // Another row keeping the code lets the rename through; a code nothing carries goes.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(c->go(rowOf(c, "D1") + 1));
    // What leaves is judged over the whole table. The old D1 becomes D9, but the appended row
    // holds D1 again, so D1 does not leave. D2 does, and no document carries it, so the save goes
    // through with D1 and D9 stored.
    ASSERT_TRUE(c->setValue("deptno", "D9"));
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValues({{"deptno", "D1"}, {"deptname", "新"}}));
    ASSERT_TRUE(c->go(rowOf(c, "D2") + 1));
    ASSERT_TRUE(c->deleteCurrent());
    EXPECT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(stored(), (QStringList{"D1", "D9"}));
}
VN_INSTANTIATE_ENGINES(References);
VN_INSTANTIATE_ENGINES(CodeGridSave);

// ---- browse list -----------------------------------------------------------------

class Browse : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(store::runBuildProgram(store(), schema::stDefinition(), {}));
        g.home = home.path();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // The form environment only points to the registry, which belongs to the fixture and has
        // to outlive the windows opened through it.
        env->registry = &registry;
        struct Row {
            const char* no;
            const char* name;
            const char* sales;
        };
        // Inserted out of order, with names that sort differently from the numbers, so each sort
        // choice gives a row order of its own. C001 has no salesperson.
        for (Row r : {Row{"C003", "Beta", "S1"}, Row{"C001", "Delta", ""}, Row{"C002", "Alpha", "S2"}, Row{"C004", "王", "S1"}})
            ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, salesno) VALUES (:n, :m, :s)",
                                    {{"n", QString::fromLatin1(r.no)}, {"m", QString::fromUtf8(r.name)}, {"s", QString::fromLatin1(r.sales)}}));
        for (auto [no, name] : {std::pair{"S1", "林"}, std::pair{"S2", "陳"}})
            ASSERT_TRUE(store().run("INSERT INTO st.sales (salesno, salesname) VALUES (:n, :m)",
                                    {{"n", QString::fromLatin1(no)}, {"m", QString::fromUtf8(name)}}));
        framework::registerBrowseList(registry, "lookctmbrs", design());
    }
    static framework::BrowseListDesign design()
    {
        // First the columns, as caption and field, then the sort choices, as caption, field and
        // the index of the column to mark. 電話 has a column but no choice, and the caption 業務員
        // belongs to the column headed 業務.
        return {QStringLiteral("客戶基本資料瀏覽"),
                {{"客戶代號", "ctmno"}, {"客戶名稱", "ctmname"}, {"業務", "salesname"}, {"電話", "tel1"}},
                {{"客戶代號", "ctmno", 0}, {"客戶名稱", "ctmname", 1}, {"業務員", "salesname", 2}}};
    }
    // Customers with their salesperson's name joined in.
    static store::ViewDef set()
    {
        // The left join keeps C001, which has no salesperson, and COALESCE turns its missing name
        // into an empty text, so it sorts before the others on both engines. sortable() prepares
        // the view for the list's sort choices.
        return framework::BrowseList::sortable(
            ViewBuilder("st", "ctm_brs", "st.ctm")
                .from("st.ctm LEFT JOIN st.sales ON sales.salesno = ctm.salesno")
                .field("ctmno", "C(10)", "ctm.ctmno").field("ctmname", "C(50)", "ctm.ctmname")
                .field("tel1", "C(20)", "ctm.tel1").field("salesname", "C(20)", "COALESCE(sales.salesname, '')")
                .build());
    }
    QStringList column(framework::BrowseList& list, const QString& field)
    {
        QStringList out;
        store::Cursor* c = list.list();
        for (int r = 0; r < c->reccount(); ++r)
            out.append(c->valueAt(r, c->fieldIndex(field)).toString());
        return out;
    }
    QTemporaryDir home;
    core::Globals g;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
};

TEST_P(Browse, SortsMarksAndFinds)
{
    // The key goes in with three blanks and comes out of start() as ten, the width of ctmno, so
    // the caller has a proper blank value even if nothing is picked.
    framework::BrowseCall call{set(), "   "};
    framework::BrowseList list(*env, design(), &call);
    ASSERT_TRUE(list.start());
    EXPECT_EQ(call.key, QString(10, u' '));   // the key's blank value
    // At opening: the first choice, its column marked, the others plain, the first row current.
    EXPECT_EQ(list.sortChoice(), 0);
    EXPECT_EQ(column(list, "ctmno"), (QStringList{"C001", "C002", "C003", "C004"}));
    EXPECT_EQ(list.headerColor(0), QColor(236, 236, 255));
    EXPECT_EQ(list.cellColor(0), QColor(128, 255, 128));
    // Column 1 has a choice too but has not been marked yet, so it has no colour of its own.
    EXPECT_FALSE(list.headerColor(1).isValid());
    EXPECT_EQ(list.currentRow(), 0);

    // Another choice re-queries in its order and marks only it.
    ASSERT_TRUE(list.setSort(1));
    EXPECT_EQ(column(list, "ctmname"), (QStringList{"Alpha", "Beta", "Delta", "王"}));
    EXPECT_EQ(list.headerColor(1), QColor(236, 236, 255));
    // A column that lost its mark is painted in the plain colours, while one that no choice sorts
    // still has no colour at all.
    EXPECT_EQ(list.headerColor(0), QColor(236, 233, 216));
    EXPECT_EQ(list.cellColor(0), QColor(255, 255, 255));
    EXPECT_FALSE(list.headerColor(3).isValid());   // a column no choice sorts
    EXPECT_EQ(list.currentRow(), 0);

    // Quick find: begins with, else the next higher key, else past the last row.
    struct Find {
        const char* text;
        int row;
    };
    // The names stand as Alpha 0, Beta 1, Delta 2, 王 3. "  B " is trimmed and finds Beta. Nothing
    // begins with Az or C, so the next higher names, Beta and Delta, are taken. A blank text goes
    // to the first row, and 龜 lies past 王, so no row is current.
    for (Find f : {Find{"  B ", 1}, Find{"Al", 0}, Find{"Az", 1}, Find{"C", 2}, Find{"", 0}, Find{"王", 3}, Find{"龜", -1}}) {
        auto r = list.quickFind(QString::fromUtf8(f.text));
        ASSERT_TRUE(r);
        // The answer says whether a row was reached, not whether it begins with the text: Az gives
        // true as well.
        EXPECT_EQ(*r, f.row >= 0) << f.text;
        EXPECT_EQ(list.currentRow(), f.row) << f.text;
    }

    // A joined name sorts too, empty names first.
    ASSERT_TRUE(list.setSort(2));
    EXPECT_EQ(column(list, "salesname"), (QStringList{"", "林", "林", "陳"}));
    EXPECT_EQ(column(list, "ctmno").first(), "C001");

    // A text naming no choice: the order stays, nothing is marked, the first row is current.
    ASSERT_TRUE(list.quickFind("陳"));
    ASSERT_TRUE(list.setSortText("電話"));
    EXPECT_EQ(list.sortChoice(), -1);
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.headerColor(2), QColor(236, 233, 216));
    EXPECT_EQ(column(list, "salesname"), (QStringList{"", "林", "林", "陳"}));
    ASSERT_TRUE(list.setSortText("客戶名稱"));
    EXPECT_EQ(list.sortChoice(), 1);
}

TEST_P(Browse, PickWritesTheKeyCancelAndPastTheEndLeaveItBlank)
{
    // Through the registry, as the navigator's browse button opens it.
    framework::StdForms caller(*env, "ctm");
    ASSERT_TRUE(caller.start());
    struct Run {
        std::function<void(framework::BrowseList&)> act;
        QString key;
    };
    // Each run acts on the open window and names the key expected back. Be finds Beta, which is
    // C003. Column indexes count from 0, so 1 is the name and 2 the joined salesperson, whose
    // double-click is ignored. C009 lies past the last number, so there is no row to pick, and
    // moving to a row without picking it leaves the key blank.
    const QList<Run> runs = {
        {[](framework::BrowseList& l) { ASSERT_TRUE(l.setSort(1)); ASSERT_TRUE(l.quickFind("Be")); l.pick(); }, "C003"},
        {[](framework::BrowseList& l) { l.pickRow(3, 1); }, "C004"},           // double-click on column 2
        {[](framework::BrowseList& l) { l.pickRow(3, 2); l.cancel(); }, ""},   // column 3 does not pick
        {[](framework::BrowseList& l) { ASSERT_TRUE(l.quickFind("C009")); l.pick(); }, ""},
        {[](framework::BrowseList& l) { ASSERT_TRUE(l.list()->go(2)); l.cancel(); }, ""},
    };
    for (const Run& run : runs) {
        // Stands in for the modal loop: the action runs while the window is open, and the call
        // returns when it is done. The cast holds because the form opened under this name is a
        // browse list.
        env->runModal = [&](framework::StdForms& f) { run.act(static_cast<framework::BrowseList&>(f)); };
        // The picked key at the key's width; the blank value for no pick.
        EXPECT_EQ(framework::openBrowseList(caller, "lookctmbrs", set()), run.key.leftJustified(10, u' '));
    }
    // A window that is not registered picks nothing.
    EXPECT_EQ(framework::openBrowseList(caller, "lookinpbrs", set()), "");
}

TEST_P(Browse, AnEmptySetOpensEmpty)
{
    ASSERT_TRUE(store().run("DELETE FROM st.ctm"));
    framework::BrowseCall call{set(), {}};
    framework::BrowseList list(*env, design(), &call);
    ASSERT_TRUE(list.start());
    // With no rows there is no current row. Sorting and finding must still succeed, the find with
    // false as its answer, and a pick must leave the blank key of the opening.
    EXPECT_EQ(list.currentRow(), -1);
    ASSERT_TRUE(list.setSort(1));
    auto r = list.quickFind("A");
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
    list.pick();
    EXPECT_EQ(call.key, QString(10, u' '));
}
TEST_P(Browse, DatesSortAsDatesUnderEveryFormat)
{
    // The two dates lie on either side of a new year: a text with the month first would put 01/05
    // before 12/31 and so turn C001 and C002 round. C003 keeps no date.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET datadate = '2024-01-05' WHERE ctmno = 'C001'"));
    ASSERT_TRUE(store().run("UPDATE st.ctm SET datadate = '2023-12-31' WHERE ctmno = 'C002'"));
    for (const char* type : {"1", "0"}) {
        // The date format is changed before the list is built, and the expected order is the same
        // for both settings.
        g.setmark(QString(), core::m31_datetype, QString::fromLatin1(type));
        store::ViewDef v = framework::BrowseList::sortable(
            ViewBuilder("st", "ctm_brs", "st.ctm").field("ctmno", "C(10)", "ctm.ctmno").field("datadate", "D", "ctm.datadate").build());
        // The condition is put on the view after sortable() has prepared it, and it leaves C004
        // out, so one row without a date remains.
        v.where = QStringLiteral("ctmno <> 'C004'");
        framework::BrowseCall call{v, {}};
        framework::BrowseList list(*env, {"t", {{"代號", "ctmno"}, {"日期", "datadate"}}, {{"代號", "ctmno", 0}, {"日期", "datadate", 1, framework::SortKind::Date}}}, &call);
        ASSERT_TRUE(list.start());
        ASSERT_TRUE(list.setSort(1));
        EXPECT_EQ(column(list, "ctmno"), (QStringList{"C003", "C002", "C001"})) << type;   // the blank date first
    }
}

TEST_P(Browse, OnScreenTheHeadersFitTheirCaptionsAndTheFoundRowIsCurrent)
{
    framework::BrowseCall call{set(), {}};
    framework::BrowseList list(*env, design(), &call);
    ASSERT_TRUE(list.start());
    ASSERT_TRUE(list.setSort(1));
    // Sorted and found before the window is shown; the checks at the end make sure that showing it
    // does not move the current cell.
    ASSERT_TRUE(list.quickFind("Delta"));
    list.show();
    QTableView* grid = list.grid();
    const int name = list.list()->fieldIndex("ctmname");
    EXPECT_GE(grid->columnWidth(name), grid->fontMetrics().horizontalAdvance(QStringLiteral("客戶名稱")));
    // The headers are measured as any header over the same rows and columns is.
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        // A fresh header over the same model serves as the measure, so no pixel sizes, which
        // change with style and font, have to be written down.
        QHeaderView plain(header->orientation());
        plain.setModel(grid->model());
        // The set's fields no column shows (the order's hidden twins) stay hidden in both.
        for (int i = 0; i < header->count(); ++i)
            plain.setSectionHidden(i, header->isSectionHidden(i));
        EXPECT_EQ(header->sizeHint(), plain.sizeHint()) << header->orientation();
    }
    // Delta is the third name in this order, so its row is 2, and the current cell lies in the
    // column being sorted.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->currentIndex().column(), name);
}
// A field of the set that no column shows is read for the row it is asked
// of, whatever order and find brought the row there; the grid never asks it.
TEST_P(Browse, AFieldNoColumnShowsReadsAsStored)
{
    // Each telephone number names its customer, so a value read from the wrong row is seen at
    // once.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET tel1 = 'T-' || ctmno"));
    framework::BrowseListDesign shown = design();
    shown.columns.removeLast();   // 電話
    framework::BrowseCall call{set(), {}};
    framework::BrowseList list(*env, shown, &call);
    ASSERT_TRUE(list.start());
    ASSERT_TRUE(list.setSort(1));
    // The names in order are Alpha, Beta, Delta and 王, that is C002, C003, C001 and C004; the
    // field has to follow its rows through the new order.
    EXPECT_EQ(column(list, "tel1"), (QStringList{"T-C002", "T-C003", "T-C001", "T-C004"}));
    ASSERT_TRUE(list.quickFind("Delta"));
    EXPECT_EQ(list.list()->value("tel1").toString(), "T-C001");
    const int tel = list.list()->fieldIndex("tel1");
    // The field keeps its place in the grid's model as a hidden column without display data. Its
    // value is to be read through the cursor, as above, and not through the model.
    EXPECT_TRUE(list.grid()->isColumnHidden(tel));
    EXPECT_FALSE(list.grid()->model()->data(list.grid()->model()->index(0, tel), Qt::DisplayRole).isValid());
    list.pick();
    EXPECT_EQ(call.key, "C001      ");
}

VN_INSTANTIATE_ENGINES(Browse);

} // namespace
} // namespace vn
