#pragma once
// What every touch screen and touch window holds to: each control at least
// 12 mm a side at the screen's physical resolution and 2 mm from the next,
// no right-click (a press held 0.6 s does the held command), one tap where a
// mouse would double-click, lists scrolled by dragging a finger.

#include <QPushButton>
#include <QTimer>

class QAbstractItemView;

namespace vn::touch {

inline constexpr double kFingerMm = 12.0;
inline constexpr double kFingerGapMm = 2.0;
inline constexpr int kHoldMsecs = 600;

// Pixels of `mm` on the screen `w` is shown on (the primary screen when none).
int fingerPixels(double mm, const QWidget* w = nullptr);

// Sets every button, field and list under `root` to at least the finger
// size, turns context menus off and gives layouts the finger gap.
void fingerFriendly(QWidget* root);

// Lets a list scroll by dragging with the finger (or the left mouse button).
void dragScroll(QAbstractItemView* area);

// A button that answers a tap with clicked() and a press held 0.6 s with
// held() (and then no click).
class HoldButton : public QPushButton {
    Q_OBJECT
public:
    explicit HoldButton(const QString& text = {}, QWidget* parent = nullptr);

Q_SIGNALS:
    void held();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace vn::touch
