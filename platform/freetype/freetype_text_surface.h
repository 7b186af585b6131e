#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "glyphs/font_request.h"
#include "glyphs/text_surface.h"
#include "platform/freetype/font_matching.h"

namespace morvane {

// A text surface that draws like GDI under Wine, over FreeType: the face that
// fontconfig picks for the request (or the request's font file), its bytes read
// through the code page of the character set the face is made with, GDI's cell metrics and
// advances, grey ink scaled by coverage on black.
class FreeTypeTextSurface final : public TextSurface {
public:
    struct Face;

    explicit FreeTypeTextSurface(std::unique_ptr<Face> face);
    ~FreeTypeTextSurface() override;
    FreeTypeTextSurface(const FreeTypeTextSurface&) = delete;
    FreeTypeTextSurface& operator=(const FreeTypeTextSurface&) = delete;

    std::int32_t width() const override;
    std::int32_t height() const override;
    bool fitArea(std::int32_t width, std::int32_t height) override;
    SurfaceMetrics metrics() const override;
    char32_t characterOfByte(std::uint8_t byte) const override;
    Rect measureCharacter(char32_t ch) override;
    void drawCharacter(char32_t ch, const Rect& rect) override;
    void fillBlack(const Rect& rect) override;
    bool hasCharacter(char32_t ch) const override;
    ColorRef pixel(std::int32_t x, std::int32_t y) const override;
    void readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const override;
    bool readGreyRow(std::int32_t y, std::int32_t left, std::int32_t right, std::uint8_t* out) const override;
    Rect inkBounds() const override;

    // The character a byte draws, in the code page the surface reads bytes
    // in (0: the symbol mapping); nothing for a byte the code page lacks.
    std::optional<char32_t> characterOf(std::uint8_t ch) const;
    // The character set the font is made with: the asked one when the face
    // claims it, else one it has, as GetTextCharsetInfo reports it.
    std::uint32_t charset() const;
    std::uint32_t codePage() const;
    const std::string& fontFile() const;
    const std::string& familyName() const;
    std::int32_t lineHeight() const;
    // A width that no character's measured width exceeds, from the face's
    // widest advance, without loading any glyph.
    std::int32_t widestAdvance() const;
    std::int32_t ascent() const;
    std::uint32_t pixelsPerEm() const;
    bool syntheticBold() const;
    bool syntheticItalic() const;

private:
    struct MeasuredCharacter {
        std::int32_t advance = 0;
        std::uint32_t glyph = 0;  // the face's glyph index
    };
    MeasuredCharacter measured(char32_t ch);

    std::unique_ptr<Face> face_;
};

// Nothing, and the reason in error, when no face can be found or opened.
std::unique_ptr<FreeTypeTextSurface> openFreeTypeSurface(const FontRequest& request, std::string* error);
// The same with the face already found: the request's font file is not looked at.
std::unique_ptr<FreeTypeTextSurface> openFreeTypeSurface(const FontRequest& request, const FaceLocation& location,
                                                         std::string* error);

}  // namespace morvane
