// The eighteen views of `ga`: editing sets of vouchers, cash vouchers,
// stock values, departments, projects and history vouchers, the detail
// views of their lines, the chart's working list, and the pickers' lists.

#include "schema/ga.h"

#include "schema/listviews.h"

namespace vn::schema {

// ------------------------------------------------------- journal vouchers

store::ViewDef MakeView_ACC_SV()
{
    return fromStartKey("acc_sv", MakeTable_ACC(), "accno");
}

store::ViewDef MakeView_ACC_V()
{
    return editingSet("acc_v", MakeTable_ACC(), "accno");
}

store::ViewDef MakeView_ACCITEM_V()
{
    return lineSet("accitem_v", MakeTable_ACITEM(), "acc_v", "accno", "accno, line_no", {"accno", "line_no"});
}

// ---------------------------------------------- chart of accounts and kinds

store::ViewDef MakeView_ITEMS_SV()
{
    return fromStartKey("items_sv", MakeTable_ITEMS(), "itemno");
}

store::ViewDef MakeView_ITEMS_V()
{
    // The chart form's working list: the form writes `items` itself when it
    // saves, so the view names its table but sends nothing.
    return viewOf("items_v", MakeTable_ITEMS()).orderBy("itemno").tables("ga!items");
}

store::ViewDef MakeView_ITEMS1_SV()
{
    // Summary accounts only: those ending in "000".
    return markedNotSent(fromStartKey("items1_sv", MakeTable_ITEMS(), "itemno", "substr(itemno, 6, 3) = '000'"));
}

store::ViewDef MakeView_KIND_SV()
{
    return markedNotSent(fromStartKey("kind_sv", MakeTable_KIND(), "kindno", {}, {"kindno", "kindname", "ekindname"}));
}

store::ViewDef MakeView_TOTST_V()
{
    return editingSet("totst_v", MakeTable_TOTST(), "datadate");
}

// ---------------------------------------------------------- cash vouchers

store::ViewDef MakeView_CASHACC_V()
{
    return editingSet("cashacc_v", MakeTable_CASHACC(), "accno");
}

store::ViewDef MakeView_CASHACC_SV()
{
    return markedNotSent(fromStartKey("cashacc_sv", MakeTable_CASHACC(), "accno"));
}

store::ViewDef MakeView_CACITEM_V()
{
    // A cash voucher's lines by line number alone.
    return lineSet("cacitem_v", MakeTable_CACITEM(), "cashacc_v", "accno", "line_no", {"accno", "line_no"});
}

// ------------------------------------------------- departments and projects

store::ViewDef MakeView_DEPT_SV()
{
    return fromStartKey("dept_sv", MakeTable_DEPT(), "deptno");
}

store::ViewDef MakeView_DEPT_V()
{
    return editingSet("dept_v", MakeTable_DEPT(), "deptno");
}

store::ViewDef MakeView_CASE_SV()
{
    return fromStartKey("case_sv", MakeTable_CASE(), "caseno");
}

store::ViewDef MakeView_CASE_V()
{
    return editingSet("case_v", MakeTable_CASE(), "caseno");
}

// ------------------------------------------------------- history vouchers

store::ViewDef MakeView_HACC_V()
{
    return editingSet("hacc_v", MakeTable_HACC(), "accno");
}

store::ViewDef MakeView_HACC_SV()
{
    return markedNotSent(fromStartKey("hacc_sv", MakeTable_HACC(), "accno"));
}

store::ViewDef MakeView_HACITEM_V()
{
    return lineSet("hacitem_v", MakeTable_HACITEM(), "hacc_v", "accno", "accno, line_no", {"accno", "line_no"});
}

} // namespace vn::schema
