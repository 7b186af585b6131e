/*
 * Reads a folder font back into a glyph font: parses font.inf, assigns each usable picture to the
 * code point its file name gives, and brings all pixels onto one palette. readFolderFont does this
 * for any source; readBackFolderFont first turns a folder font made in memory into such a source,
 * so a written font passes through the same reading steps. Files that are no glyphs become notes
 * and reading goes on, while a bad font.inf, too many colours or an empty folder end it with
 * nothing and a message in error. The error pointer must therefore be valid.
 */
#include "folderfont/folder_font_reader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "common/text.h"
#include "folderfont/folder_font.h"

namespace morvane {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr std::size_t kMostColours = 255;  // entry 0 is the transparent one

// The values as font.inf states them. A spaceWidth of 0 means unset, as it does in the file, while
// fontHeight and the luminosities need optionals because 0 is a possible value for them.
struct FontInf {
    std::optional<std::int64_t> fontHeight;
    std::int64_t spaceWidth = 0;
    std::int64_t kerning = 0;
    std::optional<int> minLuminosity;
    std::optional<int> maxLuminosity;
    bool lowercaseLatinOnly = false;
};

std::string lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// font.inf's words and numbers, "//" comments and commas left out.
std::vector<std::string> tokensOf(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        // Tested at the start of a word, so "5//x" stays one token. A comment on the last line
        // without a newline sets at to npos, which ends the loop.
        if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ',') {
            ++at;
            continue;
        }
        // A word ends at a blank or a comma: "Scale 2,2" gives Scale, 2 and 2. At the end of the
        // text end is npos, and substr takes the rest.
        const std::size_t end = text.find_first_of(" \t\r\n,", at);
        tokens.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end;
    }
    return tokens;
}

std::optional<std::int64_t> numberOf(const std::string& token) {
    // Twelve characters at most keep the value below 10^12, so the sum below cannot overflow.
    if (token.empty() || token.size() > 12) {
        return std::nullopt;
    }
    std::size_t at = token[0] == '-' || token[0] == '+' ? 1 : 0;
    if (at == token.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; at < token.size(); ++at) {
        // Whole decimal numbers only: "-5" and "+5" pass, "1.5" and "0x10" do not.
        if (!std::isdigit(static_cast<unsigned char>(token[at]))) {
            return std::nullopt;
        }
        value = value * 10 + (token[at] - '0');
    }
    return token[0] == '-' ? -value : value;
}

// Wider than numberOf: a word that merely starts with a digit, such as "1.5" or a number too long
// to read, also counts, because it cannot be a key.
bool isNumber(const std::string& token) {
    return numberOf(token).has_value() || (!token.empty() && std::isdigit(static_cast<unsigned char>(token[0])));
}

// v_font.cpp / font.cpp, the font.inf reader: keys case-insensitive; an
// unknown key is skipped, and fails only when a number follows it.
bool parseFontInf(const std::string& text, FontInf& inf, std::string* error) {
    const std::vector<std::string> tokens = tokensOf(text);
    // Reads the token after the key and moves i onto it, so that the loop's own step lands on the
    // next key. On failure i and out stay as they were.
    auto number = [&](std::size_t& i, const std::string& key, std::int64_t& out) {
        const auto value = i + 1 < tokens.size() ? numberOf(tokens[i + 1]) : std::nullopt;
        if (!value) {
            *error = "font.inf: " + key + " needs a number";
            return false;
        }
        out = *value;
        ++i;
        return true;
    };
    // Words that match no key are passed over one at a time: in "Foo Bar FontHeight 12" both Foo
    // and Bar are skipped and the height is read, while "Foo 3" fails at the 3.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string key = lower(tokens[i]);
        std::int64_t value = 0;
        if (key == "fontheight" || key == "spacewidth" || key == "kerning" || key == "minluminosity" ||
            key == "maxluminosity") {
            if (!number(i, tokens[i], value)) {
                return false;
            }
            // A key given twice overwrites the earlier value, so the last one counts.
            if (key == "fontheight") inf.fontHeight = value;
            if (key == "spacewidth") inf.spaceWidth = value;
            if (key == "kerning") inf.kerning = value;
            if (key == "minluminosity") inf.minLuminosity = static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
            if (key == "maxluminosity") inf.maxLuminosity = static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
        } else if (key == "scale") {
            if (!number(i, tokens[i], value)) {
                return false;
            }
            // Scale may have a second number. It is skipped here, since it would otherwise stand
            // where a key belongs and fail the whole file.
            if (i + 1 < tokens.size() && isNumber(tokens[i + 1])) {
                ++i;
            }
        } else if (key == "cellsize") {
            *error = "font.inf: CellSize makes a font of one sheet of cells, which is not read here";
            return false;
        } else if (key == "translationtype" || key == "altfont") {
            // The value is a word of its own and must be skipped, or it would be taken for the
            // next key.
            ++i;
        } else if (key == "lowercaselatinonly") {
            inf.lowercaseLatinOnly = true;
        } else if (isNumber(tokens[i])) {
            *error = "font.inf: " + tokens[i] + " stands where a key belongs (the engine stops the game here)";
            return false;
        }
    }
    return true;
}

