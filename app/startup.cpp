#include "app/startup.h"

#include "app/application_state.h"
#include "app/engine_view.h"
#include "app/font_output.h"
#include "app/main_window_state.h"
#include "app/main_window.h"
#include "app/preview_area.h"
#include "app/program_characters.h"
#include "app/startup_backup.h"
#include "fon2/fon2_writer.h"
#include "app/window_keys.h"
#include "resources/resource_ids.h"

namespace morvane {

namespace {

void showBackupOutcome(BackupOutcome outcome) {
    if (outcome == BackupOutcome::kept) {
        showStatus(L"Прежний файл «dbigfont.fon2» сохранён как «dbigfont.fon2.bak».");
    } else if (outcome == BackupOutcome::failed) {
        showStatus(L"Прежний файл «dbigfont.fon2» не удалось сохранить как «dbigfont.fon2.bak», "
                   L"поэтому он не заменён.");
    }
}

}  // namespace

void buildStartupFont() {
    const std::wstring charsNote = loadProgramCharacters();
    BackupOutcome backup = BackupOutcome::nothingToKeep;
    // A font that FON2 cannot hold is not written at all, and its write
    // says why: nothing to keep then.
    const auto keepEarlier = [&backup](const GlyphFont& font) {
        if (!fon2Problem(font)) {
            backup = keepEarlierFont(kFontFileName, kFontBackupName, fon2Bytes(font));
        }
        return backup != BackupOutcome::failed;
    };
    const FontRequest request = startupFontRequest();
    // Nobody asked for the start-up font: a set it cannot hold is said on the
    // status line without a box at every start.
    if (prepareFon2Characters(mainWindowState().window, request, RefusalReport::statusLine)) {
        makeFont(mainWindowState().window, request, nullptr, 0, keepEarlier);
        showBackupOutcome(backup);
    }
    if (!charsNote.empty()) {
        appendStatus(L" " + charsNote);
    }
}

HACCEL loadMainAccelerators(HINSTANCE instance) {
    return ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDC_MORVANE));
}

void invalidateForStartupGlyphs() {
    ::InvalidateRect(mainWindowState().window, nullptr, FALSE);
    refreshPreviewArea();
    refreshEngineView();
}

namespace {

// The main window's accelerators send their commands to it whichever of its
// controls has the focus; a key typed in another window is left alone.
bool translateMainAccelerator(MSG& message, HACCEL accelerators) {
    const HWND main = mainWindowState().window;
    if (message.hwnd == nullptr || main == nullptr || ::GetAncestor(message.hwnd, GA_ROOT) != main) {
        return false;
    }
    return ::TranslateAcceleratorW(main, accelerators, &message) != 0;
}

}  // namespace

void dispatchWithAccelerators(MSG& message, HACCEL accelerators) {
    if (translateMainAccelerator(message, accelerators) || handleWindowKeys(message)) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

int runMessageLoop(HACCEL accelerators) {
    MSG message{};
    // GetMessageW answers -1 on an error; looping on it would never end.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        dispatchWithAccelerators(message, accelerators);
    }
    return static_cast<int>(message.wParam);
}

void releaseCurrentGlyphFont() { applicationState().currentGlyphFont.reset(); }

}  // namespace morvane
