/*
 * Reads a folder font from a directory or from a pk3 or zip archive. Both ways collect font.inf's
 * text and the decoded pictures in one FolderSource, which readFolderFont then turns into the
 * font. Bounds on the size of a file, on the bytes together and on the pixels together are carried
 * through the loops, so a huge input ends in an error instead of filling memory. The functions
 * that report errors write through error without testing it, so it must not be null.
 */
#include "cli/folder_font_input.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "builder/build_limits.h"
#include "common/bounded_read.h"
#include "common/text.h"
#include "folderfont/folder_font.h"
#include "platform/png/png_reader.h"
#include "platform/zip/zip_reader.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Far past any font the builder makes, short of what would exhaust memory.
constexpr std::uint64_t kLargestArchive = std::uint64_t{1} << 30;
// 67,108,864 bytes for one file, on disk or unpacked from an archive. The bound shrinks once less
// than this is left of kMostBytesTogether.
constexpr std::uint64_t kLargestFile = std::uint64_t{64} << 20;
constexpr std::uint64_t kMostFiles = 0x110000;
constexpr std::uint64_t kMostBytesTogether = kGlyphByteBudget * 4;

// Changes the letters A to Z alone, whatever the locale. The length stays the same, which
// archiveSource needs when it cuts a lowered prefix off a name in its original case.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size is compared first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Adds one file of the font's folder: font.inf's text, or a picture decoded
// within what is left of the pixel budget.
bool addFile(const std::string& path, const std::string& bytes, FolderSource& source, std::uint64_t& pixelsLeft,
             std::string* error) {
    // The path is relative to the font's folder, so a font.inf in a subfolder does not match and
    // is handled as a picture.
    if (lowered(path) == kFontInfName) {
        source.fontInf = bytes;
        return true;
    }
    FolderFile file{path, std::nullopt, ""};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // A file that does not decode is no failure here: it is added without a picture and with the
    // reason in problem, for readFolderFont to judge.
    if (auto image = readPng(std::span(data, bytes.size()), kGlyphByteBudget, &file.problem)) {
        // Widened before multiplying: 65536 by 65536 is 4294967296, which 32 bits would turn into
        // 0. readPng is held to the full budget for one picture, and this check applies what the
        // earlier pictures left.
        const std::uint64_t pixels = std::uint64_t(image->width) * image->height;
        if (pixels > pixelsLeft) {
            *error = "the glyphs hold more pixels together than the largest font the builder makes";
            return false;
        }
        pixelsLeft -= pixels;
        file.picture = FolderPicture{image->width, image->height, std::move(image->rgba), std::move(image->indices),
                                     std::move(image->palette), std::move(image->alphas)};
    }
    source.files.push_back(std::move(file));
    return true;
}

std::optional<FolderSource> folderSource(const std::string& folder, std::string* error) {
    FolderSource source;
    source.plainDirectory = true;
    std::uint64_t pixelsLeft = kGlyphByteBudget;
    std::uint64_t bytesLeft = kMostBytesTogether;
    std::error_code failure;
    std::vector<fs::path> paths;
    // The calls that take failure report errors through it instead of throwing. An error while
    // stepping also ends the walk.
    for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->is_regular_file(failure)) {
            paths.push_back(it->path());
        }
        if (paths.size() > kMostFiles) {
            *error = folder + ": more files than any font has characters";
            return std::nullopt;
        }
    }
    // The loop stops both at the folder's end and at an error; failure tells the two apart.
    if (failure) {
        *error = "cannot read the folder " + folder + ": " + failure.message();
        return std::nullopt;
    }
    // The order in which a directory is listed is unspecified, so sorting gives the same order of
    // files on each run.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        // generic_string separates with forward slashes on every platform, as the names in an
        // archive do.
        const std::string inside = path.lexically_relative(folder).generic_string();
        const BoundedRead read = readFileUpTo(path.string(), std::min(kLargestFile, bytesLeft));
        if (read.status != ReadStatus::ok) {
            *error = describeReadFailure(read.status, path.string(), std::min(kLargestFile, bytesLeft),
                                         "more than a glyph file of any font");
            return std::nullopt;
        }
        // Cannot go below zero, because the read was bounded by bytesLeft. With 10 MiB left, the
        // next file may hold 10 MiB and not the usual 64.
        bytesLeft -= read.bytes.size();
        if (!addFile(inside, read.bytes, source, pixelsLeft, error)) {
            return std::nullopt;
        }
    }
    return source;
}

