#pragma once
// The desktops' caller-ID poll and their call display. Once a second the
// desktop asks whether a call waits for this workstation: from the
// caller-ID device (mode "2") or from the dialling server's status table
// `fstatus.dbf` (the other modes in which it polls). A waiting number is
// shown with the name of the customer, else the supplier, whose telephone
// numbers contain it; with automatic answer (5:48 "1") the caller's screen
// opens at once, and a click on the display opens it at any time.
//
//   CallerPoll poll(env, "funkx8x6", &line, shell::globalsRights(g));
//   poll.start(window);            // the device start; the interval
//   poll.tick();                   // from a 1000 ms timer while poll.polling()
//   poll.click();                  // the display's hotspot
//
// The poll never stops for good because of a caller screen: when the screen
// opened for a call closes, the poll goes on. A status-table call that was
// answered automatically once is not answered again (its row stays until the
// server retires it); the display keeps showing it.

#include "shell/menudata.h"
#include "store/result.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::shell {

class CallerIdLine;

enum class CallSource { Off, StatusTable, Device };
// Where a desktop reads calls in the caller-ID mode (5:1): funkxga8x6 polls in
// modes "2" and "3", funkx8x6 in "1", "2" and "3"; "2" reads the device.
CallSource callSource(const QString& desktop, const core::Globals& g);

// The status table's file: 5:2-41 trimmed with a folder separator, then
// fstatus.dbf; a relative folder is the program folder's.
QString statusTablePath(const core::Globals& g);

struct WaitingCall {
    QString number;
    QDateTime stamp;
};
// The earliest waiting call (wstatus "1", by DateM) for the extension
// (telidno trimmed and equal; an empty extension takes every call).
store::Result<std::optional<WaitingCall>> readWaitingCall(const QString& path, const QString& extension, bool english);

struct Caller {
    enum Kind { Customer, Supplier } kind = Customer;
    QString number;   // ctmno or supno
    QString name;
};
// The customer, else the supplier, whose tel1, tel2, tellist or mobtel
// (each without "-") holds `telephone`; the smallest number first.
store::Result<std::optional<Caller>> findCaller(store::Store& store, const QString& telephone);

class CallerPoll {
public:
    struct Hooks {
        // Opens a caller screen modally and returns once it closed; false
        // when it did not open. Default: through the registry.
        std::function<bool(const QString& form, const QVariantList& args)> openScreen;
        // The first status-table call: the main window maximised, its close
        // box off.
        std::function<void()> statusCallSeen;
    };

    CallerPoll(framework::FormEnv& env, QString desktop, CallerIdLine* line, RightsAnswer rights, Hooks hooks = {});

    // When the desktop loads: starts the device in mode "2" (the message when
    // it is not ready, and no poll), then sets the interval.
    void start(quintptr window = 0);
    int interval() const { return m_interval; }
    bool polling() const { return m_interval > 0; }
    void tick();
    void click();

    bool displayVisible() const { return m_visible; }
    QString numberText() const { return m_number; }
    QString nameText() const { return m_name; }
    // How many lookups have run (a call already looked up runs none).
    int lookups() const { return m_lookups; }

private:
    enum class Answer { Opened, Denied, NotOpened };
    Answer answer(const std::optional<Caller>& caller, const QString& number, bool tellDenied);
    std::optional<Caller> lookUp(const QString& number);
    void reportOnce(const store::Status& s);

    framework::FormEnv& m_env;
    QString m_desktop;
    CallSource m_source = CallSource::Off;
    CallerIdLine* m_line;
    RightsAnswer m_rights;
    Hooks m_hooks;
    int m_interval = 0;
    bool m_visible = false;
    QString m_number;
    QString m_name;
    bool m_inTick = false;
    bool m_reported = false;
    bool m_callSeen = false;
    // The number last looked up and what it found.
    QString m_lookedUp;
    std::optional<Caller> m_found;
    int m_lookups = 0;
    // The status-table call last answered automatically.
    QString m_handledNumber;
    QDateTime m_handledStamp;
};

} // namespace vn::shell
