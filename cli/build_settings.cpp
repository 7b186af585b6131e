/*
 * Turns the build command's options into a BuildSettings, or into one error text.
 * buildSettingsFromOptions picks a starting font request, lets readFontSettings overwrite the
 * fields that were given, and has readFiles take the file names and compare the output paths with
 * each other. The small readers below them each check one kind of value, return false on the first
 * mistake and put the reason in error. Oddities that do not stop a build are collected in
 * settings.notes, which the caller shows. No font is opened here, though the path comparisons do
 * look at the file system.
 */
#include "cli/build_settings.h"

#include <filesystem>

#include "platform/code_pages.h"
#include "glyphs/font_tables.h"
#include "glyphs/glyph_font.h"

namespace morvane {
namespace {

// The error texts of readWeight and readCharset spell out 0..1000 and 0..255 themselves, so a
// change to either limit has to be made there too.
constexpr std::int32_t kMaxWeight = 1000;
constexpr std::int32_t kMaxCharset = 255;

// Returns false so that a reader can report and leave in one statement; a null error drops the
// text but still fails.
bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// The name made absolute and plain, without a trailing separator: "./d/" is d.
// Made absolute first: libstdc++ leaves a relative name none of whose folders
// exists as it is ("x", though "./x" becomes absolute).
std::filesystem::path plainPath(const std::string& name, std::error_code& ec) {
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    // The empty path is no answer by itself: the caller has to look at ec.
    if (ec) {
        return {};
    }
    std::filesystem::path path = std::filesystem::weakly_canonical(absolute, ec);
    // A path that ends in a separator has an empty file name, and its parent is the same path
    // without the separator: "/w/d/" gives "/w/d".
    return path.has_filename() ? path : path.parent_path();
}

// Whether two names are one file or folder, also before either exists: the
// preview would otherwise replace the font it shows.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // equivalent recognises one existing file under two names, links included, but cannot match
    // names that do not exist yet. Its error is not final, so the plain paths are compared next:
    // "a.fon2" and "./a.fon2" then come out equal.
    if (a == b || std::filesystem::equivalent(a, b, ec)) {
        return true;
    }
    const auto plainA = plainPath(a, ec);
    // Skipped after an error on the first name, so that a success on the second cannot clear ec.
    // When either path cannot be worked out, the names count as different.
    const auto plainB = ec ? std::filesystem::path() : plainPath(b, ec);
    return !ec && plainA == plainB;
}

// Gives the names quoted and separated for an error text: entries a and b become "a", "b". Only
// the first goes without the leading comma.
std::string namesOf(const NameTable& table) {
    std::string names;
    for (const auto& entry : table.listing()) {
        names += (names.empty() ? "\"" : ", \"") + entry.first + "\"";
    }
    return names;
}

// Height and kerning: strtol's value, bounds included, but only for text that
// is wholly a number: "2x" is a typing mistake here, not a 2.
bool readStrtolNumber(const std::string& option, const std::string& text, std::int32_t& value,
                      std::vector<std::string>& notes, std::string* error) {
    const auto number = parseWholeNumber(text);
    if (!number) {
        return fail(error, "--" + option + ": \"" + text + "\" is not a whole number");
    }
    // A number that is too large is kept at the value the parser gave and only noted, whereas
    // readNumberIn refuses it.
    if (number->outOfRange) {
        notes.push_back("--" + option + " " + text + " is beyond 32 bits and counts as " +
                        std::to_string(number->value));
    }
    value = number->value;
    return true;
}

// Both bounds are allowed values, and value is written only on success. With 0..1000, 1000 passes
// and 1001 is refused with the range in the message.
bool readNumberIn(const std::string& option, const std::string& text, std::int32_t low, std::int32_t high,
                  std::int32_t& value, std::string* error) {
    const auto number = parseWholeNumber(text);
    if (!number) {
        return fail(error, "--" + option + ": \"" + text + "\" is not a whole number");
    }
    // outOfRange is tested first because the parsed value is then not the number that was typed.
    if (number->outOfRange || number->value < low || number->value > high) {
        return fail(error, "--" + option + ": " + text + " is out of range (" + std::to_string(low) + ".." +
                               std::to_string(high) + ")");
    }
    value = number->value;
    return true;
}

// Every weight name has letters: a number is read as one without the names' table.
bool readWeight(const std::string& text, std::int32_t& weight, std::string* error) {
    if (parseWholeNumber(text)) {
        // A number outside the range fails here with the range message and is not tried as a name.
        return readNumberIn("weight", text, 0, kMaxWeight, weight, error);
    }
    if (const auto named = weightNamed(text)) {
        weight = *named;
        return true;
    }
    return fail(error, "--weight: \"" + text + "\" is neither a number 0..1000 nor a weight name (" +
                           namesOf(makeWeightTable()) + ", or bold, thin, semibold ...)");
}

// A name of the code-page list, else a number; CreateFontW keeps only a byte of it.
bool readCharset(const std::string& text, std::uint32_t& charset, std::string* error) {
    // Names are looked up before numbers, the reverse of readWeight, so a listed name made of
    // digits would be taken as the name.
    if (const auto named = charsetNamed(text)) {
        charset = *named;
        return true;
    }
    if (!parseWholeNumber(text)) {
        return fail(error, "--charset: \"" + text + "\" is neither a number 0..255 nor one of " +
                               namesOf(makeCharsetTable()) + " (see morvane-cli codepages)");
    }
    // readNumberIn writes a signed number, so a local takes it; once it is known to be within
    // 0..255, the cast to unsigned changes nothing.
    std::int32_t value = 0;
    if (!readNumberIn("charset", text, 0, kMaxCharset, value, error)) {
        return false;
    }
    charset = static_cast<std::uint32_t>(value);
    return true;
}

// Giving the option is what counts, not its value: --height 0 alone is enough to change the
// starting request. --font-file and --codepage are not among the six.
bool givesMainWindowSetting(const ParsedOptions& options) {
    for (const char* name : {"face", "height", "weight", "italic", "charset", "kerning"}) {
        if (options.has(name)) {
            return true;
        }
    }
    return false;
}

// Expects settings.font to hold the starting request already: fields whose option is absent keep
// what they had.
bool readFontSettings(const ParsedOptions& options, BuildSettings& settings, std::string* error) {
    FontRequest& font = settings.font;
    if (const auto face = options.value("face")) {
        font.faceName = *face;
    }
    if (const auto height = options.value("height")) {
        if (!readStrtolNumber("height", *height, font.height, settings.notes, error)) {
            return false;
        }
    }
    if (const auto weight = options.value("weight"); weight && !readWeight(*weight, font.weight, error)) {
        return false;
    }
    if (options.has("italic")) {
        // The option takes no value, so it can switch italic on but not off; without it the
        // starting request decides.
        font.italic = 1;
    }
    if (const auto charset = options.value("charset"); charset && !readCharset(*charset, font.charset, error)) {
        return false;
    }
    if (const auto kerning = options.value("kerning")) {
        if (!readStrtolNumber("kerning", *kerning, settings.kerning, settings.notes, error)) {
            return false;
        }
        // Only a note: settings.kerning keeps the full number, and the text shows what is left of
        // it. For 65537 the low 16 bits are 1.
        if (settings.kerning < INT16_MIN || settings.kerning > INT16_MAX) {
            settings.notes.push_back("--kerning " + *kerning + " keeps its low 16 bits: " +
                                     std::to_string(lowKerningBits(settings.kerning)));
        }
    }
    return true;
}

// "rus,enu" or "rus, enu": the names, none empty.
bool readLanguages(const std::string& text, std::vector<std::string>& languages, std::string* error) {
    // For "rus, enu" the first round takes "rus" up to the comma at 3 and goes on from 4; the
    // second finds no comma, takes " enu", trims it to "enu" and ends.
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        std::string name = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // A name of spaces only is erased whole here. The next line then finds nothing, and npos +
        // 1 wraps to 0, which is harmless on an empty string.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        // Catches an empty value, two commas in a row and a comma at the end: "rus," leaves an
        // empty last name.
        if (name.empty()) {
            return fail(error, "--language: \"" + text + "\" has an empty language name");
        }
        languages.push_back(std::move(name));
        if (comma == std::string::npos) {
            return true;
        }
        from = comma + 1;
    }
}

