// The service desk's windows offscreen, driven through their steps: the
// message and to-do forms, the boards with their editors and colours, the
// window for callers not on file, the one-step message, the dialling
// windows on small status-table fixtures, and rights with passwords on.
#include "deskfixture.h"

#include "addons/servicedesk/deskboard.h"
#include "addons/servicedesk/deskcallwindows.h"
#include "addons/servicedesk/deskrecordform.h"
#include "addons/servicedesk/deskwindows.h"
#include "addons/servicedesk/servicedeskscreens.h"
#include "core/changelog.h"
#include "core/xbase.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/formenv.h"
#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "framework/registry.h"
#include "masters/customers.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/rankindex.h"
#include "store/store.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace vn;
using addons::PartyKind;

namespace {

// Stands for a window the service desk opens: records its arguments and
// answers what the test set.
struct Opened {
    QString form;
    QVariantList args;
};
class Stand : public framework::StdForms {
public:
    Stand(framework::FormEnv& env, const QString& name, QList<Opened>& log, QVariant answer)
        : StdForms(env, name), m_log(log), m_answer(std::move(answer)) {}

protected:
    void afterStart(const QVariantList& args) override
    {
        m_log.append({formsetName(), args});
        pkeyvalue = m_answer;
    }

private:
    QList<Opened>& m_log;
    QVariant m_answer;
};

class DeskScreensTest : public test::DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        if (IsSkipped())
            return;
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        addons::registerServiceDeskScreens(registry);
        for (const char* name : {"ctm", "sup", "lookctm", "looksup", "ctmsfmt", "addmsg2", "addmail"})
            registry.add(QLatin1String(name), [this, n = QString::fromLatin1(name)](framework::FormEnv& e) {
                return std::make_unique<Stand>(e, n, opened, answers.value(n));
            });
        env->runModal = [this](framework::StdForms& f) {
            if (onModal)
                onModal(f);
            f.release();
        };
    }
    template <class T>
    std::unique_ptr<T> make(const QString& name)
    {
        auto made = registry.make(*env, name);
        return std::unique_ptr<T>(static_cast<T*>(made.release()));
    }
    QStringList openedNames() const
    {
        QStringList out;
        for (const auto& o : opened)
            out.append(o.form);
        return out;
    }

    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    QList<Opened> opened;
    QHash<QString, QVariant> answers;
    std::function<void(framework::StdForms&)> onModal;
    test::MessageScript msgs;
};

TEST_P(DeskScreensTest, MessageFormNumbersRefillsClosesSearchesAndKeepsAFailedEntry)
{
    auto f = make<addons::DeskRecordForm>("svevent");
    ASSERT_TRUE(f->start({16, 33}));
    ASSERT_TRUE(f->cmdmenu()->newClick());
    store::Cursor* r = f->record();
    EXPECT_EQ(r->value("tradeno").toString(), "M00001");
    EXPECT_EQ(r->value("tradedate").toDate(), g._xtoday);
    EXPECT_FALSE(r->value("tradetime").toString().isEmpty());
    // Leaving the customer code refills the six contact fields, over what was typed.
    ASSERT_TRUE(r->setValue("ctmname", "typed"));
    ASSERT_TRUE(r->setValue("ctmno", "C001"));
    f->codeLeft(PartyKind::Customer);
    EXPECT_EQ(r->value("ctmname").toString(), QString::fromUtf8("甲公司"));
    EXPECT_EQ(r->value("fax").toString(), "02-1112");
    ASSERT_TRUE(r->setValue("supno", "P001"));
    f->codeLeft(PartyKind::Supplier);
    EXPECT_EQ(r->value("attention").toString(), QString::fromUtf8("林小姐"));
    // The closing tick fills an empty closing date; clearing keeps it.
    f->closedTicked(true);
    EXPECT_EQ(r->value("clsdate").toDate(), g._xtoday);
    f->closedTicked(false);
    EXPECT_EQ(r->value("clsdate").toDate(), g._xtoday);
    ASSERT_TRUE(r->setValue("clsdate", QDate(2024, 6, 1)));
    f->closedTicked(true);
    EXPECT_EQ(r->value("clsdate").toDate(), QDate(2024, 6, 1));
    ASSERT_TRUE(r->setValue("salesno", "S01"));
    f->staffLeft("salesno");
    EXPECT_EQ(f->nameShown("salesno"), QString::fromUtf8("王小明"));
    g.setmark(QString(), core::m104_changelog, "1");
    ASSERT_TRUE(core::ensureChangeLog(g));
    msgs.answer(7);   // no further message after the save
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(one("SELECT tradeno || ' ' || ctmno || ' ' || supno || ' ' || CAST(clsmark AS INTEGER) FROM cr.svevent"), "M00001 C001 P001 1");
    // The save's change-log entry names the message.
    auto log = core::changeLogRows(g);
    ASSERT_TRUE(log);
    EXPECT_TRUE(std::any_of(log->begin(), log->end(), [](const QStringList& r) { return r.join(u'|').contains("M00001"); }));
    g.setmark(QString(), core::m104_changelog, "0");

    // A dated mode: an empty date asks, and the save refuses it with the entry kept.
    modes("2", "0");
    ASSERT_TRUE(f->cmdmenu()->newClick());
    EXPECT_EQ(f->record()->value("tradeno").toString(), "2024061501");
    ASSERT_TRUE(f->record()->setValue("tradedate", QDate()));
    ASSERT_TRUE(f->record()->setValue("askmemo", QString::fromUtf8("請回電")));
    msgs.clear();
    msgs.answer(1);
    EXPECT_FALSE(f->dateLeft());
    EXPECT_EQ(msgs.shown().value(0), QString::fromUtf8("X　服務日期未輸入"));
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->record()->value("askmemo").toString(), QString::fromUtf8("請回電"));
    ASSERT_TRUE(f->record()->setValue("tradedate", QDate(2024, 6, 14)));
    EXPECT_TRUE(f->dateLeft());
    EXPECT_EQ(f->record()->value("tradeno").toString(), "2024061401");
    msgs.answer(7);
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(one("SELECT count(*) FROM cr.svevent"), "2");

    // Search: the query window's answer, or the first message.
    onModal = [](framework::StdForms& q) {
        if (auto* w = dynamic_cast<addons::DeskQueryForm*>(&q)) {
            w->key(0)->setText("2024061401");
            EXPECT_TRUE(w->confirm());
        }
    };
    f->search();
    EXPECT_EQ(f->record()->value("tradeno").toString(), "2024061401");
    onModal = [](framework::StdForms& q) {
        if (auto* w = dynamic_cast<addons::DeskQueryForm*>(&q))
            w->cancel();
    };
    f->search();
    EXPECT_EQ(f->record()->value("tradeno").toString(), "2024061401");
    f->release();
}

