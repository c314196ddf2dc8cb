#include "reporting/reportlibraries.h"

namespace vn::reporting {

store::LazyCLibrary<ZintApi>& zintLibrary()
{
    static store::LazyCLibrary<ZintApi> library(
        VN_ZINT_SONAME, [](ZintApi& api) { return std::vector<store::CFunction>{VN_ZINT_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "繪製條碼", "draw the barcode", "libzint2.11");
    return library;
}

store::LazyCLibrary<XlsxwriterApi>& xlsxwriterLibrary()
{
    static store::LazyCLibrary<XlsxwriterApi> library(
        VN_XLSXWRITER_SONAME,
        [](XlsxwriterApi& api) { return std::vector<store::CFunction>{VN_XLSXWRITER_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "寫入 .xlsx 試算表", "write the .xlsx workbook", "libxlsxwriter4");
    return library;
}

QString xlsxwriterProblem(bool english)
{
    QString problem;
    (void)xlsxwriterLibrary().open(english, &problem);
    return problem;
}

} // namespace vn::reporting