bool readCharacterOptions(const ParsedOptions& options, BuildSettings& settings, std::string* error) {
    settings.charsFile = options.value("chars");
    settings.charsText = options.value("chars-text");
    settings.ranges = options.value("ranges");
    settings.charsFrom = options.value("chars-from");
    // An option given with an empty value still counts as given, so it would otherwise pass for a
    // character source.
    for (const char* name : {"chars-text", "ranges", "chars-from"}) {
        if (const auto value = options.value(name); value && value->empty()) {
            return fail(error, std::string("--") + name + " needs a value");
        }
    }
    // Languages pick sections of the --chars-from text, so without that option they would have no
    // effect, and the command line is refused.
    if (const auto languages = options.value("language")) {
        if (!settings.charsFrom) {
            return fail(error, "--language goes with --chars-from");
        }
        return readLanguages(*languages, settings.languages, error);
    }
    return true;
}

bool readFiles(const ParsedOptions& options, BuildSettings& settings, std::string* error) {
    if (!readCharacterOptions(options, settings, error)) {
        return false;
    }
    settings.filtersFile = options.value("filters");
    settings.preview = options.value("preview");
    if (const auto output = options.value("output")) {
        settings.output = *output;
    }
    if (const auto fontFile = options.value("font-file")) {
        settings.font.fontFile = *fontFile;
    }
    // Runs after the values were stored, which does no harm because a false return discards the
    // settings. It covers --face too, which readFontSettings has already taken without this check.
    for (const char* name : {"chars", "filters", "output", "preview", "font-file", "face"}) {
        if (const auto value = options.value(name); value && value->empty()) {
            return fail(error, std::string("--") + name + " needs a value");
        }
    }
    if (!readFolderFontTargets(options, settings.folderFont, settings.notes, error)) {
        return false;
    }
    // Has to stand before the comparisons below, which leave the default output name out when no
    // FON2 file is written. buildFromOptions may still clear it for a WAD.
    settings.writesFon2 = options.has("output") || !settings.folderFont.any();
    if (settings.preview && sameFile(*settings.preview, settings.output)) {
        return fail(error, "--preview and --output name the same file");
    }
    if (const auto& dir = settings.folderFont.folder;
        dir && ((settings.writesFon2 && sameFile(*dir, settings.output)) ||
                (settings.preview && sameFile(*dir, *settings.preview)) ||
                (settings.folderFont.pk3 && sameFile(*dir, *settings.folderFont.pk3)))) {
        return fail(error, "--folder-font names the same path as --output, --preview or --pk3");
    }
    // The folder was compared with the pk3 just above, so only the two remaining names are left to
    // check.
    if (const auto& pk3 = settings.folderFont.pk3; pk3 && ((settings.writesFon2 && sameFile(*pk3, settings.output)) ||
                                                           (settings.preview && sameFile(*pk3, *settings.preview)))) {
        return fail(error, "--pk3 names the same file as --output or --preview");
    }
    return true;
}

}  // namespace