TEST_P(DeskScreensTest, RecordFormsLookEachCodeUpInItsMasterAndLeavingOneFillsWhatFollowsIt)
{
    struct Case {
        const char* form;
        const char* field;
        const char* picker;
        const char* table;
        const char* order;
        bool number;   // the record's own number: no blank, the main key
    };
    for (const Case& c : {Case{"svevent", "tradeno", "seeksvevent", "svevent", "traden", true},
                          {"svevent", "ctmno", "seekctm", "ctm", "ctmn", false},
                          {"svevent", "supno", "seeksup", "sup", "supn", false},
                          {"svevent", "tsalesno", "seeksales", "sales", "salesn", false},
                          {"wkmsg", "tradeno", "seekwkmsg", "wkmsg", "wkmsgn", true},
                          {"wkmsg", "chsalesno", "seeksales", "sales", "salesn", false}}) {
        SCOPED_TRACE(std::string(c.form) + " " + c.field);
        auto f = make<addons::DeskRecordForm>(QLatin1String(c.form));
        auto* code = qobject_cast<framework::LookupEdit*>(f->field(QLatin1String(c.field)));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->rule.pshowform, QLatin1String(c.picker));
        EXPECT_EQ(code->rule.pshowselect, QLatin1String(c.table));
        EXPECT_EQ(code->rule.pshoworder, QLatin1String(c.order));
        EXPECT_EQ(code->rule.pmainkey, c.number);
        EXPECT_EQ(code->rule.pexitcond(QStringLiteral("  ")), !c.number);
        EXPECT_FALSE(code->rule.pexitcond(QStringLiteral("X9")));
    }
    // Leaving a customer code refills the contact fields; leaving a staff
    // code shows the name beside it.
    auto f = make<addons::DeskRecordForm>("svevent");
    ASSERT_TRUE(f->start({16, 33}));
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->record()->setValue("ctmno", "C001"));
    Q_EMIT qobject_cast<framework::LookupEdit*>(f->field("ctmno"))->validated(QStringLiteral("C001"));
    EXPECT_EQ(f->record()->value("ctmname").toString(), QString::fromUtf8("甲公司"));
    ASSERT_TRUE(f->record()->setValue("tsalesno", "S01"));
    Q_EMIT qobject_cast<framework::LookupEdit*>(f->field("tsalesno"))->validated(QStringLiteral("S01"));
    EXPECT_EQ(f->nameShown("tsalesno"), QString::fromUtf8("王小明"));
    EXPECT_TRUE(f->nameShown("salesno").isEmpty());
    f->release();
}

TEST_P(DeskScreensTest, QueryFindsByOneKeyAtATimeAndTakesTextLiterally)
{
    addMessage("M1", "2024-06-01", "09:00", {{"ctmno", "C001"}, {"ctmname", "Ab%c"}, {"tel", "02-345"}});
    addMessage("M2", "2024-06-02", "09:00", {{"ctmno", "C0011"}, {"ctmname", "ab_c"}, {"tel", "345"}});
    addMessage("M3", "2024-06-03", "09:00", {{"ctmname", "x'y"}, {"tel", "999"}});
    struct Case { const char* field; const char* text; QStringList want; };
    auto matches = [&](addons::DeskSeries series, const Case& c) {
        const framework::MatchSet set = addons::deskMatches(store(), series, {{c.field, c.text}});
        store::DataSession s(store());
        s.values = set.values;
        auto cur = s.openViewDef(set.view, store::Buffering::None);
        EXPECT_TRUE(cur) << cur.message().toStdString();
        QStringList got;
        for (int i = 0; cur && i < (*cur)->reccount(); ++i)
            got.append((*cur)->valueAt(i, (*cur)->fieldIndex("tradeno")).toString());
        EXPECT_EQ(got, c.want) << c.field << "=" << c.text;
    };
    for (const Case& c : std::initializer_list<Case>{{"ctmno", "C001", {"M1"}},
                                                     {"ctmname", "b", {"M1", "M2"}},
                                                     {"ctmname", "A", {"M1"}},
                                                     {"ctmname", "%", {"M1"}},
                                                     {"ctmname", "_", {"M2"}},
                                                     {"ctmname", "'", {"M3"}},
                                                     {"tel", "345", {"M1", "M2"}},
                                                     {"tel", "", {"M1", "M2", "M3"}}})
        matches(addons::DeskSeries::Message, c);
    // To-dos: by the staff member who entered them (whole), subject and content.
    run("INSERT INTO cr.wkmsg (tradeno, tradedate, tsalesno, wksub, wkmemo) VALUES "
        "('W-LONG-NUMBER-00001', '2024-06-01', 'S01', '維修冷氣', 'abc'), ('W2', '2024-06-02', 'S011', '盤點', 'xAbx')");
    for (const Case& c : std::initializer_list<Case>{{"tsalesno", "S01", {"W-LONG-NUMBER-00001"}},
                                                     {"wksub", "冷", {"W-LONG-NUMBER-00001"}},
                                                     {"wkmemo", "Ab", {"W2"}},
                                                     {"wkmemo", "", {"W-LONG-NUMBER-00001", "W2"}}})
        matches(addons::DeskSeries::Todo, c);
    // A long to-do number comes back whole.
    auto w = make<addons::DeskQueryForm>("wkmsgsfmt");
    ASSERT_TRUE(w->start());
    w->key(0)->setText("W-LONG-NUMBER-00001");
    ASSERT_TRUE(w->confirm());
    EXPECT_EQ(w->unloadValue().toString(), "W-LONG-NUMBER-00001 ");

    // One key at a time, and the number comes back padded.
    auto q = make<addons::DeskQueryForm>("svevsfmt");
    ASSERT_TRUE(q->start());
    q->key(2)->setText("x");
    EXPECT_FALSE(q->key(0)->isEnabled());
    EXPECT_TRUE(q->key(2)->isEnabled());
    q->key(2)->clear();
    EXPECT_TRUE(q->key(0)->isEnabled());
    q->key(0)->setText("M1");
    ASSERT_TRUE(q->confirm());
    EXPECT_EQ(q->unloadValue().toString(), "M1        ");
}

