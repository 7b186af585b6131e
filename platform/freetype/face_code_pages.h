#pragma once

#include <cstdint>
#include <string>

// FreeType's face (FT_Face points to one), declared here so that code
// without FreeType's headers can ask about a font file.
struct FT_FaceRec_;

namespace morvane {

// The code pages a face claims, as GDI under Wine reads them into fsCsb[0]
// (freetype.c, get_fontsig): the OS/2 table's ulCodePageRange1; for a version
// 0 table, Latin 1 when the first character is below U+0100, else symbol;
// without a range, Latin 1 for a Unicode or Apple Roman character map and
// symbol for a symbol one.
std::uint32_t faceCodePageRange(FT_FaceRec_* face);

// The same for a face in a file; 0 when it cannot be opened.
std::uint32_t fileCodePageRange(const std::string& file, int index);

}  // namespace morvane
