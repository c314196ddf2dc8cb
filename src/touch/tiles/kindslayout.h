#pragma once
// The kinds layout of the touch sales screen: the touch menus, the current
// menu's kinds and the current kind's goods, each a row of buttons with its
// pager, over the sales screen's board. Touches go to the row engine
// (kindbuttons.h); a goods touch goes to `orderGoods`, the ordering touch of
// a menu goods, which opens the option windows this panel hands the host.

#include "touch/tiles/buttonrows.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace vn::store {
class Store;
}

namespace vn::touch {

struct TouchHost;
class ButtonRowView;
class TouchOptionWindows;
class TouchSettings;

class KindsLayout : public QWidget {
    Q_OBJECT
public:
    // Fills the menus row and opens the first menu. The host's board takes
    // the rows and the defaults of the touch settings; the host's option
    // windows become this panel's unless it has some; the host outlives
    // its use of them (the sales screen ends both).
    KindsLayout(store::Store& st, TouchHost& host, const TouchSettings& settings, QWidget* parent = nullptr);
    ~KindsLayout() override;

    // The ordering touch of goods button `button` (a `gmenubtn`); unset, a
    // goods touch orders nothing.
    std::function<void(TouchHost& host, const RowButton& button)> orderGoods;

    ButtonRowView* view(ButtonRole role) const;
    TouchOptionWindows* optionWindows() const { return m_windows.get(); }
    // Shows the rows as the board now holds them.
    void showRows();

    // Buttons a row has: menus, kinds, goods.
    static constexpr int kMenus = 6, kKinds = 12, kGoods = 20;

Q_SIGNALS:
    // A goods touch ran: the order may have changed.
    void ordered();

private:
    store::Store& m_store;
    TouchHost& m_host;
    std::unique_ptr<TouchOptionWindows> m_windows;
    ButtonRowView* m_menus = nullptr;
    ButtonRowView* m_kinds = nullptr;
    ButtonRowView* m_goods = nullptr;
};

} // namespace vn::touch
