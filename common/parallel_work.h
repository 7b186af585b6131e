#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace morvane {

// How many threads a job deserves: one per `perThread` units of work, at
// least one, at most what the machine runs at once (and never more than 8).
std::size_t threadsForWork(std::size_t units, std::size_t perThread);

// Calls work(i) exactly once for every i in [0, count), on up to `threads`
// threads, this one included, and returns when all calls have returned. The
// calls must not depend on each other; which thread runs which i, and in what
// order, is not fixed. The helper threads are started on first use and kept
// for the life of the process (starting a thread costs tens of microseconds,
// as much as a small job). A call made while another is running, or from
// inside work, runs on the calling thread alone; so does everything when no
// thread can be started.
void forEachIndex(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

// The same work, started on the helper threads at once while this thread goes
// on with something else: finish() has this thread join in and returns when
// every index is done (the destructor finishes too). Indices are handed out
// in ascending order, so work(i) may wait for something this thread makes
// for index i before finishing, as long as it makes it.
class IndexJob {
public:
    IndexJob(std::size_t count, std::size_t threads, std::function<void(std::size_t)> work);
    ~IndexJob();
    IndexJob(const IndexJob&) = delete;
    IndexJob& operator=(const IndexJob&) = delete;

    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace morvane
