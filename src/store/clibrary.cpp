/*
 * Opens a shared library at run time, fills the caller's function pointers by name, and words a
 * failed load for the user in Chinese or English.
 */
#include "store/clibrary.h"

#include "store/texts.h"

#include <dlfcn.h>

namespace vn::store {

CLibraryLoad openCLibrary(const QString& soname, const std::vector<CFunction>& functions)
{
    CLibraryLoad load;
    load.soname = soname;
    // Local: the library's names serve only the pointers taken here, and
    // cannot stand in for another library's names of the same spelling.
    void* handle = ::dlopen(soname.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        // usable() tests whether this text is empty, so a failed open must leave some text even
        // when the loader gives none.
        load.loaderMessage = why ? QString::fromLocal8Bit(why) : soname;
        return load;
    }
    for (const CFunction& f : functions) {
        *f.slot = ::dlsym(handle, f.name);
        // The search goes on after a missing name, so the message can list them all.
        if (!*f.slot)
            load.missingFunctions.append(QString::fromLatin1(f.name));
    }
    return load;
}

QString cLibraryProblem(bool english, const CLibraryLoad& load, const char* purposeZh, const char* purposeEn,
                        const char* package)
{
    if (load.usable())
        return QString();
    const QString purpose = english ? QString::fromUtf8(purposeEn) : QString::fromUtf8(purposeZh);
    if (!load.loaderMessage.isEmpty())
        return uiText(english, "無法%1:找不到程式庫 %2,請安裝套件 %3 (%4)",
                      "Cannot %1: the library %2 is missing; please install the package %3 (%4)")
            .arg(purpose, load.soname, QString::fromLatin1(package), load.loaderMessage);
    // The file opened but lacks functions. One arg() call fills every place in a single pass, so a
    // "%1" inside an inserted text stays as it is.
    return uiText(english, "無法%1:程式庫 %2 版本不符,缺少 %3,請安裝套件 %4",
                  "Cannot %1: the library %2 is of another version and lacks %3; please install the package %4")
        .arg(purpose, load.soname, load.missingFunctions.join(QStringLiteral(", ")), QString::fromLatin1(package));
}

} // namespace vn::store
