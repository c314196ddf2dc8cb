/*
 * Arranges a document form as a scrolling body between a fixed toolbar and footer, and sizes the
 * window to what that content asks for. Two custom layouts wrap their items, one over a fixed
 * number of equal columns and one in free flow; each does its sums in a place() that either only
 * measures or also moves the items. FittingScrollArea passes the content's size up to the window.
 * On the first show an event filter runs fitIntoRoom, which keeps the window within its MDI area
 * or screen. Hidden widgets take no room, so what is hidden before that show also shapes the size.
 */
#include "framework/documentlayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QWidget>

namespace vn::framework {

namespace {

// Tests isHidden, not isVisible: a child of a window not shown yet is invisible but not hidden,
// and must count when the window is measured beforehand. The second test also drops hidden widgets
// whose size policy retains their space.
bool shown(const QLayoutItem* item)
{
    return !item->isEmpty() && !(item->widget() && item->widget()->isHidden());
}

// The layout's own spacing wins, then the style of the widget it sits in. A style may answer -1
// for no uniform spacing, hence the second fallback to 6.
int spacingOf(const QLayout& l, Qt::Orientation o)
{
    if (l.spacing() >= 0)
        return l.spacing();
    const QWidget* w = l.parentWidget();
    const QStyle* style = w ? w->style() : nullptr;
    if (!style)
        return 6;
    const int s = style->pixelMetric(o == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing : QStyle::PM_LayoutVerticalSpacing,
                                     nullptr, w);
    return s >= 0 ? s : 6;
}

// Fits a window into its room when it is first shown (fitIntoRoom).
class FitOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto* w = static_cast<QWidget*>(o);
        // Works once: later shows keep the size the user gave the window. deleteLater is needed
        // because the filter is still running its own code here.
        w->removeEventFilter(this);
        deleteLater();
        fitIntoRoom(*w);
        return false;
    }
};

} // namespace

// ---- FittingScrollArea -----------------------------------------------------------

QSize FittingScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // QScrollArea's own hint is capped at a modest size, so the content is asked directly.
    // Resizable content counts by its hints; content of fixed size counts by at least the size it
    // has.
    QSize s = widgetResizable() ? content->sizeHint().expandedTo(content->minimumSizeHint()) : content->size().expandedTo(content->sizeHint());
    // Where height depends on width, the plain hint may be too low for the width just chosen, so
    // the height is asked again for that width.
    if (const QLayout* l = content->layout(); widgetResizable() && l && l->hasHeightForWidth())
        s.setHeight(std::max(s.height(), l->totalHeightForWidth(s.width())));
    const int f = 2 * frameWidth();
    s += QSize(f, f);
    // Content taller than any room scrolls: leave the scroll bar its width.
    if (s.height() > availableScreenSize().height())
        s.rwidth() += verticalScrollBar()->sizeHint().width();
    return s;
}

// QScrollArea::setWidget makes the area an event filter on its content, which is how these events
// arrive. Resizes of resizable content are ignored because the area itself causes them.
bool FittingScrollArea::eventFilter(QObject* o, QEvent* e)
{
    // The content laid out anew may ask for another size: so may the scroll
    // area (a plain one keeps the hint it first gave).
    if (o == widget() && (e->type() == QEvent::LayoutRequest || (e->type() == QEvent::Resize && !widgetResizable())))
        updateGeometry();
    return QScrollArea::eventFilter(o, e);
}

// ---- ColumnsLayout -------------------------------------------------------------

ColumnsLayout::ColumnsLayout(int columns, QWidget* parent) : QLayout(parent), m_columns(std::max(columns, 1))
{
    setContentsMargins(0, 0, 0, 0);
}

