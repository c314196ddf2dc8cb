#pragma once
// Work on a thread of its own beside the thread that starts it. A new thread
// first runs on the processor of the thread that made it, the two taking
// turns until the scheduler moves one away: at the program's start each
// worker so took a few milliseconds from the window being built. The worker
// steps off that processor before it begins and then leaves its placement to
// the scheduler again, so both run at once from the first instant.
//
//   std::future<QImage> decoded = core::runBeside([file] { return QImage(file); });
//   std::thread filler = core::threadBeside([] { (void)QFontDatabase::families(); });

#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace vn::core {

// The processor the calling thread runs on; -1 where that is not known.
int currentProcessor();
// Moves the calling thread off `processor` (when it may run elsewhere), then
// lets it run anywhere it could before.
void leaveProcessor(int processor);

template <class F>
std::thread threadBeside(F&& work)
{
    return std::thread([processor = currentProcessor(), work = std::forward<F>(work)]() mutable {
        leaveProcessor(processor);
        work();
    });
}

template <class F>
std::future<std::invoke_result_t<std::decay_t<F>&>> runBeside(F&& work)
{
    return std::async(std::launch::async, [processor = currentProcessor(), work = std::forward<F>(work)]() mutable {
        leaveProcessor(processor);
        return work();
    });
}

} // namespace vn::core
