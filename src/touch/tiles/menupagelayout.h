#pragma once
// The menu-page layout's panel on the touch sales screen: the menu pages
// (`kindctn`), the chosen menu's goods (`goodctn`) and the tastes of the
// current line (`menuctn`), each a row of buttons with its pager. Touches go
// to the layout's functions over the screen's host; the panel only paints
// the rows again and tells the screen that the order changed.

#include "touch/tiles/flavourform.h"

#include <QWidget>
#include <memory>

namespace vn::store {
class Store;
}

namespace vn::touch {

class ButtonRowView;

class MenuPageLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuButtons = 8, kGoodsButtons = 20, kTasteButtons = 14;

    MenuPageLayout(TouchHost& host, store::Store& st, QWidget* parent = nullptr);
    ~MenuPageLayout() override;

    const MenuPageData& data() const { return m_data; }
    MenuPageWindows& windows() { return *m_windows; }
    ButtonRowView* view(ButtonRole role) const;
    // Paints the three rows as the host's board holds them (the current
    // line's tastes marked).
    void showRows();

Q_SIGNALS:
    // The order or the host's fields changed.
    void changed();

private:
    TouchHost& m_host;
    MenuPageData m_data;
    std::unique_ptr<MenuPageWindows> m_windows;
    ButtonRowView* m_menus = nullptr;
    ButtonRowView* m_goods = nullptr;
    ButtonRowView* m_tastes = nullptr;
};

} // namespace vn::touch
