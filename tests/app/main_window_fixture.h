#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_state.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "app/main_window_state.h"
#include "glyphs/character_set.h"
#include "tests/win32/window_test_kit.h"

namespace morvane::test {

// The real main window in a working folder of the test's own, with the
// failure reports recorded instead of shown. One window serves the tests in
// turn, its controls set back to their first state: hiding or destroying a
// shown window costs two seconds under Wine without a window manager (it
// waits for one to withdraw the window), so a test that destroys the window
// pays for it and the next one makes a new one.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousReporter_ = replaceFailureReporter(recordReport);
        reports().clear();
        instance_ = ::GetModuleHandleW(nullptr);
        registerMainWindowClass(instance_);
        if (::IsWindow(mainWindowState().window)) {
            resetControls();
        } else {
            ASSERT_TRUE(createMainWindow(instance_, SW_SHOWNORMAL));
        }
        applicationState().characterSet = defaultCharacterSet();
        applicationState().unicodeCharacters.reset();
        applicationState().currentGlyphFont.reset();
        flushEvents();
    }

    void TearDown() override {
        flushEvents();
        applicationState().currentGlyphFont.reset();
        replaceFailureReporter(previousReporter_);
    }

    static void resetControls() {
        const MainWindowState& w = mainWindowState();
        for (HWND list : {w.typefaceList, w.weightList, w.codePageList}) {
            ::SendMessageW(list, CB_SETCURSEL, 0, 0);
        }
        ::SetWindowTextW(w.heightField, L"24");
        ::SetWindowTextW(w.kerningField, L"0");
        ::SendMessageW(w.italicBox, BM_SETCHECK, BST_UNCHECKED, 0);
        ::EnableWindow(w.window, TRUE);
    }

    static MainWindowState& window() { return mainWindowState(); }

    static std::vector<std::wstring>& reports() {
        static std::vector<std::wstring> recorded;
        return recorded;
    }

    static void recordReport(HWND, const std::wstring& message) { reports().push_back(message); }

    static void clickCreate() { ::SendMessageW(window().createButton, BM_CLICK, 0, 0); }

    static void setText(HWND control, const char* text) { ::SetWindowTextA(control, text); }

    WorkingFolder folder_;
    HINSTANCE instance_ = nullptr;
    FailureReporter previousReporter_ = nullptr;
};

}  // namespace morvane::test
