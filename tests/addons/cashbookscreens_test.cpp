// The income-and-expense book's screens: each registered on its function
// and opened offscreen from it, refused with passwords on and no rights
// row; the book form's numbering, save, query and browse through its
// windows; the document print's rights from the book form's; the item
// grid's save refusing a code twice; the chooser's OK and cancel; the
// report windows' prefills.

#include "addons/addonsscreens.h"
#include "addons/cashbook/cashbookdoc.h"
#include "addons/cashbook/cashbookform.h"
#include "addons/cashbook/cashbookprints.h"

#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/cmdmenu2.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/kindscreens.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "support/screenfixture.h"
#include "trade/documentqueryforms.h"
#include "trade/tradescreens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QString; inside the test namespaces it would be passed over and a failed comparison would
// not print the readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::addons {
namespace {

using store::Decimal;

class CashBookScreens : public test::BuiltWith<schema::buildAll>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base only returns from that function, so it has to be
        // asked for here before the store is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        // A fixed today lets the new document's date be compared exactly, and puts C00001 on 5
        // March, between K1 and K2, which the date query below relies on.
        g._xtoday = QDate(2024, 3, 5);
        g.setmark("", framework::m113_nocontinue, "1");
        // Mode 0 makes the form number new documents itself with the letter C; the book test
        // switches to mode 1 later to type the number by hand.
        g.setmark("5", core::m5_156_cashmode, "0");
        g.setmark("5", core::m5_157_cashletter, "C");
        // The blank sequence is the starting point from which the first new document becomes
        // C00001.
        add("ga.seqno", {{"casseqno", ""}});
        makeEnv(store());
        trade::registerScreens(registry);
        registerScreens(registry);
    }
    // The tests count on these exact rows: K1 has an income line on A for customer C1 and an
    // expense line on B, K2 has no lines, and K3 has one expense line in February. Adding a line
    // here shifts the row counts expected further down.
    void fill()
    {
        for (auto [no, name] : {std::pair{"A", "房租"}, {"B", "水電"}})
            add("oi.costi", {{"itemno", no}, {"itemname", name}});
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳經辦"}});
        for (auto [no, date] : {std::pair{"K1", QDate(2024, 3, 1)}, {"K2", QDate(2024, 3, 10)}, {"K3", QDate(2024, 2, 1)}})
            add("oi.cash", {{"tradeno", no}, {"datadate", date}});
        add("oi.cashi", {{"tradeno", "K1"}, {"line_no", 1}, {"itemno", "A"}, {"tpricea", 10}, {"datadate", QDate(2024, 3, 1)}, {"ctmno", "C1"}});
        add("oi.cashi", {{"tradeno", "K1"}, {"line_no", 2}, {"itemno", "B"}, {"tpriceb", 4}, {"datadate", QDate(2024, 3, 1)}});
        add("oi.cashi", {{"tradeno", "K3"}, {"line_no", 1}, {"itemno", "B"}, {"tpriceb", 1}, {"datadate", QDate(2024, 2, 1)}});
    }
};

TEST_P(CashBookScreens, EachOpensFromItsFunctionAndIsRefusedWithoutRights)
{
    fill();
    // bar is the window's place under menu pad 16. cash and pcashfmt share 58, so both stand under
    // the same rights.
    struct Case { const char* name; int bar; };
    const Case cases[] = {{"costi", 57}, {"cash", 58},     {"pcashfmt", 58},   {"pchksign", 59}, {"pcashd", 60}, {"pcash", 61},
                          {"pcashlist2", 62}, {"pcashdd", 63}, {"pcashio", 64}, {"pycashi", 65}, {"pycasho", 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* e = registry.entry(QLatin1String(c.name));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, 16);
        EXPECT_EQ(e->function->bar, c.bar);
        auto f = open<framework::StdForms>(QLatin1String(c.name), {16, c.bar});
        ASSERT_TRUE(f && started);
        f->release();
    }
    // These are helper windows and sub-forms, so only their registration is checked; they are not
    // opened here.
    for (const char* name : {"cashsfmt", "lookcash", "lookcashbrs", "seekcash", "seekcosti", "costisel", "scr_cash", "scr_costi", "scr_pcashfmt",
                             "scr_pycasho"})
        EXPECT_TRUE(registry.contains(QLatin1String(name))) << name;
    // Passwords are turned on without any setUr call, so no window has a rights row. The same
    // names and positions opened above, which leaves the missing rights as the only difference.
    g.setmark("", core::m40_password, "1");
    g.rightsMode = core::Globals::RightsMode::UserTable;
    for (const Case& c : cases) {
        auto denied = open<framework::StdForms>(QLatin1String(c.name), {16, c.bar});
        EXPECT_FALSE(started) << c.name;
    }
}

