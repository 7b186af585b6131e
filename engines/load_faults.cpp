#include "engines/load_faults.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace morvane {
namespace {

constexpr std::size_t kHeaderSize = 12;

class Report {
public:
    void add(Engine engine, std::string text) { check_.warnings.push_back({engine, false, std::move(text)}); }
    void fault(Engine engine, std::string text) { check_.warnings.push_back({engine, true, std::move(text)}); }
    void faultInBoth(const std::string& text) {
        fault(Engine::gzdoom, text);
        fault(Engine::zdoom2, text);
    }
    LoadCheck& check() { return check_; }

    // Sorted by engine, each engine's lines in the order they were found.
    LoadCheck take() {
        std::vector<EngineWarning> sorted;
        for (Engine engine : kAllEngines) {
            for (const EngineWarning& warning : check_.warnings) {
                if (warning.engine == engine) {
                    sorted.push_back(warning);
                }
            }
        }
        check_.warnings = std::move(sorted);
        return std::move(check_);
    }

private:
    LoadCheck check_;
};

std::uint16_t u16At(const std::uint8_t* data, std::size_t offset) {
    return static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// The magic and the size of the fixed header; false when the engines go no further.
bool checkMagic(const std::uint8_t* data, std::size_t size, Report& report) {
    if (size < 4 || std::memcmp(data, "FON", 3) != 0) {
        // GZDoom and ZDoom take a lump as a font only if it starts "FON"; Woof wants "FON2".
        for (Engine engine : kAllEngines) {
            report.add(engine, "the file does not start with \"FON2\": not loaded as a FON2 font");
        }
        return false;
    }
    if (data[3] != '2') {
        // A "FON" with a version byte other than '1' or '2' is a fatal error in GZDoom and ZDoom.
        if (data[3] == '1') {
            report.add(Engine::gzdoom, "a FON1 file: loaded as FON1, not as FON2");
            report.add(Engine::zdoom2, "a FON1 file: loaded as FON1, not as FON2");
        } else {
            report.faultInBoth("\"FON\" followed by a version byte other than '1' or '2': fatal error at start-up");
        }
        report.add(Engine::woof, "not \"FON2\": refused, the stock menu font is used");
        return false;
    }
    if (size < kHeaderSize) {
        // mn_font.c:MN_LoadFon2 refuses a file under 12 bytes; the others read on past its end.
        report.faultInBoth("the file ends inside the 12-byte header: the engine reads past its end");
        report.add(Engine::woof, "the file is shorter than 12 bytes: refused, the stock menu font is used");
        return false;
    }
    return true;
}

// The code range; false when no glyph is read.
bool checkCodeRange(int first, int last, Report& report) {
    const int count = last - first + 1;
    if (count == 0) {
        // singlelumpfont.cpp:LoadFON2:299, v_font.cpp:LoadFON2:1139: the mean width over no codes.
        report.faultInBoth("the last code is the first minus 1, no codes: the space-width rule divides by zero "
                           "and the engine crashes; give the font at least one code");
        report.add(Engine::woof, "no codes: the font is ignored and the stock menu font is used");
        return false;
    }
    if (count < 0) {
        report.faultInBoth("the last code lies more than 1 below the first: a negative code count, the glyph "
                           "allocation fails and the engine aborts; make the last code at least the first");
        report.fault(Engine::woof, "the last code lies more than 1 below the first: the glyph allocation fails "
                                   "and every character is a 12-px blank");
        return false;
    }
    return true;
}

// Reads the packets of one glyph of the given pixel count at offset; false
// when the engines stop or go wrong there.
bool checkGlyphData(const std::uint8_t* data, std::size_t size, std::size_t& offset, std::uint64_t pixels,
                    const std::string& glyph, bool woofReads, Report& report) {
    std::uint64_t filled = 0;
    while (filled < pixels) {
        if (offset >= size) {
            const std::string text = glyph + "'s data ends before its last pixel, at a packet header: the engine "
                                             "reads past the end of the file";
            report.faultInBoth(text);
            if (woofReads) {
                report.fault(Engine::woof, text);
            }
            return false;
        }
        const std::uint8_t header = data[offset++];
        if (header == 0x80) {
            continue;  // a no-op in all three
        }
        const std::uint64_t count = header < 0x80 ? header + 1u : 0x101u - header;
        const std::size_t follows = header < 0x80 ? count : 1;
        if (count > pixels - filled) {
            // singlelumpfont.cpp:347, v_font.cpp:1182; mn_font.c:144 (literal), :154 (run).
            report.faultInBoth("a packet of " + glyph + " runs past its last pixel: fatal error at start-up "
                               "\"Overflow decompressing char\"");
            if (woofReads) {
                report.fault(Engine::woof, "a packet of " + glyph + " runs past its last pixel: Woof writes past "
                                           "the glyph's buffer (heap overflow)");
            }
            return false;
        }
        if (size - offset < follows) {
            // Written for literal packets; a run's missing index byte is taken the same way.
            report.add(Engine::gzdoom, glyph + "'s data ends inside a packet: the missing pixels are drawn "
                                       "transparent, without an error");
            report.fault(Engine::zdoom2, glyph + "'s data ends inside a packet: the glyph decoder reads past "
                                         "the end of the file, undefined pixels");
            return false;
        }
        offset += follows;
        filled += count;
    }
    return true;
}

std::string glyphName(unsigned code) {
    char text[24];
    std::snprintf(text, sizeof text, "glyph 0x%02X", code);
    return text;
}

}  // namespace

LoadCheck checkLoading(const std::uint8_t* data, std::size_t size) {
    Report report;
    if (!checkMagic(data, size, report)) {
        return report.take();
    }
    const std::uint16_t height = u16At(data, 4);
    const int first = data[6];
    const int last = data[7];
    const bool constantWidth = data[8] != 0;
    const std::size_t paletteEntries = data[10] + 1u;
    const std::uint8_t flags = data[11];
    if (!checkCodeRange(first, last, report)) {
        return report.take();
    }
    // Woof: height 0 refused, a negative height crashes (mn_font.c:MN_LoadFon2), a kerning
    // field for any non-zero flags byte; its view of the rest is the others' when flags is 0 or 1.
    bool woofReads = true;
    if (height == 0) {
        // singlelumpfont.cpp:LoadFON2:250, v_font.cpp:LoadFON2:1088: a glyph needs width x height > 0.
        report.add(Engine::gzdoom, "height 0: no code has a glyph, so the font draws nothing");
        report.add(Engine::zdoom2, "height 0: no code has a glyph, so the font draws nothing");
        report.add(Engine::woof, "height 0: refused, the stock menu font is used");
        woofReads = false;
    } else if (flags > 1 && (flags & 1) == 0) {
        report.fault(Engine::woof, "the flags byte is " + std::to_string(flags) +
                                       " with bit 0 clear: Woof reads a kerning value anyway, and every later "
                                       "field shifted (garbage, reads and writes out of bounds); write 0 or 1");
        woofReads = false;
    }
    auto faultInAll = [&](const std::string& text) {
        report.faultInBoth(text);
        if (woofReads) {
            report.fault(Engine::woof, text);
        }
    };
    const std::size_t count = static_cast<std::size_t>(last - first + 1);
    const std::size_t widthCount = constantWidth ? 1 : count;
    const std::size_t kerningBytes = (flags & 1) != 0 ? 2 : 0;
    const std::size_t widthsAt = kHeaderSize + kerningBytes;
    const std::size_t paletteAt = widthsAt + 2 * widthCount;
    std::size_t offset = paletteAt + 3 * paletteEntries;
    const char* endsInside = size < widthsAt ? "the kerning value" : size < paletteAt ? "the width table"
                           : size < offset   ? "the palette"
                                             : nullptr;
    if (endsInside != nullptr) {
        faultInAll(std::string("the file ends inside ") + endsInside + ": the engine reads past its end");
        return report.take();
    }
    for (int code = first; code <= last; ++code) {
        const std::uint16_t width = u16At(data, widthsAt + 2 * (constantWidth ? 0 : code - first));
        const std::uint64_t pixels = std::uint64_t{width} * height;
        if (pixels == 0) {
            continue;
        }
        const std::string glyph = glyphName(static_cast<unsigned>(code));
        if (height >= 0x8000 && woofReads) {
            // mn_font.c:MN_LoadFon2 reads the height as signed 16 bits.
            report.fault(Engine::woof, "height " + std::to_string(height) + " is negative as Woof's signed 16 "
                                       "bits: the glyph allocation fails and Woof crashes");
            woofReads = false;
        }
        if (pixels >= (std::uint64_t{1} << 31)) {
            report.faultInBoth(glyph + ": width x height is 2^31 or more, past the engine's int pixel count");
            return report.take();
        }
        if (!checkGlyphData(data, size, offset, pixels, glyph, woofReads, report)) {
            return report.take();
        }
    }
    report.check().glyphDataEnd = offset;
    if (offset < size) {
        const std::size_t extra = size - offset;
        const std::string text = "the " + std::to_string(extra) + (extra == 1 ? " byte after the last glyph's data is "
                                                                             : " bytes after the last glyph's data are ") +
                                 "ignored";
        report.add(Engine::gzdoom, text);
        report.add(Engine::zdoom2, text);
        if (woofReads) {
            report.add(Engine::woof, text);
        }
    }
    return report.take();
}

}  // namespace morvane
