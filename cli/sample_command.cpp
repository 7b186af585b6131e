/*
 * Turns one command line into a PNG of a text drawn with a font, plus a tab-separated line for
 * each placed character. runSample parses the options into a SampleRequest, refuses an output that
 * overlaps the input, then sends a folder font to sampleFolderFont and handles a FON2 file itself.
 * Both paths turn the text into codes, lay it out, draw it as blocks in one image and write that
 * before printing any placement. Text and codes share one index per character from parsing to
 * printLayout, so no step may drop or reorder characters.
 */
#include <algorithm>
#include <filesystem>

#include "platform/code_pages.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "outputs/output_overlap.h"
#include "cli/fon2_input.h"
#include "cli/folder_font_input.h"
#include "folderfont/folder_font.h"
#include "platform/png/png_encoder.h"
#include "engines/sample_text.h"
#include "common/atomic_file.h"
#include "common/text.h"
#include "engines/engine_warnings.h"
#include "engines/load_faults.h"
#include "engines/sample_image.h"
#include "engines/text_layout.h"
#include "glyphs/font_tables.h"

namespace morvane {
namespace {

// Let through only when Woof is the sole engine asked for; requestFromOptions refuses it
// otherwise.
constexpr char32_t kColorEscape = 0x1C;

// Filled by requestFromOptions; once that returns a value, engines and png are not empty.
struct SampleRequest {
    std::string fontFile;
    std::vector<Engine> engines;
    // Code points, not bytes: printLayout names character i from here, whatever the engine reads.
    std::vector<char32_t> text;
    ColorChoice color;
    std::int32_t scale = 1;
    std::string png;
};

// Hands status straight back, so that a caller can report and return in one statement.
int fail(std::ostream& err, const std::string& message, int status) {
    err << "morvane-cli sample: " << message << "\n";
    return status;
}

// "0x41" for the low byte of value.
std::string hexByte(unsigned value) { return byteLabel(static_cast<std::uint8_t>(value & 0xFFu)); }

std::string colorNames() {
    std::string names;
    for (const TextColor& color : stockTextColors()) {
        names += std::string(names.empty() ? "" : ", ") + color.name;
    }
    return names + ", highlighted";
}

// Everything that can be told wrong from the command line alone.
std::optional<SampleRequest> requestFromOptions(const ParsedOptions& options, std::string* error) {
    SampleRequest request;
    // The command line must have brought at least one operand: front() of an empty list is
    // undefined.
    request.fontFile = options.operands.front();
    const auto engine = options.value("engine");
    if (!engine) {
        *error = "--engine is missing: gzdoom, zdoom2, woof or all";
        return std::nullopt;
    }
    // "all" is compared ignoring case and other names are lowered first, so GZDoom and gzdoom pick
    // the same engine. The order of kAllEngines becomes the order of the blocks and of the printed
    // lines.
    if (sameNameIgnoringCase(*engine, "all")) {
        request.engines.assign(std::begin(kAllEngines), std::end(kAllEngines));
    } else if (const auto one = engineNamed(lowerCase(*engine))) {
        request.engines.push_back(*one);
    } else {
        *error = "--engine \"" + *engine + "\": expected gzdoom, zdoom2, woof or all";
        return std::nullopt;
    }
    const auto text = options.value("text");
    if (!text) {
        *error = "--text is missing";
        return std::nullopt;
    }
    const auto characters = utf8Characters(*text);
    if (!characters) {
        *error = "--text is not UTF-8 text";
        return std::nullopt;
    }
    request.text = *characters;
    for (char32_t c : request.text) {
        // Both branches above add an engine, so front() is valid. With woof alone the character
        // passes; "all" is refused because it brings the other two with it.
        if (c == kColorEscape && (request.engines.front() != Engine::woof || request.engines.size() > 1)) {
            *error = "--text holds U+001C, which starts a colour escape in GZDoom and ZDoom that sample does not "
                     "imitate; use --color";
            return std::nullopt;
        }
    }
    if (const auto name = options.value("color")) {
        const auto color = colorNamed(*name);
        if (!color) {
            *error = "--color \"" + *name + "\": expected one of " + colorNames();
            return std::nullopt;
        }
        request.color = *color;
    }
    if (!readScaleOption(options, request.scale, error)) {
        return std::nullopt;
    }
    const auto png = options.value("png");
    if (!png || png->empty()) {
        *error = png ? "--png needs a value" : "--png is missing";
        return std::nullopt;
    }
    // Asked before any font is read, so a build without PNG output answers with a usage error, not
    // with a failure after the drawing.
    if (!pngSupported()) {
        *error = "--png: PNG output is not part of this build";
        return std::nullopt;
    }
    request.png = *png;
    return request;
}

// The codes each engine reads: GZDoom decodes the UTF-8 text (for valid
// UTF-8 its fallback for stray bytes never applies); ZDoom and Woof read the
// code page's bytes.
bool engineCodes(const SampleRequest& request, const CodePageCharacters& codePage, Engine engine,
                 std::vector<std::uint32_t>& codes, std::string* error) {
    // Either way one code comes out for each character: code points are copied unchanged, and a
    // character without a byte fails the whole text instead of being skipped. printLayout would
    // otherwise label the wrong characters.
    if (!readsBytes(engine)) {
        codes.assign(request.text.begin(), request.text.end());
        return true;
    }
    const auto bytes = codePageBytes(request.text, codePage, error);
    if (!bytes) {
        return false;
    }
    codes.assign(bytes->begin(), bytes->end());
    return true;
}

// For gzdoom the label stands alone; for a byte engine the byte follows, so U+0410 through code
// page 1251 gives "U+0410 0xC0".
std::string characterField(Engine engine, char32_t character, std::uint32_t code) {
    std::string field = codePointLabel(character);
    if (readsBytes(engine)) {
        field += ' ';
        field += hexByte(code);
    }
    return field;
}

// A glyph known by its code in the font is shown as that byte, one known by code point as U+XXXX.
// glyph is tried first, so it wins if both are set.
std::string glyphField(const PlacedCharacter& placed) {
    if (placed.glyph) {
        return hexByte(*placed.glyph);
    }
    return placed.character ? codePointLabel(*placed.character) : std::string("none");
}

// layout.characters must be in the order of text and no longer than it, as text is read at the
// same index without a check.
void printLayout(Engine engine, const std::vector<char32_t>& text, const TextLayout& layout, std::ostream& out) {
    for (std::size_t i = 0; i < layout.characters.size(); ++i) {
        const PlacedCharacter& placed = layout.characters[i];
        out << engineName(engine) << '\t' << characterField(engine, text[i], placed.code) << '\t'
            << glyphField(placed) << '\t' << placed.penX << '\n';
    }
}

// What the picture cannot show: a colour the engine lacks, a width measure
// that disagrees with the drawing.
void noteDifferences(const GlyphFont& font, Engine engine, const SampleRequest& request, const TextLayout& layout,
                     std::ostream& err) {
    const std::string name = engineName(engine);
    // A value from colorFallback is what marks the colour as one the engine lacks; without one
    // nothing is printed.
    if (const auto used = colorFallback(engine, request.color)) {
        err << "morvane-cli sample: note: " << name << " has no colour " << colorName(request.color)
            << "; drawn " << (engine == Engine::woof ? "as a normal menu item" : colorName(*used)) << "\n";
    }
    // No measured width means nothing to compare, and returning here keeps the dereference further
    // down valid.
    if (!layout.measuredWidth) {
        err << "morvane-cli sample: warning: " << name << ": the text holds " << hexByte(lastCode(font) + 1u)
            << ", the code after the font's last: Woof's width measure reads past its table there, so a title "
               "holding it is centred at random\n";
        return;
    }
    // The drawn width is that of the widest line: line ends of 40 and 55 give 55, and no lines
    // give 0. For zdoom2 a measured width of 57 would then bring the note, and 55 would not.
    std::int64_t drawn = 0;
    for (std::int64_t end : layout.lineEnds) {
        drawn = std::max(drawn, end);
    }
    if (engine == Engine::zdoom2 && *layout.measuredWidth != drawn) {
        err << "morvane-cli sample: note: " << name << " measures the text " << *layout.measuredWidth
            << " px wide but draws it " << drawn
            << " px wide (in-range codes without glyph are measured by their own width): centred text is off\n";
    }
}

// error must not be null: it is written through directly when the file cannot be replaced. The PNG
// is built whole in memory first, so an encoding failure returns before fileName is touched.
bool writePng(const SampleImage& image, const std::string& fileName, std::string* error) {
    ImageCanvas canvas(image.width, image.height);
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            // Red goes into the low byte, green into the next, blue above: red 0xFF, green 0x80
            // and blue 0 become 0x0080FF.
            canvas.setPixel(x, y, c.r | (c.g << 8) | (c.b << 16));
        }
    }
    const auto png = encodePng(canvas, error);
    if (!png) {
        return false;
    }
    AtomicFileError fileError{};
    std::error_code reason;
    if (!replaceFile(fileName, *png, &fileError, &reason)) {
        *error = replaceFailureMessage(fileName, fileError, reason);
        return false;
    }
    return true;
}

