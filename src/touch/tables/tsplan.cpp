/*
 * Draws the table plan as a touch window and turns touches into calls on a TablePlan, which holds
 * the state and does the store work. load() makes the dialogs, the plan, its hooks and the timer,
 * and only then the widgets, which read the plan's settings. Handlers that change the tiles then
 * call showPlan(), which brings tiles, command buttons, set-up fields and hint into line with the
 * plan. A tile widget holds only its key and looks up its PlanTile at each paint. Ordering passes
 * through openOrder(), which lends the table's order to a sales window and puts it back when that
 * window is released.
 */
#include "touch/tables/tsplan.h"

#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"
#include "touch/devices/secondscreen.h"
#include "touch/fingerrules.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/touchkeypad.h"
#include "touch/sales/tssales.h"
#include "touch/tables/tabledialogs.h"
#include "touch/tables/tableplan.h"
#include "touch/touchsettings.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::touch {

namespace {

// Half a minute between rereads of the tiles, so changes made at other stations show up without a
// touch here.
constexpr int kRefreshMsecs = 30000;

struct CommandButton {
    PlanCommand command;
    const char* chinese;
    const char* english;
};
// The array's order is the order of the buttons on screen; the enum value, not the position, goes
// into the button's name and property.
const CommandButton kCommands[] = {
    {PlanCommand::Order, "點餐", "Order"},         {PlanCommand::Clear, "清桌", "Clear"},
    {PlanCommand::Keep, "保留", "Keep"},           {PlanCommand::Move, "換桌", "Move"},
    {PlanCommand::Split, "拆桌", "Split"},         {PlanCommand::Bind, "併桌", "Bind"},
    {PlanCommand::BindForPayment, "併桌結帳", "Bind to pay"},
};

// Without a focus policy a touch on the button leaves the keyboard focus in the set-up field being
// edited.
QPushButton* bigButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---- a tile ---------------------------------------------------------------------------

TableTile::TableTile(QWidget* parent, TablePlan& plan, int pkno)
    : QAbstractButton(parent), m_plan(plan), m_pkno(pkno)
{
    // The key makes the name unique within the plan: the tile of pkno 7 is "Tablebtn7".
    setObjectName(QStringLiteral("Tablebtn%1").arg(pkno));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Dragging needs set-up mode and one of the two switches; otherwise a moving finger is handled as
// on a plain button and the release may click.
bool TableTile::dragging() const { return m_plan.prunmode >= 1 && (m_plan.pTablemove || m_plan.pTablesize); }

void TableTile::mousePressEvent(QMouseEvent* e)
{
    // Global coordinates are kept because the tile itself moves under the finger, which would
    // shift positions measured inside it.
    m_pressed = e->globalPosition().toPoint();
    m_start = geometry();
    m_moved = false;
    QAbstractButton::mousePressEvent(e);
}

void TableTile::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging() || !(e->buttons() & Qt::LeftButton))
        return QAbstractButton::mouseMoveEvent(e);
    // The distance is always measured from the press and applied to the starting rectangle, so
    // rounding or a limited size does not add up over many move events.
    const QPoint d = e->globalPosition().toPoint() - m_pressed;
    // The smallest side a resize may leave. With 40 pixels here, a 100 x 80 tile dragged by (-80,
    // +10) becomes 40 x 90, its top left corner staying put.
    const int least = fingerPixels(kFingerMm, this);
    if (m_plan.pTablemove)
        setGeometry(m_start.translated(d));
    else
        setGeometry(QRect(m_start.topLeft(), QSize(std::max(least, m_start.width() + d.x()), std::max(least, m_start.height() + d.y()))));
    m_moved = true;
}

