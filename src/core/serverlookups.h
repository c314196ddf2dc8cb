#pragma once
// Lookups and statements of the server path, on the program's store:
//
// `getsqlname`, `get2sqlname`, `get3sqlname`: the result field of the first
// row whose key fields equal the keys. The table is named "db_table" (the
// catalog's "db.table"); the key fields, the select list (column names
// only) and the result field must be catalog columns, else the answer is
// the empty value without a query. Keys are always bound; `get2sqlname`
// compares a numeric key as a number rounded to four decimals. A failed run is
// tried again, at most main 101 times (0: no limit), each time showing the
// wait text "遠端存取中.........#3"; the waiter answering false (Tab,
// cancel) ends the attempts. A miss, a null result and the end of the
// attempts give the empty value of the result field's type: a single blank
// for text, 0 for numbers, an empty date, false.

#include "core/globals.h"
#include "store/store.h"

#include <QStringList>
#include <QVariant>
#include <functional>

namespace vn::core {

// Shown each failed attempt; false ends the attempts.
using RemoteWait = std::function<bool(const QString& waitText)>;

QVariant getsqlname(Globals& g, store::Store& store, const QVariant& key, const QString& table, const QString& keyField,
                    const QStringList& selectList, const QString& resultField, const RemoteWait& wait = {});
QVariant get2sqlname(Globals& g, store::Store& store, const QVariant& key1, const QVariant& key2, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QStringList& selectList,
                     const QString& resultField, const RemoteWait& wait = {});
QVariant get3sqlname(Globals& g, store::Store& store, const QVariant& key1, const QVariant& key2, const QVariant& key3,
                     const QString& table, const QString& keyField1, const QString& keyField2, const QString& keyField3,
                     const QStringList& selectList, const QString& resultField, const RemoteWait& wait = {});

// Runs one of the program's own statements; on failure shows
// "W通道無法建立,請重新進入" and answers false.
bool sqlrun(Globals& g, store::Store& store, const QString& statement, const QVariantMap& params = {});

// Connects to `server` (a host or socket folder) and `database` as the
// logged-in user with the password typed at the login, through libpq's
// parameters: 1 connected (and closed again), -1 on failure.
int getcnt(Globals& g, const QString& server, const QString& database);

// The servers this user's libpq service and password files name, plus
// "(local)", sorted, each once; the wait text shows while they are read.
bool GetSQLServersList(Globals& g, QStringList& servers);

} // namespace vn::core
