/*
 * Converts a glyph font with a palette into a folder font held in memory: a picture per code
 * point, the values for font.inf, and warnings about what cannot be carried over. makeFolderFont
 * does this in one pass over the glyphs, collecting the palette entries in use and the skipped
 * bytes as it goes, and then compares the brightness range of those entries with the FON2 range.
 * The remaining functions translate names: code points to file names and back, and a requested
 * font name to the folders the engines look in. No file is written here; the caller gets text,
 * names and pictures.
 */
#include "folderfont/folder_font.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/text.h"
#include "glyphs/glyph_packets.h"

namespace morvane {
namespace {

// Names above FFFF load and draw too; only the engines' case tables stop at FFFF.
constexpr char32_t kLastGlyphCodePoint = 0x10FFFF;
constexpr char32_t kLastCaseCodePoint = 0xFFFF;
// Compared with the character, not with the byte: byte 80 of code page 1252 is the euro sign,
// U+20AC, and passes.
constexpr char32_t kTurkishDottedICodePoint = 0x80;

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : " ") + item;
    }
    return text;
}

// The glyph's picture: its pixels, where GZDoom draws a FON2 pixel beyond
// the palette with entry P (fontchars.cpp, CreatePalettedPixels) and a PNG
// index beyond PLTE would be an error. Every entry it uses is marked in used.
Glyph clampedPicture(const Glyph& glyph, std::int32_t height, std::size_t lastEntry, std::size_t& clamped,
                     bool (&used)[256]) {
    Glyph picture;
    picture.width = glyph.width;
    // The height is the whole font's, passed in by the caller, so all pictures of one folder font
    // are equally tall.
    picture.height = height;
    picture.pixels = wholePixels(glyph);
    for (std::uint8_t& index : picture.pixels) {
        if (index > lastEntry) {
            index = static_cast<std::uint8_t>(lastEntry);
            ++clamped;
        }
        // Marked after the clamp, so that the entry really written counts. used and clamped add up
        // over all calls for one font.
        used[index] = true;
    }
    packGlyph(picture);
    return picture;
}

// The range the folder font's own pixels give: the engines measure every
// opaque pixel of every glyph of a folder font.
std::optional<LuminanceRange> usedLuminanceRange(const bool (&used)[256], const std::vector<std::uint8_t>& palette) {
    std::optional<LuminanceRange> range;
    // Entry 0 is transparent and does not count. The second condition stops before an entry whose
    // three bytes are not all there.
    for (std::size_t entry = 1; entry < 256 && 3 * entry + 2 < palette.size(); ++entry) {
        if (!used[entry]) {
            continue;
        }
        const int lum = gzdoomPixelLuminance(Rgb{palette[3 * entry], palette[3 * entry + 1], palette[3 * entry + 2]});
        // The first used entry sets both ends, and later ones move them outwards: 40, 200 and 90
        // give 40..200. If no opaque entry is used, the result stays empty.
        if (!range) {
            range = LuminanceRange{lum, lum};
        }
        range->low = std::min(range->low, lum);
        range->high = std::max(range->high, lum);
    }
    return range;
}

// minluminosity and maxluminosity only widen the folder font's range, so it
// equals the FON2 font's only when the pixels' own range lies inside it.
std::optional<std::string> colourMismatch(const LuminanceRange& fon2, const LuminanceRange& used) {
    // For a FON2 range of 12..240 and pixels of 10..243 both ends stick out, but the reason names
    // the brighter one, 243 against 240. The message still gives the full spread, 10..243 instead
    // of 12..240.
    if (used.low >= fon2.low && used.high <= fon2.high) {
        return std::nullopt;
    }
    std::string why;
    if (used.high > fon2.high) {
        why = "its brightest pixel has luminance " + std::to_string(used.high) + " where the FON2 font's range ends at " +
              std::to_string(fon2.high);
    } else {
        why = "its darkest pixel has luminance " + std::to_string(used.low) +
              " where the FON2 font's range starts at " + std::to_string(fon2.low);
    }
    return "coloured text cannot match the FON2 font exactly: " + why +
           " (the engines measure a folder font's pixels with (77r + 143g + 37b) >> 8 but a FON2 palette with "
           "int(0.299r + 0.587g + 0.114b), and font.inf can only widen a range), so the folder font spreads its "
           "colours over " + std::to_string(std::min(used.low, fon2.low)) + ".." +
           std::to_string(std::max(used.high, fon2.high)) + " instead of " + std::to_string(fon2.low) + ".." +
           std::to_string(fon2.high);
}

