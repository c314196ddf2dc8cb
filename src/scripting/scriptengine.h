#pragma once
// The JavaScript engine that runs the user's scripts (screen scripts, export
// and label scripts, the service console's scripts, the points formulas).
//
// The engine and the libraries it needs (Qt Qml and what that pulls in) live
// in a module of their own, opened on the first script a session runs: the
// first windows run none, and every library the program links costs each
// start its loading and relocations. This header is the whole of what the
// program sees of it, in plain Qt Core types; the objects a script is given
// are ordinary QObjects whose properties and Q_INVOKABLE methods it can use.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace vn::scripting {

// What evaluating a text gave: its value, or the error it threw.
struct ScriptOutcome {
    bool error = false;
    QString errorText;    // "ReferenceError: x is not defined"
    QString errorName;    // "ReferenceError"
    int line = 0;         // the error's line, 0 when it has none
    QVariant value;       // the value of the last statement, as a plain value
};

// The kinds of error a host object may throw into the running script.
enum class ScriptError { Error, ReferenceError, RangeError, TypeError };

// One engine with no extensions: no console, no timers, no imports, no files.
// It is used on the thread that made it, except for setInterrupted.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    // A global name holding a plain value (maps become objects, lists arrays).
    virtual void setValue(const QString& name, const QVariant& value) = 0;
    // A global name holding a host object, which stays the caller's.
    virtual void setObject(const QString& name, QObject* object) = 0;
    // A global name's value, as a plain value (objects as maps, arrays as lists).
    virtual QVariant value(const QString& name) = 0;
    virtual ScriptOutcome evaluate(const QString& source, const QString& fileName = {}) = 0;
    // Calls the function that `source` evaluates to with the global object
    // and `arguments`; an error of either step is the outcome's.
    virtual ScriptOutcome callWithGlobal(const QString& source, const QVariantList& arguments) = 0;
    // Compiles `source` as a function body and runs none of it.
    virtual ScriptOutcome compileFunctionBody(const QString& source) = 0;
    // Stops the running script at its next step, or lets a stopped engine run
    // again. Safe from any thread.
    virtual void setInterrupted(bool interrupted) = 0;
    virtual bool isInterrupted() const = 0;
};

// What the module gives the program.
class ScriptModule {
public:
    virtual ~ScriptModule() = default;
    virtual std::unique_ptr<ScriptEngine> newEngine() = 0;
    // Throws an error into the script that is calling `caller`, a host object
    // it was given (or one such an object handed it); nothing when none is.
    virtual void throwError(const QObject* caller, ScriptError kind, const QString& message) = 0;
};

// The module, opened on the first call; nullptr with the reason in *problem
// (in the user's language) when it cannot be found or is of another build.
ScriptModule* scriptModule(bool english, QString* problem = nullptr);

// A new engine, or nullptr with the reason as scriptModule gives it.
std::unique_ptr<ScriptEngine> newScriptEngine(bool english, QString* problem = nullptr);

// Throws into the script calling `caller` (see ScriptModule::throwError).
// Only a running script's host objects call it, so the module is open.
void throwScriptError(const QObject* caller, const QString& message, ScriptError kind = ScriptError::Error);

// What the module's entry point is called, and the interface's version: a
// module from another build of this header is refused, not called.
inline constexpr const char* kScriptModuleEntry = "vn_script_module";
inline constexpr int kScriptModuleVersion = 1;
using ScriptModuleEntry = ScriptModule* (*)(int version);

} // namespace vn::scripting
