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
    if (needed <= 1) {
        return {};
    }
    std::string out(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr);
    out.pop_back();
    return out;
}

bool printFigures(HDC screen, const FontRequest& request) {
    HFONT font = createFontFromRequest(request);
    if (font == nullptr) {
        return false;
    }
    bool printed = false;
    {
        GdiTextSurface surface(screen, font);
        if (surface.valid()) {
            wchar_t face[LF_FACESIZE] = {};
            ::GetTextFaceW(surface.dc(), LF_FACESIZE, face);
            std::printf("%s\n", agreement::formatFigures(agreement::measureSurface(surface, request, utf8(face))).c_str());
            printed = true;
        }
    }
    ::DeleteObject(font);
    return printed;
}

}  // namespace
}  // namespace morvane

// Arguments: requests as "face:height:weight:italic"; none: the agreement table.
int main(int argc, char** argv) {
    std::vector<morvane::FontRequest> requests;
    for (int i = 1; i < argc; ++i) {
        const auto request = morvane::agreement::parseRequestArgument(argv[i]);
        if (!request) {
            std::fprintf(stderr, "surface_metrics: not face:height:weight:italic: %s\n", argv[i]);
            return 2;
        }
        requests.push_back(*request);
    }
    if (requests.empty()) {
        requests = morvane::agreement::agreementRequests();
    }
    HDC screen = ::GetDC(nullptr);
    int status = 0;
    for (const morvane::FontRequest& request : requests) {
        if (!morvane::printFigures(screen, request)) {
            std::fprintf(stderr, "surface_metrics: no surface for %s\n",
                         morvane::agreement::requestArgument(request).c_str());
            status = 1;
        }
    }
    ::ReleaseDC(nullptr, screen);
    std::fflush(stdout);
    return status;
}
