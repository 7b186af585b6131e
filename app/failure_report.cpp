/*
 * Sends failure messages through one function pointer, which starts as a message box and can be
 * swapped.
 */
#include "app/failure_report.h"

namespace morvane {
namespace {

void showMessageBox(HWND owner, const std::wstring& message) {
    ::MessageBoxW(owner, message.c_str(), kFailureCaption, MB_OK | MB_ICONERROR);
}

FailureReporter currentReporter = showMessageBox;

}  // namespace

void reportFailure(HWND owner, const std::wstring& message) { currentReporter(owner, message); }

// Passing the returned pointer back undoes the swap. Null is never stored, so reportFailure calls
// without a check.
FailureReporter replaceFailureReporter(FailureReporter reporter) {
    const FailureReporter previous = currentReporter;
    currentReporter = reporter != nullptr ? reporter : showMessageBox;
    return previous;
}

}  // namespace morvane
