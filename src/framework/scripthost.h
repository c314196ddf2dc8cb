#pragma once
// Screen scripts: `Scr_` + a form set's name (or its pscrprg), a JavaScript
// file of the scripts folder that the user writes to adjust a screen on
// site. It runs when the form starts, with one object, `ooKey`, the form:
//
//   ooKey.caption                       the form's caption (read and write)
//   ooKey.xpage_line                    a slip print window's page length
//                                       (read and write where the form has it)
//   ooKey.prgb0 … ooKey.prgb9           a board's urgency colours "r,g,b"
//                                       (read and write where the form has them)
//   ooKey.control("cmdmenu1.newbtn")    a control by its name under the form,
//                                       or null; each control has
//     .caption  .value  .visible  .left  .top  .width  .height
//
// and nothing else: no file, process, network or database access, and no
// other property of the form. A script that runs longer than a few seconds,
// or allocates more than its memory bound, is stopped as failed and the
// form goes on.

#include "scripting/scriptengine.h"
#include "store/result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>

namespace vn::framework {

class StdForms;

inline constexpr const char* kScreenScriptExtension = ".js";

// The memory one run of a user script (screen or export) may take: no single
// allocation may ask for more, and the run is stopped when the process has
// grown by more than this since it started.
inline constexpr qint64 kScriptMemoryBytes = 128LL * 1024 * 1024;

// Makes the built-ins that allocate in one call (array buffers, typed
// arrays, arrays by length, filled arrays, repeated and padded texts) refuse
// a request above `bytes` with a RangeError, before the engine starts the
// allocation it could not interrupt. Call before the script runs.
void guardScriptAllocations(scripting::ScriptEngine& engine, qint64 bytes = kScriptMemoryBytes);

// Watches one script run from a thread of its own: interrupts the engine
// when the process has grown by more than the memory bound since the start,
// or when `timeMs` (0: no limit) has passed. The engine may run on any thread.
class ScriptWatchdog {
public:
    enum Stop { Running, TimeUp, OutOfMemory, Stopped };
    ScriptWatchdog(scripting::ScriptEngine& engine, int timeMs, qint64 bytes = kScriptMemoryBytes);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;
    // Interrupts the run now (the user stopped it).
    void stop();
    // Why the run was interrupted, if it was.
    Stop reason() const { return m_reason.load(); }

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread;
    scripting::ScriptEngine* m_engine = nullptr;
    std::atomic<Stop> m_reason{Running};
};

// The message for a run the watchdog stopped.
QString scriptStopMessage(bool english, ScriptWatchdog::Stop reason);

// The script file named `name` in the folder (letter case aside, with the
// extension above), or empty when there is none. A name with a folder part
// or a wildcard finds nothing.
QString findScreenScript(const QString& folder, const QString& name);

// Runs a script's text with ooKey referring to the form. The message of a
// failure names the line.
// Further objects a caller hands one run, each under its global name (the
// desktop's user buttons get the one function that opens a screen).
using ScriptObjects = QList<QPair<QString, QObject*>>;
store::Status runScreenScriptText(StdForms& form, const QString& source, const QString& fileName = {},
                                  const ScriptObjects& more = {});
store::Status runScreenScript(StdForms& form, const QString& path);

} // namespace vn::framework
