/*
 * Runs one build from parsed options to written files, collecting messages, a report and an exit
 * status that are printed only at the end. buildFromOptions settles the settings and targets,
 * checks the paths for overlap, reads the requested characters and calls buildAndWrite. That
 * function gives the font job two callbacks: one opens the font and fills in the job, since
 * characters and filters depend on the opened face's code page, and the other warns of missing
 * glyphs. A step that fails adds its error to the shared BuildOutcome before it returns, so
 * callers only pass the failure on.
 */
#include <algorithm>
#include <memory>
#include <sstream>
#include <system_error>

#include "builder/build_limits.h"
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
#include "outputs/output_overlap.h"
#include "outputs/output_transaction.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

// The characters the Unicode options asked for, for the coverage lines of a
// folder font: those the face lacked were left out, and GZDoom draws
// something else for them.
std::vector<char32_t> askedUnicodeCharacters(const RequestedCharacters& requested) {
    // Without Unicode options the result is empty. Lists {C, A} and {A} are joined to C A A,
    // sorted to A A C and cut to A C.
    std::vector<char32_t> asked;
    if (requested.unicode) {
        for (const std::vector<char32_t>& list : *requested.unicode) {
            asked.insert(asked.end(), list.begin(), list.end());
        }
    }
    // Sorting has to come first: std::unique drops only equal neighbours.
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    return asked;
}

// Lives in buildFromOptions for the whole build, because the font job keeps a pointer to the chain
// and the missing-glyph warning reads characters after the font was opened.
struct BuildInputs {
    RequestedCharacters requested;
    std::string characters;  // usable: sorted, distinct, no 0
    // None means that no filter file was given; a file that fails to load ends the build instead.
    std::optional<FilterChain> chain;
};

bool fail(BuildOutcome& outcome, const std::string& message) {
    outcome.add(BuildMessage::Kind::error, message);
    return false;
}

// The filter file's text names characters, which become bytes through the
// code page the opened font draws with.
bool loadFilters(const BuildSettings& settings, const CodePageCharacters& codePage, bool anyCharacters,
                 BuildInputs& inputs, BuildOutcome& outcome) {
    if (!settings.filtersFile) {
        return true;
    }
    std::string error;
    // anyCharacters is true for a Unicode build, whose characters may lie beyond the code page.
    inputs.chain = loadFilterFile(*settings.filtersFile, codePage, &error, anyCharacters);
    return inputs.chain ? true : fail(outcome, error);
}

