#include "app/font_output.h"

#include "app/application_state.h"
#include "builder/build_limits.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "fon2/fon2_writer.h"
#include "builder/font_builder.h"
#include "platform/gdi/gdi_text_surface.h"

namespace morvane {
namespace {

// Measures before drawing: a font thousands of pixels high would otherwise
// make the rasteriser and the glyph buffers ask for gigabytes.
std::optional<GlyphFont> buildChecked(HWND owner, HDC referenceDc, HFONT font, const FilterChain* chain,
                                      std::int32_t kerning, Fon2Packets& packets) {
    GdiTextSurface surface(referenceDc, font);
    const std::string& characters = applicationState().characterSet;
    const BuildSizeCheck check = checkBuildSize(surface, characters);
    if (check.refusal) {
        reportFailure(owner, buildRefusalMessage(check));
        return std::nullopt;
    }
    return buildFont(surface, chain, characters, kerning, &packets);
}

}  // namespace

bool buildAndWriteFont(HWND owner, HDC referenceDc, HFONT font, const FilterChain* chain, std::int32_t kerning) {
    ApplicationState& app = applicationState();
    Fon2Packets packets;  // made while the font is drawn, written with it
    app.currentGlyphFont = buildChecked(owner, referenceDc, font, chain, kerning, packets);
    if (!app.currentGlyphFont) {
        return false;
    }
    Fon2Error error{};
    if (!writeFon2(*app.currentGlyphFont, kFontFileName, &error, &packets)) {
        reportFailure(owner, writeFailureMessage(error));
        return false;
    }
    return true;
}

}  // namespace morvane
