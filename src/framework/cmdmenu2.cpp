/*
 * Drives a toolbar for screens that edit the rows of one cursor directly, without header and
 * lines. The form is either browsing or editing: editClick() opens the edit, saveClick() and
 * abortClick() end it, and setEditingState() keeps the buttons in step. Save first deletes the
 * rows that pdelkey picks out, then writes the rest in one transaction; a failure leaves the form
 * in editing with the rows kept.
 */
#include "framework/cmdmenu2.h"
#include "store/savetransaction.h"

#include "core/messages.h"
#include "framework/cmdmenu.h"
#include "framework/registry.h"
#include "core/settingpositions.h"
#include "framework/stdforms.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHBoxLayout>

namespace vn::framework {

// The field name is captured by copy, so the condition can outlive the argument. Spaces count as
// blank, while a numeric zero gives "0" and does not.
RowCondition delkey::blank(const QString& field)
{
    return [field](const store::Cursor& c, int row) {
        return c.valueAt(row, c.fieldIndex(field)).toString().trimmed().isEmpty();
    };
}

// One blank field is enough to make the row count as blank. An empty list gives false for every
// row, so none would be deleted.
RowCondition delkey::anyBlank(const QStringList& fields)
{
    return [fields](const store::Cursor& c, int row) {
        for (const QString& f : fields)
            if (c.valueAt(row, c.fieldIndex(f)).toString().trimmed().isEmpty())
                return true;
        return false;
    };
}

RowCondition delkey::emptyDate(const QString& field)
{
    // Whatever gives no valid date counts as empty: a null value as well as a text that cannot be
    // read as a date.
    return [field](const store::Cursor& c, int row) { return !c.valueAt(row, c.fieldIndex(field)).toDate().isValid(); };
}

namespace {
// The handlers in the constructor are matched by position, and m_b takes the buttons in the same
// order, which differs from that of CmdMenu. A change here has to be made in both.
const QList<ButtonSpec> kButtons = {
    {"savebtn", "存檔", 'S', "", "Save", "", "vnsave.bmp", 0, false},
    {"abortbtn", "還原", 'U', "", "Undo", "", "vnundo.bmp", 0, false},
    {"prnbtn", "列印", 'P', "", "Print", "", "vnprint.bmp", 6, true},
    {"closebtn", "離開", 'C', "", "Quit", "", "vnclose.bmp", 0, true},
    {"editbtn", "修改", 'E', "", "Edit", "", "vnedit.bmp", 4, true},
    {"seabtn", "查詢", 'R', "", "Read", "", "vnlocate.bmp", 3, true},
    {"showbtn", "調整", 'O', "", "Modi", "", "vnsource.bmp", 7, true},
};
} // namespace

CmdMenu2::CmdMenu2(StdForms& form, QWidget* parent, const QString& name) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    const auto buttons = toolbarButtons(this, form, kButtons,
                                        {[this] { saveClick(); }, [this] { abortClick(); }, [this] { prnClick(); },
                                         [this] { closeClick(); }, [this] { editClick(); }, [this] { seaClick(); },
                                         [this] { showClick(); }});
    std::copy(buttons.begin(), buttons.end(), m_b.begin());
}

store::Cursor* CmdMenu2::table() const
{
    return m_form.session().cursor(ptablename.trimmed());
}

// The two groups are opposites, so leaving an edit is possible through save or undo alone. The
// adjust button belongs to neither and keeps its state.
void CmdMenu2::setEditingState(bool editing)
{
    for (RightButton* b : {seabtn(), editbtn(), prnbtn(), closebtn()})
        b->setOn(!editing);
    savebtn()->setOn(editing);
    abortbtn()->setOn(editing);
}

// The shared path of edit, search and print. Flags, mode and buttons are set before the hook, so
// the hook sees the form in its new state; the buttons of browsing stay on while it runs. A
// missing cursor does not refuse the mode, only the position is not noted.
bool CmdMenu2::enterMode(RightButton* b, int mode, const std::function<void()>& hook)
{
    if (b->isForbidden() || !m_form.hasRight(b->rightPos()))
        return false;
    m_form.pnewflag = false;
    m_form.pupdmode = mode == ScreenMode::Editing;
    if (store::Cursor* c = table())
        m_form.pnowpos = c->recno();
    m_form.setMode(mode);
    setEditingState(mode == ScreenMode::Editing);
    m_form.refreshForm();
    if (hook)
        hook();
    return true;
}