// Labels of glyphs that need a warning, grouped by reason so that each group becomes one message.
// Those in beyondTables are written all the same; the other three groups are left out.
struct SkippedBytes {
    std::vector<std::string> undefined;
    std::vector<std::string> turkishSlot;
    std::vector<std::string> beyondTables;
    std::vector<std::string> repeated;
};

void warnSkipped(const SkippedBytes& skipped, const std::string& codePageName, std::vector<std::string>& warnings) {
    if (!skipped.undefined.empty()) {
        warnings.push_back(codePageName + " leaves " + joined(skipped.undefined) +
                           " undefined: those glyphs have no character and are left out");
    }
    if (!skipped.turkishSlot.empty()) {
        warnings.push_back(joined(skipped.turkishSlot) +
                           " stands for U+0080, where GZDoom looks for the Turkish dotted i: left out");
    }
    if (!skipped.beyondTables.empty()) {
        warnings.push_back(joined(skipped.beyondTables) +
                           " stands for a character above U+FFFF: written, but the engines' upper- and lower-case "
                           "fallback does not reach it");
    }
    if (!skipped.repeated.empty()) {
        warnings.push_back(joined(skipped.repeated) +
                           " stands for a character an earlier byte already has: left out (one file per character)");
    }
}

}  // namespace

// A value that is not set gives no line at all, which leaves the engine's default in force; a
// kerning of 0 that is set still gives "Kerning 0". The two luminosity lines appear together or
// not at all. readBackFolderFont feeds this text to the font.inf parser, so keys and parser must
// stay in step.
std::string fontInfText(const FontInfValues& values) {
    std::string text = "FontHeight " + std::to_string(values.fontHeight) + "\n";
    if (values.spaceWidth) {
        text += "SpaceWidth " + std::to_string(*values.spaceWidth) + "\n";
    }
    if (values.kerning) {
        text += "Kerning " + std::to_string(*values.kerning) + "\n";
    }
    if (values.luminosity) {
        text += "minluminosity " + std::to_string(values.luminosity->low) + "\n";
        text += "maxluminosity " + std::to_string(values.luminosity->high) + "\n";
    }
    return text;
}

FolderFont makeFolderFont(const GlyphFont& font, const ByteCharacters& characters, const std::string& codePageName) {
    FolderFont folder;
    folder.palette = font.palette;
    // A palette of 768 bytes gives 255. The max keeps an empty palette at entry 0, where the
    // unsigned subtraction would otherwise wrap to a huge index.
    const std::size_t lastEntry = std::max<std::size_t>(font.palette.size() / 3, 1) - 1;
    std::size_t clamped = 0;
    bool used[256] = {};  // the palette entries the folder font's pixels use
    SkippedBytes skipped;
    // Code points already given to a glyph. The first glyph in the font's order keeps the
    // character, and later ones are reported as repeated.
    std::set<char32_t> taken;
    for (const Glyph& glyph : font.glyphs) {
        // A glyph without a byte stands for its own character.
        const auto codePoint = glyph.byte ? characters[*glyph.byte] : std::optional<char32_t>(glyph.character);
        const std::string label = glyph.byte ? byteLabel(*glyph.byte) : codePointLabel(glyph.character);
        // The order of these tests matters: insert has a side effect, so it comes last and a glyph
        // left out for another reason does not claim its character.
        if (!codePoint) {
            skipped.undefined.push_back(label);
        } else if (*codePoint == kTurkishDottedICodePoint) {
            skipped.turkishSlot.push_back(label);
        } else if (*codePoint > kLastGlyphCodePoint) {
            skipped.undefined.push_back(label);
        } else if (!taken.insert(*codePoint).second) {
            skipped.repeated.push_back(label);
        } else {
            // A character given as Unicode is noted where it is asked for.
            if (*codePoint > kLastCaseCodePoint && glyph.byte) {
                skipped.beyondTables.push_back(label);
            }
            // Pictures are made for the glyphs that are kept, so used and clamped describe the
            // folder font's own pixels. A bright colour found just in a skipped glyph must not
            // cause a mismatch warning.
            folder.glyphs.push_back(FolderGlyph{*codePoint, glyphFileName(*codePoint),
                                                clampedPicture(glyph, font.height, lastEntry, clamped, used)});
        }
    }
    // Byte order is not code point order: in code page 1251 byte 80 is U+0402 and byte A8 is
    // U+0401. The code points are unique here, so no two glyphs compare equal.
    std::sort(folder.glyphs.begin(), folder.glyphs.end(),
              [](const FolderGlyph& a, const FolderGlyph& b) { return a.codePoint < b.codePoint; });
    warnSkipped(skipped, codePageName, folder.warnings);
    if (clamped != 0) {
        folder.warnings.push_back(std::to_string(clamped) + " pixels use an index beyond the palette's last entry " +
                                  std::to_string(lastEntry) + ": written as that entry, as GZDoom draws them");
    }

    // A line advances FON2 height + 1, and FontHeight + 1 in a folder font.
    folder.inf.fontHeight = font.height;
    const std::int64_t space = spaceWidth(font);
    if (space > 0) {
        folder.inf.spaceWidth = static_cast<int>(space);
    } else {
        folder.warnings.push_back(
            "the FON2 font's space width is 0, which font.inf cannot state (SpaceWidth 0 means \"not set\"): in the "
            "folder font a space and a missing character advance half the width of N, rounded up, or 4 px");
    }
    if ((fon2HeaderOf(font).flags & 1) != 0) {  // GZDoom reads the kerning field when bit 0 is set
        folder.inf.kerning = font.kerning;
    }
    // A palette of entry 0 alone has no range to state.
    if (font.palette.size() > 3) {
        folder.inf.luminosity = gzdoomLuminanceRange(font);
    }
    const auto usedRange = usedLuminanceRange(used, folder.palette);
    // Either side may be missing: the palette may have no range to state, or no glyph may have an
    // opaque pixel. There is nothing to compare then.
    if (folder.inf.luminosity && usedRange) {
        if (auto mismatch = colourMismatch(*folder.inf.luminosity, *usedRange)) {
            folder.warnings.push_back(std::move(*mismatch));
        }
    }
    return folder;
}

