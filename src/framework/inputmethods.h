#pragma once
// The desktop's input methods as keyboard layouts (see keyboard.h): fcitx5
// or IBus, whichever runs, switched by their own command-line tools through
// an injected runner (a test records the calls). US English is the plain
// keyboard; Zhuyin is Chewing.

#include "framework/keyboard.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vn::framework {

// Runs a program with its arguments; answers its exit code and, when asked,
// what it printed. -1 when it could not be started.
using InputMethodRunner = std::function<int(const QString& program, const QStringList& arguments, QString* output)>;
InputMethodRunner processRunner();

class LinuxKeyboardLayouts : public KeyboardLayouts {
public:
    enum class Kind { Fcitx5, IBus };
    LinuxKeyboardLayouts(Kind kind, InputMethodRunner run, QString usEngine = {});
    void activate(quint32 handle) override;
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
    InputMethodRunner m_run;
    QString m_usEngine;   // IBus: the engine that was on when we started, else xkb:us::eng
};

// The layouts of whichever input-method framework runs, or none.
std::unique_ptr<KeyboardLayouts> installKeyboardLayouts(const InputMethodRunner& run = processRunner());

// Declares nothing: the text mapping of the code pages needs no declaration here.
inline void decl_winapi() {}
// Asks for US English, then Zhuyin (which stays active).
void decl_activekb(KeyboardLayouts& layouts);

} // namespace vn::framework
