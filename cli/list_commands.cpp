#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "cli/commands.h"
#include "glyphs/font_request.h"
#include "glyphs/font_tables.h"
#include "platform/installed_faces.h"

namespace morvane {
namespace {

int fail(std::ostream& err, const std::string& command, const std::string& message) {
    err << "morvane-cli " << command << ": " << message << " (see morvane-cli " << command << " --help)\n";
    return kExitUsage;
}

// The code pages of a code-page range's bits, as numbers (1252, 1251, ...,
// 0 for the symbol bit), lowest bit first.
std::vector<std::uint32_t> codePagesOfRange(std::uint32_t codePageRange) {
    // The code page of each bit of the OS/2 table's ulCodePageRange1 that a
    // character set stands for; the bits between are reserved.
    constexpr struct {
        int bit;
        std::uint32_t codePage;
    } kBits[] = {{0, 1252},  {1, 1250},  {2, 1251},  {3, 1253},  {4, 1254},  {5, 1255},  {6, 1256}, {7, 1257},
                 {8, 1258},  {16, 874},  {17, 932},  {18, 936},  {19, 949},  {20, 950},  {21, 1361}, {31, 0}};
    std::vector<std::uint32_t> codePages;
    for (const auto& entry : kBits) {
        if ((codePageRange >> entry.bit & 1u) != 0) {
            codePages.push_back(entry.codePage);
        }
    }
    return codePages;
}

std::string codePageText(std::uint32_t codePage) {
    return codePage == 0 ? std::string("symbol") : std::to_string(codePage);
}

// Styles and code pages joined: "Bold, Book", "1250 1251 1252".
template <typename Items, typename Text>
std::string joined(const Items& items, const char* separator, Text text) {
    std::string line;
    for (const auto& item : items) {
        if (!line.empty()) {
            line += separator;
        }
        line += text(item);
    }
    return line;
}

}  // namespace

int runFonts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine line = readCommandLine(fontsCommand(), args, out, err);
    if (!line.proceed()) {
        return *line.exitStatus;
    }
    std::uint32_t charset = kDefaultCharset;
    if (const auto name = line.options.value("charset")) {
        const auto number = parseWholeNumber(*name);
        const auto named = charsetNamed(*name);
        if (!named && (!number || number->outOfRange || number->value < 0 || number->value > 255)) {
            return fail(err, "fonts", "--charset: \"" + *name + "\" is neither a number 0..255 nor a name that "
                                      "morvane-cli codepages lists");
        }
        charset = named ? *named : static_cast<std::uint32_t>(number->value);
    }
    // One family a line, its fields separated by a tab: the family, its
    // styles, the code pages it claims.
    for (const InstalledFamily& family : installedFamilies(charset)) {
        out << family.family << '\t' << joined(family.styles, ", ", [](const std::string& s) { return s; }) << '\t'
            << joined(codePagesOfRange(family.codePageRange), " ", codePageText) << '\n';
    }
    return kExitOk;
}

int runCodePages(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine line = readCommandLine(codePagesCommand(), args, out, err);
    if (!line.proceed()) {
        return *line.exitStatus;
    }
    out << "--charset (name, number, code page):\n";
    for (const auto& [name, value] : makeCharsetTable().listing()) {
        const auto charset = static_cast<std::uint32_t>(value);
        const bool ansi = charset == kAnsiCharset || charset == kDefaultCharset || charset == kOemCharset ||
                          charset == kMacCharset;
        // A set no face claims a code page for is drawn in the ANSI code page.
        const std::uint32_t codePage = codePageOfCharset(ansi ? kAnsiCharset : charset, kDefaultCodePage);
        out << "  " << name << '\t' << value << '\t' << codePageText(codePage)
            << (ansi ? " (the ANSI code page; natively --codepage, default 1252)" : "") << '\n';
    }
    out << "--codepage (the code pages this build reads bytes through):\n";
    const std::vector<std::uint32_t> codePages = knownCodePages();
    std::string row;
    for (const std::uint32_t codePage : codePages) {
        if (row.size() + std::to_string(codePage).size() + 1 > 78) {
            out << " " << row << '\n';
            row.clear();
        }
        row.push_back(' ');
        row += std::to_string(codePage);
    }
    out << " " << row << '\n';
    return kExitOk;
}

}  // namespace morvane
