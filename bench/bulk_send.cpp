// A bulk mail of 5,000 recipients to the local test SMTP server (implicit
// TLS, the fixture certificate), SQLite with synchronous FULL:
//   BulkSend   the bulk mail window's "E-Mail" (`mailctm`), its list filled
//              by a search and all ticked: the job and its recipients stored
//              in one transaction, each recipient's "sending" and outcome
//              committed around its hand-over, the outcomes shown;
//   PlainSends its floor, the same 5,000 messages handed to the same SMTP
//              client one after another, with no bookkeeping at all.
// Each message is one SMTP session, as the window sends it. The CPU time
// reported is the calling thread's alone: BulkSend's sessions run on
// threads of their own, so compare the wall times.
//
// Run each in a process of its own, alternating, e.g.
//   bench/pairs --rounds 5 build/bench/bench_bulk_send BM_BulkSend BM_PlainSends
// VN_BENCH_RECIPIENTS sets another number of recipients (a quick look).
#include "benchsupport.h"
#include "nodesktop.h"
#include "peakmemory.h"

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

void BM_BulkSend(benchmark::State& state)
{
    Data& d = data();
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        addons::BulkWindow w(*d.env, *addons::bulkDesign(QStringLiteral("mailctm")));
        w.resize(1366, 768);
        if (!w.start({}))
            qFatal("the window does not start");
        addons::BulkFilters f = w.filters();
        f.month.clear();
        w.setFilters(f);
        if (!w.search())
            qFatal("the search found nothing");
        w.selectAll();
        w.subject()->setText(kSubject);
        w.text()->setPlainText(kText);
        const int before = int(d.server.received().size());
        state.ResumeTiming();
        if (!w.send())
            qFatal("the run failed");
        state.PauseTiming();
        sent = int(d.server.received().size()) - before;
        if (sent != recipients())
            qFatal("%d of %d messages arrived", sent, recipients());
        w.release();
        state.ResumeTiming();
    }
    state.counters["messages"] = sent;
    state.counters["peakMB"] = bench::peakMegabytes();
}

// The floor: the same messages, one SMTP session each, nothing recorded.
void BM_PlainSends(benchmark::State& state)
{
    Data& d = data();
    const core::SmtpAccount account = addons::settingsSmtpAccount(d.g);
    const QString from = addons::settingsMailSender(d.g);
    const QString body = addons::crlfText(kText);
    int sent = 0;
    for (auto _ : state) {
        const int before = int(d.server.received().size());
        for (int i = 1; i <= recipients(); ++i) {
            const core::MailMessage m{from, QStringLiteral("c%1@example.tw").arg(i), kSubject, body, {}};
            if (const auto failure = addons::mailSender()(account, m, false))
                qFatal("send: %s", qPrintable(failure->message));
        }
        sent = int(d.server.received().size()) - before;
    }
    state.counters["messages"] = sent;
    state.counters["peakMB"] = bench::peakMegabytes();
}

BENCHMARK(BM_BulkSend)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlainSends)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
