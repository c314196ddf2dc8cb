/*
 * Builds the list of adjustment dialogs for the trade screens, one entry per screen name, in the
 * order they are pushed. The entries come in a few shapes: a screen script alone, a data-entry
 * form with its slip report, a document's print window, and a report window. Where the report
 * layout depends on settings or on what the user chose, the entry carries a function over the
 * dialog state instead of a fixed layout name, so the layout is picked when that function is
 * called and not when the list is built. Extra properties are set through the last entry pushed,
 * which ties those statements to the line above them.
 */
#include "trade/tradeadjust.h"

#include "reporting/adjust.h"
#include "core/settingpositions.h"
#include "trade/salesprint.h"

namespace vn::trade {

std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    // The settings behind the sales slips and the batch print are not read while this list is
    // filled. Those entries hold closures, so building the list needs no globals and a later
    // change of a setting still counts.
    std::vector<AdjustDef> t;
    t.push_back(screenOnly("scr_quot", "調整視窗"));
    t.push_back(dataEntry("scr_outpback", "銷退單管理調整劃面", "銷退單格式調整(Report)",
                          bySetting("2", m2_163_sretfmt,
                                    {{"0", "rpoutbackfmt"}, {"1", "rpoutbackfmta5"}, {"2", "rpoutbackfmt300"},
                                     {"3", "rpoutbackfmts"}},
                                    "rpoutbackfmt")));
    t.push_back(dataEntry("scr_prepo", "請購單管理調整劃面", "請購單格式調整(Report)", fixed("rpprepo")));
    t.push_back(dataEntry("scr_input", "進貨單管理調整劃面", "進貨單格式調整(Report)",
                          bySetting("2", m2_164_purchfmt, {{"0", "rpinpfmt2"}, {"1", "rpinpfmta5"}}, "rpinpfmt300")));
    t.push_back(dataEntry("scr_inpback", "進退單管理調整劃面", "進退單格式調整(Report)",
                          bySetting("2", m2_165_pretfmt, {{"0", "rpibpfmt"}, {"1", "rpibpfmta5"}}, "rpibpfmt300")));
    // The sales forms' slip: the pre-printed style, else the format of main
    // setting 282 ("6" is the conversion-unit form's and opens nothing here).
    {
        // Makes the layout rule for a sales form's slip. The tests run in a fixed order: document
        // style "2" wins for both forms, then the conversion-unit form takes its one layout, and
        // the slip format setting is read for the ordinary form alone.
        const auto slip = [](bool conversionForm) -> AdjustReport {
            // The flag is captured by value because the returned rule lives on in the list after
            // this call has ended.
            return [conversionForm](const AdjustState& st) {
                // The state may come without globals. Then this test fails, the setting below
                // reads as empty, and both forms end at rpoutfmt7.
                if (st.g && st.g->getmark(trade::m256_docstyle, 1) == u"2")
                    return AdjustTarget{QStringLiteral("rpoutfmt7s")};
                if (conversionForm)
                    return AdjustTarget{QStringLiteral("rpoutfmt7")};
                // An entry with an empty layout name is still a match: "6" returns that empty name
                // and does not fall through to the default at the end.
                static const QList<QPair<QChar, const char*>> formats = {{u'2', "rpoutfmt8"},  {u'3', "rpoutfmts300"}, {u'4', "rpoutfmta5"},
                                                                        {u'5', "rpoutfmt7w"}, {u'6', ""},             {u'7', "rpoutfmth2"},
                                                                        {u'8', "rpoutfmt9"}};
                // A setting of "4" finds rpoutfmta5. A value outside the table, such as "1" or an
                // empty one, passes the loop and gets rpoutfmt7.
                const QString v = st.g ? st.g->getmark(core::m282_slipfmt, 1) : QString();
                for (const auto& [value, layout] : formats)
                    if (v == value)
                        return AdjustTarget{QString::fromLatin1(layout)};
                return AdjustTarget{QStringLiteral("rpoutfmt7")};
            };
        };
        t.push_back(dataEntry("scr_output", "銷貨單管理調整劃面", "銷貨單格式調整(Report)", slip(false)));
        t.push_back(dataEntry("scr_output1", "銷貨單管理調整劃面", "銷貨單格式調整(Report)", slip(true)));
    }
    t.push_back(documentPrint("scr_poutput", "poutput"));
    t.push_back(documentPrint("scr_poutput1", "poutput1"));
    t.push_back(documentPrint("scr_poutpback", "poutpback"));
    t.push_back(reportWindow("scr_pquot", byChoice({"rpquot", "rpquotf"}), {QStringLiteral("一般"), QStringLiteral("照片")}));
    t.push_back(reportWindow("scr_pdayqc", fixed("rpdayqc")));
    t.push_back(reportWindow("scr_pdayos", fixed("rpdayos")));
    t.push_back(reportWindow("scr_pdayoc", fixed("rpdayoc")));
    t.push_back(reportWindow("scr_pdayog", fixed("rpdayog")));
    t.push_back(reportWindow("scr_pctmtotc", fixed("rpctmtotc")));
    t.push_back(reportWindow("scr_pdayci", byChoice({"rpdayci", "rpdaycck"}), {QStringLiteral("一般"), QStringLiteral("票據")}));
    // One window, two layouts: the check box state picks rpdcgpro2 when ticked and rpdcgpro
    // otherwise. The box itself gets its caption in the statement after this one.
    t.push_back(reportWindow("scr_pdcgpro", [](const AdjustState& st) {
        return AdjustTarget{st.checked ? QStringLiteral("rpdcgpro2") : QStringLiteral("rpdcgpro")};
    }));
    // Applies to the entry just pushed, scr_pdcgpro. An entry inserted between the two statements
    // would take the caption instead.
    t.back().checkCaption = QStringLiteral("印成本");
    t.push_back(reportWindow("scr_pprofit", fixed("rpprofit")));
    t.push_back(reportWindow("scr_pdayob", fixed("rpdayob")));
    t.push_back(reportWindow("scr_psaltot1", byChoice({"rpsaltot1", "rpsaltot2"}),
                             {QStringLiteral("顯示成本"), QStringLiteral("不顯示成本")}));
    t.push_back(reportWindow("scr_pdayprepo", fixed("rpdayprepo")));
    t.push_back(reportWindow("scr_ptsupde", fixed("rptsupde")));
    t.push_back(reportWindow("scr_pdayig", fixed("rpdayig")));
    t.push_back(reportWindow("scr_pdayib", fixed("rpdayib")));
    t.push_back(reportWindow("scr_pdayia", fixed("rpdayia")));
    t.push_back(reportWindow("scr_pdaysis", byChoice({"rpdaysid", "rpdaysis", "rpdaysig", "rpdaysick"}),
                             {QStringLiteral("依日小計"), QStringLiteral("依廠商做小計"), QStringLiteral("一般"),
                              QStringLiteral("票據")}));
    t.push_back(reportWindow("scr_ptdayi", fixed("rptdayi")));
    t.push_back(reportWindow("scr_psupde", fixed("rpsupde")));
    t.push_back(reportWindow("scr_psupde3", fixed("rpsupde3")));
    t.push_back(reportWindow("scr_pctmde", fixed("rpctmdel")));
    t.push_back(reportWindow("scr_pctmde3", fixed("rpctmde3")));
    t.push_back(reportWindow("scr_ptctmde", fixed("rptctmde1")));
    t.push_back(reportWindow("scr_pctmded", byChoice({"rpctmded", "rpctmdedt"}), {QStringLiteral("明細表"), QStringLiteral("總表")}));
    t.push_back(reportWindow("scr_pdayoc3", fixed("rpdayoc3")));
    // The batch print edits the layout it prints each slip with.
    t.push_back(reportWindow("scr_pdayoutp", [](const AdjustState& st) {
        // The layout is worked out from the current globals by the batch print's own function, so
        // both agree on the slip. Without globals it is rpoutfmt7, the same fallback as the sales
        // slip above.
        return AdjustTarget{st.g ? batchSlipLayout(*st.g) : QStringLiteral("rpoutfmt7")};
    }));
    t.push_back(reportWindow("scr_pcbonus", fixed("rpcbonus")));
    t.push_back(reportWindow("scr_pdsender", byChoice({"rpdsender", "rpdsendert"}), {QStringLiteral("明細表"), QStringLiteral("總計表")}));
    t.push_back(reportWindow("scr_ptctmde2", byChoice({"rptctmde4", "rptctmde5"}), {QStringLiteral("有小計"), QStringLiteral("無小計")}));
    t.push_back(reportWindow("scr_pdayoc2", fixed("rpdayoc2")));
    t.push_back(reportWindow("scr_pinptot", fixed("rpinptot")));
    t.push_back(reportWindow("scr_poutptot", fixed("rpoutptot")));
    t.push_back(reportWindow("scr_pcashin", fixed("rpcashin")));
    t.push_back(reportWindow("scr_pcashout", fixed("rpcashout")));
    t.push_back(reportWindow("scr_projoutpi", fixed("rprojoutpi")));
    t.push_back(reportWindow("scr_projoutptot", fixed("rprojoutptot")));
    t.push_back(reportWindow("scr_pdfsales", fixed("rpdfsales")));
    // The receipt and payment forms' own dialogs edit their screen scripts
    // under the form's adjust right.
    t.push_back(screenOnly("scr_cashin", "應收沖帳管理調整劃面"));
    // Set on scr_cashin, the entry just pushed. This statement must stay directly behind its push.
    t.back().function = framework::MenuPosition{5, 7};
    t.push_back(screenOnly("scr_cashout", "應付沖帳管理調整劃面"));
    // The same for scr_cashout, which gets the menu position of its own form and not that of the
    // receipt form.
    t.back().function = framework::MenuPosition{4, 4};
    // The purchasing documents' print windows.
    t.push_back(documentPrint("scr_pprepo", "pprepo"));
    t.push_back(documentPrint("scr_pinput", "pinput"));
    t.push_back(documentPrint("scr_pinpback", "pinpback"));
    return t;
}

} // namespace vn::trade
