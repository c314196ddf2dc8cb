// The bulk goods picks: `ogoodadd`'s criteria as a table of cases (letter
// case, "%" and "_" typed, blanks, the kind range with a blank end), its
// user columns from the eighth on, repeated fills, select all and none,
// cancel, the read-only quantity and the transfer form taking the ticked
// goods at the out-warehouse's stock; `opgoodadd`'s sales source.

#include "addons/addonsscreens.h"
#include "addons/stocktransfer/stocktransferdoc.h"
#include "addons/stocktransfer/stocktransferform.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/cursor.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "trade/batchpick.h"
#include "trade/goodsbatch.h"
#include "trade/tradescreens.h"

#include <QLineEdit>
#include <QTableWidget>

#include <ostream>

// Tests the windows that pick goods in bulk, from the search criteria up to the lines they put
// into a transfer. The fixture fills a small goods table, registers the screens and replaces modal
// display with a callback, so a test can act as the user inside a window that another form opens.
// Criteria are checked through the query functions, and columns, ticks and results through the
// forms themselves. Expected lists give the goods in code order, and the tests also use that order
// to address rows.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Both overloads stand outside vn::addons because GoogleTest finds PrintTo through the argument's
// own namespace, which for the Qt types is the global one. They make a failed comparison show
// readable text.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

using trade::BatchCriteria;

class BulkPick : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        // A fixed working date keeps anything that depends on today the same on each run.
        g._xtoday = QDate(2026, 12, 1);
        g.setmark("5", core::m5_209_tranmode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        struct G { const char* code; const char* name; const char* kind; const char* size; const char* sup; const char* maker; const char* bar; const char* udc2; };
        // The goods are chosen to tell the criteria apart: "Red" and "red" for letter case, "%"
        // and "_" inside names, a kind K9 that lies beyond the kinds table, and B1 with most
        // fields blank.
        for (const G& x : {G{"A1", "Red box", "K1", "10cm", "S1", "M-1", "111", "XL"}, G{"A2", "red 50% box", "K2", "", "S2", "M-2", "222", "XS"},
                           G{"A3", "blue_box", "K9", "20cm", "S1", "", "333", ""}, G{"B1", "Red cap", "", "", "", "", "", "L"}})
            add("st.goods", {{"goodno", x.code}, {"goodname", x.name}, {"kindno", x.kind}, {"gsize", x.size}, {"supno", x.sup},
                             {"sgoodno", x.maker}, {"gbarcode", x.bar}, {"udcname2", x.udc2}, {"listprice", 10}});
        // K3 has no goods but is the last kind, so it is what a blank kind end is filled with when
        // the pick opens.
        for (const char* k : {"K1", "K2", "K3"})
            add("st.gkind", {{"kindno", k}});
        add("st.dgoods", {{"stno", "W1"}, {"goodno", "A1"}, {"quantity", 4}});
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        // Stands in for showing a modal window: the form goes to drive, and the call returns when
        // drive does. With no drive set it returns at once, so no test waits for a user.
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
        };
        trade::registerScreens(registry);
        registerScreens(registry);
    }
    // A failed query gives its message as the single entry, so the comparison fails and shows the
    // reason in place of a list of codes.
    QStringList codes(const BatchCriteria& c)
    {
        auto rows = trade::bringInGoods(store(), c);
        if (!rows)
            return {rows.message()};
        QStringList out;
        for (const auto& r : *rows)
            out << r.goodno;
        return out;
    }

    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    // Built from g, the store and desktop and pointing at registry. Those three members are
    // declared before it and so are destroyed after it; keep that order.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
    // May be replaced between two picks of one test, since runModal looks it up at each call.
    std::function<void(framework::StdForms&)> drive;
};

