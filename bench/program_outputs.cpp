// Writes what the program writes, for comparing two revisions byte for byte:
// the start-up font, then the font of one "Создать!" per case below, each
// copied from dbigfont.fon2 to <case>.fon2 in the working folder. With the
// argument "tall" the one case is the large build: height 99 with a Border
// and a Threshold filter on every character of the folder's chars.txt. It
// uses only the calls a click on the real window makes, so the same source
// builds against an older tree (see compare-program-output.sh).
#include <windows.h>

#include <filesystem>
#include <span>
#include <string>

#include "app/create_action.h"
#include "app/main_window.h"
#include "app/main_window_state.h"
#include "app/startup.h"
#include "filters/border_filter.h"
#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"

namespace morvane {
FilterChain* applicationFilterChain();
}

namespace {

using namespace morvane;

struct CreateCase {
    const char* name;
    const wchar_t* typeface;  // null: the window's first entry
    const char* height;
    const char* weight;
    bool italic;
    const char* codePage;
    const char* kerning;
    bool filters;  // a Border and a Threshold filter
    bool gated;    // the Threshold only for upper-case letters
};

const CreateCase kCases[] = {
    {"create-untouched", nullptr, "24", "Medium (500)", false, "ANSI_CHARSET", "0", false, false},
    {"create-face", L"DejaVu Sans", "24", "Medium (500)", false, "ANSI_CHARSET", "0", false, false},
    {"create-height", L"Liberation Serif", "41", "Medium (500)", false, "ANSI_CHARSET", "0", false, false},
    {"create-em-height", L"Liberation Serif", "-19", "Medium (500)", false, "ANSI_CHARSET", "0", false, false},
    {"create-weight", L"Liberation Sans", "24", "Bold (700)", false, "ANSI_CHARSET", "0", false, false},
    {"create-italic", L"Liberation Serif", "30", "Medium (500)", true, "ANSI_CHARSET", "0", false, false},
    {"create-russian", L"DejaVu Sans", "28", "Medium (500)", false, "RUSSIAN_CHARSET", "0", false, false},
    {"create-greek-number", L"DejaVu Sans", "28", "Medium (500)", false, "161", "0", false, false},
    {"create-kerning", L"Liberation Mono", "20", "Medium (500)", false, "ANSI_CHARSET", "-3", false, false},
    {"create-filters", L"DejaVu Serif", "36", "Bold (700)", false, "ANSI_CHARSET", "1", true, true},
};

const CreateCase kTallCases[] = {
    {"create-tall-border-threshold", L"DejaVu Serif", "99", "Bold (700)", false, "ANSI_CHARSET", "0", true, false},
};

void setText(HWND control, const char* text) { ::SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

void addFilters(HINSTANCE instance, bool gated) {
    const MainWindowState& window = mainWindowState();
    ::SendMessageW(window.filtersButton, BM_CLICK, 0, 0);  // the first press makes the chain
    (void)instance;
    FilterChain& chain = *applicationFilterChain();
    if (chain.count() != 0) {
        return;
    }
    addFilter(chain, 0);
    auto* border = dynamic_cast<BorderFilter*>(chain.at(0));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            border->kernel[r][c] = (r == 2 && c == 2) ? 0.0f : -1.5f + 0.25f * static_cast<float>(r + c);
        }
    }
    addFilter(chain, 1);
    auto* threshold = dynamic_cast<ThresholdFilter*>(chain.at(1));
    threshold->low = 3;
    threshold->high = 27;
    if (gated) {
        setFilterCondition(chain, 1, conditionUpperChar, "");
    }
}

void applyCase(const CreateCase& c, HINSTANCE instance) {
    const MainWindowState& window = mainWindowState();
    if (c.typeface != nullptr) {
        ::SendMessageW(window.typefaceList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(c.typeface));
    }
    setText(window.heightField, c.height);
    ::SendMessageA(window.weightList, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.weight));
    ::SendMessageW(window.italicBox, BM_SETCHECK, c.italic ? BST_CHECKED : BST_UNCHECKED, 0);
    setText(window.codePageList, c.codePage);
    setText(window.kerningField, c.kerning);
    if (c.filters) {
        addFilters(instance, c.gated);
    }
}

void keep(const char* name) {
    std::error_code ec;
    std::filesystem::copy_file("dbigfont.fon2", std::string(name) + ".fon2",
                               std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    registerMainWindowClass(instance);
    if (!createMainWindow(instance, SW_SHOWNORMAL)) {
        return 1;
    }
    buildStartupFont();
    keep("startup");
    const bool tall = commandLine != nullptr && std::wstring(commandLine) == L"tall";
    for (const CreateCase& c : tall ? std::span<const CreateCase>(kTallCases) : std::span<const CreateCase>(kCases)) {
        applyCase(c, instance);
        ::SendMessageW(mainWindowState().createButton, BM_CLICK, 0, 0);
        keep(c.name);
    }
    ::DestroyWindow(mainWindowState().window);
    return 0;
}
