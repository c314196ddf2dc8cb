#pragma once
// `tssales`: the touch sales screen, full screen: the customer field with
// the on-screen keypad and a finger-sized customer picker, the order lines
// (dragged to scroll), the current line and the totals, the pages of goods
// tiles with their kinds and pager, and the screen's own commands. Every
// touch goes to the desk (salesdesk.h); the widgets only show its host.

#include "framework/stdforms.h"
#include "touch/devices/devices.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;
class QAbstractTableModel;

namespace vn::touch {

class SalesDesk;
class TouchWindows;
class MenuWindows;
class TouchKeypad;
class HoldButton;
class KindsLayout;
class MenuPageLayout;

class TsSales : public framework::StdForms {
    Q_OBJECT
public:
    explicit TsSales(framework::FormEnv& env);
    ~TsSales() override;

    // How the screen makes its serial devices (the station's ports; tests: recording ones).
    static std::function<TouchDevices()>& devices();

    SalesDesk& desk() { return *m_desk; }
    TouchWindows& windows() { return *m_windows; }
    // The kinds layout's panel when the touch settings choose it, else null.
    KindsLayout* kindsLayout() const { return m_kindsLayout; }
    MenuWindows& menuWindows() { return *m_menuWindows; }
    // Shows the host's fields, the lines and the tiles again.
    void showHost();

protected:
    void load() override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void build();
    void showTiles();
    void showKinds();
    void pickCustomer();
    QGridLayout* buildSlots();
    // A number typed on a keypad window; nullopt when cancelled.
    std::optional<QString> askNumber(const QString& name, const QString& caption, const QString& value);
    std::unique_ptr<TouchWindows> m_windows;
    std::unique_ptr<MenuWindows> m_menuWindows;
    std::unique_ptr<SalesDesk> m_desk;
    QLineEdit* m_customer = nullptr;
    QPushButton* m_taxKind = nullptr;      // the invoice kind (getkey11)
    QLineEdit* m_input = nullptr;          // the entry panel's input field
    QList<QPushButton*> m_slotButtons;     // the selection slots
    QLabel* m_customerName = nullptr;
    QTableView* m_lines = nullptr;
    QAbstractTableModel* m_model = nullptr;
    TouchKeypad* m_keypad = nullptr;
    QList<HoldButton*> m_tileButtons;
    QList<QPushButton*> m_kindButtons;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_pageLabel = nullptr;
    KindsLayout* m_kindsLayout = nullptr;
    MenuPageLayout* m_menuPages = nullptr;   // the menu-page layout, when the settings choose it
    QHash<QString, QLabel*> m_fields;     // by role: stextbox1, getkey6 …
    int m_kindOffset = 0;
    std::function<int(const QString&)> m_previousMessages;
};

} // namespace vn::touch
