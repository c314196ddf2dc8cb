/*
 * Runs the text-menu service console, in which a technician changes settings, tests a server and
 * gives a small set of commands. runConsoleProgram prepares globals and catalog, opens the store
 * if its data is complete, and calls runServiceConsole, which asks for a login where one is needed
 * and starts the menu loop. From there run() hands each answer to key(), which picks the action.
 * The actions work on the shared globals, write them through save(), record the outcome in the log
 * and put the old values back when saving fails. The console can run without a store, so code that
 * uses m_store depends on the checks made before it.
 */
#include "shell/serviceconsole.h"

#include "addons/messaging/smsgateway.h"
#include "core/changelog.h"
#include "core/init.h"
#include "core/messages.h"
#include "core/servermarks.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "core/tablerepair.h"
#include "framework/dbrebuild.h"
#include "framework/scripthost.h"
#include "schema/schema.h"
#include "shell/login.h"
#include "shell/programfolder.h"
#include "store/dialect.h"
#include "store/salvage.h"
#include "store/serverconnection.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vn::shell {

using store::Status;
using store::uiText;

namespace {

constexpr auto kLogName = "vntool";

// Ties the name a technician types to the member of Globals it stands for, so setGlobal can read
// and write the value without a branch for each name.
struct Settable {
    const char* name;
    QString core::Globals::*member;
};

// Text values of the settings file a technician may set: neither the store
// connection nor anything secret.
const Settable kSettable[] = {
    {"_xtitle", &core::Globals::_xtitle},       {"_xaddress", &core::Globals::_xaddress},
    {"_xtel", &core::Globals::_xtel},           {"_xfax", &core::Globals::_xfax},
    {"_xmail", &core::Globals::_xmail},         {"_xip", &core::Globals::_xip},
    {"_xetitle", &core::Globals::_xetitle},     {"_xeaddress1", &core::Globals::_xeaddress1},
    {"_xeaddress2", &core::Globals::_xeaddress2}, {"_xtouchmode", &core::Globals::_xtouchmode},
    {"_xbkdisk", &core::Globals::_xbkdisk},     {"_xbkdir", &core::Globals::_xbkdir},
    {"_xlog_head", &core::Globals::_xlog_head}, {"_xsyspath", &core::Globals::_xsyspath},
    {"_xsmtphost", &core::Globals::_xsmtphost}, {"_xsmshost", &core::Globals::_xsmshost},
    {"_xsmtpuser", &core::Globals::_xsmtpuser}, {"_xtelidno", &core::Globals::_xtelidno},
};

// The result is exactly `width` characters long: shorter text is filled with blanks, longer text
// is cut. Callers trim the answer, so the filling does not reach the settings.
QString padded(const QString& s, int width)
{
    return s.trimmed().leftJustified(width, u' ', true);
}

// The main settings string is named by a blank and gets no label, so log lines show 參數 for it and
// 參數3 for string 3.
QString stringLabel(QChar s)
{
    return s == u' ' ? QString() : QString(s);
}

} // namespace

// The connection test, the password file's path and the copy to the server are members set here to
// their defaults and read when an action runs, so they can be replaced after construction. The
// copy's lambda captures `this` and must not be called after the console is gone.
ServiceConsole::ServiceConsole(core::Globals& g, store::Store* store, const store::Catalog& catalog, ConsoleIo io)
    : m_g(g), m_store(store), m_catalog(catalog), m_io(std::move(io))
{
    connect = [](const store::StoreConfig& c, const QString& password) { return store::testServerConnection(c, password); };
    passFile = store::passFilePath();
    copyToServer = [this]() -> Status {
        const bool en = m_g.english();
        if (!m_store || m_store->engine() != store::Engine::SQLite)
            return Status::fail(uiText(en, "這個程式資料夾已在使用伺服器", "This program folder already uses a server"));
        if (m_g._xdbhost.trimmed().isEmpty() && m_g._xdbname.trimmed().isEmpty())
            return Status::fail(uiText(en, "請先以 J 設定伺服器", "Set the server with J first"));
        // The engine is switched in a copy of the globals, so the running settings keep the local
        // store and nothing is saved by the copy.
        core::Globals target = m_g;
        target._xdbengine = QStringLiteral("postgresql");
        store::StoreConfig config = core::storeConfigFrom(target);
        config.english = en;
        auto opened = store::Store::open(config);
        if (!opened)
            return opened.status();
        store::Store& server = **opened;
        schema::registerAll(server.catalog());
        // Only into an empty server: nothing there is ever replaced.
        for (const QString& db : store::Catalog::databaseNames()) {
            // Every database is looked at before anything is written: one table found in the last
            // of them still stops the copy with the server unchanged.
            auto held = server.tableNames(db);
            if (!held)
                return held.status();
            if (!held->isEmpty())
                return Status::fail(uiText(en, "伺服器的資料庫 %1 不是空的,沒有複製任何資料", "The server's database %1 is not empty; nothing was copied").arg(db));
        }
        // One transaction spans all the databases. The commit is reached only after the last one
        // has been rebuilt; an earlier failure returns without it.
        store::Transaction tx(server);
        if (!tx)
            return tx.status();
        for (const QString& db : store::Catalog::databaseNames())
            if (Status s = framework::rebuildDatabase(server, db, m_g.dataDir); !s)
                return s;
        return tx.commit();
    };
}