ColumnsLayout::~ColumnsLayout()
{
    // A layout owns its items, so they are deleted here; the widgets inside them belong to their
    // parent widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ColumnsLayout::addWidget(QWidget* w, int span)
{
    addChildWidget(w);
    auto* item = new QWidgetItem(w);
    m_items.append(item);
    // The clamp keeps every item placeable: a span of 5 in a 3-column layout becomes 3, and 0
    // becomes 1.
    m_spans.insert(item, std::clamp(span, 1, m_columns));
    invalidate();
}

// Items that arrive through Qt's general interface carry no span and take one column.
void ColumnsLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    m_spans.insert(item, 1);
}

// value() gives null past the end, which is how Qt's own loops over a layout find their stop.
QLayoutItem* ColumnsLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* ColumnsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    m_spans.remove(item);
    return item;
}

// The cell is as wide as the most demanding item needs per column. With 3 columns and spacing 8,
// hints of 100 over one column and 260 over two give a cell of 130 and a width of 3 * 130 + 2 * 8
// = 406.
QSize ColumnsLayout::sizeHint() const
{
    int cell = 0;
    for (QLayoutItem* item : m_items)
        if (shown(item))
            cell = std::max(cell, item->sizeHint().width() / m_spans.value(item, 1));
    const int width = m_columns * cell + (m_columns - 1) * spacingOf(*this, Qt::Horizontal);
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
}

// Same sum as sizeHint from the minimum widths; the height is the one needed at that narrower
// width.
QSize ColumnsLayout::minimumSize() const
{
    int cell = 0;
    for (QLayoutItem* item : m_items)
        if (shown(item))
            cell = std::max(cell, item->minimumSize().width() / m_spans.value(item, 1));
    const int width = m_columns * cell + (m_columns - 1) * spacingOf(*this, Qt::Horizontal);
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
}

void ColumnsLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    place(r, true);
}

int ColumnsLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

// Fills rows from left to right and returns the total height with margins; without apply nothing
// moves, so heightForWidth and setGeometry cannot disagree. For 600 pixels, 3 columns and spacing
// 8, a cell is (600 - 16) / 3 = 194 and a span of two is 396.
int ColumnsLayout::place(const QRect& r, bool apply) const
{
    const QRect area = r.marginsRemoved(contentsMargins());
    const int hs = spacingOf(*this, Qt::Horizontal);
    const int vs = spacingOf(*this, Qt::Vertical);
    const int cell = std::max(1, (area.width() - (m_columns - 1) * hs) / m_columns);
    int column = 0;
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (!shown(item))
            continue;
        const int span = m_spans.value(item, 1);
        // An item that does not fit in the rest of the row starts a new one and leaves the
        // remaining columns empty. As spans are clamped, this cannot happen at column 0.
        if (column + span > m_columns) {
            y += rowHeight + vs;
            column = 0;
            rowHeight = 0;
        }
        const int h = item->sizeHint().height();
        if (apply)
            item->setGeometry(QRect(area.x() + column * (cell + hs), y, span * cell + (span - 1) * hs, h));
        rowHeight = std::max(rowHeight, h);
        column += span;
    }
    const QMargins m = contentsMargins();
    return y + rowHeight - area.y() + m.top() + m.bottom();
}

// ---- FlowLayout -----------------------------------------------------------------

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }
QLayoutItem* FlowLayout::itemAt(int index) const { return m_items.value(index); }
QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::sizeHint() const
{
    // One row of every item; the height follows the width given.
    int width = 0;
    int n = 0;
    for (QLayoutItem* item : m_items)
        if (shown(item)) {
            width += item->sizeHint().width();
            ++n;
        }
    width += std::max(n - 1, 0) * spacingOf(*this, Qt::Horizontal);
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
}