TEST_P(DeskScreensTest, BrowseListSortsByEveryOptionDatesByDateAndFindsPastTheLast)
{
    // Display dates month first would sort 2023 after 2024 as text.
    addMessage("M3", "2024-01-05", "09:00", {{"ctmname", "b"}, {"salesno", "S02"}});
    addMessage("M1", "2023-12-31", "09:00", {{"ctmname", "c"}, {"salesno", "S01"}});
    addMessage("M2", "2024-01-05", "08:00", {{"ctmname", "a"}, {"salesno", "S03"}});
    auto made = registry.make(*env, "looksvevbrs");
    auto* list = dynamic_cast<framework::BrowseList*>(made.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->start());
    auto order = [&] {
        QStringList out;
        store::Cursor* c = list->list();
        for (int i = 0; i < c->reccount(); ++i)
            out.append(c->valueAt(i, c->fieldIndex("tradeno")).toString());
        return out;
    };
    struct Case { int choice; QStringList want; };
    for (const Case& c : std::initializer_list<Case>{{0, {"M1", "M2", "M3"}}, {1, {"M1", "M2", "M3"}}, {2, {"M2", "M3", "M1"}}, {3, {"M1", "M3", "M2"}}}) {
        ASSERT_TRUE(list->setSort(c.choice));
        EXPECT_EQ(order(), c.want) << c.choice;
    }
    ASSERT_TRUE(list->setSort(1));
    auto found = list->quickFind(g.dateText(QDate(2024, 1, 1)));
    ASSERT_TRUE(found) << found.message().toStdString();
    EXPECT_EQ(list->currentRow(), 1);
    ASSERT_TRUE(list->setSort(2));
    auto past = list->quickFind("zz");
    ASSERT_TRUE(past);
    EXPECT_FALSE(*past);
    EXPECT_EQ(list->currentRow(), -1);
    // The picker's cancel answers NOSHOW; OK on an empty list blanks.
    auto picker = registry.make(*env, "seeksvevent");
    ASSERT_TRUE(picker->start({"M9"}));
    EXPECT_EQ(picker->unloadValue().toString(), "NOSHOW");
}

// The to-do list's computed and partner orders: a date then the number as
// one text (an undated item by its number alone, after the dated ones), the
// staff's name with items of no staff or of staff not on file first and a
// staff stored twice by its first row, each item listed once; a quick find
// lands on the first key not less.
TEST_P(DeskScreensTest, TodoListOrdersByDateAndNumberStaffNameAndClosingDate)
{
    run("INSERT INTO st.sales (salesno, salesname) VALUES ('E1', '王'), ('E2', 'Abc'), ('E2', 'Zed')");
    struct Todo { const char* no; const char* date; const char* staff; const char* closed; };
    for (const Todo& t : {Todo{"T1", "2026-01-05", "E1", "2026-01-06"}, Todo{"T2", "2025-12-31", "E2", ""},
                          Todo{"T3", "2025-12-31", "E3", "2026-01-02"}, Todo{"T4", "", "", ""}, Todo{"A9", "2026-01-05", "E1", "2026-01-06"}})
        run("INSERT INTO cr.wkmsg (tradeno, tradedate, salesno, okdate) VALUES (:n, :d, :s, :o)",
            {{"n", t.no}, {"d", t.date}, {"s", t.staff}, {"o", t.closed}});
    auto made = registry.make(*env, "lookwkmsgbrs");
    auto* list = dynamic_cast<framework::BrowseList*>(made.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->start());
    auto order = [&] {
        QStringList out;
        store::Cursor* c = list->list();
        for (int i = 0; i < c->reccount(); ++i)
            out.append(c->valueAt(i, c->fieldIndex("tradeno")).toString());
        return out;
    };
    struct Case { const char* label; QStringList rows; };
    for (const Case& c : {Case{"建檔日期", {"T2", "T3", "A9", "T1", "T4"}}, Case{"人員名稱", {"T3", "T4", "T2", "T1", "A9"}},
                          Case{"結案日期", {"T3", "A9", "T1", "T2", "T4"}}}) {
        ASSERT_TRUE(list->setSortText(QString::fromUtf8(c.label)));
        EXPECT_EQ(order(), c.rows) << c.label;
    }
    // The row found and its place in the order (the grid's row).
    struct Find { const char* label; QString text; const char* found; int row; };
    for (const Find& f : {Find{"建檔日期", g.dateText(QDate(2026, 1, 1)), "A9", 2}, Find{"建檔日期", g.dateText(QDate(2025, 12, 31)), "T2", 0},
                          Find{"建檔日期", g.dateText(QDate(2027, 1, 1)), "T4", 4}, Find{"人員名稱", "", "T3", 0}, Find{"人員名稱", "A", "T2", 2},
                          Find{"人員名稱", "Abd", "T1", 3}, Find{"人員名稱", "王", "T1", 3}, Find{"人員名稱", "齊", "", -1},
                          Find{"結案日期", g.dateText(QDate(2026, 1, 3)), "A9", 1}}) {
        SCOPED_TRACE(std::string(f.label) + " [" + f.text.toStdString() + "]");
        ASSERT_TRUE(list->setSortText(QString::fromUtf8(f.label)));
        auto found = list->quickFind(f.text);
        ASSERT_TRUE(found) << found.message().toStdString();
        EXPECT_EQ(*found, *f.found != 0);
        if (*found)
            EXPECT_EQ(list->list()->value("tradeno").toString(), QLatin1String(f.found));
        EXPECT_EQ(list->currentRow(), f.row);
    }
}