const QStringList& ServiceConsole::settableGlobals()
{
    static const QStringList names = [] {
        QStringList n;
        for (const auto& s : kSettable)
            n.append(QLatin1String(s.name));
        return n;
    }();
    return names;
}

// The short list leaves out the actions that change positions and variables. Both the menu text
// and key() go by this list, so an action missing here is neither shown nor run.
QStringList ServiceConsole::keys() const
{
    if (shortMenu())
        return {QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("J"), QStringLiteral("0")};
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
            QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("A"),
            QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("J"), QStringLiteral("K"),
            QStringLiteral("0")};
}

// Builds the menu as text lines. Entries are offered in a fixed order, and `add` drops those whose
// key is not in keys(), so the short menu needs no second layout. The time is passed in, which
// makes the result depend only on the console's state and `now`.
QStringList ServiceConsole::lines(const QDateTime& now) const
{
    const bool en = m_g.english();
    QStringList out{uiText(en, "參數設定管理系統", "Parameter settings management system"), QString()};
    const QStringList offered = keys();
    auto add = [&](const QString& key, const QString& zh, const QString& english) {
        if (offered.contains(key))
            out.append(QStringLiteral("  ") + (en ? english : zh));
    };
    add(QStringLiteral("1"), QStringLiteral("[1].設定參數"), QStringLiteral("[1].set param"));
    for (int i = 2; i <= 9; ++i)
        add(QString::number(i), QStringLiteral("[%1].設定參數%1").arg(i), QStringLiteral("[%1].set param%1").arg(i));
    add(QStringLiteral("A"), QStringLiteral("[A].設定參數0"), QStringLiteral("[A].set param0"));
    add(QStringLiteral("B"), QStringLiteral("[B].設定變數"), QStringLiteral("[B].set var"));
    add(QStringLiteral("C"), QStringLiteral("[C].執行指令"), QStringLiteral("[C].run command"));
    add(QStringLiteral("G"), QStringLiteral("[G].暫存路徑"), QStringLiteral("[G].temp path"));
    add(QStringLiteral("J"), QStringLiteral("[J ].Sql通道測試"), QStringLiteral("[J].Sql conn test"));
    add(QStringLiteral("K"), QStringLiteral("[K].選擇頁數"), QStringLiteral("[K].Select page"));
    add(QStringLiteral("0"), QStringLiteral("[0 ].結束作業"), QStringLiteral("[0].quit"));
    out.append(QString());
    out.append(uiText(en, "系統日期:", "System date:") + now.toString(QStringLiteral("yyyyMMdd")) + u' '
               + uiText(en, "時間:", "time:") + now.toString(QStringLiteral("HH:mm:ss")));
    return out;
}

// Draws the menu and asks for a key until the question is cancelled or key() answers false. The
// menu is drawn anew on each turn, so its clock shows the time of the last drawing.
void ServiceConsole::run()
{
    for (;;) {
        if (m_io.draw)
            m_io.draw(lines(QDateTime::currentDateTime()));
        const auto k = m_io.ask(uiText(m_g.english(), "功能選擇<0->K>:", "function select<0->K>:"), QStringLiteral("0"), 1, false);
        if (!k || !key(*k))
            return;
    }
}

// Carries out one menu choice; the answer tells run() whether to go on. False closes the console:
// for "0", and where an action passes its own false on. Blanks and lower case are accepted, so " b
// " means B.
bool ServiceConsole::key(const QString& keyIn)
{
    const QString k = keyIn.trimmed().toUpper();
    if (k == u"0")
        return false;
    if (!keys().contains(k))
        return true;   // the menu again
    // The keys are shifted against the strings' names: "1" is the main string, named by a blank,
    // "A" is string 0, and 2 to 9 stand for themselves.
    if (k.size() == 1 && ((k[0] >= u'1' && k[0] <= u'9') || k == u"A"))
        return setPosition(k == u"A" ? QChar(u'0') : k == u"1" ? QChar(u' ') : k[0]);
    if (k == u"B")
        return setGlobal();
    if (k == u"C")
        return commands();
    if (k == u"G")
        return tempPath();
    if (k == u"J")
        return serverTest();
    if (k == u"K")
        return pageChoice();
    return true;
}

