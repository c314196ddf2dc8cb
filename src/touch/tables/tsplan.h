#pragma once
// `tsplan`: the table plan screen, full screen: the areas, the plan's
// commands, the plan itself with one tile per table (`tablectn`), and in
// set-up the fields of the picked table. Every touch goes to the plan's
// engine (tableplan.h); the widgets only show its tiles. `timer1` refreshes
// the plan while no command waits for more touches; the order touch opens
// the touch sales screen on the table.

#include "framework/stdforms.h"

#include <QAbstractButton>
#include <QHash>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace vn::touch {

class TablePlan;
class TableWindows;
class TableTile;
struct OrderOpening;

// No menu entry: pad 20 + 30, the first bar.
inline constexpr framework::MenuPosition kTablePlanFunction{50, 1};

// Opens the touch window `name` (the plan, a table's order): in the
// desktop's workspace while that is shown, else full screen on its own, as
// on a counter station that runs without the desktop. Null when it did not
// start.
framework::StdForms* openTouchWindow(framework::FormEnv& env, const QString& name, const QVariantList& args);

class TsPlan : public framework::StdForms {
    Q_OBJECT
public:
    explicit TsPlan(framework::FormEnv& env);
    ~TsPlan() override;

    TablePlan& plan() { return *m_plan; }
    TableWindows& windows() { return *m_windows; }
    QTimer* timer1() const { return m_timer; }
    // The tile widget of a table, or null.
    TableTile* tileWidget(int pkno) const;
    // Shows the plan's tiles and state again.
    void showPlan();

protected:
    void load() override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void build();
    void showAreas();
    void openOrder(const OrderOpening& o, const std::function<void()>& closed);
    void tell(const store::Status& s);
    std::unique_ptr<TableWindows> m_windows;
    std::unique_ptr<TablePlan> m_plan;
    QTimer* m_timer = nullptr;
    QWidget* m_areas = nullptr;
    QWidget* m_tablectn = nullptr;
    QWidget* m_setup = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_run = nullptr;
    QList<QPushButton*> m_commands;
    QHash<int, TableTile*> m_tiles;
    QLineEdit* m_getkey[12] = {};
    QLineEdit* m_newArea = nullptr;
};

// One table on the plan: draws its tile and takes its touch; in set-up it
// is moved (or resized) by dragging.
class TableTile : public QAbstractButton {
    Q_OBJECT
public:
    TableTile(QWidget* parent, TablePlan& plan, int pkno);
    int pkno() const { return m_pkno; }

Q_SIGNALS:
    void placed(const QRect& geometry);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool dragging() const;
    TablePlan& m_plan;
    int m_pkno;
    QPoint m_pressed;
    QRect m_start;
    bool m_moved = false;
};

} // namespace vn::touch
