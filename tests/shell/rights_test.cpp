// The rights model: what a function's right text is in each mode, the fixed
// function numbers, and a screen taking its own function's rights however
// it is opened.
#include "core/cp950.h"
#include "core/init.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "shell/rights.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace vn;
using framework::MenuPosition;
using Mode = core::Globals::RightsMode;

namespace {

core::Globals globalsIn(const char* passwords, const char* loginMode)
{
    core::Globals g;
    g.padMarks();
    g.setmark(QString(), core::m40_password, QString::fromLatin1(passwords));
    g.setmark("2", core::m2_346_loginmode, QString::fromLatin1(loginMode));
    core::fixRightsMode(g);
    return g;
}

} // namespace

TEST(Rights, EachModeAnswersOneWay)
{
    struct Case {
        const char* what;
        const char* passwords;
        const char* loginMode;
        Mode mode;
        QString loaded;     // what the login put at (3, 1); null: nothing
        QString right;      // functionRight(3, 1)
        bool denied;        // isgetright(3, 1)
    };
    const QString all = "1111111111", none = "0000000000";
    const Case cases[] = {
        {"passwords off, nothing loaded", "0", "1", Mode::PasswordsOff, {}, all, false},
        {"passwords off, a denying text", "0", "1", Mode::PasswordsOff, "0111111111", all, false},
        {"single user", "1", "0", Mode::SingleUser, {}, all, false},
        {"single user ignores texts", "1", "0", Mode::SingleUser, "0000000000", all, false},
        {"user table, nothing loaded: denied", "1", "1", Mode::UserTable, {}, none, true},
        {"user table, a blank text: denied", "1", "2", Mode::UserTable, "", none, true},
        {"user table, usable without add", "1", "1", Mode::UserTable, "1011111111", "1011111111", false},
        {"user table, not usable", "1", "1", Mode::UserTable, "0111111111", "0111111111", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Globals g = globalsIn(c.passwords, c.loginMode);
        EXPECT_EQ(g.rightsMode, c.mode);
        if (!c.loaded.isNull())
            g.setUr(3, 1, c.loaded);
        EXPECT_EQ(core::functionRight(g, 3, 1), c.right);
        EXPECT_EQ(core::isgetright(g, 3, 1), c.denied);
        EXPECT_EQ(core::hasAdministratorRight(g), c.mode != Mode::UserTable);
    }
    // Outside the table in user-table mode: denied.
    core::Globals g = globalsIn("1", "1");
    EXPECT_TRUE(core::isgetright(g, 61, 1));
    EXPECT_TRUE(core::isgetright(g, 0, 0));
    g.setUr(18, 1, "1000000000");
    EXPECT_TRUE(core::hasAdministratorRight(g));
}

TEST(Rights, TheModeIsFixedAtStart)
{
    QTemporaryDir home;
    core::Globals g;
    g.home = home.path();
    g.padMarks();
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");
    ASSERT_TRUE(core::saveSettings(g));
    core::Globals started;
    started.home = home.path();
    ASSERT_TRUE(core::Init(started, 1));
    EXPECT_EQ(started.rightsMode, Mode::UserTable);
    // Switched off (or to a single user) while running: counts from the next start.
    started.setmark(QString(), core::m40_password, "0");
    EXPECT_TRUE(core::isgetright(started, 18, 3));
    started.setmark(QString(), core::m40_password, "1");
    started.setmark("2", core::m2_346_loginmode, "0");
    EXPECT_TRUE(core::isgetright(started, 18, 3));
    ASSERT_TRUE(core::Init(started, 0));
}

TEST(Rights, FunctionNumbers)
{
    struct Case { const char* text; std::optional<MenuPosition> at; };
    const Case cases[] = {
        {"18-03", MenuPosition{18, 3}}, {" 01-01 ", MenuPosition{1, 1}}, {"60-99", MenuPosition{60, 99}},
        {"", std::nullopt},  {"  -  ", std::nullopt}, {"00-01", std::nullopt}, {"61-01", std::nullopt},
        {"03-00", std::nullopt}, {"3-1", std::nullopt}, {"0a-01", std::nullopt}, {"03_01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto at = shell::parseFunno(QString::fromLatin1(c.text));
        ASSERT_EQ(at.has_value(), c.at.has_value());
        if (at) {
            EXPECT_EQ(at->pad, c.at->pad);
            EXPECT_EQ(at->bar, c.at->bar);
            EXPECT_EQ(shell::parseFunno(shell::funnoText(*at))->bar, at->bar);
        }
    }
    EXPECT_EQ(shell::funnoText({3, 2}), "03-02");

    // The table: numbers and names unique, each form in one function but the
    // add-on settings, whose pages are functions of their own.
    QSet<QString> numbers, names, forms;
    for (const auto& row : shell::functionTable()) {
        EXPECT_TRUE(shell::parseFunno(row.funno)) << row.funno.toStdString();
        // They fit the rights row's fields.
        EXPECT_LE(core::toCp950(row.funname).size(), 30) << row.funname.toStdString();
        EXPECT_LE(core::toCp950(row.rem).size(), 25) << row.rem.toStdString();
        EXPECT_FALSE(numbers.contains(row.funno));
        EXPECT_FALSE(names.contains(row.funname));
        numbers.insert(row.funno);
        names.insert(row.funname);
        for (const QString& f : row.forms) {
            EXPECT_TRUE(f == u"advmark" || !forms.contains(f)) << f.toStdString();
            forms.insert(f);
        }
    }
    struct Form { const char* name; std::optional<MenuPosition> at; };
    const Form owned[] = {{"usermark", MenuPosition{18, 3}}, {"SetPass", MenuPosition{18, 3}}, {"autondx", MenuPosition{18, 1}},
                          {"pusermark", MenuPosition{26, 1}}, {"seekuser", std::nullopt}, {"getpass", std::nullopt}};
    for (const Form& f : owned) {
        SCOPED_TRACE(f.name);
        const auto at = shell::functionOfForm(QString::fromLatin1(f.name));
        ASSERT_EQ(at.has_value(), f.at.has_value());
        if (at) {
            EXPECT_EQ(shell::funnoText(*at), shell::funnoText(*f.at));
        }
    }
    // The add-on settings take the function of the page their pair opens.
    EXPECT_EQ(shell::funnoText(*shell::functionOfForm("advmark", {16, 3, 2})), "16-03");
    EXPECT_EQ(shell::funnoText(*shell::functionOfForm("advmark", {16, 4})), "16-01");
    EXPECT_EQ(shell::funnoText(*shell::functionOfForm("advmark")), "16-01");
    // Both editions hold the password function.
    core::Globals g;
    g.padMarks();
    for (const char* edition : {"001", "000"}) {
        g.setmark(QString(), core::m253_editcode1, QString(QChar::fromLatin1(edition[0])));
        g.setmark(QString(), core::m262_editcode2, QString(QChar::fromLatin1(edition[1])));
        g.setmark(QString(), core::m374_editcode3, QString(QChar::fromLatin1(edition[2])));
        EXPECT_EQ(shell::editionCode(g), QString::fromLatin1(edition));
        bool found = false;
        for (const auto& row : shell::rightsTemplate(g))
            found = found || row.funno == u"18-03";
        EXPECT_TRUE(found) << edition;
    }
}

namespace {

class Plain : public framework::StdForms {
public:
    Plain(framework::FormEnv& env, const QString& name) : StdForms(env, name) {}
};

} // namespace

TEST(Rights, AScreenTakesItsOwnFunctionsRights)
{
    test::MessageScript msgs;
    auto temp = test::makeTempStore(store::Engine::SQLite);
    core::Globals g = globalsIn("1", "1");
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, *temp.store, desktop);
    framework::ScreenRegistry registry;
    env.registry = &registry;
    shell::installFunctionTable(registry);
    registry.add("usermark", [](framework::FormEnv& e) { return std::make_unique<Plain>(e, "usermark"); }, std::nullopt,
                 framework::Modality::Modeless);
    registry.add("pickme", [](framework::FormEnv& e) { return std::make_unique<Plain>(e, "stdforms"); }, std::nullopt,
                 framework::Modality::Modeless);
    g.setUr(18, 3, "1011111111");   // the password function: no add
    g.setUr(5, 5, "1111111111");    // another function, all rights

    struct Case {
        const char* what;
        const char* form;
        QVariantList args;
        QString right;       // empty: refused
        QString col, row;    // pmenucol / pmenurow
    };
    const Case cases[] = {
        {"from its menu entry", "usermark", {18, 3}, "1011111111", "18", "03"},
        {"from another screen", "usermark", {}, "1011111111", {}, {}},
        {"with another function's pair", "usermark", {5, 5}, "1011111111", "05", "05"},
        {"with a third value", "usermark", {5, 5, 2}, "1011111111", "05", "05"},
        {"with a key after the pair", "usermark", {5, 5, QStringLiteral("C001")}, "1011111111", "05", "05"},
        {"a picker, from a key", "pickme", {QStringLiteral("18"), 3, 20}, "1111111111", {}, {}},
        {"a picker with a pair keeps its pair's right", "pickme", {5, 5}, "1111111111", "05", "05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        framework::StdForms* f = registry.open(env, QString::fromLatin1(c.form), c.args);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->puserright, c.right);
        EXPECT_EQ(f->pmenucol, c.col);
        EXPECT_EQ(f->pmenurow, c.row);
        EXPECT_EQ(f->hasRight(2), c.right.mid(1, 1) != u"0");
        f->release();
    }
    // No right text for the function: refused whatever pair is passed.
    g.setUr(18, 3, QString());
    g._xur[(18 - 1) * core::Globals::kBars + (3 - 1)] = QString();
    msgs.clear();
    EXPECT_EQ(registry.open(env, "usermark", {5, 5}), nullptr);
    EXPECT_EQ(msgs.shown().value(0), "W您沒有使用本功能的權限");
}

TEST(Rights, NamesShowTheIndustrysWord)
{
    struct Case { const char* industry; const char* shown; };
    const Case cases[] = {{"0", "療程購買及療程使用"}, {"1", "課程購買及課程使用"}, {"2", "服務購買及服務使用"}, {" ", "服務購買及服務使用"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.industry);
        core::Globals g;
        g.padMarks();
        g.setmark(QString(), core::m339_industry, QString::fromLatin1(c.industry));
        EXPECT_EQ(shell::shownFunctionName(g, "療程購買及療程使用"), QString::fromUtf8(c.shown));
        EXPECT_EQ(shell::shownFunctionName(g, "系統密碼設定"), "系統密碼設定");
    }
}