TEST_P(CashBookScreens, BookFormNumbersSavesAndFindsThroughItsWindows)
{
    fill();
    auto f = open<CashForm>(QStringLiteral("cash"), {16, 58});
    ASSERT_TRUE(f && started);
    // Read from the header on each call, because new, query and browse all move the document;
    // trimmed so that padding in the stored code does not matter.
    auto number = [&] { return f->document().header().value("tradeno").toString().trimmed(); };
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // The number is given when the entry is begun, not when it is saved, and the save below must
    // keep the same one.
    EXPECT_EQ(number(), "C00001");
    EXPECT_FALSE(f->findChild<framework::FGetKey*>("tradeno")->isEnabled());
    EXPECT_EQ(f->document().header().value("datadate").toDate(), g._xtoday);
    // This reference is used again after the second newClick, so the document has to go on using
    // the same lines cursor object.
    store::Cursor& l = f->document().lines();
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"line_no", 1}, {"itemno", "A"}, {"tpricea", QVariant::fromValue(Decimal(25))}}));
    ASSERT_TRUE(f->document().header().setValue("salesno", "S1"));
    f->refreshForm();
    EXPECT_EQ(f->staffName()->text(), QStringLiteral("陳經辦"));
    EXPECT_TRUE(f->findChild<QPushButton*>("calendar")->isEnabled());
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(number(), "C00001");
    // pcondflag is 2 once the document is saved and 1 while a new entry is open; the refused save
    // below must therefore leave it at 1.
    EXPECT_EQ(f->pcondflag, 2);
    EXPECT_FALSE(f->findChild<QPushButton*>("calendar")->isEnabled());
    // Typed numbers: a number stored already is refused and the entry stays.
    g.setmark("5", core::m5_156_cashmode, "1");
    ASSERT_TRUE(f->cmdmenu()->newClick());
    EXPECT_TRUE(f->findChild<framework::FGetKey*>("tradeno")->isEnabled());
    ASSERT_TRUE(f->document().header().setValue("tradeno", "K1"));
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"line_no", 1}, {"itemno", "B"}, {"tpriceb", QVariant::fromValue(Decimal(3))}}));
    // K1 comes from fill(), so the typed number clashes. The line entered must survive the
    // refusal, so that the user can correct the number without typing everything again.
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->document().lines().reccount(), 1);
    f->cmdmenu()->abortClick();
    // The query: a date range listed per line, the pick becomes current.
    drive = [](framework::StdForms& w) {
        // The callback meets more than one kind of window during one query: the condition form
        // first, then the list of hits. The casts tell them apart, and a window of neither kind is
        // left alone.
        if (auto* q = dynamic_cast<CashQueryForm*>(&w)) {
            q->fromEdit()->setText(w.g().dateText(QDate(2024, 3, 1)));
            q->toEdit()->setText(w.g().dateText(QDate(2024, 3, 10)));
            q->ok();
        } else if (auto* list = dynamic_cast<trade::DocumentListForm*>(&w)) {
            // K1 twice (two lines), K2 once without lines; C00001 is dated the 5th.
            EXPECT_EQ(list->list()->rowCount(), 4);
            // Rows count from zero, so 3 is the last of the four, the one holding K2. K3 is
            // outside the range, being dated 1 February.
            list->pick(3);
        }
    };
    f->query();
    EXPECT_EQ(number(), "K2");
    // Cancelled: the form stays; a typed number answers at once.
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<CashQueryForm*>(&w))
            q->cancel();
    };
    f->query();
    EXPECT_EQ(number(), "K2");
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<CashQueryForm*>(&w)) {
            q->numberEdit()->setText("K3");
            // Setting the text moves no focus, so the handler for leaving the field is called by
            // hand. It locks the date range, because a typed number makes the range irrelevant.
            q->numberLeft();
            EXPECT_FALSE(q->fromEdit()->isEnabled());
            q->ok();
        }
    };
    f->query();
    EXPECT_EQ(number(), "K3");
    // The browse list over every line, its dates sorted as dates.
    drive = [](framework::StdForms& w) {
        if (auto* b = dynamic_cast<framework::BrowseList*>(&w)) {
            // One row for each line: two of K1, one of K3 and one of C00001. K2 has no lines and
            // is absent here, although the query listed it.
            EXPECT_EQ(b->list()->reccount(), 4);
            // By date: K3 (February) first, then the March lines.
            ASSERT_TRUE(b->setSortText(QStringLiteral("傳票日期")));
            EXPECT_EQ(b->list()->valueAt(0, b->list()->fieldIndex("tradeno")).toString(), "K3");
            ASSERT_TRUE(b->setSortText(QStringLiteral("收支單號")));
            ASSERT_TRUE(b->quickFind(QStringLiteral("K1")));
            b->pick();
        }
    };
    f->browse();
    EXPECT_EQ(number(), "K1");
    EXPECT_EQ(f->document().lineShows(0, "itemname").toString(), QStringLiteral("房租"));
    EXPECT_EQ(f->document().lineShows(0, "ctmname").toString(), QStringLiteral("王小明"));
}

