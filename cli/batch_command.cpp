#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/build_settings.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "common/atomic_file.h"
#include "common/bounded_read.h"

namespace morvane {
namespace {

// Room for a hundred thousand builds; the file is read a line at a time, so
// the bound is on the work asked for, not on memory.
constexpr std::uint64_t kMaxBatchFileBytes = std::uint64_t{16} << 20;
// Far more than a line of options with long paths needs.
constexpr std::size_t kMaxBatchLineBytes = std::size_t{64} << 10;
// Failed lines named in the closing summary; the rest are counted.
constexpr std::size_t kListedFailures = 10;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

// The batch file, open, and where its second reading starts: the file
// itself rewound, or a copy of what a pipe gave.
struct BatchSource {
    FileHandle file;
    FileHandle copy;
    long start = 0;
    bool seekable = false;
};

// What the first reading found: every line well formed, and whether any
// line's output is standard output.
struct BatchCheck {
    std::uint64_t builds = 0;
    bool writesStandardOutput = false;
};

struct Refusal {
    int status = kExitUsage;
    std::string message;  // after "morvane-cli batch: "
};

std::string lineText(std::uint64_t number) { return "line " + std::to_string(number); }

// The encoding a byte-order mark (at the start of the file) or the NULs of a
// line's first bytes give away; nothing for UTF-8 and ASCII.
std::optional<std::string> wideEncoding(const std::string& line, bool firstLine) {
    const auto starts = [&](const char* bytes, std::size_t count) {
        return firstLine && line.size() >= count && line.compare(0, count, bytes, count) == 0;
    };
    if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4)) {
        return "UTF-32";
    }
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        return "UTF-16";
    }
    // Without a mark: ASCII as UTF-16 has every other byte 0 (a line after
    // the first begins with the 0 that ends its newline).
    const auto zero = [&](std::size_t i) { return line[i] == '\0'; };
    if (line.size() >= 4 && zero(0) != zero(1) && zero(0) == zero(2) && zero(1) == zero(3)) {
        return "UTF-16";
    }
    return std::nullopt;
}

// The first byte no name or option can hold (a NUL, a control character
// other than a tab), as "column N: ...", or nothing.
std::optional<std::string> strayByte(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x20 && byte != '\t') {
            static const char* const kHex = "0123456789ABCDEF";
            const std::string hex = {'0', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
            return "column " + std::to_string(i + 1) + ": the byte " + hex +
                   (byte == 0 ? " (NUL)" : " (a control character)") + " cannot be part of a name or an option";
        }
    }
    return std::nullopt;
}

// The line without a Windows line end, and the first without the UTF-8
// mark some editors begin a file with; false for a comment or a blank line.
bool holdsBuild(std::string& line, std::uint64_t number) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        line.erase(0, 3);
    }
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] != '#';
}

// The words of a line that holds a build, or why it is malformed, as the
// end of "line N" (", column 4: ..." or ": the quote ...").
std::optional<std::vector<std::string>> lineWords(const std::string& line, std::string* reason) {
    if (const auto stray = strayByte(line)) {
        *reason = ", " + *stray;
        return std::nullopt;
    }
    auto words = splitOptionWords(line, reason);
    if (!words) {
        *reason = ": " + *reason;
        return words;
    }
    // A line may begin as the program's "Копировать команду" writes it.
    if (words->size() >= 2 && ((*words)[0] == "morvane-cli" || (*words)[0] == "morvane-cli.exe") &&
        (*words)[1] == "build") {
        words->erase(words->begin(), words->begin() + 2);
    }
    return words;
}

// --help and --version ask for text, not a font: a line holding them was
// not meant as a build.
std::optional<std::string> requestForText(const ParsedOptions& options) {
    for (const char* name : {"help", "version"}) {
        if (options.has(name)) {
            return std::string("--") + name + " has no place in a batch line";
        }
    }
    return std::nullopt;
}

bool writesStandardOutput(const ParsedOptions& options) {
    std::vector<std::string> outputs;
    for (const char* name : {"output", "preview", "pk3"}) {
        if (const auto value = options.value(name)) {
            outputs.push_back(*value);
        }
    }
    if (!options.has("output") && !options.has("folder-font") && !options.has("pk3")) {
        outputs.push_back(kDefaultOutput);
    }
    for (const std::string& name : outputs) {
        if (isStandardOutput(name)) {
            return true;
        }
    }
    return false;
}

std::vector<OptionRule> lineRules() {
    std::vector<OptionRule> rules = buildCommand().options;
    rules.push_back({"help", false});
    rules.push_back({"version", false});
    return rules;
}

