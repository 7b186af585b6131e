#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "glyphs/font_request.h"
#include "glyphs/text_surface.h"

namespace morvane::agreement {

// The fonts both surfaces are held against: two serif faces that fontconfig
// and Wine both find, three sizes, two weights, upright and italic.
inline std::vector<FontRequest> agreementRequests() {
    std::vector<FontRequest> requests;
    for (const char* face : {"DejaVu Serif", "Liberation Serif"}) {
        for (std::int32_t height : {12, 24, 48}) {
            for (std::int32_t weight : {400, 700}) {
                for (std::uint32_t italic : {0u, 1u}) {
                    FontRequest request;
                    request.faceName = face;
                    request.height = height;
                    request.weight = weight;
                    request.italic = italic;
                    request.charset = kAnsiCharset;
                    request.quality = kAntialiasedQuality;
                    request.pitchAndFamily = kFamilyRoman | kVariablePitch;
                    requests.push_back(request);
                }
            }
        }
    }
    return requests;
}

template <typename Number>
bool parseNumber(const std::string& text, Number& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// Every byte but 0: what a font of one code page can hold.
inline const std::string& everyByte() {
    static const std::string bytes = [] {
        std::string all;
        for (int byte = 1; byte < 256; ++byte) {
            all += static_cast<char>(byte);
        }
        return all;
    }();
    return bytes;
}

// One font and the characters it is measured and built with.
struct AgreementCase {
    FontRequest request;
    bool everyByte = false;  // all 255 bytes; otherwise the default set

    const std::string& characters() const { return everyByte ? agreement::everyByte() : defaultCharacterSet(); }
};

inline std::vector<AgreementCase> agreementCases(const std::vector<FontRequest>& requests) {
    std::vector<AgreementCase> cases;
    for (const FontRequest& request : requests) {
        cases.push_back(AgreementCase{request, false});
    }
    return cases;
}

// "face:height:weight:italic:charset:pitchAndFamily:quality:bytes|default",
// the form surface_metrics takes on its command line.
inline std::string requestArgument(const AgreementCase& font) {
    const FontRequest& request = font.request;
    return request.faceName + ":" + std::to_string(request.height) + ":" + std::to_string(request.weight) + ":" +
           std::to_string(request.italic) + ":" + std::to_string(request.charset) + ":" +
           std::to_string(request.pitchAndFamily) + ":" + std::to_string(request.quality) + ":" +
           (font.everyByte ? "bytes" : "default");
}

inline std::optional<AgreementCase> parseRequestArgument(const std::string& argument) {
    std::vector<std::string> fields;
    std::stringstream in(argument);
    for (std::string field; std::getline(in, field, ':');) {
        fields.push_back(field);
    }
    if (fields.size() != 8 || fields[0].empty() || (fields[7] != "bytes" && fields[7] != "default")) {
        return std::nullopt;
    }
    AgreementCase font{agreementRequests().front(), fields[7] == "bytes"};
    FontRequest& request = font.request;
    request.faceName = fields[0];
    if (!parseNumber(fields[1], request.height) || !parseNumber(fields[2], request.weight) ||
        !parseNumber(fields[3], request.italic) || !parseNumber(fields[4], request.charset) ||
        !parseNumber(fields[5], request.pitchAndFamily) || !parseNumber(fields[6], request.quality)) {
        return std::nullopt;
    }
    return font;
}

// What one surface reports for one request: the line height, the two metrics
// and the measured width of every character of the default set.
struct SurfaceFigures {
    std::string request;  // requestArgument
    std::string face;     // the face the surface actually uses
    std::uint32_t charset = 0;   // the character set the font was made with
    std::uint32_t codePage = 0;  // what its bytes are read in (42: symbol)
    std::int32_t lineHeight = 0;
    std::int32_t aveCharWidth = 0;
    std::int32_t italic = 0;
    std::vector<std::int32_t> widths;
    std::vector<std::uint32_t> glyphHashes;  // of each built glyph's size and bytes

    // The builder's glyph width: measured, widened for italics, plus 1.
    std::int32_t glyphWidth(std::size_t i) const { return widths[i] + (italic != 0 ? aveCharWidth : 0) + 1; }
};

// FNV-1a over the glyph's size and bytes: equal glyphs, equal hashes, and a
// line of text per font instead of every pixel.
inline std::uint32_t glyphHash(const Glyph& glyph) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::uint32_t byte) { hash = (hash ^ (byte & 0xFFu)) * 16777619u; };
    for (std::int32_t value : {glyph.width, glyph.height}) {
        for (int shift = 0; shift < 32; shift += 8) {
            mix(static_cast<std::uint32_t>(value) >> shift);
        }
    }
    for (std::uint8_t byte : wholePixels(glyph)) {
        mix(byte);
    }
    return hash;
}

