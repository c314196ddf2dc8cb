#pragma once
// The barcode encoder and the workbook writer, opened on the first barcode
// drawn or the first workbook written: a start never loads them.

#include "store/clibrary.h"

#include <xlsxwriter.h>
#include <zint.h>

namespace vn::reporting {

#define VN_ZINT_FUNCTIONS(F) F(ZBarcode_Create) F(ZBarcode_Delete) F(ZBarcode_Encode) F(ZBarcode_Encode_and_Buffer_Vector)

struct ZintApi {
    VN_ZINT_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

#define VN_XLSXWRITER_FUNCTIONS(F)                                                                                      \
    F(workbook_new) F(workbook_new_opt) F(workbook_add_worksheet) F(workbook_add_format) F(workbook_close)              \
    F(worksheet_gridlines) F(worksheet_set_column) F(worksheet_write_blank) F(worksheet_write_boolean)                  \
    F(worksheet_write_datetime) F(worksheet_write_number) F(worksheet_write_string) F(format_set_align)                 \
    F(format_set_bold) F(format_set_bottom) F(format_set_font_name) F(format_set_font_size) F(format_set_italic)        \
    F(format_set_left) F(format_set_num_format) F(format_set_right) F(format_set_text_wrap) F(format_set_top)

struct XlsxwriterApi {
    VN_XLSXWRITER_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<ZintApi>& zintLibrary();
store::LazyCLibrary<XlsxwriterApi>& xlsxwriterLibrary();

// Why no workbook can be written, or empty when the writer is there: a
// failed write says this in place of its own words.
QString xlsxwriterProblem(bool english);

} // namespace vn::reporting
