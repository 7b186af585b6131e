/*
 * Turns a face name and size into a request, an open FreeType surface and figures about the ink on
 * it. The request from faceRequest goes to mustOpen; drawnInk then clears that surface, draws one
 * byte's character and lets inkOf measure the pixels left behind.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "glyphs/font_request.h"
#include "platform/freetype/freetype_text_surface.h"

namespace morvane::testing {

inline FontRequest faceRequest(const std::string& face, std::int32_t height, std::int32_t weight = 400,
                               std::uint32_t italic = 0) {
    FontRequest request;
    request.faceName = face;
    request.height = height;
    request.weight = weight;
    request.italic = italic;
    request.quality = kAntialiasedQuality;
    return request;
}

// A surface that must open; the test fails with fontconfig's or FreeType's reason otherwise.
inline std::unique_ptr<FreeTypeTextSurface> mustOpen(const FontRequest& request) {
    // EXPECT_NE records the failure but does not stop the test, so null can still be returned:
    // callers assert on the pointer before using it.
    std::string error;
    auto surface = openFreeTypeSurface(request, &error);
    EXPECT_NE(surface, nullptr) << "face '" << request.faceName << "' file '" << request.fontFile << "': " << error;
    return surface;
}

// Without ink, top stays at kSize and bottom at -1, so top > bottom marks a blank surface.
struct InkSummary {
    std::int32_t inked = 0;  // pixels that are not black
    std::int32_t top = TextSurface::kSize;
    std::int32_t bottom = -1;  // last inked row
    std::int64_t total = 0;    // sum of the grey levels
    bool allGrey = true;       // red, green and blue equal everywhere
    std::uint32_t brightest = 0;
};

inline InkSummary inkOf(const TextSurface& surface) {
    InkSummary summary;
    for (std::int32_t y = 0; y < TextSurface::kSize; ++y) {
        for (std::int32_t x = 0; x < TextSurface::kSize; ++x) {
            const ColorRef color = surface.pixel(x, y);
            // Red is the low byte. 0x00E0E0E0 adds 224 to total and keeps allGrey; a differing
            // channel or a set high byte clears it.
            const std::uint32_t red = color & 0xFF;
            if (color == 0) {
                continue;
            }
            ++summary.inked;
            summary.top = std::min(summary.top, y);
            summary.bottom = std::max(summary.bottom, y);
            summary.total += red;
            summary.allGrey = summary.allGrey && ((color >> 8) & 0xFF) == red && ((color >> 16) & 0xFF) == red &&
                              (color >> 24) == 0;
            summary.brightest = std::max(summary.brightest, red);
        }
    }
    return summary;
}

inline InkSummary drawnInk(FreeTypeTextSurface& surface, std::uint8_t ch) {
    // inkOf counts every pixel that is not black, so ink of an earlier character would be added to
    // this one's.
    surface.fillBlack(Rect{0, 0, TextSurface::kSize, TextSurface::kSize});
    surface.drawCharacter(surface.characterOfByte(ch), Rect{1, 1, TextSurface::kSize, TextSurface::kSize});
    return inkOf(surface);
}

}  // namespace morvane::testing
