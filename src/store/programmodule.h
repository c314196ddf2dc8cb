#pragma once
// A module of the program's own: a shared library built with the program
// around a library the first windows do not use (the script engine's Qt
// Qml, the serial ports' Qt Serial Port), opened on first use through one
// entry point that speaks the program's own types. Unlike the C libraries
// of clibrary.h it is no system package: it stands in lib/vornalt/ beside
// the installed program's bin/ (the build tree lays out the same for the
// program it builds), or else in the build tree that made the program, for
// its tests and benches.
//
//   ProgramModule m = openProgramModule(QStringLiteral("libvornalt-script.so"), "vn_script_module");
//   auto entry = reinterpret_cast<Entry>(m.entry);

#include <QString>

namespace vn::store {

struct ProgramModule {
    void* entry = nullptr;    // the entry point, when the module was opened
    QString path;             // the file opened, or the first place looked at
    QString loaderMessage;    // the dynamic loader's words when the file is there but cannot be opened
};

// Opens the module (never closed: what it gives lives as long as the
// program) and finds its entry point.
ProgramModule openProgramModule(const QString& fileName, const char* entryName);

// The message for a user whose action needs the module: what it is for, the
// file looked for and why it could not be used. `foreign` is for a module
// whose entry point refused this program's version of the interface.
QString programModuleProblem(bool english, const ProgramModule& module, bool foreign, const char* purposeZh,
                             const char* purposeEn);

} // namespace vn::store
