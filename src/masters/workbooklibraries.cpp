/*
 * Defines both library accessors through one macro, pairing each function list with its soname and
 * bilingual purpose text.
 */
#include "masters/workbooklibraries.h"

namespace vn::masters {

VN_C_LIBRARY(zipLibrary, ZipApi, VN_LIBZIP_SONAME, VN_ZIP_FUNCTIONS, "讀取 .xlsx 試算表", "read the .xlsx workbook", "libzip4")
VN_C_LIBRARY(freexlLibrary, FreexlApi, VN_FREEXL_SONAME, VN_FREEXL_FUNCTIONS, "讀取 .xls 試算表", "read the .xls workbook",
             "libfreexl1")

} // namespace vn::masters
