#include "app/create_action.h"

#include "app/application_state.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "app/font_output.h"
#include "app/main_window_state.h"
#include "common/number_text.h"
#include "filterwindows/filters_dialog.h"
#include "glyphs/build_limits.h"

namespace morvane {
namespace {

std::string readText(HWND control, char (&buffer)[kSettingsTextLimit]) {
    buffer[0] = '\0';
    ::GetWindowTextA(control, buffer, kSettingsTextLimit);
    return buffer;
}

std::wstring readWideText(HWND control) {
    wchar_t buffer[kSettingsTextLimit] = {};
    ::GetWindowTextW(control, buffer, kSettingsTextLimit);
    return buffer;
}

std::int32_t charsetFromText(const std::string& text, const NameTable& charsetTable) {
    if (const auto value = charsetTable.find(text)) {
        return *value;
    }
    const Decimal32 number = parseDecimal32(text);
    return number.outOfRange ? 0 : number.value;
}

}  // namespace

FontSettingsTexts readFontSettingsTexts(const MainWindowState& window) {
    FontSettingsTexts texts;
    char buffer[kSettingsTextLimit];
    texts.height = readText(window.heightField, buffer);
    texts.codePage = readText(window.codePageList, buffer);
    texts.weight = readText(window.weightList, buffer);
    texts.kerning = readText(window.kerningField, buffer);
    texts.typeface = readWideText(window.typefaceList);
    texts.italic = ::SendMessageW(window.italicBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return texts;
}

CreateSettings settingsFromTexts(const FontSettingsTexts& texts, NameTable& weightTable,
                                 const NameTable& charsetTable) {
    CreateSettings settings;
    settings.font.height = parseDecimal32(texts.height).value;
    settings.font.charset = charsetFromText(texts.codePage, charsetTable);
    settings.font.weight = weightTable.lookup(texts.weight);
    settings.kerning = parseDecimal32(texts.kerning).value;
    settings.font.faceName = texts.typeface;
    settings.font.italic = texts.italic ? 1 : 0;
    return settings;
}

HFONT createFontFromArguments(const CreateFontArguments& a) {
    return ::CreateFontW(a.height, a.width, a.escapement, a.orientation, a.weight, a.italic, a.underline,
                         a.strikeOut, static_cast<DWORD>(a.charset), a.outputPrecision, a.clipPrecision,
                         a.quality, a.pitchAndFamily, a.faceName.c_str());
}

namespace {

void buildWithFont(const MainWindowState& window, const CreateSettings& settings) {
    HDC dc = ::GetDC(window.window);
    HFONT font = createFontFromArguments(settings.font);
    buildAndWriteFont(window.window, dc, font, applicationFilterChain(), settings.kerning);
    ::DeleteObject(font);
    ::ReleaseDC(window.window, dc);
}

}  // namespace

void buildFromSettings() {
    MainWindowState& window = mainWindowState();
    applicationState().currentGlyphFont.reset();
    const CreateSettings settings =
        settingsFromTexts(readFontSettingsTexts(window), window.weightTable, window.charsetTable);
    if (requestedHeightFits(settings.font.height)) {
        buildWithFont(window, settings);
    } else {
        reportFailure(window.window, requestedHeightMessage(settings.font.height));
    }
    ::InvalidateRect(window.window, nullptr, TRUE);
}

}  // namespace morvane
