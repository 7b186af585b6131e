/*
 * Works out which code pages a font face covers, as a bit mask, from its OS/2 table where that
 * yields a range and otherwise from the encodings of its character maps. The variant for a file
 * opens the face with a FreeType library of its own and releases both before returning, so no
 * FreeType object outlives the call.
 */
#include "platform/freetype/face_code_pages.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace morvane {
namespace {

constexpr std::uint32_t kLatin1Bit = 1u;
constexpr std::uint32_t kSymbolBit = 1u << 31;

std::uint32_t rangeOfCharacterMaps(FT_Face face) {
    std::uint32_t range = 0;
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        switch (face->charmaps[i]->encoding) {
        case FT_ENCODING_UNICODE:
        case FT_ENCODING_APPLE_ROMAN: range |= kLatin1Bit; break;
        case FT_ENCODING_MS_SYMBOL: range |= kSymbolBit; break;
        default: break;
        }
    }
    return range;
}

}  // namespace

std::uint32_t faceCodePageRange(FT_Face face) {
    std::uint32_t range = 0;
    if (const auto* os2 = static_cast<const TT_OS2*>(::FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->version == 0) {
            FT_UInt glyph = 0;
            // A version 0 table has no code-page fields, so the face's lowest character decides:
            // 0x20 gives Latin 1, 0xF020 gives symbol.
            range = ::FT_Get_First_Char(face, &glyph) < 0x100 ? kLatin1Bit : kSymbolBit;
        } else if (os2->version != 0xFFFFu) {
            range = static_cast<std::uint32_t>(os2->ulCodePageRange1);
        }
    }
    // A missing table, version 0xFFFF and an empty range all arrive here as 0.
    return range != 0 ? range : rangeOfCharacterMaps(face);
}

std::uint32_t fileCodePageRange(const std::string& file, int index) {
    FT_Library library = nullptr;
    if (::FT_Init_FreeType(&library) != 0) {
        return 0;
    }
    std::uint32_t range = 0;
    FT_Face face = nullptr;
    if (::FT_New_Face(library, file.c_str(), index, &face) == 0) {
        range = faceCodePageRange(face);
        ::FT_Done_Face(face);
    }
    ::FT_Done_FreeType(library);
    return range;
}

}  // namespace morvane
