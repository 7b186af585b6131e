#include "app/font_output.h"

#include "app/application_state.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "builder/build_limits.h"
#include "builder/font_output.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/gdi_text_surface.h"

namespace morvane {
namespace {

// The face GDI picked for the font: its own answer, whatever was asked.
std::wstring faceDrawnWith(HDC dc, HFONT font) {
    const HGDIOBJ previous = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, previous);
    return face;
}

std::wstring wideFromUtf8(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The failure is shown in a box and stays on the status line after it.
void reportOnStatusLine(HWND owner, const std::wstring& message) {
    showStatus(message);
    reportFailure(owner, message);
}

FontJobResult buildOnSurface(HDC referenceDc, HFONT font, const FontJob& job,
                             const std::function<bool(const GlyphFont&)>& beforeWrite) {
    GdiTextSurface surface(referenceDc, font);
    return buildAndWriteFont(surface, job, beforeWrite);
}

}  // namespace

bool makeFont(HWND owner, const FontRequest& request, const FilterChain* chain, std::int32_t kerning,
              const std::function<bool(const GlyphFont&)>& beforeWrite) {
    ApplicationState& app = applicationState();
    // GDI answers heights from about 80000 on with a tiny fallback font
    // rather than refusing them: check before asking.
    if (!requestedHeightFits(request.height)) {
        app.currentGlyphFont.reset();
        reportOnStatusLine(owner, requestedHeightMessage(request.height));
        return false;
    }
    FontJob job;
    job.characters = app.characterSet;
    job.chain = chain;
    job.kerning = kerning;
    job.fileName = kFontFileName;
    HFONT font = createFontFromRequest(request);
    HDC dc = ::GetDC(owner);
    FontJobResult result = buildOnSurface(dc, font, job, beforeWrite);
    const std::wstring usedFace = faceDrawnWith(dc, font);
    ::ReleaseDC(owner, dc);
    ::DeleteObject(font);
    app.currentGlyphFont = std::move(result.font);
    if (result.sizeCheck.refusal) {
        reportOnStatusLine(owner, buildRefusalMessage(result.sizeCheck));
    } else if (result.formatError) {
        reportOnStatusLine(owner, writeFailureMessage(*result.formatError));
    } else if (result.fileError) {
        reportOnStatusLine(owner, writeFailureMessage(*result.fileError, result.writeReason));
    } else if (result.written && app.currentGlyphFont) {
        showStatus(writtenStatus(*app.currentGlyphFont, usedFace, wideFromUtf8(request.faceName)));
    }
    return result.written;
}

}  // namespace morvane
