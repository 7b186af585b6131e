#include "fon2/fon2_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "fon2/game_palette.h"
#include "fon2/row_encoder.h"

namespace morvane {
namespace {

constexpr std::int32_t kMaxDimension = 65535;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t codeAt(const std::string& chars, std::size_t i) { return static_cast<std::uint8_t>(chars[i]); }

void writeHeader(const GlyphFont& font, std::vector<std::uint8_t>& out) {
    for (char c : {'F', 'O', 'N', '2'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    putU16(out, static_cast<std::uint16_t>(font.glyphs.front().height));
    out.push_back(codeAt(font.chars, 0));
    out.push_back(codeAt(font.chars, font.chars.size() - 1));
    out.push_back(0);    // a width for every code follows
    out.push_back(0);    // shading type
    out.push_back(255);  // 255 + 1 palette entries
    out.push_back(font.kerning != 0 ? 1 : 0);
    if (font.kerning != 0) {
        putU16(out, static_cast<std::uint16_t>(font.kerning));
    }
}

void writeWidthTable(const GlyphFont& font, std::vector<std::uint8_t>& out) {
    const unsigned first = codeAt(font.chars, 0);
    const unsigned last = codeAt(font.chars, font.chars.size() - 1);
    std::size_t p = 0;
    for (unsigned c = first; c <= last; ++c) {
        if (p < font.chars.size() && codeAt(font.chars, p) == c) {
            putU16(out, static_cast<std::uint16_t>(font.glyphs[p].width));
            ++p;
        } else {
            putU16(out, 0);
        }
    }
}

std::string temporaryNameBeside(const std::string& fileName) {
    static std::mt19937 generator{std::random_device{}()};
    return fileName + "." + std::to_string(generator() % 1000000000u) + ".tmp";
}

// Opens a new temporary file beside the target; never an existing one.
std::FILE* createTemporary(const std::string& fileName, std::string& tempName) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempName = temporaryNameBeside(fileName);
        std::error_code ec;
        if (std::filesystem::exists(tempName, ec) || ec) {
            continue;
        }
        if (std::FILE* file = std::fopen(tempName.c_str(), "wb")) {
            return file;
        }
        return nullptr;
    }
    return nullptr;
}

bool isReadOnlyFile(const std::string& fileName) {
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (ec || !std::filesystem::exists(status)) {
        return false;
    }
    return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool fail(Fon2Error* error, Fon2Error reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

const char* describeFon2Error(Fon2Error error) {
    switch (error) {
        case Fon2Error::noGlyphs: return "the font has no characters";
        case Fon2Error::glyphCountMismatch: return "the font's characters and glyphs do not match";
        case Fon2Error::codesNotAscending: return "the character codes are not distinct and ascending";
        case Fon2Error::emptyGlyph: return "a glyph has no pixels";
        case Fon2Error::unevenHeights: return "the glyphs differ in height";
        case Fon2Error::heightTooLarge: return "the font is higher than 65535 pixels";
        case Fon2Error::widthTooLarge: return "a glyph is wider than 65535 pixels";
        case Fon2Error::cannotCreate: return "cannot create a file in the target's folder";
        case Fon2Error::cannotWrite: return "cannot write the file";
        case Fon2Error::targetReadOnly: return "the existing file is read-only";
        case Fon2Error::cannotReplace: return "cannot replace the existing file";
    }
    return "unknown error";
}

std::optional<Fon2Error> fon2Problem(const GlyphFont& font) {
    if (font.chars.empty() || font.glyphs.empty()) {
        return Fon2Error::noGlyphs;
    }
    if (font.chars.size() != font.glyphs.size()) {
        return Fon2Error::glyphCountMismatch;
    }
    for (std::size_t i = 1; i < font.chars.size(); ++i) {
        if (codeAt(font.chars, i - 1) >= codeAt(font.chars, i)) {
            return Fon2Error::codesNotAscending;
        }
    }
    const std::int32_t height = font.glyphs.front().height;
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.height <= 0 || glyph.width <= 0) {
            return Fon2Error::emptyGlyph;
        }
        if (glyph.height != height) {
            return Fon2Error::unevenHeights;
        }
        if (glyph.height > kMaxDimension) {
            return Fon2Error::heightTooLarge;
        }
        if (glyph.width > kMaxDimension) {
            return Fon2Error::widthTooLarge;
        }
        if (glyph.pixels.size() != static_cast<std::size_t>(glyph.height) * static_cast<std::size_t>(glyph.width)) {
            return Fon2Error::glyphCountMismatch;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> fon2Bytes(const GlyphFont& font) {
    std::size_t pixelCount = 0;
    for (const Glyph& glyph : font.glyphs) {
        pixelCount += glyph.pixels.size();
    }
    std::vector<std::uint8_t> out;
    // Room for the head and for packets a little longer than the pixels, so
    // that encoding seldom has to move what it wrote.
    out.reserve(16 + 2 * 256 + kGamePaletteBytes + pixelCount + pixelCount / 64 + 64);
    writeHeader(font, out);
    writeWidthTable(font, out);
    out.insert(out.end(), kGamePalette.begin(), kGamePalette.end());
    for (const Glyph& glyph : font.glyphs) {
        encodeGlyph(glyph, out);
    }
    return out;
}

bool writeFon2(const GlyphFont& font, const std::string& fileName, Fon2Error* error) {
    if (auto problem = fon2Problem(font)) {
        return fail(error, *problem);
    }
    // Replacing by rename would go past a read-only mark; honour it instead.
    if (isReadOnlyFile(fileName)) {
        return fail(error, Fon2Error::targetReadOnly);
    }
    const std::vector<std::uint8_t> bytes = fon2Bytes(font);
    std::string tempName;
    std::FILE* file = createTemporary(fileName, tempName);
    if (file == nullptr) {
        return fail(error, Fon2Error::cannotCreate);
    }
    // The bytes are all in memory: one write, not one per buffer of 4 KiB.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !flushed || !closed) {
        std::filesystem::remove(tempName, ec);
        return fail(error, Fon2Error::cannotWrite);
    }
    std::filesystem::rename(tempName, fileName, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tempName, ignored);
        return fail(error, Fon2Error::cannotReplace);
    }
    return true;
}

}  // namespace morvane
