/*
 * Prints what a font holds, and on request what engines make of it. The command line is parsed
 * first and unsuitable option combinations are refused; then a folder font or pk3 takes one path
 * and a FON2 file the other, each reading its font, printing the facts and adding the engine
 * warnings. Notes and failures go to the error stream, the report to the output stream, unless the
 * preview picture itself is written to standard output. The helpers that can fail either fill an
 * error string for the caller or print the message themselves and return false.
 */
#include "platform/code_pages.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/engine_report.h"
#include "cli/file_bytes.h"
#include "outputs/output_overlap.h"
#include "cli/fon2_input.h"
#include "cli/folder_font_input.h"
#include "common/bounded_read.h"
#include "engines/folder_font_warnings.h"
#include "folderfont/folder_font.h"
#include "glyphs/character_sources.h"
#include "platform/png/png_encoder.h"
#include "cli/preview_image.h"
#include "common/atomic_file.h"
#include "common/text.h"
#include "engines/engine.h"
#include "glyphs/game_palette.h"

namespace morvane {
namespace {

constexpr int kWidthsPerLine = 8;

// Hands the status back, so that a caller can print the message and return in one statement.
int fail(std::ostream& err, const std::string& message, int status) {
    err << "morvane-cli inspect: " << message << "\n";
    return status;
}

// "0x41" for the low byte of value.
std::string hexByte(unsigned value) { return byteLabel(static_cast<std::uint8_t>(value & 0xFFu)); }

// Printable ASCII is shown beside its number, so 0x41 gets 'A' after it. Other bytes stay as a
// number: they are controls, or their character depends on the code page.
std::string codeLabel(std::uint8_t code) {
    std::string label = hexByte(code);
    if (code >= 0x20 && code <= 0x7E) {
        label += std::string(" '") + static_cast<char>(code) + "'";
    }
    return label;
}

// The length test guards the indexing below: entry 80 needs 3 * 80 + 3 = 243 bytes, and a shorter
// palette prints "(none)" for it.
std::string rgbAt(const std::vector<std::uint8_t>& palette, std::size_t entry) {
    if (palette.size() < 3 * entry + 3) {
        return "(none)";
    }
    std::string rgb = "(";
    for (std::size_t c = 0; c < 3; ++c) {
        rgb += std::to_string(palette[3 * entry + c]);
        rgb += c < 2 ? ", " : ")";
    }
    return rgb;
}

void printHeader(const GlyphFont& font, std::size_t fileBytes, std::ostream& out) {
    const Fon2Header header = fon2HeaderOf(font);
    // Both ends are included, so the codes 0x21..0x7E make 126 - 33 + 1 = 94. The count covers
    // codes without a glyph too, which is why the number of glyphs is printed beside it.
    const unsigned codeCount = header.lastCode - header.firstCode + 1u;
    out << "size: " << fileBytes << " bytes\n"
        << "height: " << font.height << "\n"
        << "codes: " << hexByte(header.firstCode) << ".." << hexByte(header.lastCode) << " (" << codeCount
        << " codes, " << font.glyphs.size() << " with glyphs)\n"
        << "constant width: " << (header.constantWidth ? "yes" : "no") << "\n"
        << "shading type: " << unsigned{header.shadingType} << "\n"
        << "flags: " << hexByte(header.flags) << "\n"
        << "kerning: " << ((header.flags & 1) != 0 ? std::to_string(font.kerning) : std::string("none")) << "\n";
}

void printWidths(const GlyphFont& font, std::ostream& out) {
    out << "widths:";
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        // Glyphs 0, 8, 16 and so on start a new line, and the first of them also ends the
        // "widths:" heading. A glyph that has no byte is labelled as code 0.
        out << (i % kWidthsPerLine == 0 ? "\n  " : ", ") << codeLabel(font.glyphs[i].byte.value_or(0)) << " "
            << font.glyphs[i].width;
    }
    out << "\n";
}

void printPalette(const GlyphFont& font, std::ostream& out) {
    const std::size_t entries = font.palette.size() / 3;
    std::size_t differing = 0;
    // Only entries that both palettes have are compared, which keeps the reads inside the shorter
    // one.
    for (std::size_t i = 0; i < entries && i < kGamePaletteBytes / 3; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (font.palette[3 * i + c] != kGamePalette[3 * i + c]) {
                ++differing;
                // An entry counts once, however many of its three colour components differ.
                break;
            }
        }
    }
    out << "palette: " << entries << " entries; entry 0 " << rgbAt(font.palette, 0) << ", shades 80..111 "
        << rgbAt(font.palette, 80) << " to " << rgbAt(font.palette, 111) << "; ";
    // The size has to match as well: a shorter or longer palette can agree on all the entries
    // compared and still not be the game palette.
    if (entries == kGamePaletteBytes / 3 && differing == 0) {
        out << "the game palette\n";
    } else {
        out << differing << " entries differ from the game palette\n";
    }
}

