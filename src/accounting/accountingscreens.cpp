/*
 * Registers the ledger's screens under their form names, so that the program can open them by
 * name. `registerScreens` hands the registry a factory per screen, mostly a lambda that builds the
 * form from the `FormEnv` it is given, and for some screens a menu position and a modal flag.
 * Pickers and browse lists need no class of their own: they are described by captions, column
 * names and a view, and the browse lists get their rows from the view definitions built at the
 * top. Groups of screens kept elsewhere are added through their own register functions.
 */
#include "accounting/accountingscreens.h"
#include "accounting/accountingadjust.h"

#include "accounting/accountingsettings.h"
#include "accounting/bookwindows.h"
#include "accounting/cashform.h"
#include "accounting/chartform.h"
#include "accounting/chartwindows.h"
#include "accounting/journalform.h"
#include "accounting/ledgerwindows.h"
#include "accounting/modelform.h"
#include "accounting/modelwindows.h"
#include "accounting/partyitemsform.h"
#include "accounting/phraseform.h"
#include "accounting/stockvalues.h"
#include "accounting/voucherwindows.h"
#include "accounting/transferform.h"
#include "core/pictures.h"
#include "framework/browselist.h"
#include "framework/picker.h"
#include "store/viewdef.h"
#include "framework/registry.h"

