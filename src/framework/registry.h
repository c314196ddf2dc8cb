#pragma once
// The screen registry: menus, desktops and screens open a screen by its
// form name ("ctm", "seekctm", "pctm"), with the pad and bar of a menu entry
// and any further arguments. Each area registers its screens once at start.
//
//   registry.add("ctm", [](FormEnv& e) { return std::make_unique<CtmForm>(e); }, {3, 1}, Modality::Modeless);
//   registry.openFromMenu(env, "ctm", 3, 1);
//   QVariant key = registry.openModal(env, "seekctm", {value, 5, 20});
//
// Names are matched without regard to case.

#include "framework/formenv.h"
#include "framework/stdforms.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>

namespace vn::framework {

enum class Modality { Modal, Modeless };

class ScreenRegistry {
public:
    using Factory = std::function<std::unique_ptr<StdForms>(FormEnv& env)>;
    // A screen made from the arguments it is opened with (a dialog whose
    // form-set name depends on them, such as scr_stdadj).
    using ArgumentFactory = std::function<std::unique_ptr<StdForms>(FormEnv& env, const QVariantList& args)>;
    struct Entry {
        ArgumentFactory make;
        std::optional<MenuPosition> function;   // the menu entry whose rights apply
        Modality modality = Modality::Modal;
    };

    void add(const QString& name, Factory make, std::optional<MenuPosition> function = std::nullopt,
             Modality modality = Modality::Modal);
    void addWithArguments(const QString& name, ArgumentFactory make, std::optional<MenuPosition> function = std::nullopt,
                          Modality modality = Modality::Modal);
    // The function a screen belongs to by its form name, asked for screens
    // whose registration names none (pickers and dialogs have none).
    using FunctionLookup = std::function<std::optional<MenuPosition>(const QString& name, const QVariantList& args)>;
    void setFunctionLookup(FunctionLookup lookup) { m_functionOf = std::move(lookup); }
    bool contains(const QString& name) const;
    // Every registered form name, in lower case and sorted.
    QStringList names() const;
    const Entry* entry(const QString& name) const;

    // Makes the screen (not started); nullptr when no screen has that name.
    std::unique_ptr<StdForms> make(FormEnv& env, const QString& name, const QVariantList& args = {}) const;

    // Opens a screen from a menu entry (two arguments: pad and bar). Modeless
    // screens go into the env's MDI area (or a window of their own) and live
    // until released; modal ones run until released. Returns the screen for
    // a modeless one, nullptr otherwise.
    StdForms* openFromMenu(FormEnv& env, const QString& name, int pad, int bar);
    // Opens a screen with any arguments as a modal screen and answers its
    // return value (a picker's key or "NOSHOW"). A name no screen has, or a
    // screen that does not start, answers an invalid QVariant; `started`,
    // when given, tells whether the screen started.
    QVariant openModal(FormEnv& env, const QString& name, const QVariantList& args = {}, bool* started = nullptr);
    // The same for a modeless screen opened by another screen.
    StdForms* open(FormEnv& env, const QString& name, const QVariantList& args = {});

private:
    StdForms* show(FormEnv& env, std::unique_ptr<StdForms> form, const QVariantList& args);
    QHash<QString, Entry> m_entries;
    FunctionLookup m_functionOf;
};

// The adjust buttons: opens the dialog named by pscrprg, or "Scr_" + the
// form set's name, through `opener` (or the registry when unset); when it
// cannot be opened, cAdjPrgname becomes "Scr_" + the form set's name and the
// general adjustment dialog scr_stdadj opens instead, through the registry
// with cAdjPrgname as its one argument (an opener reads the toolbar's
// cAdjPrgname).
void openAdjustment(StdForms& form, const std::function<bool(const QString& name)>& opener, QString& cAdjPrgname);

// Runs a started modal form until it is released: the env's runModal, or a
// local event loop.
void runModalForm(FormEnv& env, StdForms& form);
// Starts a modal form (made, or kept from its last use and started again as
// new), runs it until it is released and answers its return value; an
// invalid QVariant when it does not start. `started`, when given, tells
// whether it started.
QVariant runModalScreen(FormEnv& env, StdForms& form, const QVariantList& args = {}, bool* started = nullptr);

} // namespace vn::framework
