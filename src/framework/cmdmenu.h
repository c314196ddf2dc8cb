#pragma once
// `cmdmenu`: the document toolbar of document and master-data screens (placed
// as `cmdmenu1`). Nine buttons move the screen between its modes: add,
// search, edit, delete, close, save, undo, print, adjust. Save writes the
// header cursor and every detail cursor in one transaction; delete removes
// the current header and all its lines in one transaction; undo drops every
// pending change.
//
// The header cursor is row-buffered (or table-buffered) and every detail
// cursor table-buffered, so nothing reaches the tables before save.
//
// Every handler is a method (newClick() …) that tests call without a click;
// each checks the user's right again, so a hidden button is also refused
// when its handler is called some other way.
//
// A document screen binds its engine once (bind()): add, edit, delete, save
// and undo then run the engine's steps (store::DocumentEngine), its
// refusals told to the user. Screens extend the handlers through the hooks
// below with what is the screen's own: afterNew moves the focus, beforeEdit
// and beforeDelete ask (after the engine allowed it), beforeSave may refuse
// (with its own message); on a screen without an engine, inSave writes what
// belongs to the same transaction (balances by increments); seekprg and
// printprg are the search and print actions.

#include "framework/rightbutton.h"
#include "store/cursor.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

namespace vn::store {
class Store;
}

namespace vn::framework {

class StdForms;
class FPointer;
struct ButtonSpec;

// The one way a toolbar tells the user that an action failed: `text`, a
// message-box text led by its kind letter ("S存檔不成功!…"), and under it
// the failure's own message (a conflict, a refusal inside the save, …).
void showFailure(StdForms& form, const QString& text, const store::Status& why);
// The data could not be read again after an action (a requery, a move);
// nothing is shown when `why` is ok.
void showRereadFailure(StdForms& form, const store::Status& why);

// A toolbar's buttons in the order of `defs`, in the form's language and
// with its pictures, each click calling its handler in `clicks`; the adjust
// button `showbtn`, where there is one, is hidden for the life of the screen
// when main setting 111 is "1".
QList<RightButton*> toolbarButtons(QWidget* bar, StdForms& form, const QList<ButtonSpec>& defs,
                                   const QList<std::function<void()>>& clicks);

class CmdMenu : public QWidget {
    Q_OBJECT
public:
    explicit CmdMenu(StdForms& form, QWidget* parent = nullptr, const QString& name = QStringLiteral("cmdmenu1"));

    // ---- members -----------------------------------------------------------
    QString ptablename = QStringLiteral("outp_v");
    // pitemtable, pitemtable2 .. pitemtable9, pitemtablea; blank = none.
    std::array<QString, 10> pitemtables{QStringLiteral("opitem_v")};
    // The header's key field; a document screen's is its document's number
    // field (mainField()), whatever this holds.
    QString pmainfield = QStringLiteral("tradeno");
    bool potom = false;
    bool pviewdbf = false;
    bool pdelask = true;
    // A document screen's engine: add starts a new document through it, edit
    // and delete ask it first (a refusal is told and nothing changes), save
    // and delete are its own, undo drops its pending changes. The screen
    // keeps the engine alive as long as the toolbar. A bare document set is
    // bound as a plain engine.
    void bind(store::DocumentEngine& engine);
    void bind(store::DocumentSet& set);
    // The bound engine's document set; null on a screen without one.
    store::DocumentSet* document() const { return m_engine ? &m_engine->set() : nullptr; }

