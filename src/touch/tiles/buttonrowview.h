#pragma once
// Paints one ButtonRow as a grid of finger-sized buttons (caption, price
// and quantity texts, colours, fonts, chosen mark) with the row's pager in
// its last place, and forwards touches by button number. It holds nothing
// of its own: after a touch the caller changes the row and calls show().

#include "touch/tiles/buttonrows.h"

#include <QWidget>

class QGridLayout;
class QPushButton;

namespace vn::touch {

class ButtonRowView : public QWidget {
    Q_OBJECT
public:
    // `columns` buttons a line; the row's n decides how many places there are.
    ButtonRowView(const ButtonRow& row, int columns, QWidget* parent = nullptr);

    // Shows the row as it now stands (after a fill, a page move or a touch).
    void show(const ButtonRow& row);
    QPushButton* button(int i) const { return m_buttons.value(i - 1); }
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }

Q_SIGNALS:
    void touched(int button);      // 1 .. n
    // A finger coming down on button 1 .. n, before it lifts: the caption
    // label's own touch, which only shows the button pressed.
    void captionTouched(int button);
    void pageBack();
    void pageForward();

private:
    void build(int n);
    int m_columns;
    QGridLayout* m_grid = nullptr;
    QList<QPushButton*> m_buttons;
    QWidget* m_pager = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace vn::touch