void printPixels(const GlyphFont& font, std::ostream& out) {
    std::uint64_t total = 0;
    std::uint64_t inked = 0;
    std::uint64_t foreign = 0;
    for (const Glyph& glyph : font.glyphs) {
        const std::vector<std::uint8_t> pixels = wholePixels(glyph);
        total += pixels.size();
        for (std::uint8_t v : pixels) {
            inked += v != 0 ? 1 : 0;
            // Index 0 is no ink, so it is not foreign either. The pixels 0, 80, 111 and 112 count
            // as three inked and one foreign.
            foreign += (v != 0 && (v < 80 || v > 111)) ? 1 : 0;
        }
    }
    out << "pixels: " << total << ", " << inked << " inked";
    if (foreign != 0) {
        out << ", " << foreign << " with indices outside the shades 80..111";
    }
    out << "\n";
}

// Readable, but engines differ on these: Woof reads the height as signed
// 16-bit and any non-zero flags byte as "kerning follows" (mn_font.c:MN_LoadFon2).
void warnOfRiskyHeader(const GlyphFont& font, const std::string& fileName, std::ostream& err) {
    // A height of 40000 is reported as 40000 - 65536 = -25536. The cast to a signed type keeps the
    // subtraction from wrapping round. This is only a warning, and the report goes on after it.
    if (font.height >= 32768) {
        err << "morvane-cli inspect: warning: " << fileName << ": height " << font.height
            << " at offset 4 is 32768 or more; engines that read it as a signed 16-bit number take it as "
            << static_cast<std::int32_t>(font.height) - 65536 << "\n";
    }
    const std::uint8_t flags = fon2HeaderOf(font).flags;
    // Masks out the kerning bit: flags of 0x01 pass, while 0x03 leaves 0x02 and warns.
    if ((flags & ~1u) != 0) {
        err << "morvane-cli inspect: warning: " << fileName << ": the flags byte " << hexByte(flags)
            << " at offset 11 has bits other than bit 0 (kerning) set; some engines read any non-zero flags "
               "byte as \"a kerning value follows\"\n";
    }
}

// On false the message has already been printed, so the caller only has to return a status. The
// picture is encoded before the file is touched, so a failed encode leaves what is at pngName as
// it was.
bool writePreview(const GlyphFont& file, const std::string& pngName, std::int32_t scale, std::ostream& err) {
    std::string error;
    const auto png = previewPng(file, &error, scale);
    if (!png) {
        fail(err, error, kExitFailure);
        return false;
    }
    // Taken before the write, because it concerns the name as it stands now, but printed only once
    // the write has succeeded.
    const std::string note = brokenLinksNote(pngName);
    AtomicFileError fileError{};
    std::error_code reason;
    if (!replaceFile(pngName, *png, &fileError, &reason)) {
        fail(err, replaceFailureMessage(pngName, fileError, reason), kExitFailure);
        return false;
    }
    if (!note.empty()) {
        err << "morvane-cli inspect: note: " << note << "\n";
    }
    return true;
}

// Far past any mod's text; a LANGUAGE lump of every language is a few MiB.
constexpr std::uint64_t kLargestTextFile = std::uint64_t{64} << 20;

// Splits at commas and drops empty pieces: "enu,,deu" gives enu and deu, and an empty list gives
// no languages.
std::vector<std::string> languagesOf(const std::string& list) {
    std::vector<std::string> languages;
    std::size_t at = 0;
    while (at <= list.size()) {
        // After the last comma find returns npos, which min turns into the end of the list. For
        // "enu,de" the pieces end at 3 and 6, and the next start, 7, is past the size of 6 and
        // ends the loop.
        const std::size_t end = std::min(list.find(',', at), list.size());
        if (end > at) {
            languages.push_back(list.substr(at, end - at));
        }
        at = end + 1;
    }
    return languages;
}

