/*
 * Holds the loader of the serial port module in one function-local static, so that every caller
 * shares the same loader.
 */
#include "touch/devices/seriallink.h"

#include "store/programmodule.h"

namespace vn::touch {

SerialModule* serialModule(bool english, QString* problem)
{
    static store::LazyProgramModule<SerialModule> module(VN_SERIAL_MODULE_FILE, kSerialModuleEntry, kSerialModuleVersion,
                                                         "開啟連接埠", "open the serial port");
    return module.open(english, problem);
}

} // namespace vn::touch
