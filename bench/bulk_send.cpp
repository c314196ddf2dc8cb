// A bulk mail of 5,000 recipients to the local test SMTP server (implicit
// TLS, the fixture certificate), SQLite with synchronous FULL:
//   BulkSend    the bulk mail window's "E-Mail" (`mailctm`), its list filled
//               by a search and all ticked: the job and its recipients stored
//               in one transaction, the job claimed, each recipient's
//               "sending" and outcome committed around its hand-over, the
//               outcomes shown;
//   MarkedSends its floor, the same 5,000 messages handed to the same SMTP
//               client one after another, around each the same durable marks
//               written by plain statements on a raw connection to the same
//               files: the job and its recipients inserted in one
//               transaction, the job claimed, then for each recipient one
//               commit of the last one's outcome with its own "sending"
//               before its message goes out, and the last outcome with the
//               job's end. No beat, no station check, no overlap of the
//               next session with the commit, no list shown.
// Each message is one SMTP session, as the window sends it. The CPU time
// reported is the calling thread's alone: BulkSend's sessions run on
// threads of their own, so compare the wall times. Both report the disk
// syncs a message costs; before its timing the floor runs the window on a
// few recipients and stops unless its own marks sync exactly as often.
//
// Run each in a process of its own, alternating, e.g.
//   bench/pairs --rounds 5 build/bench/bench_bulk_send BM_BulkSend BM_MarkedSends
// VN_BENCH_RECIPIENTS sets another number of recipients (a quick look).
#include "benchstop.h"
#include "benchsupport.h"
#include "nodesktop.h"
#include "peakmemory.h"
#include "synccount.h"

#include "addons/messaging/bulksend.h"
#include "addons/messaging/bulkwindow.h"
#include "addons/messaging/singlesend.h"
#include "core/mail.h"
#include "framework/entryfields.h"
#include "framework/formenv.h"
#include "schema/schema.h"
#include "store/store.h"
#include "support/tlsserver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vn;

namespace {

int recipients()
{
    const int n = qEnvironmentVariableIntValue("VN_BENCH_RECIPIENTS");
    return n > 0 ? n : 5000;
}

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    bench::NoDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::TlsSmtpServer server;

    Data()
    {
        store = bench::openBuiltFolder(dir.filePath(QStringLiteral("data")));
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.ctm (ctmno, ctmname, email) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'C' || (100000 + i), '客戶' || i, 'c' || i || '@example.tw' FROM c")
                                   .arg(recipients())));
        g.home = dir.path();
        g.padMarks();
        g._xtoday = QDate(2026, 3, 2);
        g._xsmtphost = QStringLiteral("127.0.0.1");
        g._xsmtpuser = QStringLiteral("shop@example.tw");
        env = std::make_unique<framework::FormEnv>(g, *store, desktop);
        // The client as the program runs it, pointed at the local server
        // and trusting its certificate.
        addons::mailSender() = [this](const core::SmtpAccount& a, const core::MailMessage& m, bool english) {
            core::SmtpAccount local = a;
            local.port = server.port();
            local.caFile = test::tlsFixtureCertificate();
            return core::sendSmtp(local, m, english);
        };
    }
};

Data& data()
{
    static Data d;
    return d;
}

const QString kSubject = QStringLiteral("三月份優惠通知");
const QString kText = QStringLiteral("親愛的客戶您好:\n本月份凡來店消費即享九折優惠。\n謝謝您的支持");

QString code(int i) { return QStringLiteral("C%1").arg(100000 + i); }
QString address(int i) { return QStringLiteral("c%1@example.tw").arg(i); }

