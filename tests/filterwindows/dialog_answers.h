#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace morvane::test {

// What a timer saw of a dialog that a button's action opened.
struct DialogSeen {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring texts;  // the texts of its static controls, a line each
};

using DialogAnswer = std::function<void(HWND dialog)>;

// Runs press while a timer answers the dialogs it opens, in turn, with the
// answers; the modal loop of a dialog returns only once it is closed, so a
// timer is the only way in. Returns what was seen of each dialog answered. A
// dialog that no answer is left for is cancelled, and so is every dialog
// still open after about five seconds, so a test fails instead of waiting.
std::vector<DialogSeen> answerDialogs(const std::function<void()>& press, std::vector<DialogAnswer> answers);

// Answers for the standard Open and Save dialogs and for a message box.
DialogAnswer chooseFile(const std::wstring& fileName);
DialogAnswer cancelDialog();
DialogAnswer pressOk();

}  // namespace morvane::test
