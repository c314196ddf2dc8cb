/*
 * Turns toolbar clicks into mode changes of the form and into writes of its cursors. Add and edit
 * check the user's right, put the form in an entry mode and switch the navigator off; save and
 * undo act only in those two modes and lead back to browsing, unless the user goes on with another
 * entry. Writes take one of two paths: a bound engine (or the screen's saveDocument) runs its own
 * transaction, otherwise the header and detail cursors are written here in one. A failure after
 * the commit is told as a failed re-read, not as a failed save or delete. Selection, mode flags
 * and buttons are shared through the form, so the order of steps inside a handler matters.
 */
#include "framework/cmdmenu.h"
#include "framework/typeddate.h"

#include "core/messages.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "core/settingpositions.h"
#include "framework/stdforms.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHBoxLayout>
#include <optional>

namespace vn::framework {

namespace {

// The order is a contract: the constructor's handler list is matched to it by index, and newbtn()
// to showbtn() read the same positions. A row that is moved or added has to be changed in all
// three places.
const QList<ButtonSpec> kButtons = {
    {"newbtn", "新增", 'A', "新增", " New", "new data", "vnadd.bmp", 2, true},
    {"seabtn", "查詢", 'R', "查詢", "Read", "Look for data", "vnlocate.bmp", 3, true},
    {"editbtn", "修改", 'E', "修改", "Edit", "Edit data", "vnedit.bmp", 4, true},
    {"delbtn", "刪除", 'D', "刪除", " Del", "delete data", "vndelete.bmp", 5, true},
    {"closebtn", "離開", 'C', "離開", "Quit", "Quit\\<C", "vnclose.bmp", 0, true},
    {"savebtn", "存檔", 'S', "存檔", "Save", "Save data", "vnsave.bmp", 0, false},
    {"abortbtn", "還原", 'U', "放棄", "Undo", "abort data", "vnundo.bmp", 0, false},
    {"prnbtn", "列印", 'P', "列印", "Print", "Print", "vnprint.bmp", 6, true},
    {"showbtn", "調整", 'O', "劃面及報表調整功能", "Modi", "Modify the layout", "vnsource.bmp", 7, true},
};

} // namespace

// With a blank reason the text stands alone, without an empty line under it.
void showFailure(StdForms& form, const QString& text, const store::Status& why)
{
    core::msgbox(form.g(), why.message().isEmpty() ? text : text + u'\n' + why.message());
}

void showRereadFailure(StdForms& form, const store::Status& why)
{
    if (!why)
        showFailure(form, store::uiText(form.g().english(), "W資料無法重新讀取", "WThe data could not be read again"), why);
}

// Handlers are paired with buttons by position. The assertion works in debug builds only; in a
// release build the loop stops at the shorter list and the remaining buttons stay without a
// handler. Using `bar` as the context object ends the connections together with the toolbar, whose
// `this` the handlers capture.
QList<RightButton*> toolbarButtons(QWidget* bar, StdForms& form, const QList<ButtonSpec>& defs,
                                   const QList<std::function<void()>>& clicks)
{
    Q_ASSERT(defs.size() == clicks.size());
    const auto buttons = makeButtons(bar, defs, form.g().english(), form.env().picturesDir());
    for (int i = 0; i < buttons.size() && i < clicks.size(); ++i) {
        QObject::connect(buttons[i], &QPushButton::clicked, bar, clicks[i]);
        // forbid() rather than setOn(false): onoffcmd() switches this button on again with each
        // "P1", while mayAct() refuses a forbidden button in every state.
        if (buttons[i]->objectName() == u"showbtn" && form.g().getmark(m111_noshowbtn, 1) == u"1")
            buttons[i]->forbid();
    }
    return buttons;
}

CmdMenu::CmdMenu(StdForms& form, QWidget* parent, const QString& name) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    const auto buttons = toolbarButtons(this, form, kButtons,
                                        {[this] { newClick(); }, [this] { seaClick(); }, [this] { editClick(); },
                                         [this] { delClick(); }, [this] { closeClick(); }, [this] { saveClick(); },
                                         [this] { abortClick(); }, [this] { prnClick(); }, [this] { showClick(); }});
    std::copy(buttons.begin(), buttons.end(), m_buttons.begin());
    // Has to follow the copy, because onoffcmd() reaches the buttons through m_buttons, which
    // holds null pointers until then.
    browsePattern();
}

