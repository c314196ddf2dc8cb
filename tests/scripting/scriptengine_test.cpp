#include "scripting/scriptengine.h"
#include "store/programmodule.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <dlfcn.h>

using namespace vn::scripting;

namespace {

bool qmlLoaded() { return ::dlopen("libQt6Qml.so.6", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

std::unique_ptr<ScriptEngine> engine()
{
    QString problem;
    auto e = newScriptEngine(true, &problem);
    EXPECT_TRUE(e) << problem.toStdString();
    return e;
}

// A host object: what a script may call, and an error it may be thrown.
class Host : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString twice(const QString& s) const { return s + s; }
    Q_INVOKABLE QVariant refuse(const QString& why)
    {
        throwScriptError(this, why, ScriptError::RangeError);
        return {};
    }
    // A child object the script can use; the host keeps it.
    Q_INVOKABLE QObject* child()
    {
        auto* c = new Host;
        c->setParent(this);
        return c;
    }
};

} // namespace

// Declared first, so it runs before any other test here opens the module.
TEST(ScriptModule, TheProgramLoadsQtQmlOnlyWithItsFirstScript)
{
    EXPECT_FALSE(qmlLoaded()) << "the program's libraries link Qt Qml again";
    auto e = engine();
    ASSERT_TRUE(e);
    EXPECT_TRUE(qmlLoaded());
    EXPECT_EQ(e->evaluate(QStringLiteral("6 * 7")).value.toInt(), 42);
}

TEST(ScriptModule, PlainValuesGoInAndComeBackAsTheyWere)
{
    auto e = engine();
    ASSERT_TRUE(e);
    const struct {
        QVariant in;
        const char* json;
    } cases[] = {
        {QVariant(7), "7"},
        {QVariant(2.5), "2.5"},
        {QVariant(QStringLiteral("點數")), "\"點數\""},
        {QVariant(true), "true"},
        {QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}}, "{\"a\":1,\"b\":\"x\"}"},
        {QVariantList{1, QStringLiteral("y")}, "[1,\"y\"]"},
    };
    for (const auto& c : cases) {
        e->setValue(QStringLiteral("v"), c.in);
        EXPECT_EQ(e->evaluate(QStringLiteral("JSON.stringify(v)")).value.toString(), QString::fromUtf8(c.json)) << c.json;
        EXPECT_EQ(QJsonDocument::fromVariant(QVariantList{e->value(QStringLiteral("v"))}).toJson(QJsonDocument::Compact),
                  QByteArray("[") + c.json + "]");
    }
    // What a script built is read back as maps and lists.
    e->evaluate(QStringLiteral("var made = {n: 3, list: ['p', 4]}; made.list.push('q');"));
    const QVariantMap made = e->value(QStringLiteral("made")).toMap();
    EXPECT_EQ(made.value(QStringLiteral("n")).toDouble(), 3.0);
    EXPECT_EQ(made.value(QStringLiteral("list")).toList(), (QVariantList{QStringLiteral("p"), 4, QStringLiteral("q")}));
    EXPECT_FALSE(e->value(QStringLiteral("nothing")).isValid());
}

TEST(ScriptModule, ErrorsNameTheirKindAndLine)
{
    auto e = engine();
    ASSERT_TRUE(e);
    const ScriptOutcome thrown = e->evaluate(QStringLiteral("var a = 1;\n\nnoSuchName();"), QStringLiteral("t.js"));
    EXPECT_TRUE(thrown.error);
    EXPECT_EQ(thrown.errorName, u"ReferenceError");
    EXPECT_EQ(thrown.line, 3);
    EXPECT_TRUE(thrown.errorText.startsWith(u"ReferenceError")) << thrown.errorText.toStdString();

    EXPECT_FALSE(e->compileFunctionBody(QStringLiteral("return neverRun();")).error);
    EXPECT_EQ(e->compileFunctionBody(QStringLiteral("return (")).errorName, u"SyntaxError");

    // The called function gets the global object first, then the arguments.
    EXPECT_EQ(e->callWithGlobal(QStringLiteral("(function (g, n) { g.seen = n + 1; return g.seen; })"), {41}).value.toInt(), 42);
    EXPECT_EQ(e->value(QStringLiteral("seen")).toInt(), 42);
    EXPECT_TRUE(e->callWithGlobal(QStringLiteral("(function () { throw new TypeError('no'); })"), {}).error);
}

TEST(ScriptModule, HostObjectsAreCalledAndThrowIntoTheScript)
{
    auto e = engine();
    ASSERT_TRUE(e);
    Host host;
    e->setObject(QStringLiteral("host"), &host);
    EXPECT_EQ(e->evaluate(QStringLiteral("host.twice('ab')")).value.toString(), u"abab");
    EXPECT_EQ(e->evaluate(QStringLiteral("try { host.refuse('too big'); 'went on' } catch (x) { (x instanceof RangeError) + ':' + x.message }"))
                  .value.toString(),
              u"true:too big");
    // Uncaught, the host's error ends the run as any other.
    const ScriptOutcome uncaught = e->evaluate(QStringLiteral("host.child().refuse('stop here'); 'not reached'"));
    EXPECT_TRUE(uncaught.error);
    EXPECT_EQ(uncaught.errorName, u"RangeError");
    EXPECT_EQ(host.children().size(), 1);
    // The host's own objects are not the engine's to delete.
    e.reset();
    EXPECT_EQ(host.children().size(), 1);
}

// The module file is found beside the program or in its build tree; one
// that is missing, or lacks its entry point, is told to the user by name.
TEST(ProgramModules, AMissingOrForeignModuleIsNamed)
{
    const vn::store::ProgramModule absent = vn::store::openProgramModule(QStringLiteral("libvn-absent.so"), "vn_entry");
    EXPECT_FALSE(absent.entry);
    EXPECT_TRUE(absent.path.endsWith(u"lib/vornalt/libvn-absent.so")) << absent.path.toStdString();
    for (bool english : {false, true}) {
        const QString told = vn::store::programModuleProblem(english, absent, false, "執行程式", "run the script");
        EXPECT_TRUE(told.contains(absent.path));
        EXPECT_TRUE(told.startsWith(english ? u"Cannot run the script" : u"無法執行程式")) << told.toStdString();
    }

    const vn::store::ProgramModule script = vn::store::openProgramModule(QStringLiteral(VN_SCRIPT_MODULE_FILE), kScriptModuleEntry);
    ASSERT_TRUE(script.entry) << script.loaderMessage.toStdString();
    // The entry point refuses another version of the interface.
    EXPECT_FALSE(reinterpret_cast<ScriptModuleEntry>(script.entry)(kScriptModuleVersion + 1));
    EXPECT_TRUE(vn::store::programModuleProblem(true, script, true, "", "run").contains(u"another version"));

    const vn::store::ProgramModule noEntry = vn::store::openProgramModule(QStringLiteral(VN_SCRIPT_MODULE_FILE), "vn_no_such_entry");
    EXPECT_FALSE(noEntry.entry);
    EXPECT_TRUE(vn::store::programModuleProblem(true, noEntry, false, "", "run").contains(u"vn_no_such_entry"));
}

#include "scriptengine_test.moc"
