#include "clinic/clinicscreens.h"

#include "clinic/appointmentform.h"
#include "clinic/calendarform.h"
#include "clinic/counterform.h"
#include "clinic/histories.h"
#include "clinic/listpicker.h"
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
    registry.add(QStringLiteral("prectmreg"), [](framework::FormEnv& e) { return std::make_unique<AppointmentForm>(e); },
                 framework::MenuPosition{44, 1}, Modality::Modal);
    // The histories of a patient, opened by the counter with the patient number.
    for (auto [name, pad, bar] : {std::tuple{"ctmreghis", 17, 4}, std::tuple{"ctmhis", 17, 5}})
        registry.addWithArguments(
            QLatin1String(name),
            [history = QString::fromLatin1(name)](framework::FormEnv& e, const QVariantList& args) -> std::unique_ptr<framework::StdForms> {
                const QString ctmno = args.value(0).toString();
                auto list = history == u"ctmhis" ? visitHistory(e.store, ctmno)
                                                 : appointmentHistory(e.store, ctmno, e.g._xtoday.isValid() ? e.g._xtoday : QDate::currentDate());
                HistoryList shown = list ? *list : HistoryList{history};
                auto form = std::make_unique<ListPickerForm>(e, history, shown.caption, shown.headers, shown.columns, QString(), false);
                form->resize(1100, 520);
                return form;
            },
            framework::MenuPosition{pad, bar}, Modality::Modal);
    registry.add(QStringLiteral("calendar"), [](framework::FormEnv& e) { return std::make_unique<CalendarForm>(e); }, std::nullopt,
                 Modality::Modal);
}

} // namespace vn::clinic