// What the surface made of the request, beside its metrics.
struct SurfaceFont {
    std::string face;
    std::uint32_t charset = 0;
    std::uint32_t codePage = 0;
};

// The line height is what the first character measures; the builder gives
// every glyph that one height.
inline SurfaceFigures measureSurface(TextSurface& surface, const AgreementCase& font, const SurfaceFont& made) {
    SurfaceFigures figures;
    figures.request = requestArgument(font);
    figures.face = made.face;
    figures.charset = made.charset;
    figures.codePage = made.codePage;
    const SurfaceMetrics metrics = surface.metrics();
    figures.aveCharWidth = metrics.tmAveCharWidth;
    figures.italic = metrics.tmItalic;
    for (char ch : font.characters()) {
        const Rect cell = surface.measureCharacter(surface.characterOfByte(static_cast<std::uint8_t>(ch)));
        if (figures.widths.empty()) {
            figures.lineHeight = cell.bottom;
        }
        figures.widths.push_back(cell.right);
    }
    if (const auto built = buildFont(surface, nullptr, font.characters(), 0)) {
        for (const Glyph& glyph : built->glyphs) {
            figures.glyphHashes.push_back(glyphHash(glyph));
        }
    }
    return figures;
}

// One line, tab-separated: request, face, character set, code page, line
// height, tmAveCharWidth, tmItalic, the widths separated by spaces, the glyph
// hashes likewise.
inline std::string formatFigures(const SurfaceFigures& figures) {
    std::string line = figures.request + "\t" + figures.face + "\t" + std::to_string(figures.charset) + "\t" +
                       std::to_string(figures.codePage) + "\t" + std::to_string(figures.lineHeight) + "\t" +
                       std::to_string(figures.aveCharWidth) + "\t" + std::to_string(figures.italic) + "\t";
    for (std::size_t i = 0; i < figures.widths.size(); ++i) {
        if (i != 0) {
            line += ' ';
        }
        line += std::to_string(figures.widths[i]);
    }
    line += '\t';
    for (std::size_t i = 0; i < figures.glyphHashes.size(); ++i) {
        if (i != 0) {
            line += ' ';
        }
        line += std::to_string(figures.glyphHashes[i]);
    }
    return line;
}

inline std::optional<SurfaceFigures> parseFigures(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    if (fields.size() == 8) {
        fields.emplace_back();  // no glyphs were built
    }
    if (fields.size() != 9) {
        return std::nullopt;
    }
    SurfaceFigures figures;
    figures.request = fields[0];
    figures.face = fields[1];
    if (!parseNumber(fields[2], figures.charset) || !parseNumber(fields[3], figures.codePage) ||
        !parseNumber(fields[4], figures.lineHeight) || !parseNumber(fields[5], figures.aveCharWidth) ||
        !parseNumber(fields[6], figures.italic)) {
        return std::nullopt;
    }
    std::stringstream widths(fields[7]);
    for (std::int32_t width = 0; widths >> width;) {
        figures.widths.push_back(width);
    }
    std::stringstream hashes(fields[8]);
    for (std::uint32_t hash = 0; hashes >> hash;) {
        figures.glyphHashes.push_back(hash);
    }
    return figures;
}

}  // namespace morvane::agreement
