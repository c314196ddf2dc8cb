// A running statement stopped at the user's request, on both engines.

#include "store/cancel.h"
#include "store/store.h"
#include "store/transaction.h"
#include "support/storefixture.h"

#include <QElapsedTimer>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using namespace vn;
using store::CancelFlag;
using store::CancelScope;
using store::CancelWatch;

namespace {

// Counts to a billion: far longer than any test may wait.
const QString kLong = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) "
                                     "SELECT count(*) FROM n");

class StoreCancel : public test::StoreTest {};

TEST_P(StoreCancel, ALongStatementStopsWhenThePumpOrAnotherThreadCancels)
{
    // In the second round the pump only counts, so the stop can come from nowhere but the other
    // thread.
    for (const bool fromThread : {false, true}) {
        auto flag = std::make_shared<CancelFlag>();
        int pumped = 0;
        QElapsedTimer clock;
        clock.start();
        CancelWatch watch{flag, [&] {
                              // The progress window's event loop: its cancel button after 150 ms.
                              ++pumped;
                              if (!fromThread && clock.elapsed() > 150)
                                  flag->cancel();
                          },
                          20};
        std::thread other;
        if (fromThread)
            other = std::thread([flag] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                flag->cancel();
            });
        // Called on the spot, so the scope ends as soon as the statement returns while the result
        // lives on for the checks.
        store::Result<QVariant> r = [&] {
            CancelScope scope(store(), watch);
            return store().scalar(kLong);
        }();
        // Joined before the first ASSERT, which returns from the test on failure: destroying a
        // thread that is still joinable ends the whole program.
        if (other.joinable())
            other.join();
        ASSERT_FALSE(r.isOk()) << fromThread;
        EXPECT_EQ(r.message(), store::cancelledText(store().english())) << r.message().toStdString();
        EXPECT_LT(clock.elapsed(), 5000) << fromThread;
        EXPECT_GT(pumped, 0) << fromThread;
        // The watch is gone with its scope: the store works as before.
        auto after = store().scalar(QStringLiteral("SELECT 1 + 1"));
        ASSERT_TRUE(after.isOk()) << after.message().toStdString();
        EXPECT_EQ(after->toInt(), 2);
    }
}

TEST_P(StoreCancel, ACancelledStatementRollsBackTheCallersTransactionAndLaterOnesDoNotRun)
{
    // Created outside the transaction, so the table outlives the rollback and its rows can be
    // counted.
    ASSERT_TRUE(store().run(QStringLiteral("CREATE TABLE st.cancelprobe (n INTEGER)")).isOk());
    auto flag = std::make_shared<CancelFlag>();
    // The pump may already run during the first statements. Until this is set it leaves the flag
    // alone, so the transaction opens and the first insert succeeds.
    bool armed = false;
    {
        CancelScope scope(store(), {flag, [&] {
                                        if (armed)
                                            flag->cancel();
                                    },
                                    0});
        // Declared after the scope and so destroyed before it: the rollback runs while the flag is
        // still set and has to go through nevertheless. The depth of 0 and the empty table below
        // show that it did.
        store::Transaction tx(store());
        ASSERT_TRUE(tx);
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.cancelprobe (n) VALUES (1)")).isOk());
        armed = true;
        EXPECT_FALSE(store().scalar(kLong).isOk());
        // Once cancelled, the selection's next statements fail at once.
        const store::Status next = store().run(QStringLiteral("INSERT INTO st.cancelprobe (n) VALUES (2)"));
        ASSERT_FALSE(next.isOk());
        EXPECT_EQ(next.message(), store::cancelledText(false));
        // The transaction is left without commit: its guard rolls it back.
    }
    EXPECT_EQ(store().transactionDepth(), 0);
    auto count = store().scalar(QStringLiteral("SELECT count(*) FROM st.cancelprobe"));
    ASSERT_TRUE(count.isOk()) << count.message().toStdString();
    EXPECT_EQ(count->toInt(), 0);
    // The flag stays cancelled, but its scope has ended, so the store takes statements again.
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.cancelprobe (n) VALUES (3)")).isOk());
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.cancelprobe"))->toInt(), 1);
}

TEST_P(StoreCancel, AWatchLeftUnsetChangesNothingAndItsPumpCannotRunStatements)
{
    auto flag = std::make_shared<CancelFlag>();
    int pumped = 0;
    // Empty until the pump has tried its statement, so the last check tells a refusal from a pump
    // that never ran. Only the first try is recorded.
    std::optional<bool> nestedRan;
    CancelScope scope(store(), {flag, [&] {
                                    // The connection is busy: a statement from the pump is refused.
                                    if (!nestedRan)
                                        nestedRan = store().scalar(QStringLiteral("SELECT 1")).isOk();
                                    ++pumped;
                                },
                                0});
    // Long enough for the pump to be called, yet it ends by itself. The full count of 20000 shows
    // that the refused statement did not disturb the running one.
    auto r = store().scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                           "SELECT count(*) FROM n"));
    ASSERT_TRUE(r.isOk()) << r.message().toStdString();
    EXPECT_EQ(r->toInt(), 20000);
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(nestedRan, std::optional<bool>(false));
}

VN_INSTANTIATE_ENGINES(StoreCancel);

} // namespace
