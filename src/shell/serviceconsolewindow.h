#pragma once
// The service console's window: 20 rows of 70 columns of text in a CJK
// monospace font, the menu drawn above a prompt line. It only draws and
// reads entries; ServiceConsole holds the logic.

#include "shell/serviceconsole.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vn::shell {

class ServiceConsoleWindow : public QDialog {
    Q_OBJECT
public:
    explicit ServiceConsoleWindow(bool english, QWidget* parent = nullptr);
    // The console's entries on the prompt line and its drawing.
    ConsoleIo io();

private:
    std::optional<QString> ask(const QString& prompt, const QString& initial, int maxLength, bool secret);
    QPlainTextEdit* m_screen;
    QLabel* m_prompt;
    QLineEdit* m_entry;
    QStringList m_lines;
    QStringList m_printed;
};

} // namespace vn::shell
