// Glyphs larger than the surface a build starts with: drawn whole, their ink
// where the face's own outline metrics put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "builder/font_builder.h"
#include "tests/freetype/freetype_test_support.h"

namespace morvane {
namespace {

using testing::faceRequest;
using testing::mustOpen;

struct InkBox {
    std::int32_t left = INT32_MAX;
    std::int32_t top = INT32_MAX;
    std::int32_t right = -1;   // exclusive
    std::int32_t bottom = -1;  // exclusive
};

InkBox inkBoxOf(const Glyph& glyph) {
    InkBox box;
    const std::vector<std::uint8_t> pixels = wholePixels(glyph);
    for (std::int32_t y = 0; y < glyph.height; ++y) {
        for (std::int32_t x = 0; x < glyph.width; ++x) {
            if (pixels[static_cast<std::size_t>(y * glyph.width + x)] != 0) {
                box = InkBox{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                             std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

// The face opened again by the test itself, at the surface's scale, hinted as the surface draws.
class OwnFace {
public:
    OwnFace(const std::string& file, std::uint32_t pixelsPerEm) {
        ok_ = ::FT_Init_FreeType(&library_) == 0 && ::FT_New_Face(library_, file.c_str(), 0, &face_) == 0 &&
              ::FT_Set_Pixel_Sizes(face_, 0, pixelsPerEm) == 0;
    }
    ~OwnFace() {
        if (face_ != nullptr) {
            ::FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            ::FT_Done_FreeType(library_);
        }
    }
    OwnFace(const OwnFace&) = delete;
    OwnFace& operator=(const OwnFace&) = delete;
    bool ok() const { return ok_; }

    // Where the outline's box lies in a glyph drawn at (1, 1) with this ascent, in whole pixels.
    InkBox expectedInk(char32_t ch, std::int32_t ascent) const {
        if (::FT_Load_Char(face_, ch, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
            return {};
        }
        const FT_Glyph_Metrics& m = face_->glyph->metrics;
        const auto floorPixels = [](FT_Pos v) { return static_cast<std::int32_t>(v >> 6); };
        const auto ceilPixels = [](FT_Pos v) { return static_cast<std::int32_t>((v + 63) >> 6); };
        const std::int32_t baseline = 1 + ascent;
        return InkBox{1 + floorPixels(m.horiBearingX), baseline - ceilPixels(m.horiBearingY),
                      1 + ceilPixels(m.horiBearingX + m.width), baseline - floorPixels(m.horiBearingY - m.height)};
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

TEST(LargeGlyphs, AtHeight200TheDigitsAndCapitalsReachTheFullBoxOfTheFacesOutline) {
    const auto surface = mustOpen(faceRequest("DejaVu Sans", 200));
    ASSERT_NE(surface, nullptr);
    const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto font = buildFont(*surface, nullptr, characters, 0);
    ASSERT_TRUE(font.has_value());
    ASSERT_EQ(font->glyphs.size(), characters.size());
    EXPECT_EQ(font->height, surface->lineHeight() + 1);
    ASSERT_GT(font->height, 2 * TextSurface::kSize - 10);
    const OwnFace face(surface->fontFile(), surface->pixelsPerEm());
    ASSERT_TRUE(face.ok()) << surface->fontFile();
    std::int32_t widestInk = 0;
    for (const Glyph& glyph : font->glyphs) {
        const InkBox ink = inkBoxOf(glyph);
        widestInk = std::max(widestInk, ink.right);
        InkBox expected = face.expectedInk(glyph.character, surface->ascent());
        // The cell is the glyph: a stroke past the advance or left of the origin ("J", "K") is not kept.
        expected = InkBox{std::max(expected.left, 0), std::max(expected.top, 0), std::min(expected.right, glyph.width),
                          std::min(expected.bottom, glyph.height)};
        const std::string what = std::string(1, static_cast<char>(glyph.character));
        // Far past the surface a build used to have: a cut glyph stops at row and column 99.
        EXPECT_GT(expected.bottom, TextSurface::kSize) << what;
        // Antialiased edges may lose their faintest pixel.
        EXPECT_NEAR(ink.left, expected.left, 1) << what;
        EXPECT_NEAR(ink.top, expected.top, 1) << what;
        EXPECT_NEAR(ink.right, expected.right, 1) << what;
        EXPECT_NEAR(ink.bottom, expected.bottom, 1) << what;
    }
    // "M" and "W" reach past column 99 too.
    EXPECT_GT(widestInk, TextSurface::kSize);
}

}  // namespace
}  // namespace morvane
