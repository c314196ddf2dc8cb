/*
 * Edits the users and their rights: the current user in single fields, the rights rows in a grid
 * below. The constructor builds the widgets and hooks up the command menu, openData() opens the
 * two cursors and binds the fields to them, and afterStart() finishes what needs open cursors.
 * After that the menu's hooks drive the form: afterNew() and afterEdit() bring the rights in line
 * with the template, beforeSave() checks and completes the buffered rows, and inSave() and
 * inDelete() work on the store handed to them.
 */
#include "shell/usermarkform.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "shell/passwords.h"
#include "shell/rights.h"
#include "shell/useraccounts.h"
#include "store/cursor.h"
#include "store/texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::shell {

using store::Status;

namespace {

const QString kUsers = QStringLiteral("usermark_v");
const QString kItems = QStringLiteral("useritem_v");
// FunctionNameDelegate finds the name column by this caption, so the grid's header must go on
// using the same constant.
const QString kNameCaption = QStringLiteral("功 能 名 稱");

// The caption goes into the control itself, which therefore spans both grid columns; the password
// and remark rows put a label in column 0 instead.
framework::GetKey* field(QWidget* parent, QGridLayout* grid, int row, const QString& name, const QString& caption)
{
    auto* f = new framework::GetKey(name, parent, caption);
    grid->addWidget(f, row, 0, 1, 2);
    return f;
}

// The function names as the running industry says them.
class FunctionNameDelegate : public QStyledItemDelegate {
public:
    // The globals are kept by reference and must outlive the delegate.
    FunctionNameDelegate(const core::Globals& g, QObject* parent) : QStyledItemDelegate(parent), m_g(g) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills option->text from the model first. The name is then swapped for
        // display only, so the cursor keeps the name that templateChanged() and rebuildRights()
        // compare.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.model()->headerData(index.column(), Qt::Horizontal).toString() == kNameCaption)
            option->text = shownFunctionName(m_g, option->text);
    }

private:
    const core::Globals& m_g;
};

// Whether the settings now stored would switch passwords on in user-table
// mode at the next start: then a change must leave someone who can log in.
bool userTableLoginNext(const core::Globals& g)
{
    // Any login mode other than 0, a blank one included, counts as user-table mode.
    return g.getmark(core::m40_password, 1) == u"1" && g.get2mark(core::m2_346_loginmode, 1) != u"0";
}

} // namespace