// The staff name order over more items per staff than a page holds, two
// staff of one name (their items merged by number of entry), items of no
// staff, of staff not on file and of a staff with a blank name first:
// paged forwards and backwards from either end, and found by name, the
// rows and their places are those of a plain ordering.
TEST_P(DeskScreensTest, TodoListStaffNameOrderPagesAcrossStaffAndSharedNames)
{
    run("INSERT INTO st.sales (salesno, salesname) VALUES ('E1', '李'), ('E2', '王'), ('E3', '王'), ('E9', '')");
    const char* staff[] = {"E2", "E3", "E1", "", "E2", "E3", "E1", "E7", "E2", "E3", "E1", "E9"};
    for (int i = 0; i < 600; ++i)
        run("INSERT INTO cr.wkmsg (tradeno, tradedate, salesno) VALUES (:n, '2026-01-05', :s)",
            {{"n", QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'))}, {"s", QLatin1String(staff[i % 12])}});
    const QString ordered = QStringLiteral("FROM cr.wkmsg w LEFT JOIN st.sales s ON s.salesno = w.salesno "
                                           "ORDER BY COALESCE(s.salesname, '') COLLATE big5, w._rid");
    const QStringList plain = column("SELECT w.tradeno " + ordered);
    const QStringList names = column("SELECT COALESCE(s.salesname, '') " + ordered);
    ASSERT_EQ(plain.size(), 600);
    auto made = registry.make(*env, "lookwkmsgbrs");
    auto* list = dynamic_cast<framework::BrowseList*>(made.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->start());
    ASSERT_TRUE(list->setSortText(QStringLiteral("人員名稱")));
    store::Cursor* c = list->list();
    auto number = [&] { return c->value("tradeno").toString(); };
    for (int row = 1; row <= 600; ++row) {
        ASSERT_TRUE(c->go(row));
        ASSERT_EQ(number(), plain[row - 1]) << "forwards, row " << row;
    }
    // From the end, with only the last page read.
    ASSERT_TRUE(list->setSortText(QStringLiteral("人員名稱")));
    ASSERT_TRUE(c->last());
    for (int row = 600; row >= 1; --row) {
        ASSERT_TRUE(c->go(row));
        ASSERT_EQ(number(), plain[row - 1]) << "backwards, row " << row;
    }
    // A find lands on the first item of the name, its place counted; the
    // pages after it go on across the staff of that name.
    for (const char* name : {"王", "李", "齊"}) {
        SCOPED_TRACE(name);
        auto found = list->quickFind(QString::fromUtf8(name));
        ASSERT_TRUE(found) << found.message().toStdString();
        const int at = int(names.indexOf(QString::fromUtf8(name)));
        if (at < 0) {
            EXPECT_FALSE(*found);
            continue;
        }
        ASSERT_TRUE(*found);
        EXPECT_EQ(c->recno(), at + 1);
        // The grid's row of that number shows it, after a find further down or further up.
        ASSERT_GT(c->rowCount(), at);
        EXPECT_EQ(c->data(c->index(at, c->fieldIndex("tradeno")), Qt::DisplayRole).toString(), plain[at]);
        for (int row = at + 1; row <= std::min(at + 250, 600); ++row) {
            ASSERT_TRUE(c->go(row));
            ASSERT_EQ(number(), plain[row - 1]) << "after the find, row " << row;
        }
    }
}

// The to-do list's finds by staff name and by date keep their order's
// sample while another station writes other tables, or a staff member's
// column the order does not show, mend it from the to-dos another station
// adds, and by staff name from a staff member another station renames:
// after each write the row found stands where a plain ordering of the
// to-dos puts it.
TEST_P(DeskScreensTest, TheTodoListsFindsKeepTheirSampleThroughOtherStationsWrites)
{
    store().ranks().setSampling(8, 40);
    // The server reads a small table as it reads a long one: along the order's index.
    if (engine() == store::Engine::PostgreSQL)
        run("SET enable_seqscan = off");
    for (int i = 0; i < 240; ++i)
        run("INSERT INTO cr.wkmsg (tradeno, tradedate, salesno) VALUES (:n, :d, :s)",
            {{"n", QStringLiteral("T%1").arg((i * 37) % 240, 3, 10, QLatin1Char('0'))},
             {"d", QDate(2025, 1, 1).addDays(i % 50).toString(Qt::ISODate)},
             {"s", QStringList{"S01", "S02", ""}[i % 3]}});
    auto made = registry.make(*env, "lookwkmsgbrs");
    auto* list = dynamic_cast<framework::BrowseList*>(made.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->start());
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());
    int added = 0;
    // The to-dos' numbers in the list's order, by plain SQL.
    const QString byStaff = QStringLiteral("SELECT w.tradeno FROM cr.wkmsg w LEFT JOIN st.sales s ON s.salesno = w.salesno "
                                           "ORDER BY COALESCE(s.salesname, '') COLLATE big5, w._rid");
    const QString byDate = QStringLiteral("SELECT tradeno FROM cr.wkmsg ORDER BY (tradedate || tradeno) COLLATE big5, _rid");
    struct Order { const char* label; QString find; const QString& plain; };
    // How the first find after the write is answered in each order (by
    // staff name, by date) on SQLite and on the server: K from the sample
    // kept as it stood, M from the sample mended, C counted anew.
    struct Write { const char* sql; const char* sqlite; const char* server; };
    const Write writes[] = {
        {"INSERT INTO ga.acc (accno, accdate) VALUES (:n, '2025-01-01')", "KK", "KK"},
        {"INSERT INTO st.sup (supno, supname) VALUES (:n, '丙廠商')", "KK", "KK"},
        {"INSERT INTO cr.wkmsg (tradeno, tradedate, salesno) VALUES (:n, '2025-01-03', 'S01')", "MM", "MM"},
        {"UPDATE st.sales SET tel = :n WHERE salesno = 'S01'", "KK", "KK"},
        {"UPDATE st.sales SET salesname = '王' || :n WHERE salesno = 'S01'", "MK", "MK"},
    };
    // 王 stands after the to-dos without a staff member and before 李's,
    // whose place is counted from the end.
    int order = 0;
    for (const Order& o : {Order{"人員名稱", "王", byStaff},
                           Order{"建檔日期", g.dateText(QDate(2025, 1, 20)), byDate}}) {
        SCOPED_TRACE(std::string(o.label) + " [" + o.find.toStdString() + "]");
        ASSERT_TRUE(list->setSortText(QString::fromUtf8(o.label)));
        // Counted plainly until the order is known long and the data stood still, then sampled.
        for (int warm = 0; warm < 5; ++warm)
            ASSERT_TRUE(list->quickFind(o.find));
        for (const Write& w : writes) {
            SCOPED_TRACE(w.sql);
            const int samples = store().ranks().samplesRead(), answered = store().ranks().placesFromSamples();
            const int mended = store().ranks().samplesMended();
            ASSERT_TRUE(other->run(QString::fromUtf8(w.sql), {{"n", QStringLiteral("X%1").arg(++added)}}));
            auto found = list->quickFind(o.find);
            ASSERT_TRUE(found) << found.message().toStdString();
            ASSERT_TRUE(*found);
            const QStringList plain = column(o.plain);
            EXPECT_EQ(list->list()->recno(), plain.indexOf(list->list()->value("tradeno").toString()) + 1);
            EXPECT_EQ(list->list()->reccount(), plain.size());
            const char how = (engine() == store::Engine::SQLite ? w.sqlite : w.server)[order];
            EXPECT_EQ(store().ranks().placesFromSamples() > answered, how != 'C');
            EXPECT_EQ(store().ranks().samplesRead(), samples);
            if (how != 'C')
                EXPECT_EQ(store().ranks().samplesMended() > mended, how == 'M');
        }
        ++order;
    }
}

TEST_P(DeskScreensTest, TheListsShowAMemosFirst100BytesNeverSplittingACharacter)
{
    // 99 letters and a two-byte character: the character does not fit.
    const QString a99 = QString(99, u'a');
    const QString c50 = QString(50, QChar(0x7532));   // 甲 × 50: exactly 100 bytes
    const struct {
        QString memo, shown;
    } cases[] = {{"  " + a99 + QStringLiteral("乙丙"), a99}, {c50 + QStringLiteral("乙"), c50}, {QStringLiteral(" short "), "short"}};
    for (int i = 0; i < 3; ++i)
        addMessage(QStringLiteral("M%1").arg(i + 1), "2024-06-01", "09:00", {{"askmemo", cases[i].memo}});
    const framework::MatchSet set = addons::deskMatches(store(), addons::DeskSeries::Message, {});
    auto made = registry.make(*env, "looksvev", {QVariant::fromValue(&set)});
    auto* matches = dynamic_cast<framework::MatchList*>(made.get());
    ASSERT_TRUE(matches);
    ASSERT_TRUE(matches->start());
    QAbstractItemModel* m = matches->grid()->grid1()->model();
    const int ask = matches->list()->fieldIndex("vx_ask");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m->index(i, ask).data().toString(), cases[i].shown) << i;

    // The to-do list's 處理說明 is the content's opening as stored.
    for (int i = 0; i < 3; ++i)
        run("INSERT INTO cr.wkmsg (tradeno, tradedate, wkmemo) VALUES (:n, '2024-06-01', :m)",
            {{"n", QStringLiteral("W%1").arg(i + 1)}, {"m", i == 0 ? a99 + QStringLiteral("乙丙") : cases[i].memo}});
    auto browse = registry.make(*env, "lookwkmsgbrs");
    auto* list = dynamic_cast<framework::BrowseList*>(browse.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->start());
    const QString shown[] = {a99, c50, QStringLiteral(" short ")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->cellText(i, 5), shown[i]) << i;
}

TEST_P(DeskScreensTest, BoardFiltersColoursByScriptAndTheEditorWritesOnlyWhatChanged)
{
    addMessage("A", "2024-06-12", "10:00:00", {{"tel", "345"}, {"impmark", 9}, {"salesno", "S01"}});
    addMessage("B", "2024-06-13", "09:00:00", {{"tel", "777"}, {"impmark", 4}});
    QDir(g.home).mkpath("scripts");
    QFile script(QDir(g.home).filePath("scripts/Scr_registry.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ooKey.prgb4 = '1,2,3';");
    script.close();
    auto b = make<addons::DeskBoard>("registry");
    ASSERT_TRUE(b->start());
    ASSERT_EQ(b->rowCount(), 2);
    EXPECT_EQ(b->cellText(0, 4), "A");
    EXPECT_EQ(b->cellColour(0, 2), QColor(255, 0, 0));
    EXPECT_EQ(b->cellColour(1, 2), QColor(1, 2, 3));
    b->secondBox()->setText("34");
    ASSERT_TRUE(b->query());
    EXPECT_EQ(b->rowCount(), 1);
    b->secondBox()->clear();
    b->staffBox()->setCurrentIndex(b->staffBox()->findData("S01"));
    ASSERT_TRUE(b->query());
    EXPECT_EQ(b->rowCount(), 1);
    b->staffBox()->setCurrentIndex(0);
    ASSERT_TRUE(b->query());

    // The history by the caller's name: none for a name no message begins with.
    onModal = [this](framework::StdForms& f) {
        if (auto* e = dynamic_cast<addons::FollowUpEditor*>(&f)) {
            qobject_cast<QLineEdit*>(e->field("ctmname"))->setText("nobody");
            msgs.clear();
            e->history();
            EXPECT_EQ(msgs.shown(), QStringList{QString::fromUtf8("S 無此留言記錄")});
            e->cancel();
        }
    };
    b->tick(0);
    // The editor cancelled: nothing written, the row as stored.
    onModal = [](framework::StdForms& f) {
        if (auto* e = dynamic_cast<addons::FollowUpEditor*>(&f)) {
            // The number and the moment are shown, the date picked from the
            // calendar only; each code is looked up in its master.
            for (const char* shown : {"tradeno", "tradedate", "tradetime"})
                EXPECT_TRUE(qobject_cast<QLineEdit*>(e->field(QLatin1String(shown)))->isReadOnly()) << shown;
            EXPECT_FALSE(qobject_cast<QLineEdit*>(e->field("clsdate"))->isReadOnly());
            EXPECT_TRUE(e->findChild<QPushButton*>("cale_tradedate"));
            EXPECT_FALSE(e->findChild<QPushButton*>("cale_tradetime"));
            struct Code { const char* field; const char* table; };
            for (const Code& c : {Code{"ctmno", "ctm"}, {"supno", "sup"}, {"salesno", "sales"}}) {
                auto* code = qobject_cast<framework::LookupEdit*>(e->field(QLatin1String(c.field)));
                ASSERT_TRUE(code) << c.field;
                EXPECT_EQ(code->rule.pshowselect, QLatin1String(c.table));
                EXPECT_TRUE(code->rule.pexitcond(QString()));
            }
            EXPECT_TRUE(e->findChild<QLabel*>("name_salesno"));
            EXPECT_FALSE(e->findChild<QLabel*>("name_ctmno"));
            EXPECT_TRUE(e->findChild<QPushButton*>("ctmquery"));
            ASSERT_TRUE(e->followUp());
            e->followUp()->set("wksos", "x");
            e->cancel();
        }
    };
    b->tick(0);
    EXPECT_EQ(one("SELECT wksos FROM cr.svevent WHERE tradeno = 'A'"), "");
    // Saved with the tick set: the item leaves the board.
    onModal = [this](framework::StdForms& f) {
        if (auto* e = dynamic_cast<addons::FollowUpEditor*>(&f)) {
            auto* reply = qobject_cast<QPlainTextEdit*>(e->field("wksos"));
            ASSERT_TRUE(reply);
            reply->setPlainText(QString::fromUtf8("已回電"));
            e->ticked(true);
            EXPECT_TRUE(e->save());
        }
        Q_UNUSED(this);
    };
    b->tick(0);
    EXPECT_EQ(one("SELECT CAST(clsmark AS INTEGER) || ' ' || clsdate || ' ' || wksos FROM cr.svevent WHERE tradeno = 'A'"),
              QString::fromUtf8("1 2024-06-15 已回電"));
    ASSERT_EQ(b->rowCount(), 1);
    EXPECT_EQ(b->cellText(0, 4), "B");
    // Saved over a row changed at another station: refused, the editor stays.
    onModal = [this](framework::StdForms& f) {
        if (auto* e = dynamic_cast<addons::FollowUpEditor*>(&f)) {
            run("UPDATE cr.svevent SET wksos = 'elsewhere' WHERE tradeno = 'B'");
            e->followUp()->set("wksos", "mine");
            msgs.clear();
            EXPECT_FALSE(e->save());
            EXPECT_FALSE(e->isReleased());
            EXPECT_EQ(msgs.shown().size(), 1);
        }
    };
    b->tick(0);
    EXPECT_EQ(one("SELECT wksos FROM cr.svevent WHERE tradeno = 'B'"), "elsewhere");
}

TEST_P(DeskScreensTest, TodoFormOpensAddingAndTheTodoBoardEditorFillsClosingFieldsOnlyWhenTicked)
{
    auto f = make<addons::DeskRecordForm>("wkmsg");
    ASSERT_TRUE(f->start({16, 45, "ADD"}));
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->record()->value("tradeno").toString(), "W00001");
    f->fieldEntered("okdate");
    EXPECT_FALSE(f->record()->value("okdate").toDate().isValid());
    f->fieldEntered("rcdate");
    EXPECT_EQ(f->record()->value("rcdate").toDate(), g._xtoday);
    ASSERT_TRUE(f->record()->setValue("okmark", 1));
    f->fieldEntered("okdate");
    EXPECT_EQ(f->record()->value("okdate").toDate(), g._xtoday);
    ASSERT_TRUE(f->record()->setValue("wksub", QString::fromUtf8("盤點")));
    msgs.answer(7);
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(one("SELECT tradeno || ' ' || wksub FROM cr.wkmsg"), QString::fromUtf8("W00001 盤點"));
    f->release();

    run("INSERT INTO cr.wkmsg (tradeno, tradedate, tradetime, impmark, kindno) VALUES ('W2', '2024-06-14', '08:00', 5, 'abc')");
    auto b = make<addons::DeskBoard>("wkregistry");
    ASSERT_TRUE(b->start());
    ASSERT_EQ(b->rowCount(), 1);
    EXPECT_EQ(b->cellColour(0, 1), QColor(255, 184, 113));
    b->daysBox()->setValue(1);
    b->secondBox()->setText("b");
    ASSERT_TRUE(b->query());
    EXPECT_EQ(b->rowCount(), 1);
    b->daysBox()->setValue(2);
    ASSERT_TRUE(b->query());
    EXPECT_EQ(b->rowCount(), 0);
    b->daysBox()->setValue(0);
    ASSERT_TRUE(b->query());
    onModal = [](framework::StdForms& s) {
        if (auto* e = dynamic_cast<addons::FollowUpEditor*>(&s)) {
            EXPECT_EQ(e->formsetName(), "newwkmsg");
            e->entered("okdate");
            EXPECT_FALSE(e->followUp()->value("okdate").toDate().isValid());
            e->ticked(true);
            e->entered("okdate");
            EXPECT_TRUE(e->save());
        }
    };
    b->tick(0);
    EXPECT_EQ(one("SELECT okmark || ' ' || okdate FROM cr.wkmsg WHERE tradeno = 'W2'"), "1 2024-06-15");
    EXPECT_EQ(b->rowCount(), 0);
}

TEST_P(DeskScreensTest, UnknownCallerFlagSearchPhoneGroupNewMastersAndMessage)
{
    auto w = make<addons::UnknownCallerForm>("tunknow");
    auto startAgain = [&] {
        ASSERT_TRUE(w->startAgain({"0222"}));
        EXPECT_EQ(g._xtelstatus, 1);
        EXPECT_EQ(w->incoming()->text(), "0222");
    };
    startAgain();
    w->leave();
    EXPECT_EQ(g._xtelstatus, 0);

    // All blank finds nothing; a cancelled list leaves the fields.
    startAgain();
    msgs.clear();
    w->search(PartyKind::Customer);
    EXPECT_EQ(msgs.shown(), QStringList{QString::fromUtf8("S查無資料")});
    // A name no customer holds finds nothing, and no list opens.
    msgs.clear();
    const qsizetype lists = opened.size();
    w->name()->setText(QString::fromUtf8("無此客戶"));
    w->search(PartyKind::Customer);
    EXPECT_EQ(msgs.shown(), QStringList{QString::fromUtf8("S查無資料")});
    EXPECT_EQ(opened.size(), lists);
    EXPECT_EQ(w->code()->text(), "");
    w->name()->setText(QString::fromUtf8("甲"));
    answers.insert("lookctm", "NOSHOW");
    w->search(PartyKind::Customer);
    EXPECT_EQ(w->code()->text(), "");
    answers.insert("lookctm", "C001");
    w->search(PartyKind::Customer);
    EXPECT_EQ(w->code()->text(), "C001");
    EXPECT_EQ(w->tel()->text(), "02-1111");

    // The phone group twice: the number is appended each time.
    EXPECT_TRUE(w->addToPhoneGroup());
    EXPECT_EQ(g._xtelstatus, 0);
    EXPECT_EQ(openedNames().last(), "ctm");
    EXPECT_EQ(opened.last().args, (QVariantList{6, 1, "C001"}));
    startAgain();
    w->code()->setText("C001");
    w->search(PartyKind::Customer);
    EXPECT_TRUE(w->addToPhoneGroup());
    EXPECT_EQ(one("SELECT tellist FROM st.ctm WHERE ctmno = 'C001'"), "0222,0222,");

    // Before a search, and with a code not on file.
    startAgain();
    msgs.clear();
    EXPECT_FALSE(w->addToPhoneGroup());
    EXPECT_EQ(msgs.shown(), QStringList{QString::fromUtf8("S 未輸入客戶或廠商資料,故無法加入電話群組")});
    answers.insert("looksup", "NOSHOW");
    w->code()->setText("P999");
    w->search(PartyKind::Supplier);
    msgs.clear();
    EXPECT_FALSE(w->addToPhoneGroup());
    EXPECT_EQ(msgs.shown(), (QStringList{QString::fromUtf8("S 找不到任何廠商可以加入電話群組"),
                                         QString::fromUtf8("S 未輸入客戶或廠商資料,故無法加入電話群組")}));

    // New customers: blank, existing, new; the incoming number is its telephone.
    w->code()->clear();
    msgs.clear();
    EXPECT_FALSE(w->addNew(PartyKind::Customer));
    w->code()->setText("C001");
    EXPECT_FALSE(w->addNew(PartyKind::Customer));
    EXPECT_EQ(msgs.shown().value(1), QString::fromUtf8("S 此客戶已存在,請改點加入電話群組"));
    w->code()->setText("C777");
    w->tel()->setText("555");
    EXPECT_TRUE(w->addNew(PartyKind::Customer));
    EXPECT_EQ(one("SELECT tel1 FROM st.ctm WHERE ctmno = 'C777'"), "0222");
    EXPECT_EQ(g._xtelstatus, 0);
    // Denied without the customer form's add right.
    startAgain();
    g.rightsMode = core::Globals::RightsMode::UserTable;
    g.setmark(QString(), core::m40_password, "1");
    g.setUr(6, 2, "1011111111");
    w->code()->setText("P888");
    EXPECT_FALSE(w->addNew(PartyKind::Supplier));
    EXPECT_EQ(one("SELECT count(*) FROM st.sup WHERE supno = 'P888'"), "0");
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    g.setmark(QString(), core::m40_password, "0");

    // The message: its refusals in order, then the record without a master.
    w->clear();
    w->pstemp = 0;
    w->address()->setText(QString::fromUtf8("某地"));
    modes("1", "0");
    msgs.clear();
    EXPECT_FALSE(w->leaveMessage());
    modes("0", "0");
    EXPECT_FALSE(w->leaveMessage());
    w->message().memo->setPlainText(QString::fromUtf8("請回電"));
    EXPECT_FALSE(w->leaveMessage());
    EXPECT_EQ(msgs.shown(), (QStringList{QString::fromUtf8("S留言單號要設定為流水號"), QString::fromUtf8("S未輸入留言內容"),
                                         QString::fromUtf8("S未輸入轉交業務")}));
    w->message().staff->text1()->setText("S01");
    EXPECT_TRUE(w->leaveMessage());
    EXPECT_EQ(g._xtelstatus, 0);
    EXPECT_EQ(one("SELECT tel || '|' || address || '|' || ctmno || '|' || supno || '|' || tradedate FROM cr.svevent"),
              QString::fromUtf8("0222|某地|||") + QDate::currentDate().toString(Qt::ISODate));
}

TEST_P(DeskScreensTest, AddMessageByTypeStaysOpenClearedAndListsHistory)
{
    auto w = make<addons::AddMessageForm>("addmsg");
    ASSERT_TRUE(w->startAgain({QString::fromUtf8("廠商"), "P001", QString::fromUtf8("乙廠商")}));
    EXPECT_EQ(w->kind(), PartyKind::Supplier);
    msgs.clear();
    w->history();
    EXPECT_EQ(msgs.shown(), QStringList{QString::fromUtf8("S 無此廠商留言記錄")});
    w->message().staff->text1()->setText("S02");
    w->message().memo->setPlainText("x");
    ASSERT_TRUE(w->leaveMessage());
    EXPECT_EQ(w->name()->text(), "");
    EXPECT_EQ(w->message().memo->toPlainText(), "");
    EXPECT_FALSE(w->isReleased());
    EXPECT_EQ(one("SELECT supno || '|' || ctmno || '|' || ctmname || '|' || tel || '|' || email FROM cr.svevent"),
              QString::fromUtf8("P001||乙廠商|04-2222|b@y.tw"));
    // The mail and SMS buttons test their add-ons.
    g.setmark("5", core::m5_51_smswizard, "0");
    msgs.clear();
    w->sms();
    EXPECT_EQ(msgs.shown().size(), 1);
    g.setmark("5", core::m5_51_smswizard, "1");
    w->sms();
    EXPECT_EQ(openedNames().last(), "addmsg2");
    opened.clear();
    auto history = make<addons::HistoryList>("looksvev1");
    ASSERT_TRUE(history->start({"supno", "P001"}));
    EXPECT_EQ(history->grid()->rowCount(), 1);
}

TEST_P(DeskScreensTest, DialRequestsOnStatusTableFixtures)
{
    const QString folder = QDir(g.home).filePath("cti");
    QDir().mkpath(folder);
    const QList<core::XbaseField> fields{{"callid", 'C', 12}, {"telidno", 'C', 10}, {"wstatus", 'C', 1}, {"datadate", 'D', 8}, {"ttime", 'C', 5}};
    const QString fstatus = QDir(folder).filePath("fstatus.dbf"), tfstatus = QDir(folder).filePath("tfstatus.dbf");
    addons::StatusTableDialServer server(folder, false);
    g._xtelidno = "201";
    const QDateTime now(QDate(2024, 6, 15), QTime(14, 5));
    // A missing table: nothing written anywhere.
    ASSERT_TRUE(core::createXbase(fstatus, fields, false));
    auto missing = addons::requestDial(server, g, "123", now);
    EXPECT_FALSE(missing);
    EXPECT_EQ(core::readXbase(fstatus, false)->records.size(), 0);
    ASSERT_TRUE(core::createXbase(tfstatus, fields, false));

    struct Case { const char* text; bool sent; const char* callid; };
    for (const Case& c : std::initializer_list<Case>{{" 5-67-8 ", true, "5678"},
                                                     {"---", false, ""},
                                                     {"+886 2,*9#", true, "+8862,*9#"},
                                                     {"12a-3", false, ""},
                                                     {"1234567890123", false, ""}}) {
        const int before = int(core::readXbase(fstatus, false)->records.size());
        auto r = addons::requestDial(server, g, c.text, now);
        const auto f = core::readXbase(fstatus, false);
        const auto t = core::readXbase(tfstatus, false);
        ASSERT_TRUE(f && t);
        EXPECT_EQ(int(f->records.size()), before + (c.sent ? 1 : 0)) << c.text;
        EXPECT_EQ(f->records.size(), t->records.size());
        if (c.sent) {
            ASSERT_TRUE(r && *r);
            const QVariantMap v = f->records.last().values;
            EXPECT_EQ(v.value("callid").toString(), c.callid);
            EXPECT_EQ(v.value("telidno").toString(), "201");
            EXPECT_EQ(v.value("wstatus").toString(), "2");
            EXPECT_EQ(v.value("datadate").toDate(), now.date());
            EXPECT_EQ(v.value("ttime").toString(), "14:05");
            EXPECT_EQ(t->records.last().values, v);
        }
    }
    EXPECT_NE(addons::dialNumber("12a-3").message().indexOf("a"), -1);
    // A second table that cannot take the record: the first record is taken back.
    QFile broken(tfstatus);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a table");
    broken.close();
    const int before = int(core::readXbase(fstatus, false)->records.size());
    auto failed = addons::requestDial(server, g, "999", now);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.message().indexOf(QString::fromUtf8("已取消")), -1) << failed.message().toStdString();
    const auto after = core::readXbase(fstatus, false);
    ASSERT_EQ(int(after->records.size()), before + 1);
    EXPECT_TRUE(after->records.last().deleted);

    // The keypad.
    struct Key { const char* text; char key; const char* want; };
    for (const Key& k : std::initializer_list<Key>{{"", '0', "0"}, {"0", '9', "09"}, {"09", '*', "10"}, {"1", '#', "0"},
                                                   {"0", '#', "0"}, {"5-67", '*', "6"}, {" 12 ", '3', "123"}})
        EXPECT_EQ(addons::keypad(k.text, QLatin1Char(k.key)), k.want) << k.text << k.key;
    // The dial lists keep a last number without a final comma.
    EXPECT_EQ(masters::dialList("111", "", "222", "333,444"), (QStringList{"111", "222", "333", "444"}));
    EXPECT_EQ(masters::dialList("111", "", "222", "333,444,"), (QStringList{"111", "222", "333", "444"}));

    // The dialling window: a customer's numbers, 清除, and a recording server.
    run("UPDATE st.ctm SET tel2 = '', tellist = '333,444' WHERE ctmno = 'C001'");
    auto p = make<addons::PhoneCallForm>("phonecall");
    auto rec = std::make_unique<addons::RecordingDialServer>();
    addons::RecordingDialServer* recording = rec.get();
    p->setServer(std::move(rec));
    ASSERT_TRUE(p->start());
    p->criterion(0)->setText("C001");
    answers.insert("lookctm", "C001");
    p->search(PartyKind::Customer);
    EXPECT_EQ(p->number()->text(), "0911");
    EXPECT_EQ(p->listed(), (QStringList{"02-1111", "0911", "333", "444"}));
    EXPECT_TRUE(p->dial(p->listed().value(0)));
    ASSERT_EQ(recording->sent.size(), 1);
    EXPECT_EQ(recording->sent[0].callid, "021111");
    p->clear();
    EXPECT_TRUE(p->listed().isEmpty());
    // Entering the empty list gives it a blank row to type a number into.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(p->list(), &in);
    EXPECT_EQ(p->listed(), QStringList{""});
    p->clear();
    EXPECT_FALSE(p->dial(p->number()->text()));
    EXPECT_EQ(recording->sent.size(), 1);
    g._xtelstatus = 1;
    p->leave();
    EXPECT_EQ(g._xtelstatus, 0);
}