// The pk3's fonts/NAME/ entries, else those of one filter/GAME/fonts/NAME/.
std::vector<const ZipEntry*> fontEntries(const std::vector<ZipEntry>& entries, const std::string& folderName,
                                         std::string& prefixFound) {
    // Entry names are lowered before they are compared, so folderName has to be in lower case
    // already.
    const std::string plain = "fonts/" + folderName + "/";
    std::vector<const ZipEntry*> found;
    // The filter/ folders are searched only when the first pass found no entry under the plain
    // folder.
    for (const bool filtered : {false, true}) {
        for (const ZipEntry& entry : entries) {
            const std::string name = lowered(entry.name);
            std::size_t at = 0;
            if (filtered) {
                // The search starts at 7, just past "filter/". For "filter/doom/fonts/big/a.png"
                // it finds the slash at 11, at becomes 12, and the text from there is compared
                // with "fonts/big/".
                if (name.rfind("filter/", 0) != 0 || (at = name.find('/', 7)) == std::string::npos) {
                    continue;
                }
                ++at;
            }
            const std::string prefix = name.substr(0, at) + plain;
            // Skips other folders, entries that are folders themselves, and matches under a
            // different prefix than the first one found. That keeps the glyphs of two games from
            // mixing, and it needs prefixFound to be empty at the start.
            if (name.compare(at, plain.size(), plain) != 0 || endsWith(name, "/") ||
                (!prefixFound.empty() && prefix != prefixFound)) {
                continue;
            }
            prefixFound = prefix;
            // Points into entries, which must stay alive and unchanged while the result is in use.
            found.push_back(&entry);
        }
        if (!found.empty()) {
            break;
        }
    }
    return found;
}

std::optional<FolderSource> archiveSource(const std::string& fileName, const std::string& folderName,
                                          std::string* error) {
    const BoundedRead read = readFileUpTo(fileName, kLargestArchive);
    if (read.status != ReadStatus::ok) {
        *error = describeReadFailure(read.status, fileName, kLargestArchive, "more than any font archive");
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(read.bytes.data());
    // A view of read.bytes, from which the entries are unpacked below, so read has to last until
    // the loop is done.
    const std::span archive(data, read.bytes.size());
    std::string problem;
    const auto entries = zipDirectory(archive, &problem);
    if (!entries) {
        *error = fileName + ": " + problem;
        return std::nullopt;
    }
    std::string prefix;
    const std::vector<const ZipEntry*> wanted = fontEntries(*entries, folderName, prefix);
    if (wanted.empty()) {
        *error = fileName + ": no folder fonts/" + folderName + "/ in the archive (--font-name chooses the font)";
        return std::nullopt;
    }
    FolderSource source;
    std::uint64_t pixelsLeft = kGlyphByteBudget;
    std::uint64_t bytesLeft = kMostBytesTogether;
    for (const ZipEntry* entry : wanted) {
        // The unpacked size is bounded as well, since a small archive can hold entries that grow
        // very large.
        auto bytes = zipEntryBytes(archive, *entry, std::min(kLargestFile, bytesLeft), &problem);
        if (!bytes) {
            *error = fileName + ": " + problem;
            return std::nullopt;
        }
        bytesLeft -= bytes->size();
        // prefix is in lower case and the entry's name may not be, but their lengths agree, so the
        // cut leaves the path inside the font's folder with its original case.
        const std::string inside = entry->name.substr(prefix.size());
        if (!addFile(inside, std::string(bytes->begin(), bytes->end()), source, pixelsLeft, error)) {
            *error = fileName + ": " + *error;
            return std::nullopt;
        }
    }
    return source;
}

}  // namespace

bool namesFolderFont(const std::string& path) {
    std::error_code failure;
    // With failure passed in, a path that cannot be examined counts as no directory instead of
    // throwing. For files the ending alone decides, in any case: "FONT.PK3" is accepted whether or
    // not it exists.
    return fs::is_directory(path, failure) || endsWith(lowered(path), ".pk3") || endsWith(lowered(path), ".zip");
}

std::optional<ReadFolderFont> readFolderFontInput(const std::string& path, const std::string& fontName,
                                                  std::string* error) {
    std::error_code failure;
    const bool folder = fs::is_directory(path, failure);
    std::optional<FolderSource> source;
    // fontName matters only for an archive, which may hold several fonts; for a directory it is
    // not even checked.
    if (folder) {
        source = folderSource(path, error);
    } else {
        std::string problem;
        const auto name = folderFontName(fontName, &problem);
        if (!name) {
            *error = "--font-name: " + problem;
            return std::nullopt;
        }
        source = archiveSource(path, *name, error);
    }
    if (!source) {
        return std::nullopt;
    }
    // Only a directory can come out empty, as archiveSource already refuses an archive without
    // matching entries. A directory whose files all failed to decode passes, because those are
    // kept in files.
    if (folder && source->files.empty() && !source->fontInf) {
        *error = "cannot read " + path + ": it is a folder with no glyph files and no font.inf";
        return std::nullopt;
    }
    std::string problem;
    auto font = readFolderFont(*source, &problem);
    if (!font) {
        *error = path + ": " + problem;
    }
    return font;
}

}  // namespace morvane
