// The course form's save of a course renamed, on a catalogue of 300,000
// courses each the course of a package (VN_BENCH_TODOS changes the count):
// the screen's own gestures (the course located, edit, the name typed,
// save) against a floor that writes the same name to the same row by one
// bound UPDATE through the store.
//
//   bench/pairs --rounds 5 build/bench/bench_course_saves BM_CourseRename BM_Floor_CourseRename
//
// VN_BENCH_DATA=/folder keeps the embedded data there for later processes;
// VN_BENCH_PG="host=/socket/dir user=postgres dbname=<database>" measures the
// same on the server (the data written once into that database and kept).
#include "benchsupport.h"
#include "nodesktop.h"

#include "core/globals.h"
#include "courses/courseform.h"
#include "courses/coursescreens.h"
#include "framework/cmdmenu.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace vn;

namespace {

const int kCourses = qEnvironmentVariableIntValue("VN_BENCH_TODOS") > 0 ? qEnvironmentVariableIntValue("VN_BENCH_TODOS") : 300000;
// The course renamed, in the middle of the codes.
const QString kRenamed = QStringLiteral("C%1").arg(kCourses / 2, 7, 10, QLatin1Char('0'));

struct Data {
    QTemporaryDir dir;
    store::StoreConfig config;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    bench::NoDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    Data()
    {
        const QString kept = qEnvironmentVariable("VN_BENCH_DATA");
        if (auto c = bench::benchServer())
            config = *c;
        else
            config.dataDir = kept.isEmpty() ? dir.filePath(QStringLiteral("data")) : kept;
        store = std::move(store::Store::open(config).value());
        schema::registerAll(store->catalog());
        auto held = store->scalar(QStringLiteral("SELECT count(*) FROM oi.cobom"));
        if (!held || held->toInt() != kCourses)
            fill();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, *store, desktop);
        env->runModal = [](framework::StdForms&) {};
        env->registry = &registry;
        courses::registerScreens(registry);
    }
    void fill()
    {
        bench::must(schema::buildAll(*store, {}));
        const QString loop = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(kCourses);
        // Eight units over the courses, each course a package of its own.
        bench::must(store->run(loop + QStringLiteral("INSERT INTO oi.course (cono, coname, unit, goodno, bommk) "
                                                     "SELECT 'C' || substr(CAST(10000000 + i AS TEXT), 2), '療程' || i, 'U' || (i % 8), "
                                                     "'G' || i, 1 FROM c")));
        bench::must(store->run(QStringLiteral("INSERT INTO oi.cobom (bcono, rem) SELECT cono, '套裝' FROM oi.course ORDER BY _rid")));
        bench::must(store->gatherStatistics({QStringLiteral("oi.course"), QStringLiteral("oi.cobom")}));
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_CourseRename(benchmark::State& state)
{
    std::unique_ptr<framework::StdForms> made = data().registry.make(*data().env, QStringLiteral("course"));
    auto* form = dynamic_cast<courses::CourseForm*>(made.get());
    if (!form || !form->start({}))
        qFatal("the course form did not start");
    int n = 0;
    for (auto _ : state) {
        form->locate(kRenamed);
        if (!form->cmdmenu()->editClick())
            qFatal("edit refused");
        bench::must(form->course()->setValues({{QStringLiteral("coname"), QStringLiteral("改名%1").arg(++n % 2)}}));
        if (!form->cmdmenu()->saveClick())
            qFatal("the save failed");
    }
    form->release();
    made.release();
}

void BM_Floor_CourseRename(benchmark::State& state)
{
    auto rid = data().store->scalar(QStringLiteral("SELECT _rid FROM oi.course WHERE cono = :c"), {{QStringLiteral("c"), kRenamed}});
    if (!rid || !rid->isValid())
        qFatal("no course to rename");
    int n = 0;
    for (auto _ : state) {
        auto written = data().store->runCounted(QStringLiteral("UPDATE oi.course SET coname = :n WHERE _rid = :r"),
                                                {{QStringLiteral("n"), QStringLiteral("改名%1").arg(++n % 2)}, {QStringLiteral("r"), *rid}});
        if (!written || *written != 1)
            qFatal("the floor's update wrote no row");
    }
}

} // namespace

BENCHMARK(BM_CourseRename)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_CourseRename)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
