#pragma once
// The two desktops behind every screen: funkxga8x6 (the edition with
// accounting) and funkx8x6 (every other edition), one form set `funstga`.
// Everything a user can do on them is a function here, without widgets; the
// desktop form (desktopform.h) only draws and forwards.
//
//   for (const Hotspot& h : desktopHotspots(desktop, g)) …   // what shows now
//   activateHotspot(h, env, rights, actions);                  // a click
//   DesktopLook look = desktopLook(desktop, g);                 // pictures and labels
//   runUserButton(form, commands, 9, opener);                   // a user button
//
// Every hotspot that opens something tests the right of the function it
// opens (a desktop-only function has its own row in the function table); a
// denied right shows the rights message and opens nothing.

#include "core/backup.h"
#include "shell/menudata.h"

#include <QStringList>
#include <functional>

namespace vn::framework {
class StdForms;
}

namespace vn::shell {

inline const QString kDesktopAccounting = QStringLiteral("funkxga8x6");
inline const QString kDesktopPlain = QStringLiteral("funkx8x6");
inline const QString kDesktopFormset = QStringLiteral("funstga");
// The marker file of the program folder that shows the adjust icon.
inline const QString kServiceMarker = QStringLiteral("sysinit.set");

// "S 使用權限不足,不可使用此功能" in the interface language.
QString noRightMessage(const core::Globals& g);
// Opens a registered screen by name (modally, or modeless when it is
// registered so); a name no screen has shows that its program is not set up.
// False when it did not open.
bool openRegisteredScreen(framework::FormEnv& env, const QString& form, const QVariantList& args, bool modal);

// ---- hotspots ----------------------------------------------------------------

// The hotspots of the desktop that show now: the base layer and each overlay
// whose test holds (the industry's course area, the stock add-on).
QList<Hotspot> desktopHotspots(const QString& desktop, const core::Globals& g);
// The text on a hotspot: a service hotspot's label; for a screen the prompt
// of the running menu's entry for the same function (so the course area
// reads 療程, 課程 or 服務), else the function's name.
QString hotspotLabel(const Hotspot& h, const core::Globals& g);
// Whether the hotspot can be clicked: its screen is registered, or it is an
// add-on switched off, whose click answers with its message (popups, backup,
// exit and 客服 always).
bool hotspotEnabled(const Hotspot& h, const core::Globals& g, const framework::ScreenRegistry* registry);

struct DesktopActions {
    // The exit procedure's question (screens still adding or editing); true
    // when the program may end. Default: confirmExit.
    std::function<bool()> confirmExit;
    // Ends the event loop. Default: the application's quit.
    std::function<void()> endProgram;
    // The weekday backup. Default: backup7.
    std::function<core::BackupOutcome()> backup;
    // Shows a shortcut popup at the mouse. Default: popUpShortcut.
    std::function<void(const QString& popup)> popUp;
    // Releases the caller-ID device (mode "2").
    std::function<void()> releaseCallerId;
};

enum class HotspotOutcome {
    Opened,        // its screen opened (or was asked to open)
    Denied,        // the rights message
    SwitchedOff,   // the add-on's message
    NotAvailable,  // its screen is not registered
    PoppedUp,
    Nothing,       // 客服
    BackedUp,      // the backup ran and the program ends
    Stayed,        // the question was answered No, or the backup did not start
    Ended,
};

HotspotOutcome activateHotspot(const Hotspot& h, framework::FormEnv& env, const RightsAnswer& rights,
                               const DesktopActions& actions);

// ---- window ------------------------------------------------------------------

struct Anchors {
    double top[4] = {0, 0, 0, 0};
    double left[4] = {0, 0, 0, 0};
};
// The four placement anchors from the desktop's top and left, in character units.
Anchors desktopAnchors(const QString& desktop, double top, double left);
void setAnchors(core::Globals& g, const Anchors& a);

// ---- pictures and labels -------------------------------------------------------

struct DesktopLook {
    QString base;                 // the base picture
    QStringList overlays;         // the course-area overlays of the industry
    QString banner;               // the industry banner; empty: none
    QString stock;                // the stock overlay; empty: hidden
    bool headerShown = false;     // banner area M1
    QString header;               // its picture (the own header); empty: none
    bool panelShown = false;      // picture panel m1.jpg
    QString panel;
    bool logoShown = true;
    QString logo;
    QString title;                // "系統:" + the industry's title
    QString version;              // "Ver " + _xverno
    QString credits;
    bool adjustIcon = false;
};
// A picture of the program's picture folder (jpg), or the one the program
// came with when the folder has none.
QString programPicture(const core::Globals& g, const QString& name);
DesktopLook desktopLook(const QString& desktop, const core::Globals& g);
QString desktopTitle(const core::Globals& g);

// The maker's name and telephone on the desktop's credits line; its web
// page is the one the about box links to (settings::kMakerWeb).
inline constexpr auto kVendorName = "Vornalt";
inline constexpr auto kVendorTelephone = "+886-2-2700-0000";
// Opens our web page through `openUrl`; when it fails, the network message.
bool openVendorPage(core::Globals& g, const std::function<bool(const QString& url)>& openUrl);

// ---- user buttons and the adjust icon -----------------------------------------

inline constexpr int kUserButtons = 11;
inline constexpr int kUserCommands = 7;
// The command of user button 1 … 11 (8 to 11 share the seventh), trimmed.
QString userButtonCommand(const QStringList& commands, int button);
// Runs the button's command in the screen-script sandbox over `form`, with
// one function more, openScreen(name), which opens a registered screen
// (its own rights apply). A failure, the empty command included, shows
// "W程式檔" + the command + "未建立,請先建立!". True when it ran.
bool runUserButton(framework::StdForms& form, const QStringList& commands, int button);

// The adjust icon shows while the marker file is in the program folder and,
// with passwords on, only for a user holding the administrator's right.
bool adjustIconShown(const core::Globals& g);
// The adjust icon's click: edits Scr_funstga in the script editor (`edit`
// answers once the editor closed), then compiles it. The messages of each
// outcome are shown; true when the script compiled.
bool adjustDesktopScript(core::Globals& g, const std::function<void(const QString& path)>& edit);

} // namespace vn::shell
