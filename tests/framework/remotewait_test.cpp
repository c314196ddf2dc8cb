// A server lookup that keeps failing, ended by the Tab key through its wait
// callback; no widget involved.
#include "framework/remotewait.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "store/tabledef.h"
#include "support/storefixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace vn;
using vn::test::StoreTest;

namespace {

class RemoteWaitTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        g.padMarks();
        // Known to the catalog, never built: every attempt fails.
        store().catalog().addTable(store::TableBuilder("st", "missing").c("k", 4).c("v", 4).build());
    }
    void TearDown() override
    {
        if (installed)
            core::setMessageHandler(previous);
        StoreTest::TearDown();
    }
    // Shows are counted; the key `key` arrives while the wait text number
    // `at` is shown (as a person would press it then).
    void pressWhileShown(int at, int key)
    {
        installed = true;
        previous = core::setMessageHandler([this, at, key](const QString& text) {
            shown.append(text);
            if (shown.size() == at)
                QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            return 0;
        });
    }
    QVariant lookup(const core::RemoteWait& wait)
    {
        return core::getsqlname(g, store(), "x", "st_missing", "k", {"k", "v"}, "v", wait);
    }
    core::Globals g;
    QObject target;
    QStringList shown;
    core::MessageHandler previous;
    bool installed = false;
};

TEST_P(RemoteWaitTest, TabEndsAnUnlimitedLookupAtItsWaitText)
{
    g.setmark(" ", core::m101_sqlnametry, "000");   // no limit: only Tab ends it
    pressWhileShown(3, Qt::Key_Tab);
    framework::TabEndsRemoteWait waiting;
    EXPECT_EQ(lookup(waiting.callback()), QVariant(" "));
    EXPECT_TRUE(waiting.tabPressed());
    EXPECT_EQ(shown, QStringList(3, "C遠端存取中.........#3"));
}

TEST_P(RemoteWaitTest, OtherKeysDoNotEndItAndATabBeforeTheWaitDoesNotCount)
{
    // A Tab pressed before this lookup's wait began belongs to the screen.
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    QCoreApplication::processEvents();
    g.setmark(" ", core::m101_sqlnametry, "004");
    pressWhileShown(2, Qt::Key_Escape);
    framework::TabEndsRemoteWait waiting;
    EXPECT_EQ(lookup(waiting.callback()), QVariant(" "));
    EXPECT_FALSE(waiting.tabPressed());
    EXPECT_EQ(shown.size(), 4);   // main 101's four attempts, each with its text
}

VN_INSTANTIATE_ENGINES(RemoteWaitTest);

} // namespace
