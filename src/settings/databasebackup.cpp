/*
 * Copies the whole data set to a folder and brings it back. runBackupOrRestore asks the user,
 * validates both folders and holds all the databases exclusively while either backup or restore
 * runs. Databases travel through the open store, while loose files and the settings file are
 * copied one by one. The manifest links the two directions: backup writes it and uses the previous
 * one to clear out stale files, and restore takes from it which loose files to bring back.
 */
#include "settings/databasebackup.h"

#include "core/settingsfile.h"
#include "framework/dbrebuild.h"
#include "store/catalog.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vn::settings {

using store::Status;

namespace {

const QString kSettings = QStringLiteral("sysinit.ovl");

// A relative text is resolved against the program folder, and backslashes and a final separator
// are normalised: "bak\" with home C:/vn becomes C:/vn/bak.
QString folderOf(const core::Globals& g, const QString& text)
{
    QString t = text;
    t.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(g.home).absoluteFilePath(t));
}

// Canonical paths resolve links and dots, but are empty for a folder that does not exist, which
// then counts as unrelated. The added slash keeps /data2 from passing as a folder inside /data.
bool sameOrInside(const QString& folder, const QString& other)
{
    const QString a = QFileInfo(folder).canonicalFilePath();
    const QString b = QFileInfo(other).canonicalFilePath();
    return !a.isEmpty() && !b.isEmpty() && (a == b || a.startsWith(b + u'/'));
}

// The files of a data folder that are data: not the store's lock and
// journal files, not the databases (they go as snapshots), not the settings.
bool isLooseDataFile(const QString& name)
{
    if (name.endsWith(QLatin1String(".lock")) || name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal"))
        || name.endsWith(QLatin1String("-shm")) || name == kSettings || name == QLatin1String(kBackupManifest))
        return false;
    return !name.endsWith(QLatin1String(".db"));
}

// Copies a file beside its target and renames it over the target.
Status copyOver(const QString& from, const QString& to)
{
    const QString fresh = to + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover from an interrupted run would make the copy
    // fail.
    QFile::remove(fresh);
    if (!QFile::copy(from, fresh))
        return Status::fail(QDir::toNativeSeparators(from));
    // QFile::rename does not replace an existing file either, so the target has to go first; by
    // then the full copy already lies beside it.
    QFile::remove(to);
    if (!QFile::rename(fresh, to)) {
        QFile::remove(fresh);
        return Status::fail(QDir::toNativeSeparators(to));
    }
    return Status::ok();
}

