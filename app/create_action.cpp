/*
 * Reads the settings controls, turns their texts into numbers and runs one build from them.
 * Reading and converting are separate steps, so other code can use the settings without building.
 * A build clears the current font first, then prepares the characters, writes the chosen output,
 * and finally refreshes the preview and the engine view, which draw whatever font the state then
 * holds.
 */
#include "app/create_action.h"

#include "app/application_state.h"
#include "app/chosen_output.h"
#include "app/engine_view.h"
#include "app/font_output.h"
#include "app/main_window.h"
#include "app/main_window_state.h"
#include "app/preview_area.h"
#include "app/program_characters.h"
#include "app/status_text.h"
#include "common/number_text.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/window_text.h"

namespace morvane {
namespace {

std::int32_t charsetFromText(const std::string& text, const NameTable& charsetTable) {
    // A table name wins over a number. Text that is not in the table is parsed, so 204 gives 204,
    // and a number too large for 32 bits gives 0.
    if (const auto value = charsetTable.find(text)) {
        return *value;
    }
    const Decimal32 number = parseDecimal32(text);
    return number.outOfRange ? 0 : number.value;
}

}  // namespace

FontSettingsTexts readFontSettingsTexts(const MainWindowState& window) {
    FontSettingsTexts texts;
    texts.height = readWindowText(window.heightField, kSettingsTextLimit);
    texts.codePage = readWindowText(window.codePageList, kSettingsTextLimit);
    texts.weight = readWindowText(window.weightList, kSettingsTextLimit);
    texts.kerning = readWindowText(window.kerningField, kSettingsTextLimit);
    texts.typeface = readWindowTextW(window.typefaceList, kSettingsTextLimit);
    texts.italic = ::SendMessageW(window.italicBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return texts;
}

CreateSettings settingsFromTexts(const FontSettingsTexts& texts, NameTable& weightTable,
                                 const NameTable& charsetTable) {
    CreateSettings settings;
    // Supplies the request fields that have no control in the window; the lines below overwrite
    // the rest.
    settings.font = createActionRequest();
    settings.font.height = parseDecimal32(texts.height).value;
    settings.font.charset = static_cast<std::uint32_t>(charsetFromText(texts.codePage, charsetTable));
    // lookup may add an unknown name to the table, which is why weightTable is not const.
    settings.font.weight = weightTable.lookup(texts.weight);
    settings.kerning = parseDecimal32(texts.kerning).value;
    settings.font.faceName = utf8FromWide(texts.typeface);
    settings.font.italic = texts.italic ? 1 : 0;
    return settings;
}

void buildFromSettings() {
    MainWindowState& window = mainWindowState();
    // Cleared before anything can fail, so a refused build leaves no font rather than the previous
    // one.
    applicationState().currentGlyphFont.reset();
    const FontSettingsTexts texts = readFontSettingsTexts(window);
    const CreateSettings settings = settingsFromTexts(texts, window.weightTable, window.charsetTable);
    // A folder font or pk3 holds any character: the Unicode set is drawn as
    // it is; FON2 and WAD take the code page's bytes or refuse.
    const bool anyCharacter = holdsAnyCharacter(applicationState().output.kind);
    // This branch skips prepareFon2Characters, so the code page for the engine view has to be
    // recorded here.
    if (anyCharacter) {
        applicationState().fontCodePage = codePageOfRequest(settings.font);
    }
    if (anyCharacter || prepareFon2Characters(window.window, settings.font, RefusalReport::statusLineAndBox)) {
        makeFontFor(applicationState().output, window.window, settings.font, applicationFilterChain(),
                    settings.kerning);
    }
    // Comes after the build because it appends to the status line the build has written. The field
    // is read again as UTF-16, since the 8-bit copy in texts may have lost characters.
    if (!startsWithNumber(texts.height)) {
        appendStatus(L" Высота «" + readWindowTextW(window.heightField, kSettingsTextLimit) +
                     L"» не число: взята высота по умолчанию.");
    }
    ::InvalidateRect(window.window, nullptr, TRUE);
    // Both refreshes also run after a refused build, so that the old picture and warnings
    // disappear.
    refreshPreviewArea();
    refreshEngineView();
}

}  // namespace morvane
