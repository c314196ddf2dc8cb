#pragma once
// The process's peak resident memory, for the benchmarks' memory figures.

#include <sys/resource.h>

namespace vn::bench {

inline double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace vn::bench
