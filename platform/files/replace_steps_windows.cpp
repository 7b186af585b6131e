/*
 * Carries out the steps of replacing an output through the Windows API. writeTargetOf opens the
 * name to learn what it leads to, and finalPathOf turns that handle into a path while keeping the
 * caller's spelling when no link was involved. renameOver retries while heldByAnotherProcess
 * judges the refusal to be temporary. Steps with no counterpart here give a fixed answer or do
 * nothing, and exchangeFolders reports that it is not supported.
 */
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/atomic_file.h"
#include "common/replace_steps.h"

namespace morvane {
namespace {

// What GetFinalPathNameByHandleW puts before a drive letter or a share.
std::wstring withoutLongPathPrefix(std::wstring path) {
    // The longer prefix is tested first because it also starts with the shorter one:
    // \\?\UNC\server\share becomes \\server\share, and \\?\C:\a becomes C:\a.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\" + path.substr(8);
    }
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path.substr(4);
    }
    return path;
}

// A folder refuses with ERROR_ACCESS_DENIED too, and waiting never helps it.
bool heldByAnotherProcess(DWORD error, const std::filesystem::path& target) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        return true;
    }
    // Access denied counts as temporary only for an existing target that is neither a folder nor
    // read-only. The error comes in as a parameter because this call can change the thread's last
    // error.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    return error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// A symbolic link or junction ends where the system opens it; under Wine a
// Unix symbolic link does the same.
std::string finalPathOf(HANDLE file, const std::string& name) {
    const std::filesystem::path path = name;
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // When the buffer is too small the call returns the size it needs, terminator included; on
    // success it returns the length without the terminator. A result that reaches the buffer's
    // size therefore means one more try with a larger buffer.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    // Zero is a failure, and the path may have grown between the two calls. Either way the name as
    // given is the answer.
    if (length == 0 || length >= buffer.size()) {
        return name;
    }
    buffer.resize(length);
    const std::filesystem::path final = withoutLongPathPrefix(buffer);
    // Not a link: the name as given, in the spelling the caller used.
    std::error_code ec;
    // A bare file name has no parent path, so "." stands for its folder. If the comparison fails
    // the result is false and the resolved path is returned.
    const bool sameFolder =
        std::filesystem::equivalent(final.parent_path(), path.has_parent_path() ? path.parent_path() : ".", ec);
    const bool sameName = ::CompareStringOrdinal(final.filename().c_str(), -1, path.filename().c_str(), -1, TRUE) ==
                          CSTR_EQUAL;
    return sameFolder && sameName ? name : final.string();
}

}  // namespace

WriteTarget writeTargetOf(const std::string& name) {
    const std::filesystem::path path = name;
    // Asking for no access rights and sharing everything lets this open succeed beside other users
    // of the file. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened at all.
    HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A name that cannot be opened, such as a file not made yet, is its own target.
        return {name, false};
    }
    const DWORD type = ::GetFileType(file);
    // A console or a pipe is written into rather than replaced, so its name stays as given and no
    // final path is asked for.
    const bool writtenInto = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
    WriteTarget target{writtenInto ? name : finalPathOf(file, name), writtenInto};
    ::CloseHandle(file);
    return target;
}

std::vector<FolderEntry> folderEntriesEndingIn(const std::string& folder, std::string_view suffix) {
    std::vector<FolderEntry> found;
    std::error_code ec;
    // Both the constructor and increment report through ec instead of throwing. An error ends the
    // loop and the entries found so far are returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= suffix.size() || std::string_view(name).substr(name.size() - suffix.size()) != suffix) {
            continue;
        }
        // Kept apart from ec, so that one entry whose status cannot be read does not end the
        // listing.
        std::error_code statusError;
        const std::filesystem::file_type type = std::filesystem::symlink_status(it->path(), statusError).type();
        found.push_back({std::move(name), type});
    }
    return found;
}

bool isStandardOutput(const std::string&) { return false; }

// A replaced file takes the folder's inherited permissions, as any new file.
void copyOwnerWherePermitted(const std::string&, const std::string&) {}

std::error_code renameOver(const std::string& from, const std::string& to) {
    constexpr int kAttempts = 40;
    constexpr auto kPause = std::chrono::milliseconds(50);
    const std::filesystem::path source = from;
    const std::filesystem::path target = to;
    DWORD error = 0;
    // The pause comes before each attempt but the first, so a target that stays held costs 39
    // pauses of 50 ms, about 2 seconds, before the last error is returned.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kPause);
        }
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            return {};
        }
        // Read before heldByAnotherProcess runs, since the system call in there can overwrite it.
        error = ::GetLastError();
        if (!heldByAnotherProcess(error, target)) {
            break;
        }
    }
    return {static_cast<int>(error), std::system_category()};
}

// Windows has no step that swaps two folders: the caller keeps a journal instead.
std::error_code exchangeFolders(const std::string&, const std::string&) {
    return std::make_error_code(std::errc::function_not_supported);
}

bool isMountPoint(const std::string&) { return false; }

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

bool processIsRunning(std::uint32_t id) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) {
        // Access denied means the process exists but may not be queried, so it counts as running.
        // Other errors count as gone.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so opening
    // it proves nothing and the exit code decides.
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

}  // namespace morvane
