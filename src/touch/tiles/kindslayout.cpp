/*
 * Builds the sales screen's panel of three button rows, menus above kinds above goods, and ties
 * their signals to the row functions. The buttons' state lives in the host's board, not in the
 * widgets: a handler changes the board first and then calls showRows to bring the views up to
 * date. A goods touch also runs the orderGoods callback and emits ordered. The constructor has to
 * make the rows before it fills them or builds views on them.
 */
#include "touch/tiles/kindslayout.h"

#include "touch/fingerrules.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/buttonrowview.h"
#include "touch/tiles/kindbuttons.h"
#include "touch/tiles/optionwindows.h"
#include "touch/touchmarks.h"
#include "touch/touchsettings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vn::touch {

KindsLayout::KindsLayout(store::Store& st, TouchHost& host, const TouchSettings& settings, QWidget* parent)
    : QWidget(parent), m_store(st), m_host(host)
{
    setObjectName(QStringLiteral("kindslayout"));
    OrderingBoard& b = m_host.board;
    b.defaults = buttonDefaults(settings);
    b.makeRow(ButtonRole::Menus, kMenus);
    b.makeRow(ButtonRole::Kinds, kKinds);
    b.makeRow(ButtonRole::Goods, kGoods);
    if (m_host.marks)
        m_windows = std::make_unique<TouchOptionWindows>(this, st, *m_host.marks, b.defaults,
                                                         TouchOptionWindows::Decimals{m_host.cPridec, m_host.cQtydec, m_host.cAmodec});
    // Windows the host already has stay in place. Without marks m_windows is empty, so the host's
    // pointer stays null, which orderMenuGoods tests before it opens a window.
    if (!m_host.optionWindows)
        m_host.optionWindows = m_windows.get();
    fillMenus(st, b);
    // With no menu on the first page nothing is opened, and no menu becomes current.
    if (b.row(ButtonRole::Menus).at(1).visible)
        menuTouch(st, b, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto row = [&](ButtonRole role, int columns, const QString& caption, int stretch) {
        lay->addWidget(new QLabel(caption, this));
        auto* v = new ButtonRowView(b.row(role), columns, this);
        lay->addWidget(v, stretch);
        connect(v, &ButtonRowView::pageBack, this, [this, role] {
            pageBack(m_store, m_host.board, role);
            showRows();
        });
        connect(v, &ButtonRowView::pageForward, this, [this, role] {
            pageForward(m_store, m_host.board, role);
            showRows();
        });
        return v;
    };
    m_menus = row(ButtonRole::Menus, kMenus, QStringLiteral("菜單"), 1);
    // 12 kinds in 6 columns make two lines and 20 goods in 5 columns make four; the stretch
    // factors 1, 2 and 4 follow those line counts.
    m_kinds = row(ButtonRole::Kinds, kKinds / 2, QStringLiteral("類別"), 2);
    m_goods = row(ButtonRole::Goods, kGoods / 4, QStringLiteral("品項"), 4);
    connect(m_menus, &ButtonRowView::touched, this, [this](int i) {
        menuTouch(m_store, m_host.board, i);
        showRows();
    });
    for (auto [view, role] : {std::pair{m_menus, ButtonRole::Menus}, std::pair{m_kinds, ButtonRole::Kinds}})
        connect(view, &ButtonRowView::captionTouched, this, [this, role](int i) {
            captionTouch(m_host.board.row(role), i);
            showRows();
        });
    connect(m_kinds, &ButtonRowView::touched, this, [this](int i) {
        kindTouch(m_store, m_host.board, i);
        showRows();
    });
    connect(m_goods, &ButtonRowView::touched, this, [this](int i) {
        // Taken as a copy, because the callback gets the whole host and may change the board's row
        // while it still uses the button.
        const RowButton touched = m_host.board.row(ButtonRole::Goods).at(i);
        if (orderGoods && touched.visible)
            orderGoods(m_host, touched);
        showRows();
        Q_EMIT ordered();
    });
    fingerFriendly(this);
}

// The sales screen's host goes before its child widgets, so the panel
// leaves it alone here; the host's option windows end with the screen.
KindsLayout::~KindsLayout() = default;

ButtonRowView* KindsLayout::view(ButtonRole role) const
{
    switch (role) {
    case ButtonRole::Menus: return m_menus;
    case ButtonRole::Kinds: return m_kinds;
    case ButtonRole::Goods: return m_goods;
    default: return nullptr;
    }
}

// Shows all three rows after any touch, since a menu touch changes the kinds and goods rows as
// well.
void KindsLayout::showRows()
{
    m_menus->show(m_host.board.row(ButtonRole::Menus));
    m_kinds->show(m_host.board.row(ButtonRole::Kinds));
    m_goods->show(m_host.board.row(ButtonRole::Goods));
}

} // namespace vn::touch
