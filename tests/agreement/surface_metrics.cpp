// Prints what the GDI surface measures and builds for each font request, one line each,
// so that a build without GDI can be held against it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi_font.h"
#include "platform/gdi/gdi_text_surface.h"
#include "tests/agreement/agreement_requests.h"

namespace morvane {
namespace {

std::string utf8(const wchar_t* text) {
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With a length of -1 the count includes the terminator, so 1 means an empty text and 0 a
    // failed conversion; both give an empty string.
    if (needed <= 1) {
        return {};
    }
    std::string out(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr);
    // The second call wrote the terminator too: for "Ab" needed is 3, and dropping the last byte
    // leaves the two letters.
    out.pop_back();
    return out;
}

// Prints one line and returns true, or prints nothing and returns false when the font or its
// surface cannot be made.
bool printFigures(HDC screen, const agreement::AgreementCase& font) {
    HFONT handle = createFontFromRequest(font.request);
    if (handle == nullptr) {
        return false;
    }
    bool printed = false;
    {
        // The inner block ends the surface's life before DeleteObject, since GDI does not delete a
        // font that is still selected into a device context.
        GdiTextSurface surface(screen, handle);
        if (surface.valid()) {
            wchar_t face[LF_FACESIZE] = {};
            ::GetTextFaceW(surface.dc(), LF_FACESIZE, face);
            // These values are asked of the device context, not copied from the request, because
            // GDI may substitute another face or charset.
            const agreement::SurfaceFont made{utf8(face),
                                              static_cast<std::uint32_t>(::GetTextCharsetInfo(surface.dc(), nullptr, 0)),
                                              selectedFontCodePage(surface.dc())};
            std::printf("%s\n", agreement::formatFigures(agreement::measureSurface(surface, font, made)).c_str());
            printed = true;
        }
    }
    ::DeleteObject(handle);
    return printed;
}

}  // namespace
}  // namespace morvane

// Arguments: fonts as agreement::requestArgument writes them; none: the
// agreement table.
int main(int argc, char** argv) {
    std::vector<morvane::agreement::AgreementCase> fonts;
    for (int i = 1; i < argc; ++i) {
        const auto font = morvane::agreement::parseRequestArgument(argv[i]);
        if (!font) {
            std::fprintf(stderr, "surface_metrics: not a font argument: %s\n", argv[i]);
            // A bad argument stops the run before anything is measured, so status 2 comes with no
            // figures.
            return 2;
        }
        fonts.push_back(*font);
    }
    if (fonts.empty()) {
        fonts = morvane::agreement::agreementCases(morvane::agreement::agreementRequests());
    }
    HDC screen = ::GetDC(nullptr);
    int status = 0;
    for (const morvane::agreement::AgreementCase& font : fonts) {
        if (!morvane::printFigures(screen, font)) {
            std::fprintf(stderr, "surface_metrics: no surface for %s\n",
                         morvane::agreement::requestArgument(font).c_str());
            // The loop goes on after a failure, so the remaining fonts are still printed and the
            // exit status stays 1.
            status = 1;
        }
    }
    ::ReleaseDC(nullptr, screen);
    std::fflush(stdout);
    return status;
}