UserMarkForm::UserMarkForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("usermark"))
{
    setWindowTitle(QStringLiteral("系統權限設定"));
    auto* layout = new QVBoxLayout(this);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = kUsers;
    m_cmdmenu->pitemtables = {kItems};
    m_cmdmenu->pmainfield = QStringLiteral("logno");
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->pdelask = true;
    // This screen has no search and no adjustment.
    m_cmdmenu->seabtn()->forbid();
    m_cmdmenu->showbtn()->forbid();
    m_fpointer = new framework::FPointer(*this, this);
    m_fpointer->ptablename = kUsers;
    m_fpointer->pmainkey = QStringLiteral("logno");
    m_fpointer->pviewdbf = true;
    m_fpointer->potom = true;
    m_fpointer->pitemtables = {kItems};
    layout->addWidget(m_cmdmenu);
    layout->addWidget(m_fpointer);

    auto* grid = new QGridLayout;
    m_key = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("使用識別碼"));
    m_key->rule().pmainkey = true;
    m_key->rule().pshowform = QStringLiteral("seekuser");
    m_key->rule().pshowselect = QStringLiteral("usermark");
    m_key->rule().pshowkey = QStringLiteral("logno");
    grid->addWidget(m_key, 0, 0, 1, 2);
    field(this, grid, 1, QStringLiteral("getkey1"), QStringLiteral("名    稱"));
    auto* pwLabel = new QLabel(QStringLiteral("使用者密碼"), this);
    // A plain line edit and not a bound field: the user's row holds a hash, so typed text has to
    // pass through hashPassword() in beforeSave() first.
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kPasswordLength);
    grid->addWidget(pwLabel, 2, 0);
    grid->addWidget(m_password, 2, 1);
    field(this, grid, 3, QStringLiteral("getkey2"), QStringLiteral("地      址"));
    field(this, grid, 4, QStringLiteral("getkey3"), QStringLiteral("連絡電話"));
    field(this, grid, 5, QStringLiteral("getkey4"), QStringLiteral("部    門"));
    m_telidno = field(this, grid, 6, QStringLiteral("getkey5"), QStringLiteral("分機號碼"));
    auto* rem = new framework::TextGet(QStringLiteral("textget1"), this);
    grid->addWidget(new QLabel(QStringLiteral("備    註"), this), 7, 0);
    grid->addWidget(rem, 7, 1);
    auto* cost = new framework::ChkBox(QStringLiteral("chkbox1"), this, QStringLiteral("顯示成本"));
    // Not bound to a column: the tick is a request for one save, read by inSave() and cleared
    // whenever an add or edit begins.
    m_staff = new framework::ChkBox(QStringLiteral("chkbox2"), this, QStringLiteral("更新業務"));
    grid->addWidget(cost, 8, 0);
    grid->addWidget(m_staff, 8, 1);
    layout->addLayout(grid);

    m_grid = new framework::XBrowse(*this, this);
    m_grid->pbrowselect = kItems;
    // Only the ten boxes can be changed; rows come from the function table.
    m_grid->pbrowmark = QStringLiteral("0011111111110");
    layout->addWidget(m_grid);
    layout->addWidget(new framework::FHelp(*this, QStringLiteral("fhelp1"), this));

    m_cmdmenu->afterNew = [this] { afterNew(); };
    m_cmdmenu->afterEdit = [this] { afterEdit(); };
    // beforeSave() can refuse through its bool, inSave() and inDelete() through their Status, so
    // these three pass their results back.
    m_cmdmenu->beforeSave = [this] { return beforeSave(); };
    m_cmdmenu->inSave = [this](store::Store& st) { return inSave(st); };
    m_cmdmenu->inDelete = [this](store::Store& st) { return inDelete(st); };
    m_cmdmenu->printprg = [this] { printUser(); };
    m_fpointer->browseHandler = [this] { browseUsers(); };
}

store::Cursor* UserMarkForm::users() const { return session().cursor(kUsers); }
store::Cursor* UserMarkForm::items() const { return session().cursor(kItems); }

