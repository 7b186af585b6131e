/*
 * Reads an archive by running Python's zipfile in a child process, which prints each entry as
 * hexadecimal text that is parsed back into names and bytes.
 */
#include "tests/zip/zip_reading.h"

#include <cstdio>
#include <sstream>

namespace morvane::testing {
namespace {

// One line an entry: its name and its bytes, in hexadecimal.
constexpr const char* kScript =
    "import sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "if z.testzip() is not None: sys.exit(1)\n"
    "for i in z.infolist(): print(i.filename.encode().hex(), z.read(i).hex() or '-')\n";

// A lone dash stands for no bytes: the fields are split at whitespace, so an empty one would make
// the next name pass for data.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace

std::optional<ZipEntries> readZipEntries(const std::string& fileName) {
    // The script travels in an environment variable, set before the child starts, so the shell
    // does not parse the quotes in it.
    std::string command = "python3 -c \"$MORVANE_ZIP_SCRIPT\" '" + fileName + "'";
    ::setenv("MORVANE_ZIP_SCRIPT", kScript, 1);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        text.append(chunk, got);
    }
    // A failed check or an unreadable archive ends the script with a nonzero status; an archive
    // without entries ends with zero and gives an empty list.
    if (::pclose(pipe) != 0) {
        return std::nullopt;
    }
    ZipEntries entries;
    std::istringstream lines(text);
    for (std::string name, bytes; lines >> name >> bytes;) {
        const std::vector<std::uint8_t> nameBytes = fromHex(name);
        entries.emplace_back(std::string(nameBytes.begin(), nameBytes.end()), fromHex(bytes));
    }
    return entries;
}

}  // namespace morvane::testing