TEST_P(CashBookScreens, DocumentPrintTakesTheBookFormsRights)
{
    fill();
    g.setmark("", core::m40_password, "1");
    g.rightsMode = core::Globals::RightsMode::UserTable;
    // The rights are a string of ten flags. A 0 in the sixth place forbids print and preview
    // together, and a 0 in the seventh forbids the page settings.
    struct Case { const char* rights; bool print; bool adjust; };
    for (const Case& c : {Case{"1111111111", true, true}, Case{"1111101111", false, true}, Case{"1111110111", true, false}}) {
        SCOPED_TRACE(c.rights);
        g.setUr(16, 58, QLatin1String(c.rights));
        // The print is opened with a document number instead of a menu position, so it has to find
        // its rights under 16, 58 by itself.
        auto p = open<PcashfmtForm>(QStringLiteral("pcashfmt"), {QStringLiteral("K1")});
        ASSERT_TRUE(p && started);
        EXPECT_EQ(p->number->text().trimmed(), "K1");
        EXPECT_FALSE(p->number->isEnabled());
        EXPECT_EQ(!p->prtseter()->prtbtn()->isForbidden(), c.print);
        EXPECT_EQ(!p->prtseter()->prvbtn()->isForbidden(), c.print);
        EXPECT_EQ(!p->prtseter()->prgsetbtn()->isForbidden(), c.adjust);
        auto report = p->build();
        ASSERT_TRUE(report);
        // K1 has only two lines, so build() must fill the sheet up to ten rows.
        EXPECT_EQ(report->rows.rowCount(), 10);
        p->release();
    }
}

TEST_P(CashBookScreens, ItemGridRefusesACodeTwiceInsideTheSave)
{
    fill();
    auto f = open<masters::CodeTableForm>(QStringLiteral("costi"), {16, 57});
    ASSERT_TRUE(f && started);
    EXPECT_TRUE(f->cmdmenu()->prnbtn()->isForbidden());
    EXPECT_TRUE(f->cmdmenu()->seabtn()->isForbidden());
    ASSERT_TRUE(f->cmdmenu()->editClick());
    store::Cursor* c = f->table();
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValues({{"itemno", "A"}, {"itemname", "again"}, {"defset", 1}}));
    messages.answer(0);
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    // Still the two items of fill(): the refused save must leave no trace of the second A in the
    // table.
    EXPECT_EQ(firstColumn("SELECT count(*) FROM oi.costi"), QStringList({"2"}));
    // A blank code is dropped; a new code is stored.
    f->cmdmenu()->abortClick();
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // Fetched again after the abort and the new edit, so that nothing rests on the earlier pointer
    // still being valid.
    c = f->table();
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValues({{"itemno", "C"}, {"plantype", QStringLiteral("一季一次")}}));
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(firstColumn("SELECT itemno FROM oi.costi ORDER BY itemno"), QStringList({"A", "B", "C"}));
    // An item on book lines is not deleted.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    c = f->table();
    // A and B both occur on book lines and C does not, so the row deleted here has to be one of
    // the first two for the refusal to mean anything.
    ASSERT_TRUE(c->go(1));
    ASSERT_TRUE(c->deleteCurrent());
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_EQ(firstColumn("SELECT itemno FROM oi.costi ORDER BY itemno"), QStringList({"A", "B", "C"}));
}

