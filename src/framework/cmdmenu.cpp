#include "framework/cmdmenu.h"

#include "core/messages.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "core/settingpositions.h"
#include "framework/stdforms.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHBoxLayout>

namespace vn::framework {

namespace {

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

CmdMenu::CmdMenu(StdForms& form, QWidget* parent, const QString& name) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    const auto buttons = makeButtons(this, kButtons, form.g().english(), form.env().picturesDir());
    std::copy(buttons.begin(), buttons.end(), m_buttons.begin());
    connect(newbtn(), &QPushButton::clicked, this, [this] { newClick(); });
    connect(seabtn(), &QPushButton::clicked, this, [this] { seaClick(); });
    connect(editbtn(), &QPushButton::clicked, this, [this] { editClick(); });
    connect(delbtn(), &QPushButton::clicked, this, [this] { delClick(); });
    connect(closebtn(), &QPushButton::clicked, this, [this] { closeClick(); });
    connect(savebtn(), &QPushButton::clicked, this, [this] { saveClick(); });
    connect(abortbtn(), &QPushButton::clicked, this, [this] { abortClick(); });
    connect(prnbtn(), &QPushButton::clicked, this, [this] { prnClick(); });
    connect(showbtn(), &QPushButton::clicked, this, [this] { showClick(); });
    if (form.g().getmark(m111_noshowbtn, 1) == u"1")
        showbtn()->forbid();
    browsePattern();
}

// ---- patterns -----------------------------------------------------------------------

void CmdMenu::onoffcmd(const QString& b1, const QString& b2, const QString& b3, const QString& b4, const QString& b5,
                       const QString& b6, const QString& b7, const QString& b8)
{
    QStringList args{b1, b2, b3, b4, b5, b6, b7, b8};
    if (b1.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        args = {QStringLiteral("N1"), QStringLiteral("S1"), QStringLiteral("E1"), QStringLiteral("D1"),
                QStringLiteral("C1"), QStringLiteral("I0"), QStringLiteral("A0"), QStringLiteral("P1")};
    for (const QString& a : args) {
        if (a.size() < 2)
            continue;
        const bool on = a.at(1) != u'0';
        switch (a.at(0).toUpper().unicode()) {
        case 'N': case '1': newbtn()->setOn(on); break;
        case 'S': case '2': seabtn()->setOn(on); break;
        case 'E': case '3': editbtn()->setOn(on); break;
        case 'D': case '4': delbtn()->setOn(on); break;
        case 'I': case '5': savebtn()->setOn(on); break;
        case 'A': case '6': abortbtn()->setOn(on); break;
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
    return alias.trimmed().isEmpty() ? nullptr : m_form.session().cursor(alias.trimmed());
}

store::Cursor* CmdMenu::header() const { return cursor(ptablename); }

QList<store::Cursor*> CmdMenu::details() const
{
    QList<store::Cursor*> out;
    for (const QString& name : pitemtables)
        out.append(cursor(name));   // nullptr keeps the position of a blank slot
    return out;
}

void CmdMenu::requeryDetails()
{
    for (store::Cursor* c : details())
        if (c)
            if (store::Status s = c->requery(); !s)
                qWarning("requery %s: %s", qPrintable(c->alias()), qPrintable(s.message()));
}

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
    if (store::Status s = h->appendBlank(); !s) {
        core::msgbox(m_form.g(), QStringLiteral("W") + s.message());
        return false;
    }
    m_form.setMode(1);
    if (potom && pviewdbf)
        requeryDetails();
    if (afterNew)
        afterNew();
    m_form.refreshForm();
    editPattern();
    pointerEnabled(false);
    m_form.focusObject(m_form.pgetkey);
    return true;
}

bool CmdMenu::runHook(RightButton* b, const std::function<void()>& hook)
{
    if (!mayAct(b))
        return false;
    m_form.pnewflag = false;
    m_form.pupdmode = false;
    if (store::Cursor* h = m_form.session().selected())
        m_form.pnowpos = h->recno();
    m_form.setMode(2);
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
    if (m_form.peoffile.trimmed() != u"@") {
        const QString table = m_form.peoffile.trimmed();
        const store::TableDef* def = m_form.env().store.catalog().table(table);
        bool empty = true;
        if (def && store::Dialect::isIdentifier(def->database) && store::Dialect::isIdentifier(def->name)) {
            auto n = m_form.env().store.scalar(QStringLiteral("SELECT count(*) FROM ") + def->qualifiedName());
            empty = !n || n->toInt() == 0;
        }
        if (empty) {
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S 無資料可修改，請點選新增功能", "S No data to modify; please choose New"));
            return false;
        }
    }
    // The header must have a record to edit.
    if (!h->hasCurrent())
        return false;
    if (beforeEdit && !beforeEdit())
        return false;
    m_form.pnewflag = false;
    m_form.pupdmode = true;
    m_form.pnowpos = h->recno();
    m_form.setMode(3);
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
    if (m_form.pcondflag == 1 || m_form.pcondflag == 3)
        return;
    m_form.writeLog(m_form.logKeyText(), QStringLiteral("closebtn"));
    if (afterClose)
        afterClose();
    m_form.release();
}

void CmdMenu::showClick()
{
    if (!mayAct(showbtn()))
        return;
    openAdjustment(m_form, openAdjust, cAdjPrgname);
}

// ---- save, delete, undo ------------------------------------------------------------------

bool CmdMenu::saveClick()
{
    if (m_form.pcondflag != 1 && m_form.pcondflag != 3)
        return false;
    store::Cursor* h = header();
    if (!h)
        return false;
    if (beforeSave && !beforeSave())
        return false;
    store::DataSession& session = m_form.session();
    const QString remembered = session.selectedAlias().isEmpty() ? ptablename : session.selectedAlias();
    session.select(ptablename);

    QString code(11, u'1');
    bool ok = true;
    QString reason;
    if (document) {
        // The document's own transaction: header, every line, stock and credit.
        if (store::Status s = document->save(h->value(pmainfield).toString()); !s) {
            ok = false;
            code[0] = u'0';
            reason = s.message();
        }
    } else {
        store::Store& st = m_form.env().store;
        store::Transaction tx(st);
        if (!tx) {
            ok = false;
            code[0] = u'0';
        } else {
            const bool allRows = h->buffering() == store::Buffering::Table;
            // Header and lines: the last save wins row by row. A single
            // cursor: a row another station changed is a conflict.
            if (!h->tableupdate(allRows, potom)) {
                ok = false;
                code[0] = u'0';
            }
            if (potom) {
                const auto ds = details();
                for (int i = 0; i < ds.size(); ++i) {
                    if (ds[i] && !ds[i]->tableupdate(true, true)) {
                        ok = false;
                        code[i + 1] = u'0';
                    }
                }
            }
            if (ok && inSave) {
                if (store::Status s = inSave(st); !s) {
                    ok = false;
                    if (!s.message().isEmpty())
                        qWarning("save: %s", qPrintable(s.message()));
                }
            }
            if (ok && !tx.commit()) {
                ok = false;
                code[0] = u'0';
            }
        }
    }
    m_lastCode = ok ? QString() : code;
    if (!ok) {
        // The transaction is rolled back and nothing is stored; the user's
        // entries stay in the cursors, in the same mode, to be corrected and
        // saved again (or undone).
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S存檔不成功!請檢查及重新輸入!(", "SSave unsuccessful,please check and re-input!!(")
                                     + code + u')' + (reason.isEmpty() ? QString() : u'\n' + reason));
        session.select(remembered);
        m_form.refreshForm();
        return false;
    }
    if (pviewdbf && potom)
        requeryDetails();
    bool goOn = false;
    if (m_form.g().getmark(m113_nocontinue, 1) != u"1")
        goOn = core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "Y存檔完畢!是否繼續", "YSave success! To continue")) == 6;
    if (goOn) {
        if (m_form.pcondflag == 1)
            newClick();
        else
            editClick();
    } else {
        m_form.pnewflag = false;
        m_form.pupdmode = false;
        m_form.setMode(2);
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
    if (m_form.pcondflag == 1 || m_form.pcondflag == 3)
        return false;
    store::Cursor* h = header();
    if (!h)
        return false;
    m_form.setMode(4);
    m_form.pnewflag = false;
    m_form.pupdmode = false;
    m_form.pnowpos = h->recno();
    onoffcmd(QStringLiteral("N0"), QStringLiteral("S0"), QStringLiteral("E0"), QStringLiteral("D0"),
             QStringLiteral("I0"), QStringLiteral("A0"), QStringLiteral("P0"), QStringLiteral("C0"));
    bool yes = true;
    if (pdelask)
        yes = core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "N是否確定刪除?", "NAre you sure you deleted?")) == 6;
    bool deleted = false;
    if (yes && h->hasCurrent()) {
        const bool withLines = potom && pviewdbf;
        store::Store& st = m_form.env().store;
        bool ok = true;
        if (document) {
            ok = document->remove().isOk();
        } else {
            store::Transaction tx(st);
            ok = bool(tx);
            m_form.session().select(ptablename);
            if (ok)
                ok = h->deleteCurrent() && h->tableupdate(false, true);
            if (ok && withLines)
                for (store::Cursor* c : details())
                    if (c && !(c->deleteAll() && c->tableupdate(true, true)))
                        ok = false;
            if (ok && inDelete)
                ok = inDelete(st).isOk();
            if (ok)
                ok = tx.commit().isOk();
        }
        if (!ok) {
            h->revert(false);
            if (withLines)
                for (store::Cursor* c : details())
                    if (c)
                        c->revert(true);
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S存檔不成功!請重存!", "SSave unsuccessful re-deposit!"));
            m_form.session().select(ptablename);
            h->last();
            if (withLines)
                requeryDetails();
        } else {
            deleted = true;
            m_form.session().select(ptablename);
            // The row is gone: the pointer stands on the record that followed it.
            if (h->eof()) {
                if (withLines)
                    h->requery();
                h->last();
                onoffpor(QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N0"), QStringLiteral("E0"));
            } else {
                if (withLines) {
                    const QVariant key = h->value(pmainfield);
                    h->requery();
                    auto found = h->locate(pmainfield, key);
                    if (!found || !*found || h->value(pmainfield) != key)
                        h->last();
                }
                onoffpor(QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N1"), QStringLiteral("E1"));
            }
            if (withLines) {
                requeryDetails();
                m_form.session().select(ptablename);
            }
        }
    }
    m_form.refreshForm();
    browsePattern();
    return deleted;
}

void CmdMenu::abortClick()
{
    if (m_form.pcondflag != 1 && m_form.pcondflag != 3)
        return;
    store::Cursor* h = header();
    if (!h)
        return;
    m_form.session().select(ptablename);
    h->revert(h->buffering() == store::Buffering::Table);
    if (potom && pviewdbf)
        for (store::Cursor* c : details())
            if (c)
                c->revert(true);
    m_form.setMode(7);
    if (m_form.pnewflag)
        h->last();
    if (potom && pviewdbf)
        requeryDetails();
    m_form.setMode(2);
    m_form.writeLog(m_form.logKeyText(), QStringLiteral("abortbtn"));
    m_form.refreshForm();
    browsePattern();
    pointerEnabled(true);
    m_form.focusObject(m_form.pgetkey);
}

} // namespace vn::framework
