#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace morvane {

// An exclusive hold on one output, from the moment it is prepared until it
// is replaced: a second process writing the same file or folder waits for
// the first, or gives up with a clear reason, instead of both writing into
// it. Outputs of one process never wait for each other.
//
// On Linux the hold is flock() on the target itself, or on its folder while
// it does not exist yet (a replaced target is another file afterwards: a
// waiter that gets the old one looks again); on Windows a named mutex for
// the target's full path. Neither leaves a file behind.
class TargetLock {
public:
    TargetLock() = default;
    ~TargetLock() { release(); }
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

    // False, with the reason in error, when another process still holds the
    // target after the wait. Where nothing can be held (a device or a FIFO,
    // which is written into; a folder we may not read; a file system without
    // locks) it is true, with held() false: the write goes ahead unheld.
    bool acquire(const std::string& target, std::string* error);
    void release();
    bool held() const { return held_; }

private:
    bool held_ = false;
    std::uint64_t device_ = 0;  // what is held: a file's device and inode
    std::uint64_t inode_ = 0;
    void* mutex_ = nullptr;     // on Windows, the mutex's handle
};

// How long acquire() waits for another process (10 s unless changed); a test
// that holds a target elsewhere sets 0.
void setTargetLockWait(std::chrono::milliseconds wait);
std::chrono::milliseconds targetLockWait();

}  // namespace morvane