// ---- patterns -----------------------------------------------------------------------

void CmdMenu::onoffcmd(const QString& b1, const QString& b2, const QString& b3, const QString& b4, const QString& b5,
                       const QString& b6, const QString& b7, const QString& b8)
{
    QStringList args{b1, b2, b3, b4, b5, b6, b7, b8};
    // "ALL" replaces the whole argument list, so whatever follows it is ignored. Save and undo go
    // off, the other groups on.
    if (b1.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        args = {QStringLiteral("N1"), QStringLiteral("S1"), QStringLiteral("E1"), QStringLiteral("D1"),
                QStringLiteral("C1"), QStringLiteral("I0"), QStringLiteral("A0"), QStringLiteral("P1")};
    for (const QString& a : args) {
        // Omitted arguments arrive as empty strings and are skipped, so a button that is not named
        // keeps its state: onoffcmd("N0") touches the add button alone.
        if (a.size() < 2)
            continue;
        // Any second character but '0' means on. The first may be a letter in either case or its
        // digit, so "N1", "n1" and "11" all switch add on.
        const bool on = a.at(1) != u'0';
        switch (a.at(0).toUpper().unicode()) {
        case 'N': case '1': newbtn()->setOn(on); break;
        case 'S': case '2': seabtn()->setOn(on); break;
        case 'E': case '3': editbtn()->setOn(on); break;
        case 'D': case '4': delbtn()->setOn(on); break;
        case 'I': case '5': savebtn()->setOn(on); break;
        case 'A': case '6': abortbtn()->setOn(on); break;
        // Print and adjust share one code; neither can be switched alone through this method.
        case 'P': case '7': prnbtn()->setOn(on); showbtn()->setOn(on); break;
        case 'C': case '8': closebtn()->setOn(on); break;
        default: break;
        }
    }
}

void CmdMenu::editPattern()
{
    onoffcmd(QStringLiteral("N0"), QStringLiteral("S0"), QStringLiteral("E0"), QStringLiteral("D0"),
             QStringLiteral("C0"), QStringLiteral("I1"), QStringLiteral("A1"), QStringLiteral("P0"));
}

// Looked up by name on each call, so nothing dangles if the navigator changes. Null when the name
// finds nothing or an object of another type; a screen without a navigator is allowed, and both
// callers check for it.
FPointer* CmdMenu::pointer() const
{
    return qobject_cast<FPointer*>(m_form.find(m_form.ppointer));
}

void CmdMenu::onoffpor(const QString& b1, const QString& b2, const QString& b3, const QString& b4)
{
    FPointer* p = pointer();
    if (!p)
        return;
    QStringList args{b1, b2, b3, b4};
    if (b1.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        args = {QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N1"), QStringLiteral("E1")};
    for (const QString& a : args) {
        if (a.size() < 2)
            continue;
        const bool on = a.at(1) != u'0';
        RightButton* b = nullptr;
        switch (a.at(0).toUpper().unicode()) {
        case 'T': case '1': b = p->topbtn(); break;
        case 'B': case '2': b = p->backbtn(); break;
        case 'N': case '3': b = p->nextbtn(); break;
        case 'E': case '4': b = p->endbtn(); break;
        default: break;
        }
        if (!b)
            continue;
        b->setOn(on);
        // The browse button follows a button that goes on, but is not switched off here: "T1",
        // "B1", "N0", "E0" leaves it on. pointerEnabled(false) is what turns it off.
        if (on)
            p->browbtn()->setOn(true);
    }
}

void CmdMenu::pointerEnabled(bool on)
{
    if (FPointer* p = pointer())
        for (RightButton* b : {p->topbtn(), p->backbtn(), p->nextbtn(), p->endbtn(), p->browbtn()})
            b->setOn(on);
}

// ---- cursors ----------------------------------------------------------------------------

store::Cursor* CmdMenu::cursor(const QString& alias) const
{
    // A blank alias is answered here without asking the session, which is how unused places in
    // pitemtables become null.
    return alias.trimmed().isEmpty() ? nullptr : m_form.session().cursor(alias.trimmed());
}

store::Cursor* CmdMenu::header() const { return cursor(ptablename); }

// Index i of the answer is slot i + 1 of the save code, slot 0 being the header. Callers have to
// skip the null entries, not remove them.
QList<store::Cursor*> CmdMenu::details() const
{
    QList<store::Cursor*> out;
    for (const QString& name : pitemtables)
        out.append(cursor(name));   // nullptr keeps the position of a blank slot
    return out;
}

// With an engine bound, pmainfield is ignored, so code that needs the key field has to ask here
// and not read the member.
QString CmdMenu::mainField() const
{
    return m_engine ? m_engine->set().kind().numberField : pmainfield;
}

// The engine is borrowed, not owned. Resetting m_plain frees the one made by an earlier bind of a
// bare document set.
void CmdMenu::bind(store::DocumentEngine& engine)
{
    m_plain.reset();
    m_engine = &engine;
}

void CmdMenu::bind(store::DocumentSet& set)
{
    m_plain = std::make_unique<store::PlainDocument>(set);
    m_engine = m_plain.get();
}

// Every detail cursor is queried again; the first failure is answered.
store::Status CmdMenu::requeryDetails()
{
    // Starts as ok and takes the first failure only; the loop goes on after it, so one unreadable
    // detail cursor does not keep the others from being queried.
    store::Status first;
    for (store::Cursor* c : details())
        if (c)
            if (store::Status s = c->requery(); !s && first)
                first = s;
    return first;
}

// Both tests are needed: forbid() shuts a button for the whole screen, the right depends on the
// user. Whether the button is on at the moment is not looked at here.
bool CmdMenu::mayAct(RightButton* b) const
{
    return !b->isForbidden() && m_form.hasRight(b->rightPos());
}

// ---- add, search, edit, print, close, adjust ----------------------------------------------

bool CmdMenu::newClick()
{
    if (!mayAct(newbtn()))
        return false;
    store::Cursor* h = header();
    if (!h)
        return false;
    m_form.pnewflag = true;
    m_form.pupdmode = true;
    m_form.pnowpos = h->recno();
    m_form.session().select(ptablename);
    // A document starts with its previewed number, its defaults and no
    // lines; one whose defaults could not all be filled still stands.
    if (store::Status s = m_engine ? m_engine->startNew() : h->appendBlank(); !s) {
        // Two kinds of failure part here. Without an engine, or when the header does not stand on
        // an appended row, no document exists and the add ends. With an engine and an appended
        // row, the document stands, so the reason is told and adding goes on.
        if (!m_engine || !h->hasCurrent() || h->state() != store::RowState::Appended) {
            showFailure(m_form, store::uiText(m_form.g().english(), "W無法新增", "WCannot add"), s);
            return false;
        }
        m_form.tell(s);
    }
    m_form.setMode(ScreenMode::Adding);
    // A bound engine has dealt with the lines in startNew(); querying them again here is for
    // screens that work on bare cursors. A failure is told but does not end the add.
    if (potom && pviewdbf && !m_engine)
        if (store::Status s = requeryDetails(); !s)
            showFailure(m_form, store::uiText(m_form.g().english(), "W明細無法讀取", "WThe lines cannot be read"), s);
    if (afterNew)
        afterNew();
    m_form.refreshForm();
    editPattern();
    pointerEnabled(false);
    // Comes last, so the focus set here wins over one that afterNew has set.
    m_form.focusObject(m_form.pgetkey);
    return true;
}

QString CmdMenu::newForPartner(const QVariantList& args, store::Cursor& header, const QString& field)
{
    const QString code = args.value(2).toString().trimmed();
    // args.value(2) gives an empty value for a shorter list, so a call without a third argument
    // ends here. newClick() stands last in the condition because it changes the screen; the tests
    // before it have no effect of their own.
    if (code.isEmpty() || !m_form.hasRight(2) || !newClick())
        return {};
    // A refused value leaves the new document open in adding mode; the blank answer says only that
    // it does not hold the code.
    if (store::Status s = header.setValue(field, code); !s) {
        if (!s.message().isEmpty())
            core::msgbox(m_form.g(), s.message());
        return {};
    }
    return code;
}

bool CmdMenu::runHook(RightButton* b, const std::function<void()>& hook)
{
    if (!mayAct(b))
        return false;
    m_form.pnewflag = false;
    m_form.pupdmode = false;
    if (store::Cursor* h = m_form.session().selected())
        m_form.pnowpos = h->recno();
    m_form.setMode(ScreenMode::Browsing);
    // Every group goes off, close included, so that a hook that opens a dialog or a preview cannot
    // be joined by a second action from this toolbar. browsePattern() lifts this when the hook
    // returns. A hook that was not set is skipped and the click still answers true.
    onoffcmd(QStringLiteral("N0"), QStringLiteral("S0"), QStringLiteral("E0"), QStringLiteral("D0"),
             QStringLiteral("I0"), QStringLiteral("A0"), QStringLiteral("P0"), QStringLiteral("C0"));
    if (hook)
        hook();
    browsePattern();
    return true;
}

bool CmdMenu::seaClick() { return runHook(seabtn(), seekprg); }
bool CmdMenu::prnClick() { return runHook(prnbtn(), printprg); }

bool CmdMenu::editClick()
{
    if (!mayAct(editbtn()))
        return false;
    store::Cursor* h = header();
    if (!h)
        return false;
    // "@" in peoffile switches the check for an empty table off. Any other value is taken as the
    // name of the table to count.
    if (m_form.peoffile.trimmed() != u"@") {
        const QString table = m_form.peoffile.trimmed();
        const store::TableDef* def = m_form.env().store.catalog().table(table);
        // Stays true unless a count proves otherwise, so a name the catalog does not know, or one
        // that is no plain identifier, ends in the "no data" message. The identifier test has to
        // come before the query, since the name is joined into the SQL text and not bound as a
        // parameter.
        bool empty = true;
        if (def && store::Dialect::isIdentifier(def->database) && store::Dialect::isIdentifier(def->name)) {
            auto n = m_form.env().store.scalar(QStringLiteral("SELECT count(*) FROM ") + def->qualifiedName());
            if (!n) {
                showRereadFailure(m_form, n.status());
                return false;
            }
            empty = n->toInt() == 0;
        }
        if (empty) {
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S 無資料可修改，請點選新增功能", "S No data to modify; please choose New"));
            return false;
        }
    }
    // The header must have a record to edit.
    if (!h->hasCurrent())
        return false;
    // The engine is asked before the screen's beforeEdit, so the user is not questioned about an
    // edit that is refused anyway. Up to here no flag or mode has changed, and each refusal leaves
    // the screen as it was.
    if (m_engine && !m_form.tell(m_engine->mayEdit()))
        return false;
    if (beforeEdit && !beforeEdit())
        return false;
    m_form.pnewflag = false;
    m_form.pupdmode = true;
    m_form.pnowpos = h->recno();
    m_form.setMode(ScreenMode::Editing);
    if (afterEdit)
        afterEdit();
    m_form.refreshForm();
    editPattern();
    pointerEnabled(false);
    m_form.focusObject(m_form.pgetkey);
    return true;
}

void CmdMenu::closeClick()
{
    // Leaving is possible only outside adding and editing: the user leaves
    // an edit through save or undo.
    if (m_form.pcondflag == ScreenMode::Adding || m_form.pcondflag == ScreenMode::Editing)
        return;
    // The log key is read from the form, so the entry is written before release(); afterClose too
    // still runs with the form in place.
    m_form.writeLog(m_form.logKeyText(), QStringLiteral("closebtn"));
    if (afterClose)
        afterClose();
    m_form.release();
}

void CmdMenu::showClick()
{
    if (!mayAct(showbtn()))
        return;
    if (beforeAdjust)
        beforeAdjust();
    openAdjustment(m_form, {}, cAdjPrgname);
}

// ---- save, delete, undo ------------------------------------------------------------------

bool CmdMenu::saveClick()
{
    // No right is checked here, as the mode stands for it: newClick() and editClick() have checked
    // the right before setting either mode.
    if (m_form.pcondflag != ScreenMode::Adding && m_form.pcondflag != ScreenMode::Editing)
        return false;
    // Has to come before beforeSave and the writes, which read the cursors. A false answer ends
    // the save with the mode unchanged.
    if (!commitFocusedEntry(m_form))
        return false;
    store::Cursor* h = header();
    if (!h)
        return false;
    if (beforeSave && !beforeSave())
        return false;
    store::DataSession& session = m_form.session();
    // The hooks and writes below work with the header selected; the caller's selection is put back
    // on both ways out. With nothing selected, the header takes its place.
    const QString remembered = session.selectedAlias().isEmpty() ? ptablename : session.selectedAlias();
    session.select(ptablename);

    // Eleven characters: the header at 0 and the ten places of pitemtables at 1 to 10. If the
    // header and pitemtables[1] fail, the code reads "01011111111". A blank place keeps its "1".
    QString code(11, u'1');
    store::Status why;
    // How the first failed write of an attempt failed: the one that decides
    // whether the whole transaction is run again (later writes of the same
    // attempt may fail only because of it).
    std::optional<store::Store::FailureKind> firstKind;
    store::Store& st = m_form.env().store;
    // The first failure is the one told; every write is still attempted.
    auto note = [&](const store::Status& s, int slot) {
        if (s)
            return;
        // A negative slot marks a failure that belongs to no cursor, such as that of inSave: the
        // reason is kept and the code stays all ones.
        if (slot >= 0)
            code[slot] = u'0';
        if (why) {
            why = s;
            firstKind = st.lastFailure();
        }
    };
    store::Status reread;   // a committed save whose list could not be read again
    if (m_engine || saveDocument) {
        // The engine's or the screen's own transaction: its number, header,
        // every line and its effects.
        auto saved = m_engine ? m_engine->save() : saveDocument();
        // A failed answer after the commit means the document is stored and only reading it back
        // went wrong. `why` must stay ok then, or the user would be told to save again what is
        // already saved.
        if (!saved && m_engine && m_engine->set().lastWriteCommitted())
            reread = saved.status();
        else if (!saved)
            note(saved.status(), 0);
    } else {
        // One transaction, run again whole when the server ends it for a
        // deadlock; each run starts its notes afresh.
        store::SaveRetry retry;
        // When no write was noted, the failure lies in the begin or the commit, and the store's
        // latest one decides about another run.
        retry.failureOf = [&] { return firstKind ? *firstKind : st.lastFailure(); };
        bool stepsRan = false;
        const store::Status saved = store::runSaveTransaction(st, [&]() -> store::Status {
            stepsRan = true;
            // Without this reset a second run that succeeds would still carry the zeros and the
            // reason of the first, and would be answered as a failure.
            code.fill(u'1');
            why = store::Status::ok();
            firstKind.reset();
            const bool allRows = h->buffering() == store::Buffering::Table;
            // Header and lines: the last save wins row by row. A single
            // cursor: a row another station changed is a conflict.
            note(h->tableupdate(allRows, potom), 0);
            if (potom) {
                const auto ds = details();
                for (int i = 0; i < ds.size(); ++i)
                    if (ds[i])
                        note(ds[i]->tableupdate(true, true), i + 1);
            }
            // Runs after all cursors have been written without failure, since its effects rest on
            // those rows being in the same transaction.
            if (why && inSave)
                note(inSave(st), -1);
            return why;
        }, retry);
        // The writes went through but the transaction did not (begin,
        // commit, or the attempts used up): the header's slot tells it.
        if (!saved && (why || !stepsRan))
            code[0] = u'0';
        why = saved;
    }
    m_lastCode = why ? QString() : code;
    if (!why) {
        // Nothing is stored; the user's entries stay in the cursors, in the
        // same mode, to be corrected and saved again (or undone). A document
        // that another station deleted stays on screen as a new one.
        showFailure(m_form,
                    !saveFailureText.isEmpty()
                        ? saveFailureText
                        : store::uiText(m_form.g().english(), "S存檔不成功!請檢查及重新輸入!(", "SSave unsuccessful,please check and re-input!!(") + code + u')',
                    why);
        if (m_engine && h->state() == store::RowState::Appended && m_form.pcondflag != ScreenMode::Adding) {
            // abortClick() reads this flag: set, an undo moves the header to the last record, as
            // the row on screen is no longer one that exists in the table.
            m_form.pnewflag = true;
            m_form.setMode(ScreenMode::Adding);
        }
        session.select(remembered);
        m_form.refreshForm();
        return false;
    }
    if (pviewdbf && potom && !m_engine)
        if (store::Status s = requeryDetails(); !s)
            reread = s;
    // Stays false after a failed re-read, so the screen returns to browsing instead of starting on
    // stale data. It also stays false when the setting m113_nocontinue is "1", which drops the
    // question.
    bool goOn = false;
    if (!reread)
        showFailure(m_form, store::uiText(m_form.g().english(), "W存檔完畢!", "WSave completed!"), reread);
    else if (askContinue)
        goOn = askContinue();
    else if (m_form.g().getmark(m113_nocontinue, 1) != u"1")
        goOn = core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "Y存檔完畢!是否繼續", "YSave success! To continue")) == core::Answer::Yes;
    if (goOn) {
        // The mode still tells what was saved, because nothing since the write has changed it.
        // Both handlers check the rights and the engine's refusals again.
        if (m_form.pcondflag == ScreenMode::Adding)
            newClick();
        else
            editClick();
    } else {
        m_form.pnewflag = false;
        m_form.pupdmode = false;
        m_form.setMode(ScreenMode::Browsing);
        browsePattern();
        onoffpor(QStringLiteral("ALL"));
    }
    session.select(remembered);
    m_form.refreshForm();
    return true;
}

bool CmdMenu::delClick()
{
    if (!mayAct(delbtn()))
        return false;
    // Refused during an entry, because the delete path writes and reverts the same cursors that
    // hold the pending changes.
    if (m_form.pcondflag == ScreenMode::Adding || m_form.pcondflag == ScreenMode::Editing)
        return false;
    store::Cursor* h = header();
    if (!h)
        return false;
    if (m_engine && !m_form.tell(m_engine->mayDelete()))
        return false;
    if (beforeDelete && !beforeDelete())
        return false;
    m_form.setMode(ScreenMode::Deleting);
    m_form.pnewflag = false;
    m_form.pupdmode = false;
    m_form.pnowpos = h->recno();
    // Every button is off before the question opens and stays off until the browsePattern() at the
    // end, which is also reached when the user says no.
    onoffcmd(QStringLiteral("N0"), QStringLiteral("S0"), QStringLiteral("E0"), QStringLiteral("D0"),
             QStringLiteral("I0"), QStringLiteral("A0"), QStringLiteral("P0"), QStringLiteral("C0"));
    bool yes = true;
    if (pdelask)
        yes = core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "N是否確定刪除?", "NAre you sure you deleted?")) == core::Answer::Yes;
    bool deleted = false;
    if (yes && h->hasCurrent()) {
        const bool withLines = potom && pviewdbf;
        // Has to be taken before the delete, which changes both numbers. On record 5 of 5 it is
        // true, on record 4 of 5 false.
        const bool wasLast = h->recno() == h->reccount();
        store::Store& st = m_form.env().store;
        store::Status why;
        m_form.session().select(ptablename);
        if (m_engine) {
            // The document stands on the one that followed it afterwards.
            why = m_engine->remove();
        } else {
            // Each step runs only while `why` is ok, so the first failure skips the rest, commit
            // included, and ends in the rollback. inDelete comes after the header and lines are
            // gone and can still undo them by failing.
            store::Transaction tx(st);
            why = tx.status();
            if (why)
                why = h->deleteCurrent();
            if (why)
                why = h->tableupdate(false, true);
            if (why && withLines)
                for (store::Cursor* c : details())
                    if (c && why) {
                        why = c->deleteAll();
                        if (why)
                            why = c->tableupdate(true, true);
                    }
            if (why && inDelete)
                why = inDelete(st);
            if (why)
                why = tx.commit();
            if (!why)
                tx.rollback();
        }
        // What went wrong after the delete itself: told after it.
        store::Status after;
        auto keep = [&](const store::Status& s) {
            // The first failure wins, since later ones may merely follow from it.
            if (!s && after)
                after = s;
        };
        // The engine's delete is committed, only its reading afterwards failed. The reason moves
        // to `after` and the path for a completed delete is taken.
        if (!why && m_engine && m_engine->set().lastWriteCommitted()) {
            keep(why);
            why = store::Status::ok();
        }
        if (!why) {
            // The rollback covers the database; the buffers still hold the rows marked as deleted
            // and have to be reverted as well, or a later save would write those deletes.
            h->revert(false);
            if (withLines)
                for (store::Cursor* c : details())
                    if (c)
                        c->revert(true);
            showFailure(m_form,
                        !deleteFailureText.isEmpty() ? deleteFailureText
                                                     : store::uiText(m_form.g().english(), "S存檔不成功!請重存!", "SSave unsuccessful re-deposit!"),
                        why);
            m_form.session().select(ptablename);
            keep(h->last());
            if (withLines)
                keep(requeryDetails());
        } else {
            deleted = true;
            m_form.session().select(ptablename);
            // The row is gone: the pointer stands on the record that followed it.
            const bool passedEnd = m_engine ? wasLast : h->eof();
            if (passedEnd) {
                if (withLines && !m_engine)
                    keep(h->requery());
                keep(h->last());
                // The header now stands on the last record, so there is nothing for next and last
                // to move to.
                onoffpor(QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N0"), QStringLiteral("E0"));
            } else {
                if (withLines && !m_engine) {
                    // The key is read before the query, which may reorder or shorten the list.
                    // With A1, A2, A3 and A2 deleted, the header stands on A3; "A3" is kept, the
                    // list is read again and A3 is located.
                    const QVariant key = h->value(mainField());
                    keep(h->requery());
                    auto found = h->locate(mainField(), key);
                    if (!found)
                        keep(found.status());
                    // Covers a failed search, a key another station has removed meanwhile, and a
                    // match that is not exactly the key. In each case the last record is shown
                    // instead of an arbitrary one.
                    if (!found || !*found || h->value(mainField()) != key)
                        keep(h->last());
                }
                onoffpor(QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N1"), QStringLiteral("E1"));
            }
            if (withLines) {
                // Follows the final move of the header, so that the lines are read for the record
                // now shown.
                keep(requeryDetails());
                m_form.session().select(ptablename);
            }
        }
        showRereadFailure(m_form, after);
    }
    m_form.refreshForm();
    browsePattern();
    return deleted;
}

void CmdMenu::abortClick()
{
    if (m_form.pcondflag != ScreenMode::Adding && m_form.pcondflag != ScreenMode::Editing)
        return;
    store::Cursor* h = header();
    if (!h)
        return;
    m_form.session().select(ptablename);
    if (m_engine) {
        m_engine->undo();
    } else {
        // True reverts every row of a table-buffered header, false the current row, which is all
        // that row buffering can have pending.
        h->revert(h->buffering() == store::Buffering::Table);
        if (potom && pviewdbf)
            for (store::Cursor* c : details())
                if (c)
                    c->revert(true);
    }
    m_form.setMode(ScreenMode::Undoing);
    store::Status moved;
    // An added row has vanished with the revert, so the header needs a new place; an edited record
    // still exists and keeps its position.
    if (m_form.pnewflag)
        moved = h->last();
    if (potom && pviewdbf)
        if (store::Status s = requeryDetails(); !s && moved)
            moved = s;
    m_form.setMode(ScreenMode::Browsing);
    showRereadFailure(m_form, moved);
    m_form.writeLog(m_form.logKeyText(), QStringLiteral("abortbtn"));
    m_form.refreshForm();
    browsePattern();
    // Lifts the pointerEnabled(false) with which newClick() and editClick() began the entry.
    pointerEnabled(true);
    m_form.focusObject(m_form.pgetkey);
}

} // namespace vn::framework
