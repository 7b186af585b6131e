#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_options.h"

namespace morvane {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file that cannot be read, built or written
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// The command line without the program name: "build ...", "inspect ...", "--help", "--version".
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The arguments after the command's name.
int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSample(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runFonts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runCodePages(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Each command's options and help, in the one shape the option reader takes.
const CommandShape& buildCommand();
const CommandShape& batchCommand();
const CommandShape& inspectCommand();
const CommandShape& sampleCommand();
const CommandShape& exportCommand();
const CommandShape& fontsCommand();
const CommandShape& codePagesCommand();

// One thing a build said: why it failed, a warning or a note.
struct BuildMessage {
    enum class Kind { error, warning, note };
    Kind kind = Kind::error;
    std::string text;  // without the command's name or the kind
};

// What one build did: batch reads it, build prints it.
struct BuildOutcome {
    int status = kExitOk;  // kExitOk built and written; kExitFailure; kExitUsage
    std::vector<BuildMessage> messages;
    std::string report;               // the summary of what was written, and --engines
    bool reportToErrorStream = false; // standard output carries the font's bytes

    bool built() const { return status == kExitOk; }
    void add(BuildMessage::Kind kind, std::string text) { messages.push_back({kind, std::move(text)}); }
};

// One build of the options read by buildCommand's rules.
BuildOutcome buildFromOptions(const ParsedOptions& options);

// "warning: TEXT", "note: TEXT", or an error's TEXT.
std::string messageLine(const BuildMessage& message);

// The whole help: every command's, one after another.
std::string helpText();
// "morvane-cli (Morvane) VERSION", what --version prints.
std::string versionText();

}  // namespace morvane
