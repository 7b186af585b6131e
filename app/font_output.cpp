/*
 * Makes a font from a request, writes it and tells the user the outcome. makeFont fills a job and
 * hands it to buildAndWriteFont together with a callback that opens the GDI surface, then frees
 * the GDI objects, stores the font in the application state and picks one message for the status
 * line. Failures are also shown through the failure reporter. The surface, the device context and
 * the font handle must all live until the build returns.
 */
#include "app/font_output.h"

#include <optional>
#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "app/program_characters.h"
#include "app/status_text.h"
#include "builder/build_limits.h"
#include "outputs/output_transaction.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/gdi_text_surface.h"

namespace morvane {
namespace {

// The face GDI picked for the font: its own answer, whatever was asked.
std::wstring faceDrawnWith(HDC dc, HFONT font) {
    // GDI answers only for the font selected in the context. The previous object is put back
    // because makeFont deletes the font next, and a font still selected cannot be deleted.
    const HGDIOBJ previous = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, previous);
    return face;
}

std::wstring wideFromUtf8(const std::string& text) {
    // The first call only measures. The byte count is passed explicitly, so no terminator is
    // counted, and empty or unconvertible text gives an empty string.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The failure is shown in a box and stays on the status line after it.
void reportOnStatusLine(HWND owner, const std::wstring& message) {
    // The status line is set first, since a modal box holds the next call until the user closes
    // it.
    showStatus(message);
    reportFailure(owner, message);
}

// A character the face lacks would be drawn as its missing-glyph box: it is
// left out, as the command line leaves it out of a folder font.
std::vector<char32_t> charactersOfFace(const TextSurface& surface, const std::vector<char32_t>& characters) {
    std::vector<char32_t> kept;
    for (char32_t c : characters) {
        if (surface.hasCharacter(c)) {
            kept.push_back(c);
        }
    }
    return kept;
}

}  // namespace

bool makeFont(HWND owner, const FontRequest& request, const FilterChain* chain, std::int32_t kerning,
              const std::function<bool(const GlyphFont&)>& beforeWrite, bool byCharacter) {
    ApplicationState& app = applicationState();
    FontJob job;
    job.requestedHeight = request.height;
    job.characters = app.characterSet;
    job.chain = chain;
    job.kerning = kerning;
    OutputTargets targets;
    targets.font = kFontFileName;
    OutputTransaction outputs(targets, {});
    HFONT font = nullptr;
    HDC dc = nullptr;
    // Declared outside the callback, which returns a pointer to it: the surface has to outlive
    // that call.
    std::optional<GdiTextSurface> surface;
    const auto open = [&](FontJob& opened) -> TextSurface* {
        font = createFontFromRequest(request);
        dc = ::GetDC(owner);
        GdiTextSurface& drawn = surface.emplace(dc, font);
        // Without byCharacter, or when the program has no Unicode set, the job keeps just the
        // character set given above.
        if (byCharacter && app.unicodeCharacters) {
            opened.unicodeCharacters = charactersOfFace(drawn, *app.unicodeCharacters);
            opened.codePage = app.fontCodePage.value_or(CodePageCharacters{});
        }
        return &drawn;
    };
    std::vector<std::string> warnings;
    FontJobResult result = buildAndWriteFont(job, open, outputs, beforeWrite, warnings);
    std::wstring usedFace;
    // The context is still null when the callback was not run, and then there is nothing to free.
    if (dc != nullptr) {
        // The surface was built on this context and font, so it goes before either of them is
        // released.
        surface.reset();
        usedFace = faceDrawnWith(dc, font);
        ::ReleaseDC(owner, dc);
        ::DeleteObject(font);
    }
    // This happens before the outcome is examined: a font that was built but not written still
    // becomes the current one, and a refused build clears the old one. From here on the font is
    // read from app, as result.font has been moved from.
    app.currentGlyphFont = std::move(result.font);
    const OutputFailure* failure = outputs.failure() ? &*outputs.failure() : nullptr;
    // The tests run from the earliest cause to the latest, so the user sees the reason that
    // stopped the work. When beforeWrite stops the write and no failure is recorded, no branch
    // applies and the status line is left to the caller.
    if (result.heightRefused) {
        reportOnStatusLine(owner, requestedHeightMessage(request.height));
    } else if (result.sizeCheck.refusal) {
        reportOnStatusLine(owner, buildRefusalMessage(result.sizeCheck));
    } else if (!app.currentGlyphFont) {
        reportOnStatusLine(owner, writeFailureMessage(Fon2Error::noGlyphs));
    } else if (failure != nullptr) {
        reportOnStatusLine(owner, writeFailureMessage(*failure));
    } else if (result.written) {
        showStatus(writtenStatus(*app.currentGlyphFont, usedFace, wideFromUtf8(request.faceName)));
    }
    return result.written;
}

}  // namespace morvane
