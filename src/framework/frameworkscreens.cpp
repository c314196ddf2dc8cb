/*
 * Fills the registry with factories that build each of the framework's screens on demand from the
 * caller's FormEnv.
 */
#include "framework/frameworkscreens.h"

#include "framework/entryfields.h"
#include "framework/pickforms.h"
#include "framework/picker.h"
#include "framework/registry.h"

namespace vn::framework {

void registerScreens(ScreenRegistry& registry)
{
    registry.add(QStringLiteral("vncalendar"), [](FormEnv& env) { return std::make_unique<VnCalendar>(env); });
    registry.add(QStringLiteral("lookphrase"), [](FormEnv& env) { return std::make_unique<LookPhrase>(env); });
    registry.add(QStringLiteral("showphoto"), [](FormEnv& env) { return std::make_unique<ShowPhoto>(env); });
    // Order matters here: an area's own phrase picker stays in force only if it was registered
    // before this call, since the other three names are added without such a test.
    if (!registry.contains(QStringLiteral("seekphra")))
        registry.add(QStringLiteral("seekphra"), [](FormEnv& env) {
            return std::make_unique<PickerForm>(
                env, QStringLiteral("片語選擇視窗"), QStringLiteral("phrase_sv"),
                QList<PickerColumn>{{QStringLiteral("phrasename"), QStringLiteral("片  語  內  容")},
                                    {QStringLiteral("phraseno"), QStringLiteral("代號")}});
        });
}

} // namespace vn::framework
