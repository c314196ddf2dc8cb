#include "clinic/clinicscreens.h"

#include "clinic/calendarform.h"
#include "clinic/counterform.h"
#include "clinic/registrationform.h"
#include "clinic/rgtimeform.h"
#include "framework/registry.h"

namespace vn::clinic {

void registerScreens(framework::ScreenRegistry& registry)
{
    using framework::Modality;
    registry.add(QStringLiteral("rgtime"), [](framework::FormEnv& e) { return std::make_unique<RgtimeForm>(e); },
                 framework::MenuPosition{17, 2}, Modality::Modeless);
    registry.add(QStringLiteral("output4"), [](framework::FormEnv& e) { return std::make_unique<CounterForm>(e); },
                 framework::MenuPosition{17, 3}, Modality::Modal);
    registry.add(QStringLiteral("ctmreg"), [](framework::FormEnv& e) { return std::make_unique<RegistrationForm>(e); },
                 framework::MenuPosition{17, 4}, Modality::Modal);
    registry.add(QStringLiteral("calendar"), [](framework::FormEnv& e) { return std::make_unique<CalendarForm>(e); }, std::nullopt,
                 Modality::Modal);
}

} // namespace vn::clinic