TEST_P(DeskScreensTest, EveryWindowIsDeniedWithPasswordsOnAndNoRightsRow)
{
    g.rightsMode = core::Globals::RightsMode::UserTable;
    g.setmark(QString(), core::m40_password, "1");
    for (const char* name : {"svevent", "wkmsg", "registry", "wkregistry", "tunknow", "addmsg", "phonecall", "callout"}) {
        SCOPED_TRACE(name);
        auto f = registry.make(*env, QLatin1String(name));
        ASSERT_TRUE(f);
        msgs.clear();
        EXPECT_FALSE(f->start());
        EXPECT_EQ(msgs.shown().size(), 1);
    }
    // With its rights row the board opens; its editor writes only under the
    // message form's edit right.
    g.setUr(27, 5, "1111111111");
    g.setUr(16, 33, "1110111111");
    addMessage("A", "2024-06-12", "10:00:00");
    auto made = registry.make(*env, "registry");
    auto* b = dynamic_cast<addons::DeskBoard*>(made.get());
    ASSERT_TRUE(b && b->start());
    bool refused = false;
    onModal = [&](framework::StdForms& f) {
        if (auto* e = dynamic_cast<addons::FollowUpEditor*>(&f)) {
            e->followUp()->set("wksos", "x");
            refused = !e->save();
        }
    };
    b->tick(0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(one("SELECT wksos FROM cr.svevent"), "");
}

VN_INSTANTIATE_ENGINES(DeskScreensTest);

} // namespace
