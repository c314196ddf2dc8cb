#pragma once
// The process's peak resident memory, for the benchmarks' memory figures.

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace vn::bench {

inline double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// What the C allocator has handed out and not had back, in megabytes: the
// heap in use now, SQLite's caches and statements among it.
inline double heapMegabytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"); -1 where the
// system has none.
inline double statusMegabytes(const char* name)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double mb = -1;
    const std::size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
            long kb = 0;
            if (std::sscanf(line + n + 1, "%ld", &kb) == 1)
                mb = double(kb) / 1024.0;
            break;
        }
    std::fclose(f);
    return mb;
}

// The peak from here on: the kernel's high-water mark starts again from
// what the process holds now. Answers that resident memory, the baseline
// a later peakSinceMegabytes() is measured over; -1 where it cannot start again.
inline double startPeakHere()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return -1;
    const bool ok = std::fputs("5", f) >= 0;
    if (std::fclose(f) != 0 || !ok)
        return -1;
    return statusMegabytes("VmRSS");
}

// The peak since startPeakHere() above its baseline.
inline double peakSinceMegabytes(double baseline)
{
    const double high = statusMegabytes("VmHWM");
    return baseline < 0 || high < 0 ? -1 : high - baseline;
}

} // namespace vn::bench
