/*
 * Fills and checks the rights rows of a user and guards the save around them. The rows come from a
 * function template: seedRights writes them fresh, templateChanged tells whether they have fallen
 * behind it, and rebuildRights replaces them. setUsable keeps the boxes of a row in step, and
 * prepareRights packs them into the right text. someoneCanLogIn reads that text from the stored
 * rows, so a user not yet saved has to be passed in beside them.
 */
#include "shell/useraccounts.h"

#include "shell/login.h"
#include "store/cursor.h"
#include "store/store.h"
#include "core/textsplit.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::shell {

using store::Status;
using store::uiText;

namespace {

QString flagName(int i)
{
    return QStringLiteral("ok%1").arg(i);
}

// Adds one row and fills it from the template. A function number that parseFunno cannot read gets
// 0 for both menu positions. `flags` may be short or empty: a box without an entry counts as
// ticked.
Status appendTemplateRow(store::Cursor& items, const FunctionRow& row, const QList<bool>& flags)
{
    if (Status s = items.appendBlank(); !s)
        return s;
    const auto at = parseFunno(row.funno);
    QVariantMap values{{QStringLiteral("funno"), row.funno},
                       {QStringLiteral("funname"), row.funname},
                       {QStringLiteral("rem"), row.rem},
                       {QStringLiteral("menucol"), at ? at->pad : 0},
                       {QStringLiteral("menurow"), at ? at->bar : 0}};
    for (int i = 0; i < 10; ++i)
        values.insert(flagName(i), flags.value(i, true));
    return items.setValues(values);
}

Status removeAll(store::Cursor& items)
{
    return items.deleteAll();
}

} // namespace

// Deleted rows can still sit in the cursor and count in reccount(), so code that walks the rights
// goes through this list. With row 1 of rows 0 to 2 deleted, the result is 0 and 2.
QList<int> liveRows(const store::Cursor& items)
{
    QList<int> rows;
    for (int i = 0; i < items.reccount(); ++i)
        if (items.state(i) != store::RowState::Deleted)
            rows.append(i);
    return rows;
}

Status seedRights(store::Cursor& items, const QList<FunctionRow>& tmpl)
{
    if (Status s = removeAll(items); !s)
        return s;
    for (const FunctionRow& row : tmpl)
        if (Status s = appendTemplateRow(items, row, {}); !s)
            return s;
    // The + 1 turns a row index into a position for go(). If rows 0 to 4 are deleted leftovers,
    // the first live row is 5 and go(6) is called.
    return items.reccount() ? items.go(liveRows(items).value(0, 0) + 1) : Status::ok();
}

bool templateChanged(const store::Cursor& items, const QList<FunctionRow>& tmpl)
{
    const int funno = items.fieldIndex(QStringLiteral("funno"));
    const int funname = items.fieldIndex(QStringLiteral("funname"));
    const QList<int> rows = liveRows(items);
    for (const FunctionRow& t : tmpl) {
        bool found = false;
        for (int r : rows) {
            // The row's number is trimmed but the template's is not, so the template must hold it
            // without padding. Only the first live row with the number has its name compared.
            if (items.valueAt(r, funno).toString().trimmed() != t.funno)
                continue;
            found = true;
            if (core::rtrim(items.valueAt(r, funname).toString()) != t.funname)
                return true;
            break;
        }
        if (!found)
            return true;
    }
    return false;
}

Status rebuildRights(store::Store& st, store::Cursor& items, const QString& logno, const QList<FunctionRow>& tmpl)
{
    QString fields = QStringLiteral("funname");
    for (int i = 0; i < 10; ++i)
        fields += QStringLiteral(", ") + flagName(i);
    // The boxes come from the stored table, not from the cursor, so boxes changed there but not
    // yet saved do not carry over. They are read into memory before the cursor's rows are removed.
    auto stored = st.exec(QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM st.useritem WHERE logno = :logno ORDER BY funno"),
                          {{QStringLiteral("logno"), logno}});
    if (!stored)
        return stored.status();
    QList<std::pair<QString, QList<bool>>> old;
    while (stored->next()) {
        QList<bool> flags;
        // Column 0 is the name, so box i is at i + 1: ok0 at 1, ok9 at 10.
        for (int i = 0; i < 10; ++i)
            flags.append(stored->value(i + 1).toBool());
        old.append({core::rtrim(stored->value(0).toString()), flags});
    }
    if (Status s = removeAll(items); !s)
        return s;
    for (const FunctionRow& row : tmpl) {
        QList<bool> flags;
        // Matching by name lets a function keep its boxes when its number changes. If a name is
        // stored twice, the row with the lower funno wins.
        for (const auto& [name, f] : old)
            if (name == row.funname) {
                flags = f;
                break;
            }
        if (Status s = appendTemplateRow(items, row, flags); !s)
            return s;
    }
    return Status::ok();
}

Status setUsable(store::Cursor& items, int row, bool on)
{
    QList<bool> others;
    for (int i = 1; i < 10; ++i)
        others.append(items.valueAt(row, items.fieldIndex(flagName(i))).toBool());
    if (Status s = items.setValueAt(row, items.fieldIndex(flagName(0)), on); !s)
        return s;
    const bool anyTicked = others.contains(true);
    // With only ok3 ticked, switching on leaves just ok0 and ok3 set; with none of the nine ticked
    // it goes on and sets them all. Switching off always reaches the loop and clears them.
    if (on && anyTicked)
        return Status::ok();
    for (int i = 1; i < 10; ++i)
        if (Status s = items.setValueAt(row, items.fieldIndex(flagName(i)), on); !s)
            return s;
    return Status::ok();
}