// The mail window with its list searched for the first `count` customers
// and all ticked, the subject and text typed: ready for its "E-Mail".
class ReadyWindow {
public:
    ReadyWindow(Data& d, int count)
        : m_data(d), m_count(count), m_window(*d.env, *addons::bulkDesign(QStringLiteral("mailctm")))
    {
        m_window.resize(1366, 768);
        if (!m_window.start({}))
            qFatal("the window does not start");
        addons::BulkFilters f = m_window.filters();
        f.month.clear();
        f.from = code(1);
        f.to = code(count);
        m_window.setFilters(f);
        if (!m_window.search())
            qFatal("the search found nothing");
        m_window.selectAll();
        m_window.subject()->setText(kSubject);
        m_window.text()->setPlainText(kText);
    }
    ~ReadyWindow() { m_window.release(); }
    // Presses "E-Mail"; answers the syncs the run cost. Every message must arrive.
    long send(benchmark::State* timed)
    {
        const int before = int(m_data.server.received().size());
        const long syncs = bench::syncs();
        if (timed)
            timed->ResumeTiming();
        const bool ran = m_window.send();
        if (timed)
            timed->PauseTiming();
        const long spent = bench::syncs() - syncs;
        if (!ran)
            qFatal("the run failed");
        if (const int sent = int(m_data.server.received().size()) - before; sent != m_count)
            qFatal("%d of %d messages arrived", sent, m_count);
        return spent;
    }

private:
    Data& m_data;
    int m_count;
    addons::BulkWindow m_window;
};

void BM_BulkSend(benchmark::State& state)
{
    Data& d = data();
    long syncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            ReadyWindow w(d, recipients());
            syncs = w.send(&state);
        }
        state.ResumeTiming();
    }
    state.counters["messages"] = recipients();
    state.counters["syncsPerMessage"] = double(syncs) / recipients();
    state.counters["peakMB"] = bench::peakMegabytes();
}

