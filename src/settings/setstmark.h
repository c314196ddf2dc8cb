#pragma once
// `setstmark`: the system settings screen (form set `setmark`). Modal, in
// editing mode from the start; seven pages built from the table of named
// positions; the current numbers written to their counters when a field is
// left; confirm runs saveSystemSettings, quit writes no setting.

#include "settings/positionform.h"

#include <QColor>

namespace vn::reporting {
class AdjustActions;
}

namespace vn::settings {

// Checks a settings screen cannot make itself: the program session owns them
// and fills them (the password lock-out check lives with the login), and
// hands them to the screens through the areas' registrations. A screen given
// none makes no such check.
struct SettingsHooks {
    // The reason passwords may not be switched on ([15] "啟動密碼"), or empty.
    std::function<QString(store::Store& st, const core::Globals& g)> passwordSwitchProblem;
    // Main 339 as the program started with it: the industry captions follow
    // it, so a changed industry shows after the restart the save asks for.
    std::optional<QString> industryAtStart;
    // Whether the logged-in user holds the right of "系統參數設定", which
    // editing the formula and adjustment scripts needs while passwords are on.
    std::function<bool(const core::Globals& g)> maySetSystem;
    // "簡訊餘額查詢" of the add-on settings: the SMS gateway client's balance
    // query (the message to show, empty when none is shown).
    std::function<QString(const core::Globals& g)> smsBalance;
};
// Scripts may be edited: always with passwords off; with passwords on only
// when the rights hook says so (no hook: nobody).
bool mayEditSettingsScripts(const core::Globals& g, const SettingsHooks* hooks);
// Edits a settings script and compiles it, with `actions` or the desktop's editor.
void editSettingsScript(framework::FormEnv& env, reporting::AdjustActions* actions, const QString& path);
// Called once at start, after the settings are read.
void rememberStartupIndustry(SettingsHooks& hooks, const core::Globals& g);

// The industry's word of main 339 as start-up derives it.
QString industryWordOf(const QString& industry);
// The caption of the course numbering page for main 339.
QString coursePageCaption(const QString& industry);
// Caption of a row of that page (first series "[01]服務消費" for services).
QString courseSeriesCaption(const PositionRow& row, const QString& industry, const QString& word);

// Colour numbers as the settings file keeps them (red + 256 green + 65536 blue).
QColor colourOf(int rgb);
int rgbOf(const QColor& c);

class SetStMark : public PositionForm {
    Q_OBJECT
public:
    explicit SetStMark(framework::FormEnv& env, const SettingsHooks* hooks = nullptr);

    // What the controls hold now, program values included.
    FormValues currentValues() const override;
    // The confirm button: false when refused (the message has been shown).
    bool confirm();
    // The colour button; `chooseColour` answers the picked colour or an invalid one.
    std::function<QColor(const QColor& preset)> chooseColour;
    void pickColour();

protected:
    void load() override;

private:
    QColor m_sample;
    const SettingsHooks* m_hooks;
};

} // namespace vn::settings