bool CmdMenu2::editClick() { return enterMode(editbtn(), ScreenMode::Editing, {}); }
bool CmdMenu2::seaClick() { return enterMode(seabtn(), ScreenMode::Browsing, seekprg); }
bool CmdMenu2::prnClick() { return enterMode(prnbtn(), ScreenMode::Browsing, printprg); }

bool CmdMenu2::saveClick()
{
    store::Cursor* c = table();
    if (!c || m_form.pcondflag != ScreenMode::Editing)
        return false;
    if (beforeSave && !beforeSave())
        return false;
    const QString remembered = m_form.session().selectedAlias().isEmpty() ? ptablename : m_form.session().selectedAlias();
    m_form.session().select(ptablename);
    // Rows whose required field is blank (the grid's automatic blank row,
    // a key the user cleared) are deleted before the write.
    store::Status why;
    // Runs from the last row to the first, so a row that drops out on deletion does not shift
    // those still to be tested. Rows count from 0 here and from 1 in go(): row 2 is reached with
    // go(3). Rows already marked as deleted are passed over, and the first failure ends the loop
    // and skips the write.
    if (pdelkey)
        for (int row = c->reccount() - 1; row >= 0 && why; --row)
            if (c->state(row) != store::RowState::Deleted && pdelkey(*c, row)) {
                why = c->go(row + 1);
                if (why)
                    why = c->deleteCurrent();
            }
    if (why) {
        // One transaction, run again whole when the server ends it for a
        // deadlock; the form's own check runs inside it, after the rows.
        why = store::runSaveTransaction(m_form.env().store, [this, c] {
            store::Status s = c->tableupdate(true, true);
            // Checked after the rows are written, so it can judge them inside the transaction; its
            // failure rolls them back.
            if (s && inSave)
                s = inSave(m_form.env().store);
            return s;
        });
    }
    // Done before the result is looked at, so both ways out leave the caller's selection in place.
    m_form.session().select(remembered);
    if (!why) {
        // Rolled back; the rows the user entered stay for another attempt.
        showFailure(m_form, store::uiText(m_form.g().english(), "W存檔不成功!請重存!", "WSave unsuccessful,please check and re-save!"), why);
        m_form.refreshForm();
        return false;
    }
    core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S存檔完畢!", "SSave completed!"));
    // The rows are committed by now, so a failed query is told as such and the save still answers
    // true.
    if (pviewdbf)
        showRereadFailure(m_form, c->requery());
    m_form.pnewflag = false;
    m_form.pupdmode = false;
    m_form.setMode(ScreenMode::Browsing);
    setEditingState(false);
    m_form.refreshForm();
    return true;
}

void CmdMenu2::abortClick()
{
    store::Cursor* c = table();
    if (!c || m_form.pcondflag != ScreenMode::Editing)
        return;
    // Drops the pending changes of all rows, deletions included. It has to come before the query,
    // which would otherwise meet a cursor with unsaved changes.
    c->revert(true);
    if (pviewdbf)
        showRereadFailure(m_form, c->requery());
    m_form.pnewflag = false;
    m_form.pupdmode = false;
    m_form.setMode(ScreenMode::Browsing);
    setEditingState(false);
    m_form.refreshForm();
}

void CmdMenu2::closeClick()
{
    // An edit is left through save or undo, so pending rows cannot be lost by closing.
    if (m_form.pcondflag == ScreenMode::Editing)
        return;
    m_form.writeLog(store::uiText(m_form.g().english(), "離開處理", "Quit"), QStringLiteral("closebtn"));
    m_form.release();
}

void CmdMenu2::showClick()
{
    if (showbtn()->isForbidden() || !m_form.hasRight(showbtn()->rightPos()))
        return;
    openAdjustment(m_form, openAdjust, cAdjPrgname);
}

} // namespace vn::framework
