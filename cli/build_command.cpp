#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "builder/build_limits.h"
#include "builder/font_output.h"
#include "cli/build_characters.h"
#include "cli/build_settings.h"
#include "common/atomic_file.h"
#include "common/bounded_read.h"
#include "cli/commands.h"
#include "cli/engine_report.h"
#include "cli/file_bytes.h"
#include "cli/filter_file.h"
#include "cli/folder_font_export.h"
#include "platform/font_surface.h"
#include "platform/png/png_encoder.h"
#include "cli/preview_image.h"
#include "common/text.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

struct BuildInputs {
    RequestedCharacters requested;
    std::string characters;  // usable: sorted, distinct, no 0
    std::optional<FilterChain> chain;
};

bool fail(BuildOutcome& outcome, const std::string& message) {
    outcome.add(BuildMessage::Kind::error, message);
    return false;
}

// The filter file's text names characters, which become bytes through the
// code page the opened font draws with.
bool loadFilters(const BuildSettings& settings, const FontSurface& opened, bool anyCharacters, BuildInputs& inputs,
                 BuildOutcome& outcome) {
    if (!settings.filtersFile) {
        return true;
    }
    std::string error;
    inputs.chain = loadFilterFile(*settings.filtersFile, opened.codePage(), &error, anyCharacters);
    return inputs.chain ? true : fail(outcome, error);
}

void warnMissingCharacters(const FontSurface& opened, TextSurface& surface, const std::string& characters,
                           BuildOutcome& outcome) {
    std::vector<std::string> missing;
    for (char byte : characters) {
        if (!surface.hasCharacter(surface.characterOfByte(static_cast<std::uint8_t>(byte)))) {
            missing.push_back(codeName(static_cast<std::uint8_t>(byte)));
        }
    }
    if (missing.empty()) {
        return;
    }
    std::string text = opened.faceDescription() + " has no glyph for " + std::to_string(missing.size()) +
                       " character" + (missing.size() == 1 ? "" : "s") + ", drawn as its missing-glyph box:";
    for (const std::string& name : missing) {
        text += " " + name;
    }
    outcome.add(BuildMessage::Kind::warning, text);
}

bool prepareFolderFont(const BuildSettings& settings, const FontSurface& opened, const GlyphFont& font,
                       PreparedFolderFont& prepared, BuildOutcome& outcome) {
    std::vector<std::string> warnings;
    std::string error;
    const bool ready = prepared.prepare(font, opened.codePage(), settings.folderFont, warnings, &error);
    for (const std::string& warning : warnings) {
        outcome.add(BuildMessage::Kind::warning, warning);
    }
    return ready || fail(outcome, error);
}

// The face named and the one drawn with differ where fontconfig or GDI put
// another in its place: a name not installed, or a face that lacks the code
// page asked for.
bool checkFace(const BuildSettings& settings, const FontSurface& opened, BuildOutcome& outcome) {
    if (!opened.drawsAnotherFace()) {
        return true;
    }
    const std::string text = "the face \"" + settings.font.faceName +
                             "\" is not installed, or lacks the character set asked for: the font services gave " +
                             opened.faceDescription() + " (morvane-cli fonts lists the installed faces)";
    if (settings.exactFace) {
        return fail(outcome, text + "; --exact-face refuses it");
    }
    outcome.add(BuildMessage::Kind::warning, text);
    return true;
}

// After a failure part way through putting outputs in place: "; A was
// replaced, B and C were not", or nothing when there was one output.
std::string replacedSoFar(const std::vector<std::string>& outputs, std::size_t replaced) {
    if (outputs.size() < 2) {
        return {};
    }
    const auto list = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            text += (i == from ? "" : i + 1 == to ? " and " : ", ") + outputs[i];
        }
        return text;
    };
    if (replaced == 0) {
        return "; none of " + list(0, outputs.size()) + " was replaced";
    }
    const std::size_t left = outputs.size() - replaced;
    return "; " + list(0, replaced) + (replaced == 1 ? " was" : " were") + " replaced, " +
           list(replaced, outputs.size()) + (left == 1 ? " was" : " were") + " not";
}