// The largest single item is enough, since the others can wrap below it.
QSize FlowLayout::minimumSize() const
{
    QSize s;
    for (QLayoutItem* item : m_items)
        if (shown(item))
            s = s.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    place(r, true);
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

int FlowLayout::place(const QRect& r, bool apply) const
{
    const QRect area = r.marginsRemoved(contentsMargins());
    const int hs = spacingOf(*this, Qt::Horizontal);
    const int vs = spacingOf(*this, Qt::Vertical);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    bool any = false;
    for (QLayoutItem* item : m_items) {
        if (!shown(item))
            continue;
        const QSize s = item->sizeHint();
        // The first item of a row stays even when it is too wide; otherwise it would wrap for ever
        // onto empty rows. QRect's right() is the last pixel inside, hence the + 1. In 200 pixels
        // with spacing 4, items of 90 stand at 0 and 94, and a third at 188 would end at 278, so
        // it wraps.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + vs;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + hs;
        rowHeight = std::max(rowHeight, s.height());
        any = true;
    }
    const QMargins m = contentsMargins();
    // With nothing to show the height is 0, margins included, so an empty strip leaves no gap of
    // its own.
    return any ? y + rowHeight - area.y() + m.top() + m.bottom() : 0;
}

// ---- DocumentLayout ---------------------------------------------------------------

DocumentLayout::DocumentLayout(QWidget& form, int headerColumns) : QObject(&form), m_form(form)
{
    // of() finds the layout by this name among the form's direct children, so the two must stay
    // the same.
    setObjectName(QStringLiteral("documentlayout"));
    m_outer = new QVBoxLayout(&form);
    m_outer->setContentsMargins(6, 4, 6, 4);
    m_outer->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    m_top = top;
    m_outer->addLayout(top);

    m_scroll = new FittingScrollArea(&form);
    m_scroll->setObjectName(QStringLiteral("documentscroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(m_scroll);
    m_body->setObjectName(QStringLiteral("documentbody"));
    m_body->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(6);
    m_header = new ColumnsLayout(headerColumns);
    m_header->setSpacing(8);
    m_bodyLayout->addLayout(m_header);
    m_lines = new QVBoxLayout;
    // The stretch gives spare height to the lines; header, helpers and rows keep what they ask
    // for.
    m_bodyLayout->addLayout(m_lines, 1);
    m_helpers = new FlowLayout;
    m_helpers->setSpacing(4);
    m_bodyLayout->addLayout(m_helpers);
    m_rows = new QVBoxLayout;
    m_bodyLayout->addLayout(m_rows);
    m_scroll->setWidget(m_body);
    // Only the body is inside the scroll area, so toolbar and footer stay in view while it
    // scrolls.
    m_outer->addWidget(m_scroll, 1);

    m_footer = new QVBoxLayout;
    m_outer->addLayout(m_footer);
    fitOnFirstShow(form);
}

// Null for a form that was given no DocumentLayout; callers have to test for it.
DocumentLayout* DocumentLayout::of(const QWidget& form)
{
    return form.findChild<DocumentLayout*>(QStringLiteral("documentlayout"), Qt::FindDirectChildrenOnly);
}

void DocumentLayout::setToolbar(QWidget* toolbar, QWidget* navigator)
{
    auto* top = static_cast<QHBoxLayout*>(m_top);
    if (toolbar)
        top->addWidget(toolbar, 0, Qt::AlignLeft);
    if (navigator)
        top->addWidget(navigator, 0, Qt::AlignLeft);
    // The stretch takes up the rest of the row and holds both bars at the left.
    top->addStretch(1);
}

void DocumentLayout::addField(QWidget* field, int span)
{
    m_header->addWidget(field, span);
    // Captions as wide as the widest, so the fields of a column line up.
    if (auto* caption = field->findChild<QLabel*>(QStringLiteral("label1"), Qt::FindDirectChildrenOnly)) {
        // Each new caption may be the widest, so all are set again: 60 followed by 84 makes both
        // 84. Captions are held by QPointer because a field may be destroyed while the list still
        // names it.
        m_captions.append(caption);
        int widest = 0;
        for (const QPointer<QLabel>& c : std::as_const(m_captions))
            if (c)
                widest = std::max(widest, c->sizeHint().width());
        for (const QPointer<QLabel>& c : std::as_const(m_captions))
            if (c)
                c->setMinimumWidth(widest);
    }
}

void DocumentLayout::addFields(std::span<const HeaderField> fields, const FieldBuild& build, const FieldShows& shows,
                               const FieldPlaced& placed)
{
    for (const HeaderField& f : fields) {
        QWidget* w = build(f);
        if (!w)
            continue;
        // A conditional field is hidden when its condition is false and also when no `shows` was
        // passed. It is still placed, so it can be shown later and its caption counts towards the
        // common width.
        if (f.when)
            w->setVisible(shows && shows(QLatin1String(f.when)));
        addField(w, f.span);
        if (placed)
            placed(f, w);
    }
}

// Spanning all columns gives the row a line to itself.
void DocumentLayout::addFieldRow(QWidget* row) { m_header->addWidget(row, m_header->columns()); }

void DocumentLayout::setLines(QWidget* lines)
{
    // Enough room for a few lines before the window has to scroll.
    lines->setMinimumHeight(std::max(lines->minimumHeight(), 180));
    m_lines->addWidget(lines, 1);
}

void DocumentLayout::addHelper(QWidget* helper)
{
    helper->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_helpers->addWidget(helper);
}

void DocumentLayout::addRow(QWidget* row) { m_rows->addWidget(row); }

void DocumentLayout::setFooter(QWidget* footer) { m_footer->addWidget(footer); }

// ---- window size -------------------------------------------------------------------

QSize fittedSize(const QSize& hint, const QSize& screen)
{
    // Caps first, then applies a floor that is itself capped. In a room of 1366 x 736, 1500 x 900
    // becomes 1366 x 736 and 100 x 50 becomes 320 x 200; in a room of 300 x 150 the floor shrinks
    // to that.
    return hint.boundedTo(screen).expandedTo(QSize(320, 200).boundedTo(screen));
}

QSize availableScreenSize()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableSize();
    return {1366, 768};
}

void fitToScreen(QWidget& window)
{
    // The frame (title bar, borders) is the window system's; leave it room.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    // Before the window is shown its frame is not known and the difference is zero, so 32 pixels
    // are kept for a title bar.
    const QSize room = availableScreenSize() - (frame.isValid() && !frame.isEmpty() ? frame : QSize(0, 32));
    window.resize(fittedSize(window.sizeHint(), room));
}

// Chooses a size from what the window has and what its content asks, caps it to the room, then
// moves the window inside. A form in an MDI sub window is sized through the sub window; any other
// child widget is left alone.
void fitIntoRoom(QWidget& window)
{
    // A window shown maximised, full screen or minimised has the size its
    // state gives it; sizing it would undo the state.
    constexpr Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (window.windowState() & sized)
        return;
    // Content changed since it was last laid out (fields its settings hide)
    // is measured as it now stands.
    for (FittingScrollArea* s : window.findChildren<FittingScrollArea*>())
        s->updateGeometry();
    // A list whose columns are wider than it asks its window for the width
    // they need: the window widens (up to its room) before a list scrolls
    // sideways.
    int wider = 0;
    for (const QTableView* v : window.findChildren<QTableView*>())
        if (v->isVisibleTo(&window) && v->model() && !v->horizontalHeader()->isHidden())
            if (const int need = v->horizontalHeader()->length() - v->viewport()->width(); need > 0) {
                // Rows that fill the list bring a scroll bar beside them.
                const bool bar = v->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !v->verticalScrollBar()->isVisibleTo(v);
                // The widest shortfall counts, not the sum. Columns of 900 in a viewport of 700
                // need 200 more, plus the scroll bar's width when it may still appear.
                wider = std::max(wider, need + (bar ? v->verticalScrollBar()->sizeHint().width() : 0));
            }
    const QSize widen(wider, 0);
    // A rectangle moved as little as it takes to stand inside the room
    // (its top left inside when it is larger than the room).
    auto inside = [](QRect r, const QRect& room) {
        // In a room from 0 to 999, a window 300 wide at 900 moves to 700. The max() keeps the
        // upper bound from falling below the lower one, which std::clamp does not allow, and puts
        // an oversized window at the room's left edge.
        r.moveLeft(std::clamp(r.left(), room.left(), std::max(room.left(), room.right() + 1 - r.width())));
        r.moveTop(std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() + 1 - r.height())));
        return r;
    };
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        if (sub->windowState() & sized)
            return;
        // The sub window's title and borders frame the form.
        const QWidget* area = sub->parentWidget();
        const QRect room = area ? area->rect() : QRect(QPoint(), availableScreenSize());
        // The sub window's hint less the form's is taken as the frame, never below zero.
        const QSize frame = (sub->sizeHint() - window.sizeHint()).expandedTo(QSize(0, 0));
        // The sub window sized the form to what it asked when it was taken
        // in; shown (polished, its data open) the form may ask for more.
        const QSize want = (window.testAttribute(Qt::WA_Resized) ? window.size() + frame : sub->sizeHint())
                               .expandedTo(sub->size() + widen)
                               .expandedTo(sub->sizeHint());
        sub->resize(fittedSize(want, room.size()));
        // Uses the geometry after the resize, so the new size decides how far the window must
        // move.
        sub->move(inside(sub->geometry(), room).topLeft());
        return;
    }
    if (!window.isWindow())
        return;
    // The window system's frame; a window not on screen yet is given room
    // for a title bar.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(), QSize(1366, 768));
    const QRect outer = window.frameGeometry(), client = window.geometry();
    // The frame is measured side by side as margins once the window system has added one.
    const QMargins frame = outer != client ? QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                                      outer.right() - client.right(), outer.bottom() - client.bottom())
                                           : QMargins(0, 32, 0, 0);
    const QRect inner = room.marginsRemoved(frame);
    // WA_Resized marks a window given an explicit size, which is then kept in place of the hint.
    // Either way it is at least the present size plus the width the lists lack.
    const QSize want = (window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint()).expandedTo(window.size() + widen);
    window.resize(fittedSize(want, inner.size()));
    const QRect at = inside(QRect(window.geometry().topLeft(), window.size()), inner);
    // The rectangle was worked out for the client area, while move() places a window by its frame,
    // so the frame's left and top are taken off.
    window.move(at.left() - frame.left(), at.top() - frame.top());
}

