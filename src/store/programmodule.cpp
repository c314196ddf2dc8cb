/*
 * Finds a program module on disk, loads it and looks up its entry point. Failures are left in the
 * returned ProgramModule, which programModuleProblem turns into one message for the user. A null
 * entry with an empty loaderMessage means that no file was found.
 */
#include "store/programmodule.h"

#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace vn::store {

namespace {

QStringList modulePlaces(const QString& fileName)
{
    QStringList places;
    // Resolves the link to the real executable, so /opt/x/bin/app gives /opt/x/bin/../lib/vornalt/
    // as the first place.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty())
        places.append(QDir(QFileInfo(exe).path()).absoluteFilePath(QStringLiteral("../lib/vornalt/") + fileName));
    places.append(QStringLiteral(VN_PROGRAM_MODULE_BUILD_DIR "/") + fileName);
    return places;
}

} // namespace

ProgramModule openProgramModule(const QString& fileName, const char* entryName)
{
    ProgramModule m;
    for (const QString& path : modulePlaces(fileName)) {
        // Until a file is found, path holds the first place, which the "missing" message then
        // names.
        if (m.path.isEmpty())
            m.path = path;
        if (!QFileInfo(path).isFile())
            continue;
        m.path = path;
        // Local: the module's names serve only its entry point.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        // A file that exists but fails to load ends the search; later places are not tried.
        if (!handle) {
            const char* why = ::dlerror();
            m.loaderMessage = why ? QString::fromLocal8Bit(why) : path;
            return m;
        }
        m.entry = ::dlsym(handle, entryName);
        if (!m.entry)
            m.loaderMessage = QStringLiteral("%1: no %2").arg(path, QString::fromLatin1(entryName));
        return m;
    }
    return m;
}

QString programModuleProblem(bool english, const ProgramModule& module, bool foreign, const char* purposeZh,
                             const char* purposeEn)
{
    const QString purpose = english ? QString::fromUtf8(purposeEn) : QString::fromUtf8(purposeZh);
    // Tested first, since a foreign module may have loaded with no loaderMessage.
    if (foreign)
        return uiText(english, "無法%1:程式模組 %2 不是這個版本的程式所附,請重新安裝程式",
                      "Cannot %1: the module %2 belongs to another version of the program; please install the program again")
            .arg(purpose, module.path);
    // The multi-argument arg() substitutes all at once, so a "%1" inside a path stays as it is.
    if (!module.loaderMessage.isEmpty())
        return uiText(english, "無法%1:程式模組 %2 無法載入(%3)", "Cannot %1: the module %2 cannot be loaded (%3)")
            .arg(purpose, module.path, module.loaderMessage);
    return uiText(english, "無法%1:找不到程式模組 %2,請重新安裝程式",
                  "Cannot %1: the module %2 is missing; please install the program again")
        .arg(purpose, module.path);
}

} // namespace vn::store
