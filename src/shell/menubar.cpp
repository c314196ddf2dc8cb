#include "shell/menubar.h"

#include "core/init.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "shell/captionfont.h"

#include <QCursor>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace vn::shell {

namespace {

struct MenuContext {
    const MenuVariant* variant = nullptr;
    framework::FormEnv* env = nullptr;
    RightsAnswer rights;
    MenuActions actions;
};

// Fills `menu` with the items of one popup when it is first about to show:
// a start shows none of the bar's menus, and building every item of every
// popup took longer than the rest of the bar. Sub-popups are filled from the
// same list in their turn. Every showing of the menu sets its actions'
// availability anew.
void fillMenuWhenShown(QMenu* menu, const QList<MenuItem>& all, const QString& popup, const std::shared_ptr<MenuContext>& ctx)
{
    auto bound = std::make_shared<QList<std::pair<QAction*, MenuItem>>>();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, all, popup, ctx, bound, filled = false]() mutable {
        if (!filled) {
            filled = true;
            for (const MenuItem& item : all) {
                if (item.popup != popup)
                    continue;
                if (item.kind == MenuItemKind::Separator) {
                    menu->addSeparator();
                    continue;
                }
                QAction* action = nullptr;
                if (item.kind == MenuItemKind::SubPopup) {
                    QMenu* sub = menu->addMenu(item.prompt);
                    fillMenuWhenShown(sub, all, item.opens, ctx);
                    action = sub->menuAction();
                } else {
                    action = menu->addAction(item.prompt);
                    QObject::connect(action, &QAction::triggered, menu, [ctx, item] {
                        (void)chooseItem(item, ctx->variant, *ctx->env, ctx->rights, ctx->actions);  // unused
                    });
                }
                bound->append({action, item});
            }
        }
        for (auto& [action, item] : *bound)
            action->setEnabled(isAvailable(item, ctx->env->g, ctx->rights, ctx->env->registry));
    });
}

} // namespace

void openHelpSource(framework::FormEnv& env)
{
    const QString path = env.g.helpSource.isEmpty() ? core::helpvnPath(env.g) : env.g.helpSource;
    if (path.isEmpty()) {
        core::msgbox(env.g, core::missingHelpMessage(env.g));
        return;
    }
    env.desktop.openFile(path, 0);
}

void buildMenuBar(QMenuBar& bar, const MenuVariant& variant, framework::FormEnv& env, RightsAnswer rights,
                  MenuActions actions)
{
    bar.clear();
    bar.setNativeMenuBar(false);
    // Pads of Han text, as the desktop's captions, are laid out without
    // shaping. The font is set before the pads are added: a bar whose font
    // changes lays all its pads out again.
    const bool han = std::all_of(variant.pads.cbegin(), variant.pads.cend(),
                                 [](const MenuPad& pad) { return needsNoShaping(pad.prompt); });
    QFont padFont = bar.font();
    padFont.setStyleStrategy(han ? QFont::PreferNoShaping : QFont::PreferDefault);
    bar.setFont(padFont);
    auto ctx = std::make_shared<MenuContext>(MenuContext{&variant, &env, std::move(rights), std::move(actions)});
    for (const MenuPad& pad : variant.pads) {
        QMenu* menu = bar.addMenu(pad.prompt);
        menu->setObjectName(pad.popup);
        fillMenuWhenShown(menu, variant.items, pad.popup, ctx);
    }
    bar.setVisible(true);
}

void installMainMenu(QMainWindow& window, framework::FormEnv& env, RightsAnswer rights, MenuActions actions)
{
    if (!actions.openHelp)
        actions.openHelp = [&env] { openHelpSource(env); };
    buildMenuBar(*window.menuBar(), chooseMenuVariant(env.g), env, std::move(rights), std::move(actions));
}

QMenu* buildShortcutPopup(const QString& name, framework::FormEnv& env, RightsAnswer rights, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    auto ctx = std::make_shared<MenuContext>(MenuContext{nullptr, &env, std::move(rights), {}});
    fillMenuWhenShown(menu, shortcutPopup(name), name, ctx);
    return menu;
}

void popUpShortcut(const QString& name, framework::FormEnv& env, RightsAnswer rights)
{
    std::unique_ptr<QMenu> menu(buildShortcutPopup(name, env, std::move(rights)));
    menu->exec(QCursor::pos());
}

} // namespace vn::shell
