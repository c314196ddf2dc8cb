/*
 * Polls for a waiting call, finds out whose telephone it is and opens the matching screen. start()
 * picks the source and the interval, tick() reads the source and may answer by itself, and click()
 * answers the number on display. Both tick() and click() go through lookUp(), which remembers its
 * last successful result, and answer(), which checks the right before it opens anything. The
 * owner's timer follows m_interval, where 0 means no polling.
 */
#include "shell/callerpoll.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "core/xbase.h"
#include "framework/registry.h"
#include "shell/callerid.h"
#include "shell/desktop.h"
#include "shell/rights.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>

namespace vn::shell {

namespace {

const QString kCustomerFunction = QStringLiteral("06-01");
const QString kSupplierFunction = QStringLiteral("06-02");

QString callerIdMode(const core::Globals& g)
{
    return g.getNmark(QStringLiteral("5"), core::m5_1_callerid, 1);
}

// The first row, in key order, whose telephone fields hold the number,
// each read without its dashes.
QString lookupSql(const store::Dialect& dialect, const QString& table, const QString& key, const QString& name)
{
    // %1 stands twice in the text, so the key is both selected and sorted on, and LIMIT 1 leaves
    // the smallest key when several rows share a telephone. Names go into the text because SQL
    // cannot bind them; the number itself is bound as :number.
    const QStringList fields{QStringLiteral("tel1"), QStringLiteral("tel2"), QStringLiteral("tellist"), QStringLiteral("mobtel")};
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 LIMIT 1")
        .arg(key, name, table, dialect.containsIgnoringDashesSql(fields, QStringLiteral(":number")));
}

store::Result<std::optional<Caller>> lookIn(store::Store& st, const QString& table, const QString& key, const QString& name,
                                            Caller::Kind kind, const QString& number)
{
    // A table the catalogue does not hold counts as "nobody found", not as a failure.
    const store::TableDef* t = st.catalog().table(table);
    if (!t)
        return std::optional<Caller>();
    auto q = st.exec(lookupSql(st.dialect(), t->qualifiedName(), key, name), {{QStringLiteral("number"), number}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Caller>();
    return std::optional<Caller>(Caller{kind, q->value(0).toString().trimmed(), q->value(1).toString().trimmed()});
}

} // namespace

CallSource callSource(const QString& desktop, const core::Globals& g)
{
    const QString mode = callerIdMode(g);
    if (mode == u"2")
        return CallSource::Device;
    // Mode "3" reads the table on either desktop, mode "1" only on the plain one; any other value
    // leaves the poll off.
    if (mode == u"3" || (mode == u"1" && desktop.compare(kDesktopPlain, Qt::CaseInsensitive) == 0))
        return CallSource::StatusTable;
    return CallSource::Off;
}

QString statusTablePath(const core::Globals& g)
{
    // A setting of "net\calls" gives net/calls/fstatus.dbf below g.home. An empty setting gets no
    // separator, as "/fstatus.dbf" would point at the root instead of the program folder.
    QString folder = g.getNmark(QStringLiteral("5"), m5_2_statusfolder, 40).trimmed();
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return QDir(g.home).absoluteFilePath(folder + QStringLiteral("fstatus.dbf"));
}

store::Result<std::optional<WaitingCall>> readWaitingCall(const QString& path, const QString& extension, bool english)
{
    auto table = core::readXbase(path, english);
    if (!table)
        return table.status();
    const QString ext = extension.trimmed();
    std::optional<WaitingCall> first;
    for (const core::XbaseRecord& r : table->records) {
        if (r.deleted || r.values.value(QStringLiteral("wstatus")).toString().trimmed() != u"1")
            continue;
        // The extension is compared whole: extension 1 does not take the calls of 12.
        if (!ext.isEmpty() && r.values.value(QStringLiteral("telidno")).toString().trimmed() != ext)
            continue;
        const QString number = r.values.value(QStringLiteral("callid")).toString().trimmed();
        const QDateTime stamp = r.values.value(QStringLiteral("datem")).toDateTime();
        if (number.isEmpty())
            continue;
        // The strict comparison keeps the earlier row of two with equal stamps.
        if (!first || stamp < first->stamp)
            first = WaitingCall{number, stamp};
    }
    return first;
}

store::Result<std::optional<Caller>> findCaller(store::Store& st, const QString& telephone)
{
    // A number of nothing but bars and blanks ends here without a query, since an empty search
    // text would say nothing about the caller. "|0912|" is searched as "0912".
    if (QString(telephone).remove(u'|').trimmed().isEmpty())
        return std::optional<Caller>();
    const QString number = QString(telephone).remove(u'|');
    auto customer = lookIn(st, QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmname"), Caller::Customer, number);
    // The outer test catches a failed query, the inner one a customer found; either is returned as
    // it is. Suppliers are searched only after a customer query that worked and matched nothing.
    if (!customer || *customer)
        return customer;
    return lookIn(st, QStringLiteral("sup"), QStringLiteral("supno"), QStringLiteral("supname"), Caller::Supplier, number);
}

CallerPoll::CallerPoll(framework::FormEnv& env, QString desktop, CallerIdLine* line, RightsAnswer rights, Hooks hooks)
    : m_env(env), m_desktop(std::move(desktop)), m_line(line), m_rights(std::move(rights)), m_hooks(std::move(hooks))
{
    // The default hook captures this, so a CallerPoll must stay where it was built: a copy's hook
    // would still point at the original.
    if (!m_hooks.openScreen)
        m_hooks.openScreen = [this](const QString& form, const QVariantList& args) {
            return openRegisteredScreen(m_env, form, args, true);
        };
}

void CallerPoll::start(quintptr window)
{
    m_source = callSource(m_desktop, m_env.g);
    m_interval = 0;
    // The line is started only in device mode, and a missing line counts as a device that is not
    // connected.
    if (m_source == CallSource::Device && !(m_line && m_line->start(window))) {
        core::msgbox(m_env.g, store::uiText(m_env.g.english(), "W來電顯示設備未正確連接,無法啟動來電精靈功能",
                                            "WThe caller-ID device is not connected; the caller-ID functions cannot start"));
        m_source = CallSource::Off;
    }
    if (m_source != CallSource::Off)
        m_interval = 1000;
}

void CallerPoll::reportOnce(const store::Status& s)
{
    // One message for the life of the poll, shared by table and lookup failures; otherwise a
    // lasting failure would bring up a box every second.
    if (m_reported)
        return;
    m_reported = true;
    core::msgbox(m_env.g, QStringLiteral("W") + s.message());
}

std::optional<Caller> CallerPoll::lookUp(const QString& number)
{
    // While the same call keeps ringing, each tick is served from here without a query. tick()
    // empties m_lookedUp once no number waits, so the next call is looked up afresh. A failed
    // lookup is not remembered and is tried again.
    if (number == m_lookedUp)
        return m_found;
    ++m_lookups;
    auto found = findCaller(m_env.store, number);
    if (!found) {
        reportOnce(found.status());
        return std::nullopt;
    }
    m_lookedUp = number;
    m_found = *found;
    return m_found;
}

CallerPoll::Answer CallerPoll::answer(const std::optional<Caller>& caller, const QString& number, bool tellDenied)
{
    QString form;
    QVariantList args;
    QString funno;
    if (caller && caller->kind == Caller::Customer) {
        form = QStringLiteral("ctm");
        args = {6, 1, caller->number};
        funno = kCustomerFunction;
    } else if (caller) {
        form = QStringLiteral("sup");
        args = {6, 2, caller->number};
        funno = kSupplierFunction;
    } else {
        form = QStringLiteral("tunknow");
        // The unknown-caller screen takes its function number from the function table. If none is
        // found, funno stays empty and the test below refuses.
        args = {number};
        if (const auto f = functionOfForm(form))
            funno = funnoText(*f);
    }
    // The right is checked before the device is cleared, so a refused call stays waiting and on
    // display.
    if (funno.isEmpty() || !m_rights || m_rights(funno).startsWith(u'0')) {
        if (tellDenied)
            core::msgbox(m_env.g, noRightMessage(m_env.g));
        return Answer::Denied;
    }
    // Device calls have no handled mark like status-table calls; clearing the number is what keeps
    // the next tick from answering the same call again.
    if (m_source == CallSource::Device && m_line)
        m_line->clear();
    const bool opened = m_hooks.openScreen(form, args);
    // The screen has closed: whatever it left in _xtelstatus, the poll goes on.
    m_env.g._xtelstatus = 0;
    return opened ? Answer::Opened : Answer::NotOpened;
}

void CallerPoll::tick()
{
    // A caller screen is modal, and timer events can arrive while it is open inside answer(). The
    // flag drops those ticks, so every way out of this method must reset it.
    if (m_inTick || m_interval == 0)
        return;
    m_inTick = true;
    core::Globals& g = m_env.g;
    QString number;
    QDateTime stamp;
    if (m_source == CallSource::Device) {
        number = m_line ? m_line->waitingNumber() : QString();
    } else {
        const QString path = statusTablePath(g);
        // No table file is not an error: the display and the interval stay as they are.
        if (!QFile::exists(path)) {
            m_inTick = false;
            return;
        }
        auto call = readWaitingCall(path, g._xtelidno, g.english());
        if (!call)
            reportOnce(call.status());
        else if (*call) {
            number = (*call)->number;
            stamp = (*call)->stamp;
            // The hook runs for the first call only; m_callSeen is never reset.
            if (!m_callSeen && m_hooks.statusCallSeen)
                m_hooks.statusCallSeen();
            m_callSeen = true;
        }
    }

    if (!number.isEmpty()) {
        m_number = number;
        m_visible = true;
        const std::optional<Caller> caller = lookUp(number);
        if (caller)
            m_name = caller->name;
        // Number and stamp must both match, so the same person ringing again later, with a new
        // stamp, is answered again.
        const bool handled = m_source == CallSource::StatusTable && number == m_handledNumber && stamp == m_handledStamp;
        if (g.getNmark(QStringLiteral("5"), m5_48_autoanswer, 1) == u"1" && !handled) {
            if (!caller)
                m_name = store::uiText(g.english(), "未知來電", "Unknown caller");
            // A refused call is not marked as handled and is tried again on each tick, without a
            // message because tellDenied is false. A screen that failed to open does count as
            // handled.
            if (answer(caller, number, false) != Answer::Denied && m_source == CallSource::StatusTable) {
                m_handledNumber = number;
                m_handledStamp = stamp;
            }
        }
    } else {
        g._xtelstatus = 0;
        m_number.clear();
        m_name.clear();
        m_visible = false;
        m_lookedUp.clear();
        m_found.reset();
    }
    // An empty poll and an attempted opening have both set _xtelstatus to 0 by now, which keeps
    // the interval at 1000. Any other value gives 0, at which tick() returns at once.
    m_interval = g._xtelstatus == 0 ? 1000 : 0;
    m_inTick = false;
}

void CallerPoll::click()
{
    // Works on the number the last tick left on display, and unlike the automatic answer it tells
    // the user when the right is missing.
    const QString number = m_number.trimmed();
    if (number.isEmpty())
        return;
    (void)answer(lookUp(number), number, true);  // unused
}

} // namespace vn::shell