// Four digits are the minimum, not the limit: U+0041 gives "0041.png" and U+1F600 gives
// "1F600.png". Even eight digits with the extension and the closing zero take 13 of the 16 chars.
std::string glyphFileName(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X.png", static_cast<unsigned>(codePoint));
    return text;
}

std::optional<char32_t> glyphCodePointOfName(const std::string& fileName) {
    // The folder goes first, so that a dot in a folder's name is not taken for the extension:
    // "fonts/bigfont/0410.png" becomes "0410" and then 0x410.
    const std::size_t slash = fileName.find_last_of("/\\");
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) {
        base.resize(dot);
    }
    if (base.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : base) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        // One character that is no hex digit rejects the whole name, while a word made of such
        // digits passes: "add.png" is U+0ADD.
        if (digit < 0) {
            return std::nullopt;
        }
        // Held at FFFFFFFF so that a long name cannot wrap round to a valid character: "100000041"
        // would otherwise end as U+0041. The result may lie above 10FFFF, which the caller has to
        // check.
        value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(digit), 0xFFFFFFFFu);
    }
    return static_cast<char32_t>(value);
}

std::optional<std::string> folderFontName(const std::string& name, std::string* error, std::string* note) {
    // An empty name fails too. The ranges are plain ASCII, so accented letters and other non-ASCII
    // bytes are refused whatever the locale. error and note may both be null; the result is the
    // same without them.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) {
        if (error != nullptr) {
            *error = "--font-name \"" + name +
                     "\": a font name is one folder name of letters, digits, '_' and '-' (no '/', '\\', '.', spaces "
                     "or other path characters)";
        }
        return std::nullopt;
    }
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // v_font.cpp, V_GetFont: these names are aliased before the folder is looked up.
    static const std::pair<const char*, const char*> kAliases[] = {
        {"dbigfont", "bigfont"}, {"confont", "consolefont"}, {"indexfon", "indexfont"}};
    // lower is compared, so the case of the name does not matter: "IndexFon" gives "indexfont".
    // note is written just when an alias applies.
    for (const auto& [alias, folder] : kAliases) {
        if (lower == alias) {
            if (note != nullptr) {
                *note = "--font-name " + name + ": the engines look " + name + " up as fonts/" + folder +
                        "/, so the font is written there";
            }
            return std::string(folder);
        }
    }
    return lower;
}

// Expects a name that has been through folderFontName. The comparison is exact, so "dbigfont" gets
// both folders only after it has become "bigfont".
std::vector<std::string> archiveFontFolders(const std::string& folderName) {
    // doomfont.h: Doom's menus draw with BigUpper, which a bigfont folder does not replace.
    if (folderName == kDefaultFolderFontName) {
        return {"fonts/bigfont/", "fonts/bigupper/"};
    }
    return {"fonts/" + folderName + "/"};
}

}  // namespace morvane
