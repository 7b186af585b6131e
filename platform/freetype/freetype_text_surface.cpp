#include "platform/freetype/freetype_text_surface.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <ft2build.h>
#include FT_GASP_H
#include FT_SIZES_H

#include "platform/freetype/code_page.h"
#include "platform/freetype/face_code_pages.h"
#include "platform/freetype/font_matching.h"
#include "platform/freetype/gdi_metrics.h"
#include "platform/freetype/glyph_raster.h"

namespace morvane {
namespace {

constexpr std::uint8_t kInk = 0xE0;
constexpr FT_UInt kMissingGlyph = 0;

void setError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// The glyph GDI draws for a character: a symbol font's private-use code, or
// the same byte below U+0100 for old symbol fonts that keep them there.
FT_UInt glyphForCharacter(FT_Face face, char32_t character) {
    if (character == kNoCharacter) {
        return kMissingGlyph;
    }
    FT_UInt index = ::FT_Get_Char_Index(face, character);
    // Only through a symbol character map, as Wine's get_glyph_index: a Unicode
    // face has no glyph for U+F041 in the one for 'A'.
    if (index == kMissingGlyph && character >= 0xF020 && character <= 0xF0FF &&
        face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
        index = ::FT_Get_Char_Index(face, character - 0xF000);
    }
    return index;
}

constexpr std::uint32_t kNonAntialiasedQuality = 3;

// GDI smooths text unless asked not to, or unless the face's gasp table
// says that this size looks better without.
bool drawsMonochrome(FT_Face face, std::uint32_t pixelsPerEm, std::uint32_t quality) {
    if (quality == kNonAntialiasedQuality) {
        return true;
    }
    const FT_Int gasp = ::FT_Get_Gasp(face, pixelsPerEm);
    return gasp != FT_GASP_NO_TABLE && (gasp & FT_GASP_DO_GRAY) == 0;
}

ColorRef greyColour(std::uint8_t grey) { return grey * 0x010101u; }

bool selectCharmap(FT_Face face) {
    return ::FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 || ::FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
}

}  // namespace

struct FreeTypeTextSurface::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string file;
    std::string family;
    GlyphStyle style;
    GdiMetrics metrics;
    bool italic = false;
    const CodePageTable* codePageTable = nullptr;
    std::uint32_t charset = 0;
    std::uint32_t codePage = 0;
    // Each measured character's advance and glyph, which drawing it needs too.
    std::unordered_map<char32_t, MeasuredCharacter> measured;
    // The character whose glyph the face's slot holds as measuring loaded it:
    // the builder draws each character right after measuring it, and loading
    // a hinted glyph is most of the cost of either.
    std::optional<char32_t> slotCharacter;
    // Bilevel glyphs are measured with grey hinting and drawn with bilevel
    // hinting; FreeType runs the font's prep program again whenever a size
    // changes between the two, so the drawing loads have a size of their own.
    FT_Size measureSize = nullptr;
    FT_Size bilevelSize = nullptr;
    GreyCanvas canvas;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face != nullptr) {
            ::FT_Done_Face(face);
        }
        if (library != nullptr) {
            ::FT_Done_FreeType(library);
        }
    }
};

FreeTypeTextSurface::FreeTypeTextSurface(std::unique_ptr<Face> face) : face_(std::move(face)) {}

FreeTypeTextSurface::~FreeTypeTextSurface() = default;

SurfaceMetrics FreeTypeTextSurface::metrics() const {
    SurfaceMetrics metrics;
    // GDI reports 255 for any italic font, slanted by the face or by GDI.
    metrics.tmItalic = face_->italic ? 255 : 0;
    metrics.tmAveCharWidth = face_->metrics.aveCharWidth;
    return metrics;
}

FreeTypeTextSurface::MeasuredCharacter FreeTypeTextSurface::measured(char32_t ch) {
    const auto known = face_->measured.find(ch);
    if (known != face_->measured.end()) {
        return known->second;
    }
    bool loaded = false;
    const FT_UInt glyph = glyphForCharacter(face_->face, ch);
    const MeasuredCharacter character{glyphAdvance(face_->face, glyph, face_->style, &loaded), glyph};
    face_->measured.emplace(ch, character);
    face_->slotCharacter = loaded ? std::optional<char32_t>(ch) : std::nullopt;
    return character;
}

char32_t FreeTypeTextSurface::characterOfByte(std::uint8_t byte) const {
    return face_->codePageTable->drawn[byte].value_or(kNoCharacter);
}

Rect FreeTypeTextSurface::measureCharacter(char32_t ch) {
    return Rect{0, 0, measured(ch).advance, face_->metrics.height};
}

