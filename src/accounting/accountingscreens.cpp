#include "accounting/accountingscreens.h"

#include "accounting/accountingsettings.h"
#include "accounting/cashform.h"
#include "accounting/journalform.h"
#include "accounting/ledgerwindows.h"
#include "framework/registry.h"

namespace vn::accounting {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("acc"), [](framework::FormEnv& env) { return std::make_unique<JournalVoucherForm>(env); },
                 framework::MenuPosition{12, 1}, framework::Modality::Modal);
    registry.add(QStringLiteral("cashacc"), [](framework::FormEnv& env) { return std::make_unique<CashVoucherForm>(env); },
                 framework::MenuPosition{12, 2}, framework::Modality::Modal);
    registry.add(QStringLiteral("setgamark"), [](framework::FormEnv& env) { return std::make_unique<SetGaMark>(env); },
                 framework::MenuPosition{18, 5}, framework::Modality::Modal);
    registry.add(QStringLiteral("trans"), [](framework::FormEnv& env) { return std::make_unique<YearEndWindow>(env); },
                 framework::MenuPosition{15, 1}, framework::Modality::Modal);
    // Opened by the stock recount form's button; the administrator's right is checked on import.
    registry.add(QStringLiteral("accin"), [](framework::FormEnv& env) { return std::make_unique<LedgerImportWindow>(env); });
}

} // namespace vn::accounting