Status UserMarkForm::openData()
{
    // One row is buffered for the user, but the whole table for the rights, as seeding, rebuilding
    // and ticking change many rows before a single save.
    if (auto c = session().openView(kUsers, store::Buffering::Row); !c)
        return c.status();
    if (auto c = session().openView(kItems, store::Buffering::Table); !c)
        return c.status();
    session().select(kUsers);
    m_key->text1()->bind(kUsers, QStringLiteral("logno"));
    const std::pair<const char*, const char*> bound[] = {{"getkey1", "logname"}, {"getkey2", "address"},
                                                         {"getkey3", "tel"},     {"getkey4", "deptno"},
                                                         {"getkey5", "telidno"}};
    // These names must match the ones the constructor gave its fields, since findChild() returns
    // null for an unknown name.
    for (const auto& [name, fieldName] : bound)
        findChild<framework::GetKey*>(QString::fromLatin1(name))->text1()->bind(kUsers, QString::fromLatin1(fieldName));
    findChild<framework::TextGet*>(QStringLiteral("textget1"))->bind(kUsers, QStringLiteral("rem"));
    findChild<framework::ChkBox*>(QStringLiteral("chkbox1"))->bind(kUsers, QStringLiteral("costmark"));
    m_grid->setColumns({{QStringLiteral("funno"), QStringLiteral("代 號")},
                        {QStringLiteral("funname"), kNameCaption},
                        {QStringLiteral("ok0"), QStringLiteral("可用")},
                        {QStringLiteral("ok1"), QStringLiteral("新增")},
                        {QStringLiteral("ok2"), QStringLiteral("查詢")},
                        {QStringLiteral("ok3"), QStringLiteral("修改")},
                        {QStringLiteral("ok4"), QStringLiteral("刪除")},
                        {QStringLiteral("ok5"), QStringLiteral("列印")},
                        {QStringLiteral("ok6"), QStringLiteral("調整")},
                        {QStringLiteral("ok7"), QStringLiteral("預1")},
                        {QStringLiteral("ok8"), QStringLiteral("預2")},
                        {QStringLiteral("ok9"), QStringLiteral("預3 ")},
                        {QStringLiteral("rem"), QStringLiteral("特  別  說  明")}});
    // A view does not take ownership of its delegate; the grid as parent is what deletes it.
    m_grid->grid1()->setItemDelegate(new FunctionNameDelegate(g(), m_grid->grid1()));
    // The 可用 box changes the row's other boxes with it.
    store::Cursor* c = items();
    connect(c, &QAbstractItemModel::dataChanged, this, [this, c](const QModelIndex& from, const QModelIndex& to) {
        const int ok0 = c->fieldIndex(QStringLiteral("ok0"));
        // A change counts only if its column range takes in ok0 while a user is being added or
        // edited: with ok0 at column 5, a change of columns 3 to 7 counts and one of 6 to 7 does
        // not. setUsable() writes ok0 and other boxes itself, and the flag keeps those writes from
        // starting this handler again.
        if (m_followingUsable || from.column() > ok0 || to.column() < ok0 || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing))
            return;
        m_followingUsable = true;
        for (int r = from.row(); r <= to.row(); ++r)
            if (Status s = setUsable(*c, r, c->valueAt(r, ok0).toBool()); !s)
                core::msgbox(g(), QStringLiteral("W") + s.message());
        m_followingUsable = false;
    });
    return Status::ok();
}

void UserMarkForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    // The extension is asked only where caller ID uses the station's own.
    m_telidno->setVisible(g().getNmark(QStringLiteral("5"), core::m5_1_callerid, 1) == u"1");
    for (auto* b : {m_grid->scmdbtn1(), m_grid->scmdbtn2(), m_grid->scmdbtn3()})
        if (b)
            b->hide();
    // The browse list belongs to another area; until it is there the button stays off.
    if (!env().registry || !env().registry->contains(QStringLiteral("lookusermarkbrs")))
        m_fpointer->browbtn()->forbid();
    // Called once by hand for the row already current; the connections below take care of later
    // row and mode changes.
    showStoredPassword();
    connect(users(), &store::Cursor::currentRowChanged, this, [this] { showStoredPassword(); });
    // The mode can change while the same row stays current, so the row signal alone would leave
    // the field locked or open at the wrong time.
    connect(this, &StdForms::modeChanged, this, [this] { m_password->setReadOnly(pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing); });
}

void UserMarkForm::showStoredPassword()
{
    // Typed text belongs to the row that was current; left in place after a move, it would be
    // hashed for another user at the next save.
    m_password->clear();
    const bool stored = users() && users()->hasCurrent() && !users()->value(QStringLiteral("logid")).toString().trimmed().isEmpty();
    // The asterisks only tell that a password is stored. As placeholder text they are not part of
    // text(), so beforeSave() cannot take them for a new password.
    m_password->setPlaceholderText(stored ? QStringLiteral("********") : QString());
    m_password->setReadOnly(pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing);
}

// Ticks the first box from code. `position` counts live rows from 1: if cursor row 0 is deleted,
// position 1 means cursor row 1. Only ok0 is written here; the other nine boxes follow through the
// dataChanged handler set up in openData(). Returns false outside adding and editing, for a
// position out of range, or when the write fails.
bool UserMarkForm::clickUsable(int position, bool on)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return false;
    const QList<int> rows = liveRows(*items());
    if (position < 1 || position > rows.size())
        return false;
    const int row = rows[position - 1];
    return bool(items()->setValueAt(row, items()->fieldIndex(QStringLiteral("ok0")), on));
}