// The preview and the folder font are made beside their targets before the
// font file is written and put in place only once it is, so that a failure
// leaves none of them behind. The missing characters are named once the
// build is not refused.
std::optional<GlyphFont> buildAndWrite(const BuildSettings& settings, BuildInputs& inputs, std::string& face,
                                       PreparedFolderFont& folderFont, CodePageCharacters& drawnWith,
                                       BuildOutcome& outcome) {
    // FON2 heights are 16-bit; asking a rasteriser for a larger font only costs memory.
    if (!requestedHeightFits(settings.font.height)) {
        fail(outcome, "--height " + std::to_string(settings.font.height) + ": " +
                          describeBuildRefusal(BuildRefusal::heightTooLarge));
        return std::nullopt;
    }
    std::string error;
    const auto opened = openFontSurface(settings.font, &error);
    if (!opened) {
        fail(outcome, error);
        return std::nullopt;
    }
    CharactersToBuild toBuild;
    if (!checkFace(settings, *opened, outcome) ||
        !charactersToBuild(settings, inputs.requested, opened->codePage(), toBuild, outcome) ||
        !loadFilters(settings, *opened, toBuild.unicode.has_value(), inputs, outcome)) {
        return std::nullopt;
    }
    TextSurface& surface = opened->surface();
    if (toBuild.unicode && !keepCharactersOfFace(surface, opened->faceDescription(), *toBuild.unicode, outcome)) {
        return std::nullopt;
    }
    inputs.characters = toBuild.bytes;
    FontJob job;
    job.characters = inputs.characters;
    job.unicodeCharacters = std::move(toBuild.unicode);
    job.codePage = opened->codePage();
    job.chain = inputs.chain ? &*inputs.chain : nullptr;
    job.kerning = settings.kerning;
    job.fileName = settings.writesFon2 ? settings.output : std::string();
    job.cellBounds = opened->cellBounds();
    AtomicFile preview;
    bool outputsPrepared = false;
    const auto prepareOutputs = [&](const GlyphFont& font) {
        warnMissingCharacters(*opened, surface, inputs.characters, outcome);
        if (settings.folderFont.any() && !prepareFolderFont(settings, *opened, font, folderFont, outcome)) {
            return false;
        }
        if (settings.preview) {
            const auto png = previewPng(font, &error, settings.previewScale);
            if (!png) {
                return fail(outcome, error);
            }
            AtomicFileError fileError{};
            if (!preview.prepare(*settings.preview, *png, &fileError)) {
                return fail(outcome, replaceFailureMessage(*settings.preview, fileError, preview.reason()));
            }
        }
        outputsPrepared = true;
        return true;
    };
    // Looked at while the old files still stand, said once they are replaced.
    const std::string outputNote = brokenLinksNote(settings.output);
    const std::string previewNote = settings.preview ? brokenLinksNote(*settings.preview) : std::string();
    const auto note = [&](const std::string& text) {
        if (!text.empty()) {
            outcome.add(BuildMessage::Kind::note, text);
        }
    };
    // Every output is complete beside its target before the font replaces
    // its file; the others follow it.
    FontJobResult result = buildAndWriteFont(surface, job, prepareOutputs);
    if (result.sizeCheck.refusal) {
        fail(outcome, describeBuildRefusal(*result.sizeCheck.refusal));
        return std::nullopt;
    }
    // The outputs in the order they are put in place, and how many are.
    std::vector<std::string> outputs;
    if (settings.writesFon2) {
        outputs.push_back(settings.output);
    }
    for (const auto& name : {settings.folderFont.folder, settings.folderFont.pk3, settings.preview}) {
        if (name) {
            outputs.push_back(*name);
        }
    }
    std::size_t replaced = 0;
    const auto failLate = [&](const std::string& message) {
        fail(outcome, message + replacedSoFar(outputs, replaced));
        return std::nullopt;
    };
    if (result.formatError) {
        return failLate(fon2WriteFailureMessage(settings.output, *result.formatError));
    }
    if (result.fileError) {
        return failLate(replaceFailureMessage(settings.output, *result.fileError, result.writeReason));
    }
    if (!outputsPrepared || (settings.writesFon2 && !result.written)) {
        return std::nullopt;
    }
    replaced = settings.writesFon2 ? 1 : 0;
    note(outputNote);
    const bool folderFontPlaced = !settings.folderFont.any() || folderFont.commit(&error);
    replaced += folderFont.committed();
    if (!folderFontPlaced) {
        return failLate(error);
    }
    AtomicFileError fileError{};
    if (settings.preview && !preview.commit(&fileError)) {
        return failLate(replaceFailureMessage(*settings.preview, fileError, preview.reason()));
    }
    note(previewNote);
    face = opened->faceDescription();
    drawnWith = opened->codePage();
    return std::move(result.font);
}

