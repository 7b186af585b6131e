#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "builder/build_limits.h"
#include "builder/font_output.h"
#include "cli/build_settings.h"
#include "common/bounded_read.h"
#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "cli/filter_file.h"
#include "cli/font_surface.h"
#include "cli/png_image.h"
#include "cli/preview_image.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

struct BuildInputs {
    std::string characters;  // usable: sorted, distinct, no 0
    std::optional<FilterChain> chain;
};

bool fail(std::ostream& err, const std::string& message) {
    err << "morvane-cli build: " << message << "\n";
    return false;
}

bool loadCharacters(const BuildSettings& settings, std::string& usable, std::ostream& err) {
    const std::string fileName = settings.charsFile.value_or(kDefaultCharsFile);
    BoundedRead read = readFileUpTo(fileName, kMaxCharsFileBytes);
    // Without --chars, as the program does: chars.txt when it can be read,
    // else the built-in set; a chars.txt too large is still a mistake to name.
    const bool useBuiltIn = !settings.charsFile &&
                            (read.status == ReadStatus::cannotOpen || read.status == ReadStatus::isFolder);
    if (read.status != ReadStatus::ok && !useBuiltIn) {
        return fail(err, describeReadFailure(read.status, "the chars file " + fileName, kMaxCharsFileBytes,
                                             "the most a character set may hold"));
    }
    usable = usableCharacterSet(useBuiltIn ? defaultCharacterSet() : std::move(read.bytes));
    if (usable.empty()) {
        return fail(err, fileName + " holds no character to build (only 0 bytes, or nothing)");
    }
    return true;
}

bool loadInputs(const BuildSettings& settings, BuildInputs& inputs, std::ostream& err) {
    if (!loadCharacters(settings, inputs.characters, err)) {
        return false;
    }
    if (settings.filtersFile) {
        std::string error;
        inputs.chain = loadFilterFile(*settings.filtersFile, &error);
        if (!inputs.chain) {
            return fail(err, error);
        }
    }
    return true;
}

std::string codeName(std::uint8_t code) {
    char text[16];
    if (code >= 0x21 && code <= 0x7E) {
        std::snprintf(text, sizeof text, "0x%02X '%c'", code, code);
    } else {
        std::snprintf(text, sizeof text, "0x%02X", code);
    }
    return text;
}

void warnMissingCharacters(const FontSurface& opened, TextSurface& surface, const std::string& characters,
                           std::ostream& err) {
    std::vector<std::string> missing;
    for (char byte : characters) {
        if (!surface.hasCharacter(static_cast<std::uint8_t>(byte))) {
            missing.push_back(codeName(static_cast<std::uint8_t>(byte)));
        }
    }
    if (missing.empty()) {
        return;
    }
    err << "morvane-cli build: warning: " << opened.faceDescription() << " has no glyph for " << missing.size()
        << " character" << (missing.size() == 1 ? "" : "s") << ", drawn as its missing-glyph box:";
    for (const std::string& name : missing) {
        err << " " << name;
    }
    err << "\n";
}

