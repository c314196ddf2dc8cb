// Work beside the thread that starts it: it steps off the starter's
// processor before it begins, may then run wherever it could before, and
// hands back its result or its exception.
#include "core/sidework.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <stdexcept>
#include <thread>

using namespace vn::core;

namespace {

cpu_set_t allowedHere()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    EXPECT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    return mask;
}

} // namespace

TEST(SideWork, AThreadLeavesTheProcessorAndKeepsWhereItMayRun)
{
    const cpu_set_t all = allowedHere();
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "a single processor: there is nowhere to step to";
    // The scheduler may move a thread back at any moment once it may run
    // anywhere again; left alone, a new thread almost never moves at once.
    constexpr int rounds = 10;
    int moved = 0;
    for (int round = 0; round < rounds; ++round)
        std::thread([&all, &moved] {
            const int here = currentProcessor();
            ASSERT_GE(here, 0);
            leaveProcessor(here);
            moved += sched_getcpu() != here;
            const cpu_set_t after = allowedHere();
            EXPECT_TRUE(CPU_EQUAL(&after, &all));
        }).join();
    EXPECT_GE(moved, rounds - 2);
}

TEST(SideWork, AThreadBoundToOneProcessorStaysOnIt)
{
    std::thread([] {
        const int here = currentProcessor();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(here, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        leaveProcessor(here);
        EXPECT_EQ(sched_getcpu(), here);
        const cpu_set_t after = allowedHere();
        EXPECT_TRUE(CPU_EQUAL(&after, &one));
        leaveProcessor(-1);   // not known: nothing to leave
        leaveProcessor(CPU_SETSIZE);
        EXPECT_EQ(sched_getcpu(), here);
    }).join();
}

TEST(SideWork, WorkBesideHandsBackItsResultOrItsException)
{
    const cpu_set_t all = allowedHere();
    auto sum = runBeside([] {
        const cpu_set_t mask = allowedHere();
        return CPU_COUNT(&mask) > 0 ? 42 : 0;
    });
    EXPECT_EQ(sum.get(), 42);
    auto mask = runBeside([] { return allowedHere(); });
    const cpu_set_t seen = mask.get();
    EXPECT_TRUE(CPU_EQUAL(&seen, &all));
    auto failed = runBeside([]() -> int { throw std::runtime_error("no"); });
    EXPECT_THROW(failed.get(), std::runtime_error);
    int ran = 0;
    std::thread t = threadBeside([&ran] { ran = 1; });
    t.join();
    EXPECT_EQ(ran, 1);
}
