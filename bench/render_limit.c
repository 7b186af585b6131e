/* The least a process can do for the work morvane-cli build --font-file does:
 * open the font file with FreeType, set the same pixel size and render the
 * same characters to 8-bit bitmaps. compare.sh times it as a whole process
 * beside morvane-cli; what morvane-cli costs beyond it is its own work.
 *
 * Usage: morvane-render-limit FONT-FILE EM CHARACTERS...
 *   EM           the em size in pixels
 *   CHARACTERS   Unicode code points, each N or a range FIRST_LAST (otf2bdf's
 *                notation: "32_126 1025 1105 1040_1103")
 *
 * Exit status 0 when every glyph rendered, 1 otherwise; it prints nothing
 * but errors. */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>
#include <stdlib.h>

static int parseRange(const char* text, unsigned long* first, unsigned long* last) {
    char* end = NULL;
    *first = strtoul(text, &end, 10);
    if (end == text) {
        return 0;
    }
    *last = *first;
    if (*end == '_') {
        const char* second = end + 1;
        *last = strtoul(second, &end, 10);
        if (end == second) {
            return 0;
        }
    }
    return *end == '\0' && *first <= *last && *last <= 0x10FFFF;
}

static int renderRange(FT_Face face, unsigned long first, unsigned long last, unsigned long* inked) {
    for (unsigned long c = first; c <= last; ++c) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
            fprintf(stderr, "morvane-render-limit: U+%04lX does not render\n", c);
            return 0;
        }
        /* Read the bitmap, as a program that uses it would. */
        const FT_Bitmap* bitmap = &face->glyph->bitmap;
        for (unsigned row = 0; row < bitmap->rows; ++row) {
            const unsigned char* line = bitmap->buffer + (long)row * bitmap->pitch;
            for (unsigned x = 0; x < bitmap->width; ++x) {
                *inked += line[x] != 0;
            }
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: morvane-render-limit FONT-FILE EM CHARACTERS...\n");
        return 2;
    }
    const long em = strtol(argv[2], NULL, 10);
    if (em <= 0 || em > 65535) {
        fprintf(stderr, "morvane-render-limit: bad em size %s\n", argv[2]);
        return 2;
    }
    FT_Library library = NULL;
    FT_Face face = NULL;
    int ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, argv[1], 0, &face) == 0 &&
             FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em) == 0;
    if (!ok) {
        fprintf(stderr, "morvane-render-limit: cannot open %s at %ld pixels\n", argv[1], em);
    }
    unsigned long inked = 0;
    for (int i = 3; ok && i < argc; ++i) {
        unsigned long first = 0;
        unsigned long last = 0;
        if (!parseRange(argv[i], &first, &last)) {
            fprintf(stderr, "morvane-render-limit: bad character range %s\n", argv[i]);
            ok = 0;
            break;
        }
        ok = renderRange(face, first, last, &inked);
    }
    if (face != NULL) {
        FT_Done_Face(face);
    }
    if (library != NULL) {
        FT_Done_FreeType(library);
    }
    return ok && inked > 0 ? 0 : 1;
}
