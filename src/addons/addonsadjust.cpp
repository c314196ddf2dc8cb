#include "addons/addonsadjust.h"

#include "reporting/adjust.h"

namespace vn::addons {

std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    std::vector<AdjustDef> t;
    // The service desk: the message and to-do prints and the to-do form;
    // each board's dialog edits its own script or its editor's, by choice.
    t.push_back(reportWindow("scr_pdaymsg", fixed("rpdaymsg")));
    t.push_back(reportWindow("scr_pdwkmsg", fixed("rpdwkmsg")));
    t.push_back(reportWindow("scr_psvevent", fixed("rpsvevent")));
    t.push_back(screenOnly("scr_wkmsg", "調整視窗"));
    const auto board = [](const char* name, const char* editorChoice, const char* editorScript, const char* boardScript) {
        AdjustDef d = screenOnly(name, "調整視窗");
        d.items = {{kScreenItem, AdjustItem::Report}, {kScreenItem, AdjustItem::Report}};
        d.choiceTitle = QStringLiteral("報表格式");
        d.choices = {QString::fromUtf8(editorChoice), QStringLiteral("瀏覽")};
        const QString editor = QString::fromLatin1(editorScript), own = QString::fromLatin1(boardScript);
        d.report = [editor, own](const AdjustState& st) { return AdjustTarget{st.choice == 2 ? own : editor, false, true}; };
        return d;
    };
    t.push_back(board("scr_registry", "掛號", "Scr_newsvevent", "Scr_registry"));
    t.push_back(board("scr_wkregistry", "待辦", "Scr_newwkmsg", "Scr_wkregistry"));
    // Prepayments, points and bookings.
    t.push_back(screenOnly("scr_preout", "調整視窗"));
    for (auto [name, layout] : {std::pair{"scr_ppreout", "rppreout"}, {"scr_pctmpoint", "rpctmpoint"}, {"scr_ppointio", "rppointio"},
                                {"scr_pdpreout", "rpdpreout"}, {"scr_pctmprepay", "rpctmprepay"}, {"scr_pprqtyio", "rpprqtyio"},
                                {"scr_pscbook", "rpscbook"}})
        t.push_back(reportWindow(name, fixed(layout)));
    {
        // Both options edit the booking form's screen script.
        AdjustDef booking = screenOnly("scr_scbook", "預約資料調整劃面");
        booking.items.front().caption = QStringLiteral("欄位名稱調整");
        t.push_back(booking);
    }
    // The warehouse transfers.
    t.push_back(screenOnly("scr_tran", "調整視窗"));
    t.push_back(reportWindow("scr_ptran", fixed("rptran")));
    t.push_back(reportWindow("scr_pdstno", fixed("rpdstno")));
    // The cheques and bank accounts; the received-cheque form has none of
    // its own (the general dialog serves it).
    t.push_back(screenOnly("scr_checkout", "調整視窗"));
    t.push_back(screenOnly("scr_account", "調整視窗"));
    for (auto [name, layout] : {std::pair{"scr_pcheckout", "rpcheckout"}, {"scr_pckin", "rpckin"}, {"scr_pckage", "rpckage"},
                                {"scr_pckout", "rpckout"}})
        t.push_back(reportWindow(name, fixed(layout)));
    t.push_back(reportWindow("scr_pchksign2", byChoice({"rpchksign21", "rpchksign22"}), {QStringLiteral("一般"), QStringLiteral("2張")}));
    // The income-and-expense book: both options of the form dialogs edit
    // the screen script; the document print's dialog edits its layout only.
    for (const char* name : {"scr_cash", "scr_costi"}) {
        AdjustDef d = screenOnly(name, "調整視窗");
        d.items = {d.items.front(), d.items.front()};
        t.push_back(d);
    }
    {
        AdjustDef d = reportWindow("scr_pcashfmt", fixed("rpcashfmt"));
        for (std::size_t i = 1; i < d.items.size(); ++i)
            d.items[i].item = AdjustItem::None;
        t.push_back(d);
    }
    for (auto [name, layout] : {std::pair{"scr_pchksign", "rpchksign"}, {"scr_pcashd", "rpcashd"}, {"scr_pcash", "rpcash"},
                                {"scr_pcashlist2", "rpcashlist2"}, {"scr_pcashdd", "rpcashdd"}, {"scr_pcashio", "rpcashio"},
                                {"scr_pycasho", "rpycasho"}, {"scr_pycashi", "rpycashi"}})
        t.push_back(reportWindow(name, fixed(layout)));
    return t;
}

} // namespace vn::addons
