#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>

#include "common/target_lock.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using Key = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

struct Held {
    int descriptor = -1;
    int users = 0;
};

// Every hold of this process by what it holds: flock() on a second
// descriptor of the same file would wait for the first, in one process too.
std::map<Key, Held>& heldByThisProcess() {
    static std::map<Key, Held> held;
    return held;
}

std::chrono::milliseconds& lockWait() {
    static std::chrono::milliseconds wait{10000};
    return wait;
}

bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

Key keyOf(const struct stat& file) {
    return {static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino)};
}

// The folder that will hold a target that does not exist yet.
std::string folderOf(const std::string& target) {
    const fs::path parent = fs::path(target).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// What stands for the target, open: the file or folder itself (seen is what
// stat said of it), or, while it does not exist, the folder that will hold
// it. Nothing (-1) where nothing can be held: a device or a FIFO, written
// into; a folder that is missing, or ours to write but not to read.
int openHeldFile(const std::string& target, const struct stat& seen, bool exists) {
    if (!exists) {
        return ::open(folderOf(target).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    }
    if (!S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode)) {
        return -1;
    }
    const int descriptor = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file we may write but not read: its folder stands for it.
    return descriptor >= 0 ? descriptor
                           : ::open(fs::absolute(fs::path(target)).parent_path().c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

void setTargetLockWait(std::chrono::milliseconds wait) { lockWait() = wait; }
std::chrono::milliseconds targetLockWait() { return lockWait(); }

bool TargetLock::acquire(const std::string& target, std::string* error) {
    release();
    const auto deadline = std::chrono::steady_clock::now() + lockWait();
    for (;;) {
        struct stat seen {};
        const bool exists = ::stat(target.c_str(), &seen) == 0;
        // Without a hold the write goes ahead as it would anyway, and fails where it must.
        const int descriptor = openHeldFile(target, seen, exists);
        if (descriptor < 0) {
            return true;
        }
        struct stat opened {};
        ::fstat(descriptor, &opened);
        const Key key = keyOf(opened);
        auto& held = heldByThisProcess();
        if (const auto it = held.find(key); it != held.end()) {
            ::close(descriptor);
            ++it->second.users;
            held_ = true;
            device_ = key.first;
            inode_ = key.second;
            return true;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(descriptor);
            if (reason != EWOULDBLOCK) {
                return true;  // a file system without locks (some network ones)
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return fail(error,
                            "cannot write " + target + ": another process is writing it; try again once it is done");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // The holder before us may have replaced the target, or made it: then
        // what we hold no longer stands for it.
        struct stat now {};
        const bool targetNow = ::stat(target.c_str(), &now) == 0;
        struct stat folderNow {};
        const bool stands = exists ? targetNow && keyOf(now) == keyOf(seen)
                                   : !targetNow && ::stat(folderOf(target).c_str(), &folderNow) == 0 &&
                                         keyOf(folderNow) == key;
        if (!stands) {
            ::close(descriptor);
            continue;
        }
        held.emplace(key, Held{descriptor, 1});
        held_ = true;
        device_ = key.first;
        inode_ = key.second;
        return true;
    }
}

void TargetLock::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    auto& held = heldByThisProcess();
    const auto it = held.find({device_, inode_});
    if (it != held.end() && --it->second.users == 0) {
        ::close(it->second.descriptor);  // closing lets go of the flock
        held.erase(it);
    }
}

}  // namespace morvane