void TableTile::mouseReleaseEvent(QMouseEvent* e)
{
    // A finished drag must not reach the base class, which would emit clicked() and so touch the
    // table as well. The button is raised by hand since the base release is skipped. A press
    // without movement falls through and clicks, which is how a table is picked in set-up.
    if (m_moved && dragging()) {
        m_moved = false;
        setDown(false);
        Q_EMIT placed(geometry());
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void TableTile::paintEvent(QPaintEvent*)
{
    // The plan may have replaced its list since the widget was made, so the tile is looked up by
    // key each time and nothing is drawn when it is gone.
    const PlanTile* t = m_plan.tile(m_pkno);
    if (!t)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 2 leaves room for the widest border: half of a 3 pixel pen falls outside the
    // path.
    const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -2);
    // The radius stops at half the shorter side, where the ends are fully round. A 60 x 40 tile
    // has a 56 x 36 body, so a tbtype of 30 is drawn as 18.
    const qreal radius = std::min<qreal>(t->tbtype, std::min(body.width(), body.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, colourOf(t->colour));
    // The selection mark on the touch surface's border.
    QPen border(Qt::NoPen);
    if (t->mark == TileMark::Picked)
        border = QPen(QColor(255, 0, 0), 2);
    else if (t->mark == TileMark::Chosen)
        border = QPen(QColor(0, 0, 255), 3);
    else if (t->mark == TileMark::Joining)
        border = QPen(QColor(0, 255, 0), 3);
    else
        border = QPen(QColor(90, 90, 90), 1);
    p.setPen(border);
    p.drawPath(shape);
    // The elapsed-time bar along the bottom; it may run past the tile.
    if (t->barWidth > 0)
        p.fillRect(QRectF(body.left(), body.bottom() - 6, std::min<qreal>(t->barWidth, body.width()), 5),
                   t->share > 1 ? QColor(200, 0, 0) : QColor(0, 120, 215));
    // An empty font name or a size of 0 keeps the window's own font for that part.
    QFont f = font();
    if (!t->font.name.isEmpty())
        f.setFamily(t->font.name);
    if (t->font.size > 0)
        f.setPointSize(t->font.size);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    QStringList lines{t->caption};
    if (!t->tbintime.isEmpty())
        lines << t->tbintime;
    if (t->showsState) {
        lines << t->tbinpno;
        if (!t->tbnowcond.isEmpty())
            lines << t->tbnowcond;
    }
    // The text area ends 10 pixels above the body's bottom, clear of the time bar, which takes up
    // the last 6.
    p.drawText(body.adjusted(4, 4, -4, -10), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, lines.join(u'\n'));
    // The two warning lights and the printed mark in the top corners.
    qreal x = body.right() - 16;
    // The position moves on even for a light that is off, so each light keeps its own place. On a
    // 60 pixel wide tile the centres lie at 42 and 26.
    for (bool on : {t->notelight, t->notelight2}) {
        if (on) {
            p.setBrush(QColor(255, 140, 0));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(x, body.top() + 10), 6, 6);
        }
        x -= 16;
    }
    if (t->prnlight) {
        QFont small = font();
        small.setPointSize(9);
        p.setFont(small);
        // A pen has to be set again here, because a lit lamp above leaves the painter without one
        // and the text would not show.
        p.setPen(QColor(0, 90, 0));
        p.drawText(QPointF(body.left() + 6, body.top() + 14), QStringLiteral("印"));
    }
    if (!t->opuser.isEmpty()) {
        QFont small = font();
        small.setPointSize(8);
        p.setFont(small);
        p.setPen(QColor(120, 0, 0));
        p.drawText(body.adjusted(4, 0, -4, -8), Qt::AlignBottom | Qt::AlignLeft, t->opuser);
    }
}

// ---- the screen -----------------------------------------------------------------------

framework::StdForms* openTouchWindow(framework::FormEnv& env, const QString& name, const QVariantList& args)
{
    // Null tells the caller that no window was opened: there is no registry, the form could not be
    // made, or its start was refused.
    framework::ScreenRegistry* registry = env.registry;
    if (!registry)
        return nullptr;
    // With a visible MDI area the registry places the window; only without one does this function
    // make and show it as a full screen window.
    if (env.mdiArea && env.mdiArea->isVisible())
        return registry->open(env, name, args);
    // The pointer owns the form until start() has succeeded, so a refused start destroys it on
    // return.
    std::unique_ptr<framework::StdForms> form = registry->make(env, name, args);
    if (!form || !form->start(args))
        return nullptr;
    // From here on the window has no owner in C++ and no parent; deleteOnRelease makes it delete
    // itself when it is released.
    framework::StdForms* f = form.release();
    f->deleteOnRelease = true;
    // Changing the parent hides a widget, so the show has to come after it.
    f->setParent(nullptr, Qt::Window);
    f->showFullScreen();
    return f;
}

TsPlan::TsPlan(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("tsplan"))
{
    setWindowTitle(QStringLiteral("桌位"));
    function = kTablePlanFunction;
    setContextMenuPolicy(Qt::NoContextMenu);
}

TsPlan::~TsPlan() = default;

void TsPlan::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

// Null when no tile with this key is on screen.
TableTile* TsPlan::tileWidget(int pkno) const { return m_tiles.value(pkno); }

void TsPlan::tell(const store::Status& s)
{
    // Only a failed status is shown, so results can be passed in without a check. It needs
    // m_windows, which exists from load() on.
    if (!s)
        m_windows->tell(s.message());
}

void TsPlan::load()
{
    const TouchSettings ts(g());
    // The dialogs come first because the plan keeps a reference to them and both live as long as
    // the screen.
    m_windows = std::make_unique<TableWindows>(this, env().store);
    m_plan = std::make_unique<TablePlan>(env().store, planSettings(g(), ts), *m_windows);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timer1"));
    m_timer->setInterval(kRefreshMsecs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        tell(m_plan->refresh());
        showPlan();
    });
    // The plan decides when the refresh rests, for instance during a touch, but the timer belongs
    // to the screen; this hook joins the two.
    m_plan->hooks.timer = [this](bool on) {
        if (on)
            m_timer->start();
        else
            m_timer->stop();
    };
    m_plan->hooks.countOrder = [this](TouchHost& host) { return countAsSold(g(), env().store, host); };
    m_plan->hooks.openOrder = [this](const OrderOpening& o, const std::function<void()>& closed) { openOrder(o, closed); };
    const QString home = g().home;
    // Settings and home are captured by value, since ts is a local of load() and the hook runs
    // long after it returns.
    m_plan->hooks.startViewer = [ts, home] { (void)startSecondScreenViewer(ts, home); };  // best-effort
    build();
    const QStringList areas = m_plan->areas();
    // The first area is shown at the start; with no areas yet an empty name is passed and a table
    // can still be added in set-up.
    tell(m_plan->showArea(areas.isEmpty() ? QString() : areas.first()));
    showAreas();
    showPlan();
    m_timer->start();
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void TsPlan::openOrder(const OrderOpening& o, const std::function<void()>& closed)
{
    StdForms* form = openTouchWindow(env(), QStringLiteral("tssales"), {kTouchSalesFunction.pad, kTouchSalesFunction.bar});
    auto* sales = qobject_cast<TsSales*>(form);
    // When no sales window came up, closed() must still be called: the plan waits for it to give
    // the table's claim back and restart its timer.
    if (!sales) {
        closed();
        showPlan();
        return;
    }
    // The table's sales screen goes back to this plan by closing, not by a
    // second plan; its table button names the table being ordered for.
    if (auto* tables = sales->findChild<QPushButton*>(QStringLiteral("tables"))) {
        tables->setEnabled(false);
        tables->setText(tables->text() + u' ' + o.tableno.trimmed());
    }
    store::Store& st = env().store;
    // A refusal is told, but the sales window stays open and shows what its host then holds.
    tell(takeUpOrder(st, sales->desk().host(), o.tableno));
    if (!sales->desk().host().fgetkey2.isEmpty())
        (void)sales->desk().setCustomer(sales->desk().host().fgetkey2);  // shown
    // The window was started before the order was in its host, so totals and display have to be
    // brought up to date afterwards.
    sales->desk().recount();
    sales->showHost();
    // The handler runs after this function has returned, when the reference o may be gone, so it
    // works on copies of the table number and of closed.
    const QString table = o.tableno;
    // The order is put down before closed() runs, so it is stored while the table is still
    // claimed, and the tile drawn afterwards shows its new state. The host is read here because
    // the window deletes itself once released.
    connect(sales, &StdForms::released, this, [this, sales, table, closed, &st] {
        tell(putDownOrder(st, sales->desk().host(), table));
        closed();
        showPlan();
    });
}

void TsPlan::build()
{
    const bool en = g().english();
    QFont base = font();
    base.setPointSize(13);
    setFont(base);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    // ---- top: areas, commands, run, set-up, quit ------------------------
    auto* top = new QHBoxLayout;
    m_areas = new QWidget(this);
    m_areas->setObjectName(QStringLiteral("areas"));
    new QHBoxLayout(m_areas);
    m_areas->layout()->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_areas);
    top->addStretch();
    for (const CommandButton& c : kCommands) {
        // Area tiles know only ordering, clearing and moving, so the other four commands get no
        // button.
        if (m_plan->settings().areaTiles && c.command != PlanCommand::Order && c.command != PlanCommand::Clear && c.command != PlanCommand::Move)
            continue;
        auto* b = bigButton(this, QStringLiteral("cmd%1").arg(int(c.command)), store::uiText(en, c.chinese, c.english));
        b->setCheckable(true);
        b->setProperty("command", int(c.command));
        // The click toggles the button by itself; showPlan() then checks exactly the button of the
        // plan's command. That keeps a single one down, even when the active one is touched again.
        connect(b, &QPushButton::clicked, this, [this, c] {
            m_plan->setCommand(c.command);
            showPlan();
        });
        m_commands.append(b);
        top->addWidget(b);
    }
    m_run = bigButton(this, QStringLiteral("run"), store::uiText(en, "執行", "Run"));
    connect(m_run, &QPushButton::clicked, this, [this] {
        // Only commands that gather tables first are run from here; Order, Move and Split act on
        // the touch itself, and showPlan() disables the button for them.
        switch (m_plan->command()) {
        case PlanCommand::Clear: tell(m_plan->clearChosen()); break;
        case PlanCommand::Keep: tell(m_plan->keepChosen()); break;
        case PlanCommand::Bind:
        case PlanCommand::BindForPayment: tell(m_plan->bindChosen()); break;
        default: break;
        }
        showPlan();
    });
    top->addWidget(m_run);
    auto* setup = bigButton(this, QStringLiteral("setup"), store::uiText(en, "桌位設定", "Set up"));
    setup->setCheckable(true);
    setup->setVisible(!m_plan->settings().areaTiles);
    connect(setup, &QPushButton::toggled, this, [this](bool on) {
        m_plan->prunmode = on ? 1 : 0;
        m_plan->pTablemove = m_plan->pTablesize = false;
        // A tick would call showPlan(), which puts a tile being dragged back to its stored place
        // and overwrites fields being typed. Leaving set-up goes through setCommand(), which
        // restarts the timer.
        if (on)
            m_timer->stop();
        else
            m_plan->setCommand(PlanCommand::Order);
        showPlan();
    });
    top->addWidget(setup);
    auto* quit = bigButton(this, QStringLiteral("quit"), store::uiText(en, "離開", "Quit"));
    connect(quit, &QPushButton::clicked, this, &TsPlan::release);
    top->addWidget(quit);
    outer->addLayout(top);

    // ---- middle: the plan, and the set-up fields beside it ---------------
    auto* middle = new QHBoxLayout;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("planarea"));
    m_tablectn = new QWidget;
    m_tablectn->setObjectName(QStringLiteral("tablectn"));
    m_tablectn->setAutoFillBackground(true);
    scroll->setWidget(m_tablectn);
    // The canvas is sized by showPlan() to hold the outermost tile, and the scroll area scrolls
    // over it instead of stretching it.
    scroll->setWidgetResizable(false);
    middle->addWidget(scroll, 1);

    m_setup = new QWidget(this);
    m_setup->setObjectName(QStringLiteral("setupfields"));
    auto* grid = new QGridLayout(m_setup);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* captions[][2] = {{"形狀", "Shape"}, {"寬度", "Width"}, {"高度", "Height"}, {"顏色", "Colour"}, {"字型", "Font"},
                                 {"桌號", "Table"}, {"名稱", "Name"}, {"序號", "No."},   {"左邊", "Left"},   {"上邊", "Top"}};
    // The index is the number in getkey2 to getkey11, laid out two to a row. For i = 7 the caption
    // is entry 5, "Table", in row 2, with its label in column 2 and its field in column 3.
    for (int i = 2; i <= 11; ++i) {
        const int row = (i - 2) / 2, col = ((i - 2) % 2) * 2;
        grid->addWidget(new QLabel(store::uiText(en, captions[i - 2][0], captions[i - 2][1]), m_setup), row, col);
        auto* e = new QLineEdit(m_setup);
        e->setObjectName(QStringLiteral("getkey%1").arg(i));
        e->setMaximumWidth(110);
        e->setReadOnly(i == 9);   // the table's sequence number is its key
        grid->addWidget(e, row, col + 1);
        m_getkey[i] = e;
    }
    auto* move = bigButton(m_setup, QStringLiteral("tablemove"), store::uiText(en, "移動", "Move"));
    auto* size = bigButton(m_setup, QStringLiteral("tablesize"), store::uiText(en, "大小", "Size"));
    auto* save = bigButton(m_setup, QStringLiteral("savelayout"), store::uiText(en, "儲存", "Save"));
    move->setCheckable(true);
    size->setCheckable(true);
    auto* add = bigButton(m_setup, QStringLiteral("addtable"), store::uiText(en, "新增桌位", "Add table"));
    auto* remove = bigButton(m_setup, QStringLiteral("removetable"), store::uiText(en, "撤桌", "Remove"));
    grid->addWidget(move, 5, 0, 1, 2);
    grid->addWidget(size, 5, 2, 1, 2);
    grid->addWidget(save, 6, 0, 1, 2);
    grid->addWidget(remove, 6, 2, 1, 2);
    grid->addWidget(new QLabel(store::uiText(en, "區域", "Area"), m_setup), 7, 0);
    m_newArea = new QLineEdit(m_setup);
    m_newArea->setObjectName(QStringLiteral("newarea"));
    m_newArea->setMaximumWidth(110);
    grid->addWidget(m_newArea, 7, 1);
    grid->addWidget(add, 7, 2, 1, 2);
    // The area buttons are rebuilt too, as the new table may be the first of its area.
    connect(add, &QPushButton::clicked, this, [this] {
        tell(m_plan->addTable(m_newArea->text()));
        showAreas();
        showPlan();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        tell(m_plan->removeTable());
        showPlan();
    });
    // The fields are typed on the keypad as on every touch window.
    auto* keypad = new TouchKeypad(m_setup);
    for (int i = 2; i <= 11; ++i)
        if (i != 9)
            keypad->serve(m_getkey[i]);
    keypad->serve(m_newArea);
    grid->addWidget(keypad, 8, 0, 1, 4);
    grid->setRowStretch(9, 1);
    // Move and size exclude each other: switching one on unchecks the other, whose own handler
    // then clears its flag in the plan. Switching off touches only its own flag, so the two
    // handlers do not call each other in a circle.
    connect(move, &QPushButton::toggled, this, [this, size](bool on) {
        m_plan->pTablemove = on;
        if (on)
            size->setChecked(false);
    });
    connect(size, &QPushButton::toggled, this, [this, move](bool on) {
        m_plan->pTablesize = on;
        if (on)
            move->setChecked(false);
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // The plan saves from its own getkey array, so the typed texts have to be copied there
        // first; showPlan() afterwards writes the plan's values back into the fields.
        for (int i = 2; i <= 11; ++i)
            m_plan->getkey[i] = m_getkey[i]->text();
        tell(m_plan->saveLayoutFields());
        showPlan();
    });
    middle->addWidget(m_setup);
    outer->addLayout(middle, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    outer->addWidget(m_status);
    fingerFriendly(this);
}

