#include "core/init.h"

#include "core/changelog.h"
#include "core/names.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace vn::core {

namespace {

constexpr auto kTempPrefix = "vornalt-";

void setDefaults(Globals& g)
{
    Globals fresh;
    fresh.home = g.home;
    fresh.dataDir = g.dataDir.isEmpty() ? QDir(g.home).absoluteFilePath(QStringLiteral("data")) : g.dataDir;
    // The weekday backup goes below the user's own folder unless the
    // settings name another root.
    fresh._xbkdisk = QDir::homePath();
    for (QByteArray* y : {&fresh._ysysmark, &fresh._ysysmark0, &fresh._ysysmark2, &fresh._ysysmark3, &fresh._ysysmark4,
                          &fresh._ysysmark5, &fresh._ysysmark6, &fresh._ysysmark7, &fresh._ysysmark8, &fresh._ysysmark9})
        *y = QByteArray(Globals::kMarkLength, '0');
    g = std::move(fresh);
}

void fillEmptyDefaults(Globals& g)
{
    if (g._xprgver.trimmed().isEmpty())
        g._xprgver = QStringLiteral("DBF");
    if (g._xsyspath.trimmed().isEmpty())
        g._xsyspath = QStringLiteral("rpt;scripts;udf;jpg;forms;lib");
}

// Each run's temporary folder holds a marker that the run keeps locked
// (an open-file-description lock, released by the system when the process
// ends however it ends), so a later start can tell the folders of crashed
// runs from those of runs still going.
constexpr auto kRunMarker = ".running";

std::mutex g_markersMutex;
QHash<QString, int>& runMarkers()   // temporary folder -> its locked marker
{
    static QHash<QString, int> markers;
    return markers;
}

bool lockMarker(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Removes this user's program temporary folders below `base` whose run has
// ended: their marker can be locked. A folder without a marker is left
// alone (it cannot be told from one being made).
void removeFoldersOfEndedRuns(const QString& base)
{
    // Read by name alone: the system's temporary folder holds every
    // program's entries, and only ours are looked at further.
    QStringList ours;
    if (DIR* d = ::opendir(QFile::encodeName(base).constData())) {
        const std::size_t prefix = std::strlen(kTempPrefix);
        while (const dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, kTempPrefix, prefix) == 0)
                ours.append(QDir(base).absoluteFilePath(QFile::decodeName(e->d_name)));
        ::closedir(d);
    }
    for (const QString& path : std::as_const(ours)) {
        const QFileInfo f(path);
        if (!f.isDir() || f.isSymLink() || f.ownerId() != ::getuid())
            continue;
        const QByteArray marker = QFile::encodeName(QDir(f.absoluteFilePath()).filePath(QLatin1String(kRunMarker)));
        const int fd = ::open(marker.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        const bool ended = lockMarker(fd);
        if (ended)
            QDir(f.absoluteFilePath()).removeRecursively();
        ::close(fd);
    }
}

// A folder of this run only, made private (mode 0700) below the configured
// base or the system's temporary folder, with its locked marker.
store::Status makePrivateTemp(Globals& g)
{
    QString base = g.tempBase.trimmed();
    if (base.isEmpty() || !QDir(base).exists())
        base = QDir::tempPath();
    removeFoldersOfEndedRuns(base);
    QTemporaryDir dir(QDir(base).absoluteFilePath(QLatin1String(kTempPrefix) + QStringLiteral("XXXXXX")));
    const auto failed = [&] {
        return store::Status::fail(store::uiText(g.english(), "暫存目錄無法建立:%1", "The temporary folder cannot be created: %1").arg(base));
    };
    if (!dir.isValid())
        return failed();
    const QByteArray marker = QFile::encodeName(QDir(dir.path()).filePath(QLatin1String(kRunMarker)));
    const int fd = ::open(marker.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return failed();
    if (!lockMarker(fd)) {
        ::close(fd);
        return failed();
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::write(fd, pid.constData(), size_t(pid.size())) != pid.size()) {
        ::close(fd);
        return failed();
    }
    dir.setAutoRemove(false);
    g._xtemppath = QDir(dir.path()).absolutePath() + u'/';
    const std::lock_guard lock(g_markersMutex);
    runMarkers().insert(g._xtemppath, fd);
    return store::Status::ok();
}

void removePrivateTemp(Globals& g)
{
    if (g._xtemppath.isEmpty())
        return;
    QDir dir(g._xtemppath);
    // Only a folder this program made is ever removed.
    if (dir.dirName().startsWith(QLatin1String(kTempPrefix)) && dir.exists())
        dir.removeRecursively();
    {
        const std::lock_guard lock(g_markersMutex);
        const int fd = runMarkers().value(g._xtemppath, -1);
        runMarkers().remove(g._xtemppath);
        if (fd >= 0)
            ::close(fd);
    }
    g._xtemppath.clear();
}

store::Status startUp(Globals& g, bool withChangeLog)
{
    const QString helpBefore = g.helpSource;
    setDefaults(g);
    if (auto s = loadSettings(g); !s)
        return s;
    g._xsysrunid = uniqueName();
    g._xur = QList<QString>(Globals::kPads * Globals::kBars);
    g.padMarks();
    fixRightsMode(g);
    fillEmptyDefaults(g);
    g._xtoday = QDate::currentDate();

    if (withChangeLog && g.getmark(m104_changelog, 1) == u"1")
        if (auto s = ensureChangeLog(g); !s)
            return s;

    g._xsethelp = helpBefore;
    const QString help = helpvnPath(g);
    g.helpSource = help.isEmpty() ? helpBefore : help;

    g._xdtglist = QStringLiteral("DBUSER");
    g._xdtgmark = 0;
    if (auto s = makePrivateTemp(g); !s)
        return s;
    g._xtfile = g._xtemppath + uniqueName();
    const QDir home(g.home);
    for (const auto& f : workingFolders())
        if (!home.mkpath(f))
            return store::Status::fail(store::uiText(g.english(), "目錄無法建立:%1", "The folder cannot be created: %1").arg(home.absoluteFilePath(f)));
    if (g._xformrgb == 0)
        g._xformrgb = Globals::kDefaultFormRgb;
    // Neither the login's password nor its user survives from an earlier
    // run: without a login nobody is logged in.
    g._xnowpwd.clear();
    g._xnowuser.clear();
    return store::Status::ok();
}

} // namespace

QString helpvnPath(const Globals& g)
{
    if (g.home.isEmpty())
        return {};
    const QString path = QDir(g.home).absoluteFilePath(QStringLiteral("helpvn.html"));
    return QFileInfo::exists(path) ? path : QString();
}

QString missingHelpMessage(const Globals& g)
{
    const QString file = g.home.isEmpty() ? QStringLiteral("helpvn.html") : QDir(g.home).absoluteFilePath(QStringLiteral("helpvn.html"));
    return QStringLiteral("I") + store::uiText(g.english(), "找不到系統操作說明檔 %1,無法顯示操作說明。",
                                               "The help file %1 is not found; no help can be shown.").arg(QDir::toNativeSeparators(file));
}

QUrl helpTopicUrl(const Globals& g, const QString& topic)
{
    if (g.helpSource.isEmpty() || topic.trimmed().isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(g.helpSource);
    url.setFragment(topic.trimmed());
    return url;
}

const QStringList& workingFolders()
{
    static const QStringList folders{QStringLiteral("upd"), QStringLiteral("bak"), QStringLiteral("jpg"), QStringLiteral("scripts")};
    return folders;
}

store::Status Init(Globals& g, int loadtype)
{
    switch (loadtype) {
    case 1: return startUp(g, true);
    case 3: return startUp(g, false);
    case 2:
        g._xtoday = QDate::currentDate();
        if (const QString help = helpvnPath(g); !help.isEmpty())
            g.helpSource = help;
        return store::Status::ok();
    case 0:
        removePrivateTemp(g);
        g._xnowpwd.clear();
        // The help source in force before start comes back when there was one.
        if (!g._xsethelp.isEmpty())
            g.helpSource = g._xsethelp;
        return store::Status::ok();
    default:
        return store::Status::ok();
    }
}

} // namespace vn::core
