// The program's start on a folder with data, to its first window drawn,
// beside a bare Qt program drawing the same window (bench_bare_window).
// Each iteration starts the program as a new process under the offscreen
// platform with VN_QUIT_WHEN_DRAWN, which ends it once the first window is
// painted; wall time is the measure, the child's CPU time, minor page
// faults and peak memory are counters.
//
//   Start       build/app/vornalt --home <folder>
//   BareWindow  build/bench/bench_bare_window: QApplication, a main window
//               of the same size with a window area and a status line
//
// The folder is set up once by the program's own first start (the service
// industry chosen), then filled
// by set-based SQL (100,000 customers, 20,000 goods), and kept in the
// temporary folder for later processes. Run in alternating processes:
//   bench/pairs build/bench/bench_program_start Start BareWindow
//
// What a group of libraries costs a start by being loaded at all: the bare
// window with the group preloaded (LD_PRELOAD) against the bare window.
//   bench/pairs build/bench/bench_program_start BareWindowWith/libpq BareWindow
#include "benchsupport.h"
#include "shell/industrychoice.h"
#include "shell/programfolder.h"
#include "shell/programsession.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace vn;

namespace {

QString folder() { return QDir::temp().absoluteFilePath(QStringLiteral("vn-bench-start")); }
QString binDir() { return QCoreApplication::applicationDirPath(); }
QString program() { return QDir(binDir()).absoluteFilePath(QStringLiteral("../app/vornalt")); }
QString bareWindow() { return QDir(binDir()).absoluteFilePath(QStringLiteral("bench_bare_window")); }

struct Child {
    double wall = 0, cpu = 0, faults = 0, peakMB = 0;
};

// The environment of a child, with LD_PRELOAD set when preload is given.
std::vector<char*> childEnvironment(const QByteArray& preload, QByteArray& preloadEntry)
{
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (qstrncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.push_back(*e);
    if (!preload.isEmpty()) {
        preloadEntry = "LD_PRELOAD=" + preload;
        env.push_back(preloadEntry.data());
    }
    env.push_back(nullptr);
    return env;
}

Child runChild(const QStringList& args, const QByteArray& preload = {})
{
    QList<QByteArray> bytes;
    for (const QString& a : args)
        bytes.append(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    QByteArray preloadEntry;
    std::vector<char*> env = childEnvironment(preload, preloadEntry);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0)
        qFatal("cannot start %s", argv[0]);
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s did not end well", argv[0]);
    Child c;
    c.wall = double(timer.nsecsElapsed()) / 1e9;
    c.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    c.faults = double(use.ru_minflt);
    c.peakMB = double(use.ru_maxrss) / 1024.0;
    return c;
}

void ensureFolder()
{
    if (QFile::exists(folder() + QStringLiteral("/data/filled")))
        return;
    QDir(folder()).removeRecursively();
    {
        // The program's own first start sets the folder up; the industry
        // is chosen, so a start opens the login and then the desktop.
        auto started = shell::startProgram(folder(), {});
        bench::must(started.status());
        bench::must(shell::saveIndustryChoice((*started)->globals, QStringLiteral("2")));
        bench::must(shell::stopProgram(**started));
    }
    sqlite3* db = bench::openRawFolder(folder() + QStringLiteral("/data"));
    const char* fill =
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
        "INSERT INTO st.ctm (ctmno, ctmname, tel1) SELECT printf('C%06d', i), '客戶' || i, printf('02-%08d', i) FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
        "INSERT INTO st.goods (goodno, goodname) SELECT printf('G%06d', i), '商品' || i FROM n;"
        "COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, fill, nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("cannot fill the folder: %s", error);
    sqlite3_close(db);
    QFile marker(folder() + QStringLiteral("/data/filled"));
    if (!marker.open(QIODevice::WriteOnly))
        qFatal("cannot mark the folder");
}

void startOnce(benchmark::State& state, const QStringList& args, const QByteArray& preload = {})
{
    Child sum;
    int n = 0;
    for (auto _ : state) {
        const Child c = runChild(args, preload);
        state.SetIterationTime(c.wall);
        sum.cpu += c.cpu;
        sum.faults += c.faults;
        sum.peakMB = std::max(sum.peakMB, c.peakMB);
        ++n;
    }
    state.counters["cpu_ms"] = 1000 * sum.cpu / std::max(n, 1);
    state.counters["minor_faults"] = sum.faults / std::max(n, 1);
    state.counters["child_peak_MB"] = sum.peakMB;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VN_QUIT_WHEN_DRAWN", "1");
    ensureFolder();
    benchmark::RegisterBenchmark("Start", [](benchmark::State& s) { startOnce(s, {program(), QStringLiteral("--home"), folder()}); })
        ->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareWindow", [](benchmark::State& s) { startOnce(s, {bareWindow()}); })
        ->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
    // The groups the program once linked, each with what it pulls in.
    static const std::vector<std::pair<const char*, const char*>> groups{
        {"libpq", "libpq.so.5"},
        {"libcurl", "libcurl.so.4"},
        {"libcups", "libcups.so.2"},
        {"zint", "libzint.so.2.11"},
        {"workbooks", "libfreexl.so.1:libxlsxwriter.so.4:libzip.so.4"},
        {"libsodium", "libsodium.so.23"},
        {"opencc", "libopencc.so.1.1"},
        {"QtQml", "libQt6Qml.so.6"},
        {"QtSerialPort", "libQt6SerialPort.so.6"},
        {"QtPrintSupport", "libQt6PrintSupport.so.6"},
    };
    for (const auto& [name, files] : groups) {
        const QByteArray preload(files);
        benchmark::RegisterBenchmark((std::string("BareWindowWith/") + name).c_str(),
                                     [preload](benchmark::State& s) { startOnce(s, {bareWindow()}, preload); })
            ->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
