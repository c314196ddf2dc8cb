// The goods picker: where its list starts, what it answers, and the stock
// column by the stock add-on.

#include "goodsfixture.h"

#include "framework/picker.h"
#include "masters/goodssettings.h"
#include "masters/seekgood.h"

#include <QTableView>

namespace vn::test {
namespace {

using framework::PickerForm;
using framework::StdForms;

// Drives the "seekgood" picker over three goods rows without showing it. The environment's
// runModal is replaced by a function that receives the form, and pick() installs that function,
// opens the form through the registry and returns the answer as text. On the way it copies the
// listed codes and leaves the state of the quantity column in hiddenStock, which the stock test
// reads after pick() returns. The last test installs a function of its own, because it needs the
// grid's delegate.
class GoodsPickerTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts would still run.
        if (IsSkipped())
            return;
        addGoods("A100", QString::fromUtf8("螺絲"), "M3");
        addGoods("B200", QString::fromUtf8("螺帽"), {}, "12.5");
        addGoods("C300", QString::fromUtf8("墊片"));
    }
    // Opens seekgood with `value` and lets `act` drive it; answers its result.
    QString pick(const QString& value, std::function<void(PickerForm&)> act, QStringList* listed = nullptr)
    {
        // The function captures this call's parameters by reference, so it may run only until
        // pick() returns; the next call replaces it.
        env->runModal = [&](StdForms& f) {
            // The cast to a reference throws if the name opens a form that is not a picker.
            auto& p = dynamic_cast<PickerForm&>(f);
            if (listed)
                for (int r = 0; r < p.list()->reccount(); ++r)
                    listed->append(p.list()->valueAt(r, p.list()->fieldIndex("goodno")).toString());
            hiddenStock = p.showgrid()->grid1()->isColumnHidden(p.list()->fieldIndex("quantity"));
            act(p);
        };
        return registry.openModal(*env, "seekgood", {value, 5, 20}).toString();
    }
    bool hiddenStock = false;
};

TEST_P(GoodsPickerTest, ListsFromTheValueAndAnswersTheCodeAtFullWidth)
{
    struct Case { const char* value; QStringList listed; };
    // The value sets where the list starts and does not filter it: "B" also lists C300. "Z" lies
    // past the last code, so the list is empty and picking row 0 answers NOSHOW.
    for (const Case& c : {Case{"", {"A100", "B200", "C300"}}, Case{"B", {"B200", "C300"}}, Case{"B200", {"B200", "C300"}},
                          Case{"Z", {}}}) {
        QStringList listed;
        const QString answer = pick(c.value, [](PickerForm& p) { p.showgrid()->pick(0); }, &listed);
        EXPECT_EQ(listed, c.listed) << c.value;
        // The answer is padded with blanks to 20 characters: "A100" comes back with 16 blanks
        // after it.
        if (!c.listed.isEmpty())
            EXPECT_EQ(answer, c.listed.first().leftJustified(20, u' ')) << c.value;
        else
            EXPECT_EQ(answer, "NOSHOW");
    }
}

TEST_P(GoodsPickerTest, CancelAnswersNoshow)
{
    EXPECT_EQ(pick("A", [](PickerForm& p) { p.showgrid()->cancel(); }), "NOSHOW");
}

TEST_P(GoodsPickerTest, StockColumnFollowsTheStockAddOn)
{
    for (auto [mark, hidden] : {std::pair{"0", true}, std::pair{"1", false}}) {
        g.setmark(QStringLiteral("5"), masters::m5_155_stock, QString::fromLatin1(mark));
        pick("", [](PickerForm& p) { p.showgrid()->cancel(); });
        EXPECT_EQ(hiddenStock, hidden) << mark;
    }
}

TEST_P(GoodsPickerTest, NameColumnShowsNameAndSpec)
{
    QString shown;
    env->runModal = [&](StdForms& f) {
        auto& p = dynamic_cast<PickerForm&>(f);
        QTableView* grid = p.showgrid()->grid1();
        const QModelIndex i = grid->model()->index(0, p.list()->fieldIndex("goodname"));
        auto* d = dynamic_cast<masters::NameSizeDelegate*>(grid->itemDelegateForColumn(i.column()));
        // A failed assertion leaves this function but not the test; `shown` then stays empty and
        // the comparison at the end fails as well.
        ASSERT_NE(d, nullptr);
        shown = d->shownText(i);
        p.showgrid()->cancel();
    };
    registry.openModal(*env, "seekgood", {"A100", 5, 20});
    EXPECT_EQ(shown, QString::fromUtf8("螺絲 M3"));
}

VN_INSTANTIATE_ENGINES(GoodsPickerTest);

} // namespace
} // namespace vn::test