// The flag of each rule tells whether the option takes a value. The list is built at the first
// call and lives until the program ends, so callers may keep the reference.
const std::vector<OptionRule>& buildOptionRules() {
    static const std::vector<OptionRule> rules = [] {
        std::vector<OptionRule> all = {
            {"face", true},    {"height", true}, {"weight", true},    {"italic", false},
            {"charset", true}, {"kerning", true}, {"chars", true},    {"filters", true},
            {"output", true},  {"preview", true}, {"codepage", true}, {"font-file", true},
            {"engines", false}, {"exact-face", false}, {"scale", true},
            {"chars-text", true}, {"ranges", true}, {"chars-from", true}, {"language", true},
        };
        // The begin and end come from two separate calls, which fits together only while
        // folderFontOptionRules returns a reference to one and the same list.
        all.insert(all.end(), folderFontOptionRules().begin(), folderFontOptionRules().end());
        return all;
    }();
    return rules;
}

std::optional<BuildSettings> buildSettingsFromOptions(const ParsedOptions& options, std::string* error) {
    BuildSettings settings;
    // Chosen before any option is read, because the readers overwrite single fields and a later
    // assignment would wipe them out.
    settings.font = givesMainWindowSetting(options) ? createActionRequest() : startupFontRequest();
    if (!readFontSettings(options, settings, error) || !readFiles(options, settings, error)) {
        return std::nullopt;
    }
    // A code page not known here is a wrong command line, found before any font is opened.
    if (const auto text = options.value("codepage")) {
        if (!readCodePageOption(options, kDefaultCodePage, error)) {
            return std::nullopt;
        }
        // Dereferenced without a test: this relies on readCodePageOption having accepted the same
        // option just above.
        settings.font.ansiCodePage = *readCodePageNumber(*text, error);
    }
    settings.engineWarnings = options.has("engines");
    settings.exactFace = options.has("exact-face");
    if (!readScaleOption(options, settings.previewScale, error)) {
        return std::nullopt;
    }
    // Comes after the value itself was read, so a malformed --scale is reported as such even when
    // --preview is missing too.
    if (options.has("scale") && !settings.preview) {
        fail(error, "--scale goes with --preview");
        return std::nullopt;
    }
    return settings;
}

}  // namespace morvane
