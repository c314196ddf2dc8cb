#pragma once
// Reaching a database server: a connection test with libpq's own
// parameters (never a spliced connection string), the failure told in the
// system's words naming host, port, database and user and the cause, never
// the password; the servers this user's libpq files know; and the entry a
// user adds to their libpq password file.

#include "store/result.h"
#include "store/store.h"

#include <QString>
#include <QStringList>

namespace vn::store {

// Why a connection failed, from libpq's message.
enum class ConnectCause { Unreachable, Refused, NoPassword, WrongPassword, NoDatabase, Other };
ConnectCause connectCause(const QString& libpqMessage);
// "無法連線資料庫伺服器 host:port 資料庫 db 使用者 user: <cause>".
QString connectFailureText(bool english, const StoreConfig& config, const QString& libpqMessage);

// Connects and disconnects at once. `password` is used for this test alone
// (it goes to libpq as a parameter; it is kept nowhere); empty: libpq's
// password file and environment.
Status testServerConnection(const StoreConfig& config, const QString& password = {});

// The user's libpq files: PGPASSFILE or ~/.pgpass; PGSERVICEFILE or ~/.pg_service.conf.
QString passFilePath();
QString serviceFilePath();

// The hosts named in the service and password files, plus "(local)", sorted,
// each once (letter case aside); "*" entries are left out.
QStringList serverList(const QString& serviceFile, const QString& passFile);

// Adds or replaces the entry host:port:database:user in the password file,
// keeping every other line; the file is written whole and left readable by
// the user alone (0600).
Status addPassFileEntry(const QString& passFile, const StoreConfig& config, const QString& password, bool english);

} // namespace vn::store