// The characters of --chars-from, read as a UTF-8 text or LANGUAGE lump.
bool textCharacters(const ParsedOptions& options, std::vector<char32_t>& characters, std::ostream& err,
                    std::string* error) {
    // Leaving the option out is a success that keeps characters as the caller passed it; false
    // means that error holds the reason.
    const auto fileName = options.value("chars-from");
    if (!fileName) {
        return true;
    }
    const BoundedRead read = readFileUpTo(*fileName, kLargestTextFile);
    if (read.status != ReadStatus::ok) {
        *error = "--chars-from: " + describeReadFailure(read.status, *fileName, kLargestTextFile, "more than any mod's text");
        return false;
    }
    TextFileCharacters found;
    std::string problem;
    if (!charactersOfTextFile(read.bytes, languagesOf(options.value("language").value_or("")), found, &problem)) {
        *error = "--chars-from " + *fileName + ": " + problem;
        return false;
    }
    for (const std::string& note : found.notes) {
        err << "morvane-cli inspect: note: " << note << "\n";
    }
    const CombinedCharacters combined = combineCharacters({found.characters});
    characters = combined.characters;
    return true;
}

// The character itself follows its label unless it is a space, a C0 control, delete or one of the
// controls 0x80..0x9F, which would show nothing or upset a terminal.
std::string glyphLabel(char32_t c) {
    std::string label = codePointLabel(c);
    if (c >= 0x21 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
        label += ' ' + utf8Of(c);
    }
    return label;
}

void printFolderFont(const std::string& path, const ReadFolderFont& read, std::ostream& out) {
    const GlyphFont& font = read.font;
    out << "file: " << path << "\n"
        << "folder font: " << font.glyphs.size() << " glyphs";
    // front and back may not be called on an empty vector, so a font without glyphs prints its
    // count alone.
    if (!font.glyphs.empty()) {
        out << ", " << codePointLabel(font.glyphs.front().character) << ".."
            << codePointLabel(font.glyphs.back().character);
    }
    out << "\nheight: " << font.height << "\n"
        << "space width: " << read.rules.spaceWidth
        << (glyphOfCharacter(font, 0x20) != nullptr ? " (the space has a glyph of its own)" : "") << "\n"
        << "kerning: " << read.rules.kerning << "\n"
        << "widths:";
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        out << (i % kWidthsPerLine == 0 ? "\n  " : ", ") << glyphLabel(font.glyphs[i].character) << " "
            << font.glyphs[i].width;
    }
    out << "\npalette: " << font.palette.size() / 3 << " entries\n";
}

int inspectFolderFont(const ParsedOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    // These options are refused before anything is read. With both given, the message names --png.
    if (options.has("png") || options.has("codepage")) {
        return fail(err, std::string(options.has("png") ? "--png" : "--codepage") +
                             " goes with a FON2 file, not a font folder or pk3",
                    kExitUsage);
    }
    std::vector<char32_t> characters;
    // A text file that cannot be read counts as a usage error, since it comes from an option; a
    // font that cannot be read is a failure. The text is handled first, so its error is the one
    // shown when both are bad.
    if (!textCharacters(options, characters, err, &error)) {
        return fail(err, error, kExitUsage);
    }
    const std::string& path = options.operands.front();
    const auto read = readFolderFontInput(path, options.value("font-name").value_or(kDefaultFolderFontName), &error);
    if (!read) {
        return fail(err, error, kExitFailure);
    }
    for (const std::string& note : read->notes) {
        err << "morvane-cli inspect: note: " << note << "\n";
    }
    printFolderFont(path, *read, out);
    // The engine warnings belong to the report and go to out, unlike the notes above.
    if (options.has("engines")) {
        const FolderFontFacts facts{read->font, read->rules, read->hasFontInf, characters};
        for (const EngineWarning& warning : folderFontWarnings(facts)) {
            out << warningLine(warning) << "\n";
        }
    }
    return kExitOk;
}

