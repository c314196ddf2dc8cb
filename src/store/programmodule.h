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
// The module defines its entry point with VN_PROGRAM_MODULE_ENTRY; the
// program reaches it through a LazyProgramModule:
//
//   VN_PROGRAM_MODULE_ENTRY(vn_script_module, ScriptModule, JsModule, kScriptModuleVersion)   // in the module
//   static store::LazyProgramModule<ScriptModule> m(VN_SCRIPT_MODULE_FILE, "vn_script_module",
//                                                   kScriptModuleVersion, "執行程式", "run the script");
//   ScriptModule* module = m.open(english, &problem);

#include <QString>

#include <mutex>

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

// A module's interface, opened once per program on the first open(). The
// entry point gets the interface's version and gives nullptr for another.
template <class Module>
class LazyProgramModule {
public:
    LazyProgramModule(const char* fileName, const char* entryName, int version, const char* purposeZh,
                      const char* purposeEn)
        : m_fileName(fileName), m_entryName(entryName), m_version(version), m_purposeZh(purposeZh), m_purposeEn(purposeEn)
    {
    }

    // The module's interface, or nullptr with the reason in *problem.
    Module* open(bool english, QString* problem = nullptr)
    {
        std::call_once(m_once, [this] {
            m_file = openProgramModule(QString::fromLatin1(m_fileName), m_entryName);
            if (m_file.entry)
                m_module = reinterpret_cast<Module* (*)(int)>(m_file.entry)(m_version);
        });
        if (!m_module && problem)
            *problem = programModuleProblem(english, m_file, m_file.entry != nullptr, m_purposeZh, m_purposeEn);
        return m_module;
    }

private:
    const char* m_fileName;
    const char* m_entryName;
    int m_version;
    const char* m_purposeZh;
    const char* m_purposeEn;
    std::once_flag m_once;
    ProgramModule m_file;
    Module* m_module = nullptr;
};

} // namespace vn::store

// Defines a module's entry point: its one instance of `Implementation`,
// given as `Interface` to a program of the same interface version only.
#define VN_PROGRAM_MODULE_ENTRY(entry, Interface, Implementation, version)                                             \
    extern "C" __attribute__((visibility("default"))) Interface* entry(int asked)                                     \
    {                                                                                                                  \
        if (asked != (version))                                                                                        \
            return nullptr;                                                                                            \
        static Implementation module;                                                                                  \
        return &module;                                                                                                \
    }
