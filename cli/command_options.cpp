/*
 * Turns a command's arguments into named options and operands, and reads the values several
 * commands share, such as scale and code page. readCommandLine drives it: it adds the help switch,
 * calls parseOptions, which hands each "--name" to takeOption, then checks the operand count.
 * Values stay text until a reader looks them up in ParsedOptions, so a bad number is found only
 * when that reader runs. Helpers report failure by false or an empty optional with the reason in
 * an optional error string; readCommandLine turns its own failures into a message and an exit
 * status.
 */
#include "cli/command_options.h"

#include <algorithm>

#include "cli/commands.h"
#include "common/number_text.h"

namespace morvane {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Appends to word what the quote at line[at] encloses; the index after the
// closing quote, or nothing when the line ends first. Within "..." the pairs
// \" and \\ stand for " and \ alone.
std::optional<std::size_t> appendQuoted(const std::string& line, std::size_t at, std::string& word) {
    // The character at this index must be the opening quote, since it also decides which character
    // closes the text and whether backslashes escape.
    const char quote = line[at];
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] == quote) {
            return i + 1;
        }
        // The bound on i + 1 keeps the look-ahead inside the line. With double quotes, a\"b
        // becomes a"b, while C:\dir keeps its backslash because d is not an escapable character.
        const bool escape = quote == '"' && line[i] == '\\' && i + 1 < line.size() &&
                            (line[i + 1] == '"' || line[i + 1] == '\\');
        i += escape ? 1 : 0;
        word.push_back(line[i]);
    }
    return std::nullopt;
}

// The pointer refers into rules, so it holds only while that vector is neither changed nor
// destroyed.
const OptionRule* findRule(const std::vector<OptionRule>& rules, const std::string& name) {
    auto it = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return name == s.name; });
    return it == rules.end() ? nullptr : &*it;
}

// The constant false lets a bool function write "return fail(...)"; those that return an optional
// call it and then return nothing themselves.
bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// A bare "--" is too short to count, and so is "-24" for lack of a second dash. Both can therefore
// follow an option as its value, as in --height -24.
bool looksLikeOption(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

// One "--name[=value]" argument at args[i]; may take args[i + 1] as its value.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, const std::vector<OptionRule>& rules,
                ParsedOptions& parsed, std::string* error) {
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    // Only the first '=' separates. For --height=-24 it is at index 8, so the name is the 6
    // characters from index 2 and the value is -24; later '=' characters stay in the value.
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionRule* rule = findRule(rules, name);
    if (rule == nullptr) {
        return fail(error, "unknown option --" + name);
    }
    if (!rule->takesValue) {
        // Even an empty value is refused here: --italic= fails like --italic=1.
        if (equals != std::string::npos) {
            return fail(error, "--" + name + " takes no value");
        }
        parsed.given.emplace_back(name, std::string());
        return true;
    }
    if (equals != std::string::npos) {
        parsed.given.emplace_back(name, arg.substr(equals + 1));
        return true;
    }
    // "--face --height 20" lost the face; a value that starts with "--" is
    // written --face=--odd.
    if (i + 1 >= args.size() || looksLikeOption(args[i + 1])) {
        return fail(error, "--" + name + " needs a value");
    }
    // i is the loop index of parseOptions, so advancing it here keeps the value from being read
    // again as an operand.
    parsed.given.emplace_back(name, args[++i]);
    return true;
}

}  // namespace

bool ParsedOptions::has(const std::string& name) const {
    return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
}

std::optional<std::string> ParsedOptions::value(const std::string& name) const {
    for (auto it = given.rbegin(); it != given.rend(); ++it) {
        if (it->first == name) {
            return it->second;
        }
    }
    return std::nullopt;
}

std::optional<ParsedOptions> parseOptions(const std::vector<std::string>& args, const std::vector<OptionRule>& rules,
                                          std::string* error) {
    ParsedOptions parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The empty test must precede arg[0]. An empty argument and a lone "-" are operands, and
        // after "--" so is everything else, even text that starts with dashes.
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            parsed.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h") {
            // Stored under the long name without asking the rules, so has("help") finds either
            // spelling.
            parsed.given.emplace_back("help", std::string());
        } else if (!looksLikeOption(arg)) {
            fail(error, "unknown option " + arg);
            return std::nullopt;
        } else if (!takeOption(args, i, rules, parsed, error)) {
            return std::nullopt;
        }
    }
    return parsed;
}