std::optional<Refusal> openSource(const std::string& fileName, BatchSource& source) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) {
        return Refusal{kExitFailure, "cannot read the batch file " + fileName + ": it is a folder"};
    }
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (!ec && size > kMaxBatchFileBytes) {
        BoundedRead read;
        read.status = ReadStatus::tooLarge;
        return Refusal{kExitFailure, readFailureMessage(read, "the batch file " + fileName, kMaxBatchFileBytes,
                                                        "the most a batch file may hold")};
    }
    errno = 0;
    source.file.reset(std::fopen(fileName.c_str(), "rb"));
    if (!source.file) {
        BoundedRead read;
        read.reason = std::error_code(errno, std::generic_category());
        return Refusal{kExitFailure, readFailureMessage(read, "the batch file " + fileName, 0, "")};
    }
    source.start = std::ftell(source.file.get());
    source.seekable = source.start >= 0 && std::fseek(source.file.get(), source.start, SEEK_SET) == 0;
    if (!source.seekable) {
        // A pipe gives its bytes once: they are kept for the builds.
        source.copy.reset(std::tmpfile());
        if (!source.copy) {
            return Refusal{kExitFailure, "cannot read the batch file " + fileName +
                                             ": it can be read only once, and no temporary copy of it can be made"};
        }
    }
    return std::nullopt;
}

std::optional<Refusal> readFailure(const LineReader& reader, LineReader::Next next, const std::string& fileName) {
    if (next == LineReader::Next::lineTooLong) {
        return Refusal{kExitFailure, "cannot read the batch file " + fileName + ": its " + lineText(reader.lineNumber()) +
                                         " is longer than " + byteCountText(kMaxBatchLineBytes) +
                                         ", the most a batch line may hold"};
    }
    if (next == LineReader::Next::failed) {
        BoundedRead read;
        read.status = ReadStatus::cannotRead;
        read.reason = reader.reason();
        return Refusal{kExitFailure, readFailureMessage(read, "the batch file " + fileName, 0, "")};
    }
    if (reader.bytesRead() > kMaxBatchFileBytes) {
        BoundedRead read;
        read.status = ReadStatus::tooLarge;
        return Refusal{kExitFailure, readFailureMessage(read, "the batch file " + fileName, kMaxBatchFileBytes,
                                                        "the most a batch file may hold")};
    }
    return std::nullopt;
}

// The whole file is checked before anything is built: a malformed file
// builds nothing.
std::optional<Refusal> checkLines(BatchSource& source, const std::string& fileName, BatchCheck& check) {
    LineReader reader(source.file.get(), kMaxBatchLineBytes, source.copy.get());
    const std::vector<OptionRule> rules = lineRules();
    std::string line;
    for (LineReader::Next next; (next = reader.next(line)) != LineReader::Next::end;) {
        if (auto failure = readFailure(reader, next, fileName)) {
            return failure;
        }
        if (const auto encoding = wideEncoding(line, reader.lineNumber() == 1)) {
            return Refusal{kExitUsage, fileName + " is " + *encoding +
                                           " text; a batch file is UTF-8 or ASCII text: save it as UTF-8"};
        }
        if (!holdsBuild(line, reader.lineNumber())) {
            continue;
        }
        std::string reason;
        const auto words = lineWords(line, &reason);
        if (!words) {
            return Refusal{kExitUsage, fileName + " " + lineText(reader.lineNumber()) + reason};
        }
        if (const auto options = parseOptions(*words, rules, nullptr)) {
            if (const auto text = requestForText(*options)) {
                return Refusal{kExitUsage, fileName + " " + lineText(reader.lineNumber()) + ": " + *text};
            }
            // A line with operands is refused before it writes anything.
            check.writesStandardOutput =
                check.writesStandardOutput || (options->operands.empty() && writesStandardOutput(*options));
        }
        ++check.builds;
    }
    if (source.copy && std::fflush(source.copy.get()) != 0) {
        return Refusal{kExitFailure, "cannot read the batch file " + fileName +
                                         ": its temporary copy cannot be written" +
                                         reasonSuffix(std::error_code(errno, std::generic_category()))};
    }
    std::FILE* again = source.copy ? source.copy.get() : source.file.get();
    if (std::fseek(again, source.copy ? 0 : source.start, SEEK_SET) != 0) {
        return Refusal{kExitFailure, "cannot read the batch file " + fileName + " a second time"};
    }
    return std::nullopt;
}

