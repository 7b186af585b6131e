#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "common/bounded_read.h"

namespace morvane {
namespace {

constexpr const char* kBuildPrefix = "morvane-cli build: ";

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
        lines.push_back(BatchLine{number, std::move(*words)});
    }
    return lines;
}

// The build's messages, each said of the batch file's line.
void passOnMessages(const std::string& messages, const std::string& where, std::ostream& err) {
    std::istringstream input(messages);
    std::string message;
    while (std::getline(input, message)) {
        if (message.rfind(kBuildPrefix, 0) == 0) {
            message.erase(0, std::char_traits<char>::length(kBuildPrefix));
        }
        err << "morvane-cli batch: " << where << ": " << message << "\n";
    }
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
    std::string error;
    const auto options = parseOptions(args, {{"help", false}}, &error);
    if (!options) {
        err << "morvane-cli batch: " << error << " (see morvane-cli --help)\n";
        return kExitUsage;
    }
    if (options->has("help")) {
        out << helpText();
        return kExitOk;
    }
    if (options->operands.size() != 1) {
        err << "morvane-cli batch: expected one batch file (see morvane-cli --help)\n";
        return kExitUsage;
    }
    const std::string& fileName = options->operands.front();
    const BoundedRead read = readFileUpTo(fileName, kMaxBatchFileBytes);
    if (read.status != ReadStatus::ok) {
        err << "morvane-cli batch: "
            << describeReadFailure(read.status, fileName, kMaxBatchFileBytes, "the most a batch file may hold") << "\n";
        return kExitFailure;
    }
    const std::string* text = &read.bytes;
    // The whole file is checked before anything is built: a malformed file
    // builds nothing.
    const auto lines = batchLines(*text, &error);
    if (!lines) {
        err << "morvane-cli batch: " << fileName << " " << error << "\n";
        return kExitUsage;
    }
    std::vector<std::size_t> failed;
    for (const BatchLine& line : *lines) {
        std::ostringstream messages;
        if (runBuild(line.args, out, messages) != kExitOk) {
            failed.push_back(line.number);
        }
        passOnMessages(messages.str(), fileName + " line " + std::to_string(line.number), err);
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
