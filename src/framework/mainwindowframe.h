#pragma once
// The main window's frame as a screen that takes the whole window (the
// clinic counter) changes it: the menu bar, the close box, the maximise
// button, the multiple-document area, the title bar and the size. The
// program's main window implements it; tests record the calls. A screen
// reads the frame before it changes it and puts exactly that back when it
// closes, also after a start that failed.

#include <QSize>

namespace vn::framework {

struct FrameState {
    bool menuBar = true;
    bool closeBox = true;
    bool maximizeButton = true;
    bool mdiMode = true;
    bool titleBar = true;
    bool maximized = false;
    QSize size;
    bool operator==(const FrameState&) const = default;
};

class MainWindowFrame {
public:
    virtual ~MainWindowFrame() = default;
    virtual FrameState frameState() const = 0;
    virtual void applyFrame(const FrameState& state) = 0;
    // The room the screen gives the window.
    virtual QSize availableSize() const = 0;
};

} // namespace vn::framework
