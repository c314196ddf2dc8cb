/*
 * Saves the add-on settings kept in settings strings 4 and 5, with the SMS password apart under a
 * key made from the account, and runs the points formulas as scripts. A save checks the entries,
 * stores the password, splices the values into the strings and writes the settings file, undoing
 * the earlier steps when that write fails. A formula runs in an engine of its own while a second
 * thread watches the time.
 */
#include "settings/addonsettings.h"

#include "core/mail.h"
#include "core/settingsfile.h"
#include "framework/scripthost.h"
#include "store/texts.h"

#include <QFile>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vn::settings {

using store::Result;
using store::Status;

namespace {

constexpr int kFormulaTimeLimitMs = 1000;   // a formula is a few lines of arithmetic
const QString kPasswordName = QStringLiteral("m5_73_smspwd");
const QString kAccountName = QStringLiteral("m5_53_smsuser");

} // namespace

// Trimming lets a padded account and a typed one name the same secret: "abc  " and "abc" both give
// "sms:abc".
QString smsSecretKey(const QString& account) { return QStringLiteral("sms:") + account.trimmed(); }

QString smsPassword(const core::Globals& g)
{
    return core::mailPassword(smsSecretKey(g.getNmark(QStringLiteral("5"), 53, 20))).value_or(QString());
}

Status saveAddonSettings(core::Globals& g, const PositionTable& table, const FormValues& values)
{
    if (const QString problem = entryProblem(table, values, g.english()); !problem.isEmpty())
        return Status::fail(u'S' + problem);
    // The strings change in memory before the file is written; without these copies a failed write
    // would leave the running program with settings the disk lacks.
    const QByteArray before4 = g._xsysmark4, before5 = g._xsysmark5;
    const QString account = values.value(kAccountName).toString();
    const std::optional<QString> oldPassword = core::mailPassword(smsSecretKey(account));
    // The password goes first, while nothing else has changed, so its failure needs no undoing.
    if (values.contains(kPasswordName))
        if (Status s = core::saveMailPassword(smsSecretKey(account), values.value(kPasswordName).toString().trimmed(), g.english()); !s)
            return s;
    spliceValues(g, table, values);
    if (Status saved = core::saveSettings(g); !saved) {
        g._xsysmark4 = before4;
        g._xsysmark5 = before5;
        // Best effort: the password as it was before this save.
        (void)core::saveMailPassword(smsSecretKey(account), oldPassword.value_or(QString()), g.english());  // best-effort
        return saved;
    }
    return Status::ok();
}

std::optional<QDate> visitCloseDate(const core::Globals& g) { return rocDate(g.getNmark(QStringLiteral("5"), 285, 10)); }

Result<double> runPointFormula(const QString& scriptsDir, const QString& name, const QVariantMap& inputs,
                               const QString& output, bool english)
{
    const QString path = framework::findScreenScript(scriptsDir, name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Result<double>::fail(store::uiText(english, "點數計算設定檔(%1)不存在", "The points formula (%1) does not exist").arg(name));
    const QString source = QString::fromUtf8(file.readAll());
    // The screen scripts' sandbox: an engine without extensions (no files,
    // processes, network or database), stopped when it runs too long.
    QString problem;
    const std::unique_ptr<scripting::ScriptEngine> engine = scripting::newScriptEngine(english, &problem);
    if (!engine)
        return Result<double>::fail(problem);
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
        engine->setValue(it.key(), it.value());
    scripting::ScriptOutcome result;
    {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        // The watcher uses `engine` and these locals, so it must be joined before they go. The
        // predicate covers a script that ends before the wait begins: `done` is already true and
        // wait_for returns at once.
        std::thread dog([&] {
            std::unique_lock lock(m);
            if (!cv.wait_for(lock, std::chrono::milliseconds(kFormulaTimeLimitMs), [&] { return done; }))
                engine->setInterrupted(true);
        });
        result = engine->evaluate(source, path);
        {
            std::lock_guard lock(m);
            done = true;
        }
        cv.notify_all();
        dog.join();
    }
    if (engine->isInterrupted())
        return Result<double>::fail(store::uiText(english, "程式執行逾時", "The script ran too long"));
    if (result.error)
        return Result<double>::fail(QStringLiteral("%1 (%2)").arg(result.errorText).arg(result.line));
    const QVariant out = engine->value(output);
    const int type = out.typeId();
    if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt)
        return Result<double>::fail(store::uiText(english, "公式未算出%1", "The formula gave no %1").arg(output));
    return out.toDouble();
}

} // namespace vn::settings
