// The rows of the course report table.
#include "courses/coursereports.h"

namespace vn::courses {

namespace {

using Shape = CourseReportShape;
using trade::reports::ExtraColumn;

// The course order lines' own reports share these columns after the line's.
const std::vector<ExtraColumn> kOrderLineNames{
    {"coname", "C(100)", "o.coname"}, {"unit", "C(4)", "o.unit"}, {"hsalesno", "C(10)", "h.salesno"}, {"ctmname", "C(50)", "c.ctmname"}};

// The service totals' columns: the first line's names and the summed amount.
const std::vector<ExtraColumn> kServiceTotalNames{
    {"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"salesname", "C(10)", "s.salesname"}, {"totaprice", "N(13,4)", nullptr}};

// Builds one column list from two, keeping their order. The first list is taken by value, so
// appending changes a copy and the shared constants stay as they are for the other rows. The four
// order line names joined with tax, amount and tamount give pcosalci seven columns; pcosalcctm
// puts shipdate ahead of the same four.
std::vector<ExtraColumn> joined(std::vector<ExtraColumn> first, const std::vector<ExtraColumn>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Builds the table with one entry per report. A field that an entry does not name keeps the
// default of CourseReportKind, so leaving out shape, status or emptyMessage is itself a choice.
// The named fields must follow the struct's declaration order or the code does not compile. A
// totaprice column has a null source expression, and exactly the entries that carry one also name
// amountFactors, so a new entry with that column needs its factors as well. The Totals entries
// also name their sums.
std::vector<CourseReportKind> makeKinds()
{
    // Some entries differ in little, so copy them with care: pdaycoopi and pdaybonus share table,
    // columns, factors and sums, but the first is ordered by cono and the second by ssalesno. The
    // prefix in staffColumn matters too, as order line reports use h.salesno while pdaycosi uses
    // i.salesno.
    std::vector<CourseReportKind> k;
    // Order lines of a period; a single course given prints without subtotals.
    k.push_back({.name = "pcosalci",
                 .caption = "期間療程訂購明細表",
                 .function = {1, 5},
                 .table = "cositem",
                 .dateCaption = "下單日期 從",
                 .dateColumn = "datadate",
                 .staffCaption = "業務代號 從",
                 .staffColumn = "h.salesno",
                 .singleCourse = true,
                 .content = true,
                 .extra = joined(kOrderLineNames, {{"tax", "N(14,4)", "h.tax"}, {"amount", "N(14,4)", "h.amount"}, {"tamount", "N(14,4)", "h.tamount"}}),
                 .order = {"salcno", "line_no"},
                 .layouts = {"rpcosalci1", "rpcosalci2"}});
    // Order lines by their expiry date.
    k.push_back({.name = "pcosalcdue",
                 .caption = "客戶訂購到期明細表",
                 .function = {1, 8},
                 .table = "cositem",
                 .dateCaption = "有效期限 從",
                 .dateColumn = "shipdate",
                 .staffCaption = "業務代號 從",
                 .staffColumn = "h.salesno",
                 .content = true,
                 .allNote = true,
                 .extra = kOrderLineNames,
                 .order = {"salcno", "line_no"},
                 .layouts = {"rpcosalcdue"}});
    // Balance rows with their order line's expiry date, by status.
    k.push_back({.name = "pcosalcctm",
                 .caption = "客戶療程餘額明細報表",
                 .function = {1, 7},
                 .table = "cositem2",
                 .dateCaption = "下單日期 從",
                 .dateColumn = "datadate",
                 .staffCaption = "業務代號 從",
                 .staffColumn = "h.salesno",
                 .status = true,
                 .extra = joined({{"shipdate", "D", "l.shipdate"}}, kOrderLineNames),
                 .order = {"salcno", "pkno", "cono"},
                 .layouts = {"rpcosalcctm"}});
    // Order totals per course.
    k.push_back({.name = "pdaycosi",
                 .caption = "療程訂購總計報表",
                 .function = {10, 6},
                 .table = "cositem",
                 .dateCaption = "下單期間 從",
                 .dateColumn = "datadate",
                 .staffCaption = "業務代號 從",
                 .staffColumn = "i.salesno",
                 .shape = Shape::Totals,
                 .extra = {{"coname", "C(100)", "o.coname"}, {"totaprice", "N(13,4)", nullptr}},
                 .amountFactors = {"tradeqty", "saleprice"},
                 .order = {"cono"},
                 .sums = {"tradeqty", "totaprice"},
                 .layouts = {"rpdaycosi"},
                 .emptyMessage = true});
    // Service lines of a period, of one course order when given.
    k.push_back({.name = "pdaycop",
                 .caption = "期間療程服務明細表",
                 .serviceCaption = "期間服務消費明細表",
                 .function = {1, 6},
                 .table = "coopitem",
                 .dateCaption = "服務日期 從",
                 .dateColumn = "datadate",
                 .staffCaption = "服務人員 從",
                 .staffColumn = "i.ssalesno",
                 .orderNumber = true,
                 .extra = {{"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"ssalesname", "C(10)", "s.salesname"}},
                 .order = {"datadate"},
                 .layouts = {"rpdaycop"}});
    // Service totals per course.
    k.push_back({.name = "pdaycoopi",
                 .caption = "療程服務總計報表",
                 .serviceCaption = "服務消費總計報表",
                 .function = {10, 7},
                 .table = "coopitem",
                 .dateCaption = "服務期間 從",
                 .dateColumn = "datadate",
                 .staffCaption = "服務人員 從",
                 .staffColumn = "i.ssalesno",
                 .shape = Shape::Totals,
                 .extra = kServiceTotalNames,
                 .amountFactors = {"tradeqty", "aprice"},
                 .order = {"cono"},
                 .sums = {"tradeqty", "totaprice"},
                 .layouts = {"rpdaycoopi"},
                 .emptyMessage = true});
    // The staff's service bonuses, one row per slot with a bonus.
    k.push_back({.name = "pbonusi",
                 .caption = "服務獎金明細表",
                 .function = {9, 3},
                 .table = "coopitem",
                 .dateCaption = "服務期間 從",
                 .dateColumn = "datadate",
                 .staffCaption = "服務人員 從",
                 .staffColumn = "i.ssalesno",
                 .shape = Shape::Slots,
                 .extra = {{"ctmname", "C(50)", "c.ctmname"}, {"coname", "C(100)", "o.coname"}, {"totaprice", "N(13,4)", nullptr}},
                 .amountFactors = {"tradeqty", "aprice"},
                 .order = {"datadate", "cono"},
                 .layouts = {"rpbonusi"},
                 .emptyMessage = true});
    // The slot-1 staff's service bonuses per staff member.
    k.push_back({.name = "pdaybonus",
                 .caption = "服務獎金統計表",
                 .function = {9, 4},
                 .table = "coopitem",
                 .dateCaption = "服務期間 從",
                 .dateColumn = "datadate",
                 .staffCaption = "服務人員 從",
                 .staffColumn = "i.ssalesno",
                 .shape = Shape::Totals,
                 .extra = kServiceTotalNames,
                 .amountFactors = {"tradeqty", "aprice"},
                 .order = {"ssalesno"},
                 .sums = {"tradeqty", "totaprice"},
                 .layouts = {"rpdaybonus"},
                 .emptyMessage = true});
    // The entries keep the order in which they were added, which is the order a caller walking the
    // table sees.
    return k;
}

} // namespace

// Gives every caller the same read-only table. The reference stays valid until the program's
// static objects are destroyed, so callers may hold on to it or to pointers into it.
const std::vector<CourseReportKind>& courseReportKinds()
{
    // Built on the first call and only once, even when several threads arrive together. Building
    // reads the shared column constants above, so the first call must not come from another static
    // initializer that may run before them.
    static const std::vector<CourseReportKind> kinds = makeKinds();
    return kinds;
}

// Finds a report by its whole name, ignoring case: "PDAYCOP" finds pdaycop, while "pcosalc" finds
// nothing although three names begin with it. The pointer leads into the shared table, so the
// caller must not delete it.
const CourseReportKind* courseReportKind(QStringView name)
{
    // The loop variable has to be a reference, because its address is returned; a copy would be
    // gone once the function ends. The first match wins, so two names that differ only in case
    // would hide the later entry.
    for (const CourseReportKind& k : courseReportKinds())
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    // An unknown name is an ordinary outcome and gives null, so callers must test the pointer
    // before using it.
    return nullptr;
}

} // namespace vn::courses