// GZDoom (and Raze) alone read folder fonts; the text goes in as UTF-8.
int sampleFolderFont(const SampleRequest& request, const ParsedOptions& options, std::ostream& out, std::ostream& err) {
    // These refusals come before the font is opened, so a wrong option ends with the usage status
    // even if the folder cannot be read.
    if (request.engines.size() != 1 || request.engines.front() != Engine::gzdoom) {
        return fail(err, "a font folder or pk3 is read by GZDoom only: use --engine gzdoom", kExitUsage);
    }
    if (options.has("codepage")) {
        return fail(err, "--codepage goes with a FON2 file: GZDoom reads a folder font's text as UTF-8", kExitUsage);
    }
    std::string error;
    const auto read =
        readFolderFontInput(request.fontFile, options.value("font-name").value_or(kDefaultFolderFontName), &error);
    if (!read) {
        return fail(err, error, kExitFailure);
    }
    for (const std::string& note : read->notes) {
        err << "morvane-cli sample: note: " << note << "\n";
    }
    if (const auto used = colorFallback(Engine::gzdoom, request.color)) {
        err << "morvane-cli sample: note: gzdoom has no colour " << colorName(request.color) << "; drawn "
            << colorName(*used) << "\n";
    }
    // Code points serve as codes without conversion, which keeps them at the same index as
    // request.text for printLayout.
    const std::vector<std::uint32_t> codes(request.text.begin(), request.text.end());
    const SampleBlock block{Engine::gzdoom, layOutFolderText(read->font, read->rules, codes),
                            folderFontColors(read->font, read->luminosity, request.color)};
    const auto image = drawSample(read->font, {block}, request.scale, &error);
    // writePng runs only if there is an image to write; one message and status serve for both
    // failures.
    if (!image || !writePng(*image, request.png, &error)) {
        return fail(err, error, kExitFailure);
    }
    // When the PNG itself went to standard output, the lines move to err so as not to mix with its
    // bytes.
    printLayout(Engine::gzdoom, request.text, block.layout, isStandardOutput(request.png) ? err : out);
    return kExitOk;
}

}  // namespace

