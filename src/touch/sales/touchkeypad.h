#pragma once
// The on-screen keypad: its keys type into the field it serves (the one
// that last had the focus among those it was given), as a keyboard or a
// scanner would, which keep working beside it. 確定 presses the field's
// Enter.

#include <QWidget>

class QLineEdit;

namespace vn::touch {

class TouchKeypad : public QWidget {
    Q_OBJECT
public:
    explicit TouchKeypad(QWidget* parent = nullptr);
    // The keypad types into `field` from now on (and whenever it takes the focus).
    void serve(QLineEdit* field);
    QLineEdit* target() const { return m_target; }
    // Presses a key by its caption ("7", ".", "←", "清除", "確定").
    void press(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_target = nullptr;
};

} // namespace vn::touch
