#pragma once

#include <windows.h>

#include <string>

namespace morvane {

// The one way the program tells the user that a font was not made or not
// written. It goes through a replaceable function so that tests can observe
// the report instead of leaving a modal box waiting for a click.
using FailureReporter = void (*)(HWND owner, const std::wstring& message);

void reportFailure(HWND owner, const std::wstring& message);
// Installs reporter (null restores the message box); returns the one before.
FailureReporter replaceFailureReporter(FailureReporter reporter);

// The caption of the report's message box.
inline constexpr const wchar_t* kFailureCaption = L"Morvane";

}  // namespace morvane