CommandLine readCommandLine(const CommandShape& command, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err) {
    CommandLine line;
    const std::string name = command.name;
    const auto said = [&](const std::string& message) {
        err << "morvane-cli " << name << ": " << message << " (see morvane-cli " << name << " --help)\n";
        line.exitStatus = kExitUsage;
    };
    std::vector<OptionRule> rules = command.options;
    rules.push_back({"help", false});
    std::string error;
    auto options = parseOptions(args, rules, &error);
    if (!options) {
        said(error);
        return line;
    }
    // Tested before the operand count, so "inspect --help" works without a file. An unknown option
    // beside --help is still an error, because parsing comes first.
    if (options->has("help")) {
        out << command.help();
        line.exitStatus = kExitOk;
        return line;
    }
    // A negative count accepts any number of operands and must be ruled out before the cast to an
    // unsigned type. When 0 are expected and the sizes differ, there is at least one operand for
    // front() to quote.
    if (command.operands >= 0 && options->operands.size() != static_cast<std::size_t>(command.operands)) {
        said(command.operands == 0 ? "unexpected argument \"" + options->operands.front() + "\""
                                   : std::string("expected ") + command.operandsText);
        return line;
    }
    line.options = std::move(*options);
    return line;
}

std::optional<WholeNumber> parseWholeNumber(const std::string& text) {
    // Skips one sign. For "-" the digits would start at index 1, the length of the text, so it is
    // refused, as is an empty text.
    std::size_t digitsFrom = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (digitsFrom >= text.size() ||
        !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digitsFrom), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const Decimal32 decimal = parseDecimal32(text);
    return WholeNumber{decimal.value, decimal.outOfRange};
}

bool readScaleOption(const ParsedOptions& options, std::int32_t& scale, std::string* error) {
    const auto text = options.value("scale");
    if (!text) {
        return true;
    }
    const auto number = parseWholeNumber(*text);
    if (!number || number->outOfRange || number->value < 1 || number->value > kMaxScale) {
        return fail(error, "--scale \"" + *text + "\": expected a whole number 1.." + std::to_string(kMaxScale));
    }
    // Written only after every check has passed, so a refused value leaves the caller's scale
    // untouched.
    scale = number->value;
    return true;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

std::optional<std::uint32_t> readCodePageNumber(const std::string& text, std::string* error) {
    constexpr std::int32_t kMaxCodePage = 65535;
    const auto number = parseWholeNumber(text);
    if (!number || number->outOfRange || number->value < 1 || number->value > kMaxCodePage) {
        fail(error, "--codepage: \"" + text + "\" is not a code page number (1.." + std::to_string(kMaxCodePage) + ")");
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number->value);
}

std::optional<CodePageCharacters> readCodePageOption(const ParsedOptions& options, std::uint32_t fallback,
                                                     std::string* error) {
    const auto text = options.value("codepage");
    // An empty number can only come from readCodePageNumber, which has already filled in the
    // reason. The fallback is used without a range check.
    const auto number = text ? readCodePageNumber(*text, error) : fallback;
    if (!number) {
        return std::nullopt;
    }
    auto characters = charactersOfCodePage(*number);
    // The default page is tried only after the requested one failed, to tell a system that
    // converts nothing from a page it does not know.
    if (!characters && !codePagesReadable()) {
        fail(error, "--codepage: code page " + std::to_string(*number) + " cannot be read: " +
                        codePageConvertersMissing());
    } else if (!characters) {
        fail(error, "--codepage: code page " + std::to_string(*number) + " is not known here");
    }
    return characters;
}

bool codePagesReadable() { return charactersOfCodePage(kDefaultCodePage).has_value(); }

std::string codePageConvertersMissing() {
#ifdef _WIN32
    return "Windows cannot convert even code page " + std::to_string(kDefaultCodePage);
#else
    return "the C library's iconv cannot convert even code page " + std::to_string(kDefaultCodePage) +
           " (its gconv modules are missing or unusable)";
#endif
}

int codePageRefusalStatus() { return codePagesReadable() ? kExitUsage : kExitFailure; }

std::optional<std::vector<std::string>> splitOptionWords(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A word runs on through its quotes until an unquoted blank, so a"b c"d gives the single
        // word ab cd, and '' gives an empty word.
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '\'' && line[i] != '"') {
                word.push_back(line[i++]);
                continue;
            }
            const auto after = appendQuoted(line, i, word);
            if (!after) {
                // i still points at the opening quote, as it moves only on success; the column
                // counts bytes from 1.
                fail(error, std::string("the quote ") + line[i] + " at column " + std::to_string(i + 1) +
                                " is not closed");
                return std::nullopt;
            }
            i = *after;
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace morvane
