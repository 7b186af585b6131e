/*
 * Supplies the file side of the Filters window: asking for a name, reading a file within a size
 * limit, replacing a file whole, and converting text for messages. Failures of reading and writing
 * come back as a false or empty result with the system's reason in words, which the dialog puts
 * into its message box. The window's handlers ask for a name first and pass it on to the reading
 * or replacing function.
 */
#include "filterwindows/filters_dialog_files.h"

#include <commdlg.h>

#include <algorithm>

#include <vector>

namespace morvane {
namespace {

// Room for the longest path the wide file functions take.
constexpr DWORD kFileNameRoom = 32768;

// Turns a system error code into text that can end a sentence: "Access is denied.\r\n" becomes
// "Access is denied". When the system has no text for the code, the number is given instead. The
// buffer is allocated by FormatMessageW and must be released with LocalFree, which accepts the
// null left by a failure.
std::wstring systemReason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 ? std::wstring(text, length) : L"ошибка " + std::to_wstring(code);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) {
        reason.pop_back();
    }
    return reason;
}

// Owns one file handle and closes it on every way out of a function. It cannot be copied, as two
// owners would close the same handle twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes early and tells whether that worked, which a destructor cannot report. The handle is
    // then marked invalid, so the destructor's own call does nothing and a repeated call returns
    // true.
    bool close() {
        const bool closed = !valid() || ::CloseHandle(handle_) != FALSE;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool writeAll(HANDLE file, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // At most 1 MiB per call, so the size fits a DWORD: 2.5 MiB goes out as 1, 1 and 0.5.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD done = 0;
        // A write that succeeds but takes no bytes also ends the loop, which would otherwise never
        // finish.
        if (!::WriteFile(file, bytes.data() + written, piece, &done, nullptr) || done == 0) {
            return false;
        }
        written += done;
    }
    // Flushed so that the contents reach the disk before the caller renames the file over the old
    // one.
    return ::FlushFileBuffers(file) != FALSE;
}

}  // namespace

std::optional<std::wstring> askFilterFileName(HWND owner, bool save, const std::wstring& initial) {
    std::vector<wchar_t> name(kFileNameRoom, L'\0');
    // One character less than the room, so the zero that ends the name remains.
    initial.copy(name.data(), std::min<std::size_t>(initial.size(), kFileNameRoom - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Filter files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = kFileNameRoom;
    dialog.lpstrDefExt = L"txt";
    // The working folder stays where the program writes dbigfont.fon2.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!chosen) {
        return std::nullopt;
    }
    return std::wstring(name.data());
}

std::optional<std::string> readWholeFile(const std::wstring& fileName, std::uint64_t maxBytes, std::wstring& problem) {
    // Others may have the file open for writing, so its size can change during the read.
    FileHandle file(::CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        problem = systemReason(::GetLastError());
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        problem = systemReason(::GetLastError());
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        problem = L"файл больше " + std::to_wstring(maxBytes >> 20) + L" МиБ";
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD done = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 20));
        if (!::ReadFile(file.get(), bytes.data() + got, piece, &done, nullptr)) {
            problem = systemReason(::GetLastError());
            return std::nullopt;
        }
        if (done == 0) {
            break;  // shortened while being read
        }
        got += done;
    }
    // Cuts off the unread tail if the file became shorter; bytes added after the size was taken
    // are not read.
    bytes.resize(got);
    return bytes;
}

bool replaceWholeFile(const std::wstring& fileName, const std::string& bytes, std::wstring& problem) {
    // In the same folder, so the final step is a rename within one volume: "filters.txt" is first
    // written as "filters.txt.morvane-new". A leftover of that name is overwritten.
    const std::wstring temporary = fileName + L".morvane-new";
    FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file.valid()) {
        problem = systemReason(::GetLastError());
        return false;
    }
    const bool written = writeAll(file.get(), bytes);
    // Taken at once, because closing the file may change the last error.
    const DWORD writeError = ::GetLastError();
    // close comes first in the test so that it runs even after a failed write. The file was opened
    // without sharing and could not be deleted or renamed while open.
    if (!file.close() || !written) {
        problem = systemReason(written ? ::GetLastError() : writeError);
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    if (!::MoveFileExW(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        problem = systemReason(::GetLastError());
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::wstring wideFromUtf8(const std::string& text) {
    const int length = static_cast<int>(text.size());
    // The first call measures, the second fills. Empty text skips both, as MultiByteToWideChar
    // treats a length of 0 as an error.
    const int needed = text.empty() ? 0 : ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
    if (needed > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    }
    return wide;
}

// Accepts either slash: "C:\fonts\filters.txt" gives "filters.txt", and a name without a slash is
// returned unchanged.
std::wstring lastNameOf(const std::wstring& fileName) {
    const std::size_t slash = fileName.find_last_of(L"\\/");
    return slash == std::wstring::npos ? fileName : fileName.substr(slash + 1);
}

}  // namespace morvane
