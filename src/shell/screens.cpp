/*
 * Registers the shell's screens as factories that make a form from the environment when one is
 * asked for. The adjust dialogs and the function lookup go into the same registry, so one call
 * gives it everything this area adds. The user picker needs no class of its own: it is a general
 * picker given a view and two columns.
 */
#include "shell/screens.h"
#include "shell/shelladjust.h"

#include "framework/picker.h"
#include "framework/registry.h"
#include "shell/loginform.h"
#include "shell/printusers.h"
#include "shell/rights.h"
#include "shell/setpassform.h"
#include "shell/usermarkform.h"

namespace vn::shell {

void registerScreens(framework::ScreenRegistry& registry)
{
    reporting::registerAdjustDialogs(registry, adjustDialogs());
    using framework::FormEnv;
    using framework::Modality;
    installFunctionTable(registry);
    registry.add(QStringLiteral("getpass"), [](FormEnv& e) { return std::make_unique<LoginForm>(e); });
    registry.add(QStringLiteral("usermark"), [](FormEnv& e) { return std::make_unique<UserMarkForm>(e); }, std::nullopt,
                 Modality::Modeless);
    registry.add(QStringLiteral("setpass"), [](FormEnv& e) { return std::make_unique<SetPassForm>(e); });
    registry.add(QStringLiteral("seekuser"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("業務選擇視窗"), QStringLiteral("usermark_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("logno"), QStringLiteral("識別碼")},
                                           {QStringLiteral("logname"), QStringLiteral("名稱")}});
    });
    // The print window is opened by the user screen, which hands itself over.
    registry.addWithArguments(QStringLiteral("pusermark"), [](FormEnv& e, const QVariantList& args) {
        // The first argument carries the user screen as a QObject. Without an argument, or with an
        // object of another class, the cast gives null, and that null is handed to the print form.
        return std::make_unique<PUserMarkForm>(e, qobject_cast<UserMarkForm*>(args.value(0).value<QObject*>()));
    });
}

} // namespace vn::shell