// A plain directory resource skips these names (file_directory.cpp).
bool isBackupName(const std::string& path) {
    // The whole path is searched, not just the file name: "old.bak/0041.png" is skipped as well.
    const std::string name = lower(path);
    return name.find(".bak") != std::string::npos || name.find(".orig") != std::string::npos ||
           name.find(".cache") != std::string::npos;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One palette for every glyph: a palette the pictures share is kept as it
// is; else the colours seen, in order. Alpha 0 is entry 0, transparent.
class PaletteOfGlyphs {
public:
    // The shared palette is copied, so the picture it came from need not outlive this object. Null
    // selects the other mode, in which the palette grows colour by colour.
    explicit PaletteOfGlyphs(const std::vector<std::uint8_t>* shared) {
        if (shared != nullptr) {
            palette_ = *shared;
            shared_ = true;
        }
    }
    // The palette entry for one pixel, or nothing when a new colour no longer fits. In shared mode
    // the picture's own index is already right, apart from clear pixels, which become 0 in both
    // modes.
    std::optional<std::uint8_t> indexOf(const FolderPicture& picture, std::size_t pixel) {
        const std::uint8_t* rgba = picture.rgba.data() + 4 * pixel;
        if (rgba[3] == 0) {
            return std::uint8_t{0};
        }
        if (shared_) {
            return picture.indices[pixel];
        }
        // Alpha is not part of the key: a half-transparent pixel counts as its full colour. Red
        // 255, green 128, blue 0 gives 0x0080FF.
        const std::uint32_t key = rgba[0] | rgba[1] << 8 | rgba[2] << 16;
        const auto found = indices_.find(key);
        if (found != indices_.end()) {
            return found->second;
        }
        // Reached for new colours only; those already known are still found above when the palette
        // is full.
        if (indices_.size() == kMostColours) {
            return std::nullopt;
        }
        // Numbering starts at 1 because palette_ begins with the three bytes of entry 0. The 255th
        // colour gets 255, the last value that fits.
        const auto index = static_cast<std::uint8_t>(indices_.size() + 1);
        indices_[key] = index;
        palette_.insert(palette_.end(), rgba, rgba + 3);
        return index;
    }
    std::vector<std::uint8_t> take() { return std::move(palette_); }

private:
    bool shared_ = false;
    std::vector<std::uint8_t> palette_{0, 0, 0};
    std::map<std::uint32_t, std::uint8_t> indices_;
};

// The palette every picture has, with entry 0 alone transparent; nothing where they differ.
const std::vector<std::uint8_t>* sharedPalette(const std::vector<const FolderFile*>& glyphFiles) {
    // Stays null when there are no pictures, and the palette then consists of entry 0 alone.
    const std::vector<std::uint8_t>* shared = nullptr;
    for (const FolderFile* file : glyphFiles) {
        const FolderPicture& p = *file->picture;
        // alphas may be shorter than the palette: a single 0 also qualifies, since there is then
        // no later value to differ from 255.
        const bool onlyEntry0Clear = !p.alphas.empty() && p.alphas[0] == 0 &&
                                     std::all_of(p.alphas.begin() + 1, p.alphas.end(), [](std::uint8_t a) { return a == 255; });
        if (p.palette.empty() || !onlyEntry0Clear || (shared != nullptr && p.palette != *shared)) {
            return nullptr;
        }
        shared = &p.palette;
    }
    return shared;
}

// font.inf's SpaceWidth, 0 meaning unset: then half an 'N' rounded up, else 4.
std::int64_t spaceWidthOf(const GlyphFont& font, std::int64_t given) {
    // A width that was given is returned as it is, even a negative one. Otherwise an N 9 px wide
    // gives (9 + 1) / 2 = 5.
    if (given != 0) {
        return given;
    }
    const Glyph* n = glyphOfCharacter(font, 'N');
    return n != nullptr ? (n->width + 1) / 2 : 4;
}

}  // namespace