Status prepareRights(store::Cursor& items, const QString& logno)
{
    for (int r : liveRows(items)) {
        QString right;
        // Box i becomes character i, so ok0 leads: ok0 and ok2 alone give 1010000000. The lock-out
        // check tests that first character.
        for (int i = 0; i < 10; ++i)
            right += items.valueAt(r, items.fieldIndex(flagName(i))).toBool() ? u'1' : u'0';
        if (Status s = items.setValueAt(r, items.fieldIndex(QStringLiteral("usright")), right); !s)
            return s;
        if (Status s = items.setValueAt(r, items.fieldIndex(QStringLiteral("logno")), logno); !s)
            return s;
    }
    return Status::ok();
}

Status writeStaffRow(store::Store& st, const QString& logno, const QString& logname)
{
    const QString salesno = logno.trimmed().left(kUserIdLength);
    const QString name = logname.trimmed().left(10);
    // The staff number compares with blanks ignored on both sides; the first
    // such row (in staff-number order) takes the name.
    auto rid = st.scalar(QStringLiteral("SELECT _rid FROM st.sales WHERE trim(salesno) = :no ORDER BY salesno, _rid"),
                         {{QStringLiteral("no"), salesno}});
    if (!rid)
        return rid.status();
    // No matching staff row is not a failure: scalar() then gives an invalid value, which leads to
    // the insert.
    if (rid->isValid())
        return st.run(QStringLiteral("UPDATE st.sales SET salesname = :name WHERE _rid = :rid"),
                      {{QStringLiteral("name"), name}, {QStringLiteral("rid"), *rid}});
    return st.run(QStringLiteral("INSERT INTO st.sales (salesno, salesname) VALUES (:no, :name)"),
                  {{QStringLiteral("no"), salesno}, {QStringLiteral("name"), name}});
}

QString userIdProblem(const core::Globals& g, store::Store& st, const QString& logno, const QString& originalLogno)
{
    const QString id = core::rtrim(logno);
    if (id.trimmed().isEmpty())
        return uiText(g.english(), "W使用識別碼不可空白", "WThe user id must not be blank");
    if (id.size() > kUserIdLength)
        return uiText(g.english(), "W使用識別碼最長10碼", "WThe user id has at most 10 characters");
    auto q = st.exec(QStringLiteral("SELECT logno FROM st.usermark"));
    if (!q)
        return QStringLiteral("W") + q.message();
    // The new id is padded to ten positions and the stored one padded and cut to ten, so a short
    // id compares with its trailing blanks and two long ids with the same first ten collide.
    const QString first10 = loginId(id.leftJustified(kUserIdLength, u' '));
    while (q->next()) {
        const QString other = q->value(0).toString();
        // The user's own stored row is no conflict; a blank original id skips nothing.
        if (core::rtrim(other) == core::rtrim(originalLogno) && !originalLogno.trimmed().isEmpty())
            continue;
        if (other.leftJustified(20, u' ').left(kUserIdLength) == first10)
            return uiText(g.english(), "W此使用識別碼的前10碼已有其他使用者使用", "WAnother user has the same first 10 characters of the user id");
    }
    return {};
}

store::Result<bool> someoneCanLogIn(store::Store& st, const QString& logno, const std::optional<UserLoginState>& changed)
{
    auto q = st.exec(QStringLiteral("SELECT u.logno, u.logid, i.usright FROM st.usermark u JOIN st.useritem i ON i.logno = u.logno "
                                    "WHERE i.funno = :funno"),
                     {{QStringLiteral("funno"), funnoText(kPasswordFunction)}});
    if (!q)
        return q.status();
    while (q->next()) {
        // The stored row of the user being changed is out of date once the change is saved, so it
        // is skipped and `changed` answers for that user after the loop.
        if (core::rtrim(q->value(0).toString()) == core::rtrim(logno))
            continue;
        if (!q->value(1).toString().trimmed().isEmpty() && q->value(2).toString().startsWith(u'1'))
            return true;
    }
    // Reached when no other user qualifies; nullopt gives false here.
    return changed && changed->hasPassword && changed->mayUsePasswords;
}

QString lockOutMessage(const core::Globals& g)
{
    return uiText(g.english(), "W密碼檢查啟動中,至少須保留一位有密碼且可使用「系統密碼設定」的使用者",
                  "WWhile passwords are on, at least one user with a password who may use the password settings must remain");
}

QString passwordSwitchProblem(const core::Globals& g, store::Store& st, bool singleUser, const QString& name, bool hasPassword)
{
    if (singleUser) {
        if (name.trimmed().isEmpty() || !hasPassword)
            return uiText(g.english(), "W啟動密碼前,須先設定使用者名稱及密碼", "WSet the user name and password before switching passwords on");
        return {};
    }
    // No user is being changed here, so the blank id and nullopt leave the decision to the stored
    // rows.
    auto can = someoneCanLogIn(st, QString(), std::nullopt);
    if (!can)
        return QStringLiteral("W") + can.message();
    return *can ? QString() : lockOutMessage(g);
}

} // namespace vn::shell
