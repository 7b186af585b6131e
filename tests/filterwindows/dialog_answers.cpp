/*
 * Answers modal dialogs from within their own message loop. While press runs, a timer looks every
 * 20 ms for a visible dialog of this thread, records what it shows and hands it to the next
 * answer. The progress lives in one file-wide object that answerDialogs resets, so calls must not
 * be nested.
 */
#include "dialog_answers.h"

#include <commdlg.h>
#include <dlgs.h>

#include "tests/win32/window_test_kit.h"

namespace morvane::test {
namespace {

struct Answering {
    std::vector<DialogAnswer> answers;
    std::vector<DialogSeen> seen;
    HWND current = nullptr;
    int ticks = 0;
};
Answering answering;

// Finds windows of class #32770, the system's dialog class, and gives null when none is visible.
HWND openDialog() {
    struct Search {
        HWND found = nullptr;
    } search;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM lParam) -> BOOL {
            if (::IsWindowVisible(candidate) && className(candidate) == L"#32770") {
                reinterpret_cast<Search*>(lParam)->found = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring staticTexts(HWND dialog) {
    std::wstring texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (className(child) == L"Static" && !windowText(child).empty()) {
            texts += windowText(child) + L"\n";
        }
    }
    return texts;
}

void CALLBACK answerNext(HWND, UINT, UINT_PTR, DWORD) {
    ++answering.ticks;
    const HWND dialog = openDialog();
    if (dialog == nullptr) {
        return;
    }
    // 250 ticks of 20 ms: long enough for a slow start, short of ctest's timeout.
    const bool late = answering.ticks > 250;
    // Already answered and perhaps still closing. Answering again would use up the next dialog's
    // answer.
    if (dialog == answering.current) {
        if (late) {
            cancelDialog()(dialog);
        }
        return;
    }
    answering.current = dialog;
    if (late || answering.seen.size() >= answering.answers.size()) {
        cancelDialog()(dialog);
        return;
    }
    // Recorded before the answer runs, while the dialog still exists; the new count then picks the
    // answer, so the first dialog gets answer 0.
    answering.seen.push_back(DialogSeen{::GetWindow(dialog, GW_OWNER), windowText(dialog), staticTexts(dialog)});
    answering.answers[answering.seen.size() - 1](dialog);
}

}  // namespace

std::vector<DialogSeen> answerDialogs(const std::function<void()>& press, std::vector<DialogAnswer> answers) {
    answering = Answering{};
    answering.answers = std::move(answers);
    // Without a window, the timer's callback is run by whichever loop dispatches messages, a
    // dialog's own included.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, answerNext);
    press();
    ::KillTimer(nullptr, timer);
    flushEvents();
    return std::move(answering.seen);
}

DialogAnswer chooseFile(const std::wstring& fileName) {
    // The name is captured by value, because the answer runs long after chooseFile has returned.
    return [fileName](HWND dialog) {
        // The name field of the Explorer-style dialog; edt1 in older forms.
        ::SetDlgItemTextW(dialog, cmb13, fileName.c_str());
        ::SetDlgItemTextW(dialog, edt1, fileName.c_str());
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
}

DialogAnswer cancelDialog() {
    return [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
}

DialogAnswer pressOk() {
    return [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); };
}

}  // namespace morvane::test
