#include "platform/code_pages.h"
#include "cli/commands.h"
#include "cli/folder_font_export.h"
#include "cli/fon2_input.h"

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
    if (!targets.any()) {
        return fail(err, "nothing to write: give --folder-font DIR, --pk3 FILE.pk3 or both", kExitUsage);
    }
    if (!options->has("codepage")) {
        return fail(err, "--codepage N is needed: a FON2 file does not say which code page its bytes are in",
                    kExitUsage);
    }
    const auto characters = readCodePageOption(*options, kDefaultCodePage, &error);
    if (!characters) {
        return fail(err, error, codePageRefusalStatus());
    }
    for (const std::string& note : notes) {
        err << "morvane-cli export: note: " << note << "\n";
    }
    const std::string& fileName = options->operands.front();
    const Fon2Input input = readFon2Input(fileName, &*characters);
    if (!input.font) {
        return fail(err, input.error, kExitFailure);
    }
    PreparedFolderFont prepared;
    std::vector<std::string> warnings;
    const bool ready = prepared.prepare(*input.font, *characters, targets, warnings, &error);
    for (const std::string& warning : warnings) {
        err << "morvane-cli export: warning: " << warning << "\n";
    }
    if (!ready || !prepared.commit(&error)) {
        return fail(err, error, kExitFailure);
    }
    for (const std::string& line : prepared.summary()) {
        out << line << "\n";
    }
    return kExitOk;
}

}  // namespace morvane