TEST_P(BulkPick, EachCriterion)
{
    struct Case {
        const char* what;
        std::function<void(BatchCriteria&)> set;
        QStringList codes;
    };
    // Names match by a contained part with letter case, so "Red" misses "red 50% box", and outer
    // blanks are dropped. The maker's code must match whole. The kind range from blank to K3 takes
    // in B1, which has no kind, and leaves out K9. With a blank end the range is not applied at
    // all: even K1, below the start K2, is listed. The second user field is udcname2, compared
    // from its beginning and with letter case.
    const Case cases[] = {
        {"blanks", [](BatchCriteria&) {}, {"A1", "A2", "A3", "B1"}},
        {"code range", [](BatchCriteria& c) { c.from = "A2"; c.to = "A3"; }, {"A2", "A3"}},
        {"name, letter case", [](BatchCriteria& c) { c.name = "Red"; }, {"A1", "B1"}},
        {"name trimmed", [](BatchCriteria& c) { c.name = "  box "; }, {"A1", "A2", "A3"}},
        {"percent literal", [](BatchCriteria& c) { c.name = "50%"; }, {"A2"}},
        {"underscore literal", [](BatchCriteria& c) { c.name = "e_b"; }, {"A3"}},
        {"size", [](BatchCriteria& c) { c.size = "cm"; }, {"A1", "A3"}},
        {"main supplier", [](BatchCriteria& c) { c.supplier = "S1"; }, {"A1", "A3"}},
        {"maker's code whole", [](BatchCriteria& c) { c.makerCode = "M-"; }, {}},
        {"maker's code", [](BatchCriteria& c) { c.makerCode = "M-2"; }, {"A2"}},
        {"barcode", [](BatchCriteria& c) { c.barcode = "333"; }, {"A3"}},
        {"kind range", [](BatchCriteria& c) { c.kindFrom = ""; c.kindTo = "K3"; }, {"A1", "A2", "B1"}},
        {"kind range, blank end", [](BatchCriteria& c) { c.kindFrom = "K2"; c.kindTo = ""; }, {"A1", "A2", "A3", "B1"}},
        {"user field begins with", [](BatchCriteria& c) { c.userFields = {"", "X"}; }, {"A1", "A2"}},
        {"user field case", [](BatchCriteria& c) { c.userFields = {"", "x"}; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchCriteria criteria;
        // The code range covers all four goods unless a case narrows it, so each case shows the
        // effect of its own criterion.
        criteria.from = "A1";
        criteria.to = "B1";
        c.set(criteria);
        EXPECT_EQ(codes(criteria), c.codes);
    }
}

// With user fields 2 and 4 shown, column 8 is field 2 and column 9 field 4.
TEST_P(BulkPick, TransferPickColumnsFillsAndTicks)
{
    // Marks 221 and 223 switch on user fields 2 and 4; 188 and 204 hold their captions. Captions
    // come back trimmed, so a blank one is empty but its column stays.
    g.setmark("2", 221, "1");
    g.setmark("2", 223, "1");
    g.setmark("2", 188, "尺寸    ");
    g.setmark("2", 204, "        ");
    auto columns = trade::goodsUserColumns(g);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].field, "udcname2");
    EXPECT_EQ(columns[0].caption, "尺寸");
    EXPECT_EQ(columns[1].field, "udcname4");
    EXPECT_EQ(columns[1].caption, "");

    auto made = registry.make(*env, QStringLiteral("ogoodadd"));
    auto* pick = dynamic_cast<trade::GoodsBatchPickForm*>(made.get());
    ASSERT_NE(pick, nullptr);
    ASSERT_TRUE(pick->start({}));
    EXPECT_EQ(pick->criterionEdit("kindto")->text(), "K3");   // blank to the last kind
    // Seven fixed columns and the two user columns. Counted from zero, the first user column is
    // therefore 7.
    EXPECT_EQ(pick->list()->columnCount(), 9);
    EXPECT_EQ(pick->list()->horizontalHeaderItem(7)->text(), "尺寸");
    EXPECT_EQ(pick->list()->horizontalHeaderItem(4)->text(), "本次數量");
    // With K3 as the end, A3 of kind K9 would be left out. Clearing it lifts the kind range, so
    // each fill brings four goods and two fills make eight rows.
    pick->criterionEdit("kindto")->clear();
    ASSERT_TRUE(pick->bringIn());
    ASSERT_TRUE(pick->bringIn());
    ASSERT_EQ(pick->list()->rowCount(), 8);   // each fill appends
    // The second fill's rows follow the first's, every cell filled.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < pick->list()->columnCount(); ++c) {
            ASSERT_NE(pick->list()->item(r + 4, c), nullptr) << r << "," << c;
            EXPECT_EQ(pick->list()->item(r + 4, c)->text(), pick->list()->item(r, c)->text()) << r << "," << c;
        }
    // Row 0 is A1, whose second user field is XL.
    EXPECT_EQ(pick->list()->item(0, 7)->text(), "XL");
    EXPECT_FALSE(pick->list()->item(0, 4)->flags() & Qt::ItemIsEditable);
    pick->tickAll(true);
    const auto all = pick->rows();
    EXPECT_EQ(all.count(), 8);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const auto& r) { return r.ticked; }));
    pick->tickAll(false);
    const auto none = pick->rows();
    EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](const auto& r) { return r.ticked; }));
    // Cancelling must drop both the rows and the result, so that the calling form finds nothing to
    // take over.
    pick->cancel();
    EXPECT_EQ(pick->list()->rowCount(), 0);
    EXPECT_TRUE(pick->pkeyvalue.toList().isEmpty());
}

