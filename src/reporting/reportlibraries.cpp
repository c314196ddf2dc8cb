/*
 * Defines the accessors of the two C libraries and asks the workbook writer to open, so that its
 * failure text can be returned.
 */
#include "reporting/reportlibraries.h"

namespace vn::reporting {

VN_C_LIBRARY(zintLibrary, ZintApi, VN_ZINT_SONAME, VN_ZINT_FUNCTIONS, "繪製條碼", "draw the barcode", "libzint2.11")
VN_C_LIBRARY(xlsxwriterLibrary, XlsxwriterApi, VN_XLSXWRITER_SONAME, VN_XLSXWRITER_FUNCTIONS, "寫入 .xlsx 試算表",
             "write the .xlsx workbook", "libxlsxwriter4")

QString xlsxwriterProblem(bool english)
{
    QString problem;
    (void)xlsxwriterLibrary().open(english, &problem);  // unused
    return problem;
}

} // namespace vn::reporting
