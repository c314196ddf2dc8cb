#pragma once
// Keyboard layouts of the entry fields: with settings string 0 position 129
// "!" a field whose pimemode7 is on switches to the Traditional Chinese
// phonetic (Zhuyin) layout when it takes the focus and back to US English
// when it loses it. The switch itself goes through KeyboardLayouts, so a
// test records what was asked. Qt gives a program no way to choose the
// desktop's keyboard layout or input method, so the program installs none
// (FormEnv::keyboard unset) and the user switches with the desktop's own key.

#include <QList>

namespace vn::core {
struct Globals;
}

namespace vn::framework {

inline constexpr quint32 kLayoutZhuyin = 0x04040404;     // Traditional Chinese, phonetic
inline constexpr quint32 kLayoutUsEnglish = 0x04090409;  // US English

class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    // Makes the layout with that handle the active one.
    virtual void activate(quint32 handle) = 0;
};

// Remembers every layout asked for, in order.
class RecordingKeyboardLayouts : public KeyboardLayouts {
public:
    void activate(quint32 handle) override { activated.append(handle); }
    QList<quint32> activated;
};

// Whether the layout handling is on for a field (setting 0:129 "!" and the
// field's pimemode7).
bool layoutSwitchOn(const core::Globals& g, bool pimemode7);

} // namespace vn::framework
