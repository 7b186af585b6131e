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

// "face:height:weight:italic", the form surface_metrics takes on its command line.
inline std::string requestArgument(const FontRequest& request) {
    return request.faceName + ":" + std::to_string(request.height) + ":" + std::to_string(request.weight) + ":" +
           std::to_string(request.italic);
}

inline std::optional<FontRequest> parseRequestArgument(const std::string& argument) {
    std::vector<std::string> fields;
    std::stringstream in(argument);
    for (std::string field; std::getline(in, field, ':');) {
        fields.push_back(field);
    }
    if (fields.size() != 4 || fields[0].empty()) {
        return std::nullopt;
    }
    FontRequest request = agreementRequests().front();
    request.faceName = fields[0];
    if (!parseNumber(fields[1], request.height) || !parseNumber(fields[2], request.weight) ||
        !parseNumber(fields[3], request.italic)) {
        return std::nullopt;
    }
    return request;
}

// What one surface reports for one request: the line height, the two metrics
// and the measured width of every character of the default set.
struct SurfaceFigures {
    std::string request;  // requestArgument
    std::string face;     // the face the surface actually uses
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
    for (std::uint8_t byte : glyph.pixels) {
        mix(byte);
    }
    return hash;
}

// The line height is what the space measures; the builder gives every glyph
// that one height.
inline SurfaceFigures measureSurface(TextSurface& surface, const FontRequest& request, const std::string& face) {
    SurfaceFigures figures;
    figures.request = requestArgument(request);
    figures.face = face;
    const SurfaceMetrics metrics = surface.metrics();
    figures.aveCharWidth = metrics.tmAveCharWidth;
    figures.italic = metrics.tmItalic;
    for (char ch : defaultCharacterSet()) {
        const Rect cell = surface.measureCharacter(static_cast<std::uint8_t>(ch));
        if (figures.widths.empty()) {
            figures.lineHeight = cell.bottom;
        }
        figures.widths.push_back(cell.right);
    }
    if (const auto font = buildFont(surface, nullptr, defaultCharacterSet(), 0)) {
        for (const Glyph& glyph : font->glyphs) {
            figures.glyphHashes.push_back(glyphHash(glyph));
        }
    }
    return figures;
}

// One line, tab-separated: request, face, line height, tmAveCharWidth,
// tmItalic, the widths separated by spaces, the glyph hashes likewise.
inline std::string formatFigures(const SurfaceFigures& figures) {
    std::string line = figures.request + "\t" + figures.face + "\t" + std::to_string(figures.lineHeight) + "\t" +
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
    if (fields.size() == 6) {
        fields.emplace_back();  // no glyphs were built
    }
    if (fields.size() != 7) {
        return std::nullopt;
    }
    SurfaceFigures figures;
    figures.request = fields[0];
    figures.face = fields[1];
    if (!parseNumber(fields[2], figures.lineHeight) || !parseNumber(fields[3], figures.aveCharWidth) ||
        !parseNumber(fields[4], figures.italic)) {
        return std::nullopt;
    }
    std::stringstream widths(fields[5]);
    for (std::int32_t width = 0; widths >> width;) {
        figures.widths.push_back(width);
    }
    std::stringstream hashes(fields[6]);
    for (std::uint32_t hash = 0; hashes >> hash;) {
        figures.glyphHashes.push_back(hash);
    }
    return figures;
}

}  // namespace morvane::agreement
