/*
 * Builds the menu-page panel, with menus above goods above tastes, and wires each row's touches to
 * the layout's functions. The constructor first makes and fills the rows on the host's board, then
 * creates one view per row and connects its signals. A touch runs a function over the host, and
 * showRows() then repaints all three views from the board. Touches on goods and tastes also emit
 * changed(), while menu switches, paging and caption touches only repaint.
 */
#include "touch/tiles/menupagelayout.h"

#include "touch/fingerrules.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/buttonrowview.h"
#include "touch/touchmarks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::touch {

MenuPageLayout::MenuPageLayout(TouchHost& host, store::Store& st, QWidget* parent)
    : QWidget(parent), m_host(host), m_data(st)
{
    setObjectName(QStringLiteral("menupages"));
    m_windows = std::make_unique<MenuPageWindows>(this, host, m_data);
    OrderingBoard& board = host.board;
    if (host.marks)
        board.defaults = buttonDefaults(host.marks->settings());
    // The rows have to exist before fillMenuPages() and fillTastes() work on them, and both run
    // before the views below are constructed from the finished rows.
    board.makeRow(ButtonRole::MenuPages, kMenuButtons);
    board.makeRow(ButtonRole::MenuGoods, kGoodsButtons);
    board.makeRow(ButtonRole::LineTastes, kTasteButtons);
    fillMenuPages(host, m_data);
    fillTastes(host, m_data);
    // The first menu is shown at once, so the cashier starts on its goods.
    if (board.row(ButtonRole::MenuPages).at(1).visible)
        menuSwitch(host, m_data, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    const bool english = menuEnglish(host);
    auto caption = [&](const QString& zh, const QString& en) {
        auto* l = new QLabel(english ? en : zh, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
    };
    caption(QStringLiteral("目錄"), QStringLiteral("Menus"));
    m_menus = new ButtonRowView(board.row(ButtonRole::MenuPages), kMenuButtons / 2, this);
    // The stretch factors 2, 5 and 2 divide the spare height, so the goods get five parts of nine.
    // The captions have no stretch and keep their own height.
    v->addWidget(m_menus, 2);
    caption(QStringLiteral("品項"), QStringLiteral("Items"));
    m_goods = new ButtonRowView(board.row(ButtonRole::MenuGoods), 5, this);
    v->addWidget(m_goods, 5);
    caption(QStringLiteral("口味"), QStringLiteral("Tastes"));
    m_tastes = new ButtonRowView(board.row(ButtonRole::LineTastes), kTasteButtons / 2, this);
    v->addWidget(m_tastes, 2);

    const QPair<QString, QString> pager = pagerCaptions(host);
    for (ButtonRowView* view : {m_menus, m_goods, m_tastes}) {
        view->backButton()->setText(pager.first);
        view->nextButton()->setText(pager.second);
        if (english)
            for (QPushButton* b : {view->backButton(), view->nextButton()}) {
                QFont f(QStringLiteral("Arial"));
                f.setBold(true);
                b->setFont(f);
            }
    }

    connect(m_menus, &ButtonRowView::touched, this, [this](int i) {
        menuSwitch(m_host, m_data, i);
        showRows();
    });
    // Only menus and tastes react to a touch on the caption; the goods row has no such connection.
    // The role is captured by value because the loop variable is gone when the signal fires.
    for (auto [view, role] : {std::pair{m_menus, ButtonRole::MenuPages}, std::pair{m_tastes, ButtonRole::LineTastes}})
        connect(view, &ButtonRowView::captionTouched, this, [this, role](int i) {
            menuCaptionTouch(m_host, role, i);
            showRows();
        });
    connect(m_menus, &ButtonRowView::pageBack, this, [this] {
        menuPager(m_host, m_data, ButtonRole::MenuPages, false);
        showRows();
    });
    connect(m_menus, &ButtonRowView::pageForward, this, [this] {
        menuPager(m_host, m_data, ButtonRole::MenuPages, true);
        showRows();
    });
    connect(m_goods, &ButtonRowView::touched, this, [this](int i) {
        // The result is not looked at: after a cancelled quantity window the rows are repainted
        // and changed() is emitted just the same.
        orderMenuGoods(m_host, m_data, *m_windows, i);
        showRows();
        Q_EMIT changed();
    });
    connect(m_goods, &ButtonRowView::pageBack, this, [this] {
        menuPager(m_host, m_data, ButtonRole::MenuGoods, false);
        showRows();
    });
    connect(m_goods, &ButtonRowView::pageForward, this, [this] {
        menuPager(m_host, m_data, ButtonRole::MenuGoods, true);
        showRows();
    });
    connect(m_tastes, &ButtonRowView::touched, this, [this](int i) {
        tasteToggle(m_host, m_data, i);
        showRows();
        Q_EMIT changed();
    });
    connect(m_tastes, &ButtonRowView::pageBack, this, [this] {
        tastePager(m_host, m_data, false);
        showRows();
    });
    connect(m_tastes, &ButtonRowView::pageForward, this, [this] {
        tastePager(m_host, m_data, true);
        showRows();
    });
    fingerFriendly(this);
}

MenuPageLayout::~MenuPageLayout() = default;

ButtonRowView* MenuPageLayout::view(ButtonRole role) const
{
    // Any role without a row on this panel gives nullptr, so a caller that passes an arbitrary
    // role has to test the result.
    switch (role) {
    case ButtonRole::MenuPages: return m_menus;
    case ButtonRole::MenuGoods: return m_goods;
    case ButtonRole::LineTastes: return m_tastes;
    default: return nullptr;
    }
}

void MenuPageLayout::showRows()
{
    // Another line may have become current on the screen (a touch on the
    // order grid): the taste row marks that line's tastes.
    markCurrentTastes(m_host);
    // All three rows are repainted whichever was touched, because one touch can alter several:
    // switching the menu, for instance, brings other goods.
    m_menus->show(m_host.board.row(ButtonRole::MenuPages));
    m_goods->show(m_host.board.row(ButtonRole::MenuGoods));
    m_tastes->show(m_host.board.row(ButtonRole::LineTastes));
}

} // namespace vn::touch
