// The builder reads and holds only the part of each glyph the surface can
// have drawn on. Its files must be those of the straightforward build, which
// reads every pixel of every cell.
#include <gtest/gtest.h>

#include "builder/font_builder.h"
#include "filters/border_filter.h"
#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"
#include "tests/freetype/freetype_test_support.h"

namespace morvane {
namespace {

using testing::faceRequest;
using testing::mustOpen;

// The surface's colours point by point, without its own ways of reading rows.
class ColoursOnly final : public PixelSource {
public:
    explicit ColoursOnly(const PixelSource& inner) : inner_(inner) {}
    ColorRef pixel(std::int32_t x, std::int32_t y) const override { return inner_.pixel(x, y); }

private:
    const PixelSource& inner_;
};

// Every cell read whole, colour by colour as far as the surface goes, then the chain.
GlyphFont straightforwardBuild(TextSurface& surface, const FilterChain* chain, const std::string& characters) {
    GlyphFont font;
    const SurfaceMetrics metrics = surface.metrics();
    for (const char c : usableCharacterSet(characters)) {
        const auto byte = static_cast<std::uint8_t>(c);
        const char32_t ch = surface.characterOfByte(byte);
        Rect cell = surface.measureCharacter(ch);
        cell.right += (metrics.tmItalic != 0 ? metrics.tmAveCharWidth : 0) + 1;
        cell.bottom += 1;
        EXPECT_TRUE(surface.fitArea(cell.right, cell.bottom));
        surface.drawCharacter(ch, Rect{1, 1, surface.width(), surface.height()});
        Glyph glyph = glyphFromPixels(ColoursOnly(surface), cell);
        glyph.character = ch;
        glyph.byte = byte;
        font.height = glyph.height;
        shadesToIndices(glyph);
        surface.fillBlack(Rect{0, 0, surface.width(), surface.height()});
        if (chain != nullptr) {
            runFilterChain(*chain, glyph);
        }
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

FilterChain borderAndThreshold() {
    FilterChain chain;
    addFilter(chain, 0);
    addFilter(chain, 1);
    auto* border = dynamic_cast<BorderFilter*>(chain.at(0));
    border->kernel = {{{0, -1, -1, -1, 0}, {-1, -2, -3, -2, -1}, {-1, -3, 0, -3, -1}, {-1, -2, -3, -2, -1},
                       {0, -1, -1, -1, 0}}};
    auto* threshold = dynamic_cast<ThresholdFilter*>(chain.at(1));
    threshold->low = 2;
    threshold->high = 28;
    return chain;
}

std::string allCodes() {
    std::string codes;
    for (int c = 1; c <= 255; ++c) {
        codes.push_back(static_cast<char>(c));
    }
    return codes;
}

TEST(HeldPartBuild, WritesTheBytesOfTheStraightforwardBuild) {
    struct Case {
        const char* face;
        std::int32_t height;
        std::int32_t weight;
        std::uint32_t italic;
        std::uint32_t charset;
        bool filtered;
    };
    const Case cases[] = {
        {"DejaVu Serif", 24, 900, 0, kAnsiCharset, false},      // every glyph inside the surface
        {"DejaVu Serif", 99, 700, 1, kRussianCharset, true},    // wide italic glyphs past column 99
        {"Liberation Sans", 101, 400, 0, kAnsiCharset, true},   // the first rows past the surface
        {"Liberation Serif", -80, 400, 1, kAnsiCharset, false}, // an em height
        {"DejaVu Sans Mono", 300, 400, 0, kRussianCharset, true},
        {"DejaVu Serif", 512, 700, 1, kRussianCharset, true},   // most of every glyph outside
    };
    const FilterChain chain = borderAndThreshold();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " at " + std::to_string(c.height) + (c.italic != 0 ? " italic" : "") +
                     (c.filtered ? " with Border + Threshold" : ""));
        FontRequest request = faceRequest(c.face, c.height, c.weight, c.italic);
        request.charset = c.charset;
        const auto surface = mustOpen(request);
        ASSERT_NE(surface, nullptr);
        const FilterChain* used = c.filtered ? &chain : nullptr;
        const GlyphFont reference = straightforwardBuild(*surface, used, allCodes());
        const auto built = buildFont(*surface, used, allCodes(), 0);
        ASSERT_TRUE(built.has_value());
        ASSERT_EQ(built->glyphs.size(), reference.glyphs.size());
        for (std::size_t i = 0; i < reference.glyphs.size(); ++i) {
            ASSERT_EQ(wholePixels(built->glyphs[i]), reference.glyphs[i].pixels) << i;
        }
        EXPECT_EQ(fon2Bytes(*built), fon2Bytes(reference));
    }
}

}  // namespace
}  // namespace morvane