void UserMarkForm::afterNew()
{
    core::msgbox(g(), QStringLiteral("C功能表整理中,請稍待!"));
    m_staff->setChecked(false);
    if (Status s = seedRights(*items(), rightsTemplate(g())); !s)
        core::msgbox(g(), QStringLiteral("W") + s.message());
    showStoredPassword();
    m_grid->goPosition(1);
}

void UserMarkForm::afterEdit()
{
    m_staff->setChecked(false);
    showStoredPassword();
    core::msgbox(g(), QStringLiteral("C項目檢核中,請稍待!"));
    const QList<FunctionRow> tmpl = rightsTemplate(g());
    // When nothing differs the rows stay untouched, extra ones included. A rebuild, in contrast,
    // drops rows whose function has left the template.
    if (!templateChanged(*items(), tmpl)) {
        core::msgbox(g(), QStringLiteral("C檢核項目完成"));
    } else if (Status s = rebuildRights(env().store, *items(), users()->value(QStringLiteral("logno")).toString(), tmpl); !s) {
        core::msgbox(g(), QStringLiteral("W") + s.message());
    } else {
        core::msgbox(g(), QStringLiteral("S檢核項目有更新,請再定義權限"));
    }
    m_grid->goPosition(1);
    refreshForm();
}

// The order of the steps matters. The id and the password length are checked before anything is
// written to the buffers; the hash must be in logid, and prepareRights() must have built usright,
// before the lock-out check reads them. Each refusal shows its message and returns false.
bool UserMarkForm::beforeSave()
{
    core::msgbox(g(), QStringLiteral("C密碼設定檢核中,請稍待!"));
    store::Cursor* u = users();
    const QString logno = u->value(QStringLiteral("logno")).toString();
    // The id is typed only when a user is added; one stored earlier stays as it is.
    const QString original = pcondflag == framework::ScreenMode::Adding ? QString() : u->oldValue(QStringLiteral("logno")).toString();
    if (pcondflag == framework::ScreenMode::Adding) {
        if (const QString problem = userIdProblem(g(), env().store, logno, original); !problem.isEmpty()) {
            core::msgbox(g(), problem);
            return false;
        }
    }
    if (const QString tooLong = passwordLengthProblem(g().english(), m_password->text()); !tooLong.isEmpty()) {
        core::msgbox(g(), tooLong);
        return false;
    }
    // A blank field means no change: logid keeps its value, so an edit does not ask for the
    // password again. A new user left blank has no password and cannot satisfy the lock-out check
    // below.
    if (!m_password->text().trimmed().isEmpty()) {
        auto hash = hashPassword(m_password->text());
        if (!hash) {
            core::msgbox(g(), hashFailedMessage(g().english()));
            return false;
        }
        if (Status s = u->setValue(QStringLiteral("logid"), *hash); !s) {
            core::msgbox(g(), QStringLiteral("W") + s.message());
            return false;
        }
        // The plain text is dropped once the row holds the hash.
        m_password->clear();
    }
    if (Status s = prepareRights(*items(), logno); !s) {
        core::msgbox(g(), QStringLiteral("W") + s.message());
        return false;
    }
    if (userTableLoginNext(g())) {
        // The right starts as false and is set only from a live row of the password function, so a
        // user without that row counts as not allowed. The password is judged by the buffered
        // logid, which already includes a hash set above.
        UserLoginState state{logno, !u->value(QStringLiteral("logid")).toString().trimmed().isEmpty(), false};
        const QString funno = funnoText(kPasswordFunction);
        for (int r : liveRows(*items()))
            if (items()->valueAt(r, items()->fieldIndex(QStringLiteral("funno"))).toString().trimmed() == funno)
                state.mayUsePasswords = items()->valueAt(r, items()->fieldIndex(QStringLiteral("usright"))).toString().startsWith(u'1');
        // The id given here picks the stored row to skip. Suppose the only user with a password
        // loses the box for the password function: the stored row still says yes but is skipped,
        // `state` says no, and the save is refused.
        auto can = someoneCanLogIn(env().store, pcondflag == framework::ScreenMode::Adding ? logno : original, state);
        // A query that fails refuses the save too, with its own message.
        if (!can || !*can) {
            core::msgbox(g(), can ? lockOutMessage(g()) : QStringLiteral("W") + can.message());
            return false;
        }
    }
    core::msgbox(g(), QStringLiteral("C檢核完成,存檔中!"));
    return true;
}

