// `--touch`: the command line that asks for it, the refusal while no touch
// sales screen is registered, and the screen opened full screen on its own
// whose closing ends the run.
#include "shell/touchstart.h"

#include "framework/registry.h"
#include "framework/stdforms.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

using namespace vn;

namespace {

// Only an argument equal to --touch, in that case and with nothing appended, turns touch mode on,
// wherever it stands after the first argument. In the case with --home followed by --touch it
// still counts, although it stands where a folder would.
TEST(TouchStart, CommandLine)
{
    const struct {
        QStringList args;
        bool touch;
    } cases[] = {
        {{"vornalt"}, false},
        {{"vornalt", "--touch"}, true},
        {{"vornalt", "--home", "/tmp/x", "--touch"}, true},
        {{"vornalt", "--touch=1"}, false},
        {{"vornalt", "--home", "--touch"}, true},
        {{"--touch"}, false},              // the program's own name is never an option
        {{"vornalt", "--TOUCH"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::touchModeRequested(c.args), c.touch) << c.args.join(u' ').toStdString();
}

class Screen : public framework::StdForms {
public:
    using StdForms::StdForms;
};

// Members are initialised in the order they are declared, so g, temp and desktop must stay above
// env, which is built from them. The registry comes after env and is therefore hooked up in the
// constructor body.
struct World {
    core::Globals g;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env{g, *temp.store, desktop};
    framework::ScreenRegistry registry;
    World()
    {
        g.home = temp.dir->path();
        g.padMarks();
        env.registry = &registry;
    }
};

TEST(TouchStart, RefusedWhileTheScreenIsNotRegistered)
{
    World w;
    int ended = 0;
    auto opened = shell::openTouchScreen(w.env, w.registry, [&] { ++ended; });
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.message(), "S 本系統未安裝觸控銷售畫面 tssales,無法以觸控模式啟動");
    // With this mark set the same refusal is expected in English. The second call passes an empty
    // callback, and ended must still be 0 after both.
    w.g.setmark(QStringLiteral("0"), 97, QStringLiteral("!"));
    EXPECT_EQ(shell::openTouchScreen(w.env, w.registry, {}).message(),
              "S The touch sales screen tssales is not installed; the program cannot start in touch mode");
    EXPECT_EQ(ended, 0);
}

TEST(TouchStart, OpensFullScreenAloneAndItsCloseEndsTheRun)
{
    World w;
    QString made;
    // The factory records the name when it runs, so the check on made proves that the screen came
    // from the registry.
    w.registry.add(QLatin1String(shell::kTouchScreenName), [&](framework::FormEnv& e) {
        made = QLatin1String(shell::kTouchScreenName);
        return std::make_unique<Screen>(e, made);
    });
    int ended = 0;
    auto opened = shell::openTouchScreen(w.env, w.registry, [&] { ++ended; });
    ASSERT_TRUE(opened) << opened.message().toStdString();
    framework::StdForms* screen = *opened;
    EXPECT_EQ(made, "tssales");
    EXPECT_TRUE(screen->isWindow());
    EXPECT_EQ(screen->parentWidget(), nullptr);
    EXPECT_TRUE(screen->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(ended, 0);
    // No event loop runs between the release and the check, so the callback has to be called
    // within release() itself, and once.
    screen->release();
    EXPECT_EQ(ended, 1);
    // Carries out pending deferred deletions now, while w, whose env the screen was built on,
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
