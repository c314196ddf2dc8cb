#include "courses/courseadjust.h"

#include "reporting/adjust.h"

namespace vn::courses {

std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    std::vector<AdjustDef> t;
    // The course catalogue: the course master, the package form and their print windows.
    {
        AdjustDef course = screenOnly("scr_course", "療程資料調整劃面");
        course.items.front().caption = QStringLiteral("欄位名稱調整");
        t.push_back(course);
    }
    t.push_back(screenOnly("scr_cobom", "調整視窗"));
    t.push_back(reportWindow("scr_pcourse", fixed("rpcourse")));
    t.push_back(reportWindow("scr_pcobom", fixed("rpcobom")));
    // The course order form and its print window (總表 the order, 明細表 its services).
    t.push_back(screenOnly("scr_cosalc", "調整劃面"));
    t.push_back(reportWindow("scr_pcosalc", byChoice({"rpcosalc", "rpcosalc2"}), {QStringLiteral("總表"), QStringLiteral("明細表")}));
    // The course service record and its print window.
    t.push_back(screenOnly("scr_cooutp", "調整視窗"));
    t.push_back(reportWindow("scr_pcooutp", fixed("rpcooutp")));
    // The course reports: the order detail with or without subtotals, and one
    // layout each for the other seven and the three course-service reports.
    t.push_back(reportWindow("scr_pcosalci", [](const AdjustState& st) {
        return AdjustTarget{st.checked ? QStringLiteral("rpcosalci1") : QStringLiteral("rpcosalci2")};
    }));
    t.back().checkCaption = QStringLiteral("含小計");
    for (const char* n : {"pcosalcdue", "pcosalcctm", "pdaycosi", "pdaycop", "pdaycoopi", "pbonusi", "pdaybonus", "psbonusi", "ptotsb",
                          "pdayexpcop"}) {
        const QByteArray host(n);
        t.push_back(reportWindow(QByteArray("scr_" + host).constData(), fixed(QByteArray("r" + host).constData())));
    }
    // The instalment reports: the statement, the period totals, the detail list, the collections.
    t.push_back(reportWindow("scr_pcoscpay", fixed("rpcoscpay")));
    t.push_back(reportWindow("scr_pcoscpayt", fixed("rpcoscpayt")));
    t.push_back(reportWindow("scr_pcoscpayl", fixed("rpcoscpayl")));
    t.push_back(reportWindow("scr_pcoscpayr", fixed("rpcoscpayr")));
    return t;
}

} // namespace vn::courses
