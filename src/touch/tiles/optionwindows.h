#pragma once
// The option windows of the touch screen, finger-sized: `tsbomadd1` (a
// goods' sizes, taste groups and tastes) and `tsbomadd2` (its package groups
// and items), in their hand-held forms `mtsbomadd1` and `mtsbomadd2` with
// fewer and larger buttons, and the quantity keypads `tqtyadd` and
// `mtqtyadd`. Each touch goes to the option engine (kindbuttons.h,
// optionbuttons.h); the windows only show its rows and texts.
//
// `run` shows a window until it closes (exec); tests replace it with a
// function that touches the window's buttons and returns.

#include "touch/tiles/buttonrows.h"
#include "touch/tiles/optionbuttons.h"

#include <functional>

class QDialog;
class QWidget;

namespace vn::store {
class Store;
}

namespace vn::touch {

class TouchMarks;

class TouchOptionWindows : public OptionWindows, public OptionDialogs {
public:
    struct Decimals {
        int cPridec = 0, cQtydec = 0, cAmodec = 0;
    };
    TouchOptionWindows(QWidget* parent, store::Store& st, const TouchMarks& marks, const ButtonDefaults& defaults,
                       Decimals decimals);

    std::function<void(QDialog&)> run;

    OptionChoice sizesAndTastes(const OptionRequest& request, bool handHeld) override;
    OptionChoice packageItems(const OptionRequest& request, bool handHeld) override;
    void tell(const QString& message) override;
    int quantity(int start, bool handHeld) override;

    // The window under way while `run` shows it (tests read its rows).
    const OptionWindow* current() const { return m_current; }

private:
    OptionWindow windowFor(const OptionRequest& request, bool handHeld) const;
    OptionChoice show(OptionWindow& w, bool package, const QString& goodname);
    QWidget* m_parent;
    store::Store& m_store;
    const TouchMarks& m_marks;
    ButtonDefaults m_defaults;
    Decimals m_decimals;
    OptionWindow* m_current = nullptr;
};

} // namespace vn::touch
