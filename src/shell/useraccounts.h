#pragma once
// What the user screen `usermark` does with a user's rights rows and its
// save, as functions over its cursors (the rights view `useritem_v`, table
// buffered) so every step can be run without widgets.

#include "core/globals.h"
#include "shell/rights.h"
#include "store/result.h"

#include <QString>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::shell {

// The rows of the rights cursor that are not deleted, as row indices.
QList<int> liveRows(const store::Cursor& items);

// A new user: every template row, all ten boxes ticked.
store::Status seedRights(store::Cursor& items, const QList<FunctionRow>& tmpl);

// Whether the template differs from the user's rows: a template function
// the user has no row for, or one whose name differs. Extra rows of the
// user do not count.
bool templateChanged(const store::Cursor& items, const QList<FunctionRow>& tmpl);

// Rebuilds the rows from the template, carrying the ten boxes over by
// function name from the user's stored rows (`logno` in full); a function
// without a stored row of that name starts fully granted.
store::Status rebuildRights(store::Store& st, store::Cursor& items, const QString& logno, const QList<FunctionRow>& tmpl);

// The 可用 box of a row turned on or off: off clears the nine others; on
// with all nine clear ticks them all; on with any ticked keeps them.
store::Status setUsable(store::Cursor& items, int row, bool on);

// Before the save: each row's right text from its boxes, and the user id.
store::Status prepareRights(store::Cursor& items, const QString& logno);

// The staff row of the user: the staff number is the id cut to 10
// characters; an existing row (blanks ignored) gets the name, else one is
// added. Runs inside the caller's transaction.
store::Status writeStaffRow(store::Store& st, const QString& logno, const QString& logname);

// An id the user screen refuses: blank, over 10 positions, or sharing its
// first 10 positions with another user (`originalLogno` is the user's own
// stored id, blank for a new one). Empty when the id may be saved.
QString userIdProblem(const core::Globals& g, store::Store& st, const QString& logno, const QString& originalLogno);

// Whether, after a change, someone could still log in with the rights of
// the password function: in user-table mode a user with a password whose
// right text for 系統密碼設定 is usable. `changed` stands for the stored
// row of `logno` (nullopt: the user is deleted).
struct UserLoginState {
    QString logno;
    bool hasPassword = false;
    bool mayUsePasswords = false;
};
store::Result<bool> someoneCanLogIn(store::Store& st, const QString& logno, const std::optional<UserLoginState>& changed);

// The one check before passwords are (or stay) switched on, for the
// password screen and the settings screen: a single user needs a name and
// a password; the user table a user who can log in. Empty when allowed,
// else the message.
QString passwordSwitchProblem(const core::Globals& g, store::Store& st, bool singleUser, const QString& name, bool hasPassword);

// The message of a refused change that would lock everybody out.
QString lockOutMessage(const core::Globals& g);

} // namespace vn::shell
