/*
 * Builds the tiles and the option panel they fill. A mouse release on a tile's label or shape is
 * caught by the tile's event filter: the label sinks the frame, the shape calls the virtual
 * shapeClick. For a GMenuBtnO that either hands the group to groupTouch or collects the group's
 * rows, sorts them and passes them to the shared panel, which rebuilds its buttons; a GMenuBtnP
 * just emits its signal.
 */
#include "touch/tiles/touchtiles.h"

#include "core/globals.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vn::touch {

namespace {

// Setting 6:55: "1" gives each option's button the colours of its record.
constexpr int m6_55_optioncolours = 55;
constexpr int kPanelColumns = 4;

} // namespace

TouchOptionPanel::TouchOptionPanel(QWidget* parent) : QWidget(parent)
{
    new QGridLayout(this);
}

void TouchOptionPanel::fill(const QList<TouchMenuRow>& rows, bool ownColours)
{
    // Deleting a button also takes it out of the grid, so the cells are free for the new ones.
    // Pointers taken earlier from buttons() are dead after this.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // The cast holds because the constructor installs a QGridLayout; another layout type there
    // would break it.
    auto* grid = static_cast<QGridLayout*>(layout());
    for (const TouchMenuRow& row : rows) {
        auto* b = new QToolButton(this);
        b->setObjectName(row.code);
        b->setText(row.name);
        b->setCheckable(true);
        b->setChecked(chosen.contains(row.code));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        if (ownColours) {
            QPalette p = b->palette();
            if (row.backColor.isValid())
                p.setColor(QPalette::Button, row.backColor);
            if (row.foreColor.isValid())
                p.setColor(QPalette::ButtonText, row.foreColor);
            b->setPalette(p);
            b->setAutoFillBackground(true);
        }
        // The count before the append is the new button's index: with four columns, index 5 lands
        // in row 1, column 1.
        const int i = int(m_buttons.size());
        grid->addWidget(b, i / kPanelColumns, i % kPanelColumns);
        m_buttons.append(b);
    }
}

MenuTileFrame::MenuTileFrame(const QString& name, const QString& group, QWidget* parent) : QFrame(parent), m_group(group)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_label = new QLabel(name, this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_shape = new QFrame(this);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    static_cast<QFrame*>(m_shape)->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_shape->setMinimumHeight(12);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(m_label, 1);
    lay->addWidget(m_shape);
    // The children receive the mouse events, not the frame, so the tile has to watch both of them.
    m_label->installEventFilter(this);
    m_shape->installEventFilter(this);
}

bool MenuTileFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_label) {
            setFrameShadow(QFrame::Sunken);
            return true;
        }
        if (watched == m_shape) {
            shapeClick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

GMenuBtnO::GMenuBtnO(const core::Globals& g, const TouchMenuSource& source, TouchOptionPanel& panel,
                     const QString& name, const QString& group, QWidget* parent)
    : MenuTileFrame(name, group, parent), m_g(g), m_source(source), m_panel(panel)
{
    setObjectName(QStringLiteral("gmenubtno"));
}

void GMenuBtnO::shapeClick()
{
    if (groupTouch) {
        groupTouch(group());
        return;
    }
    QList<TouchMenuRow> rows;
    for (const TouchMenuRow& r : m_source.rows(group()))
        if (r.group == group())
            rows.append(r);
    // Rows with equal line numbers keep the order in which the source gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TouchMenuRow& a, const TouchMenuRow& b) { return a.lineNo < b.lineNo; });
    m_panel.fill(rows, m_g.getNmark(QStringLiteral("6"), m6_55_optioncolours, 1) == u"1");
}

GMenuBtnP::GMenuBtnP(const QString& name, const QString& group, QWidget* parent) : MenuTileFrame(name, group, parent)
{
    setObjectName(QStringLiteral("gmenubtnp"));
}

} // namespace vn::touch
