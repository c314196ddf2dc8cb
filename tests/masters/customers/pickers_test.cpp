// Choosing a customer, a staff member, a warehouse, a department or a
// project: the pickers from a start key, the query windows' criteria and
// enabling, the list windows and the staff and user browse lists.

#include "masterfixture.h"

#include "framework/browselist.h"
#include "framework/lookup.h"
#include "framework/entryfields.h"
#include "framework/picker.h"
#include "masters/customerpickers.h"
#include "masters/staffpickers.h"
#include "support/messages.h"

#include <QPushButton>

namespace vn {
namespace {

using masters::CustomerCriteria;

// Runs the customer and staff choosing windows against a few known rows, with nobody at the
// screen. A test builds criteria or opens a window, and any modal window this leads to is handed
// to env->runModal, a function the test sets beforehand to read the list and then pick or cancel.
// The choice comes back as the window's unload value or the picker's key. The rows go in during
// SetUp and the expected lists rest on their exact texts, so a changed row means going through the
// cases again.
class CustomerPickers : public test::MasterTest {
protected:
    void SetUp() override
    {
        MasterTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked about
        // here before any rows are added.
        if (IsSkipped())
            return;
        struct C {
            const char* no;
            const char* name;
            const char* idno;
            const char* tel1;
            const char* tel2;
            const char* address;
            const char* card;
        };
        // The rows tell similar rules apart: 573 and 057 separate "begins with" from "contains",
        // A123456789 and a123 separate capital from small letters, and B0001 has A0001's first
        // telephone as its second one. The names bring in a quote, a percent sign and an
        // underscore.
        for (C c : {C{"A0001", "王小明", "A123456789", "02-1234", "09-77", "台北市中正區", "573"},
                    C{"A1001", "Wang's Shop", "a123", "03-5555", "", "新竹市", "057"},
                    C{"A2001", "50%折扣行", "B2", "02-9999", "", "台北市大安區", "5"},
                    C{"B0001", "小明_王", "", "07-1234", "02-1234", "高雄市", ""}})
            addCustomer({{"ctmno", c.no}, {"ctmname", QString::fromUtf8(c.name)}, {"idno", c.idno}, {"tel1", c.tel1},
                         {"tel2", c.tel2}, {"addressc", QString::fromUtf8(c.address)}, {"cardno", c.card}});
    }
    // Runs one match set twice, through countOf and as an opened view, so each case checks the
    // count as well as the rows. The numbers are returned in the order the view gives them.
    QStringList matches(const CustomerCriteria& c)
    {
        const framework::MatchSet set = masters::customerMatches(store().dialect(), c);
        auto n = framework::countOf(store(), set);
        EXPECT_TRUE(n) << n.message().toStdString();
        QStringList out;
        store::DataSession session(store());
        // The criteria travel apart from the view, in set.values, so they go into the session
        // before the view that uses them is opened.
        session.values = set.values;
        auto cur = session.openViewDef(set.view, store::Buffering::None);
        EXPECT_TRUE(cur) << cur.message().toStdString();
        if (cur)
            for (int r = 0; r < (*cur)->reccount(); ++r)
                out.append((*cur)->valueAt(r, (*cur)->fieldIndex("ctmno")).toString());
        // A failed count becomes -1, which no list size equals, so the comparison fails without
        // reading an empty result.
        EXPECT_EQ(n ? *n : -1, out.size());
        return out;
    }
};

// A criterion left out does not limit the search, and those given are joined by "and": 02 alone
// finds A0001 and A2001, 小明 alone finds A0001 and B0001, and together they leave A0001.
TEST_P(CustomerPickers, QueryCriteriaMatchAsTypedAndAsValuesOnly)
{
    struct Case {
        CustomerCriteria c;
        QStringList expected;
    };
    const QList<Case> cases = {
        {{}, {"A0001", "A1001", "A2001", "B0001"}},                       // no criterion: everyone
        {{.idno = "A123"}, {"A0001"}},                                    // letters as stored
        {{.idno = "a123"}, {"A1001"}},
        {{.tel1 = " 02-1234 "}, {"A0001"}},                               // trimmed; the first telephone only
        {{.tel1 = "02"}, {"A0001", "A2001"}},
        {{.ctmname = "小明"}, {"A0001", "B0001"}},
        {{.ctmname = "'"}, {"A1001"}},                                    // a quote is a character like any other
        {{.ctmname = "%"}, {"A2001"}},                                    // so are the wildcards
        {{.ctmname = "_"}, {"B0001"}},
        {{.addressc = "台北市"}, {"A0001", "A2001"}},
        {{.cardno = "57"}, {"A0001"}},                                    // begins with: 573, not 057
        {{.cardno = "5"}, {"A0001", "A2001"}},
        {{.tel1 = "02", .ctmname = "小明"}, {"A0001"}},                  // every criterion must hold
        {{.addressc = "台中"}, {}},
    };
    // The criteria are streamed into the failure text because the loop gives a failing case no
    // name of its own.
    for (const Case& c : cases)
        EXPECT_EQ(matches(c.c), c.expected) << c.c.idno.toStdString() << c.c.tel1.toStdString() << c.c.ctmname.toStdString()
                                            << c.c.addressc.toStdString() << c.c.cardno.toStdString();
}

// The expected texts differ in width on purpose: a typed number and a single match come back
// without padding, while a row picked in the list comes back padded to ten characters.
TEST_P(CustomerPickers, QueryWindowEnablesItsBoxesAndAnswersOneNumber)
{
    // A list window that picks its second row, recording what it was shown.
    QStringList listed;
    env->runModal = [&](framework::StdForms& f) {
        // The cast is unchecked; it holds because the query window opens no other kind of window
        // in this test.
        auto& list = static_cast<framework::MatchList&>(f);
        store::Cursor* c = list.list();
        for (int r = 0; r < c->reccount(); ++r)
            listed.append(c->valueAt(r, c->fieldIndex("ctmno")).toString());
        // Rows count from 0, so of A0001 and A2001 this takes A2001.
        list.grid()->pick(1);
    };
    // Opens a new window per call, lets fill type into it and leaves by OK or by cancel. The check
    // inside is an EXPECT because ASSERT returns without a value, which a lambda that returns a
    // string does not allow.
    auto open = [&](const std::function<void(masters::CtmSfmt&)>& fill, bool ok = true) {
        masters::CtmSfmt w(*env);
        w.cCtmno = masters::noCustomer();
        EXPECT_TRUE(w.start());
        fill(w);
        if (ok)
            w.ok();
        else
            w.cancel();
        return w.unloadValue().toString();
    };
    // Enabling.
    {
        masters::CtmSfmt w(*env);
        ASSERT_TRUE(w.start());
        // A typed number closes the name box but leaves the card number box open, which is how a
        // later case can fill in both.
        w.number()->setText("A0001");
        EXPECT_FALSE(w.box("ctmname")->isEnabled());
        EXPECT_TRUE(w.box("cardno")->isEnabled());
        w.number()->setText("");
        EXPECT_TRUE(w.box("ctmname")->isEnabled());
        w.box("tel1")->setText("02");
        EXPECT_FALSE(w.number()->isEnabled());
        // A box with just a blank in it counts as empty, so the number box opens again.
        w.box("tel1")->setText(" ");
        EXPECT_TRUE(w.number()->isEnabled());
    }
    // The number wins over criteria; one match answers at once; several open the list.
    EXPECT_EQ(open([](masters::CtmSfmt& w) { w.number()->setText("B0001"); w.box("cardno")->setText("57"); }), "B0001");
    EXPECT_EQ(open([](masters::CtmSfmt& w) { w.box("cardno")->setText("57"); }), "A0001");
    // Nothing was recorded, which shows that neither the typed number nor the single match opened
    // a list.
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(open([](masters::CtmSfmt& w) { w.box("tel1")->setText("02"); }), "A2001     ");
    EXPECT_EQ(listed, (QStringList{"A0001", "A2001"}));
    EXPECT_EQ(open([](masters::CtmSfmt& w) { w.box("ctmname")->setText("不存在"); }).trimmed(), "");
    // The same criterion as in the picked case, but left by cancel: the answer is blank.
    EXPECT_EQ(open([](masters::CtmSfmt& w) { w.box("tel1")->setText("02"); }, false).trimmed(), "");
    // A cancelled list answers ten blanks, never "NOSHOW".
    env->runModal = [](framework::StdForms& f) { static_cast<framework::MatchList&>(f).grid()->cancel(); };
    // Compared without trimming, since the width of ten is part of the rule.
    EXPECT_EQ(open([](masters::CtmSfmt& w) { w.box("tel1")->setText("02"); }), QString(10, u' '));
}

// The start key is a lower bound and not a filter: "A1" lists B0001 too, and "C", which lies after
// the last number, gives an empty list.
TEST_P(CustomerPickers, SeekctmListsFromTheStartKey)
{
    struct Case {
        const char* start;
        QStringList listed;
    };
    for (Case c : {Case{"", {"A0001", "A1001", "A2001", "B0001"}}, Case{"A1", {"A1001", "A2001", "B0001"}}, Case{"C", {}}}) {
        QStringList listed;
        // Set again on each pass because it writes by reference into the list of that pass.
        env->runModal = [&](framework::StdForms& f) {
            auto& p = static_cast<framework::PickerForm&>(f);
            for (int r = 0; r < p.list()->reccount(); ++r)
                listed.append(p.list()->valueAt(r, p.list()->fieldIndex("ctmno")).toString());
            p.showgrid()->cancel();
        };
        EXPECT_EQ(registry.openModal(*env, "seekctm", {QString::fromLatin1(c.start), 5, 20}).toString(), "NOSHOW");
        EXPECT_EQ(listed, c.listed) << c.start;
    }
    // From "A1" the rows are A1001, A2001 and B0001, so row 1 is A2001.
    env->runModal = [](framework::StdForms& f) { static_cast<framework::PickerForm&>(f).showgrid()->pick(1); };
    EXPECT_EQ(registry.openModal(*env, "seekctm", {"A1", 5, 20}).toString(), "A2001     ");
    // Showinit starts an open picker again from another key and place.
    env->runModal = [](framework::StdForms& f) {
        auto& p = static_cast<framework::PickerForm&>(f);
        // ASSERT leaves only this lambda; the test itself goes on after openModal.
        ASSERT_TRUE(masters::Showinit(p, "A2", 30, 40));
        EXPECT_EQ(p.list()->reccount(), 2);
        // The third argument of Showinit ends up as y and the fourth as x, the reverse of QPoint's
        // order.
        EXPECT_EQ(p.pos(), QPoint(40, 30));
        p.showgrid()->pick(0);
    };
    EXPECT_EQ(registry.openModal(*env, "seekctm", {"", 5, 20}).toString(), "A2001     ");
    // OK on the empty list after the last number: a blank number; the staff picker answers "NOSHOW".
    env->runModal = [](framework::StdForms& f) { static_cast<framework::PickerForm&>(f).showgrid()->command1()->click(); };
    EXPECT_EQ(registry.openModal(*env, "seekctm", {"C", 5, 20}).toString(), QString(10, u' '));
    EXPECT_EQ(registry.openModal(*env, "seeksales", {"Z", 5, 20}).toString(), "NOSHOW");
    // Query boxes count bytes: the ID number box takes eight.
    masters::CtmSfmt w(*env);
    ASSERT_TRUE(w.start());
    // Emitted by hand because QLineEdit sends textEdited for typing but not for setText. Each of
    // these characters counts as two bytes, so eight bytes keep four of the five.
    Q_EMIT w.box("idno")->textEdited("王小明王小");
    EXPECT_EQ(w.box("idno")->text(), "王小明王");
}
// The bodies of a TEST_P suite run only once the suite is instantiated, so a new fixture class
// needs a line like this too.
VN_INSTANTIATE_ENGINES(CustomerPickers);

// ---- staff, warehouses, users ------------------------------------------------------

class StaffPickers : public test::MasterTest {
protected:
    void SetUp() override
    {
        MasterTest::SetUp();
        if (IsSkipped())
            return;
        struct S {
            const char* no;
            const char* name;
            const char* tel;
            const char* mobtel;
            const char* start;
        };
        // As text A10 sorts before A9, and 03-02 holds 02 without beginning with it. The mobiles
        // run 0812, 0933, 1000, and B1 has no start date; the sort and quick find checks depend on
        // this.
        for (S s : {S{"A10", "王明", "02-111", "0933", "2024-01-05"}, S{"A9", "李四", "03-02", "0812", "2023-12-31"},
                    S{"B1", "陳明華", "02-222", "1000", ""}})
            run("INSERT INTO st.sales (salesno, salesname, tel, mobtel, startdate) VALUES (:n, :m, :t, :mt, :d)",
                {{"n", s.no}, {"m", QString::fromUtf8(s.name)}, {"t", s.tel}, {"mt", s.mobtel}, {"d", s.start}});
        // Both users have something in logid, the column the user browse list must leave out.
        run("INSERT INTO st.usermark (logno, logname, logid, deptno) VALUES ('amy', 'Amy', '$argon2id$secret', 'D1')");
        run("INSERT INTO st.usermark (logno, logname, logid, deptno) VALUES ('bob', 'Bob', '$argon2id$other', 'D2')");
    }
};

// The match set is checked by itself first, then the window over the same rows. A telephone
// matches from its beginning, a name anywhere: 明 finds both 王明 and 陳明華.
TEST_P(StaffPickers, QueryWindowSearchesByPhoneStartAndNameContents)
{
    auto keys = [&](const masters::StaffCriteria& c) {
        const framework::MatchSet set = masters::staffMatches(store().dialect(), c);
        QStringList out;
        store::DataSession session(store());
        session.values = set.values;
        auto cur = session.openViewDef(set.view, store::Buffering::None);
        EXPECT_TRUE(cur);
        // EXPECT does not stop the function, so cur is tested again to keep a failed open from
        // being read.
        for (int r = 0; cur && r < (*cur)->reccount(); ++r)
            out.append((*cur)->valueAt(r, 0).toString());
        return out;
    };
    EXPECT_EQ(keys({.tel = "02"}), (QStringList{"A10", "B1"}));   // 03-02 has 02 elsewhere
    EXPECT_EQ(keys({.salesname = "明"}), (QStringList{"A10", "B1"}));
    EXPECT_EQ(keys({}), (QStringList{"A10", "A9", "B1"}));

    // The window: a typed code without a search; no match leaves the caller's value; several open the list.
    auto open = [&](const std::function<void(masters::SalesSfmt&)>& fill) {
        masters::SalesSfmt w(*env);
        // No row has this code, so getting KEEP back shows that the window left the caller's value
        // alone.
        w.cSalesno = "KEEP";
        EXPECT_TRUE(w.start());
        fill(w);
        w.ok();
        return w.unloadValue().toString();
    };
    EXPECT_EQ(open([](masters::SalesSfmt& w) {
                  w.number()->setText("A9");
                  EXPECT_FALSE(w.name()->isEnabled());
              }),
              "A9        ");
    EXPECT_EQ(open([](masters::SalesSfmt& w) { w.name()->setText("無此人"); }), "KEEP");
    // The single match comes back as stored, without the padding that the typed code and the
    // picked row have.
    EXPECT_EQ(open([](masters::SalesSfmt& w) { w.name()->setText("李"); }), "A9");
    env->runModal = [](framework::StdForms& f) { static_cast<framework::MatchList&>(f).grid()->cancel(); };
    // Two names hold 明, so the list opens. Cancelling it keeps the caller's code, where the
    // customer window answers blanks.
    EXPECT_EQ(open([](masters::SalesSfmt& w) { w.name()->setText("明"); }), "KEEP");
    env->runModal = [](framework::StdForms& f) { static_cast<framework::MatchList&>(f).grid()->pick(1); };
    EXPECT_EQ(open([](masters::SalesSfmt& w) { w.name()->setText("明"); }), "B1        ");
}

TEST_P(StaffPickers, PickersStartAtTheirKeyAndCancelAnswersNoshow)
{
    run("INSERT INTO st.stock (stno, stname) VALUES ('W1', '一'), ('W2', '二'), ('W3', '三')");
    run("INSERT INTO ga.dept (deptno, deptname) VALUES ('D1', '業務'), ('D2', '會計')");
    // CASE is a reserved word in SQL, so the table name has to stay in quotes.
    run("INSERT INTO ga.\"case\" (caseno, casename) VALUES ('P1', '甲案'), ('P2', '乙案')");
    struct Case {
        const char* picker;
        const char* start;
        QStringList listed;
    };
    // A5 is nobody's code. As text it falls between A10 and A9, so the list begins at A9.
    for (Case c : {Case{"seeksales", "A5", {"A9", "B1"}}, Case{"seeksales", "", {"A10", "A9", "B1"}},
                   Case{"seekstock", "W2", {"W2", "W3"}}, Case{"seekdept", "", {"D1", "D2"}}, Case{"seekcase", "P2", {"P2"}},
                   Case{"seekcase", "Q", {}}}) {
        QStringList listed;
        env->runModal = [&](framework::StdForms& f) {
            auto& p = static_cast<framework::PickerForm&>(f);
            for (int r = 0; r < p.list()->reccount(); ++r)
                listed.append(p.list()->valueAt(r, p.list()->fieldIndex(p.columns().first().field)).toString());
            p.showgrid()->cancel();
        };
        EXPECT_EQ(registry.openModal(*env, c.picker, {QString::fromLatin1(c.start), 5, 20}).toString(), "NOSHOW") << c.picker;
        EXPECT_EQ(listed, c.listed) << c.picker << " " << c.start;
    }
}

TEST_P(StaffPickers, BrowseListsSortFindAndCarryNoPassword)
{
    // Staff: by mobile, quick find 09 lands on 0933; dates sort on their display text.
    framework::BrowseCall call{masters::staffBrowseSet(g), {}};
    framework::BrowseList staff(*env, masters::staffBrowseDesign(), &call);
    ASSERT_TRUE(staff.start());
    ASSERT_TRUE(staff.setSortText("手機"));
    ASSERT_TRUE(staff.quickFind("09"));
    EXPECT_EQ(staff.list()->value("salesno").toString(), "A10");
    // No mobile begins with 0934, so the find lands on the next one in order, 1000 of B1.
    ASSERT_TRUE(staff.quickFind("0934"));
    EXPECT_EQ(staff.list()->value("salesno").toString(), "B1");
    ASSERT_TRUE(staff.setSortText("到職日期"));
    EXPECT_EQ(staff.list()->value("salesno").toString(), "B1");   // no date first
    staff.pick();
    EXPECT_EQ(call.key, "B1        ");

    // Users, opened as the user screen opens it (with its own rows): only the six columns.
    const store::ViewDef users = masters::userBrowseSet();
    QStringList fields;
    for (const auto& f : users.fields)
        fields.append(f.name);
    // Compared as a whole, so a column added to the set, logid above all, fails here.
    EXPECT_EQ(fields, (QStringList{"logno", "logname", "deptno", "address", "tel", "telidno"}));
    env->runModal = [](framework::StdForms& f) {
        auto& l = static_cast<framework::BrowseList&>(f);
        ASSERT_TRUE(l.setSortText("名稱"));
        // Az falls between Amy and Bob, so the find stops at Bob.
        ASSERT_TRUE(l.quickFind("Az"));   // no such name: the next one
        EXPECT_EQ(l.list()->fieldIndex("logid"), -1);
        l.pick();
    };
    EXPECT_EQ(registry.openModal(*env, "lookusermarkbrs", {QVariantList{}}).toString().trimmed(), "bob");
}
VN_INSTANTIATE_ENGINES(StaffPickers);

} // namespace
} // namespace vn