void fitOnFirstShow(QWidget& window)
{
    // The named child marks a fit that is pending, so repeated calls install one filter. Once it
    // has run and been deleted, a further call arms the fit again.
    if (!window.findChild<QObject*>(QStringLiteral("fitonshow"), Qt::FindDirectChildrenOnly)) {
        auto* fit = new FitOnShow(&window);
        fit->setObjectName(QStringLiteral("fitonshow"));
        window.installEventFilter(fit);
    }
}

// Creates the button, records it under its name and puts it in the helper strip. `opens` gets an
// entry only when the button leads to a screen, and a second button of the same name replaces the
// first in the hashes.
QPushButton* addHelperButton(QWidget& form, QHash<QString, QPushButton*>& buttons, QHash<QString, QString>& opens, const QString& name,
                             const QString& caption, const QString& opensScreen, const std::function<void()>& click)
{
    auto* b = new QPushButton(caption, &form);
    b->setObjectName(name);
    QObject::connect(b, &QPushButton::clicked, &form, click);
    buttons.insert(name, b);
    if (!opensScreen.isEmpty())
        opens.insert(name, opensScreen);
    // On a form without a DocumentLayout the button stays a plain child, and placing it is left to
    // the caller.
    if (DocumentLayout* layout = DocumentLayout::of(form))
        layout->addHelper(b);
    return b;
}

} // namespace vn::framework