// Matters for byte builds only: in a Unicode build the characters string is empty and
// keepCharactersOfFace has already dropped what the face lacks. The bytes named here stay in the
// font, so this is a warning and no error.
void warnMissingCharacters(const FontSurface& opened, TextSurface& surface, const std::string& characters,
                           BuildOutcome& outcome) {
    std::vector<std::string> missing;
    for (char byte : characters) {
        // The cast keeps bytes from 0x80 up positive: where char is signed, 0xC0 would otherwise
        // be passed as -64 and not as 192.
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
    // The same text serves as error or warning. Without --exact-face the build goes on with the
    // substitute, whose description also appears in the final report.
    if (settings.exactFace) {
        return fail(outcome, text + "; --exact-face refuses it");
    }
    outcome.add(BuildMessage::Kind::warning, text);
    return true;
}

std::vector<NamedPath> inputPaths(const BuildSettings& settings) {
    std::vector<NamedPath> paths;
    // chars.txt is read without --chars only where it stands.
    if (settings.charsFile) {
        paths.push_back({"--chars", *settings.charsFile});
    } else {
        paths.push_back({"the chars file", kDefaultCharsFile, false, true});
    }
    if (settings.filtersFile) {
        paths.push_back({"--filters", *settings.filtersFile});
    }
    // Unlike the two optional names above, the font file is a plain string, and empty stands for
    // not given.
    if (!settings.font.fontFile.empty()) {
        paths.push_back({"--font-file", settings.font.fontFile});
    }
    return paths;
}

// Adds the build's own targets to a set that already carries the WAD. The FON2 target is set only
// when one is written, because settings.output holds its default name even when it is not wanted.
OutputTargets outputTargets(const BuildSettings& settings, OutputTargets targets) {
    if (settings.writesFon2) {
        targets.font = settings.output;
    }
    targets.folderFont = settings.folderFont;
    targets.preview = settings.preview;
    return targets;
}

// Every output is complete beside its target before the first replaces its
// file, so that a failure leaves none of them behind; the missing characters
// are named once the build is not refused.
std::optional<GlyphFont> buildAndWrite(const BuildSettings& settings, BuildInputs& inputs, std::string& face,
                                       OutputTransaction& outputs, CodePageCharacters& drawnWith,
                                       BuildOutcome& outcome) {
    std::string error;
    // Declared outside the callback because the surface that open returns belongs to it, and
    // because the missing-glyph warning and the face description still need it after the callback
    // has ended.
    std::unique_ptr<FontSurface> opened;
    // Fills in the parts of the job that are known only once the font is open. A null return means
    // that the reason is already in the outcome.
    const auto open = [&](FontJob& job) -> TextSurface* {
        opened = openFontSurface(settings.font, &error);
        if (!opened) {
            fail(outcome, error);
            return nullptr;
        }
        // Made anew at every call: asked once.
        drawnWith = opened->codePage();
        CharactersToBuild toBuild;
        // The order matters: charactersToBuild and loadFilters need the code page just read, and
        // loadFilters also needs to know whether the build became a Unicode one. The first failure
        // stops the chain, so later checks add no errors of their own.
        if (!checkFace(settings, *opened, outcome) ||
            !charactersToBuild(settings, inputs.requested, drawnWith, toBuild, outcome) ||
            !loadFilters(settings, drawnWith, toBuild.unicode.has_value(), inputs, outcome)) {
            return nullptr;
        }
        // Has to run before the list is moved into the job below, as it removes characters from it
        // in place.
        if (toBuild.unicode &&
            !keepCharactersOfFace(opened->surface(), opened->faceDescription(), *toBuild.unicode, outcome)) {
            return nullptr;
        }
        // Kept in inputs because toBuild ends with this callback, while warnMissing reads the
        // bytes later.
        inputs.characters = toBuild.bytes;
        job.characters = inputs.characters;
        job.unicodeCharacters = std::move(toBuild.unicode);
        // Points into the caller's inputs, which must not be changed or destroyed while the job
        // runs; null means no filters.
        job.chain = inputs.chain ? &*inputs.chain : nullptr;
        job.cellBounds = opened->cellBounds();
        job.codePage = drawnWith;
        return &opened->surface();
    };
    // Relies on open having run, as it dereferences opened. The font passed in is not needed, and
    // returning true reports no objection to it.
    const auto warnMissing = [&](const GlyphFont&) {
        warnMissingCharacters(*opened, opened->surface(), inputs.characters, outcome);
        return true;
    };
    FontJob job;
    job.requestedHeight = settings.font.height;
    job.kerning = settings.kerning;
    // Looked at while the old files still stand, said once they are replaced.
    const std::string outputNote = settings.writesFon2 ? brokenLinksNote(settings.output) : std::string();
    const std::string previewNote = settings.preview ? brokenLinksNote(*settings.preview) : std::string();
    std::vector<std::string> warnings;
    FontJobResult result = buildAndWriteFont(job, open, outputs, warnMissing, warnings);
    // Passed on before the result is judged, so that they are shown for a failed build as well.
    for (const std::string& warning : warnings) {
        outcome.add(BuildMessage::Kind::warning, warning);
    }
    if (result.heightRefused) {
        fail(outcome, "--height " + std::to_string(settings.font.height) + ": " +
                          describeBuildRefusal(BuildRefusal::heightTooLarge));
        return std::nullopt;
    }
    // No message is added here: the open callback has already given the reason, and a second one
    // would repeat it.
    if (result.notOpened) {
        return std::nullopt;
    }
    if (result.sizeCheck.refusal) {
        fail(outcome, describeBuildRefusal(*result.sizeCheck.refusal));
        return std::nullopt;
    }
    // No font and none of the refusals above is reported as a build without glyphs.
    if (!result.font) {
        fail(outcome, fon2WriteFailureMessage(settings.output, Fon2Error::noGlyphs));
        return std::nullopt;
    }
    // brokenLinksNote's text may be empty, and so are the notes of outputs that are not written;
    // those add no message.
    const auto note = [&](const std::string& text) {
        if (!text.empty()) {
            outcome.add(BuildMessage::Kind::note, text);
        }
    };
    // A failure can come after some files were replaced. The note on the font file is then still
    // given, and the count goes into the message.
    if (const auto& failure = outputs.failure()) {
        if (outputs.replacedCount() > 0) {
            note(outputNote);
        }
        fail(outcome, outputFailureMessage(*failure, outputs.targets(), outputs.replacedCount()));
        return std::nullopt;
    }
    note(outputNote);
    note(previewNote);
    face = opened->faceDescription();
    // A return statement does not move a member of a local by itself; without std::move the whole
    // font would be copied.
    return std::move(result.font);
}

// An output's bytes are all that standard output carries when it is one of
// the outputs: the font, the preview, the pk3 or the WAD.
bool writesStandardOutput(const BuildSettings& settings, const OutputTargets& targets) {
    // settings.output counts only with writesFon2, since otherwise it is a name that nothing is
    // written to.
    return (settings.writesFon2 && isStandardOutput(settings.output)) || (targets.wad && isStandardOutput(*targets.wad)) ||
           (settings.preview && isStandardOutput(*settings.preview)) ||
           (settings.folderFont.pk3 && isStandardOutput(*settings.folderFont.pk3));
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
    // Not const: writesFon2 is decided again below, once it is known whether a WAD was asked for.
    auto settings = buildSettingsFromOptions(options, &error);
    OutputTargets wad;
    // Evaluated left to right, so settings is tested before it is dereferenced. A missing PNG
    // encoder leaves error empty, which is why that case brings its own text.
    if (!settings || (settings->preview && !pngSupported()) || !readWadTarget(options, wad, &error)) {
        fail(outcome, settings && settings->preview && !pngSupported() ? "--preview: PNG output is not part of this build"
                                                                         : error);
        outcome.status = settings || !options.has("codepage") ? kExitUsage : codePageRefusalStatus();
        return outcome;
    }
    // A WAD, like a folder font, is written in place of the FON2 file unless --output is given.
    settings->writesFon2 = settings->writesFon2 && (options.has("output") || !wad.wad);
    // Taken only after writesFon2 has its final value, as outputTargets reads it to decide on the
    // FON2 target.
    const OutputTargets targets = outputTargets(*settings, wad);
#ifdef _WIN32
    if (options.has("codepage")) {
        outcome.add(BuildMessage::Kind::note, "--codepage has no effect on Windows, where GDI reads ANSI_CHARSET "
                                              "text in the system's code page");
    }
#endif
    for (const std::string& note : settings->notes) {
        outcome.add(BuildMessage::Kind::note, note);
    }
    // Checked before any source is read, so a refused command line leaves every file as it was.
    if (const auto overlap = findOverlap(outputPaths(targets), inputPaths(*settings))) {
        fail(outcome, overlapMessage(*overlap));
        outcome.status = kExitUsage;
        return outcome;
    }
    // From here on a plain return means failure. It is set before readRequestedCharacters, which
    // may replace it with kExitUsage; setting it afterwards would lose that.
    outcome.status = kExitFailure;
    BuildInputs inputs;
    if (!readRequestedCharacters(*settings, inputs.requested, outcome)) {
        return outcome;
    }
    std::string face;
    OutputTransaction outputs(targets, outputEncoders(settings->previewScale));
    CodePageCharacters drawnWith;
    const auto font = buildAndWrite(*settings, inputs, face, outputs, drawnWith, outcome);
    if (!font) {
        return outcome;
    }
    outcome.status = kExitOk;
    const std::int32_t height = font->height;
    // The request still holds 0 here, so the height that was really drawn is taken from the
    // finished font.
    if (settings->font.height == 0) {
        outcome.add(BuildMessage::Kind::note,
                    "--height 0 leaves the height to the font services; they gave " + std::to_string(height));
    }
    outcome.reportToErrorStream = writesStandardOutput(*settings, targets);
    std::ostringstream report;
    // Without a FON2 file there is no output name or byte count to report, so the line starts with
    // the character count.
    if (settings->writesFon2) {
        report << settings->output << ": " << font->glyphs.size() << " characters, height " << height << ", "
               << outputs.fontBytes() << " bytes, " << face << "\n";
    } else {
        report << font->glyphs.size() << " characters, height " << height << ", " << face << "\n";
    }
    for (const std::string& line : outputs.summary()) {
        report << line << "\n";
    }
    if (settings->engineWarnings) {
        printEngineWarnings(*font, drawnWith, report, false);
        if (settings->folderFont.any()) {
            printFolderFontWarnings(makeFolderFont(*font, drawnWith.characters, drawnWith.name), report,
                                    askedUnicodeCharacters(inputs.requested));
        }
    }
    outcome.report = report.str();
    return outcome;
}

// Messages go to err. The report goes to out unless an output's bytes went to standard output,
// where the text would corrupt them.
int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto options = readCommandLine(buildCommand(), args, out, err);
    // Parsing may already have settled the exit status, and then nothing is built.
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
