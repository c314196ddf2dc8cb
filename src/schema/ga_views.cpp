// The eighteen views of `ga`: editing sets of vouchers, cash vouchers,
// stock values, departments, projects and history vouchers, the detail
// views of their lines, the chart's working list, and the pickers' lists.

#include "schema/ga.h"

#include "store/dialect.h"

namespace vn::schema {

using store::ViewBuilder;

namespace {

// A read-only list whose fields still carry update marks into `tables`,
// as the pickers' lists of accounts, kinds and vouchers record them.
store::ViewDef markedReadOnly(ViewBuilder& b, const QString& tables)
{
    store::ViewDef v = b.updatable(tables).build();
    v.props.sendUpdates = false;
    return v;
}

// `case` is a reserved word in SQL; the store quotes every table and field
// name it writes, so the view needs nothing more than its hand-written parts quoted.
store::ViewDef onCaseTable(store::ViewDef v)
{
    return v;
}

} // namespace

// ------------------------------------------------------- journal vouchers

store::ViewDef MakeView_ACC_SV()
{
    return ViewBuilder("ga", "acc_sv", "ga.acc")
        .allFieldsOf(MakeTable_ACC())
        .where("accno >= :pkeyvalue")
        .orderBy("accno");
}

store::ViewDef MakeView_ACC_V()
{
    return ViewBuilder("ga", "acc_v", "ga.acc")
        .allFieldsOf(MakeTable_ACC())
        .orderBy("accno")
        .updatable("ga!acc")
        .key({"accno"});
}

store::ViewDef MakeView_ACCITEM_V()
{
    return ViewBuilder("ga", "accitem_v", "ga.acitem")
        .allFieldsOf(MakeTable_ACITEM())
        .where("accno = :acc_v.accno")
        .orderBy("accno, line_no")
        .updatable("ga!acitem")
        .key({"accno", "line_no"});
}

// ---------------------------------------------- chart of accounts and kinds

store::ViewDef MakeView_ITEMS_SV()
{
    return ViewBuilder("ga", "items_sv", "ga.items")
        .allFieldsOf(MakeTable_ITEMS())
        .where("itemno >= :pkeyvalue")
        .orderBy("itemno");
}

store::ViewDef MakeView_ITEMS_V()
{
    // The chart form's working list: the form writes `items` itself when it
    // saves, so the view names its table but sends nothing.
    return ViewBuilder("ga", "items_v", "ga.items")
        .allFieldsOf(MakeTable_ITEMS())
        .orderBy("itemno")
        .tables("ga!items");
}

store::ViewDef MakeView_ITEMS1_SV()
{
    // Summary accounts only: those ending in "000".
    ViewBuilder b("ga", "items1_sv", "ga.items");
    b.allFieldsOf(MakeTable_ITEMS())
        .where("itemno >= :pkeyvalue AND substr(itemno, 6, 3) = '000'")
        .orderBy("itemno");
    return markedReadOnly(b, "ga!items");
}

store::ViewDef MakeView_KIND_SV()
{
    ViewBuilder b("ga", "kind_sv", "ga.kind");
    b.fieldsOf(MakeTable_KIND(), {"kindno", "kindname", "ekindname"})
        .where("kindno >= :pkeyvalue")
        .orderBy("kindno");
    return markedReadOnly(b, "ga!kind");
}

store::ViewDef MakeView_TOTST_V()
{
    return ViewBuilder("ga", "totst_v", "ga.totst")
        .allFieldsOf(MakeTable_TOTST())
        .orderBy("datadate")
        .updatable("ga!totst")
        .key({"datadate"});
}

// ---------------------------------------------------------- cash vouchers

store::ViewDef MakeView_CASHACC_V()
{
    return ViewBuilder("ga", "cashacc_v", "ga.cashacc")
        .allFieldsOf(MakeTable_CASHACC())
        .orderBy("accno")
        .updatable("ga!cashacc")
        .key({"accno"});
}

store::ViewDef MakeView_CASHACC_SV()
{
    ViewBuilder b("ga", "cashacc_sv", "ga.cashacc");
    b.allFieldsOf(MakeTable_CASHACC()).where("accno >= :pkeyvalue").orderBy("accno");
    return markedReadOnly(b, "ga!cashacc");
}

store::ViewDef MakeView_CACITEM_V()
{
    // A cash voucher's lines by line number alone.
    return ViewBuilder("ga", "cacitem_v", "ga.cacitem")
        .allFieldsOf(MakeTable_CACITEM())
        .where("accno = :cashacc_v.accno")
        .orderBy("line_no")
        .updatable("ga!cacitem")
        .key({"accno", "line_no"});
}

// ------------------------------------------------- departments and projects

store::ViewDef MakeView_DEPT_SV()
{
    return ViewBuilder("ga", "dept_sv", "ga.dept")
        .allFieldsOf(MakeTable_DEPT())
        .where("deptno >= :pkeyvalue")
        .orderBy("deptno");
}

store::ViewDef MakeView_DEPT_V()
{
    return ViewBuilder("ga", "dept_v", "ga.dept")
        .allFieldsOf(MakeTable_DEPT())
        .orderBy("deptno")
        .updatable("ga!dept")
        .key({"deptno"});
}

store::ViewDef MakeView_CASE_SV()
{
    return onCaseTable(ViewBuilder("ga", "case_sv", "ga.case")
                           .allFieldsOf(MakeTable_CASE())
                           .where("caseno >= :pkeyvalue")
                           .orderBy("caseno"));
}

store::ViewDef MakeView_CASE_V()
{
    return onCaseTable(ViewBuilder("ga", "case_v", "ga.case")
                           .allFieldsOf(MakeTable_CASE())
                           .orderBy("caseno")
                           .updatable("ga!case")
                           .key({"caseno"}));
}

// ------------------------------------------------------- history vouchers

store::ViewDef MakeView_HACC_V()
{
    return ViewBuilder("ga", "hacc_v", "ga.hacc")
        .allFieldsOf(MakeTable_HACC())
        .orderBy("accno")
        .updatable("ga!hacc")
        .key({"accno"});
}

store::ViewDef MakeView_HACC_SV()
{
    ViewBuilder b("ga", "hacc_sv", "ga.hacc");
    b.allFieldsOf(MakeTable_HACC()).where("accno >= :pkeyvalue").orderBy("accno");
    return markedReadOnly(b, "ga!hacc");
}

store::ViewDef MakeView_HACITEM_V()
{
    return ViewBuilder("ga", "hacitem_v", "ga.hacitem")
        .allFieldsOf(MakeTable_HACITEM())
        .where("accno = :hacc_v.accno")
        .orderBy("accno, line_no")
        .updatable("ga!hacitem")
        .key({"accno", "line_no"});
}

} // namespace vn::schema
