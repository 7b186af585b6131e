#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "fon2/fon2_reader.h"
#include "glyphs/glyph_font.h"

namespace morvane::testing {

// A folder of the test's own under the system's temporary folder.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("morvane-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(std::random_device{}()));  // the same test of another tree may run meanwhile
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // The rights come back first, since a test may have made the folder read-only; errors go into
    // ec because a destructor must not throw.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A glyph whose bytes cycle through 0 and a few shades.
inline Glyph patternGlyph(std::uint8_t code, std::int32_t width, std::int32_t height) {
    Glyph glyph{code, code, height, width, {}};
    static const std::uint8_t shades[] = {0, 0, 83, 83, 83, 95, 111, 80};
    for (std::int32_t i = 0; i < width * height; ++i) {
        glyph.pixels.push_back(shades[(i * 7 + code) % 8]);
    }
    return glyph;
}

// Every code 1..255.
inline std::string allCodes() {
    std::string codes;
    for (int c = 1; c < 256; ++c) {
        codes.push_back(static_cast<char>(c));
    }
    return codes;
}

inline GlyphFont patternFont(const std::string& chars, std::int32_t height, std::int16_t kerning = 0) {
    GlyphFont font;
    font.height = height;
    font.kerning = kerning;
    for (char c : chars) {
        const auto code = static_cast<std::uint8_t>(c);
        font.glyphs.push_back(patternGlyph(code, 3 + code % 11, height));
    }
    return font;
}

// The width of the byte's glyph, 0 where the font has none.
inline std::int32_t widthOfByte(const GlyphFont& font, std::uint8_t byte) {
    const Glyph* glyph = glyphOfByte(font, byte);
    return glyph != nullptr ? glyph->width : 0;
}

inline std::vector<std::uint8_t> fileBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The glyphs' bytes in order, as a character set is written.
inline std::string bytesOf(const GlyphFont& font) {
    std::string bytes;
    for (const Glyph& glyph : font.glyphs) {
        bytes.push_back(static_cast<char>(glyph.byte.value_or(0)));
    }
    return bytes;
}

// A FON2 file read whole and decoded.
inline std::optional<GlyphFont> readFon2File(const std::string& fileName, std::uint64_t maxGlyphBytes,
                                             std::string* error = nullptr) {
    return readFon2(fileBytes(fileName), maxGlyphBytes, error);
}

}  // namespace morvane::testing
