/*
 * Exercises running a function over the indices 0..count-1 on several threads. forEachIndex runs a
 * whole job before it returns, while an IndexJob is open from its construction until finish, which
 * lets the caller work alongside it. The tests count runs per index or record thread ids, and read
 * those results only once the job is over.
 */
#include "common/parallel_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace morvane {
namespace {

std::vector<int> timesEachIndexRan(std::size_t count, std::size_t threads) {
    // Atomics cannot be copied or moved, so the vector gets its full size here and never grows. A
    // plain int could lose a count if two threads ran the same index.
    std::vector<std::atomic<int>> runs(count);
    forEachIndex(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
    std::vector<int> result;
    for (const auto& r : runs) {
        result.push_back(r.load());
    }
    return result;
}

TEST(ForEachIndex, RunsEveryIndexExactlyOnce) {
    for (const std::size_t count : {0u, 1u, 7u, 1000u}) {
        for (const std::size_t threads : {0u, 1u, 2u, 8u, 64u}) {
            EXPECT_EQ(timesEachIndexRan(count, threads), std::vector<int>(count, 1))
                << count << " indices on " << threads << " threads";
        }
    }
}

TEST(ForEachIndex, UsesOtherThreadsForLargeJobsAndStaysOnOneForSmall) {
    if (threadsForWork(1000, 1) < 2) {
        GTEST_SKIP() << "one processor";
    }
    std::mutex mutex;
    std::vector<std::thread::id> seen;
    forEachIndex(64, 8, [&](std::size_t) {
        // Without the pause one thread could take all 64 indices before another has started, and
        // the test would fail by chance.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard<std::mutex> lock(mutex);
        if (std::find(seen.begin(), seen.end(), std::this_thread::get_id()) == seen.end()) {
            seen.push_back(std::this_thread::get_id());
        }
    });
    EXPECT_GT(seen.size(), 1u);
    seen.clear();
    // No lock here: with one thread the calls come one after another on the caller.
    forEachIndex(64, 1, [&](std::size_t) { seen.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(seen, std::vector<std::thread::id>(64, std::this_thread::get_id()));
}

TEST(ForEachIndex, AJobInsideAJobRunsOnItsOwnThread) {
    std::vector<std::atomic<int>> runs(16 * 16);
    forEachIndex(16, 8, [&](std::size_t outer) {
        // Each pair has its own slot, for example outer 2 and inner 3 give 35.
        forEachIndex(16, 8, [&](std::size_t inner) { runs[outer * 16 + inner].fetch_add(1); });
    });
    for (const auto& r : runs) {
        EXPECT_EQ(r.load(), 1);
    }
}

TEST(IndexJob, AJobStartedWhileOneIsOpenRunsOnTheCallingThread) {
    std::atomic<int> outer{0};
    IndexJob job(64, 4, [&](std::size_t) { outer.fetch_add(1); });
    std::vector<std::thread::id> inner;
    // The open job makes this one stay on the calling thread, which is also why inner needs no
    // lock.
    forEachIndex(32, 8, [&](std::size_t) { inner.push_back(std::this_thread::get_id()); });
    job.finish();
    EXPECT_EQ(outer.load(), 64);
    EXPECT_EQ(inner, std::vector<std::thread::id>(32, std::this_thread::get_id()));
}

// The builder's use: every index waits for something this thread makes for
// it after the job has started.
TEST(IndexJob, WorkMayWaitForWhatTheCallerMakesInOrder) {
    constexpr std::size_t kCount = 200;
    std::mutex mutex;
    std::condition_variable ready;
    std::size_t made = 0;
    std::vector<int> results(kCount, 0);
    IndexJob job(kCount, 4, [&](std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return made > i; });
        results[i] = static_cast<int>(i) * 2;
    });
    // Index i waits for made > i, so the count must reach kCount: index 199 is released only by
    // 200. Calling finish before this loop would wait for ever.
    for (std::size_t i = 1; i <= kCount; ++i) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            made = i;
        }
        // The waiters want different values, so waking just one could wake the wrong one.
        ready.notify_all();
    }
    job.finish();
    for (std::size_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(results[i], static_cast<int>(i) * 2);
    }
}

TEST(ThreadsForWork, OneForLittleWorkAndNoMoreThanEight) {
    EXPECT_EQ(threadsForWork(0, 100), 1u);
    EXPECT_EQ(threadsForWork(99, 100), 1u);
    const std::size_t most = threadsForWork(SIZE_MAX, 1);
    EXPECT_GE(most, 1u);
    EXPECT_LE(most, 8u);
    EXPECT_LE(most, std::max(1u, std::thread::hardware_concurrency()));
    // A second argument of 0 gives the most threads instead of dividing by it.
    EXPECT_EQ(threadsForWork(5, 0), most);
}

}  // namespace
}  // namespace morvane
