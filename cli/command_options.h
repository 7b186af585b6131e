#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_pages.h"

namespace morvane {

// One option a command knows: "--name value" or "--name=value" when it takes
// a value, "--name" alone when it is a switch.
struct OptionRule {
    const char* name;  // without the leading "--"
    bool takesValue;
};

struct ParsedOptions {
    std::vector<std::pair<std::string, std::string>> given;  // in command-line order
    std::vector<std::string> operands;

    bool has(const std::string& name) const;
    // The last value given for the option; a repeated option counts once, as its last.
    std::optional<std::string> value(const std::string& name) const;
};

// A command of morvane-cli as the one option reader and the help know it.
struct CommandShape {
    const char* name;                // "build"
    std::vector<OptionRule> options; // --help and -h are every command's
    int operands = 0;                // how many operands it takes; -1: any number
    const char* operandsText = "";   // what they are, for a message: "one FON2 file"
    std::string (*help)() = nullptr; // its help: "Usage: morvane-cli NAME ...", then its options
};

// The command line of one command, read: its options, or the exit status
// when there is nothing more to do (its help printed, or a wrong command line
// said, "(see morvane-cli NAME --help)" after it).
struct CommandLine {
    ParsedOptions options;
    std::optional<int> exitStatus;
    bool proceed() const { return !exitStatus; }
};
CommandLine readCommandLine(const CommandShape& command, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err);

// Splits arguments into options and operands; "--" ends the options. Nothing,
// with the reason in error, on an unknown option, a missing value or a value
// given to a switch.
std::optional<ParsedOptions> parseOptions(const std::vector<std::string>& args, const std::vector<OptionRule>& rules,
                                          std::string* error);

// The words of one line of options, split at blanks as a shell would: '...'
// is taken as it is, and "..." too except that \" and \\ stand for " and \.
// A backslash anywhere else is an ordinary character, so Windows paths need no
// quoting. Nothing, with the reason in error, when a quote is not closed.
std::optional<std::vector<std::string>> splitOptionWords(const std::string& line, std::string* error);

// A whole decimal number: one optional sign and digits, nothing else. Beyond
// the 32-bit range it gives the nearest bound, as strtol does, with outOfRange set.
struct WholeNumber {
    std::int32_t value = 0;
    bool outOfRange = false;
};
std::optional<WholeNumber> parseWholeNumber(const std::string& text);

// --scale N, 1..kMaxScale; scale is left as it is when the option is absent.
// False, with the reason in error, for any other value.
inline constexpr std::int32_t kMaxScale = 16;
bool readScaleOption(const ParsedOptions& options, std::int32_t& scale, std::string* error);

// Text with its ASCII letters in lower case: option values people type in
// any case.
std::string lowerCase(std::string text);

// The value of --codepage: a whole number 1..65535. Nothing, with the reason
// in error, for any other text.
std::optional<std::uint32_t> readCodePageNumber(const std::string& text, std::string* error);

// The code page --codepage names (fallback when the option is absent) and
// its characters. Nothing, with the reason in error, for a value that is no
// code page number or a code page not known here.
std::optional<CodePageCharacters> readCodePageOption(const ParsedOptions& options, std::uint32_t fallback,
                                                     std::string* error);

// Whether this system converts code pages at all: where not even the default
// one converts, a refused --codepage is a missing library, not a wrong
// command line. What to say of it, and the exit status of a refused --codepage.
bool codePagesReadable();
std::string codePageConvertersMissing();
int codePageRefusalStatus();

}  // namespace morvane
