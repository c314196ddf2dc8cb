#include "core/sidework.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace vn::core {

int currentProcessor()
{
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

void leaveProcessor(int processor)
{
#if defined(__linux__)
    if (processor < 0 || processor >= CPU_SETSIZE)
        return;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    cpu_set_t elsewhere = allowed;
    CPU_CLR(processor, &elsewhere);
    // Setting the mask moves the thread at once; the second call only widens
    // what the scheduler may choose later.
    if (sched_setaffinity(0, sizeof elsewhere, &elsewhere) == 0)
        (void)sched_setaffinity(0, sizeof allowed, &allowed);  // best-effort
#else
    (void)processor;  // unused
#endif
}

} // namespace vn::core
