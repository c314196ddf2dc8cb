#pragma once
// The menu goods buttons' own windows on the touch sales screen, beside
// TouchWindows: `gettsmenui2`, the combination promotion's companions, one
// finger-sized toggle and quantity field per companion. `run` shows a
// window until it closes; tests replace it.

#include "touch/tiles/menupromotions.h"

#include <QDialog>
#include <functional>

class QWidget;

namespace vn::touch {

class TouchDialogs;

class MenuWindows : public MenuDialogs {
public:
    // Messages go through `messages` (the screen's finger-sized message box).
    MenuWindows(QWidget* parent, TouchDialogs& messages, int qtyDecimals = 0, int priceDecimals = 0)
        : m_parent(parent), m_messages(messages), m_qtyDec(qtyDecimals), m_priDec(priceDecimals)
    {
    }
    std::function<void(QDialog&)> run = [](QDialog& d) { d.exec(); };

    // Confirmed: the rows toggled on take `chkmark` 1 and the quantity typed
    // (a quantity that is not a number above 0 is told and asked again).
    // Cancelled: nothing is taken.
    void gettsmenui2(CompanionOffer& offer) override;

private:
    QWidget* m_parent;
    TouchDialogs& m_messages;
    int m_qtyDec, m_priDec;
};

} // namespace vn::touch
