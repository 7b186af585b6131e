#include "cli/folder_font_export.h"

#include <algorithm>
#include <random>
#include <set>

#include "builder/build_limits.h"
#include "cli/code_pages.h"
#include "cli/file_bytes.h"
#include "cli/palette_png.h"
#include "engines/engine_text.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

bool writeWholeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// A new, empty folder with a name of its own beside the target:
// ".NAME.morvane-123456789.tmp" in the folder that holds it.
fs::path makeStagingFolder(const fs::path& parent, const fs::path& leaf) {
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = ".";
        name += leaf.string();
        name += ".morvane-";
        name += std::to_string(generator() % 1000000000u);
        name += ".tmp";
        const fs::path candidate = parent / name;
        std::error_code ec;
        if (fs::create_directory(candidate, ec) && !ec) {
            return candidate;
        }
    }
    return {};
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

// A second link to the file where the file system has them (FAT has none):
// else a copy of its bytes, which is all a rollback puts back.
bool keepCopy(const fs::path& file, const fs::path& copy, std::error_code& ec) {
    fs::create_hard_link(file, copy, ec);
    if (!ec) {
        return true;
    }
    ec.clear();
    return fs::copy_file(file, copy, ec) && !ec;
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
    if (targets.pk3) {
        if (const auto why = zipArchivesUnavailable()) {
            return fail(error, "--pk3: " + *why);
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
    for (const FolderGlyph& glyph : font.glyphs) {
        auto png = encodePalettePng(glyph.width, glyph.height, glyph.indices, font.palette, error);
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

std::error_code renamePath(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
}

StagedFolder::~StagedFolder() { discard(); }

void StagedFolder::discard() {
    if (!staging_.empty()) {
        std::error_code ignored;
        fs::remove_all(staging_, ignored);
        staging_.clear();
    }
}

bool StagedFolder::stage(const std::string& folder, const std::vector<NamedFile>& files,
                         std::vector<std::string>& warnings, std::string* error) {
    discard();
    fs::path target(folder);
    if (!target.has_filename()) {
        target = target.parent_path();  // "fonts/bigfont/" is the folder fonts/bigfont
    }
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    targetExists_ = fs::exists(status);
    fs::path parent;
    if (targetExists_) {
        if (!fs::is_directory(status)) {
            return fail(error, folder + " exists and is not a folder");
        }
        if (!checkExistingFolder(target, files, warnings, error)) {
            return false;
        }
        // Beside the folder itself, where a link to it points: renames stay on one file system.
        parent = fs::canonical(target, ec).parent_path();
    } else {
        parent = fs::absolute(target, ec).parent_path();
        if (ec || !fs::is_directory(parent, ec)) {
            return fail(error, "cannot make " + folder + ": the folder " + parent.string() +
                                   " that would hold it does not exist");
        }
    }
    staging_ = ec ? fs::path() : makeStagingFolder(parent, fs::absolute(target, ec).filename());
    if (staging_.empty()) {
        return fail(error, "cannot make a temporary folder in " + parent.string() + " for " + folder);
    }
    names_.clear();
    for (const NamedFile& file : files) {
        if (!writeWholeFile(staging_ / file.name, file.bytes)) {
            discard();
            return fail(error, "cannot write " + file.name + " for " + folder + " into " + parent.string());
        }
        names_.push_back(file.name);
    }
    target_ = target;
    return true;
}

bool StagedFolder::commit(std::string* error, RenamePath rename) {
    if (staging_.empty()) {
        return fail(error, "nothing to write");
    }
    if (!targetExists_) {
        if (const std::error_code ec = rename(staging_, target_)) {
            discard();
            return fail(error, "cannot put the new folder in place as " + target_.string() + ": " + ec.message());
        }
        staging_.clear();
        return true;
    }
    return moveIntoExistingFolder(error, rename);
}

// Each file replaces its namesake in one rename; the file it replaces is
// kept (a second link, or a copy) until every file is in, so that a failure
// can put the folder back as it was.
bool StagedFolder::moveIntoExistingFolder(std::string* error, RenamePath rename) {
    const fs::path kept = staging_ / "replaced";
    std::error_code ec;
    if (!fs::create_directory(kept, ec) || ec) {
        discard();
        return fail(error, "cannot make a temporary folder beside " + target_.string() + ": nothing was written");
    }
    std::vector<std::pair<std::string, bool>> moved;  // name, whether it replaced a file
    std::string problem;
    for (const std::string& name : names_) {
        const fs::path destination = target_ / name;
        const bool replaces = fs::exists(fs::symlink_status(destination, ec));
        if (replaces && !keepCopy(destination, kept / name, ec)) {
            problem = "cannot keep " + destination.string() + " while replacing it: " + ec.message();
            break;
        }
        if (const std::error_code moveError = rename(staging_ / name, destination)) {
            problem = "cannot move " + name + " into " + target_.string() + ": " + moveError.message();
            break;
        }
        moved.emplace_back(name, replaces);
    }
    if (problem.empty()) {
        discard();
        return true;
    }
    bool restored = true;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const fs::path destination = target_ / it->first;
        if (it->second) {
            restored = !rename(kept / it->first, destination) && restored;
        } else {
            restored = fs::remove(destination, ec) && !ec && restored;
        }
    }
    if (!restored) {
        const std::string keptText = kept.string();
        staging_.clear();  // it holds the only copies of what the folder held
        return fail(error, problem + "; " + target_.string() +
                               " could not be put back wholly: the files it held are kept in " + keptText);
    }
    discard();
    return fail(error, problem + "; " + target_.string() + " is left as it was");
}

bool PreparedFolderFont::prepare(const Fon2File& font, const CodePageCharacters& codePage,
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
        if (!folder_.stage(*targets.folder, *files, warnings, error)) {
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

bool prepareBuiltFolderFont(const GlyphFont& font, const CodePageCharacters& codePage,
                            const FolderFontTargets& targets, PreparedFolderFont& prepared,
                            std::vector<std::string>& warnings, std::string* error) {
    if (const auto problem = fon2Problem(font)) {
        return fail(error, describeFon2Error(*problem));
    }
    // Read back from the FON2 bytes themselves, so both fonts hold the very same glyphs.
    std::string problem;
    const auto fon2 = readFon2(fon2Bytes(font), kGlyphByteBudget, &problem);
    if (!fon2) {
        return fail(error, "cannot read back the built font: " + problem);
    }
    return prepared.prepare(*fon2, codePage, targets, warnings, error);
}

}  // namespace morvane
