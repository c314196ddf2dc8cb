#pragma once
// A toolbar or print-bar button with a rights position: about to take the
// focus (the form's rights walk), it hides and disables itself for good when
// passwords are on and the form set's rights string holds "0" there.

#include <QPushButton>

namespace vn::framework {

// One button of a bar as a row of its table.
struct ButtonSpec {
    const char* name;
    const char* caption;
    char hotKey;          // 0: none
    const char* tip;      // may be empty
    const char* english;
    const char* englishTip;
    const char* picture;  // in the pictures folder; may be empty
    int rightPos;
    bool startOn;
};

class RightButton;
// Makes the bar's buttons in order, laid out from left to right, with the
// English captions and tips when those are chosen.
QList<RightButton*> makeButtons(QWidget* bar, const QList<ButtonSpec>& defs, bool english, const QString& picturesDir);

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
