#include "scripting/scriptengine.h"

#include "store/programmodule.h"

#include <mutex>

namespace vn::scripting {

namespace {

struct Opened {
    store::ProgramModule file;
    ScriptModule* module = nullptr;
};

const Opened& opened()
{
    static Opened o;
    static std::once_flag once;
    std::call_once(once, [] {
        o.file = store::openProgramModule(QStringLiteral(VN_SCRIPT_MODULE_FILE), kScriptModuleEntry);
        if (o.file.entry)
            o.module = reinterpret_cast<ScriptModuleEntry>(o.file.entry)(kScriptModuleVersion);
    });
    return o;
}

} // namespace

ScriptModule* scriptModule(bool english, QString* problem)
{
    const Opened& o = opened();
    if (o.module)
        return o.module;
    if (problem)
        *problem = store::programModuleProblem(english, o.file, o.file.entry != nullptr, "執行程式", "run the script");
    return nullptr;
}

std::unique_ptr<ScriptEngine> newScriptEngine(bool english, QString* problem)
{
    ScriptModule* module = scriptModule(english, problem);
    return module ? module->newEngine() : nullptr;
}

void throwScriptError(const QObject* caller, const QString& message, ScriptError kind)
{
    if (ScriptModule* module = scriptModule(false))
        module->throwError(caller, kind, message);
}

} // namespace vn::scripting
