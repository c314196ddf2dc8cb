#pragma once
// `stdforms`: the form set every screen derives from. It holds one form
// (this widget is `Form1`), the screen's data session, its mode and rights,
// and the names of the objects the toolbar, the navigator and the function
// keys act on.
//
// Start order (start()):
//   1. openData(): the data session opens the screen's cursors;
//   2. load(): decimals, pictures and other settings of the screen;
//   3. the controls are in place (constructed by the screen, before start);
//   4. Form1.Init: background colour, screen script, entry log, placement;
//   5. Init(args): the rights string of the screen's function;
//   6. activation: the rights walk over toolbar and print-bar buttons.
//
// A screen opens modally (runModal through its FormEnv) or inside the main
// window's MDI area. It is left only through its own buttons; release()
// closes its cursors and ends it.
//
// Object names held as text ("form1.fgetkey1.text1") are resolved when used
// by find(): "form1" (or the form set's name) is this form, each further part
// the first descendant of that name, matched without regard to case.

#include "framework/formenv.h"
#include "store/datasession.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

class QMenu;
class QPushButton;

namespace vn::framework {

class StdForms;

// The form set's modes, the values of `pcondflag` (screens' arguments and
// scripts carry them as these numbers).
struct ScreenMode {
    enum : int { Adding = 1, Browsing = 2, Editing = 3, Deleting = 4, Undoing = 7 };
};

// A framework control whose input depends on the form set's mode.
class FormControl {
public:
    virtual ~FormControl() = default;
    // Called whenever the mode changes and on every refresh.
    virtual void applyMode(int pcondflag) = 0;
    // Reads the bound value again (refresh).
    virtual void refreshValue() {}
};

// Whether the form set holding `control` shows English texts (setting
// 0:97); Chinese for a control on no form set yet.
bool inEnglish(const QObject* control);

// A menu position: the pad and bar of the entry that opens a function.
struct MenuPosition {
    int pad = 0;
    int bar = 0;
};

class StdForms : public QWidget {
    Q_OBJECT
public:
    // `name` is the form set's name (the screen script and adjustment dialog
    // are found by it); pickers and small dialogs keep "stdforms".
    StdForms(FormEnv& env, const QString& name = QStringLiteral("stdforms"), QWidget* parent = nullptr);
    ~StdForms() override;

    FormEnv& env() const { return m_env; }
    core::Globals& g() const { return m_env.g; }
    store::DataSession& session() const { return *m_session; }
    QString formsetName() const { return m_name; }
    // The form set that holds a widget, or nullptr.
    static StdForms* of(const QObject* object);

private:
    FormEnv& m_env;
    QString m_name;
    std::unique_ptr<store::DataSession> m_session;

public:
    // ---- custom members (system names) -----------------------------------
    int pcondflag = ScreenMode::Browsing;
    QString pgetkey = QStringLiteral("form1.fgetkey1.text1");
    // The value a picker returns; the same value is the parameter
    // :pkeyvalue of the screen's picker views.
    QVariant& pkeyvalue;
    int pnowpos = 0;
    QString ppointer = QStringLiteral("form1.fpointer1");
    QString puserright = QString(10, u' ');
    QString pmenucol;
    QString pmenurow;
    QVariant pfuture1;
    QVariant pfuture2;
    int psetbackcolor = 1;
    QString pscrprg;
    QString pshortcut1, pshortcut2, pshortcut3, pshortcut4, pshortcut5;
    int pxytype = 0;
    QString pfocus_f5 = QStringLiteral("form1.fgetkey1");
    QString pfocus_f6 = QStringLiteral("form1.xbrowse1.grid1");
    QString pfocus_f7 = QStringLiteral("form1.getkey1");
    QString pfocus_f8, pfocus_f9, pfocus_f10, pfocus_f11, pfocus_f12;
    QString pcmdmenu = QStringLiteral("form1.cmdmenu1");
    QString peoffile = QStringLiteral("@");
    bool pnewflag = false;
    bool pupdmode = false;
    bool pshowmark = false;
    int pshowfind = 0;

