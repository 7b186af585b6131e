#include "cli/folder_font_export.h"

#include <algorithm>
#include <set>

#include "builder/build_limits.h"
#include "platform/code_pages.h"
#include "cli/file_bytes.h"
#include "common/text.h"
#include "platform/png/png_encoder.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// The export replaces only files it writes, and only plain, writable ones
// (a rename would go past a read-only mark); everything else in the folder
// stays and is named, since the engines read any hex-named image as a glyph.
bool checkExistingFolder(const fs::path& folder, const std::vector<NamedFile>& files,
                         std::vector<std::string>& warnings, std::string* error) {
    std::set<std::string> written;
    std::set<char32_t> writtenCodePoints;
    for (const NamedFile& file : files) {
        written.insert(file.name);
        if (const auto codePoint = glyphCodePointOfName(file.name); codePoint && file.name != kFontInfName) {
            writtenCodePoints.insert(*codePoint);
        }
    }
    std::vector<std::string> others;
    std::vector<std::string> glyphLike;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const fs::file_status status = fs::symlink_status(entry.path(), ec);
        if (written.count(name) != 0) {
            if (!fs::is_regular_file(status)) {
                return fail(error, (folder / name).string() + " is not a plain file and is left alone: nothing was written");
            }
            if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
                return fail(error, (folder / name).string() + " is read-only and is left alone: nothing was written");
            }
            continue;
        }
        const auto codePoint = glyphCodePointOfName(name);
        if (!codePoint) {
            others.push_back(name);
        } else if (writtenCodePoints.count(*codePoint) != 0) {
            glyphLike.push_back(name + " (" + codePointLabel(*codePoint) + ", which the export also writes)");
        } else {
            glyphLike.push_back(name + " (" + codePointLabel(*codePoint) + ")");
        }
    }
    if (ec) {
        return fail(error, "cannot list " + folder.string() + ": " + ec.message());
    }
    std::sort(others.begin(), others.end());
    std::sort(glyphLike.begin(), glyphLike.end());
    if (!glyphLike.empty()) {
        warnings.push_back(folder.string() + " already holds files the export does not write, left as they are; the "
                           "engines read each as a glyph if it is an image: " + listed(glyphLike));
    }
    if (!others.empty()) {
        warnings.push_back(folder.string() + " already holds files the export does not write, left as they are: " +
                           listed(others));
    }
    return true;
}

// The files staged for the folder, once what the folder already holds is
// found fit to stay beside them.
bool stageFolderFont(StagedFolder& staged, const std::string& folder, const std::vector<NamedFile>& files,
                     std::vector<std::string>& warnings, std::string* error) {
    fs::path target(folder);
    if (!target.has_filename()) {
        target = target.parent_path();
    }
    std::error_code ec;
    if (fs::is_directory(fs::status(target, ec)) && !checkExistingFolder(target, files, warnings, error)) {
        return false;
    }
    const bool stagedWell = staged.stage(folder, files, error);
    warnings.insert(warnings.end(), staged.notes().begin(), staged.notes().end());
    return stagedWell;
}

}  // namespace

const std::vector<OptionRule>& folderFontOptionRules() {
    static const std::vector<OptionRule> rules = {{"folder-font", true}, {"pk3", true}, {"font-name", true}};
    return rules;
}

bool readFolderFontTargets(const ParsedOptions& options, FolderFontTargets& targets, std::vector<std::string>& notes,
                           std::string* error) {
    targets.folder = options.value("folder-font");
    targets.pk3 = options.value("pk3");
    for (const char* name : {"folder-font", "pk3", "font-name"}) {
        if (const auto value = options.value(name); value && value->empty()) {
            return fail(error, std::string("--") + name + " needs a value");
        }
    }
    if (const auto name = options.value("font-name")) {
        if (!targets.pk3) {
            return fail(error, "--font-name names the font's folder inside a pk3: it needs --pk3");
        }
        std::string note;
        const auto folderName = folderFontName(*name, error, &note);
        if (!folderName) {
            return false;
        }
        targets.fontName = *folderName;
        if (!note.empty()) {
            notes.push_back(note);
        }
    }
    return true;
}

