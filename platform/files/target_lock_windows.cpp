#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <utility>

#include "common/target_lock.h"

namespace morvane {
namespace {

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

// One name per target whatever its spelling: the full path, in one case (the
// file systems compare names without case), hashed to fit a mutex's name.
std::wstring mutexName(const std::string& target) {
    std::error_code ec;
    std::wstring path = std::filesystem::weakly_canonical(std::filesystem::absolute(target, ec), ec).wstring();
    if (ec) {
        path = std::filesystem::absolute(target).wstring();
    }
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : path) {
        hash = (hash ^ static_cast<std::uint64_t>(std::towlower(c == L'/' ? L'\\' : c))) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\morvane-output-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

void setTargetLockWait(std::chrono::milliseconds wait) { lockWait() = wait; }
std::chrono::milliseconds targetLockWait() { return lockWait(); }

bool TargetLock::acquire(const std::string& target, std::string* error) {
    release();
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName(target).c_str());
    if (mutex == nullptr) {
        return true;  // nothing to hold: the write goes ahead unheld
    }
    // The mutex is the thread's: a process's own outputs never wait for each other.
    const DWORD waited = ::WaitForSingleObject(mutex, static_cast<DWORD>(lockWait().count()));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return fail(error, "cannot write " + target + ": another process is writing it; try again once it is done");
    }
    mutex_ = mutex;
    held_ = true;
    return true;
}

void TargetLock::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    ::ReleaseMutex(static_cast<HANDLE>(mutex_));
    ::CloseHandle(static_cast<HANDLE>(mutex_));
    mutex_ = nullptr;
}

}  // namespace morvane
