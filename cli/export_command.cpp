/*
 * Turns an existing FON2 file into a folder font, a pk3, a WAD or several of these in one run. The
 * options are checked and the paths compared before the input is read, so a mistake on the command
 * line costs no file access to the font. One transaction then prepares the outputs and, if that
 * succeeds, puts them in place. Problems go to the error stream, and the exit status tells a wrong
 * command line from a file that failed.
 */
#include <algorithm>

#include "platform/code_pages.h"
#include "cli/commands.h"
#include "cli/folder_font_export.h"
#include "cli/file_bytes.h"
#include "common/atomic_file.h"
#include "cli/fon2_input.h"
#include "outputs/output_overlap.h"

namespace morvane {
namespace {

int fail(std::ostream& err, const std::string& message, int status) {
    err << "morvane-cli export: " << message << "\n";
    return status;
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const CommandLine line = readCommandLine(exportCommand(), args, out, err);
    if (!line.proceed()) {
        return *line.exitStatus;
    }
    const ParsedOptions* options = &line.options;
    FolderFontTargets targets;
    std::vector<std::string> notes;
    if (!readFolderFontTargets(*options, targets, notes, &error)) {
        return fail(err, error, kExitUsage);
    }
    OutputTargets outputs;
    if (!readWadTarget(*options, outputs, &error)) {
        return fail(err, error, kExitUsage);
    }
    if (!targets.any() && !outputs.wad) {
        return fail(err, "nothing to write: give --folder-font DIR, --pk3 FILE.pk3, --wad FILE or more", kExitUsage);
    }
    // A WAD holds the file's bytes as they are; only a folder font names characters.
    if (targets.any() && !options->has("codepage")) {
        return fail(err, "--codepage N is needed: a FON2 file does not say which code page its bytes are in",
                    kExitUsage);
    }
    // Without --codepage this is reached just when --wad is the only output, and kDefaultCodePage
    // then fills in.
    const auto characters = readCodePageOption(*options, kDefaultCodePage, &error);
    if (!characters) {
        return fail(err, error, codePageRefusalStatus());
    }
    // The notes wait until here so that an option refused above prints its error alone.
    for (const std::string& note : notes) {
        err << "morvane-cli export: note: " << note << "\n";
    }
    const std::string& fileName = options->operands.front();
    outputs.folderFont = targets;
    // The input is passed along with the outputs so that no output can replace the file about to
    // be read.
    if (const auto overlap = findOverlap(outputPaths(outputs), {{"the FON2 file read", fileName}})) {
        return fail(err, overlapMessage(*overlap), kExitUsage);
    }
    const Fon2Input input = readFon2Input(fileName, &*characters);
    if (!input.font) {
        return fail(err, input.error, kExitFailure);
    }
    OutputTransaction transaction(outputs, outputEncoders(1));
    transaction.setLumpBytes(std::vector<std::uint8_t>(input.bytes.begin(), input.bytes.end()));
    std::vector<std::string> warnings;
    // The result is kept rather than tested at once, so the warnings are printed even when
    // preparing failed.
    const bool ready = transaction.prepare(*input.font, *characters, warnings);
    for (const std::string& warning : warnings) {
        err << "morvane-cli export: warning: " << warning << "\n";
    }
    // replace() runs only after a successful prepare(). The message dereferences failure(), so it
    // relies on whichever step returned false having recorded one.
    if (!ready || !transaction.replace()) {
        return fail(err,
                    outputFailureMessage(*transaction.failure(), transaction.targets(), transaction.replacedCount()),
                    kExitFailure);
    }
    // An output's bytes are all that standard output carries when it is one of the outputs.
    const std::vector<NamedPath> paths = outputPaths(outputs);
    const bool intoStandardOutput = std::any_of(paths.begin(), paths.end(), [](const NamedPath& path) {
        return isStandardOutput(path.name);
    });
    for (const std::string& line : transaction.summary()) {
        (intoStandardOutput ? err : out) << line << "\n";
    }
    return kExitOk;
}

}  // namespace morvane
