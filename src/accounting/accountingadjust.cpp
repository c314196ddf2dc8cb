/*
 * Builds the list of adjustment dialogs for the ledger's screens as plain data. An entry pairs a
 * screen name with a rule that picks the report layout to open: one fixed name, a choice by a
 * character of the settings, or a choice by the report variant. Entries are appended one by one
 * and then refined through `t.back()`, so a refinement has to follow its own entry directly.
 */
#include "accounting/accountingadjust.h"

#include "reporting/adjust.h"
#include "core/settingpositions.h"

#include <QByteArray>

namespace vn::accounting {

std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    std::vector<AdjustDef> t;
    t.push_back(screenOnly("scr_items", "會計科目管理調整劃面"));
    t.back().closePicture = QStringLiteral("vnquit.bmp");
    t.push_back(screenOnly("scr_cashacc", "調整視窗"));
    // This entry takes both a screen title and a title for the report button, because it adjusts
    // the entry form as well as its printed layout `rpmodel`.
    t.push_back(dataEntry("scr_model", "分錄設定調整劃面", "分錄設定調整(Report)", fixed("rpmodel")));
    t.back().closePicture = QStringLiteral("vnquit.bmp");
    t.push_back(reportWindow("scr_pitems", fixed("rpitems")));
    t.push_back(reportWindow("scr_pctmitem", fixed("rpctmitem")));
    // The character at `m3_244_vchprint` of string "3" picks the layout: "2" gives `rpaccfmta5`,
    // and a character outside the list falls back to the last argument, `rpaccfmt`.
    t.push_back(reportWindow("scr_ppriacc", bySetting("3", m3_244_vchprint,
                                                      {{"0", "rpaccfmt"}, {"1", "rpaccform"}, {"2", "rpaccfmta5"},
                                                       {"3", "rpaccfmta4"}},
                                                      "rpaccfmt")));
    // Screen and layout share one stem here: "ptrial" gives the dialog `scr_ptrial` and the layout
    // base `rptrial`, so a new stem needs a layout named the same way.
    for (const char* n : {"pacc", "ptrial", "pditem", "passeta", "pincome", "passetb"}) {
        const QByteArray host(n);
        t.push_back(reportWindow(QByteArray("scr_" + host).constData(), byVariant(QByteArray("r" + host).constData())));
    }
    // The check box wins over the variant: ticked, it opens `rpditem3`; otherwise the rule for
    // `rpditem` is built and asked with the same state.
    t.push_back(reportWindow("scr_pditem1", [](const AdjustState& st) {
        if (st.checked)
            return AdjustTarget{QStringLiteral("rpditem3")};
        return byVariant("rpditem")(st);
    }));
    // The caption belongs to the entry just pushed; another entry pushed in between would receive
    // it instead.
    t.back().checkCaption = QStringLiteral("依月份小計");
    t.push_back(reportWindow("scr_psupitem", fixed("rpsupitem")));
    // The cash voucher print, the cash book and the closed years' windows.
    t.push_back(reportWindow("scr_pcashacc", bySetting("3", m3_244_vchprint,
                                                       {{"0", "rpcashaccfmt"}, {"1", "rpcashaccform"}, {"2", "rpcashaccfmtA5"},
                                                        {"3", "rpcashaccfmtA4"}},
                                                       "rpcashaccfmt")));
    t.push_back(reportWindow("scr_pcashlist", fixed("rpcashlist")));
    // The prepayment voucher print: its own layouts of 3:244, no screen item.
    t.push_back(reportWindow("scr_ppreoacc", bySetting("3", m3_244_vchprint,
                                                       {{"0", "rpaccfmt"}, {"1", "rpaccform"}, {"2", "rpaccfmt3"}, {"3", "rpaccform3"},
                                                        {"4", "rpaccfmt4"}, {"5", "rpaccform4"}},
                                                       "rpaccfmt")));
    t.back().items[1] = {kScreenItem, AdjustItem::None, true};
    // The journal voucher form's dialog: a print form outside "0" to "3" opens nothing.
    t.push_back(dataEntry("scr_acc", "傳票管理調整劃面", "傳票格式調整(Report)",
                          bySetting("3", m3_244_vchprint, {{"0", "rpaccfmt"}, {"1", "rpaccform"}, {"2", "rpaccfmta5"}, {"3", "rpaccfmta4"}}, "")));
    t.push_back(reportWindow("scr_pacch", fixed("rpacch")));
    t.push_back(reportWindow("scr_pditemh", fixed("rpditemh")));
    t.push_back(reportWindow("scr_pdmemo", fixed("rpdmemo")));
    t.push_back(screenOnly("scr_hacc", "調整視窗"));
    t.push_back(reportWindow("scr_phacc", fixed("rpaccfmt")));
    return t;
}

} // namespace vn::accounting
