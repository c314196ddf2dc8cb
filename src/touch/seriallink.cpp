/*
 * Loads the serial port module on first use and hands the same pointer, or null, to every caller.
 */
#include "touch/seriallink.h"

#include "store/programmodule.h"

#include <mutex>

namespace vn::touch {

SerialModule* serialModule(bool english, QString* problem)
{
    static store::ProgramModule file;
    static SerialModule* module = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        file = store::openProgramModule(QStringLiteral(VN_SERIAL_MODULE_FILE), kSerialModuleEntry);
        if (file.entry)
            module = reinterpret_cast<SerialModuleEntry>(file.entry)(kSerialModuleVersion);
    });
    // A failed load is not retried; each later call gets null and the problem text again.
    // file.entry separates a missing entry from one that returned null.
    if (!module && problem)
        *problem = store::programModuleProblem(english, file, file.entry != nullptr, "開啟連接埠", "open the serial port");
    return module;
}

} // namespace vn::touch
