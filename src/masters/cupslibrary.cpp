/*
 * Defines cupsLibrary(), the lazy loader behind the function pointers of CupsApi.
 */
#include "masters/cupslibrary.h"

namespace vn::masters {

VN_C_LIBRARY(cupsLibrary, CupsApi, VN_CUPS_SONAME, VN_CUPS_FUNCTIONS, "送出列印工作", "send the print job", "libcups2")

} // namespace vn::masters