// The preview is written beside its target before the font file and put in
// place only once the font file is, so that a failure leaves neither file
// behind. The missing characters are named once the build is not refused.
std::optional<GlyphFont> buildAndWrite(const BuildSettings& settings, const BuildInputs& inputs, std::string& face,
                                       std::ostream& err) {
    // FON2 heights are 16-bit; asking a rasteriser for a larger font only costs memory.
    if (!requestedHeightFits(settings.font.height)) {
        fail(err, "--height " + std::to_string(settings.font.height) + ": " +
                      describeBuildRefusal(BuildRefusal::heightTooLarge));
        return std::nullopt;
    }
    std::string error;
    const auto opened = openFontSurface(settings.font, &error, settings.faceCache);
    if (!opened) {
        fail(err, error);
        return std::nullopt;
    }
    TextSurface& surface = opened->surface();
    FontJob job;
    job.characters = inputs.characters;
    job.chain = inputs.chain ? &*inputs.chain : nullptr;
    job.kerning = settings.kerning;
    job.fileName = settings.output;
    job.cellBounds = opened->cellBounds();
    AtomicFile preview;
    const auto prepareOutputs = [&](const GlyphFont& font) {
        warnMissingCharacters(*opened, surface, inputs.characters, err);
        if (!settings.preview) {
            return true;
        }
        const auto png = previewPng(font, &error);
        if (!png) {
            return fail(err, error);
        }
        AtomicFileError fileError{};
        if (!preview.prepare(*settings.preview, *png, &fileError)) {
            return fail(err, replaceFailureMessage(*settings.preview, fileError, preview.reason()));
        }
        return true;
    };
    // Looked at while the old files still stand, said once they are replaced.
    const std::string outputNote = brokenLinksNote(settings.output);
    const std::string previewNote = settings.preview ? brokenLinksNote(*settings.preview) : std::string();
    const auto note = [&](const std::string& text) {
        if (!text.empty()) {
            err << "morvane-cli build: note: " << text << "\n";
        }
    };
    // Both files are complete beside their targets before the font replaces
    // its file; the preview replaces its own last.
    FontJobResult result = buildAndWriteFont(surface, job, prepareOutputs);
    if (result.sizeCheck.refusal) {
        fail(err, describeBuildRefusal(*result.sizeCheck.refusal));
        return std::nullopt;
    }
    if (result.writeError) {
        fail(err, "cannot write " + settings.output + ": " + describeFon2Error(*result.writeError) +
                      reasonSuffix(result.writeReason) +
                      (settings.preview ? "; neither it nor " + *settings.preview + " was replaced" : ""));
        return std::nullopt;
    }
    if (!result.written) {
        return std::nullopt;
    }
    note(outputNote);
    AtomicFileError fileError{};
    if (settings.preview && !preview.commit(&fileError)) {
        fail(err, replaceFailureMessage(*settings.preview, fileError, preview.reason()) + "; " + settings.output +
                      " was replaced, " + *settings.preview + " was not");
        return std::nullopt;
    }
    note(previewNote);
    face = opened->faceDescription();
    return std::move(result.font);
}

std::uintmax_t fileSize(const std::string& fileName) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    return ec ? 0 : size;
}

}  // namespace

int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = parseOptions(args, buildOptionRules(), &error);
    if (!options) {
        fail(err, error + " (see morvane-cli --help)");
        return kExitUsage;
    }
    if (options->has("help")) {
        out << helpText();
        return kExitOk;
    }
    if (!options->operands.empty()) {
        fail(err, "unexpected argument \"" + options->operands.front() + "\" (see morvane-cli --help)");
        return kExitUsage;
    }
    const auto settings = buildSettingsFromOptions(*options, &error);
    if (!settings) {
        fail(err, error);
        return kExitUsage;
    }
    if (settings->preview && !pngSupported()) {
        fail(err, "--preview: PNG output is not part of this build");
        return kExitUsage;
    }
#ifdef _WIN32
    if (options->has("codepage")) {
        err << "morvane-cli build: note: --codepage has no effect on Windows, where GDI reads ANSI_CHARSET text "
               "in the system's code page\n";
    }
#endif
    for (const std::string& note : settings->notes) {
        err << "morvane-cli build: note: " << note << "\n";
    }
    BuildInputs inputs;
    if (!loadInputs(*settings, inputs, err)) {
        return kExitFailure;
    }
    std::string face;
    const auto font = buildAndWrite(*settings, inputs, face, err);
    if (!font) {
        return kExitFailure;
    }
    out << settings->output << ": " << font->chars.size() << " characters, height " << font->glyphs.front().height
        << ", " << fileSize(settings->output) << " bytes, " << face << "\n";
    return kExitOk;
}

}  // namespace morvane
