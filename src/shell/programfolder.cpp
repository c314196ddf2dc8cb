#include "shell/programfolder.h"
#include "core/resourcedir.h"

#include "core/init.h"
#include "core/settingsfile.h"
#include "schema/schema.h"
#include "store/catalog.h"
#include "store/filelock.h"
#include "shell/newfolder.h"
#include "store/salvage.h"
#include "store/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

namespace vn::shell {

using store::Status;
using store::uiText;

QString resolveHome(const QStringList& arguments)
{
    const int i = arguments.indexOf(QStringLiteral("--home"));
    if (i >= 0 && i + 1 < arguments.size())
        return QDir(arguments[i + 1]).absolutePath();
    for (const auto& a : arguments)
        if (a.startsWith(QStringLiteral("--home=")))
            return QDir(a.mid(7)).absolutePath();
    const QString env = qEnvironmentVariable("VORNALT_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString resourceFolder()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/vornalt"));
    if (QDir(installed).exists())
        return QDir(installed).absolutePath();
    return core::resourceDir();
}

// Copies the resource folder's layouts, pictures and scripts (the folders a
// site may change) and the help file into the program folder, leaving
// anything the folder already has as it is. Another station setting up the
// same new folder at once may put a file there first: a file that is
// already there is kept, and never seen half copied (each copy is made
// under a name of its own and then given its name, unless taken meanwhile).
Status seedFromResources(const QString& home, const QString& resources, bool english)
{
    const QDir from(resources);
    if (!from.exists())
        return Status::ok();
    QDirIterator it(from.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = from.relativeFilePath(src);
        // Menus, the function table and the defaults are compiled in.
        static const QStringList seeded{QStringLiteral("rpt"), QStringLiteral("jpg"), QStringLiteral("scripts")};
        if (!seeded.contains(rel.section(u'/', 0, 0)) && rel != u"helpvn.html")
            continue;
        const QString dst = QDir(home).absoluteFilePath(rel);
        const QString folder = QFileInfo(dst).absolutePath();
        if (QFile::exists(dst))
            continue;
        if (!QDir().mkpath(folder))
            return Status::fail(uiText(english, "無法建立資料夾 %1", "Cannot create the folder %1").arg(folder));
        const QString part = dst + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
        QFile::remove(part);
        const bool copied = QFile::copy(src, part);
        const bool named = copied && QFile::rename(part, dst);
        if (!named) {
            QFile::remove(part);
            if (!QFile::exists(dst))
                return Status::fail(uiText(english, "無法複製 %1", "Cannot copy %1").arg(rel));
        }
    }
    return Status::ok();
}

namespace {

// The advisory lock key of the first build on a server (beside the keys
// that mark each database open).
constexpr auto kBuildLockKey = "22094";

QString damagedFile(const QString& path, bool english)
{
    return uiText(english, "資料庫檔案 %1 已損壞,程式無法啟動,請由備份還原", "The database file %1 is damaged; the program cannot start, restore it from a backup").arg(path);
}

} // namespace

store::Result<DataFolder> inspectDataFolder(const store::StoreConfig& config)
{
    if (config.engine != store::Engine::SQLite)
        return DataFolder::Existing;   // the server's schemas are checked once connected
    const QDir data(config.dataDir);
    QStringList absent;
    int held = 0;
    for (const QString& db : store::Catalog::databaseNames()) {
        const QString path = data.absoluteFilePath(db + QStringLiteral(".db"));
        const QFileInfo file(path);
        const QFileInfo journal(path + QStringLiteral("-journal"));
        // A file with a journal left by an interrupted commit is put right
        // when the store opens it; it is looked at after that.
        const bool recovering = journal.exists() && journal.size() > 0;
        if (!file.exists() || (file.size() == 0 && !recovering)) {
            absent.append(path);
            continue;
        }
        ++held;
        if (!recovering && store::checkDatabaseHeader(path) != store::kCheckHealthy)
            return Status::fail(damagedFile(path, config.english));
    }
    if (held == 0)
        return DataFolder::New;
    if (!absent.isEmpty())
        return Status::fail(uiText(config.english, "資料庫檔案 %1 遺失或是空的,程式無法啟動,請由備份還原",
                                   "The database file %1 is missing or empty; the program cannot start, restore it from a backup")
                                .arg(absent.first()));
    return DataFolder::Existing;
}

store::Result<DataFolder> checkDatabases(store::Store& store)
{
    const auto found = schema::missingTables(store);
    if (!found)
        return found.status();
    const QMap<QString, QStringList>& missing = *found;
    if (missing.isEmpty())
        return DataFolder::Existing;
    // Every database without a single table: nothing was ever stored (a new
    // data folder, or a first build that did not finish).
    bool none = missing.size() == store::Catalog::databaseNames().size();
    for (const auto& db : missing.keys()) {
        auto held = store.tableNames(db);
        if (!held)
            return held.status();
        none = none && held->isEmpty();
    }
    if (none)
        return DataFolder::New;
    const QString db = missing.firstKey();
    const QString where = store.engine() == store::Engine::SQLite
        ? QDir(store.config().dataDir).absoluteFilePath(db + QStringLiteral(".db"))
        : db;
    return Status::fail(uiText(store.english(), "資料庫 %1 缺少資料表 %2,程式無法啟動,請由備份還原",
                               "The database %1 lacks the table %2; the program cannot start, restore it from a backup")
                            .arg(where, missing.first().first()));
}