// The engine names, defaults, size limit and exit statuses are written out by hand, so a change to
// requestFromOptions, kDefaultCodePage or kMaxPngSide has to be repeated in this text.
std::string sampleHelpText() {
    return R"HELP(Usage: morvane-cli sample FILE.fon2 --engine gzdoom|zdoom2|woof|all --text TEXT
                          [--color NAME] [--scale N] [--codepage N] --png OUT.png
       morvane-cli sample DIR|FILE.pk3 [--font-name NAME] --engine gzdoom --text TEXT
                          [--color NAME] [--scale N] --png OUT.png
Draws TEXT as a game engine draws it with the font, into a PNG, and prints
where each character goes.
  --engine NAME       gzdoom (GZDoom 4), zdoom2 (ZDoom 2.x), woof, or all three
                      one under another
  --text TEXT         UTF-8 text; a newline character starts a new line (in a
                      shell: $'one\ntwo'); Woof has no line breaks: each line
                      stands for one menu item, 16 pixels below the last
  --codepage N        zdoom2 and woof read bytes: TEXT becomes bytes through
                      this code page (default 1252); a character without a
                      byte of its own there is an error
  --color NAME        a stock text colour: Untranslated (default), Brick, Tan,
                      Gray, Green, Brown, Gold, Red, Blue, Orange, White,
                      Yellow, Black, "Light blue", Cream, Olive, "Dark green",
                      "Dark red", "Dark brown", Purple, "Dark gray", Cyan, Ice,
                      Fire, Sapphire, Teal; or highlighted (Woof's selected menu
                      item). An engine without the colour draws what it draws
                      instead (ZDoom: untranslated; Woof: a normal item), with a
                      note. ZDoom and Woof are drawn in the Doom game palette.
  --scale N           every font pixel as N x N (1..16, default 1)
  --png OUT.png       the picture: the text on a dark background; pixels Woof
                      would draw in an undefined colour are magenta
A font folder (NNNN.png and font.inf) or a pk3 holding fonts/NAME/ (NAME
from --font-name, default bigfont) is drawn as GZDoom 4 draws a folder font:
its glyphs by code point, its fallbacks, SpaceWidth and Kerning from
font.inf, and its colours over the glyphs' own luminance range.
Printed, one line a character, fields separated by a tab: the engine, the
character as U+XXXX (zdoom2 and woof: then a space and its byte 0xHH), the
glyph drawn as the font's code 0xHH (a folder font's as U+XXXX) or none, the
pen x before it. Example:
  gzdoom	U+0410	0x41	17
Exit status: 0 done; 1 the font cannot be read or is malformed, the picture
would be more than 1000000 pixels wide or tall, or it cannot be written; 2 a
wrong command line: an unknown engine or colour, TEXT not UTF-8, a character
without a byte of its own in the code page, a code page not known here, or
U+001C (a colour escape in GZDoom and ZDoom, not imitated) for those two.
No picture is written unless everything succeeds.
)HELP";
}

