#pragma once
// A toolbar or print-bar button with a rights position: about to take the
// focus (the form's rights walk), it hides and disables itself for good when
// passwords are on and the form set's rights string holds "0" there.

#include <QPushButton>

namespace vn::framework {

class RightButton : public QPushButton {
    Q_OBJECT
public:
    // `rightPos` 0: the button has no rights position.
    RightButton(const QString& name, int rightPos, QWidget* parent);

    int rightPos() const { return m_rightPos; }
    // The button's When: false (and hidden for the life of the screen) when
    // the rights deny it.
    bool checkRight();
    // Hidden by a setting or the rights: stays hidden whatever a pattern says.
    bool isForbidden() const { return m_forbidden; }
    void forbid();
    // Enables the button unless it is forbidden.
    void setOn(bool on);
    // The caption with its hot key ("新增" + A shows "新增(\&A)"); Alt+letter presses it.
    void setCaption(const QString& caption, QChar hotKey);

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    int m_rightPos;
    bool m_forbidden = false;
};

} // namespace vn::framework
