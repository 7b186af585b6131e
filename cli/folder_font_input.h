#pragma once

#include <optional>
#include <string>

#include "folderfont/folder_font_reader.h"

namespace morvane {

// Whether a command's font operand names a folder font: a folder, or a pk3
// (zip) file, rather than a FON2 file.
bool namesFolderFont(const std::string& path);

// A folder font read from a folder of glyph files (NNNN.png and font.inf,
// subfolders included) or from the folder fonts/NAME/ of a pk3, NAME taken
// as the engines take a font name (lower case, DBIGFONT as bigfont). Every
// size is checked before anything is allocated: the archive, each entry and
// file, each picture, and all of them together. Nothing, with the reason as
// a message ("fonts.pk3: ..."), when it cannot be read.
std::optional<ReadFolderFont> readFolderFontInput(const std::string& path, const std::string& fontName,
                                                  std::string* error);

}  // namespace morvane