Status UserMarkForm::inSave(store::Store& st)
{
    if (!m_staff->isChecked())
        return Status::ok();
    // Goes through the store passed in, as writeStaffRow() has to run inside the caller's
    // transaction.
    return writeStaffRow(st, users()->value(QStringLiteral("logno")).toString(), users()->value(QStringLiteral("logname")).toString());
}

Status UserMarkForm::inDelete(store::Store& st)
{
    if (!userTableLoginNext(g()))
        return Status::ok();
    // nullopt counts this user as already gone, so another stored user must qualify.
    auto can = someoneCanLogIn(st, users()->value(QStringLiteral("logno")).toString(), std::nullopt);
    if (!can)
        return can.status();
    if (!*can) {
        core::msgbox(g(), lockOutMessage(g()));
        // msgbox() texts carry a leading letter such as W, while a Status message does not; mid(1)
        // takes it off.
        return Status::fail(lockOutMessage(g()).mid(1));
    }
    return Status::ok();
}

void UserMarkForm::printUser()
{
    // Set before the modal screen opens, because that screen gets this form as its argument; empty
    // when there is no current user.
    cLogno = users()->hasCurrent() ? users()->value(QStringLiteral("logno")).toString() : QString();
    if (framework::ScreenRegistry* r = env().registry)
        r->openModal(env(), QStringLiteral("pusermark"), {QVariant::fromValue(static_cast<QObject*>(this))});
    // Makes the users view the selected one again, whatever the modal screen selected.
    session().select(kUsers);
}

void UserMarkForm::browseUsers()
{
    framework::ScreenRegistry* r = env().registry;
    if (!r || !r->contains(QStringLiteral("lookusermarkbrs")))
        return;
    // Blanks stand for no choice. If the list returns nothing or a blank id they remain, and the
    // method ends without moving the current row.
    cLogno = QString(20, u' ');
    // The list carries only the fields it shows, never a password.
    QVariantList list;
    store::Cursor* u = users();
    for (int i = 0; i < u->reccount(); ++i) {
        QVariantMap row;
        for (const char* f : {"logno", "logname", "deptno", "address", "tel", "telidno"})
            row.insert(QString::fromLatin1(f), u->valueAt(i, u->fieldIndex(QString::fromLatin1(f))));
        list.append(row);
    }
    const QVariant chosen = r->openModal(env(), QStringLiteral("lookusermarkbrs"), {list});
    if (chosen.isValid() && !chosen.toString().trimmed().isEmpty())
        cLogno = chosen.toString();
    if (cLogno.trimmed().isEmpty())
        return;
    // Reads the users again before the search, so the chosen id is looked for among the rows as
    // now stored.
    if (Status s = u->requery(); !s) {
        core::msgbox(g(), QStringLiteral("W") + s.message());
        return;
    }
    auto found = u->locate(QStringLiteral("logno"), cLogno.trimmed());
    // A hit counts only if the whole trimmed id is equal; otherwise the form falls back to the
    // first user.
    if (!found || !*found || u->value(QStringLiteral("logno")).toString().trimmed() != cLogno.trimmed())
        (void)u->first();  // best-effort
    // The rights rows belong to the user that is now current, so they are read again after the
    // move and before the form is redrawn.
    m_fpointer->requeryDetails();
    refreshForm();
}

} // namespace vn::shell
