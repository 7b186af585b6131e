#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "glyphs/code_page_characters.h"
#include "cli/command_options.h"
#include "common/atomic_file.h"
#include "platform/zip/zip_archive.h"
#include "folderfont/folder_font.h"
#include "glyphs/font_request.h"

namespace morvane {

// Where a folder font goes: a folder, a pk3 archive, or both.
struct FolderFontTargets {
    std::optional<std::string> folder;          // --folder-font DIR
    std::optional<std::string> pk3;             // --pk3 FILE.pk3
    std::string fontName = kDefaultFolderFontName;  // the folder under fonts/ in the pk3

    bool any() const { return folder || pk3; }
};

// --folder-font, --pk3 and --font-name, for build and export.
const std::vector<OptionRule>& folderFontOptionRules();

// Reads those options; false, with the reason in error, on a bad value (an
// empty path, a font name with path characters, --font-name without --pk3).
bool readFolderFontTargets(const ParsedOptions& options, FolderFontTargets& targets, std::vector<std::string>& notes,
                           std::string* error);

// The files of the folder: one PNG per glyph, then font.inf.
std::optional<std::vector<NamedFile>> folderFontFiles(const FolderFont& font, std::string* error);

// The pk3 entries: the files under every folder of archiveFontFolders.
std::vector<ArchiveEntry> pk3Entries(const std::vector<NamedFile>& files, const std::string& folderName);

// Every output of a folder-font export made complete beside its target;
// commit() puts them in place.
class PreparedFolderFont {
public:
    // The folder font of a font whose bytes mean the code page's characters; false,
    // with the reason in error, when it has no glyph to write or a file
    // cannot be made. Warnings say what the folder font cannot carry over.
    bool prepare(const GlyphFont& font, const CodePageCharacters& codePage, const FolderFontTargets& targets,
                 std::vector<std::string>& warnings, std::string* error);
    bool commit(std::string* error);
    // How many of its targets (the folder, the pk3) commit() put in place,
    // also when it failed part way.
    std::size_t committed() const { return committed_; }
    // What was written, a line a target.
    const std::vector<std::string>& summary() const { return summary_; }

private:
    StagedFolder folder_;
    AtomicFile pk3_;
    bool hasFolder_ = false;
    bool hasPk3_ = false;
    std::size_t committed_ = 0;
    std::string pk3Name_;
    std::vector<std::string> summary_;
};

}  // namespace morvane