void FreeTypeTextSurface::drawCharacter(char32_t ch, const Rect& rect) {
    // Opaque background: the cell goes black first, then the ink, which may
    // reach outside the cell.
    const MeasuredCharacter character = measured(ch);
    const std::int64_t right = static_cast<std::int64_t>(rect.left) + character.advance;
    const std::int64_t bottom = static_cast<std::int64_t>(rect.top) + face_->metrics.height;
    const GreyCanvas& canvas = face_->canvas;
    face_->canvas.fill(Rect{rect.left, rect.top, static_cast<std::int32_t>(std::min<std::int64_t>(right, canvas.width)),
                            static_cast<std::int32_t>(std::min<std::int64_t>(bottom, canvas.height))},
                       0);
    if (rect.left >= canvas.width || rect.top >= canvas.height || bottom <= 0) {
        return;
    }
    // Drawing emboldens, slants and moves the slot's outline: it is no
    // longer the measured load afterwards.
    const bool inSlot = face_->slotCharacter == ch;
    face_->slotCharacter.reset();
    if (face_->bilevelSize != nullptr) {
        ::FT_Activate_Size(face_->bilevelSize);
    }
    renderGlyph(face_->face, character.glyph, face_->style, rect.left,
                static_cast<std::int32_t>(rect.top + face_->metrics.ascent), rect.top, kInk, face_->canvas, inSlot);
    if (face_->bilevelSize != nullptr) {
        ::FT_Activate_Size(face_->measureSize);
    }
}

void FreeTypeTextSurface::fillBlack(const Rect& rect) {
    face_->canvas.fill(rect, 0);
}

bool FreeTypeTextSurface::hasCharacter(char32_t ch) const {
    return glyphForCharacter(face_->face, ch) != kMissingGlyph;
}

std::int32_t FreeTypeTextSurface::width() const { return face_->canvas.width; }
std::int32_t FreeTypeTextSurface::height() const { return face_->canvas.height; }

bool FreeTypeTextSurface::fitArea(std::int32_t width, std::int32_t height) {
    // The build's size check keeps a cell within its byte budget before anything is drawn.
    face_->canvas.grow(width, height);
    return true;
}

ColorRef FreeTypeTextSurface::pixel(std::int32_t x, std::int32_t y) const {
    const GreyCanvas& canvas = face_->canvas;
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) {
        return kInvalidColor;
    }
    return greyColour(canvas.greys[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                                   static_cast<std::size_t>(x)]);
}

Rect FreeTypeTextSurface::inkBounds() const { return face_->canvas.inked; }

void FreeTypeTextSurface::readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const {
    // The points left of the surface, then those on it, then those right of it.
    const GreyCanvas& canvas = face_->canvas;
    const std::int32_t from = std::max(left, 0);
    const std::int32_t to = std::min(right, canvas.width);
    if (y < 0 || y >= canvas.height || from >= to) {
        std::fill_n(out, std::max(right - left, 0), kInvalidColor);
        return;
    }
    out = std::fill_n(out, from - left, kInvalidColor);
    const std::uint8_t* row = canvas.greys.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width);
    for (std::int32_t x = from; x < to; ++x) {
        *out++ = greyColour(row[x]);
    }
    std::fill_n(out, right - to, kInvalidColor);
}

bool FreeTypeTextSurface::readGreyRow(std::int32_t y, std::int32_t left, std::int32_t right, std::uint8_t* out) const {
    // The canvas holds the grey of every point; off the surface is black.
    const GreyCanvas& canvas = face_->canvas;
    const std::int32_t from = std::max(left, 0);
    const std::int32_t to = std::min(right, canvas.width);
    if (y < 0 || y >= canvas.height || from >= to) {
        std::fill_n(out, std::max(right - left, 0), std::uint8_t{0});
        return true;
    }
    out = std::fill_n(out, from - left, std::uint8_t{0});
    out = std::copy_n(canvas.greys.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) + from,
                      to - from, out);
    std::fill_n(out, right - to, std::uint8_t{0});
    return true;
}