// Each entry carries the console's fixed name and OK or FAIL, so failed attempts are recorded too.
void ServiceConsole::log(const QString& command, bool ok, const QString& what)
{
    core::insertlogAlways(m_g, QLatin1String(kLogName), {}, command, ok ? QStringLiteral("OK") : QStringLiteral("FAIL"), {}, what);
}

Status ServiceConsole::save()
{
    return core::saveSettings(m_g);
}

// The letter leading the text belongs to the message box's convention and must stay first in both
// languages: here N opens the questions whose answer is compared with Yes, W the refusals and
// failure notices.
bool ServiceConsole::confirm(const QString& what)
{
    return core::msgbox(m_g, uiText(m_g.english(), "N確定要執行 %1 嗎?", "NRun %1?").arg(what)) == core::Answer::Yes;
}

// Sets one character of a settings string. Cancelling, a bad position and a failed save all answer
// true, which brings the menu back.
bool ServiceConsole::setPosition(QChar string)
{
    const bool en = m_g.english();
    const auto posText = m_io.ask(uiText(en, "輸入參數<1-400>:", "Input parameters<1-400>:"), QStringLiteral("1"), 3, false);
    if (!posText)
        return true;
    bool ok = false;
    const int pos = posText->trimmed().toInt(&ok);
    // Text that is not a number, as well as 0 or 401, is refused before the settings are touched.
    if (!ok || pos < 1 || pos > 400) {
        core::msgbox(m_g, uiText(en, "W位置須在 1 到 400 之間", "WThe position must be from 1 to 400"));
        return true;
    }
    const QString name = string == u' ' ? QStringLiteral(" ") : QString(string);
    const QString before = m_g.getNmark(name, pos, 1);
    const auto value = m_io.ask(uiText(en, "改為:", "Replaced:"), before, 1, false);
    if (!value)
        return true;
    // One position holds one character, so an empty answer becomes a blank instead of removing the
    // character and moving those behind it.
    const QString after = value->left(1).isEmpty() ? QStringLiteral(" ") : value->left(1);
    // The whole string is kept, not just the old character, so that undoing a failed save also
    // restores its length.
    const QByteArray kept = *m_g.markString(string);
    m_g.setmark(name, pos, after);
    const Status s = save();
    const QString what = QStringLiteral("參數%1 第%2位: %3 -> %4").arg(stringLabel(string)).arg(pos).arg(before, after);
    log(QStringLiteral("SETMARK"), s.isOk(), what);
    if (!s) {
        *m_g.markString(string) = kept;
        core::msgbox(m_g, u'W' + s.message());
        return true;
    }
    core::msgbox(m_g, QStringLiteral("S參數設定完成"));
    return true;
}