namespace vn::accounting {

namespace {

// Every voucher header of `table` ("acc", "cashacc") for its browse list.
store::ViewDef voucherBrowseSet(const QString& table)
{
    // The stated return type makes a finished string of the concatenation; under Qt's string
    // builder a deduced type could refer to temporaries that are gone when the lambda returns.
    auto field = [&](const char* f) -> QString { return table + u'.' + QLatin1String(f); };
    // Dates are stored as ISO text, so sorting by the stored field orders them as dates.
    return framework::BrowseList::sortable(store::ViewBuilder(QStringLiteral("ga"), table + QStringLiteral("_brs"), QStringLiteral("ga.") + table)
                                               .field("accno", "C(10)", field("accno"))
                                               .field("accdate", "D", field("accdate"))
                                               .field("indate", "D", field("indate"))
                                               .field("memo", "C(50)", field("memo"))
                                               .field("pno", "N(5,0)", field("pno"))
                                               .field("titleno", "C(10)", field("titleno"))
                                               .field("tpricea", "N(14,2)", field("tpricea"))
                                               .field("tpriceb", "N(14,2)", field("tpriceb"))
                                               .build());
}

} // namespace

// The table name gives both the source and the name of the set: "cashacc" reads `ga.cashacc` and
// is called `cashacc_brs`.
store::ViewDef cashVoucherBrowseSet() { return voucherBrowseSet(QStringLiteral("cashacc")); }
// Same columns as the cash set, read from `ga.acc` under the name `acc_brs`, so a field added to
// the shared builder appears in both sets.
store::ViewDef journalVoucherBrowseSet() { return voucherBrowseSet(QStringLiteral("acc")); }

// The widths given here are those of the model number and name; `lookmodelbrs` below refers to
// these two fields by name, so renaming one means changing both places.
store::ViewDef modelBrowseSet()
{
    return framework::BrowseList::sortable(store::ViewBuilder("sg", "model_brs", "sg.model")
                                               .field("modelno", "C(5)", "model.modelno")
                                               .field("mname", "C(40)", "model.mname")
                                               .build());
}

// The lambdas given to the registry run when a screen is opened, not here. `hooks` is kept as a
// bare pointer in one of them, so when it is not null its object has to live as long as the
// registry may open `setgamark`.
void registerScreens(framework::ScreenRegistry& registry, const settings::SettingsHooks* hooks)
{
    // The adjustment dialogs are screens too, so they go into the same registry and their names
    // share one space with those registered below.
    reporting::registerAdjustDialogs(registry, adjustDialogs());
    // The pair is the menu entry whose rights apply to the screen; the journal is entry 1 of menu
    // 12 and the cash vouchers entry 2.
    registry.add(QStringLiteral("acc"), [](framework::FormEnv& env) { return std::make_unique<JournalVoucherForm>(env); },
                 framework::MenuPosition{12, 1}, framework::Modality::Modal);
    registry.add(QStringLiteral("cashacc"), [](framework::FormEnv& env) { return std::make_unique<CashVoucherForm>(env); },
                 framework::MenuPosition{12, 2}, framework::Modality::Modal);
    // The account pickers: the whole chart, and its summary accounts only.
    struct Picker { const char* name; const char* caption; const char* view; };
    // `p` is captured by value, since the loop's list is gone when the factory runs. The copied
    // pointers stay valid because they point to string literals.
    for (const Picker& p : {Picker{"seekitem", "明細科目選擇視窗", "items_sv"}, Picker{"seekitem1", "總科目選擇視窗", "items1_sv"}})
        registry.add(QLatin1String(p.name), [p](framework::FormEnv& env) {
            // One picker class serves both names: `seekitem` reads the view `items_sv` and
            // `seekitem1` the view `items1_sv`, with the same two columns.
            return std::make_unique<framework::PickerForm>(
                env, QString::fromUtf8(p.caption), QLatin1String(p.view),
                QList<framework::PickerColumn>{{QStringLiteral("itemno"), QStringLiteral("科目代號")},
                                               {QStringLiteral("itemname"), QStringLiteral("科  目  名  稱")}});
        });
    // The chart form and the stock values form are entries 1 and 2 of menu 14; the stock values
    // entered there feed the periodic statements.
    registry.add(QStringLiteral("items"), [](framework::FormEnv& env) { return std::make_unique<ChartForm>(env); },
                 framework::MenuPosition{14, 1}, framework::Modality::Modal);
    registry.add(QStringLiteral("totst"), [](framework::FormEnv& env) { return std::make_unique<StockValuesForm>(env); },
                 framework::MenuPosition{14, 2}, framework::Modality::Modal);
    // The voucher pickers: journal and cash vouchers from a start number.
    for (const Picker& p : {Picker{"seekacc", "傳票選擇視窗", "acc_sv"}, Picker{"seekcashacc", "現金收入,支出傳票選擇視窗", "cashacc_sv"}})
        registry.add(QLatin1String(p.name), [p](framework::FormEnv& env) {
            // The picture of the amount column is worked out when the picker opens, so a changed
            // number of decimals shows at the next opening without registering again.
            return std::make_unique<framework::PickerForm>(
                env, QString::fromUtf8(p.caption), QLatin1String(p.view),
                QList<framework::PickerColumn>{{QStringLiteral("accno"), QStringLiteral("傳票編號")},
                                               {QStringLiteral("accdate"), QStringLiteral("傳票日期")},
                                               {QStringLiteral("memo"), QStringLiteral("主       要       摘       要")},
                                               {QStringLiteral("tpricea"), QStringLiteral("傳票總金額"),
                                                core::getpiccomma(14, amountDecimals(env.g))}});
        });
    registry.add(QStringLiteral("phrase"), [](framework::FormEnv& env) { return std::make_unique<PhraseForm>(env); },
                 framework::MenuPosition{18, 2}, framework::Modality::Modal);
    // The field names in the columns and in the sort choices have to be fields of
    // `cashVoucherBrowseSet`. In this list `tpricea` is headed as the amount paid out and
    // `tpriceb` as the amount received, while the journal's list heads the same fields as debit
    // and credit totals.
    framework::registerBrowseList(
        registry, QStringLiteral("lookcaccbrs"),
        {QStringLiteral("現金傳票資料瀏覽"),
         {{QStringLiteral("傳票編號"), QStringLiteral("accno")}, {QStringLiteral("傳票日期"), QStringLiteral("accdate")},
          {QStringLiteral("登入日期"), QStringLiteral("indate")}, {QStringLiteral("主要摘要"), QStringLiteral("memo")},
          {QStringLiteral("憑證張數"), QStringLiteral("pno")}, {QStringLiteral("公司代號"), QStringLiteral("titleno")},
          {QStringLiteral("支出金額"), QStringLiteral("tpricea")}, {QStringLiteral("收入金額"), QStringLiteral("tpriceb")}},
         {{QStringLiteral("傳票編號"), QStringLiteral("accno"), 0}, {QStringLiteral("傳票日期"), QStringLiteral("accdate"), 1},
          {QStringLiteral("登入日期"), QStringLiteral("indate"), 2}, {QStringLiteral("主要摘要"), QStringLiteral("memo"), 3}}},
        [](framework::FormEnv&) { return cashVoucherBrowseSet(); });
    // The journal vouchers; the totals with the voucher screen's picture.
    framework::registerBrowseList(
        registry, QStringLiteral("lookaccbrs"),
        {QStringLiteral("轉帳傳票資料瀏覽"),
         {{QStringLiteral("傳票編號"), QStringLiteral("accno")},
          {QStringLiteral("傳票日期"), QStringLiteral("accdate")},
          {QStringLiteral("登入日期"), QStringLiteral("indate")},
          {QStringLiteral("主要摘要"), QStringLiteral("memo")},
          {QStringLiteral("憑證張數"), QStringLiteral("pno")},
          {QStringLiteral("借方總計"), QStringLiteral("tpricea"), framework::BrowsePicture::Voucher},
          {QStringLiteral("貸方總計"), QStringLiteral("tpriceb"), framework::BrowsePicture::Voucher}},
         {{QStringLiteral("傳票編號"), QStringLiteral("accno"), 0},
          {QStringLiteral("傳票日期"), QStringLiteral("accdate"), 1, framework::SortKind::Date},
          {QStringLiteral("登入日期"), QStringLiteral("indate"), 2, framework::SortKind::Date},
          {QStringLiteral("主要摘要"), QStringLiteral("memo"), 3}}},
        [](framework::FormEnv&) { return journalVoucherBrowseSet(); });
    // The only factory here that carries something besides the environment: the session's hooks,
    // which the form asks before passwords may be switched on. A null pointer means no such check.
    registry.add(QStringLiteral("setgamark"), [hooks](framework::FormEnv& env) { return std::make_unique<SetGaMark>(env, hooks); },
                 framework::MenuPosition{18, 5}, framework::Modality::Modal);
    // The year-end has a menu entry of its own, 15 and 1, whereas the import registered after it
    // carries none.
    registry.add(QStringLiteral("trans"), [](framework::FormEnv& env) { return std::make_unique<YearEndWindow>(env); },
                 framework::MenuPosition{15, 1}, framework::Modality::Modal);
    // Opened by the stock recount form's button; the administrator's right is checked on import.
    registry.add(QStringLiteral("accin"), [](framework::FormEnv& env) { return std::make_unique<LedgerImportWindow>(env); });
    // The books, the cash book and the closed years' windows.
    registerBookScreens(registry);
    // Opened by the journal voucher form with its own menu pair, so its rights are the form's.
    registry.add(QStringLiteral("paccfmt"), [](framework::FormEnv& env) { return std::make_unique<VoucherPrintWindow>(env); });
    // The chart's dialogs, its print (with the chart form's rights) and its kind picker.
    registry.add(QStringLiteral("pitems"), [](framework::FormEnv& env) { return std::make_unique<ChartPrintWindow>(env); });
    // The chart's helper dialogs are registered without a menu position, so the registration
    // itself names no rights for them.
    registry.add(QStringLiteral("itemsqry"), [](framework::FormEnv& env) { return std::make_unique<ChartRangeDialog>(env); });
    registry.add(QStringLiteral("itemsfmt"), [](framework::FormEnv& env) { return std::make_unique<ChartSearchDialog>(env); });
    registry.add(QStringLiteral("lookitems"), [](framework::FormEnv& env) { return std::make_unique<ChartListWindow>(env); });
    registry.add(QStringLiteral("additems"), [](framework::FormEnv& env) { return std::make_unique<AddAccountDialog>(env); });
    // The kind picker reads `kind_sv`; its captions are fixed, so the strings are built in place
    // and the lambda captures nothing.
    registry.add(QStringLiteral("seekkind"), [](framework::FormEnv& env) {
        return std::make_unique<framework::PickerForm>(env, QStringLiteral("科目類別選擇視窗"), QStringLiteral("kind_sv"),
                                                       QList<framework::PickerColumn>{{QStringLiteral("kindno"), QStringLiteral("類別代號")},
                                                                                      {QStringLiteral("kindname"), QStringLiteral("類  別  名  稱")}});
    });
    // The voucher query windows and their lists.
    registry.add(QStringLiteral("accsfmt"), [](framework::FormEnv& env) { return std::make_unique<VoucherQueryWindow>(env, false); });
    // The same window class serves both voucher kinds; the flag is false for journal vouchers and
    // true for cash vouchers.
    registry.add(QStringLiteral("cashaccsfmt"), [](framework::FormEnv& env) { return std::make_unique<VoucherQueryWindow>(env, true); });
    // The list window is told its own registered name and title, because one class stands behind
    // both `lookacc` and `lookcashacc`.
    registry.add(QStringLiteral("lookacc"), [](framework::FormEnv& env) {
        return std::make_unique<VoucherListWindow>(env, QStringLiteral("lookacc"), QStringLiteral("會計傳票瀏覽"));
    });
    // The name passed to the window repeats the name it is registered under; the two have to be
    // changed together.
    registry.add(QStringLiteral("lookcashacc"), [](framework::FormEnv& env) {
        return std::make_unique<VoucherListWindow>(env, QStringLiteral("lookcashacc"), QStringLiteral("現金收入.支出傳票瀏覽"));
    });
    // The transfer screens come from their own function and land in the same registry, so their
    // names must not clash with those added here.
    registerTransferScreens(registry);
    // The entry models sit in menu 11 beside the customer and supplier account forms registered at
    // the end, as entry 3 after 1 and 2.
    registry.add(QStringLiteral("model"), [](framework::FormEnv& env) { return std::make_unique<ModelForm>(env); },
                 framework::MenuPosition{11, 3}, framework::Modality::Modal);
    // The model picker shows number and name from `model_sv`, in the same column order as the
    // browse list that follows.
    registry.add(QStringLiteral("seekmodel"), [](framework::FormEnv& env) {
        return std::make_unique<framework::PickerForm>(
            env, QString::fromUtf8("分錄代號選擇視窗"), QStringLiteral("model_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("modelno"), QString::fromUtf8("分錄代號")},
                                           {QStringLiteral("mname"), QString::fromUtf8("用途名稱")}});
    });
    // Five-character model numbers, an empty key before the pick, and with
    // two columns every cell picks.
    framework::registerBrowseList(
        registry, QStringLiteral("lookmodelbrs"),
        {QString::fromUtf8("傳票分錄資料瀏覽"),
         {{QString::fromUtf8("分錄代號"), QStringLiteral("modelno")}, {QString::fromUtf8("用途名稱"), QStringLiteral("mname")}},
         {{QString::fromUtf8("分錄代號"), QStringLiteral("modelno"), 0}, {QString::fromUtf8("用途名稱"), QStringLiteral("mname"), 1}},
         QStringLiteral("速        查"),
         5,
         true,
         true},
        [](framework::FormEnv&) { return modelBrowseSet(); });
    // Adds the model windows that are kept with the model code, after the form, picker and browse
    // list of the models.
    registerModelWindows(registry);
    // Customers and suppliers share one form class; `PartyKind` tells it which side it edits, and
    // the two menu entries let rights be given separately.
    registry.add(QStringLiteral("ctmitem"), [](framework::FormEnv& env) { return std::make_unique<PartyItemsForm>(env, PartyKind::Customer); },
                 framework::MenuPosition{11, 1}, framework::Modality::Modal);
    registry.add(QStringLiteral("supitem"), [](framework::FormEnv& env) { return std::make_unique<PartyItemsForm>(env, PartyKind::Supplier); },
                 framework::MenuPosition{11, 2}, framework::Modality::Modal);
}

} // namespace vn::accounting
