#pragma once
// The first-start industry choice `kxchoice`: on a new installation (0:90
// "!") the program shows only this window. A choice marks the first start
// done (0:90 "1"), stores the industry in main 339 and saves the settings
// file; the program then starts again so the chosen desktop and menu open.

#include "framework/stdforms.h"
#include "store/result.h"

#include <QString>

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::shell {

// Writes the choice ("0" treatment courses, "1" classes, "2" services) and
// saves the settings file. A save that fails leaves both positions as they
// were in memory and answers why.
store::Status saveIndustryChoice(core::Globals& g, const QString& industry);

class IndustryChoice : public framework::StdForms {
    Q_OBJECT
public:
    explicit IndustryChoice(framework::FormEnv& env);

    // A hotspot: saves the choice, says so and closes. False when the save
    // failed (the user has been told; the window stays open).
    bool choose(const QString& industry);
    // The exit picture: asks whether to keep the default; Yes chooses
    // treatment courses, No closes with nothing written.
    void exitClicked();
    // Whether a choice was saved before the window closed.
    bool chosen() const { return m_chosen; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_chosen = false;
};

// The screens of the menus: kxchoice.
void registerMenuScreens(framework::ScreenRegistry& registry);

// Shows the choice modally; true when a choice was saved (the caller then
// starts the program again), false when the window closed without one.
bool runFirstStartChoice(framework::FormEnv& env);

} // namespace vn::shell
