// The adjust button of a screen's toolbar: its own dialog when there is one,
// else the general dialog scr_stdadj on the screen's script (cAdjPrgname).
#include "reporting/adjust.h"
#include "screens.h"
#include "support/messages.h"

#include "reporting/adjustform.h"
#include "reporting/reportscreens.h"

#include <QFileInfo>

using namespace vn;
using namespace vn::framework;

namespace {

// A dialog whose data cannot be opened.
class BrokenDialog : public StdForms {
public:
    explicit BrokenDialog(FormEnv& env) : StdForms(env, "scr_output") {}

protected:
    store::Status openData() override { return store::Status::fail("broken"); }
};

class AdjustButton : public test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped())
            return;
        reports = std::make_unique<reporting::ReportSession>(g, desktop);
        env->reports = reports.get();
        reporting::registerScreens(registry);
        // Two screens' own dialogs, as their areas register them.
        reporting::registerAdjustDialogs(registry, {reporting::adjustrows::screenOnly("scr_ctm", "調整視窗"),
                                                    reporting::adjustrows::dataEntry("scr_output", "銷貨單管理調整劃面",
                                                                                     "銷貨單格式調整(Report)",
                                                                                     reporting::adjustrows::fixed("rpoutfmt7"))});
        env->runModal = [this](StdForms& f) {
            opened.append(f.formsetName());
            if (auto* a = dynamic_cast<reporting::AdjustForm*>(&f)) {
                titles.append(a->windowTitle());
                scripts.append(QFileInfo(a->panel()->screenScriptPath()).fileName());
            }
            f.release();
        };
    }
    std::unique_ptr<reporting::ReportSession> reports;
    QStringList opened, titles, scripts;
};

TEST_P(AdjustButton, FallsBackToTheGeneralDialogOnTheScreensScript)
{
    test::MessageScript msgs;
    // The customer screen has a dialog of its own.
    {
        test::CtmScreen screen(*env);
        ASSERT_TRUE(screen.start());
        screen.cmdmenu->showClick();
        EXPECT_EQ(opened, QStringList{"scr_ctm"});
        EXPECT_TRUE(screen.cmdmenu->cAdjPrgname.isEmpty());
    }
    // The sales document screen has its own dialog too.
    opened.clear();
    test::DocScreen doc(*env);
    ASSERT_TRUE(doc.start());
    doc.cmdmenu->showClick();
    EXPECT_TRUE(doc.cmdmenu->cAdjPrgname.isEmpty());
    EXPECT_EQ(opened, QStringList{"scr_output"});
    EXPECT_EQ(titles.last(), "銷貨單管理調整劃面");
    EXPECT_EQ(scripts.last(), "scr_output.js");
    // A pscrprg naming no dialog: scr_stdadj opens on the screen's own name.
    opened.clear();
    titles.clear();
    doc.cmdmenu->cAdjPrgname.clear();
    doc.pscrprg = "scr_nosuch";
    doc.cmdmenu->showClick();
    EXPECT_EQ(doc.cmdmenu->cAdjPrgname, "Scr_output");
    EXPECT_EQ(opened, QStringList{"scr_output"});
    EXPECT_EQ(titles, QStringList{"調整視窗"});
    EXPECT_TRUE(msgs.shown().isEmpty());
    // A dialog that fails while starting counts as missing.
    opened.clear();
    doc.pscrprg.clear();
    doc.cmdmenu->cAdjPrgname.clear();
    registry.add("scr_output", [](FormEnv& e) { return std::make_unique<BrokenDialog>(e); });
    doc.cmdmenu->showClick();
    EXPECT_EQ(msgs.shown(), QStringList{"Wbroken"});
    EXPECT_EQ(doc.cmdmenu->cAdjPrgname, "Scr_output");
    EXPECT_EQ(scripts.last(), "scr_output.js");
    // Opened directly, it answers the name it was given.
    opened.clear();
    registry.openModal(*env, "SCR_STDADJ", {"Scr_quot"});
    EXPECT_EQ(scripts.last(), "scr_quot.js");
}

VN_INSTANTIATE_ENGINES(AdjustButton);

} // namespace