store::Result<std::unique_ptr<store::Store>> openData(const QString& home, const store::StoreConfig& config,
                                                     const store::DisplayStatus& status)
{
    // Stations starting on one folder look at it and build it one at a time:
    // a second station on a new folder waits for the first one's build and
    // then finds the data built.
    store::FileLock setUp;
    if (!setUp.take(QDir(home).absoluteFilePath(QStringLiteral("startup.lock")), 120000))
        return Status::fail(uiText(config.english, "其他工作站正在建立資料庫,請稍後再試", "Another station is setting up the databases; please try again later"));
    // Nothing is opened (which would make a missing file anew) before the
    // data folder has been looked at.
    auto folder = inspectDataFolder(config);
    if (!folder)
        return folder.status();
    auto opened = store::Store::open(config);
    if (!opened)
        return opened.status();
    std::unique_ptr<store::Store> st = std::move(opened.value());
    schema::registerAll(st->catalog());
    // Stations of several folders share one server: the first to find the
    // schemas empty builds them under the server's lock, the others wait
    // for it and then find them built.
    const bool server = st->engine() == store::Engine::PostgreSQL;
    if (server) {
        auto free = st->scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, 0)").arg(kBuildLockKey));
        if (!free)
            return free.status();
        if (!free->toBool()) {
            if (status)
                status(uiText(config.english, "其他工作站正在建立資料庫,請稍候...", "Another station is building the databases, please wait..."));
            if (auto r = st->exec(QStringLiteral("SELECT pg_advisory_lock(%1, 0)").arg(kBuildLockKey)); !r)
                return r.status();
        }
    }
    auto unlock = [&] {
        if (server)
            if (auto r = st->exec(QStringLiteral("SELECT pg_advisory_unlock(%1, 0)").arg(kBuildLockKey)); !r)
                qWarning("build lock: %s", qPrintable(r.message()));
    };
    auto built = checkDatabases(*st);
    if (!built) {
        unlock();
        return built.status();
    }
    if (*built == DataFolder::New)
        if (Status s = schema::buildAll(*st, status); !s) {
            unlock();
            return s;
        }
    // A folder made by an older program gets the kept columns and the
    // indexes added since.
    if (*built == DataFolder::Existing)
        for (auto add : {schema::addKeptColumns, schema::addMissingIndexes})
            if (Status s = add(*st, status); !s) {
                unlock();
                return s;
            }
    unlock();
    return st;
}

store::Result<std::unique_ptr<ProgramSession>> startProgram(const QString& home, const store::DisplayStatus& status)
{
    auto session = std::make_unique<ProgramSession>();
    core::Globals& g = session->globals;
    g.home = QDir(home).absolutePath();
    g.dataDir = QDir(g.home).absoluteFilePath(QStringLiteral("data"));
    if (!QDir().mkpath(g.home))
        return Status::fail(uiText(g.english(), "無法建立程式資料夾 %1", "Cannot create the program folder %1").arg(g.home));

    if (!QFile::exists(core::settingsFilePath(g))) {
        session->newFolder = true;
        for (const QString& sub : {QStringLiteral("data"), QStringLiteral("rpt"), QStringLiteral("jpg"), QStringLiteral("upd"),
                                   QStringLiteral("bak"), QStringLiteral("scripts")})
            if (!QDir(g.home).mkpath(sub))
                return Status::fail(uiText(g.english(), "無法建立資料夾 %1", "Cannot create the folder %1").arg(sub));
        if (Status s = seedFromResources(g.home, resourceFolder(), g.english()); !s)
            return s;
        if (Status s = applyNewFolderDefaults(g); !s)
            return s;
        if (Status s = core::saveSettings(g); !s)
            return s;
    }
    if (Status s = core::Init(g, 1); !s)
        return s;

    store::StoreConfig config = core::storeConfigFrom(g);
    config.english = g.english();   // the store's messages in the interface language
    auto opened = openData(g.home, config, status);
    if (!opened)
        return opened.status();
    session->store = std::move(opened.value());
    session->compose();
    return session;
}

Status stopProgram(ProgramSession& session)
{
    session.decompose();
    // Stale statistics cost speed, never data: a failure here is only noted.
    if (session.store)
        if (store::Status s = session.store->refreshStatistics(); !s)
            qWarning("statistics: %s", qPrintable(s.message()));
    session.store.reset();
    return core::Init(session.globals, 0);
}

} // namespace vn::shell