TEST_P(CashBookScreens, ChooserAnswersTheTickedItemsAndCancelEmptiesThem)
{
    // selmark carries the ticks the window opens with. The padded "A " checks that codes are
    // trimmed before they are joined.
    const QVariantList rows{QVariantMap{{"itemno", "A "}, {"itemname", "房租"}, {"selmark", 1}},
                            QVariantMap{{"itemno", "B"}, {"itemname", "水電"}, {"selmark", 0}},
                            QVariantMap{{"itemno", "C"}, {"itemname", "雜支"}, {"selmark", 1}}};
    // The explicit QVariant passes the whole list as one argument; without the wrapping the three
    // rows could arrive as three arguments.
    auto f = open<CostiSelForm>(QStringLiteral("costisel"), QVariantList{QVariant(rows)});
    ASSERT_TRUE(f && started);
    EXPECT_EQ(f->grid()->rowCount(), 3);
    f->ok();
    // A comma follows every code, the last one included, so a reader that splits this text gets an
    // empty piece at the end.
    EXPECT_EQ(f->lcItem_str, "A,C,");
    EXPECT_EQ(f->pkeyvalue.toString(), "A,C,");
    auto g2 = open<CostiSelForm>(QStringLiteral("costisel"), QVariantList{QVariant(rows)});
    g2->setTicked(0, false);
    g2->setTicked(2, false);
    g2->ok();
    // OK with nothing ticked also answers an empty text, so lcItem_str alone cannot tell it from a
    // cancel; the NOSHOW in pkeyvalue below does.
    EXPECT_EQ(g2->lcItem_str, QString());
    auto cancelled = open<CostiSelForm>(QStringLiteral("costisel"), QVariantList{QVariant(rows)});
    cancelled->lcItem_str = QStringLiteral("A,");
    cancelled->cancel();
    EXPECT_EQ(cancelled->lcItem_str, QString());
    EXPECT_EQ(cancelled->pkeyvalue.toString(), "NOSHOW");
}

TEST_P(CashBookScreens, ReportWindowsPrefillTheirRanges)
{
    fill();
    auto list = open<CashPeriodWindow>(QStringLiteral("pcashlist2"), {16, 62});
    ASSERT_TRUE(list && started);
    // The range runs from the earliest to the latest document. K2 sets the upper end without
    // having any line, so the dates come from the documents and not from their lines.
    EXPECT_EQ(list->period().from, QDate(2024, 2, 1));
    EXPECT_EQ(list->period().to, QDate(2024, 3, 10));
    // One window class serves several reports and creates only the controls a report needs: items
    // stays null here, while goods exists for pcashd below.
    EXPECT_EQ(list->items, nullptr);
    auto detail = open<CashPeriodWindow>(QStringLiteral("pcashd"), {16, 60});
    ASSERT_TRUE(detail && started);
    EXPECT_EQ(detail->period().itemFrom.trimmed(), "A");
    EXPECT_EQ(detail->period().itemTo.trimmed(), "B");
    EXPECT_NE(detail->goods, nullptr);
    auto r = detail->build();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows.rowCount(), 3);
    for (const char* type : {"0", "2"}) {
        g.setmark("", core::m31_datetype, type);
        auto year = open<MonthlyAnalysisWindow>(QStringLiteral("pycasho"), {16, 66});
        ASSERT_TRUE(year && started);
        // Date type 0 shows the year of the Republic calendar, 2024 - 1911 = 113, and type 2 the
        // western year. The analysis must find the same data from either form.
        EXPECT_EQ(year->year->text(), type[0] == '0' ? "113" : "2024");
        auto analysis = year->build();
        ASSERT_TRUE(analysis) << analysis.message().toStdString();
        EXPECT_EQ(analysis->rows.rowCount(), 1);   // B's expense; A has income only
    }
}

VN_INSTANTIATE_ENGINES(CashBookScreens);

} // namespace
} // namespace vn::addons
