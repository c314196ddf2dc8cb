// The quick find of the document and master browse lists, in every order
// each list offers, reads by an index: none of its statements reads the
// listed table (or a partner's) whole or sorts its rows, so a find costs
// the same on a thousand documents as on a million.

#include "masters/customers.h"
#include "masters/masterbrowse.h"
#include "schema/builtdb.h"
#include "store/cursor.h"
#include "store/sqlitedriver.h"
#include "support/planfixture.h"
#include "support/recordingdesktop.h"
#include "trade/receipt.h"
#include "trade/salesbrowse.h"
#include "trade/tradebrowse.h"
#include "trade/tradeform.h"

#include <sqlite3.h>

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
    // The statements that read rows while `work` runs.
    QStringList readsOf(const std::function<void()>& work)
    {
        sqlite3* db = dynamic_cast<store::SqliteDriver*>(store().connection().driver())->connection();
        QStringList out;
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* p, void* x) -> int {
                if (static_cast<const char*>(x)[0] == '-')
                    return 0;   // a trigger's own statement
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
                const QString text = QString::fromUtf8(sql ? sql : static_cast<const char*>(x));
                sqlite3_free(sql);
                if (text.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)
                    || text.trimmed().startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive))
                    static_cast<QStringList*>(ctx)->append(text);
                return 0;
            },
            &out);
        work();
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        return out;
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
        framework::BrowseList list(*env, l.design, l.set);
        ASSERT_TRUE(list.start()) << l.name;
        for (int i = 0; i < l.design.sorts.size(); ++i) {
            const framework::BrowseSort& sort = l.design.sorts[i];
            SCOPED_TRACE(std::string(l.name) + " / " + sort.label.toStdString());
            ASSERT_TRUE(list.setSort(i));
            const store::ViewField* f = l.set.field(sort.field);
            const store::FieldType type = f ? f->type.type : store::FieldType::C;
            const QString text = sort.kind == framework::SortKind::Date || type == store::FieldType::D ? QStringLiteral("2026")
                                 : sort.kind == framework::SortKind::Number || type == store::FieldType::N || type == store::FieldType::I
                                     ? QStringLiteral("5")
                                     : QStringLiteral("M");
            const QStringList reads = readsOf([&] {
                auto found = list.quickFind(text);
                ASSERT_TRUE(found) << found.message().toStdString();
            });
            ASSERT_FALSE(reads.isEmpty());
            for (const QString& sql : reads) {
                const QString plan = test::queryPlan(store(), sql);
                // A sort of the page's rows alone (chosen by their identities
                // in key order), or of one key's rows, is no sort of the table.
                const bool pageSorted = sql.contains(QStringLiteral("_rid IN (SELECT"));
                for (const QString& step : plan.split(u'\n'))
                    EXPECT_FALSE(step.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")) && !pageSorted)
                        << plan.toStdString() << "\n" << sql.toStdString();
                for (const QString& step : plan.split(u'\n'))
                    EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN")) && !step.contains(QStringLiteral("INDEX")))
                        << plan.toStdString() << "\n" << sql.toStdString();
            }
        }
        list.release();
    }
}

VN_INSTANTIATE_ENGINES(BrowsePlans);

} // namespace
} // namespace vn::trade
