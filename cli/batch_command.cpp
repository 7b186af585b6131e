#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "common/bounded_read.h"

namespace morvane {
namespace {

// A batch file is read whole before its first build: room for a hundred
// thousand builds, far below what would exhaust memory.
constexpr std::uint64_t kMaxBatchFileBytes = std::uint64_t{16} << 20;

// One build of the batch: the line it came from and its arguments.
struct BatchLine {
    std::size_t number = 0;
    std::vector<std::string> args;
};

// Every build of the file: its lines that hold something and are not
// comments. Nothing, with the line and the reason in error, when a line
// cannot be split into words.
std::optional<std::vector<BatchLine>> batchLines(const std::string& text, std::string* error) {
    std::vector<BatchLine> lines;
    std::istringstream input(text);
    std::string line;
    for (std::size_t number = 1; std::getline(input, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a file written on Windows
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::string reason;
        auto words = splitOptionWords(line, &reason);
        if (!words) {
            *error = "line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        // A line may begin as the program's "Копировать команду" writes it.
        if (words->size() >= 2 && ((*words)[0] == "morvane-cli" || (*words)[0] == "morvane-cli.exe") &&
            (*words)[1] == "build") {
            words->erase(words->begin(), words->begin() + 2);
        }
        lines.push_back(BatchLine{number, std::move(*words)});
    }
    return lines;
}

// One line's build, its options read by build's own rules.
BuildOutcome buildLine(const BatchLine& line) {
    std::vector<OptionRule> rules = buildCommand().options;
    rules.push_back({"help", false});
    std::string error;
    const auto options = parseOptions(line.args, rules, &error);
    if (!options || options->has("help")) {
        BuildOutcome outcome;
        outcome.status = kExitUsage;
        outcome.add(BuildMessage::Kind::error, options ? "--help has no place in a batch line" : error);
        return outcome;
    }
    return buildFromOptions(*options);
}

std::string lineList(const std::vector<std::size_t>& numbers) {
    std::string list;
    for (const std::size_t number : numbers) {
        list += (list.empty() ? "" : ", ") + std::to_string(number);
    }
    return list;
}

}  // namespace

int runBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine commandLine = readCommandLine(batchCommand(), args, out, err);
    if (!commandLine.proceed()) {
        return *commandLine.exitStatus;
    }
    const std::string& fileName = commandLine.options.operands.front();
    const BoundedRead read = readFileUpTo(fileName, kMaxBatchFileBytes);
    if (read.status != ReadStatus::ok) {
        err << "morvane-cli batch: "
            << readFailureMessage(read, "the batch file " + fileName, kMaxBatchFileBytes,
                                  "the most a batch file may hold")
            << "\n";
        return kExitFailure;
    }
    // The whole file is checked before anything is built: a malformed file
    // builds nothing.
    std::string error;
    const auto lines = batchLines(read.bytes, &error);
    if (!lines) {
        err << "morvane-cli batch: " << fileName << " " << error << "\n";
        return kExitUsage;
    }
    std::vector<std::size_t> failed;
    for (const BatchLine& line : *lines) {
        const BuildOutcome outcome = buildLine(line);
        if (!outcome.built()) {
            failed.push_back(line.number);
        }
        for (const BuildMessage& message : outcome.messages) {
            err << "morvane-cli batch: " << fileName << " line " << line.number << ": " << messageLine(message)
                << "\n";
        }
        (outcome.reportToErrorStream ? err : out) << outcome.report;
    }
    if (!failed.empty()) {
        err << "morvane-cli batch: " << fileName << ": " << failed.size() << " of " << lines->size()
            << " builds failed (line" << (failed.size() == 1 ? " " : "s ") << lineList(failed) << ")\n";
        return kExitFailure;
    }
    out << fileName << ": " << lines->size() << " font" << (lines->size() == 1 ? "" : "s") << " built\n";
    return kExitOk;
}

}  // namespace morvane
