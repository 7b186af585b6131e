#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engines/sample_image.h"
#include "engines/text_colors.h"
#include "glyphs/code_page_characters.h"
#include "glyphs/glyph_font.h"

namespace morvane {

inline constexpr const wchar_t* kSampleAreaClass = L"MorvaneSampleArea";

// Under the preview: the sample text, the engine and the text colour, and the
// sample drawn as that engine draws the current font; the engine's warnings
// for the font at the right, under the status line.
inline constexpr int kEngineViewLabelTop = 668;
inline constexpr int kEngineViewControlTop = 686;
inline constexpr int kSampleAreaTop = 716;
inline constexpr int kWarningLabelTop = 414;
inline constexpr int kWarningListTop = 432;

struct EngineViewState {
    HWND sampleField = nullptr;
    HWND engineList = nullptr;
    HWND colorList = nullptr;
    HWND sampleArea = nullptr;
    HWND warningList = nullptr;
    std::vector<HWND> labels;
    // Typed by the user: a new font keeps it; else each font shows its own default.
    bool textTyped = false;
    bool settingText = false;
    std::optional<SampleImage> image;
    std::wstring message;  // shown instead of a sample that cannot be drawn
};

EngineViewState& engineViewState();

// The view's controls, after the main window's own (Tab reaches them last).
void createEngineView(HINSTANCE instance, HWND parent, int clientWidth, int clientHeight);
// Its part of the main window's commands; false for any other control.
bool handleEngineViewCommand(WPARAM wParam, LPARAM lParam);
bool isEngineViewLabel(HWND control);
// After a build: the default text for the new font (unless one was typed),
// the sample and the warnings drawn again.
void refreshEngineView();

// A pangram the font holds every letter of: Russian, Greek, Turkish, Hebrew,
// Arabic, Hungarian or Lithuanian, else the English one.
std::wstring defaultSampleText(const GlyphFont& font);

// The sample as the engine draws it, every font pixel scale x scale; nothing
// with the reason in message (text the code page lacks, for the byte engines).
std::optional<SampleImage> engineSample(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage,
                                        Engine engine, const ColorChoice& color, const std::vector<char32_t>& text,
                                        std::int32_t scale, std::wstring& message);

// The engine's warnings for the font, one line each.
std::vector<std::wstring> engineWarningLines(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage,
                                             Engine engine);

// The list's choices, in their order.
Engine selectedEngine();
ColorChoice selectedColor();

}  // namespace morvane
