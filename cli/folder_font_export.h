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
#include "outputs/output_overlap.h"
#include "outputs/output_transaction.h"
#include "platform/zip/zip_archive.h"
#include "folderfont/folder_font.h"
#include "glyphs/font_request.h"

namespace morvane {

// --folder-font, --pk3 and --font-name, and --wad and --lump: the outputs
// build and export share.
const std::vector<OptionRule>& folderFontOptionRules();

// Reads those options; false, with the reason in error, on a bad value (an
// empty path, a font name with path characters, --font-name without --pk3).
bool readFolderFontTargets(const ParsedOptions& options, FolderFontTargets& targets, std::vector<std::string>& notes,
                           std::string* error);

// --wad FILE and --lump NAME into targets; false, with the reason in error,
// on an empty value, a name that is no lump name, or --lump without --wad.
bool readWadTarget(const ParsedOptions& options, OutputTargets& targets, std::string* error);

// The outputs by the options that name them, in the order they are
// replaced, for the overlap check.
std::vector<NamedPath> outputPaths(const OutputTargets& targets);

// The files of the folder: one PNG per glyph, then font.inf.
std::optional<std::vector<NamedFile>> folderFontFiles(const FolderFont& font, std::string* error);

// The pk3 entries: the files under every folder of archiveFontFolders.
std::vector<ArchiveEntry> pk3Entries(const std::vector<NamedFile>& files, const std::string& folderName);

// The platform's encoders for the outputs: the preview with each pixel as a
// scale x scale square, the folder font's PNGs, the pk3.
OutputEncoders outputEncoders(std::int32_t previewScale);

}  // namespace morvane
