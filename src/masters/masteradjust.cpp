/*
 * Builds the list that tells the adjust dialogs what can be changed for each master data screen
 * and print window. A screen entry stands alone, while a report window also carries a function
 * that turns the user's choice into the report or script to open. Choices are matched by position,
 * so captions, notes and targets of an entry must keep the same order.
 */
#include "masters/masteradjust.h"

#include "reporting/adjust.h"

#include <algorithm>

namespace vn::masters {

// Returns a new list on each call, so a caller may change its copy freely.
std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    std::vector<AdjustDef> t;
    t.push_back(screenOnly("scr_ctm", "調整視窗"));
    t.push_back(screenOnly("scr_ckind", "調整視窗"));
    {
        // Made as a local first, because the caption of its first item is replaced before the
        // entry is copied into the list.
        AdjustDef sales = screenOnly("scr_sales", "員工資料調整劃面");
        sales.items.front().caption = QStringLiteral("欄位名稱調整");
        t.push_back(sales);
    }
    t.push_back(screenOnly("scr_goods", "調整視窗"));
    t.push_back(screenOnly("scr_sup", "調整視窗"));
    // The names and the captions pair up by position: the third choice opens rpctm2.
    t.push_back(reportWindow("scr_pctm", byChoice({"rpctm", "rpctm1", "rpctm2"}),
                             {QStringLiteral("一般"), QStringLiteral("地址"), QStringLiteral("就診")}, "報表格式"));
    {
        // Static because the lambda below uses it without a capture and is still called after this
        // function has returned.
        static const QList<QPair<const char*, const char*>> goods = {
            {"rpgoods", "貨品基本資料表"}, {"rpgood1", "貨品規格表"}, {"rpgood2", "貨品包裝表"},
            {"rpgood3", "貨品圖片表"},     {"rpgood4", "貨品單價表"}, {"rpgood5", "貨品成本表"},
            {"rpgood6", "貨品成本圖片表"}};
        t.push_back(reportWindow(
            "scr_pgoods",
            [](const AdjustState& st) {
                // Choices count from 1 and the list from 0. The clamp keeps a stray choice inside
                // the list: 0 gives index 0 and 9 gives index 6, the last of the seven.
                const auto& g = goods[std::clamp(st.choice, 1, int(goods.size())) - 1];
                AdjustTarget target{QString::fromLatin1(g.first)};
                target.cPtype = QString::fromUtf8(g.second);
                return target;
            },
            {QStringLiteral("一般表格"), QStringLiteral("規格表"), QStringLiteral("包裝表"), QStringLiteral("圖片表"),
             QStringLiteral("單價表"), QStringLiteral("成本表"), QStringLiteral("圖片表(含成本)")}));
    }
    t.push_back(reportWindow("scr_psup", byChoice({"rpsup", "rpsup1", "rpsup2"}),
                             {QStringLiteral("一般"), QStringLiteral("地址"), QStringLiteral("Email")}));
    t.push_back(reportWindow("scr_pgio", fixed("rpgio")));
    t.push_back(reportWindow("scr_pgsaftqty", fixed("rpgsaftqty")));
    t.push_back(reportWindow("scr_pmonthg", fixed("rpmonthg")));
    t.push_back(reportWindow("scr_pdgtot", byChoice({"rpdgtot", "rpdgtot1"}),
                             {QStringLiteral("貨品名稱"), QStringLiteral("貨品名稱+規格")}));
    t.push_back(reportWindow("scr_pgqty", fixed("rpgqty")));
    t.push_back(reportWindow("scr_pdgqty", byChoice({"rpdgqty", "rpdgqtyw", "rpdgqty2"}),
                             {QStringLiteral("庫存表"), QStringLiteral("重量表"), QStringLiteral("不印小計")}));
    t.push_back(reportWindow("scr_penvelop", fixed("rpenvelop")));
    t.push_back(reportWindow(
        "scr_plabelc",
        [](const AdjustState& st) {
            // The first choice has no case of its own; it falls to the default, as does any number
            // outside 2 to 6.
            switch (st.choice) {
            case 2: return AdjustTarget{QStringLiteral("lplabelc"), true};
            case 3: return AdjustTarget{QStringLiteral("lplabelm"), true};
            case 4: return AdjustTarget{QStringLiteral("lplabelm1"), true};
            case 5: return AdjustTarget{QStringLiteral("rppost")};
            case 6: return AdjustTarget{QStringLiteral("plabelcset"), false, true};
            default: return AdjustTarget{QStringLiteral("lplabelt"), true};
            }
        },
        {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙"), QStringLiteral("自定標籤  "),
         QStringLiteral("制式標籤"), QStringLiteral("大宗郵件"), QStringLiteral("標籤機(Brother-QL-570)")}));
    // back() is the entry pushed just above, so this must stay directly behind it. The five notes
    // belong to the first five choices; the sixth has none.
    t.back().notes = {QStringLiteral("1排(11*7.7)cm, 版面配置(11*7.7)cm"), QStringLiteral("1排(11*7.4)cm, 版面配置(11*7.4)cm"),
                      QStringLiteral("2排(10*3.8cm,前留1.8cm), 版面配置(A4)"),
                      QStringLiteral("1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm"), QStringLiteral("A4")};
    // The same layout name that PLabelGForm::run prints with.
    t.push_back(reportWindow("scr_plabelg", fixed("lplabelg", true)));
    // The customer cards and reports.
    t.push_back(reportWindow("scr_pmebcard", byChoice({"rpmebcard1", "rpmebcard2"}),
                             {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")}));
    t.back().notes = {QStringLiteral("1排(9.5*5)cm, 版面配置(9.5*5)cm"), QStringLiteral("2排(9.5*5cm,前留1.8cm), 版面配置(A4)")};
    t.push_back(reportWindow("scr_pmebdi", byChoice({"rpmebdi1", "rpmebdi2"}),
                             {QStringLiteral("直式"), QStringLiteral("橫式")}));
    t.push_back(reportWindow("scr_pbirth", fixed("rpbirth")));
    t.push_back(reportWindow("scr_pctmenddate", fixed("rpctmenddate")));
    t.push_back(reportWindow("scr_pctmfirst", fixed("rpctmfirst")));
    // The report numbers run one ahead of the choices: choice 1 opens rptctmde2 and choice 2 opens
    // rptctmde3.
    t.push_back(reportWindow("scr_ptctmde1", byChoice({"rptctmde2", "rptctmde3"}),
                             {QStringLiteral("格式一"), QStringLiteral("格式二")}));
    return t;
}

} // namespace vn::masters
