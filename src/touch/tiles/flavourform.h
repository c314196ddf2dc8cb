#pragma once
// The menu-page layout's windows on the touch screen: `qtyadd` (a quantity
// on the keypad) and `flavorform` (the flavour sets of an item, one set at a
// time on 35 flavour buttons, with the chosen names shown beneath). The
// window keeps its choice in a FlavourWindowState; every touch on it goes
// to the flavour button's function.

#include "touch/tiles/menupagegoods.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace vn::touch {

class ButtonRowView;

class MenuPageWindows : public MenuPageDialogs {
public:
    MenuPageWindows(QWidget* parent, TouchHost& host, const MenuPageData& data);

    // Shows a window until it closes (exec); tests touch its buttons instead.
    std::function<void(QDialog&)> run = [](QDialog& d) { d.exec(); };

    Decimal qtyadd(const Decimal& start) override;
    FlavourAnswer flavorform(const FlavourRequest& request) override;

private:
    QWidget* m_parent;
    TouchHost& m_host;
    const MenuPageData& m_data;
};

// The flavour window itself: the item's flavour sets, the set shown, and
// the buttons "上一組"/"下一組" between them.
class FlavourForm : public QDialog {
    Q_OBJECT
public:
    FlavourForm(TouchHost& host, const MenuPageData& data, const FlavourRequest& request, QWidget* parent = nullptr);

    FlavourWindowState& state() { return m_state; }
    const QStringList& sets() const { return m_sets; }
    int setShown() const { return m_set; }
    // Shows set `i` (from 0) of the item's sets.
    void showSet(int i);
    // A touch on flavour button `slot`.
    void touch(int slot);
    ButtonRowView* buttons() const { return m_view; }

private:
    void showState();
    TouchHost& m_host;
    const MenuPageData& m_data;
    FlavourWindowState m_state;
    QStringList m_sets;
    int m_set = 0;
    ButtonRowView* m_view = nullptr;
    QLabel* m_setName = nullptr;
    QLabel* m_chosen = nullptr;
    QPushButton* m_prevSet = nullptr;
    QPushButton* m_nextSet = nullptr;
};

} // namespace vn::touch
