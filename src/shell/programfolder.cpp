#include "shell/programfolder.h"

#include "core/init.h"
#include "core/settingsfile.h"
#include "schema/schema.h"
#include "shell/newfolder.h"
#include "store/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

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
    return QStringLiteral(VN_RESOURCE_DIR);
}

namespace {

// Copies the resource folder's files into the program folder, leaving
// anything the folder already has as it is.
Status seedFromResources(const QString& home)
{
    const QDir from(resourceFolder());
    if (!from.exists())
        return Status::ok();
    QDirIterator it(from.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = from.relativeFilePath(src);
        const QString dst = QDir(home).absoluteFilePath(rel);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        if (!QFile::exists(dst) && !QFile::copy(src, dst))
            return Status::fail(uiText("無法複製 %1", "Cannot copy %1").arg(rel));
    }
    return Status::ok();
}

} // namespace

store::Result<std::unique_ptr<ProgramSession>> startProgram(const QString& home, const store::DisplayStatus& status)
{
    auto session = std::make_unique<ProgramSession>();
    core::Globals& g = session->globals;
    g.home = QDir(home).absolutePath();
    g.dataDir = QDir(g.home).absoluteFilePath(QStringLiteral("data"));
    if (!QDir().mkpath(g.home))
        return Status::fail(uiText("無法建立程式資料夾 %1", "Cannot create the program folder %1").arg(g.home));

    if (!QFile::exists(core::settingsFilePath(g))) {
        session->newFolder = true;
        for (const QString& sub : {QStringLiteral("data"), QStringLiteral("rpt"), QStringLiteral("jpg"), QStringLiteral("upd"),
                                   QStringLiteral("bak"), QStringLiteral("scripts")})
            if (!QDir(g.home).mkpath(sub))
                return Status::fail(uiText("無法建立資料夾 %1", "Cannot create the folder %1").arg(sub));
        if (Status s = seedFromResources(g.home); !s)
            return s;
        if (Status s = applyNewFolderDefaults(g); !s)
            return s;
        if (Status s = core::saveSettings(g); !s)
            return s;
    }
    if (Status s = core::Init(g, 1); !s)
        return s;

    auto opened = store::Store::open(core::storeConfigFrom(g));
    if (!opened)
        return opened.status();
    session->store = std::move(opened.value());
    schema::registerAll(session->store->catalog());
    if (!schema::isBuilt(*session->store)) {
        if (Status s = schema::buildAll(*session->store, status); !s)
            return s;
    }
    return session;
}

void stopProgram(ProgramSession& session)
{
    session.store.reset();
    core::Init(session.globals, 0);
}

} // namespace vn::shell
