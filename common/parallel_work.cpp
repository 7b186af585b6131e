#include "common/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace morvane {
namespace {

constexpr std::size_t kMostThreads = 8;

std::size_t machineThreads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

// Whether this thread is in a job already, as its caller or as a helper: a
// job started from inside one runs on its own thread.
thread_local bool tInJob = false;

// One job: indices handed out one at a time, so a thread that drew short
// items takes more of them. An exception from the work ends the program
// (noexcept): the other threads of the job cannot be called back.
struct Job {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};

    void drain() noexcept {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            (*work)(i);
        }
    }
};

// Helper threads parked on a condition variable between jobs.
class WorkerPool {
public:
    static WorkerPool& shared() {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Lends up to `helpers` threads to the job, starting them the first
    // time so many are asked for; false when this thread is in a job already
    // or the pool is busy with another caller's, and then lends none. The
    // caller must end a started job with finish().
    bool start(Job& job, std::size_t helpers, std::unique_lock<std::mutex>& busy) {
        if (tInJob) {
            return false;
        }
        busy = std::unique_lock<std::mutex>(busy_, std::try_to_lock);
        if (!busy.owns_lock()) {
            return false;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            startThreads(std::min(helpers, machineThreads() - 1));
            job_ = &job;
            wanted_ = std::min(helpers, threads_.size());
            generation_.fetch_add(1, std::memory_order_relaxed);
        }
        tInJob = true;
        wake_.notify_all();
        return true;
    }

    // This thread works on the job too, then waits for the helpers in it.
    void finish(Job& job, std::unique_lock<std::mutex>& busy) {
        job.drain();
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = nullptr;  // a helper waking late finds nothing to join
        wanted_ = 0;
        done_.wait(lock, [&] { return working_ == 0; });
        lock.unlock();
        tInJob = false;
        busy.unlock();
    }

private:
    WorkerPool() = default;

    // Under mutex_. A new thread counts the current job as not yet seen.
    void startThreads(std::size_t wanted) {
        while (threads_.size() < wanted) {
            try {
                threads_.emplace_back([this, seen = generation_.load()] { serve(seen); });
            } catch (const std::exception&) {
                return;  // no thread or no memory for one: the pool works with the threads it has
            }
        }
    }

    // Jobs come in bursts (a font's chain, then its file), and a sleeping
    // thread can take longer to wake than a small job takes, so a helper
    // looks out for the next job a little while before it sleeps.
    void awaitNextJob(std::uint64_t seen) const {
        constexpr auto kLookOut = std::chrono::microseconds(500);
        const auto until = std::chrono::steady_clock::now() + kLookOut;
        while (generation_.load(std::memory_order_relaxed) == seen && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
    }

    void serve(std::uint64_t seen) {
        tInJob = true;  // a helper's work runs any job of its own inline
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (job_ != nullptr && generation_ != seen); });
            if (stopping_) {
                return;
            }
            seen = generation_;
            if (wanted_ == 0) {
                continue;
            }
            --wanted_;
            ++working_;
            Job* job = job_;
            lock.unlock();
            job->drain();
            lock.lock();
            if (--working_ == 0) {
                done_.notify_all();
            }
            lock.unlock();
            awaitNextJob(seen);
            lock.lock();
        }
    }

    std::mutex busy_;  // held by the caller whose job is running
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    Job* job_ = nullptr;
    std::atomic<std::uint64_t> generation_{0};  // changed under mutex_, watched without it
    std::size_t wanted_ = 0;   // helpers the current job may still take
    std::size_t working_ = 0;  // helpers inside the current job
    bool stopping_ = false;
};

}  // namespace

std::size_t threadsForWork(std::size_t units, std::size_t perThread) {
    const std::size_t wanted = perThread == 0 ? kMostThreads : units / perThread;
    return std::clamp<std::size_t>(wanted, 1, machineThreads());
}

struct IndexJob::State {
    std::function<void(std::size_t)> work;
    Job job;
    std::unique_lock<std::mutex> busy;
    bool started = false;
    bool finished = false;
};

IndexJob::IndexJob(std::size_t count, std::size_t threads, std::function<void(std::size_t)> work)
    : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
    state_->job.work = &state_->work;
    state_->job.count = count;
    threads = std::min(threads, count);
    state_->started = threads > 1 && WorkerPool::shared().start(state_->job, threads - 1, state_->busy);
}

IndexJob::~IndexJob() { finish(); }

void IndexJob::finish() {
    if (state_->finished) {
        return;
    }
    state_->finished = true;
    if (state_->started) {
        WorkerPool::shared().finish(state_->job, state_->busy);
    } else {
        state_->job.drain();
    }
}

void forEachIndex(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work) {
    IndexJob job(count, threads, work);
    job.finish();
}

}  // namespace morvane