// The checks run before the costly work: options, overlap, code page and text conversion, then
// reading, layout, size, drawing and writing. Placement lines come last, so a failed run prints
// none.
int runSample(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const CommandLine line = readCommandLine(sampleCommand(), args, out, err);
    // A line that does not proceed has to carry an exitStatus, which is dereferenced unchecked.
    if (!line.proceed()) {
        return *line.exitStatus;
    }
    const ParsedOptions* options = &line.options;
    const auto request = requestFromOptions(*options, &error);
    if (!request) {
        return fail(err, error + " (see morvane-cli sample --help)", kExitUsage);
    }
    const bool folderFont = namesFolderFont(request->fontFile);
    std::error_code ec;
    // The overload taking ec does not throw on a path that cannot be examined: it gives false, and
    // reading the font reports the problem later.
    const NamedPath read{folderFont ? "the folder font read" : "the FON2 file read", request->fontFile,
                          std::filesystem::is_directory(request->fontFile, ec)};
    // Has to come before writePng, which would replace the font with the picture if --png named
    // the same file.
    if (const auto overlap = findOverlap({{"--png", request->png}}, {read})) {
        return fail(err, overlapMessage(*overlap), kExitUsage);
    }
    if (folderFont) {
        return sampleFolderFont(*request, *options, out, err);
    }
    if (options->has("font-name")) {
        return fail(err, "--font-name goes with a pk3, not a FON2 file", kExitUsage);
    }
    // Checked for every engine, so that a wrong --codepage is never silently ignored.
    const auto codePage = readCodePageOption(*options, kDefaultCodePage, &error);
    if (!codePage) {
        return fail(err, error, codePageRefusalStatus());
    }
    // codes[i] belongs to engines[i], and the same index is used again when the blocks are built.
    // All conversions finish before the font is read, so with "all" one character without a byte
    // in the code page stops the command for gzdoom too.
    std::vector<std::vector<std::uint32_t>> codes(request->engines.size());
    for (std::size_t i = 0; i < request->engines.size(); ++i) {
        if (!engineCodes(*request, *codePage, request->engines[i], codes[i], &error)) {
            return fail(err, engineName(request->engines[i]) + ": " + error, kExitUsage);
        }
    }
    const Fon2Input input = readFon2Input(request->fontFile, &*codePage);
    if (!input.font) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(input.bytes.data());
        // input.read separates a file that was read but gave no font from one that could not be
        // read. The bytes are checked for loading faults in the first case, and an empty list
        // stands in for the second. The command fails either way.
        for (const EngineWarning& warning : input.read ? checkLoading(data, input.bytes.size()).warnings
                                                       : std::vector<EngineWarning>{}) {
            if (warning.fault) {
                err << "morvane-cli sample: warning: " << warningLine(warning) << "\n";
            }
        }
        return fail(err, input.error, kExitFailure);
    }
    // Refers into input, which has to stay alive until the last line is printed.
    const GlyphFont& font = *input.font;
    std::vector<SampleBlock> blocks;
    for (std::size_t i = 0; i < request->engines.size(); ++i) {
        const Engine engine = request->engines[i];
        blocks.push_back({engine, layOutText(font, engine, codes[i]), pixelColors(font, engine, request->color)});
    }
    // Refused before seconds of drawing, not by the encoder afterwards.
    if (const SampleSize size = sampleSize(font, blocks, request->scale);
        size.width > kMaxPngSide || size.height > kMaxPngSide) {
        return fail(err, "the sample: " + pngTooLarge(size.width, size.height), kExitFailure);
    }
    const auto image = drawSample(font, blocks, request->scale, &error);
    if (!image || !writePng(*image, request->png, &error)) {
        return fail(err, error, kExitFailure);
    }
    // The picture's bytes are all that standard output carries when it is the picture.
    std::ostream& lines = isStandardOutput(request->png) ? err : out;
    // Computed once for the font and filtered for each block, so a run for woof alone stays quiet
    // about faults in the other engines.
    const std::vector<EngineWarning> warnings = engineWarnings(font, std::nullopt);
    for (const SampleBlock& block : blocks) {
        for (const EngineWarning& warning : warnings) {
            if (warning.fault && warning.engine == block.engine) {
                err << "morvane-cli sample: warning: " << warningLine(warning) << "\n";
            }
        }
        noteDifferences(font, block.engine, *request, block.layout, err);
        printLayout(block.engine, request->text, block.layout, lines);
    }
    // Warnings and notes leave the status at success: the picture is already written by now.
    return kExitOk;
}

}  // namespace morvane
