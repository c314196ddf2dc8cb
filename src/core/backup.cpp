/*
 * Builds a complete weekday copy in a hidden folder next to the current one, tests the copied
 * databases by opening them, and then exchanges the two folders by renaming. Both public entry
 * points run the same routine, which first rules out the cases where no backup can begin. After
 * that a single `ok` flag carries the result through the numbered copy steps, the settings file,
 * the check and the swap. The first failure skips whatever is left and leads to one shared
 * clean-up, so the half-built folder is removed in a single place.
 */
#include "core/backup.h"
#include "core/messages.h"

#include "core/names.h"
#include "core/settingsfile.h"
#include "store/store.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "store/dialect.h"

namespace vn::core {

namespace {

const QString kScripts = QStringLiteral("scripts");

// Skips the first two characters, so "VNAB12" gives "AB12"; a value of two characters or fewer
// gives the fallback code.
QString productCode(const Globals& g)
{
    const QString code = g._xprogram.mid(2).trimmed();
    return code.isEmpty() ? QStringLiteral("VI_DOD70") : code;
}

QString trimmedFolder(QString folder)
{
    folder = folder.trimmed();
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder;
}

void progress(Globals& g, int step)
{
    // ">1--2--…": the steps done are joined by ">>", the rest by "--".
    QString bar = QStringLiteral(">1");
    // Step 3 shows ">1>>2>>3--4--5--6--7--OK". Only step 8, reached after all seven, turns the
    // last link into ">>OK".
    for (int i = 2; i <= 7; ++i)
        bar += (i <= step ? QStringLiteral(">>") : QStringLiteral("--")) + QString::number(i);
    bar += step > 7 ? QStringLiteral(">>OK") : QStringLiteral("--OK");
    msgbox(g, store::uiText(g.english(), "C資料整理中", "CData compilation") + bar);
}

// Files directly in `from` (no sub-folders) into `to`.
bool copyFiles(const QString& from, const QString& to, const QStringList& skipSuffixes = {})
{
    const QDir src(from);
    // A missing source folder is a failure, not an empty copy, so the installation needs its rpt
    // and scripts folders for a backup to complete.
    if (!src.exists())
        return false;
    // Hidden files have to be asked for, because the default listing leaves them out.
    for (const QFileInfo& f : src.entryInfoList(QDir::Files | QDir::Hidden)) {
        bool skip = false;
        for (const auto& s : skipSuffixes)
            skip = skip || f.fileName().endsWith(s);
        // QFile::copy does not overwrite: a name already present in `to` ends the run. The callers
        // therefore pass folders that were just created.
        if (!skip && !QFile::copy(f.absoluteFilePath(), QDir(to).absoluteFilePath(f.fileName())))
            return false;
    }
    return true;
}

// Each database of the open store as a consistent snapshot into `to`.
bool snapshotDatabases(store::Store& st, const QString& dataDir, const QString& to)
{
    auto list = st.exec(QStringLiteral("PRAGMA database_list"));
    if (!list)
        return false;
    QStringList names;
    QStringList files;
    // The list is read to its end before the first VACUUM, because SQLite refuses to vacuum while
    // another statement is active on the connection.
    while (list->next()) {
        const QString name = list->value(1).toString();
        const QString file = list->value(2).toString();
        // An in-memory database has no file to name the copy after. The name check matters because
        // a schema name cannot be bound and is put into the SQL text below.
        if (name == u"temp" || file.isEmpty() || !store::Dialect::isIdentifier(name))
            continue;
        names.append(name);
        files.append(file);
    }
    QStringList copied;
    for (int i = 0; i < names.size(); ++i) {
        // Only the file name is kept, so an attached database from another folder also lands in
        // `to`. Two databases with the same file name would collide, and VACUUM INTO refuses a
        // target that already has content.
        const QString target = QDir(to).absoluteFilePath(QFileInfo(files[i]).fileName());
        // VACUUM also fails inside an open transaction, so the store must have none when the
        // backup reaches this step.
        if (!st.run(QStringLiteral("VACUUM %1 INTO :target").arg(names[i]), {{QStringLiteral("target"), target}}))
            return false;
        copied.append(QFileInfo(files[i]).fileName());
    }
    // Whatever else the data folder holds; the lock and journal files of the
    // running store are not data.
    const QDir src(dataDir);
    for (const QFileInfo& f : src.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString n = f.fileName();
        // Files already written as snapshots must be skipped: copying them again would meet an
        // existing target and fail the whole step.
        if (copied.contains(n) || n.endsWith(QLatin1String(".lock")) || n.endsWith(QLatin1String("-journal")) ||
            n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm")))
            continue;
        if (!QFile::copy(f.absoluteFilePath(), QDir(to).absoluteFilePath(n)))
            return false;
    }
    return true;
}

// Opens the copied data as a store of its own and checks every database.
bool verifyDatabases(const store::StoreConfig& live, const QString& dataCopy)
{
    // Only the folder differs from the live configuration, so the copy is opened with the same
    // settings as the running store.
    store::StoreConfig c = live;
    c.dataDir = dataCopy;
    bool ok = false;
    {
        // The inner block ends the life of `copy` before the lock files are removed below.
        auto copy = store::Store::open(c);
        if (copy) {
            ok = true;
            auto list = (*copy)->exec(QStringLiteral("PRAGMA database_list"));
            QStringList names;
            while (list && list->next())
                if (const QString n = list->value(1).toString(); n != u"temp")
                    names.append(n);
            // Without this test a failed query would leave `names` empty, the loop would check
            // nothing, and the copy would pass.
            ok = list.isOk();
            for (const auto& n : names) {
                auto r = (*copy)->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(n));
                // SQLite answers a sound database with the single row "ok"; otherwise the first
                // row describes a problem.
                ok = ok && r && r->toString() == u"ok";
            }
        }
    }
    // snapshotDatabases leaves lock files out, so one found here comes from opening the copy and
    // must not stay in the backup.
    for (const QFileInfo& f : QDir(dataCopy).entryInfoList({QStringLiteral("*.lock")}, QDir::Files))
        QFile::remove(f.absoluteFilePath());
    return ok;
}

// Every return of NotStarted lies before the first file is copied. From the step loop on, the
// result is Completed or Failed. `today` only selects the weekday folder.
BackupOutcome run(Globals& g, store::Store& st, const QDate& today)
{
    msgbox(g, store::uiText(g.english(), "C備份執行中請稍候......", "CPlease wait while the backup execution......"));
    // The trimmed folder is written back to the globals, so later readers of `_xbkdir` see it
    // without the trailing separator.
    g._xbkdir = trimmedFolder(g._xbkdir);
    const QString root = g._xbkdisk.trimmed();
    // The empty test is needed because an empty QDir path means the current directory, which
    // exists.
    if (root.isEmpty() || !QDir(root).exists()) {
        msgbox(g, store::uiText(g.english(), "S 設定備份磁碟不存在,請檢查設定", "S Setting the backup disk does not exist, check the settings"));
        return BackupOutcome::NotStarted;
    }
    if (st.engine() != store::Engine::SQLite) {
        // The server's databases are not files of this station.
        msgbox(g, store::uiText(g.english(), "S伺服器模式的資料請以資料庫伺服器的備份作業備份",
                                "SIn server mode the data is backed up by the database server's own backup"));
        return BackupOutcome::NotStarted;
    }
    const QString parent = backupParentFolder(g);
    const QString cannotMake = store::uiText(g.english(), "W備份目錄無法產生,請確認權限或磁碟空間是否足夠",
                                             "WBackup directory can not generate,please check authority or disk space is sufficient");
    if (!QDir(parent).exists()) {
        // Cleared first so that an answer left from an earlier question cannot count as Yes.
        g.nchoice = 0;
        msgbox(g, store::uiText(g.english(), "Y備份目錄不存,產生備份目錄", "YBackup directory not exist, generate backup directory") +
                      QDir::toNativeSeparators(parent));
        if (g.nchoice != Answer::Yes)
            return BackupOutcome::NotStarted;
        bool made = QDir().mkpath(parent);
        // The seven folders are made only together with a new parent. If one is missing later, the
        // final rename creates it.
        for (int d = 1; made && d <= 7; ++d)
            made = QDir(parent).mkpath(QString::number(d));
        if (!made) {
            msgbox(g, cannotMake);
            return BackupOutcome::NotStarted;
        }
    }

    const QString day = QString::number(today.dayOfWeek());
    const QString target = QDir(parent).absoluteFilePath(day);
    // The new copy is made beside the old one and swapped in when complete.
    const QString fresh = QDir(parent).absoluteFilePath(u'.' + day + QStringLiteral(".new") + uniqueName());
    const QDir freshDir(fresh);
    // The subfolders must exist before the steps run, since neither copyFiles nor
    // snapshotDatabases creates its target.
    if (!QDir().mkpath(fresh) || !freshDir.mkpath(QStringLiteral("rpt")) || !freshDir.mkpath(QStringLiteral("data")) ||
        !freshDir.mkpath(kScripts)) {
        QDir(fresh).removeRecursively();
        msgbox(g, cannotMake);
        return BackupOutcome::NotStarted;
    }

    const QDir home(g.home);
    const QString dataDir = st.config().dataDir.isEmpty() ? home.absoluteFilePath(QStringLiteral("data")) : st.config().dataDir;
    bool ok = true;
    for (int step = 1; ok && step <= 7; ++step) {
        progress(g, step);
        switch (step) {
        case 5: ok = copyFiles(home.absoluteFilePath(QStringLiteral("rpt")), freshDir.absoluteFilePath(QStringLiteral("rpt"))); break;
        case 6: ok = snapshotDatabases(st, dataDir, freshDir.absoluteFilePath(QStringLiteral("data"))); break;
        case 7: ok = copyFiles(home.absoluteFilePath(kScripts), freshDir.absoluteFilePath(kScripts)); break;
        default: break;   // 1 to 4: the new folder was made empty above
        }
    }
    if (ok) {
        progress(g, 8);
        const QString settings = settingsFilePath(g);
        // A missing settings file is accepted, but one that exists and cannot be copied fails the
        // backup. The copy has a fixed name whatever the source is called.
        if (QFileInfo::exists(settings))
            ok = QFile::copy(settings, freshDir.absoluteFilePath(QStringLiteral("sysinit.ovl")));
    }
    ok = ok && verifyDatabases(st.config(), freshDir.absoluteFilePath(QStringLiteral("data")));
    if (ok) {
        // The old copy is moved aside first, because a folder cannot be renamed onto one with
        // content. If the second rename fails, the old copy gets its name back. It is deleted only
        // once the new one is in place, and a failed deletion does not change the outcome.
        const QString old = QDir(parent).absoluteFilePath(u'.' + day + QStringLiteral(".old") + uniqueName());
        const bool hadOld = QFileInfo::exists(target);
        if (hadOld && !QDir().rename(target, old)) {
            ok = false;
        } else if (!QDir().rename(fresh, target)) {
            if (hadOld)
                QDir().rename(old, target);
            ok = false;
        } else if (hadOld) {
            QDir(old).removeRecursively();
        }
    }
    if (!ok) {
        QDir(fresh).removeRecursively();
        msgbox(g, u"S " + QDir::toNativeSeparators(parent) +
                      store::uiText(g.english(), "資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄",
                                    "Data temporary file not exist, make sure that other people have to exit the system or check the directory"));
        return BackupOutcome::Failed;
    }
    msgbox(g, store::uiText(g.english(), "S備份完成,請離開系統,重新進入!", "SBackup is complete,please leave the system,re-enter!"));
    return BackupOutcome::Completed;
}

} // namespace

// With root "/mnt/bk", folder "vn" and `_xprogram` "VNAB12" the result is "/mnt/bk/vn/AB12". With
// a blank folder it is "/mnt/bk", without the product code.
QString backupParentFolder(const Globals& g)
{
    const QString root = g._xbkdisk.trimmed();
    const QString folder = trimmedFolder(g._xbkdir);
    // Without a folder the weekday folders lie directly in the root.
    if (folder.isEmpty())
        return QDir(root).absolutePath();
    return QDir(QDir(root).absoluteFilePath(folder)).absoluteFilePath(productCode(g));
}

BackupOutcome backup7(Globals& g, store::Store& st, const QDate& today) { return run(g, st, today); }

BackupOutcome backupcld(Globals& g, store::Store& st, const QDate& today) { return run(g, st, today); }

} // namespace vn::core
