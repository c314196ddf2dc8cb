#pragma once
// `autondx` ("系統資料索引管理系統"): the data maintenance console over the
// seven databases, on the maintenance panel. It answers "finished" when a
// structure update (or the sample load) ran to its end, so the start-up
// stores the new version only then; anything else answers the empty text.

#include "framework/gendbc.h"
#include "framework/stdforms.h"
#include "settings/dataconsole.h"

class QPushButton;

namespace vn::settings {

inline constexpr char kUpdateFinished[] = "finished";

class AutoNdx : public framework::StdForms {
    Q_OBJECT
public:
    explicit AutoNdx(framework::FormEnv& env);
    framework::GenDbc* gendbc1() const { return m_panel; }
    QPushButton* sampleButton() const { return m_sample; }

    bool sampleLoad();
    bool salesNumberCheck();

    // Whether screens other than this one are open; their unsaved edits
    // would be lost. Unset: every other started form set is looked at.
    std::function<bool()> otherScreensOpen;
    // Ends the program after the sales-number check.
    std::function<void()> endProgram;
    // Asked after every table of a structure update; true cancels it.
    std::function<bool()> cancelled;

protected:
    void afterStart(const QVariantList& args) override;

private:
    ConsoleIo io();
    bool refuseWhileOthersOpen();
    bool runUpdate(const QString& text, bool samples);
    framework::GenDbc* m_panel;
    QPushButton* m_sample;
};

} // namespace vn::settings
