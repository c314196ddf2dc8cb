#pragma once
// The print-queue client, opened on the first label job sent to a queue:
// a start never loads it (nor the TLS and service-discovery libraries it
// brings).

#include "store/clibrary.h"

#include <cups/cups.h>

namespace vn::masters {

#define VN_CUPS_FUNCTIONS(F)                                                                                            \
    F(cupsCreateJob) F(cupsStartDocument) F(cupsWriteRequestData) F(cupsFinishDocument) F(cupsCancelJob)                \
    F(cupsLastErrorString)

struct CupsApi {
    VN_CUPS_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<CupsApi>& cupsLibrary();

} // namespace vn::masters