    // ---- hooks ---------------------------------------------------------------
    std::function<void()> seekprg;
    std::function<void()> printprg;
    std::function<void()> afterNew;
    std::function<bool()> beforeEdit;     // false refuses the edit
    std::function<void()> afterEdit;
    std::function<bool()> beforeSave;     // false refuses the save
    // On a screen without an engine, its own save (checks, number, the
    // writes in its transaction) in place of the writes of its cursors.
    std::function<store::Result<QString>()> saveDocument;
    std::function<bool()> beforeDelete;   // false refuses the delete (asked before the mode changes)
    // The question after a save that went through, in place of the
    // framework's: true goes on (a new record after adding, the edit again
    // after editing).
    std::function<bool()> askContinue;
    // The screen's own texts for a failed save and a failed delete, in place
    // of the framework's (blank: the framework's); the failure's reason
    // still shows under them.
    QString saveFailureText;
    QString deleteFailureText;
    // Without an engine: inside the save's and the delete's transaction.
    std::function<store::Status(store::Store&)> inSave;
    std::function<store::Status(store::Store&)> inDelete;
    std::function<void()> afterClose;
    // Before the adjustment dialog opens (a screen's own change-log entry).
    std::function<void()> beforeAdjust;
    // cAdjPrgname: the name the general adjustment dialog was given.
    QString cAdjPrgname;

    // ---- buttons ---------------------------------------------------------------
    RightButton* newbtn() const { return m_buttons[0]; }
    RightButton* seabtn() const { return m_buttons[1]; }
    RightButton* editbtn() const { return m_buttons[2]; }
    RightButton* delbtn() const { return m_buttons[3]; }
    RightButton* closebtn() const { return m_buttons[4]; }
    RightButton* savebtn() const { return m_buttons[5]; }
    RightButton* abortbtn() const { return m_buttons[6]; }
    RightButton* prnbtn() const { return m_buttons[7]; }
    RightButton* showbtn() const { return m_buttons[8]; }

    // Button groups on and off: "N1" add on, "I0" save off … (see the class
    // comment in the source); "ALL" first gives the browse pattern.
    void onoffcmd(const QString& b1, const QString& b2 = {}, const QString& b3 = {}, const QString& b4 = {},
                  const QString& b5 = {}, const QString& b6 = {}, const QString& b7 = {}, const QString& b8 = {});
    // The navigator's buttons: "T1" first, "B1" previous, "N1" next, "E1" last; "ALL".
    void onoffpor(const QString& b1, const QString& b2 = {}, const QString& b3 = {}, const QString& b4 = {});
    void browsePattern() { onoffcmd(QStringLiteral("ALL")); }
    void editPattern();

    // ---- handlers --------------------------------------------------------------
    bool newClick();
    // A caller that passes a partner's code as the form's third argument
    // (the customer master's sales button, the front counter) starts a new
    // document for that partner, when the form may add: New, then `field`
    // of `header` takes the code. Answers the trimmed code once the new
    // document holds it; an empty text when nothing was started (no code,
    // no right to add, or New or the value refused, a refusal shown).
    QString newForPartner(const QVariantList& args, store::Cursor& header, const QString& field);
    bool seaClick();
    bool editClick();
    bool delClick();
    void closeClick();
    bool saveClick();
    void abortClick();
    bool prnClick();
    void showClick();

    // The result code of the last failed save: one character per cursor
    // (header, pitemtable .. pitemtablea), "0" where the write failed.
    QString lastSaveCode() const { return m_lastCode; }
    // The header's key field.
    QString mainField() const;

private:
    StdForms& form() const { return m_form; }
    store::Cursor* cursor(const QString& alias) const;
    QList<store::Cursor*> details() const;
    store::Cursor* header() const;
    FPointer* pointer() const;
    void pointerEnabled(bool on);
    store::Status requeryDetails();
    bool mayAct(RightButton* b) const;
    // Search and print: browsing, every button off while the hook runs.
    bool runHook(RightButton* b, const std::function<void()>& hook);

    StdForms& m_form;
    store::DocumentEngine* m_engine = nullptr;
    std::unique_ptr<store::PlainDocument> m_plain;   // the engine of a bare document set
    std::array<RightButton*, 9> m_buttons{};
    QString m_lastCode;
};

} // namespace vn::framework