// Options that belong to one kind of font or need another option.
std::optional<std::string> misplacedOption(const ParsedOptions& options, bool folderFont) {
    // The first mismatch found is the one reported, so the order of these checks decides the
    // message when several apply.
    if (options.has("language") && !options.has("chars-from")) {
        return "--language goes with --chars-from (see morvane-cli inspect --help)";
    }
    if (options.has("chars-from") && !options.has("engines")) {
        return "--chars-from goes with --engines (see morvane-cli inspect --help)";
    }
    // --language needs no test of its own here: past the first check it can only come together
    // with --chars-from, which is refused for a FON2 file.
    if (!folderFont && (options.has("chars-from") || options.has("font-name"))) {
        return std::string(options.has("chars-from") ? "--chars-from" : "--font-name") +
               " goes with a font folder or pk3, not a FON2 file";
    }
    return std::nullopt;
}

}  // namespace

int runInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const CommandLine line = readCommandLine(inspectCommand(), args, out, err);
    // Without proceed the exit status is already decided and is passed on. The code below takes
    // the first operand without testing for one, so it relies on readCommandLine letting through
    // only lines that have it.
    if (!line.proceed()) {
        return *line.exitStatus;
    }
    const ParsedOptions* options = &line.options;
    const bool folderFont = namesFolderFont(options->operands.front());
    if (const auto misplaced = misplacedOption(*options, folderFont)) {
        return fail(err, *misplaced, kExitUsage);
    }
    if (folderFont) {
        return inspectFolderFont(*options, out, err);
    }
    std::int32_t scale = 1;
    if (!readScaleOption(*options, scale, &error)) {
        return fail(err, error, kExitUsage);
    }
    if (options->has("scale") && !options->has("png")) {
        return fail(err, "--scale goes with --png (see morvane-cli inspect --help)", kExitUsage);
    }
    const auto pngName = options->value("png");
    // The empty name is tested first and has its own message, so a build without PNG output still
    // reports a missing value as such.
    if (pngName && (pngName->empty() || !pngSupported())) {
        return fail(err, pngName->empty() ? "--png needs a value" : "--png: PNG output is not part of this build",
                    kExitUsage);
    }
    std::optional<CodePageCharacters> codePage;
    // With --engines the code page is read even when --codepage is absent, and kDefaultCodePage is
    // then the fallback; --codepage alone is refused. With neither, codePage stays empty and the
    // font is read without one.
    if (const auto text = options->value("codepage"); text || options->has("engines")) {
        if (!options->has("engines")) {
            return fail(err, "--codepage goes with --engines (see morvane-cli inspect --help)", kExitUsage);
        }
        codePage = readCodePageOption(*options, kDefaultCodePage, &error);
        if (!codePage) {
            return fail(err, error, codePageRefusalStatus());
        }
    }
    const std::string& fileName = options->operands.front();
    // Checked before the font is read and long before the preview is written, because a preview
    // written over its own input would destroy the font. Without --png there is nothing to
    // compare.
    if (const auto overlap = pngName ? findOverlap({{"--png", *pngName}}, {{"the FON2 file read", fileName}})
                                     : std::nullopt) {
        return fail(err, overlapMessage(*overlap), kExitUsage);
    }
    const Fon2Input input = readFon2Input(fileName, codePage ? &*codePage : nullptr);
    if (!input.font) {
        // Bytes that were read but do not decode can still be judged by how engines load them, so
        // those warnings come before the failure. No picture follows on this path, so out is free
        // to take them.
        if (input.read && options->has("engines")) {
            printLoadWarnings(input.bytes, codePage, out);
        }
        return fail(err, input.error, kExitFailure);
    }
    const GlyphFont& font = *input.font;
    warnOfRiskyHeader(font, fileName, err);
    // The picture's bytes are all that standard output carries when it is the picture.
    std::ostream& report = pngName && isStandardOutput(*pngName) ? err : out;
    report << "file: " << fileName << "\n";
    printHeader(font, input.bytes.size(), report);
    printWidths(font, report);
    printPalette(font, report);
    printPixels(font, report);
    if (options->has("engines")) {
        printEngineWarnings(font, codePage, report);
    }
    // The picture comes last, so the whole report has been printed even when the preview fails and
    // changes the exit status.
    if (pngName && !writePreview(font, *pngName, scale, err)) {
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace morvane