std::optional<ReadFolderFont> readFolderFont(const FolderSource& source, std::string* error) {
    ReadFolderFont result;
    FontInf inf;
    if (source.fontInf && !parseFontInf(*source.fontInf, inf, error)) {
        return std::nullopt;
    }
    result.hasFontInf = source.fontInf.has_value();
    // Ordered by code point, which fixes the order of the glyphs and of the colours collected from
    // them. The pointers lead into source.files, which must not change meanwhile.
    std::map<char32_t, const FolderFile*> byCharacter;
    for (const FolderFile& file : source.files) {
        const auto code = glyphCodePointOfName(baseName(file.path));
        // Backup names are dropped without a note, and just for a plain directory; in other
        // sources they are treated like any file.
        if (source.plainDirectory && isBackupName(file.path)) {
            continue;
        }
        if (!code || *code > kLastCodePoint) {
            result.notes.push_back(file.path + " is not named by a code point: not a glyph");
        } else if (!file.picture) {
            result.notes.push_back(file.path + " does not load as a picture (" + file.problem + "): not a glyph");
        } else if (const auto [at, added] = byCharacter.emplace(*code, &file); !added) {
            result.notes.push_back(file.path + " and " + at->second->path + " both stand for " +
                                   codePointLabel(*code) + ": the engine takes one of them");
        }
    }
    // A font.inf alone is enough: the result then has no glyphs but still carries its values.
    if (byCharacter.empty() && !result.hasFontInf) {
        *error = "no glyph and no font.inf: not a folder font";
        return std::nullopt;
    }
    std::vector<const FolderFile*> glyphFiles;
    for (const auto& [code, file] : byCharacter) {
        glyphFiles.push_back(file);
    }
    // Needs the full list of pictures: whether their own indices can be kept must be settled
    // before the first pixel is translated.
    PaletteOfGlyphs palette(sharedPalette(glyphFiles));
    std::int32_t tallest = 0;
    for (const auto& [code, file] : byCharacter) {
        const FolderPicture& picture = *file->picture;
        // The glyph has no byte, so it stands for its character itself, as makeFolderFont also
        // treats such glyphs.
        Glyph glyph{code, std::nullopt, picture.height, picture.width, {}};
        glyph.pixels.resize(std::size_t(picture.width) * picture.height);
        for (std::size_t i = 0; i < glyph.pixels.size(); ++i) {
            const auto index = palette.indexOf(picture, i);
            if (!index) {
                *error = "the glyphs hold more than 255 colours together, more than one palette holds";
                return std::nullopt;
            }
            glyph.pixels[i] = *index;
        }
        tallest = std::max(tallest, picture.height);
        result.font.glyphs.push_back(std::move(glyph));
    }
    result.font.palette = palette.take();
    // Without FontHeight: the tallest glyph (no grAb offsets are read here).
    result.font.height = static_cast<std::int32_t>(std::clamp<std::int64_t>(inf.fontHeight.value_or(tallest), 0, 1 << 30));
    result.font.kerning = lowKerningBits(static_cast<std::int32_t>(std::clamp<std::int64_t>(inf.kerning, -32768, 32767)));
    // Comes after the glyphs are in place, because an unset space width is measured on N. The
    // kerning here is the number from font.inf, not the one held to 16 bits above.
    result.rules = {spaceWidthOf(result.font, inf.spaceWidth), inf.kerning, inf.lowercaseLatinOnly};
    if (inf.minLuminosity || inf.maxLuminosity) {
        // The missing end gets the value that widens nothing: minluminosity 40 alone gives 40..0,
        // and the 0 cannot raise any maximum.
        result.luminosity = LuminanceRange{inf.minLuminosity.value_or(255), inf.maxLuminosity.value_or(0)};
    }
    return result;
}

}  // namespace morvane

namespace morvane {

std::optional<ReadFolderFont> readBackFolderFont(const FolderFont& written, std::string* error) {
    FolderSource source;
    source.fontInf = fontInfText(written.inf);
    for (const FolderGlyph& glyph : written.glyphs) {
        // Each picture carries the same palette and a lone alpha of 0 for entry 0. That meets
        // sharedPalette's conditions, so a written palette comes back unchanged, with its indices,
        // instead of being collected anew.
        FolderPicture picture{glyph.picture.width, glyph.picture.height, {}, wholePixels(glyph.picture), written.palette,
                              {0}};
        picture.rgba.resize(picture.indices.size() * 4);
        for (std::size_t i = 0; i < picture.indices.size(); ++i) {
            const std::size_t entry = 3u * picture.indices[i];
            // An index beyond the palette keeps the zeros from resize, black, instead of reading
            // past the end.
            if (entry + 2 < written.palette.size()) {
                std::copy_n(written.palette.begin() + static_cast<std::ptrdiff_t>(entry), 3, picture.rgba.begin() + 4 * i);
            }
            // Transparency follows the index, not the colour: an opaque black in another entry
            // stays opaque.
            picture.rgba[4 * i + 3] = picture.indices[i] == 0 ? 0 : 255;
        }
        source.files.push_back({glyph.fileName, std::move(picture), ""});
    }
    return readFolderFont(source, error);
}

}  // namespace morvane