// Changes one of the variables in kSettable. The name is compared without regard to case, and a
// name outside the list is logged as a failure and answered with the names that are allowed.
bool ServiceConsole::setGlobal()
{
    const bool en = m_g.english();
    const auto name = m_io.ask(uiText(en, "輸入變數名稱:", "Enter variable name:"), {}, 30, false);
    if (!name || name->trimmed().isEmpty())
        return false;   // an empty name closes the console
    const Settable* found = nullptr;
    for (const auto& s : kSettable)
        if (name->trimmed().compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            found = &s;
    if (!found) {
        log(QStringLiteral("SETVAR"), false, name->trimmed());
        core::msgbox(m_g, uiText(en, "W變數 %1 不能在這裡設定,可設定的變數: %2", "WThe variable %1 cannot be set here; these can: %2")
                              .arg(name->trimmed(), settableGlobals().join(u' ')));
        return true;
    }
    QString& member = m_g.*(found->member);
    const QString before = member;
    const auto value = m_io.ask(QLatin1String(found->name) + uiText(en, "改為:", "Replaced:"), padded(before, 40), 40, false);
    if (!value)
        return true;
    member = value->trimmed();
    const Status s = save();
    // Logged before the undo below, while `member` still holds the new value, so a failed attempt
    // also shows what was to be set.
    log(QStringLiteral("SETVAR"), s.isOk(), QStringLiteral("%1: %2 -> %3").arg(QLatin1String(found->name), before, member));
    if (!s) {
        member = before;
        core::msgbox(m_g, u'W' + s.message());
        return true;
    }
    QString done = uiText(en, "S變數設定完成", "SCompletion variable set");
    // Said once, when a gateway without encryption comes to be set.
    if (found->member == &core::Globals::_xsmshost && addons::smsGatewayIsPlain(member) && !addons::smsGatewayIsPlain(before))
        done += u'\r' + addons::smsPlainGatewayWarning(en);
    core::msgbox(m_g, done);
    return true;
}

// Reads commands until an empty line or a cancelled question, then returns to the menu. This is
// where a failure answered by command() is shown; the loop goes on after it.
bool ServiceConsole::commands()
{
    for (;;) {
        const auto line = m_io.ask(uiText(m_g.english(), "指令:", "Command:"), {}, 250, false);
        if (!line || line->trimmed().isEmpty())
            return true;
        if (Status s = command(*line); !s)
            core::msgbox(m_g, u'W' + s.message());
    }
}

// Runs one command line in fixed stages: split into words, check verb and argument, ask for
// confirmation, run, log. Nothing is carried out before the whole line has passed the check, so
// the branches further down can rely on a valid argument.
Status ServiceConsole::command(const QString& lineIn)
{
    const bool en = m_g.english();
    const QString line = lineIn.trimmed();
    // Any run of white space separates words: "run   tidy" gives the verb RUN and the argument
    // "tidy". A missing argument reads as an empty string.
    const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toUpper();
    const QString arg = words.value(1);
    // A script name has letters, digits and underscores only, so it cannot contain a dot or a path
    // separator. A table name is two such names joined by one dot.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression tableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*$"));
    const QString refused = uiText(en, "指令無法執行: %1 (可用的指令: CHECK、REPAIR <資料庫>、ZAP <資料庫.資料表>、SERVER SAVE、SERVER LOAD、SERVER COPY、RUN <程式>)",
                                   "The command cannot run: %1 (commands: CHECK, REPAIR <database>, ZAP <database.table>, SERVER SAVE, SERVER LOAD, SERVER COPY, RUN <script>)")
                                .arg(line);
    // REPAIR is left out of the first test because it also works in the short menu and without a
    // store. The other verbs use m_store without testing it and need the full menu. A new verb
    // stays refused until it is given a rule here.
    bool known = false;
    if (verb == u"CHECK" || verb == u"SERVER" || verb == u"ZAP" || verb == u"RUN")
        known = !shortMenu();
    if (verb == u"CHECK")
        known = known && words.size() == 1;
    else if (verb == u"REPAIR")
        known = words.size() == 2 && store::Catalog::databaseNames().contains(arg.toLower())
            && (!m_store || m_store->engine() == store::Engine::SQLite);
    else if (verb == u"ZAP")
        known = known && words.size() == 2 && tableName.match(arg).hasMatch() && m_catalog.table(arg);
    else if (verb == u"SERVER")
        known = known && words.size() == 2 && QStringList{QStringLiteral("SAVE"), QStringLiteral("LOAD"), QStringLiteral("COPY")}.contains(arg.toUpper());
    else if (verb == u"RUN")
        known = known && words.size() == 2 && name.match(arg).hasMatch();
    if (!known) {
        log(QStringLiteral("COMMAND"), false, line);
        return Status::fail(refused);
    }
    // A declined question counts as success: no message is shown and no log entry is written.
    if (!confirm(line))
        return Status::ok();

    Status s;
    if (verb == u"CHECK") {
        QStringList report;
        for (const QString& db : store::Catalog::databaseNames()) {
            // The check reads local database files. With a server there are none, so one line says
            // so and the loop ends.
            if (m_store->engine() != store::Engine::SQLite) {
                report.append(uiText(en, "資料庫在伺服器上,由伺服器的管理者檢查", "The databases are on the server; its administrator checks them"));
                break;
            }
            // A code of 0 means healthy; other codes are shown in the report. A damaged file does
            // not make the command itself fail.
            const int code = store::checkDatabaseFile(QDir(m_g.dataDir).absoluteFilePath(db + QStringLiteral(".db")));
            report.append(db + QStringLiteral(": ") + (code == 0 ? uiText(en, "正常", "healthy") : uiText(en, "損壞 (%1)", "damaged (%1)").arg(code)));
        }
        core::msgbox(m_g, u'S' + report.join(u'\n'));
    } else if (verb == u"REPAIR") {
        const int answer = core::FixTable(m_g, m_catalog, m_store, QDir(m_g.dataDir).absoluteFilePath(arg.toLower() + QStringLiteral(".db")), 1, 1);
        if (answer < 0)
            s = Status::fail(uiText(en, "資料庫 %1 沒有修復", "The database %1 was not repaired").arg(arg));
    } else if (verb == u"ZAP") {
        // The lookup succeeds because the check above required it. Database and table names come
        // from the catalog entry, not from the typed text, and are quoted separately.
        const store::TableDef* t = m_catalog.table(arg);
        store::Transaction tx(*m_store);
        // Each step runs only if the one before it succeeded, so the delete is committed only when
        // the transaction began and the delete worked.
        s = tx.status();
        if (s)
            s = m_store->run(QStringLiteral("DELETE FROM %1.%2").arg(store::Dialect::quoted(t->database), store::Dialect::quoted(t->name)));
        if (s)
            s = tx.commit();
    } else if (verb == u"SERVER") {
        // SAVE and LOAD move settings between this folder and the server, while COPY moves the
        // databases. copyToServer can be empty, which is answered as no server being set.
        const QString what = arg.toUpper();
        s = what == u"SAVE" ? serverSave() : what == u"LOAD" ? serverLoad()
            : copyToServer ? copyToServer()
                           : Status::fail(uiText(en, "沒有設定伺服器", "No server is set"));
    } else if (verb == u"RUN") {
        s = runScript(arg);
    }
    log(QStringLiteral("COMMAND"), s.isOk(), line);
    return s;
}

// Runs a script from the scripts folder in an engine of its own. The script works on a copy of the
// settings strings; the copy is read back after the run, and the differences are saved together.
// If the script is stopped or ends in an error, the function returns before reading the copy, so
// the settings stay as they were.
Status ServiceConsole::runScript(const QString& scriptName)
{
    const bool en = m_g.english();
    const QString path = framework::findScreenScript(m_g.scriptsDir(), scriptName);
    if (path.isEmpty())
        return Status::fail(uiText(en, "找不到程式 %1", "There is no script %1").arg(scriptName));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Status::fail(uiText(en, "無法讀取 %1", "Cannot read %1").arg(path));
    const QString source = QString::fromUtf8(f.readAll());

    // The sandbox: no extensions (no files, no imports), three functions.
    QString problem;
    const std::unique_ptr<scripting::ScriptEngine> engine = scripting::newScriptEngine(en, &problem);
    if (!engine)
        return Status::fail(problem);
    framework::guardScriptAllocations(*engine);
    core::Globals& g = m_g;
    bool changed = false;
    QStringList changes;
    // The script sees settings through plain values the engine holds; what
    // it set is read back after the run and checked position by position.
    QVariantMap marks;
    // The blank name of the main string becomes "m", since the script functions trim names and
    // fall back to "m". The list of names must match the one used for reading back, or a string's
    // changes would be lost.
    for (QChar s : QStringLiteral(" 023456789abcdefghij"))
        marks.insert(s == u' ' ? QStringLiteral("m") : QString(s), QString::fromLatin1(*g.markString(s)));
    engine->setValue(QStringLiteral("__marks"), marks);
    // Positions count from 1. With a string "AB", setmark(name, 5, "X") first fills up to four
    // characters and gives "AB  X". The last position is 500: one character there is accepted,
    // three characters from 499 would end at 501 and throw. Values are limited to printable ASCII,
    // so each character becomes one byte when the strings are read back.
    const QString prelude = QStringLiteral(
        "var __printed = [];"
        "var getmark = function (name, pos, len) { var s = __marks[String(name).trim() || 'm']; if (s === undefined) throw new Error('no settings string ' + name);"
        " return s.substr(pos - 1, len || 1); };"
        "var setmark = function (name, pos, value) { var k = String(name).trim() || 'm'; var s = __marks[k]; if (s === undefined) throw new Error('no settings string ' + name);"
        " value = String(value); if (pos < 1 || pos + value.length - 1 > 500 || /[^\\x20-\\x7e]/.test(value)) throw new Error('bad position or value');"
        " while (s.length < pos - 1) s += ' '; __marks[k] = s.substr(0, pos - 1) + value + s.substr(pos - 1 + value.length); };"
        "var print = function () { __printed.push(Array.prototype.join.call(arguments, ' ')); };");
    if (const scripting::ScriptOutcome p = engine->evaluate(prelude); p.error)
        return Status::fail(p.errorText);
    // Created after the prelude, so the limit covers the script alone. Its reason is tested before
    // the script's result, so that a stopped script is reported as stopped and not as an ordinary
    // error.
    framework::ScriptWatchdog watchdog(*engine, 10000);
    const scripting::ScriptOutcome result = engine->evaluate(source, QFileInfo(path).fileName());
    if (watchdog.reason() != framework::ScriptWatchdog::Running)
        return Status::fail(framework::scriptStopMessage(en, watchdog.reason()));
    // Output is collected during the run and shown here, ahead of the error test, so what a
    // failing script printed before its error still appears.
    for (const QVariant& line : engine->value(QStringLiteral("__printed")).toList())
        if (m_io.print)
            m_io.print(line.toString());
    if (result.error)
        return Status::fail(uiText(en, "程式 %1 第 %2 行: %3", "Script %1 line %2: %3")
                                .arg(scriptName)
                                .arg(result.line)
                                .arg(result.errorText));
    // Settings the script set go in as one change, saved once.
    const QVariantMap after = engine->value(QStringLiteral("__marks")).toMap();
    QHash<QChar, QByteArray> before;
    for (QChar s : QStringLiteral(" 023456789abcdefghij")) {
        // Compared byte for byte with the current string; a script that writes the value already
        // there causes no change and no save.
        const QByteArray now = after.value(s == u' ' ? QStringLiteral("m") : QString(s)).toString().toLatin1();
        if (now != *g.markString(s)) {
            // Only changed strings are kept for the undo, and they must be taken before the new
            // value is written.
            before.insert(s, *g.markString(s));
            *g.markString(s) = now;
            changed = true;
            changes.append(QStringLiteral("參數%1").arg(stringLabel(s)));
        }
    }
    if (!changed)
        return Status::ok();
    // The strings are already changed in memory here, so a failed save must put back every one
    // that was replaced.
    if (Status s = save(); !s) {
        for (auto it = before.begin(); it != before.end(); ++it)
            *g.markString(it.key()) = it.value();
        return s;
    }
    // Names the strings the script changed, as in "tidy: 參數3,參數a". It comes in addition to the
    // entry command() writes for the line itself.
    log(QStringLiteral("RUN"), true, scriptName + QStringLiteral(": ") + changes.join(u','));
    return Status::ok();
}

// Stores the settings on the server one name at a time and stops at the first that does not answer
// 1, giving its name and code in the message. The program name falls back to "VN", as in
// serverLoad(), so that both use the same key.
Status ServiceConsole::serverSave()
{
    const bool en = m_g.english();
    if (m_store->engine() != store::Engine::PostgreSQL)
        return Status::fail(uiText(en, "這個程式資料夾沒有使用伺服器", "This program folder does not use a server"));
    for (const QString& n : core::sqlmarkNames())
        if (const int r = core::savesqlmark(m_g, *m_store, m_g._xprogram.isEmpty() ? QStringLiteral("VN") : m_g._xprogram, n); r != 1)
            return Status::fail(uiText(en, "參數無法存到伺服器 (%1, %2)", "The settings could not be saved to the server (%1, %2)").arg(n).arg(r));
    core::msgbox(m_g, uiText(en, "S參數已存到伺服器", "SThe settings are saved to the server"));
    return Status::ok();
}

Status ServiceConsole::serverLoad()
{
    const bool en = m_g.english();
    if (m_store->engine() != store::Engine::PostgreSQL)
        return Status::fail(uiText(en, "這個程式資料夾沒有使用伺服器", "This program folder does not use a server"));
    // A copy of all the globals, since the load can replace many of them; it is put back when the
    // old file cannot be kept or the new settings cannot be saved.
    const core::Globals kept = m_g;
    const int r = core::getsqlmark(m_g, *m_store, m_g._xprogram.isEmpty() ? QStringLiteral("VN") : m_g._xprogram);
    if (r != 1)
        return Status::fail(uiText(en, "伺服器上沒有參數 (%1)", "The server holds no settings (%1)").arg(r));
    m_g.padMarks();
    const QString file = core::settingsFilePath(m_g);
    // QFile::copy does not overwrite an existing file, so the copy from an earlier load has to go
    // first. The new copy is made before save(), so it holds the settings from before this load.
    QFile::remove(file + QStringLiteral(".old"));
    if (!QFile::copy(file, file + QStringLiteral(".old"))) {
        m_g = kept;
        return Status::fail(uiText(en, "無法保留原參數檔", "Cannot keep the old settings file"));
    }
    if (Status s = save(); !s) {
        m_g = kept;
        return s;
    }
    core::msgbox(m_g, uiText(en, "S參數已由伺服器取回,原參數檔保留為 sysinit.ovl.old", "SThe settings came from the server; the old file is kept as sysinit.ovl.old"));
    return Status::ok();
}

// Changes the base path for temporary files. Blanks around the answer are removed, and an empty
// answer is stored as an empty path. The old path returns when the save fails.
bool ServiceConsole::tempPath()
{
    const bool en = m_g.english();
    const auto value = m_io.ask(uiText(en, "暫存檔案路徑改為:", "Temp file path to:"), padded(m_g.tempBase, 40), 40, false);
    if (!value)
        return true;
    const QString before = m_g.tempBase;
    m_g.tempBase = value->trimmed();
    const Status s = save();
    log(QStringLiteral("TEMPPATH"), s.isOk(), before + QStringLiteral(" -> ") + m_g.tempBase);
    if (!s) {
        m_g.tempBase = before;
        core::msgbox(m_g, u'W' + s.message());
        return true;
    }
    core::msgbox(m_g, uiText(en, "S暫存檔路徑設定完成", "STemp file path set complete"));
    return true;
}

// Asks for a server, tests the connection and, after a successful test, offers two separate steps:
// using the server from the next start and adding the password to the password file. The store
// that is open now is not replaced.
bool ServiceConsole::serverTest()
{
    const bool en = m_g.english();
    const auto host = m_io.ask(QStringLiteral("Server:"), m_g._xdbhost, 40, false);
    // Each question is asked only if the one before was answered, so cancelling any of them leaves
    // the password empty of a value, and the single test below catches it.
    const auto port = host ? m_io.ask(QStringLiteral("Port:"), QString::number(m_g._xdbport > 0 ? m_g._xdbport : 5432), 5, false) : std::nullopt;
    const auto db = port ? m_io.ask(QStringLiteral("Dbc:"), QStringLiteral("VNERP"), 40, false) : std::nullopt;
    const auto user = db ? m_io.ask(QStringLiteral("Uid:"), m_g._xdbuser, 40, false) : std::nullopt;
    const auto password = user ? m_io.ask(QStringLiteral("Pwd:"), {}, 40, true) : std::nullopt;
    if (!host || host->trimmed().isEmpty() || !password)
        return false;   // an empty server closes the console
    store::StoreConfig c;
    c.engine = store::Engine::PostgreSQL;
    c.host = host->trimmed();
    // Text that is not a number reads as 0, so "abc", 0 and 70000 all end up as 5432, the usual
    // PostgreSQL port.
    c.port = port->trimmed().toInt();
    if (c.port <= 0 || c.port > 65535)
        c.port = 5432;
    c.database = db->trimmed();
    c.user = user->trimmed();
    c.english = en;
    core::msgbox(m_g, uiText(en, "C連結登入SQL SERVER 中...........", "CConnect SQL SERVER............"));
    const Status s = connect(c, *password);
    // Used for the log entries; it names host, port, database and user, as in "dbhost:5432/VNERP
    // anna", and leaves the password out.
    const QString where = QStringLiteral("%1:%2/%3 %4").arg(c.host).arg(c.port).arg(c.database, c.user);
    log(QStringLiteral("SQLTEST"), s.isOk(), where);
    m_g._xconnectionid = s.isOk();
    if (!s) {
        core::msgbox(m_g, uiText(en, "S通道無法建立,測試失敗\n", "Sconnection can not be established,Test fails\n") + s.message());
        return true;
    }
    core::msgbox(m_g, uiText(en, "S通道測試成功", "SConnection test is successful"));
    if (core::msgbox(m_g, uiText(en, "N下次啟動時使用這台伺服器嗎?", "NUse this server from the next start?")) == core::Answer::Yes) {
        // Serves two purposes: the log entry shows the old connection beside the new one, and a
        // failed save restores it.
        const core::Globals kept = m_g;
        m_g._xdbengine = QStringLiteral("postgresql");
        m_g._xdbhost = c.host;
        m_g._xdbport = c.port;
        m_g._xdbname = c.database;
        m_g._xdbuser = c.user;
        const Status saved = save();
        log(QStringLiteral("SQLSERVER"), saved.isOk(),
            QStringLiteral("%1:%2/%3 %4 -> %5").arg(kept._xdbengine + u' ' + kept._xdbhost).arg(kept._xdbport).arg(kept._xdbname, kept._xdbuser, where));
        if (!saved) {
            m_g = kept;
            core::msgbox(m_g, u'W' + saved.message());
            return true;
        }
    }
    // Asked after a successful test even if the server was not chosen for the next start, but not
    // for an empty password or after a failed save.
    if (!password->isEmpty()
        && core::msgbox(m_g, uiText(en, "N把密碼加入使用者的密碼檔 %1 嗎?", "NAdd the password to the user's password file %1?").arg(passFile)) == core::Answer::Yes) {
        const Status added = store::addPassFileEntry(passFile, c, *password, en);
        log(QStringLiteral("PGPASS"), added.isOk(), where);
        if (!added)
            core::msgbox(m_g, u'W' + added.message());
    }
    return true;
}

// Sets the page-choice position of the main string to "1" without asking for a value, and puts the
// old character back if the save fails.
bool ServiceConsole::pageChoice()
{
    const QString before = m_g.getmark(reporting::m78_pagechoice, 1);
    m_g.setmark(QStringLiteral(" "), reporting::m78_pagechoice, QStringLiteral("1"));
    const Status s = save();
    log(QStringLiteral("PAGECHOICE"), s.isOk(), QStringLiteral("參數 第78位: %1 -> 1").arg(before));
    if (!s) {
        m_g.setmark(QStringLiteral(" "), reporting::m78_pagechoice, before);
        core::msgbox(m_g, u'W' + s.message());
        return true;
    }
    core::msgbox(m_g, uiText(m_g.english(), "S頁數選擇設定完成", "SPages to select settings to complete"));
    return true;
}

bool consoleMarked(const QString& home)
{
    return QFile::exists(QDir(home).absoluteFilePath(QLatin1String(kConsoleMarker)));
}

// A marker that is not there counts as erased; false means that it exists and could not be
// removed.
bool eraseConsoleMarker(const QString& home)
{
    const QString marker = QDir(home).absoluteFilePath(QLatin1String(kConsoleMarker));
    return !QFile::exists(marker) || QFile::remove(marker);
}

// Decides whether the console may run, runs it and erases the marker. The answer tells whether it
// ran, not whether its actions succeeded.
bool runServiceConsole(core::Globals& g, store::Store* store, const store::Catalog& catalog, ConsoleIo io,
                       const std::function<bool()>& login)
{
    bool ran = false;
    // A login is asked for only with an open store and passwords in use; otherwise the console
    // starts directly. Where it is needed, a missing login function counts as a refusal.
    if (store && g.rightsMode != core::Globals::RightsMode::PasswordsOff) {
        if (!login || !login()) {
            core::insertlogAlways(g, QLatin1String(kLogName), {}, QStringLiteral("LOGIN"), QStringLiteral("FAIL"));
        } else if (!core::hasAdministratorRight(g)) {
            core::insertlogAlways(g, QLatin1String(kLogName), {}, QStringLiteral("LOGIN"), QStringLiteral("FAIL"), {}, g._xnowuser);
            core::msgbox(g, store::uiText(g.english(), "W只有系統管理者可以使用參數設定管理系統", "WOnly the administrator may use the parameter settings management system"));
        } else {
            ran = true;
        }
    } else {
        ran = true;
    }
    if (ran) {
        ServiceConsole console(g, store, catalog, std::move(io));
        console.run();
    }
    // Erased after a refused login as well, because a marker left behind would bring up the
    // console again at the next start instead of the program.
    if (!eraseConsoleMarker(g.home))
        qWarning("cannot erase the console marker in %s", qPrintable(g.home));
    return ran;
}

// The console's whole run: initialise, open the data if possible, run, close. It returns 1 only
// when initialising fails; a refused login still gives 0.
int runConsoleProgram(const QString& home, ConsoleIo io)
{
    core::Globals g;
    g.home = QDir(home).absolutePath();
    g.dataDir = QDir(g.home).absoluteFilePath(QStringLiteral("data"));
    if (Status s = core::Init(g, 1); !s) {
        core::msgbox(g, u'W' + s.message());
        // The marker goes here too, since runServiceConsole, which normally erases it, is not
        // reached.
        if (!eraseConsoleMarker(g.home))
            qWarning("cannot erase the console marker in %s", qPrintable(g.home));
        return 1;
    }
    store::StoreConfig config = core::storeConfigFrom(g);
    config.english = g.english();
    // A catalog independent of any store, so the console knows the tables even when no database
    // can be opened.
    store::Catalog catalog;
    schema::registerAll(catalog);
    // The folder's data as it stands: nothing is built or mended here.
    std::unique_ptr<store::Store> st;
    // The store is kept only if the files look complete, it opens, and its tables are there. If
    // one of these fails, `st` stays null and the console runs without a store.
    if (auto folder = inspectDataFolder(config); folder && *folder == DataFolder::Existing) {
        if (auto opened = store::Store::open(config); opened) {
            schema::registerAll((*opened)->catalog());
            if (auto checked = checkDatabases(**opened); checked && *checked == DataFolder::Existing)
                st = std::move(opened.value());
        }
    }
    // Uses *st without a test, which holds because runServiceConsole calls it only when it was
    // given a store. Three wrong answers or one cancelled question end it with false.
    auto login = [&]() -> bool {
        LoginCheck check(g, *st, [] { return QDateTime::currentMSecsSinceEpoch(); });
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto id = io.ask(store::uiText(g.english(), "使用者:", "User:"), {}, kUserIdLength, false);
            const auto password = id ? io.ask(store::uiText(g.english(), "密碼:", "Password:"), {}, 30, true) : std::nullopt;
            if (!password)
                return false;
            const auto answer = check.check(*id, *password);
            if (answer.outcome == LoginCheck::Outcome::LoggedIn)
                return true;
            if (!answer.message.isEmpty())
                core::msgbox(g, answer.message);
        }
        return false;
    };
    // `io` is passed as a copy, not moved: the login lambda refers to this function's `io` and
    // asks through it during the call.
    runServiceConsole(g, st.get(), st ? st->catalog() : catalog, io, login);
    // The store is closed before the environment is taken down. A failure of that last step is
    // only written as a warning and does not change the exit code.
    st.reset();
    if (Status s = core::Init(g, 0); !s)
        qWarning("console end: %s", qPrintable(s.message()));
    return 0;
}

} // namespace vn::shell