// A folder without a manifest gives an empty list: backup then removes nothing and restore brings
// back no loose files.
QStringList readManifest(const QString& folder)
{
    QFile f(QDir(folder).filePath(QLatin1String(kBackupManifest)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// QSaveFile writes to a temporary file and replaces the old manifest only in commit(), which also
// reports an earlier write error.
Status writeManifest(const QString& folder, const QStringList& files)
{
    QSaveFile f(QDir(folder).filePath(QLatin1String(kBackupManifest)));
    if (!f.open(QIODevice::WriteOnly))
        return Status::fail(f.fileName());
    f.write(files.join(u'\n').toUtf8() + '\n');
    return f.commit() ? Status::ok() : Status::fail(f.fileName());
}

const QStringList& allDatabases()
{
    static const QStringList order{QStringLiteral("st"), QStringLiteral("sg"), QStringLiteral("ga"), QStringLiteral("cr"),
                                   QStringLiteral("oi"), QStringLiteral("ck"), QStringLiteral("rg")};
    return order;
}

// `source` supplies only the loose files; the databases are taken from the open store, and the
// settings file from the program folder.
Status backup(core::Globals& g, store::Store& st, const QString& source, const QString& target)
{
    // Read before the new manifest replaces it, since the clean-up at the end needs the old list.
    const QStringList previous = readManifest(target);
    if (Status s = framework::backupDatabases(st, allDatabases(), target); !s)
        return s;
    QStringList written;
    // The .db files found in the target after the snapshots count as written, so the clean-up
    // leaves them alone.
    for (const QFileInfo& f : QDir(target).entryInfoList(QDir::Files))
        if (f.fileName().endsWith(QLatin1String(".db")))
            written.append(f.fileName());
    for (const QFileInfo& f : QDir(source).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!isLooseDataFile(f.fileName()))
            continue;
        if (Status s = copyOver(f.absoluteFilePath(), QDir(target).filePath(f.fileName())); !s)
            return s;
        written.append(f.fileName());
    }
    const QString settings = QDir(g.home).filePath(kSettings);
    if (QFileInfo::exists(settings)) {
        if (Status s = copyOver(settings, QDir(target).filePath(kSettings)); !s)
            return s;
        written.append(kSettings);
    }
    // The manifest comes before the removals: if it cannot be written, no file of the previous
    // backup has been removed yet.
    if (Status s = writeManifest(target, written); !s)
        return s;
    // What the previous backup wrote and this one did not is gone from the
    // data; nothing else in the folder is touched.
    for (const QString& name : previous)
        if (!written.contains(name) && !name.contains(u'/') && name != QLatin1String(kBackupManifest))
            QFile::remove(QDir(target).filePath(name));
    return Status::ok();
}

// Merges two settings files: keys starting with _xdb come from the file already here, all others
// from the backup. With no file here, the backup's values are taken as they are, connection values
// included.
Status restoreSettings(const core::Globals& g, const QString& backupFile, bool english)
{
    auto values = core::readSettingsValues(backupFile, english);
    if (!values)
        return values.status();
    const QString here = core::settingsFilePath(g);
    if (QFileInfo::exists(here)) {
        auto current = core::readSettingsValues(here, english);
        if (!current)
            return current.status();
        // The store connection belongs to this station's folder, not to the backup.
        for (auto it = values->begin(); it != values->end();)
            it = it.key().startsWith(QLatin1String("_xdb")) ? values->erase(it) : std::next(it);
        for (auto it = current->cbegin(); it != current->cend(); ++it)
            if (it.key().startsWith(QLatin1String("_xdb")))
                values->insert(it.key(), it.value());
    }
    const QString fresh = here + QStringLiteral(".new");
    QFile::remove(fresh);
    if (Status s = core::writeSettingsValues(fresh, *values, english); !s)
        return s;
    QFile::remove(here);
    if (!QFile::rename(fresh, here))
        return Status::fail(QDir::toNativeSeparators(here));
    return Status::ok();
}

// The databases go first: when their rebuild fails or is cancelled, no loose file and no setting
// has been touched.
Status restore(core::Globals& g, store::Store& st, const QString& backupFolder, const QString& target, const ConsoleIo& io)
{
    if (Status s = rebuildSevenDatabases(st, backupFolder, false, false, io); !s)
        return s;
    const QStringList listed = readManifest(backupFolder);
    for (const QString& name : listed) {
        // The list also names databases and the settings file, which have their own ways back. A
        // listed file that is no longer in the folder is passed over.
        if (!isLooseDataFile(name) || name.contains(u'/'))
            continue;
        const QString from = QDir(backupFolder).filePath(name);
        if (QFileInfo::exists(from))
            if (Status s = copyOver(from, QDir(target).filePath(name)); !s)
                return s;
    }
    const QString settings = QDir(backupFolder).filePath(kSettings);
    if (QFileInfo::exists(settings))
        if (Status s = restoreSettings(g, settings, st.english()); !s)
            return s;
    // The settings file lives only in the program folder.
    QFile::remove(QDir(target).filePath(kSettings));
    // The removal above relies on runBackupOrRestore refusing the program folder as target; there
    // it would delete the settings just restored.
    return Status::ok();
}

} // namespace

QString defaultDataBox(const core::Globals& g)
{
    const QString data = g.dataDir.isEmpty() ? QDir(g.home).absoluteFilePath(QStringLiteral("data")) : g.dataDir;
    return QDir::toNativeSeparators(QDir::cleanPath(data)) + QDir::separator();
}

QString defaultBackupBox(const core::Globals& g)
{
    return QDir::toNativeSeparators(QDir(g.home).absoluteFilePath(QStringLiteral("bak"))) + QDir::separator();
}

// The first text is where the copy comes from: the data folder for a backup, the backup folder for
// a restore. `io.ask` and `io.tell` are called without a test, so the caller must set both.
bool runBackupOrRestore(core::Globals& g, store::Store& st, CopyDirection direction, const QString& firstText,
                        const QString& secondText, const ConsoleIo& io)
{
    const bool isBackup = direction == CopyDirection::Backup;
    if (!io.ask(QStringLiteral("Y請確定其他人員已離開系統，以免造成資料的流失")))
        return false;
    const QString first = firstText.trimmed();
    const QString second = secondText.trimmed();
    if (first.isEmpty() || second.isEmpty()) {
        io.tell(QStringLiteral("W 目錄不可為空白，請輸入"));
        return false;
    }
    const QString from = folderOf(g, first);
    const QString to = folderOf(g, second);
    if (!QFileInfo(from).isDir()) {
        io.tell(isBackup ? QStringLiteral("W 資料庫來源目錄不存在，請先建立") : QStringLiteral("W 資料庫存放目錄不存在，請先建立"));
        return false;
    }
    if (!QFileInfo(to).isDir()) {
        io.tell(isBackup ? QStringLiteral("W 資料庫存放目錄不存在，請先建立") : QStringLiteral("W 資料庫還原目錄不存在，請先建立"));
        return false;
    }
    // The second folder receives the copy: never the first folder or one
    // inside it, never the program folder itself.
    if (sameOrInside(to, from) || QFileInfo(to).canonicalFilePath() == QFileInfo(g.home).canonicalFilePath()) {
        io.tell(QStringLiteral("W 兩個目錄不可相同或互相包含，也不可為程式目錄"));
        return false;
    }
    // st.db stands for the presence of a backup; without it the run ends before any database is
    // taken.
    if (!isBackup && !QFileInfo::exists(QDir(from).filePath(QStringLiteral("st.db")))) {
        io.tell(QStringLiteral("W 資料庫存放目錄中沒有資料庫備份"));
        return false;
    }
    const QString busy = (isBackup ? QStringLiteral("S ") : QStringLiteral("W ")) + first
        + QStringLiteral("資料被暫用，請確定其他人都退出系統");
    QStringList taken;
    for (const ConsoleDatabase& db : consoleTables()) {
        // All or none: when one database is in use, those already taken are given back before the
        // user is told.
        if (!st.acquireExclusive(db.spelled.toLower())) {
            for (const QString& t : taken)
                st.releaseExclusive(t);
            io.tell(busy);
            return false;
        }
        taken.append(db.spelled.toLower());
    }
    const Status s = isBackup ? backup(g, st, from, to) : restore(g, st, from, to, io);
    for (const QString& t : taken)
        st.releaseExclusive(t);
    if (!s) {
        io.tell(busy + u'\n' + s.message());
        return false;
    }
    io.tell(isBackup ? QStringLiteral("S 資料庫備份完成，請重新進入系統") : QStringLiteral("W 資料庫還原成功，請重新進入系統"));
    return true;
}

} // namespace vn::settings
