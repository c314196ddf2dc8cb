#include "accounting/accountingscreens.h"

#include "accounting/accountingsettings.h"
#include "accounting/cashform.h"
#include "accounting/chartform.h"
#include "accounting/journalform.h"
#include "accounting/ledgerwindows.h"
#include "accounting/phraseform.h"
#include "accounting/stockvalues.h"
#include "framework/picker.h"
#include "framework/registry.h"

namespace vn::accounting {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("acc"), [](framework::FormEnv& env) { return std::make_unique<JournalVoucherForm>(env); },
                 framework::MenuPosition{12, 1}, framework::Modality::Modal);
    registry.add(QStringLiteral("cashacc"), [](framework::FormEnv& env) { return std::make_unique<CashVoucherForm>(env); },
                 framework::MenuPosition{12, 2}, framework::Modality::Modal);
    // The account pickers: the whole chart, and its summary accounts only.
    struct Picker { const char* name; const char* caption; const char* view; };
    for (const Picker& p : {Picker{"seekitem", "明細科目選擇視窗", "items_sv"}, Picker{"seekitem1", "總科目選擇視窗", "items1_sv"}})
        registry.add(QLatin1String(p.name), [p](framework::FormEnv& env) {
            return std::make_unique<framework::PickerForm>(
                env, QString::fromUtf8(p.caption), QLatin1String(p.view),
                QList<framework::PickerColumn>{{QStringLiteral("itemno"), QStringLiteral("科目代號")},
                                               {QStringLiteral("itemname"), QStringLiteral("科  目  名  稱")}});
        });
    registry.add(QStringLiteral("items"), [](framework::FormEnv& env) { return std::make_unique<ChartForm>(env); },
                 framework::MenuPosition{14, 1}, framework::Modality::Modal);
    registry.add(QStringLiteral("totst"), [](framework::FormEnv& env) { return std::make_unique<StockValuesForm>(env); },
                 framework::MenuPosition{14, 2}, framework::Modality::Modal);
    // The voucher pickers: journal and cash vouchers from a start number.
    for (const Picker& p : {Picker{"seekacc", "傳票選擇視窗", "acc_sv"}, Picker{"seekcashacc", "傳票選擇視窗", "cashacc_sv"}})
        registry.add(QLatin1String(p.name), [p](framework::FormEnv& env) {
            return std::make_unique<framework::PickerForm>(
                env, QString::fromUtf8(p.caption), QLatin1String(p.view),
                QList<framework::PickerColumn>{{QStringLiteral("accno"), QStringLiteral("傳票編號")},
                                               {QStringLiteral("accdate"), QStringLiteral("傳票日期")},
                                               {QStringLiteral("memo"), QStringLiteral("主       要       摘       要")},
                                               {QStringLiteral("tpricea"), QStringLiteral("傳票總金額")}});
        });
    registry.add(QStringLiteral("phrase"), [](framework::FormEnv& env) { return std::make_unique<PhraseForm>(env); },
                 framework::MenuPosition{18, 2}, framework::Modality::Modal);
    registry.add(QStringLiteral("setgamark"), [](framework::FormEnv& env) { return std::make_unique<SetGaMark>(env); },
                 framework::MenuPosition{18, 5}, framework::Modality::Modal);
    registry.add(QStringLiteral("trans"), [](framework::FormEnv& env) { return std::make_unique<YearEndWindow>(env); },
                 framework::MenuPosition{15, 1}, framework::Modality::Modal);
    // Opened by the stock recount form's button; the administrator's right is checked on import.
    registry.add(QStringLiteral("accin"), [](framework::FormEnv& env) { return std::make_unique<LedgerImportWindow>(env); });
}

} // namespace vn::accounting
