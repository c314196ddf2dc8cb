// The script module: the program's JavaScript engine behind the plain
// interface of scripting/scriptengine.h. Built as a shared library of its
// own, so that only this file links Qt Qml.

#include "scripting/scriptengine.h"
#include "store/programmodule.h"

#include <QJSEngine>

namespace vn::scripting {

namespace {

// Thrown errors come back from the engine as ordinary values, so this check serves evaluation,
// calls and compilation alike. An Error object that a script merely ends on counts as an error
// too.
ScriptOutcome outcomeOf(const QJSValue& v)
{
    ScriptOutcome out;
    if (v.isError()) {
        out.error = true;
        out.errorText = v.toString();
        out.errorName = v.property(QStringLiteral("name")).toString();
        // An error without a lineNumber property gives undefined here, which toInt turns into 0.
        out.line = v.property(QStringLiteral("lineNumber")).toInt();
        return out;
    }
    out.value = v.toVariant();
    return out;
}

class JsEngine final : public ScriptEngine {
public:
    void setValue(const QString& name, const QVariant& value) override
    {
        m_engine.globalObject().setProperty(name, m_engine.toScriptValue(value));
    }
    void setObject(const QString& name, QObject* object) override
    {
        // Without this, an object that has no parent would belong to the engine, whose garbage
        // collector could delete it while the caller still holds it.
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        m_engine.globalObject().setProperty(name, m_engine.newQObject(object));
    }
    QVariant value(const QString& name) override { return m_engine.globalObject().property(name).toVariant(); }
    ScriptOutcome evaluate(const QString& source, const QString& fileName) override
    {
        return outcomeOf(m_engine.evaluate(source, fileName));
    }
    ScriptOutcome callWithGlobal(const QString& source, const QVariantList& arguments) override
    {
        // The source must be an expression that yields a function, such as (function(g, a) {
        // return a; }). With arguments {5} it receives the global object as g and 5 as a.
        const QJSValue function = m_engine.evaluate(source);
        if (function.isError())
            return outcomeOf(function);
        QJSValueList args{m_engine.globalObject()};
        for (const QVariant& a : arguments)
            args.append(m_engine.toScriptValue(a));
        return outcomeOf(function.call(args));
    }
    ScriptOutcome compileFunctionBody(const QString& source) override
    {
        // The Function constructor parses the body without running it, so a syntax error becomes
        // the outcome, and a return at the top level is accepted, which evaluate would reject.
        return outcomeOf(
            m_engine.globalObject().property(QStringLiteral("Function")).callAsConstructor({QJSValue(source)}));
    }
    void setInterrupted(bool interrupted) override { m_engine.setInterrupted(interrupted); }
    bool isInterrupted() const override { return m_engine.isInterrupted(); }

private:
    QJSEngine m_engine;
};

class JsModule final : public ScriptModule {
public:
    std::unique_ptr<ScriptEngine> newEngine() override { return std::make_unique<JsEngine>(); }
    void throwError(const QObject* caller, ScriptError kind, const QString& message) override
    {
        // Null when no engine has wrapped the caller. Otherwise the error is only recorded here
        // and surfaces in the script once the host method returns.
        QJSEngine* engine = qjsEngine(caller);
        if (!engine)
            return;
        switch (kind) {
        case ScriptError::Error: engine->throwError(QJSValue::GenericError, message); break;
        case ScriptError::ReferenceError: engine->throwError(QJSValue::ReferenceError, message); break;
        case ScriptError::RangeError: engine->throwError(QJSValue::RangeError, message); break;
        case ScriptError::TypeError: engine->throwError(QJSValue::TypeError, message); break;
        }
    }
};

} // namespace

// The entry name has to match kScriptModuleEntry, the text scriptModule looks up.
VN_PROGRAM_MODULE_ENTRY(vn_script_module, ScriptModule, JsModule, kScriptModuleVersion)

} // namespace vn::scripting
