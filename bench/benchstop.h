#pragma once
// A measurement that cannot go on stops the whole run with its reason and a
// non-zero exit: a benchmark marked as skipped still leaves a report behind,
// and a figure read off a run that skipped its work would be no figure.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vn::bench {

[[noreturn]] inline void stop(benchmark::State& state, const char* why)
{
    (void)state;
    std::fprintf(stderr, "bench failed: %s\n", why ? why : "?");
    std::fflush(stderr);
    std::exit(1);
}

[[noreturn]] inline void stop(benchmark::State& state, const std::string& why) { stop(state, why.c_str()); }

} // namespace vn::bench
