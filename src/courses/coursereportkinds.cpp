// The rows of the course report table.
#include "courses/coursereports.h"

namespace vn::courses {

namespace {

using Shape = CourseReportShape;

// The course order lines' own reports share these columns after the line's.
const std::vector<CourseReportColumn> kOrderLineNames{
    {"coname", "C(100)", "o.coname"}, {"unit", "C(4)", "o.unit"}, {"hsalesno", "C(10)", "h.salesno"}, {"ctmname", "C(50)", "c.ctmname"}};

std::vector<CourseReportKind> makeKinds()
{
    std::vector<CourseReportKind> k;
    {
        CourseReportKind r{"pcosalci", "期間療程訂購明細表", nullptr, {1, 5}, "cositem", "下單日期 從", "datadate", "業務代號 從", "h.salesno"};
        r.singleCourse = true;
        r.content = true;
        r.extra = kOrderLineNames;
        r.extra.push_back({"tax", "N(14,4)", "h.tax"});
        r.extra.push_back({"amount", "N(14,4)", "h.amount"});
        r.extra.push_back({"tamount", "N(14,4)", "h.tamount"});
        r.order = {"salcno", "line_no"};
        r.layouts = {"rpcosalci1", "rpcosalci2"};
        k.push_back(r);
    }
    {
        CourseReportKind r{"pcosalcdue", "客戶訂購到期明細表", nullptr, {1, 8}, "cositem", "有效期限 從", "shipdate", "業務代號 從", "h.salesno"};
        r.content = true;
        r.allNote = true;
        r.extra = kOrderLineNames;
        r.order = {"salcno", "line_no"};
        r.layouts = {"rpcosalcdue"};
        k.push_back(r);
    }
    {
        CourseReportKind r{"pcosalcctm", "客戶療程餘額明細報表", nullptr, {1, 7}, "cositem2", "下單日期 從", "datadate", "業務代號 從", "h.salesno"};
        r.status = true;
        r.extra = {{"shipdate", "D", "l.shipdate"}};
        r.extra.insert(r.extra.end(), kOrderLineNames.begin(), kOrderLineNames.end());
        r.order = {"salcno", "pkno", "cono"};
        r.layouts = {"rpcosalcctm"};
        k.push_back(r);
    }
    {
        CourseReportKind r{"pdaycosi", "療程訂購總計報表", nullptr, {10, 6}, "cositem", "下單期間 從", "datadate", "業務代號 從", "i.salesno", Shape::Totals};
        r.extra = {{"coname", "C(100)", "o.coname"}, {"totaprice", "N(13,4)", nullptr}};
        r.amountFactors = {"tradeqty", "saleprice"};
        r.order = {"cono"};
        r.sums = {"tradeqty", "totaprice"};
        r.layouts = {"rpdaycosi"};
        r.emptyMessage = true;
        k.push_back(r);
    }
    {
        CourseReportKind r{"pdaycop", "期間療程服務明細表", "期間服務消費明細表", {1, 6}, "coopitem", "服務日期 從", "datadate", "服務人員 從", "i.ssalesno"};
        r.orderNumber = true;
        r.extra = {{"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"ssalesname", "C(10)", "s.salesname"}};
        r.order = {"datadate"};
        r.layouts = {"rpdaycop"};
        k.push_back(r);
    }
    {
        CourseReportKind r{"pdaycoopi", "療程服務總計報表", "服務消費總計報表", {10, 7}, "coopitem", "服務期間 從", "datadate", "服務人員 從", "i.ssalesno", Shape::Totals};
        r.extra = {{"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"salesname", "C(10)", "s.salesname"},
                   {"totaprice", "N(13,4)", nullptr}};
        r.amountFactors = {"tradeqty", "aprice"};
        r.order = {"cono"};
        r.sums = {"tradeqty", "totaprice"};
        r.layouts = {"rpdaycoopi"};
        r.emptyMessage = true;
        k.push_back(r);
    }
    {
        CourseReportKind r{"pbonusi", "服務獎金明細表", nullptr, {9, 3}, "coopitem", "服務期間 從", "datadate", "服務人員 從", "i.ssalesno", Shape::Slots};
        r.extra = {{"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"totaprice", "N(13,4)", nullptr}};
        r.amountFactors = {"tradeqty", "aprice"};
        r.order = {"datadate", "cono"};
        r.layouts = {"rpbonusi"};
        r.emptyMessage = true;
        k.push_back(r);
    }
    {
        CourseReportKind r{"pdaybonus", "服務獎金統計表", nullptr, {9, 4}, "coopitem", "服務期間 從", "datadate", "服務人員 從", "i.ssalesno", Shape::Totals};
        r.extra = {{"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"salesname", "C(10)", "s.salesname"},
                   {"totaprice", "N(13,4)", nullptr}};
        r.amountFactors = {"tradeqty", "aprice"};
        r.order = {"ssalesno"};
        r.sums = {"tradeqty", "totaprice"};
        r.layouts = {"rpdaybonus"};
        r.emptyMessage = true;
        k.push_back(r);
    }
    return k;
}

} // namespace

const std::vector<CourseReportKind>& courseReportKinds()
{
    static const std::vector<CourseReportKind> kinds = makeKinds();
    return kinds;
}

const CourseReportKind* courseReportKind(QStringView name)
{
    for (const CourseReportKind& k : courseReportKinds())
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

} // namespace vn::courses
