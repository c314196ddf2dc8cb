/*
 * Opens the script module on demand and routes engine creation and error throwing through it; when
 * it cannot be opened, callers get a null engine and throwing does nothing.
 */
#include "scripting/scriptengine.h"

#include "store/programmodule.h"

namespace vn::scripting {

ScriptModule* scriptModule(bool english, QString* problem)
{
    // One object for the whole process, built on the first call.
    static store::LazyProgramModule<ScriptModule> module(VN_SCRIPT_MODULE_FILE, kScriptModuleEntry, kScriptModuleVersion,
                                                         "執行程式", "run the script");
    return module.open(english, problem);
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
