#include "app/font_output.h"

#include "app/application_state.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "builder/build_limits.h"
#include "builder/font_output.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/gdi_text_surface.h"

namespace morvane {
namespace {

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
        reportFailure(owner, requestedHeightMessage(request.height));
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
    ::ReleaseDC(owner, dc);
    ::DeleteObject(font);
    app.currentGlyphFont = std::move(result.font);
    if (result.sizeCheck.refusal) {
        reportFailure(owner, buildRefusalMessage(result.sizeCheck));
    } else if (result.writeError) {
        reportFailure(owner, writeFailureMessage(*result.writeError, result.writeReason));
    }
    return result.written;
}

}  // namespace morvane