std::optional<std::vector<NamedFile>> folderFontFiles(const FolderFont& font, std::string* error) {
    std::vector<NamedFile> files;
    files.reserve(font.glyphs.size() + 1);
    static constexpr std::uint8_t kTransparentFirstEntry[] = {0};
    for (const FolderGlyph& glyph : font.glyphs) {
        auto png = encodePng(PngPicture{glyph.width, glyph.height, glyph.indices, font.palette, kTransparentFirstEntry},
                             error);
        if (!png) {
            return std::nullopt;
        }
        files.push_back(NamedFile{glyph.fileName, std::move(*png)});
    }
    const std::string inf = fontInfText(font.inf);
    files.push_back(NamedFile{kFontInfName, std::vector<std::uint8_t>(inf.begin(), inf.end())});
    return files;
}

std::vector<ArchiveEntry> pk3Entries(const std::vector<NamedFile>& files, const std::string& folderName) {
    std::vector<ArchiveEntry> entries;
    for (const std::string& folder : archiveFontFolders(folderName)) {
        for (const NamedFile& file : files) {
            entries.push_back(ArchiveEntry{folder + file.name, &file.bytes});
        }
    }
    return entries;
}

bool PreparedFolderFont::prepare(const GlyphFont& font, const CodePageCharacters& codePage,
                                 const FolderFontTargets& targets, std::vector<std::string>& warnings,
                                 std::string* error) {
    const FolderFont folder = makeFolderFont(font, codePage.characters, codePage.name);
    warnings.insert(warnings.end(), folder.warnings.begin(), folder.warnings.end());
    if (folder.glyphs.empty()) {
        return fail(error, "no glyph of the font stands for a character in " + codePage.name +
                               ": there is no folder font to write");
    }
    const auto files = folderFontFiles(folder, error);
    if (!files) {
        return false;
    }
    const std::string contents = std::to_string(folder.glyphs.size()) + " glyph" +
                                 (folder.glyphs.size() == 1 ? "" : "s") + " and font.inf";
    summary_.clear();
    if (targets.folder) {
        if (!stageFolderFont(folder_, *targets.folder, *files, warnings, error)) {
            return false;
        }
        hasFolder_ = true;
        summary_.push_back(*targets.folder + ": " + contents);
    }
    if (targets.pk3) {
        // Found now, not when the archive is renamed into place after the folder.
        std::error_code ec;
        if (const auto status = fs::status(*targets.pk3, ec); fs::exists(status) && !fs::is_regular_file(status)) {
            folder_.discard();
            return fail(error, "cannot write " + *targets.pk3 + ": it exists and is not a plain file");
        }
        const auto archive = zipArchiveBytes(pk3Entries(*files, targets.fontName), error);
        AtomicFileError fileError{};
        if (!archive || !pk3_.prepare(*targets.pk3, *archive, &fileError)) {
            folder_.discard();
            return archive ? fail(error, replaceFailureMessage(*targets.pk3, fileError, pk3_.reason())) : false;
        }
        hasPk3_ = true;
        pk3Name_ = *targets.pk3;
        std::string folders;
        for (const std::string& name : archiveFontFolders(targets.fontName)) {
            folders += (folders.empty() ? "" : " and ") + name;
        }
        summary_.push_back(*targets.pk3 + ": " + folders + ", " + contents + (folders.find(" and ") != std::string::npos ? " each" : ""));
    }
    return true;
}

bool PreparedFolderFont::commit(std::string* error) {
    committed_ = 0;
    if (hasFolder_ && !folder_.commit(error)) {
        pk3_.discard();
        return false;
    }
    committed_ = hasFolder_ ? 1 : 0;
    AtomicFileError fileError{};
    if (hasPk3_ && !pk3_.commit(&fileError)) {
        return fail(error, replaceFailureMessage(pk3Name_, fileError, pk3_.reason()));
    }
    committed_ += hasPk3_ ? 1 : 0;
    return true;
}

}  // namespace morvane
