// The quick find of the document and master browse lists, in every order
// each list offers, reads by an index: none of its statements reads the
// listed table (or a partner's) whole or sorts its rows, so a find costs
// the same on a thousand documents as on a million.

#include "masters/customers.h"
#include "masters/masterbrowse.h"
#include "schema/builtdb.h"
#include "support/browseplans.h"
#include "support/recordingdesktop.h"
#include "trade/receipt.h"
#include "trade/salesbrowse.h"
#include "trade/tradebrowse.h"
#include "trade/tradeform.h"

#include "tradestores.h"

namespace vn::trade {
namespace {

class BrowsePlans : public test::BuiltWith<test::buildReceiptStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (store().engine() != store::Engine::SQLite)
            GTEST_SKIP() << "the plans are read from the embedded engine";
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
    }
    core::Globals g;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
};

TEST_P(BrowsePlans, EveryOrderOfEveryListFindsByAnIndex)
{
    struct List {
        const char* name;
        framework::BrowseListDesign design;
        store::ViewDef set;
    };
    const List lists[] = {
        {"sales", salesBrowseDesign(), framework::BrowseList::sortable(salesBrowseSet())},
        {"sales returns", returnBrowseDesign(), returnBrowseSet()},
        {"quotations", quotationBrowseDesign(), quotationBrowseSet()},
        {"requisitions", requisitionBrowseDesign(), requisitionBrowseSet()},
        {"purchases", purchaseBrowseDesign(false), purchaseBrowseSet()},
        {"purchase returns", purchaseBrowseDesign(true), purchaseReturnBrowseSet()},
        {"receipts", settlementBrowseDesign(false), receiptBrowseSet()},
        {"payments", settlementBrowseDesign(true), paymentBrowseSet()},
        {"customers", masters::customerBrowseDesign(), masters::customerBrowseSet()},
        {"suppliers", masters::supplierBrowseDesign(), masters::supplierBrowseSet()},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        framework::BrowseList list(*env, l.design, l.set);
        ASSERT_TRUE(list.start());
        test::expectFindsByAnIndex(store(), list);
        list.release();
    }
}

VN_INSTANTIATE_ENGINES(BrowsePlans);

} // namespace
} // namespace vn::trade
