#pragma once

#include <ostream>
#include <string>
#include <vector>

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

std::string helpText();
std::string sampleHelpText();
// "morvane-cli (Morvane) VERSION", what --version prints.
std::string versionText();

}  // namespace morvane
