#pragma once
// The readers of workbook files, opened on the first import of one: a start
// never loads them. libzip opens .xlsx packages, libfreexl old .xls files.

#include "store/clibrary.h"

#include <freexl.h>
#include <zip.h>

namespace vn::masters {

#define VN_ZIP_FUNCTIONS(F)                                                                                             \
    F(zip_open) F(zip_discard) F(zip_stat_init) F(zip_stat) F(zip_fopen) F(zip_fread) F(zip_fclose) F(zip_name_locate)

struct ZipApi {
    VN_ZIP_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

#define VN_FREEXL_FUNCTIONS(F)                                                                                          \
    F(freexl_open) F(freexl_close) F(freexl_select_active_worksheet) F(freexl_worksheet_dimensions)                     \
    F(freexl_get_cell_value)

struct FreexlApi {
    VN_FREEXL_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<ZipApi>& zipLibrary();
store::LazyCLibrary<FreexlApi>& freexlLibrary();

} // namespace vn::masters