// The floor's marks and sends on a raw connection to the data folder.
class MarkedSends {
public:
    MarkedSends(benchmark::State& state, Data& d)
        : m_state(state), m_data(d), m_db(bench::openRawFolder(d.dir.filePath(QStringLiteral("data"))))
    {
        m_begin = bench::prepareRaw(m_db, QStringLiteral("BEGIN"));
        m_commit = bench::prepareRaw(m_db, QStringLiteral("COMMIT"));
        m_job = bench::prepareRaw(m_db, QStringLiteral(
            "INSERT INTO cr.vxsendjob (jobno, formname, channel, party, subject, body, userid, created, state, station, beat) "
            "VALUES (?, 'mailctm', 'mail', 'ctm', ?, ?, '', ?, 'open', '', '')"));
        m_recipient = bench::prepareRaw(m_db, QStringLiteral(
            "INSERT INTO cr.vxsendrcp (jobno, seq, code, name, address, addrkey, state, reason, stamp) VALUES (?, ?, ?, ?, ?, ?, 0, '', '')"));
        m_claim = bench::prepareRaw(m_db, QStringLiteral(
            "UPDATE cr.vxsendjob SET state = 'running', station = 'floor', beat = ? WHERE jobno = ? AND state <> 'done'"));
        m_mark = bench::prepareRaw(m_db, QStringLiteral("UPDATE cr.vxsendrcp SET state = ?, reason = '', stamp = ? WHERE jobno = ? AND seq = ?"));
        m_done = bench::prepareRaw(m_db, QStringLiteral("UPDATE cr.vxsendjob SET state = 'done', beat = '' WHERE jobno = ?"));
        m_sent = bench::prepareRaw(m_db, QStringLiteral("SELECT count(*) FROM cr.vxsendrcp WHERE jobno = ? AND state = 2"));
    }
    ~MarkedSends()
    {
        for (sqlite3_stmt* s : {m_begin, m_commit, m_job, m_recipient, m_claim, m_mark, m_done, m_sent})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    // One run over the first `count` customers; answers its syncs. A
    // write that changed no row, a failed send or a job left with other
    // than `count` sent recipients stops the bench.
    long run(int count, bool timed)
    {
        const QByteArray jobno = "floor-" + QByteArray::number(++m_runs);
        const core::SmtpAccount account = addons::settingsSmtpAccount(m_data.g);
        const QString from = addons::settingsMailSender(m_data.g);
        const QString body = addons::crlfText(kText);
        const int before = int(m_data.server.received().size());
        const long syncs = bench::syncs();
        if (timed)
            m_state.ResumeTiming();

        bench::stepRaw(m_begin);
        text(m_job, 1, jobno);
        text(m_job, 2, kSubject.toUtf8());
        text(m_job, 3, kText.toUtf8());
        text(m_job, 4, now());
        one(m_job);
        for (int i = 1; i <= count; ++i) {
            text(m_recipient, 1, jobno);
            sqlite3_bind_int(m_recipient, 2, i);
            text(m_recipient, 3, code(i).toUtf8());
            text(m_recipient, 4, QStringLiteral("客戶%1").arg(i).toUtf8());
            text(m_recipient, 5, address(i).toUtf8());
            text(m_recipient, 6, address(i).toUtf8());
            one(m_recipient);
        }
        bench::stepRaw(m_commit);
        text(m_claim, 1, now());
        text(m_claim, 2, jobno);
        one(m_claim);
        for (int i = 1; i <= count; ++i) {
            bench::stepRaw(m_begin);
            if (i > 1)
                mark(jobno, i - 1, 2);
            mark(jobno, i, 1);
            bench::stepRaw(m_commit);
            const core::MailMessage m{from, address(i), kSubject, body, {}};
            if (const auto failure = addons::mailSender()(account, m, false))
                bench::stop(m_state, "send: " + failure->message.toStdString());
        }
        bench::stepRaw(m_begin);
        mark(jobno, count, 2);
        text(m_done, 1, jobno);
        one(m_done);
        bench::stepRaw(m_commit);

        if (timed)
            m_state.PauseTiming();
        const long spent = bench::syncs() - syncs;
        text(m_sent, 1, jobno);
        bench::oneRow(m_sent);
        const int marked = sqlite3_column_int(m_sent, 0);
        sqlite3_reset(m_sent);
        if (marked != count)
            bench::stop(m_state, "the floor marked " + std::to_string(marked) + " of " + std::to_string(count) + " sent");
        if (const int sent = int(m_data.server.received().size()) - before; sent != count)
            bench::stop(m_state, std::to_string(sent) + " of " + std::to_string(count) + " messages arrived");
        return spent;
    }

private:
    static QByteArray now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8(); }
    static void text(sqlite3_stmt* s, int i, const QByteArray& v)
    {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    void one(sqlite3_stmt* s)
    {
        if (bench::stepRaw(s) != SQLITE_DONE || sqlite3_changes(m_db) != 1)
            bench::stop(m_state, std::string("a floor write changed no row: ") + sqlite3_sql(s));
    }
    void mark(const QByteArray& jobno, int seq, int state)
    {
        sqlite3_bind_int(m_mark, 1, state);
        text(m_mark, 2, now());
        text(m_mark, 3, jobno);
        sqlite3_bind_int(m_mark, 4, seq);
        one(m_mark);
    }

    benchmark::State& m_state;
    Data& m_data;
    sqlite3* m_db;
    int m_runs = 0;
    sqlite3_stmt *m_begin, *m_commit, *m_job, *m_recipient, *m_claim, *m_mark, *m_done, *m_sent;
};

void BM_MarkedSends(benchmark::State& state)
{
    Data& d = data();
    MarkedSends floor(state, d);
    // The window on a few recipients, then the floor on as many: the same
    // syncs, or the floor is not writing what the window writes.
    constexpr int kChecked = 10;
    long windowSyncs = 0;
    {
        ReadyWindow w(d, kChecked);
        windowSyncs = w.send(nullptr);
    }
    if (const long floorSyncs = floor.run(kChecked, false); floorSyncs != windowSyncs)
        bench::stop(state, "the floor synced " + std::to_string(floorSyncs) + " times for " + std::to_string(kChecked)
                               + " recipients, the window " + std::to_string(windowSyncs));
    long syncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        syncs = floor.run(recipients(), true);
        state.ResumeTiming();
    }
    state.counters["messages"] = recipients();
    state.counters["syncsPerMessage"] = double(syncs) / recipients();
    state.counters["peakMB"] = bench::peakMegabytes();
}

BENCHMARK(BM_BulkSend)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MarkedSends)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::countSyncs();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