std::optional<char32_t> FreeTypeTextSurface::characterOf(std::uint8_t ch) const {
    return face_->codePageTable->characters[ch];
}
std::uint32_t FreeTypeTextSurface::charset() const { return face_->charset; }
std::uint32_t FreeTypeTextSurface::codePage() const { return face_->codePage; }
const std::string& FreeTypeTextSurface::fontFile() const { return face_->file; }
const std::string& FreeTypeTextSurface::familyName() const { return face_->family; }
std::int32_t FreeTypeTextSurface::lineHeight() const { return face_->metrics.height; }
std::int32_t FreeTypeTextSurface::widestAdvance() const {
    // The scaled widest advance, rounded up, with the synthetic bold's pixel
    // and room for hinting, which may move an advance by a pixel or so.
    const FT_Pos widest = face_->face->size->metrics.max_advance;
    const std::int64_t pixels = (static_cast<std::int64_t>(widest) + 63) / 64;
    const std::int64_t slack = 2 + face_->style.pixelsPerEm / 16 + (face_->style.syntheticBold ? 1 : 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(pixels + slack, INT32_MAX));
}
std::int32_t FreeTypeTextSurface::ascent() const { return face_->metrics.ascent; }
std::uint32_t FreeTypeTextSurface::pixelsPerEm() const { return face_->style.pixelsPerEm; }
bool FreeTypeTextSurface::syntheticBold() const { return face_->style.syntheticBold; }
bool FreeTypeTextSurface::syntheticItalic() const { return face_->style.syntheticItalic; }

namespace {

// The face's size stays active; the second one, at the same scale, is freed with the face.
bool openBilevelSize(FreeTypeTextSurface::Face& face) {
    face.measureSize = face.face->size;
    if (::FT_New_Size(face.face, &face.bilevelSize) != 0) {
        face.bilevelSize = nullptr;
        return false;
    }
    const bool scaled = ::FT_Activate_Size(face.bilevelSize) == 0 &&
                        ::FT_Set_Pixel_Sizes(face.face, 0, face.style.pixelsPerEm) == 0;
    ::FT_Activate_Size(face.measureSize);
    return scaled;
}

}  // namespace

std::unique_ptr<FreeTypeTextSurface> openFreeTypeSurface(const FontRequest& request, std::string* error) {
    FaceLocation location;
    if (!request.fontFile.empty()) {
        location.file = request.fontFile;
    } else if (auto matched = matchFace(request, error)) {
        location = std::move(*matched);
    } else {
        return nullptr;
    }
    return openFreeTypeSurface(request, location, error);
}

std::unique_ptr<FreeTypeTextSurface> openFreeTypeSurface(const FontRequest& request, const FaceLocation& location,
                                                         std::string* error) {
    auto face = std::make_unique<FreeTypeTextSurface::Face>();
    if (::FT_Init_FreeType(&face->library) != 0) {
        setError(error, "FreeType could not be initialised");
        return nullptr;
    }
    if (::FT_New_Face(face->library, location.file.c_str(), location.index, &face->face) != 0) {
        setError(error, "cannot open the font file " + location.file);
        return nullptr;
    }
    FT_Face ftFace = face->face;
    if (!FT_IS_SCALABLE(ftFace)) {
        setError(error, "not a scalable font: " + location.file);
        return nullptr;
    }
    if (!selectCharmap(ftFace)) {
        setError(error, "the font has no Unicode or symbol character map: " + location.file);
        return nullptr;
    }
    face->file = location.file;
    face->family = !location.familyName.empty() ? location.familyName
                   : ftFace->family_name != nullptr ? ftFace->family_name
                                                    : "";
    face->italic = request.italic != 0;
    face->style.syntheticBold = request.weight > kBoldWeightAbove && (ftFace->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    face->style.syntheticItalic = face->italic && (ftFace->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    face->style.pixelsPerEm = pixelsPerEmForHeight(ftFace, request.height);
    if (::FT_Set_Pixel_Sizes(ftFace, 0, face->style.pixelsPerEm) != 0) {
        setError(error, "the font cannot be scaled to " + std::to_string(face->style.pixelsPerEm) + " pixels");
        return nullptr;
    }
    face->metrics = gdiMetrics(ftFace, face->style.syntheticBold);
    const FixedPitchWidths fixedPitch = fixedPitchWidths(ftFace);
    face->style.halfWidth = fixedPitch.halfWidth;
    face->style.fullWidth = fixedPitch.fullWidth;
    face->style.monochrome = drawsMonochrome(ftFace, face->style.pixelsPerEm, request.quality);
    if (face->style.monochrome && !openBilevelSize(*face)) {
        setError(error, "the font cannot be scaled to " + std::to_string(face->style.pixelsPerEm) + " pixels");
        return nullptr;
    }

    // A face that lacks the asked set is drawn with one it has, as GDI does.
    face->charset = charsetForFace(request.charset, faceCodePageRange(ftFace), request.ansiCodePage);
    face->codePage = codePageForCharset(face->charset, request.ansiCodePage);
    face->codePageTable = &codePageTable(face->charset, request.ansiCodePage);
    return std::make_unique<FreeTypeTextSurface>(std::move(face));
}

}  // namespace morvane
