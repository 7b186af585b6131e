/*
 * Builds the font for the output the user chose and reports the result in the status line. The
 * default FON2 path goes straight to makeFont. Any other choice opens an output transaction, lets
 * makeFont build the font, and encodes that font inside makeFont's callback; the files are
 * replaced only afterwards, once the build and the encoding have both succeeded. The finished font
 * is passed on through currentGlyphFont in the application state, and its absence is how a refused
 * build is recognised.
 */
#include "app/chosen_output.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/application_state.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "app/font_output.h"
#include "app/main_window.h"
#include "app/program_characters.h"
#include "app/status_text.h"
#include "cli/folder_font_export.h"
#include "outputs/output_transaction.h"
#include "platform/code_pages.h"
#include "platform/gdi/gdi_font.h"

namespace morvane {
namespace {

// What GDI draws the request with: its face and the code page the font's
// bytes are in, which the folder font's characters come from.
struct DrawnFont {
    std::wstring face;
    CodePageCharacters codePage;
};

DrawnFont drawnFontOf(HWND owner, const FontRequest& request) {
    DrawnFont drawn;
    // The font has to be selected into a device context before its face and code page can be asked
    // for. GDI substitutes a face when the requested one is missing, so the name read here may
    // differ from the one in the request.
    HFONT font = createFontFromRequest(request);
    HDC dc = ::GetDC(owner);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    drawn.face = face;
    const UINT codePage = selectedFontCodePage(dc);
    auto characters = charactersOfCodePage(codePage);
    // An unknown code page still gets a name for messages, for example "code page 1252", but an
    // empty character table.
    drawn.codePage = characters ? std::move(*characters) : CodePageCharacters{"code page " + std::to_string(codePage), {}};
    ::SelectObject(dc, previous);
    ::ReleaseDC(owner, dc);
    ::DeleteObject(font);
    return drawn;
}

std::wstring wideOf(const std::string& text, UINT codePage) {
    // The first call only measures and the second converts. Empty text makes the measuring call
    // return 0, which gives an empty string.
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The targets of morvane-cli build --output, --wad, --folder-font or --pk3.
OutputTargets targetsOf(SaveKind kind, const std::string& path) {
    OutputTargets targets;
    switch (kind) {
        case SaveKind::fon2: targets.font = path; break;
        case SaveKind::wad: targets.wad = path; break;
        case SaveKind::folderFont: targets.folderFont.folder = path; break;
        case SaveKind::pk3: targets.folderFont.pk3 = path; break;
    }
    return targets;
}

std::wstring writtenWhat(const OutputChoice& choice) {
    switch (choice.kind) {
        case SaveKind::fon2: return L"Записан «" + choice.path + L"»";
        case SaveKind::wad: return L"Записан WAD «" + choice.path + L"» (лумп DBIGFONT)";
        case SaveKind::folderFont: return L"Записана папка шрифта «" + choice.path + L"»";
        case SaveKind::pk3: return L"Записан pk3 «" + choice.path + L"»";
    }
    // Reached only if kind holds a value outside the enumerators.
    return L"Записан «" + choice.path + L"»";
}

// What the folder font could not carry over, in the command line's words.
std::wstring notesOf(const std::vector<std::string>& warnings) {
    std::wstring text;
    for (const std::string& warning : warnings) {
        text += L" " + wideOf(warning, CP_ACP) + L".";
    }
    return text;
}

// The characters of the program's Unicode set the face lacked, which the
// build left out: " В шрифте нет 2 символов, они пропущены: U+4E00 «一», …".
std::wstring lackedNoteOf(const GlyphFont& font, bool byCharacter) {
    const auto& wanted = applicationState().unicodeCharacters;
    // Without a Unicode set, or for an output limited to one code page, there is no list of wanted
    // characters to compare with the glyphs.
    if (!byCharacter || !wanted) {
        return L"";
    }
    std::vector<char32_t> lacked;
    for (char32_t c : *wanted) {
        // A wanted character counts as lacking when no glyph carries it. With A, B and U+4E00
        // wanted and glyphs for A and B, the note names U+4E00 alone.
        if (std::none_of(font.glyphs.begin(), font.glyphs.end(), [c](const Glyph& g) { return g.character == c; })) {
            lacked.push_back(c);
        }
    }
    return lacked.empty() ? L""
                          : L" В шрифте нет " + characterCountText(lacked.size()) + L", они пропущены: " +
                                characterListText(lacked, 8) + L".";
}

void reportProblem(HWND owner, const std::wstring& message) {
    showStatus(message);
    reportFailure(owner, message);
}

}  // namespace

bool makeFontFor(const OutputChoice& choice, HWND owner, const FontRequest& request, const FilterChain* chain,
                 std::int32_t kerning) {
    // A FON2 under another name does not take this path: it is written through the transaction
    // below like the other kinds.
    if (choice.kind == SaveKind::fon2 && choice.path == OutputChoice{}.path) {
        return makeFont(owner, request, chain, kerning);
    }
    const std::optional<std::string> path = ansiPath(choice.path);
    if (!path || path->empty()) {
        // Cleared so that the preview does not go on showing an earlier font after this refusal.
        applicationState().currentGlyphFont.reset();
        reportProblem(owner, L"«" + choice.path + L"» не записан: в имени есть знаки, которых нет в кодовой "
                             L"странице Windows; выберите другое имя в «Сохранить как…».");
        return false;
    }
    // Taken before the build, because the callback needs the code page and the status line needs
    // the face.
    const DrawnFont drawn = drawnFontOf(owner, request);
    OutputTransaction outputs(targetsOf(choice.kind, *path), outputEncoders(1));
    std::vector<std::string> warnings;
    bool prepared = false;
    // makeFont reports a refused build itself; the chosen output stands in
    // for its dbigfont.fon2, which the false keeps as it is.
    makeFont(
        owner, request, chain, kerning,
        [&](const GlyphFont& font) {
            // Encoding happens here but no output is replaced yet. If the build is refused before
            // this callback runs, prepared stays false.
            prepared = outputs.prepare(font, drawn.codePage, warnings);
            return false;
        },
        holdsAnyCharacter(choice.kind));
    const std::optional<GlyphFont>& font = applicationState().currentGlyphFont;
    // makeFont's return value cannot tell success here, as the callback returns false even when
    // all went well. A missing font means the build was refused and already reported.
    if (!font) {
        return false;
    }
    // replace runs only after a successful prepare. When either fails without a recorded failure,
    // the plain "not written" message is used.
    if (!prepared || !outputs.replace()) {
        reportProblem(owner, outputs.failure() ? outputFailureMessage(*outputs.failure(), choice.path)
                                               : L"«" + choice.path + L"» не записан.");
        return false;
    }
    const std::wstring lacked = lackedNoteOf(*font, holdsAnyCharacter(choice.kind));
    // The two texts differ in encoding: the requested face name is UTF-8, while notesOf reads the
    // warnings in the ANSI code page.
    showStatus(writtenStatus(*font, drawn.face, wideOf(request.faceName, CP_UTF8), writtenWhat(choice)) +
               notesOf(warnings) + lacked);
    return true;
}

}  // namespace morvane