TEST_P(BulkPick, TransferFormTakesTheTickedGoodsAtTheOutWarehousesStock)
{
    auto made = registry.make(*env, QStringLiteral("tran"));
    auto* f = dynamic_cast<TransferForm*>(made.get());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->start({16, 92}));
    EXPECT_TRUE(f->button("bulkbtn")->isEnabled());
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->document().header().setValues({{"tradeno", "T1"}, {"stno", "W1"}}));
    // Cancelled: nothing comes in.
    drive = [](framework::StdForms& w) {
        if (auto* p = dynamic_cast<trade::GoodsBatchPickForm*>(&w))
            p->cancel();
    };
    f->bulkPick();
    EXPECT_TRUE(messages.shown().contains("S 無資料代入"));
    drive = [](framework::StdForms& w) {
        auto* p = dynamic_cast<trade::GoodsBatchPickForm*>(&w);
        // A failed ASSERT leaves this lambda only. bulkPick then continues with nothing picked,
        // and the comparison of lines below fails as well.
        ASSERT_NE(p, nullptr);
        p->criterionEdit("kindto")->clear();
        ASSERT_TRUE(p->bringIn());
        // Rows follow the goods' codes, so rows 0 and 2 are A1 and A3. The kind end was cleared
        // first because A3 would otherwise not be listed and row 2 would be B1.
        p->list()->item(0, 0)->setCheckState(Qt::Checked);   // A1, 4 at W1
        p->list()->item(2, 0)->setCheckState(Qt::Checked);   // A3, none at W1
        p->ok();
    };
    f->bulkPick();
    store::Cursor& l = f->document().lines();
    QStringList lines;
    // Rows marked as deleted still count in reccount, so they are skipped. Each remaining line
    // becomes code:quantity without decimals. A3 has no stock row at W1 and comes in with 0, not
    // left out.
    for (int r = 0; r < l.reccount(); ++r)
        if (l.state(r) != store::RowState::Deleted)
            lines << l.valueAt(r, l.fieldIndex("goodno")).toString() + u':' + trade::decimalOf(l.valueAt(r, l.fieldIndex("tradeqty"))).toString(0);
    EXPECT_EQ(lines, QStringList({"A1:4", "A3:0"}));
    // Drops the unsaved transfer before the form is closed.
    f->cmdmenu()->abortClick();
    f->release();
    // Gives up ownership, so that made does not destroy the form a second time after its own
    // release.
    made.release();
}

// `opgoodadd`'s second source: the goods the document's customer bought
// in the range, once each; the name contained, case-sensitive.
TEST_P(BulkPick, SalesPickFromTheCustomersSales)
{
    // A1 is sold to C1 twice and must come once. S4 belongs to another customer and S5 lies before
    // November, so A2 and A3 must not appear.
    for (const auto& [no, ctm, goods, date] : {std::tuple{"S1", "C1", "A1", QDate(2026, 11, 5)}, {"S2", "C1", "A1", QDate(2026, 11, 6)},
                                               {"S3", "C1", "B1", QDate(2026, 11, 7)}, {"S4", "C2", "A2", QDate(2026, 11, 7)},
                                               {"S5", "C1", "A3", QDate(2026, 10, 1)}})
        add("st.opitem", {{"tradeno", no}, {"ctmno", ctm}, {"goodno", goods}, {"tradedate", date}, {"tradeqty", 1}});
    struct Case { trade::BatchSource source; const char* name; QStringList codes; };
    // The last case changes the source to the goods table, where the name alone decides within the
    // code range and the letter case still counts.
    for (const Case& c : {Case{trade::BatchSource::SalesLines, "", {"A1", "B1"}}, {trade::BatchSource::SalesLines, "cap", {"B1"}},
                          {trade::BatchSource::SalesLines, "CAP", {}}, {trade::BatchSource::Goods, "Red", {"A1", "B1"}}}) {
        SCOPED_TRACE(c.name);
        // A new work table for each case, so rows from an earlier case cannot appear in the
        // result.
        reporting::ReportTable work = trade::batchWorkTable();
        trade::BatchQuery q;
        q.source = c.source;
        q.goodsFrom = "A1";
        q.goodsTo = "B1";
        q.dateFrom = QDate(2026, 11, 1);
        q.dateTo = QDate(2026, 11, 30);
        q.customer = "C1";
        q.name = QLatin1String(c.name);
        ASSERT_TRUE(trade::bringIn(store(), work, q));
        QStringList got;
        for (int r = 0; r < work.rowCount(); ++r)
            got << work.value(r, u"goodno").toString();
        EXPECT_EQ(got, c.codes);
    }
    auto made = registry.make(*env, QStringLiteral("opgoodadd"));
    auto* pick = dynamic_cast<trade::BatchPickForm*>(made.get());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->sourceChoice()->buttonCount(), 2);
    EXPECT_NE(pick->field("goodname"), nullptr);
}

// The TEST_P cases above are run through this instantiation; without it they would be defined but
// have no parameters to run with.
VN_INSTANTIATE_ENGINES(BulkPick);

} // namespace
} // namespace vn::addons
