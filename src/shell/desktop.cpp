/*
 * Works out what a desktop shows from menuData(), the settings and the picture files, and carries
 * out what its hotspots, user buttons and adjust icon do. desktopHotspots() selects the rows of
 * one desktop, desktopLook() turns their pictures into layers, and activateHotspot() runs a click
 * and reports the outcome. Rights and program-wide actions are passed in as callbacks, and an
 * action left unset falls back to the program's own. Screens open through env.registry, under the
 * name screenNow() gives for the current settings where hotspots are concerned.
 */
#include "shell/desktop.h"

#include "settings/aboutbox.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "framework/scripthost.h"
#include "framework/stdforms.h"
#include "reporting/exportscript.h"
#include "shell/exit.h"
#include "shell/menubar.h"
#include "shell/programfolder.h"
#include "shell/rights.h"
#include "store/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vn::shell {

namespace {

// Refuses when in doubt: a missing function number or a missing rights callback counts as no
// right, just like an answer that begins with 0.
bool denied(const RightsAnswer& rights, const QString& funno)
{
    return funno.isEmpty() || !rights || rights(funno).startsWith(u'0');
}

QString programMissingMessage(const core::Globals& g, const QString& name)
{
    return store::uiText(g.english(), "W程式檔", "WThe program ") + name
           + store::uiText(g.english(), "未建立,請先建立!", " has not been set up; please set it up first!");
}

// The folder of the own pictures as the settings give it: trimmed, with a
// separator at its end; empty means the program folder.
QString ownFolder(const core::Globals& g)
{
    QString folder = g.getNmark(QStringLiteral("0"), m0_1_ownfolder, 40).trimmed();
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The one function user-button commands have beyond the screen-script
// sandbox: opening a registered screen by its form name.
class ScreenOpener : public QObject {
    Q_OBJECT
public:
    // Script code can call openScreen() because Q_INVOKABLE puts it into the meta-object. Q_OBJECT
    // in a .cpp file is also why desktop.moc is included at the end.
    explicit ScreenOpener(framework::FormEnv& env) : m_env(env) {}
    Q_INVOKABLE bool openScreen(const QString& name)
    {
        const QString form = name.trimmed();
        if (!m_env.registry || !m_env.registry->contains(form)) {
            // An unknown name becomes an error of the script, which runUserButton() then logs and
            // reports, instead of a message box from here.
            scripting::throwScriptError(this, QStringLiteral("no screen named ") + form, scripting::ScriptError::ReferenceError);
            return false;
        }
        // The screen's own function gives its rights; a refusal is told by the screen.
        return m_env.registry->open(m_env, form, {}) != nullptr;
    }

private:
    // Held by reference: an opener is made for one command run and must not outlive the form's
    // environment.
    framework::FormEnv& m_env;
};

// Gives the opener's method a plain name; on the command's first line so
// that a failure names the command's own line.
const char* kOpenerPrelude = "var openScreen = function (name) { return vnDesktop.openScreen(name); }; ";

} // namespace

QString noRightMessage(const core::Globals& g)
{
    return store::uiText(g.english(), "S 使用權限不足,不可使用此功能", "S You have no right to use this function");
}

bool openRegisteredScreen(framework::FormEnv& env, const QString& form, const QVariantList& args, bool modal)
{
    if (!env.registry || !env.registry->contains(form)) {
        core::msgbox(env.g, programMissingMessage(env.g, form));
        return false;
    }
    // Only a modal call can tell whether the screen started. The other way returns true as soon as
    // the form is known to the registry.
    if (modal) {
        bool started = false;
        (void)env.registry->openModal(env, form, args, &started);  // unused
        return started;
    }
    (void)env.registry->open(env, form, args);  // unused
    return true;
}

// ---- hotspots ------------------------------------------------------------------

QList<Hotspot> desktopHotspots(const QString& desktop, const core::Globals& g)
{
    // The rows keep the order of the menu data, which desktopLook() relies on for stacking its
    // overlays. A row without a show condition belongs to the desktop under all settings.
    QList<Hotspot> out;
    for (const Hotspot& h : menuData().hotspots)
        if (h.desktop.compare(desktop, Qt::CaseInsensitive) == 0 && (h.show.isEmpty() || settingHolds(g, h.show)))
            out.append(h);
    return out;
}

QString hotspotLabel(const Hotspot& h, const core::Globals& g)
{
    switch (h.kind) {
    case HotspotKind::Service:
    case HotspotKind::Backup:
    case HotspotKind::Exit:
    case HotspotKind::Nothing:
        return h.label;
    case HotspotKind::Popup:
        // Any popup other than gamenu takes the second label, so a further popup menu would need a
        // case of its own.
        return h.opens == u"gamenu" ? store::uiText(g.english(), "會計報表", "Accounting reports")
                                    : store::uiText(g.english(), "分錄轉帳", "Journal transfer");
    case HotspotKind::Screen:
        break;
    }
    // A screen's label comes from the menu variant in use, so that hotspot and menu agree.
    // remove() takes out all blanks of the prompt, not just those at its ends.
    for (const MenuItem& i : chooseMenuVariant(g).items)
        if (i.kind == MenuItemKind::Entry && i.funno == h.funno)
            return QString(i.prompt).remove(u' ');
    // Reached when the menu variant has no entry for the function; the screen's form name is the
    // last resort, so a label is found even for a function number neither list knows.
    for (const FunctionRow& f : functionTable())
        if (f.funno == h.funno)
            return shownFunctionName(g, f.funname);
    return h.opens;
}

bool hotspotEnabled(const Hotspot& h, const core::Globals& g, const framework::ScreenRegistry* registry)
{
    // Popup, backup, exit and empty hotspots open no registered screen by themselves, so the
    // registry has no say in them.
    if (h.kind != HotspotKind::Screen && h.kind != HotspotKind::Service)
        return true;
    // An add-on that is switched off answers a click with its message.
    if (h.kind == HotspotKind::Service && !h.condition.isEmpty() && !h.message.isEmpty() && !settingHolds(g, h.condition))
        return true;
    // Asks for the name after screenNow(), the same one activateHotspot() opens; testing h.opens
    // itself could enable a hotspot whose actual screen is not registered.
    return registry && registry->contains(screenNow(h.opens, g));
}

HotspotOutcome activateHotspot(const Hotspot& h, framework::FormEnv& env, const RightsAnswer& rights,
                               const DesktopActions& actions)
{
    core::Globals& g = env.g;
    // Each action can be replaced by the caller, for instance to click through the exit without a
    // question or without ending the process.
    const auto confirm = [&] { return actions.confirmExit ? actions.confirmExit() : confirmExit(g); };
    const auto end = [&] {
        if (actions.endProgram)
            actions.endProgram();
        else
            QCoreApplication::quit();
    };
    const auto refuse = [&] {
        core::msgbox(g, noRightMessage(g));
        return HotspotOutcome::Denied;
    };
    switch (h.kind) {
    case HotspotKind::Nothing:
        return HotspotOutcome::Nothing;
    case HotspotKind::Popup:
        // No right is checked for the popup itself; the default menu is handed the rights callback
        // along with its name.
        if (actions.popUp)
            actions.popUp(h.opens);
        else
            popUpShortcut(h.opens, env, rights);
        return HotspotOutcome::PoppedUp;
    // Leaving needs no right. The caller-ID device is released only after the user has agreed, so
    // a click that ends in Stayed leaves the poll working.
    case HotspotKind::Exit:
        if (!confirm())
            return HotspotOutcome::Stayed;
        if (actions.releaseCallerId)
            actions.releaseCallerId();
        end();
        return HotspotOutcome::Ended;
    case HotspotKind::Backup: {
        if (denied(rights, h.funno))
            return refuse();
        // The unsaved entries are asked about before anything is closed.
        if (!confirm())
            return HotspotOutcome::Stayed;
        const core::BackupOutcome done = actions.backup ? actions.backup() : core::backup7(g, env.store);
        // Only a backup that did not start keeps the program running. Every other outcome goes on
        // to the release and the end, and is reported as BackedUp.
        if (done == core::BackupOutcome::NotStarted)
            return HotspotOutcome::Stayed;
        if (actions.releaseCallerId)
            actions.releaseCallerId();
        end();
        return HotspotOutcome::BackedUp;
    }
    case HotspotKind::Service:
        // A switched-off add-on gives its message before rights are looked at, so a user without
        // the right sees it too. One that is switched on falls through to the checks it shares
        // with plain screens.
        if (!h.condition.isEmpty() && !settingHolds(g, h.condition)) {
            core::msgbox(g, h.message);
            return HotspotOutcome::SwitchedOff;
        }
        [[fallthrough]];
    case HotspotKind::Screen:
        break;
    }
    // The right comes before availability: without it the user gets the refusal even for a screen
    // that is not registered, while NotAvailable is returned without a message.
    if (denied(rights, h.funno))
        return refuse();
    const QString screen = screenNow(h.opens, g);
    // This also guards the env.registry calls below against a null registry. The one case in which
    // a service counts as enabled without a registry, a switched-off add-on, has already returned
    // above.
    if (!hotspotEnabled(h, g, env.registry))
        return HotspotOutcome::NotAvailable;
    if (h.kind == HotspotKind::Service) {
        // The four globals outlive a single screen, so they are emptied to keep an earlier
        // recipient out of addmail. The commas make the four calls one statement under the if.
        QVariantList args;
        if (screen == u"addmail")
            g.cTtype.clear(), g.cTno.clear(), g.cTname.clear(), g.cEmail.clear();
        else if (screen == u"addmsg2")
            args = {QString()};   // no mobile number yet
        (void)env.registry->open(env, screen, args);  // unused
        return HotspotOutcome::Opened;
    }
    // With passwords off a screen opens without a pair, except where the
    // data says it passes its pair always (the sales documents).
    const bool passwordsOn = g.getmark(core::m40_password, 1) == u"1";
    // Both numbers must be above 0 to form a pair. With passwords on, pad 3 and bar 2 go through
    // openFromMenu(); with pad 0 the screen opens without a pair, even where pairAlways is set.
    if ((passwordsOn || h.pairAlways) && h.pad > 0 && h.bar > 0)
        (void)env.registry->openFromMenu(env, screen, h.pad, h.bar);  // unused
    else
        (void)env.registry->open(env, screen, {});  // unused
    return HotspotOutcome::Opened;
}

// ---- window ---------------------------------------------------------------------

Anchors desktopAnchors(const QString& desktop, double top, double left)
{
    // Offsets are added to the desktop's corner. From top 10 and left 20 the second anchor is
    // 13.75 and 20.8 on the accounting desktop, 20.5 on others; the third is 14.8 and 30.63 on
    // both.
    const bool accounting = desktop.compare(kDesktopAccounting, Qt::CaseInsensitive) == 0;
    Anchors a;
    a.top[0] = top, a.left[0] = left;
    a.top[1] = top + 3.75, a.left[1] = left + (accounting ? 0.8 : 0.5);
    a.top[2] = top + 4.80, a.left[2] = left + 10.63;
    a.top[3] = top + 10, a.left[3] = left;
    return a;
}

void setAnchors(core::Globals& g, const Anchors& a)
{
    // The globals count from 1, the arrays from 0: index 0 goes to _xtop1 and _xleft1.
    g._xtop1 = a.top[0], g._xleft1 = a.left[0];
    g._xtop2 = a.top[1], g._xleft2 = a.left[1];
    g._xtop3 = a.top[2], g._xleft3 = a.left[2];
    g._xtop4 = a.top[3], g._xleft4 = a.left[3];
}

// ---- pictures and labels ----------------------------------------------------------

QString programPicture(const core::Globals& g, const QString& name)
{
    // A picture in the pictures folder takes the place of the supplied one of the same name. The
    // path into the resource folder is returned without a look whether the file is there.
    const QString own = QDir(g.picturesDir()).absoluteFilePath(name);
    return QFile::exists(own) ? own : QDir(resourceFolder()).absoluteFilePath(QStringLiteral("jpg/") + name);
}

QString desktopTitle(const core::Globals& g)
{
    const QString industry = g.getmark(core::m339_industry, 1);
    // Values other than "0" and "1", an empty one included, get the third title.
    const char* zh = industry == u"0" ? "醫學美容管理系統" : industry == u"1" ? "課程服務管理系統" : "服務消費管理系統";
    return QStringLiteral("系統:") + QString::fromUtf8(zh);
}

DesktopLook desktopLook(const QString& desktop, const core::Globals& g)
{
    DesktopLook look;
    const bool accounting = desktop.compare(kDesktopAccounting, Qt::CaseInsensitive) == 0;
    look.base = programPicture(g, accounting ? QStringLiteral("vn_kxv50mg.jpg") : QStringLiteral("vn_kxv50.jpg"));
    for (const Hotspot& h : desktopHotspots(desktop, g)) {
        if (h.picture.isEmpty())
            continue;
        // Several hotspots may name the same picture; it is stacked once, at its first place. The
        // stock layer holds a single picture, so a later stock hotspot replaces an earlier one.
        const QString picture = programPicture(g, h.picture);
        if (h.layer == u"stock")
            look.stock = picture;
        else if (!look.overlays.contains(picture))
            look.overlays.append(picture);
    }
    // With any other value the banner stays empty.
    const QString industry = g.getmark(core::m339_industry, 1);
    if (industry == u"1")
        look.banner = programPicture(g, QStringLiteral("m1_class.jpg"));
    else if (industry == u"2")
        look.banner = programPicture(g, QStringLiteral("m1_service.jpg"));

    // The supplied logo is only the starting value; with own pictures switched on the block below
    // replaces or empties it.
    look.logo = programPicture(g, QStringLiteral("vornalt.gif"));
    if (g.getmark(m115_ownpictures, 1) == u"1") {
        const QDir home(g.home);
        const QString folder = ownFolder(g);
        look.headerShown = true;
        look.panelShown = true;
        look.panel = programPicture(g, QStringLiteral("m1.jpg"));
        const QString header = home.absoluteFilePath(folder + g.getNmark(QStringLiteral("0"), m0_41_ownheader, 10).trimmed());
        // isFile() is needed rather than exists(): with no file name set, the path is the folder
        // itself, which exists but is no picture. A missing header empties the path while
        // headerShown stays true; a missing logo is hidden as well.
        look.header = QFileInfo(header).isFile() ? header : QString();
        const QString logo = home.absoluteFilePath(folder + g.getNmark(QStringLiteral("0"), m0_51_ownlogo, 10).trimmed());
        look.logoShown = QFileInfo(logo).isFile();
        look.logo = look.logoShown ? logo : QString();
    }
    look.title = desktopTitle(g);
    look.version = QStringLiteral("Ver ") + g._xverno.trimmed();
    look.credits = QStringLiteral("設計:") + QString::fromLatin1(kVendorName) + QStringLiteral("   電話:")
                   + QString::fromLatin1(kVendorTelephone);
    look.adjustIcon = adjustIconShown(g);
    return look;
}

bool openVendorPage(core::Globals& g, const std::function<bool(const QString& url)>& openUrl)
{
    // A missing callback and one that returns false end in the same message.
    if (openUrl && openUrl(QString::fromUtf16(settings::kMakerWeb)))
        return true;
    core::msgbox(g, store::uiText(g.english(), "W網路無法連接或網路未設定完成,請洽硬體管理人員",
                                  "WThe network cannot be reached or is not set up; please ask the hardware administrator"));
    return false;
}

// ---- user buttons and the adjust icon ---------------------------------------------

QString userButtonCommand(const QStringList& commands, int button)
{
    if (button < 1 || button > kUserButtons)
        return {};
    // Buttons numbered above kUserCommands share the last command. value() gives an empty string
    // when the list is shorter than the index, so a short list needs no check.
    const int index = std::min(button, kUserCommands) - 1;
    return commands.value(index).trimmed();
}

bool runUserButton(framework::StdForms& form, const QStringList& commands, int button)
{
    const QString command = userButtonCommand(commands, button);
    // Starts as a failure without text, so a button with no command reaches the message below but
    // writes nothing to the log.
    store::Status s = store::Status::fail(QString());
    if (!command.isEmpty()) {
        // The script gets the opener's address, so the object has to live until the run returns.
        ScreenOpener opener(form.env());
        s = framework::runScreenScriptText(form, QString::fromLatin1(kOpenerPrelude) + command, {},
                                           {{QStringLiteral("vnDesktop"), &opener}});
    }
    if (!s) {
        if (!s.message().isEmpty())
            qWarning("user button %d: %s", button, qPrintable(s.message()));
        // The user sees the command's text in the message; the script's own error goes to the log
        // only.
        core::msgbox(form.g(), programMissingMessage(form.g(), command));
    }
    return s.isOk();
}

bool adjustIconShown(const core::Globals& g)
{
    // Both are required: the marker file in the program folder and the administrator right of the
    // current user.
    return QFile::exists(QDir(g.home).absoluteFilePath(kServiceMarker)) && core::hasAdministratorRight(g);
}

bool adjustDesktopScript(core::Globals& g, const std::function<void(const QString& path)>& edit)
{
    const QString name = QStringLiteral("Scr_") + kDesktopFormset;
    const QString path = framework::findScreenScript(g.scriptsDir(), name);
    const bool en = g.english();
    if (path.isEmpty()) {
        core::msgbox(g, store::uiText(en, "S欄位名稱及程式調整檔(", "SThe adjustment program (") + name
                            + QString::fromLatin1(framework::kScreenScriptExtension)
                            + store::uiText(en, "),不存在", ") does not exist"));
        return false;
    }
    const QString file = QFileInfo(path).fileName();
    if (edit)
        edit(path);
    // The box holds the compilation back until the user confirms, so an editor that returns at
    // once still leaves time to save the changes.
    core::msgbox(g, store::uiText(en, "S按確定編譯程式", "SPress OK to compile the program ") + file);
    const store::Status s = reporting::compileScript(path, en);
    if (!s) {
        // The compiler's message follows on a line of its own. The file stays as edited, and a
        // further call opens it again.
        core::msgbox(g, store::uiText(en, "W程式", "WThe program ") + file
                            + store::uiText(en, "編寫錯誤,請修正", " has errors; please correct them") + u'\n' + s.message());
        return false;
    }
    return true;
}

} // namespace vn::shell

#include "desktop.moc"
