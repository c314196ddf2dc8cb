/*
 * Moves a form set's header cursor to the first, previous, next or last record and brings the rest
 * of the screen along. Each move looks up the cursor named by ptablename, selects it, rereads it
 * first when pviewdbf is on, steps, sets the buttons and calls afterMove. The alias that was
 * selected before is put back at the end. Failed rereads and moves are reported through
 * showRereadFailure, and browsing is left to browseHandler.
 */
#include "framework/fpointer.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "store/texts.h"

#include <QApplication>
#include <QHBoxLayout>

namespace vn::framework {

namespace {

// The order is fixed: the click handlers are matched to these rows by position, and onoffbtn
// treats the first four as the moving buttons.
const QList<ButtonSpec> kButtons = {
    {"topbtn", "首筆", 'I', "最前一筆", " Top", "Top data", "vntop.bmp", 0, true},
    {"backbtn", "上筆", 'J', "上筆", "Back", "Back data", "vnback.bmp", 0, true},
    {"nextbtn", "下筆", 'K', "下筆", "Next", "Next data", "vnnext.bmp", 0, true},
    {"endbtn", "尾筆", 'L', "最後一筆", " End", " End data", "vnend.bmp", 0, true},
    {"browbtn", "瀏灠", 'M', "瀏灠", "Brow", "Brower data", "vnbrowse.bmp", 0, true},
};

} // namespace

FPointer::FPointer(StdForms& form, QWidget* parent, const QString& name) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    const auto buttons = toolbarButtons(this, form, kButtons,
                                        {[this] { topClick(); }, [this] { backClick(); }, [this] { nextClick(); },
                                         [this] { endClick(); }, [this] { browClick(); }});
    std::copy(buttons.begin(), buttons.end(), m_buttons.begin());
    // The setting is read once, when the control is built.
    if (form.g().getmark(m29_nobrowse, 1) == u"!")
        browbtn()->forbid();
}

store::Cursor* FPointer::header() const
{
    return m_form.session().cursor(ptablename);
}

// 1 stands for the first record, 2 for the last and 3 for anywhere between; other values change
// nothing. The browse button is left alone.
void FPointer::onoffbtn(int mode)
{
    switch (mode) {
    case 1: topbtn()->setOn(false); backbtn()->setOn(false); nextbtn()->setOn(true); endbtn()->setOn(true); break;
    case 2: topbtn()->setOn(true); backbtn()->setOn(true); nextbtn()->setOn(false); endbtn()->setOn(false); break;
    case 3: for (int i = 0; i < 4; ++i) m_buttons[i]->setOn(true); break;
    default: break;
    }
}

void FPointer::requeryDetails()
{
    store::Status first;
    for (const QString& name : pitemtables) {
        if (name.trimmed().isEmpty())
            continue;
        // Detail cursors that are not open are skipped. A failure doesn't stop the loop: the
        // remaining tables are still reread, and the first failure is the one reported.
        if (store::Cursor* c = m_form.session().cursor(name.trimmed())) {
            store::Status s = c->requery();
            if (s)
                s = c->first();
            if (!s && first)
                first = s;
        }
    }
    showRereadFailure(m_form, first);
}

void FPointer::afterMove()
{
    // The details are reread before the form is refreshed, so that the refresh draws the lines of
    // the new header record.
    if (potom)
        requeryDetails();
    m_form.refreshForm();
}

bool FPointer::endMove(bool last)
{
    store::Cursor* c = header();
    if (!c)
        return false;
    // Remembered so that each later exit can restore it. When nothing was selected, the header
    // cursor stays selected.
    const QString selected = m_form.session().selectedAlias();
    // A failed reread is reported, but the move goes on with the rows the cursor has.
    if (pviewdbf)
        if (store::Status s = c->requery(); !s)
            showRereadFailure(m_form, s);
    m_form.session().select(ptablename);
    if (c->reccount() == 0) {
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S檔內無任何資料", "WFile without any data"));
        m_form.session().select(selected.isEmpty() ? ptablename : selected);
        return false;
    }
    const store::Status moved = last ? c->last() : c->first();
    onoffbtn(last ? 2 : 1);
    showRereadFailure(m_form, moved);
    afterMove();
    m_form.session().select(selected.isEmpty() ? ptablename : selected);
    return true;
}

bool FPointer::topClick() { return endMove(false); }
bool FPointer::endClick() { return endMove(true); }

// Rereads the header cursor and returns to the record it stood on, answering whether there is a
// current record to step from. Without pviewdbf or a main key nothing is reread, and the answer is
// just whether the cursor has a current row.
bool FPointer::refind(store::Cursor* c)
{
    if (!pviewdbf || pmainkey.trimmed().isEmpty() || !c->hasCurrent())
        return c->hasCurrent();
    // The key must be read before the requery, which replaces the rows; afterwards it is the only
    // way back to the record.
    const QVariant key = c->value(pmainkey.trimmed());
    if (store::Status s = c->requery(); !s) {
        showRereadFailure(m_form, s);
        return c->hasCurrent();
    }
    auto found = c->locate(pmainkey.trimmed(), key);
    if (!found)
        showRereadFailure(m_form, found.status());
    return found && *found;
}

bool FPointer::backClick()
{
    store::Cursor* c = header();
    if (!c)
        return false;
    const QString selected = m_form.session().selectedAlias();
    m_form.session().select(ptablename);
    const bool found = refind(c);
    auto restore = [&] { m_form.session().select(selected.isEmpty() ? ptablename : selected); };
    if (!found || c->reccount() == 0 || c->eof()) {
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S檔內無任何資料", "SFile without any data"));
        restore();
        return false;
    }
    store::Status moved = c->previous();
    // The start is noticed only after stepping past it, so the cursor is then brought back to the
    // first record. If the step itself failed, first() is skipped and that failure stays in
    // `moved` to be reported below.
    if (c->bof()) {
        QApplication::beep();
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S已最上一筆", "SThe first data"));
        if (moved)
            moved = c->first();
        onoffbtn(1);
    } else {
        onoffbtn(3);
    }
    showRereadFailure(m_form, moved);
    afterMove();
    restore();
    return true;
}

bool FPointer::nextClick()
{
    store::Cursor* c = header();
    if (!c)
        return false;
    const QString selected = m_form.session().selectedAlias();
    m_form.session().select(ptablename);
    store::Status moved;
    // When the record can't be found again but rows remain, the step starts from the last row.
    // With 10 rows left, next() runs past row 10, and the end-of-data branch below reports the end
    // and returns to row 10.
    if (!refind(c) && c->reccount() > 0)
        moved = c->last();
    auto restore = [&] { m_form.session().select(selected.isEmpty() ? ptablename : selected); };
    // Tested after refind, because the reread may have left the cursor empty.
    if (c->reccount() == 0) {
        QApplication::beep();
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S檔內無任何資料", "SFile without any data"));
        restore();
        return false;
    }
    // `moved` starts as success, so next() is skipped only when the jump to the last row failed.
    if (moved)
        moved = c->next();
    if (c->eof()) {
        QApplication::beep();
        if (moved)
            moved = c->last();
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S已最後一筆", "SHas been for the last data"));
        onoffbtn(2);
    } else {
        onoffbtn(3);
    }
    showRereadFailure(m_form, moved);
    afterMove();
    restore();
    return true;
}

void FPointer::browClick()
{
    // The handler is optional; without one the click does nothing.
    if (browseHandler)
        browseHandler();
}

} // namespace vn::framework