// An output's bytes are all that standard output carries when it is one of
// the outputs: the font, the preview or the pk3.
bool writesStandardOutput(const BuildSettings& settings) {
    return (settings.writesFon2 && isStandardOutput(settings.output)) ||
           (settings.preview && isStandardOutput(*settings.preview)) ||
           (settings.folderFont.pk3 && isStandardOutput(*settings.folderFont.pk3));
}

// The bytes the font's file got. A FIFO, a device or standard output has no
// size to look up afterwards: what was written into it is counted instead.
std::uintmax_t writtenBytes(const std::string& fileName, const GlyphFont& font) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(fileName, ec) && !isStandardOutput(fileName)) {
        const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
        if (!ec) {
            return size;
        }
    }
    return fon2Bytes(font).size();
}


}  // namespace

BuildOutcome buildFromOptions(const ParsedOptions& options) {
    BuildOutcome outcome;
    std::string error;
    if (!options.operands.empty()) {
        fail(outcome, "unexpected argument \"" + options.operands.front() + "\" (see morvane-cli build --help)");
        outcome.status = kExitUsage;
        return outcome;
    }
    const auto settings = buildSettingsFromOptions(options, &error);
    if (!settings || (settings->preview && !pngSupported())) {
        fail(outcome, settings ? "--preview: PNG output is not part of this build" : error);
        outcome.status = settings || !options.has("codepage") ? kExitUsage : codePageRefusalStatus();
        return outcome;
    }
#ifdef _WIN32
    if (options.has("codepage")) {
        outcome.add(BuildMessage::Kind::note, "--codepage has no effect on Windows, where GDI reads ANSI_CHARSET "
                                              "text in the system's code page");
    }
#endif
    for (const std::string& note : settings->notes) {
        outcome.add(BuildMessage::Kind::note, note);
    }
    outcome.status = kExitFailure;
    BuildInputs inputs;
    if (!readRequestedCharacters(*settings, inputs.requested, outcome)) {
        return outcome;
    }
    std::string face;
    PreparedFolderFont folderFont;
    CodePageCharacters drawnWith;
    const auto font = buildAndWrite(*settings, inputs, face, folderFont, drawnWith, outcome);
    if (!font) {
        return outcome;
    }
    outcome.status = kExitOk;
    const std::int32_t height = font->height;
    if (settings->font.height == 0) {
        outcome.add(BuildMessage::Kind::note,
                    "--height 0 leaves the height to the font services; they gave " + std::to_string(height));
    }
    outcome.reportToErrorStream = writesStandardOutput(*settings);
    std::ostringstream report;
    if (settings->writesFon2) {
        report << settings->output << ": " << font->glyphs.size() << " characters, height " << height << ", "
               << writtenBytes(settings->output, *font) << " bytes, " << face << "\n";
    } else {
        report << font->glyphs.size() << " characters, height " << height << ", " << face << "\n";
    }
    for (const std::string& line : folderFont.summary()) {
        report << line << "\n";
    }
    if (settings->engineWarnings) {
        printEngineWarnings(*font, drawnWith, report, false);
        if (settings->folderFont.any()) {
            printFolderFontWarnings(makeFolderFont(*font, drawnWith.characters, drawnWith.name), report);
        }
    }
    outcome.report = report.str();
    return outcome;
}

int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto options = readCommandLine(buildCommand(), args, out, err);
    if (!options.proceed()) {
        return *options.exitStatus;
    }
    const BuildOutcome outcome = buildFromOptions(options.options);
    for (const BuildMessage& message : outcome.messages) {
        err << "morvane-cli build: " << messageLine(message) << "\n";
    }
    (outcome.reportToErrorStream ? err : out) << outcome.report;
    return outcome.status;
}

}  // namespace morvane
