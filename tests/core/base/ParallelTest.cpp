/*
 * Checks that RunInParallel runs each index below the given count once and passes an exception to
 * its caller only after the other parts have finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "base/Parallel.h"

using namespace gs;

TEST(Parallel, EveryPartRunsOnceAndFailuresPassOn)
{
    EXPECT_GE(UsableProcessors(), 1);
    for (int parts : {0, 1, 2, 7}) {
        // Sized at construction because atomics cannot be moved; zero parts still get one unused
        // counter.
        std::vector<std::atomic<int>> runs(static_cast<size_t>(std::max(parts, 1)));
        RunInParallel(parts, [&](int i) { ++runs[size_t(i)]; });
        for (int i = 0; i < parts; ++i)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << parts << " parts, part " << i;
    }
    std::atomic<int> done{0};
    EXPECT_THROW(RunInParallel(4, [&](int i) {
        ++done;
        if (i == 2)
            throw std::runtime_error("part 2");
    }), std::runtime_error);
    EXPECT_EQ(done.load(), 4) << "the other parts still ran to the end";
}