// One line's build, its options read by build's own rules.
BuildOutcome buildLine(const std::vector<std::string>& words) {
    std::string error;
    const auto options = parseOptions(words, buildCommand().options, &error);
    if (!options) {
        BuildOutcome outcome;
        outcome.status = kExitUsage;
        outcome.add(BuildMessage::Kind::error, error);
        return outcome;
    }
    return buildFromOptions(*options);
}

// The messages of the builds, where a line that says just what the line
// before it said is counted instead of said again.
class BatchMessages {
public:
    BatchMessages(std::string fileName, std::ostream& err) : fileName_(std::move(fileName)), err_(err) {}
    ~BatchMessages() { flushRepeats(); }

    void add(std::uint64_t line, const std::vector<BuildMessage>& messages) {
        if (messages.empty()) {
            return;
        }
        std::string said;
        for (const BuildMessage& message : messages) {
            said += messageLine(message) + "\n";
        }
        if (said == last_) {
            ++repeats_;
            lastRepeat_ = line;
            return;
        }
        flushRepeats();
        last_ = std::move(said);
        for (const BuildMessage& message : messages) {
            err_ << "morvane-cli batch: " << fileName_ << " " << lineText(line) << ": " << messageLine(message)
                 << "\n";
        }
    }

    void flushRepeats() {
        if (repeats_ > 0) {
            err_ << "morvane-cli batch: " << fileName_ << ": ... (and " << repeats_ << " more line"
                 << (repeats_ == 1 ? "" : "s") << " with the same message, the last " << lineText(lastRepeat_)
                 << ")\n";
        }
        repeats_ = 0;
    }

private:
    std::string fileName_;
    std::ostream& err_;
    std::string last_;
    std::uint64_t repeats_ = 0;
    std::uint64_t lastRepeat_ = 0;
};

// "2, 3, 4", or "2, 3, ... and 90 more" past the first few.
std::string lineList(const std::vector<std::uint64_t>& numbers, std::uint64_t count) {
    std::string list;
    for (const std::uint64_t number : numbers) {
        list += (list.empty() ? "" : ", ") + std::to_string(number);
    }
    if (count > numbers.size()) {
        list += ", ... and " + std::to_string(count - numbers.size()) + " more";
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
    BatchSource source;
    BatchCheck check;
    if (auto refusal = openSource(fileName, source); refusal || (refusal = checkLines(source, fileName, check))) {
        err << "morvane-cli batch: " << refusal->message << "\n";
        return refusal->status;
    }
    // Standard output carries a font's bytes when a line writes it there;
    // batch's own lines go to the error stream then.
    std::ostream& report = check.writesStandardOutput ? err : out;
    LineReader reader(source.copy ? source.copy.get() : source.file.get(), kMaxBatchLineBytes);
    std::vector<std::uint64_t> listed;
    std::uint64_t failed = 0;
    std::uint64_t builds = 0;
    {
        BatchMessages messages(fileName, err);
        std::string line;
        for (LineReader::Next next; (next = reader.next(line)) != LineReader::Next::end && builds < check.builds;) {
            std::string reason;
            std::optional<std::vector<std::string>> words;
            if (next == LineReader::Next::line && holdsBuild(line, reader.lineNumber())) {
                words = lineWords(line, &reason);
                if (!words) {
                    messages.flushRepeats();
                    err << "morvane-cli batch: " << fileName << " changed while it was built: "
                        << lineText(reader.lineNumber()) << reason << "\n";
                    return kExitUsage;
                }
            } else if (next != LineReader::Next::line) {
                messages.flushRepeats();
                err << "morvane-cli batch: " << readFailure(reader, next, fileName)->message << "\n";
                return kExitFailure;
            }
            if (!words) {
                continue;
            }
            ++builds;
            const BuildOutcome outcome = buildLine(*words);
            if (!outcome.built()) {
                if (listed.size() < kListedFailures) {
                    listed.push_back(reader.lineNumber());
                }
                ++failed;
            }
            messages.add(reader.lineNumber(), outcome.messages);
            report << outcome.report;
        }
    }
    if (failed > 0) {
        err << "morvane-cli batch: " << fileName << ": " << failed << " of " << builds << " builds failed (line"
            << (failed == 1 ? " " : "s ") << lineList(listed, failed) << ")\n";
        return kExitFailure;
    }
    report << fileName << ": " << builds << " font" << (builds == 1 ? "" : "s") << " built\n";
    return kExitOk;
}

}  // namespace morvane
