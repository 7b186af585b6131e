#include "cli/code_pages.h"
#include "cli/commands.h"
#include "cli/folder_font_export.h"
#include "cli/fon2_input.h"

namespace morvane {
namespace {

constexpr std::int32_t kMaxCodePage = 65535;

int fail(std::ostream& err, const std::string& message, int status) {
    err << "morvane-cli export: " << message << "\n";
    return status;
}

std::vector<OptionRule> exportOptionRules() {
    std::vector<OptionRule> rules = folderFontOptionRules();
    rules.push_back({"codepage", true});
    rules.push_back({"help", false});
    return rules;
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = parseOptions(args, exportOptionRules(), &error);
    if (!options) {
        return fail(err, error + " (see morvane-cli --help)", kExitUsage);
    }
    if (options->has("help")) {
        out << helpText();
        return kExitOk;
    }
    if (options->operands.size() != 1) {
        return fail(err, "expected one FON2 file (see morvane-cli --help)", kExitUsage);
    }
    FolderFontTargets targets;
    std::vector<std::string> notes;
    if (!readFolderFontTargets(*options, targets, notes, &error)) {
        return fail(err, error, kExitUsage);
    }
    if (!targets.any()) {
        return fail(err, "nothing to write: give --folder-font DIR, --pk3 FILE.pk3 or both", kExitUsage);
    }
    const auto codePageText = options->value("codepage");
    if (!codePageText) {
        return fail(err, "--codepage N is needed: a FON2 file does not say which code page its bytes are in",
                    kExitUsage);
    }
    const auto codePage = parseWholeNumber(*codePageText);
    if (!codePage || codePage->outOfRange || codePage->value < 1 || codePage->value > kMaxCodePage) {
        return fail(err, "--codepage: \"" + *codePageText + "\" is not a code page number (1..65535)", kExitUsage);
    }
    const auto characters = charactersOfCodePage(static_cast<std::uint32_t>(codePage->value));
    if (!characters) {
        return fail(err, "code page " + *codePageText + " is not known here", kExitUsage);
    }
    for (const std::string& note : notes) {
        err << "morvane-cli export: note: " << note << "\n";
    }
    const std::string& fileName = options->operands.front();
    const Fon2Input input = readFon2Input(fileName);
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