    // The screen's own function (menu position) for its rights when it is
    // opened other than from its menu entry; unset for pickers and dialogs.
    std::optional<MenuPosition> function;

    // ---- start and end ------------------------------------------------------
    // Runs the start order above with the Init arguments. False when the
    // screen cannot start (no right to use it, its data cannot be opened);
    // the user has been told why and the form is released.
    bool start(const QVariantList& args = {});
    // A released form its caller keeps starts again as a new one would: the
    // start order runs again from openData(), which must set up whatever
    // the last use left (a screen that is reused resets its state there).
    // Start again on a form not released is a start.
    bool startAgain(const QVariantList& args = {});
    bool isStarted() const { return m_started; }
    bool isReleased() const { return m_released; }
    // Ends the screen: closes every cursor of its session, tells the
    // registry; the widget is deleted later when deleteOnRelease is set.
    void release();
    bool deleteOnRelease = false;
    // The value the screen returns to its caller (a picker's key): pkeyvalue.
    QVariant unloadValue() const { return pkeyvalue; }

    // ---- mode and refresh ---------------------------------------------------
    void setMode(int mode);
    // Applies the mode to every control and reads bound values again.
    void refreshForm();

    // ---- objects by name ----------------------------------------------------
    QObject* find(const QString& path) const;
    QWidget* findWidget(const QString& path) const { return qobject_cast<QWidget*>(find(path)); }
    // Gives the focus to the named object (its first focusable child for a
    // container); false when it does not exist or refuses the focus.
    bool focusObject(const QString& path);
    QString focusTarget(int functionKey) const;   // pfocus_f5 .. pfocus_f12 for Qt::Key_F5..F12

    // ---- rights ---------------------------------------------------------------
    bool passwordsOn() const;
    // Whether the right at position (1..10) allows the action: always with
    // passwords off; otherwise unless that character of puserright is "0".
    bool hasRight(int position) const;
    // The walk over toolbar and print-bar buttons (Form1.Activate).
    void rightsWalk();

    // ---- right-click menu -------------------------------------------------
    // The form's shortcut menu: the four edit commands on the focused control,
    // then the entries of pshortcut1..5 (caption@command).
    QMenu* buildShortcutMenu(QWidget* parent);
    // Shortcut entries as (caption, command), in order, stopping at the first blank.
    QList<QPair<QString, QString>> shortcutEntries() const;
    // Runs a shortcut command the way screen scripts run; false on an error.
    bool runShortcut(const QString& command);

    // Shows the failure of something the user did on this screen ("W" and
    // its message, or the message as it stands when it carries its own kind
    // letter); answers whether `s` is ok.
    bool showFailure(const store::Status& s) const;
    // Shows the failure of a document engine's step by its own message, which
    // carries its own kind letter ("S ...", "X ..."); a failure without a
    // message stays silent. Answers whether `s` is ok.
    bool tell(const store::Status& s) const;
    // Enables each of `buttons` named in `opens` (button → the screen it
    // opens) only while that screen is registered, so none opens nothing.
    void enableRegisteredOpeners(const QHash<QString, QPushButton*>& buttons, const QHash<QString, QString>& opens) const;

    // The change-log key text: the value of the key field `pgetkey`
    // (form1.fgetkey1.text1 unless the screen names its own) when the form has it.
    QString logKeyText() const;
    // Writes one change-log line when the change log is kept and exists.
    void writeLog(const QString& tradeno, const QString& cmdname) const;

Q_SIGNALS:
    void released();
    void modeChanged(int mode);
    void refreshed();

protected:
    // Opens the screen's cursors; the first failure ends the start.
    virtual store::Status openData() { return store::Status::ok(); }
    // The form set's Load.
    virtual void load() {}
    // After the start (the screen's own Init steps).
    virtual void afterStart(const QVariantList& args) { Q_UNUSED(args); }

    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void form1Init();
    bool initRights(const QVariantList& args);
    void place();

    bool m_started = false;
    bool m_released = false;
};

} // namespace vn::framework
