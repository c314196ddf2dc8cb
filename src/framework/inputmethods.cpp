/*
 * Switches between English and Zhuyin input by running the command-line tools of fcitx5 or IBus
 * through a replaceable runner.
 */
#include "framework/inputmethods.h"

#include <QProcess>

namespace vn::framework {

namespace {
const QString kFcitx = QStringLiteral("fcitx5-remote");
const QString kIBus = QStringLiteral("ibus");
const QString kIBusUs = QStringLiteral("xkb:us::eng");
}

// Blocks the caller for up to 2 seconds for the start and 5 for the finish; a timeout or crash
// gives -1, otherwise the exit code.
InputMethodRunner processRunner()
{
    return [](const QString& program, const QStringList& arguments, QString* output) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForStarted(2000))
            return -1;
        if (!p.waitForFinished(5000)) {
            p.kill();
            return -1;
        }
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
}

LinuxKeyboardLayouts::LinuxKeyboardLayouts(Kind kind, InputMethodRunner run, QString usEngine)
    : m_kind(kind), m_run(std::move(run)), m_usEngine(usEngine.isEmpty() || usEngine.contains(u"chewing", Qt::CaseInsensitive) ? kIBusUs : usEngine)
{
}

void LinuxKeyboardLayouts::activate(quint32 handle)
{
    const bool zhuyin = handle == kLayoutZhuyin;
    if (m_kind == Kind::Fcitx5)
        m_run(kFcitx, {QStringLiteral("-s"), zhuyin ? QStringLiteral("chewing") : QStringLiteral("keyboard-us")}, nullptr);
    else
        m_run(kIBus, {QStringLiteral("engine"), zhuyin ? QStringLiteral("chewing") : m_usEngine}, nullptr);
}

// Fcitx5 is asked first and wins if both run; null means neither answered.
std::unique_ptr<KeyboardLayouts> installKeyboardLayouts(const InputMethodRunner& run)
{
    QString out;
    // fcitx5-remote answers the state (0 not running) when the daemon runs.
    if (run(kFcitx, {}, &out) == 0 && !out.isEmpty() && out != u"0")
        return std::make_unique<LinuxKeyboardLayouts>(LinuxKeyboardLayouts::Kind::Fcitx5, run);
    // Drops a leftover such as "0" from the first probe, which would otherwise pass as an engine
    // name.
    out.clear();
    if (run(kIBus, {QStringLiteral("engine")}, &out) == 0 && !out.isEmpty())
        return std::make_unique<LinuxKeyboardLayouts>(LinuxKeyboardLayouts::Kind::IBus, run, out);
    return nullptr;
}

void decl_activekb(KeyboardLayouts& layouts)
{
    layouts.activate(kLayoutUsEnglish);
    // Zhuyin comes last, so it is the layout left active.
    layouts.activate(kLayoutZhuyin);
}

} // namespace vn::framework
