/*
 * Counts the processors open to the process and spreads numbered parts of a job over threads, the
 * caller's included.
 */
#include "base/Parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace gs {

int UsableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void RunInParallel(int parts, const std::function<void(int)>& part)
{
    if (parts <= 1) {
        if (parts == 1)
            part(0);
        return;
    }
    // One slot per part lets threads store exceptions without a lock; one escaping a thread would
    // end the program.
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    const auto run = [&](int i) {
        try {
            part(i);
        } catch (...) {
            errors[size_t(i)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    int started = 1;
    for (; started < parts; ++started) {
        try {
            threads.emplace_back(run, started);
        } catch (...) {
            break; // no more threads to be had: the calling thread does the rest
        }
    }
    // With 4 parts and no thread for part 2, the caller runs 2, 3, then 0.
    for (int i = started; i < parts; ++i)
        run(i);
    run(0);
    for (std::thread& t : threads)
        t.join();
    // Rethrown only after every join, since threads use these locals; the lowest-numbered failing
    // part wins.
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace gs
