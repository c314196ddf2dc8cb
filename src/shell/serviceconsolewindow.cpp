/*
 * Lets blocking console code run in a dialog. io() hands out three callbacks: drawing and printing
 * only change stored lines, and ask() puts them on the screen, waits in a local event loop and
 * returns the entry. The callbacks capture this window, so it must outlive the ConsoleIo it gave
 * out.
 */
#include "shell/serviceconsolewindow.h"

#include "store/texts.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vn::shell {

ServiceConsoleWindow::ServiceConsoleWindow(bool english, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(store::uiText(english, "參數設定管理系統", "Parameter settings management system"));
    QFont font(QStringLiteral("Noto Sans Mono CJK TC"), 12);
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    m_screen = new QPlainTextEdit(this);
    m_screen->setReadOnly(true);
    m_screen->setFocusPolicy(Qt::NoFocus);
    m_prompt = new QLabel(this);
    m_entry = new QLineEdit(this);
    auto* line = new QHBoxLayout;
    line->addWidget(m_prompt);
    line->addWidget(m_entry, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_screen, 1);
    layout->addLayout(line);
    const QFontMetrics metrics(font);
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 72, metrics.lineSpacing() * 22);
}

ConsoleIo ServiceConsoleWindow::io()
{
    ConsoleIo out;
    out.draw = [this](const QStringList& lines) { m_lines = lines; };
    out.ask = [this](const QString& p, const QString& i, int n, bool s) { return ask(p, i, n, s); };
    out.print = [this](const QString& text) { m_printed.append(text); };
    return out;
}

std::optional<QString> ServiceConsoleWindow::ask(const QString& prompt, const QString& initial, int maxLength, bool secret)
{
    QStringList lines = m_lines;
    // The last six printed texts follow the drawn lines: with 9 stored, mid(3) gives the fourth to
    // the ninth. With fewer than six the start would be negative, hence the 0.
    lines += m_printed.mid(std::max<qsizetype>(0, m_printed.size() - 6));
    m_screen->setPlainText(lines.join(u'\n'));
    m_prompt->setText(prompt);
    m_entry->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    // 32767 is QLineEdit's own default, so a limit of 0 or less lifts the one an earlier entry
    // left behind.
    m_entry->setMaxLength(maxLength > 0 ? maxLength : 32767);
    m_entry->setText(secret ? QString() : initial);
    m_entry->selectAll();
    if (!isVisible())
        show();
    m_entry->setFocus();
    QEventLoop loop;
    bool entered = false;
    // Return and a rejected dialog both just end the loop; the flag tells them apart afterwards.
    const auto done = connect(m_entry, &QLineEdit::returnPressed, &loop, [&] { entered = true; loop.quit(); });
    const auto closed = connect(this, &QDialog::rejected, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(done);
    disconnect(closed);
    // Taken before the field is emptied, so a secret does not stay in it.
    const QString text = m_entry->text();
    m_entry->clear();
    if (!entered) {
        if (!isVisible())
            show();   // Escape ends one entry, not the console
        return std::nullopt;
    }
    return text;
}

} // namespace vn::shell