void TsPlan::showAreas()
{
    auto* row = static_cast<QHBoxLayout*>(m_areas->layout());
    for (QPushButton* b : m_areas->findChildren<QPushButton*>())
        delete b;
    for (const QString& a : m_plan->areas()) {
        auto* b = bigButton(m_areas, QStringLiteral("area_") + a, a);
        b->setCheckable(true);
        b->setChecked(a == m_plan->pnowareano);
        connect(b, &QPushButton::clicked, this, [this, a] {
            tell(m_plan->showArea(a));
            m_plan->setCommand(PlanCommand::Order);
            showAreas();
            showPlan();
        });
        row->addWidget(b);
    }
    fingerFriendly(m_areas);
}

void TsPlan::showPlan()
{
    const bool en = g().english();
    QSet<int> shown;
    QSize extent(400, 300);
    const int least = fingerPixels(kFingerMm, this);
    for (const PlanTile& t : m_plan->tiles()) {
        // Widgets are matched to tiles by key and reused, so a refresh changes them in place and
        // connects the signals only once.
        TableTile* w = m_tiles.value(t.ppkno);
        if (!w) {
            w = new TableTile(m_tablectn, *m_plan, t.ppkno);
            // The handlers keep the key alone, because t refers into a list that the plan may
            // rebuild.
            const int pkno = t.ppkno;
            connect(w, &QAbstractButton::clicked, this, [this, pkno] {
                (void)m_plan->touch(pkno);  // shown
                showPlan();
            });
            connect(w, &TableTile::placed, this, [this, pkno](const QRect& g) {
                tell(m_plan->placeTable(pkno, g));
                showPlan();
            });
            m_tiles.insert(t.ppkno, w);
        }
        QRect g = t.geometry;
        // Only the widget is enlarged to a touchable size; the plan keeps its stored geometry.
        // With a least side of 40, a 30 x 60 table is shown as 40 x 60.
        g.setSize(g.size().expandedTo(QSize(least, least)));
        w->setGeometry(g);
        w->show();
        w->update();
        shown.insert(t.ppkno);
        // The canvas grows to the furthest tile plus a margin of 20, starting from 400 x 300. A
        // tile at (500, 100) of 100 x 80 has its right edge at 599 and its bottom at 179, which
        // gives 619 x 300.
        extent = extent.expandedTo(QSize(g.right() + 20, g.bottom() + 20));
    }
    // Tiles the plan no longer lists, after a change of area or a removal, lose their widget.
    // erase() returns the next entry, so the iterator advances only in the other branch.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (!shown.contains(it.key())) {
            delete it.value();
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    m_tablectn->resize(extent);
    // The buttons follow the plan rather than the last click, since the plan can change its
    // command on its own.
    for (QPushButton* b : m_commands)
        b->setChecked(b->property("command").toInt() == m_plan->pcmdtype);
    const PlanCommand c = m_plan->command();
    m_run->setEnabled(m_plan->prunmode == 0 && (c == PlanCommand::Clear || c == PlanCommand::Keep || c == PlanCommand::Bind || c == PlanCommand::BindForPayment));
    m_setup->setVisible(m_plan->prunmode >= 1);
    // The shown area is only a suggestion: a name already typed stays, and an emptied field is
    // filled again at the next call.
    if (m_newArea->text().isEmpty())
        m_newArea->setText(m_plan->pnowareano);
    // The plan's values win: text typed but not yet taken over by Save is replaced here.
    for (int i = 2; i <= 11; ++i)
        if (m_getkey[i])
            m_getkey[i]->setText(m_plan->getkey[i]);
    // Set-up takes precedence over the command. Move gives a hint only once its first table is
    // chosen, that is while poldpkno is not 0; Order and Split give none.
    QString hint;
    if (m_plan->prunmode >= 1)
        hint = store::uiText(en, "桌位設定: 點選桌位後修改欄位,或以移動、大小拖曳桌位", "Set-up: touch a table, then edit its fields or drag it");
    else if (c == PlanCommand::Move && m_plan->poldpkno != 0)
        hint = store::uiText(en, "換桌: 請點選要換入的空桌 (原桌 ", "Move: touch the free table to move to (from ") + m_plan->pOldtableno + u')';
    else if (c == PlanCommand::Clear || c == PlanCommand::Keep || c == PlanCommand::Bind || c == PlanCommand::BindForPayment)
        hint = store::uiText(en, "點選桌位後按 執行", "Touch the tables, then Run");
    m_status->setText(store::uiText(en, "區域 ", "Area ") + m_plan->pnowareano + QStringLiteral("   ") + hint);
}

} // namespace vn::touch
