/* The least work that writes the FON2 file morvane-cli build writes, for
 * compare.sh to time beside it: the same font file, pixel size and load
 * flags, coverage rendered straight into one reused canvas as palette
 * indices (one table from coverage to index), the same run-length packets,
 * and one write of the whole file. compare.sh checks with cmp that both
 * write the same bytes.
 *
 * It does only what the compared work needs: an upright face at a weight it
 * has (no synthetic bold or italic), not fixed-pitch, Cyrillic among its
 * code pages, no kerning, no filters. Each glyph is drawn whole, as
 * morvane-cli's surface grows to hold every cell.
 *
 * Usage: morvane-fon2-limit SOURCE HEIGHTS OUTPUT MAP...
 *   SOURCE   a font file, or face:FAMILY to ask fontconfig for the bold
 *            upright face of FAMILY first, as morvane-cli build --face does
 *   HEIGHTS  CreateFontW heights (above 0 the cell, below 0 the em),
 *            comma-separated: one font each, from the same opened face
 *   OUTPUT   the file written; with several heights, OUTPUT-1.fon2,
 *            OUTPUT-2.fon2, ... in the order given
 *   MAP      the font's codes and their characters: CODE:CHAR or
 *            FIRST_LAST:CHAR (codes FIRST..LAST draw CHAR, CHAR + 1, ...);
 *            CHAR - for codes that draw the face's missing glyph
 *
 * Exit status 0 when every file was written, 1 otherwise, 2 on bad usage. */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kInk = 0xE0, kMaxPacket = 128, kRussianCodePageBit = 1u << 2 };

static const FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;

static const uint8_t kGamePalette[768] = {
#include "game_palette.inc"
};

/* ---- the font's characters -------------------------------------------- */

typedef struct {
    int count;
    uint8_t codes[256];
    FT_UInt glyphs[256]; /* the glyph each code draws */
} CharacterSet;

static int addMapping(const char* text, FT_Face face, CharacterSet* set, uint8_t* seen) {
    char* end = NULL;
    long first = strtol(text, &end, 10);
    long last = first;
    if (*end == '_') {
        last = strtol(end + 1, &end, 10);
    }
    if (*end != ':' || first < 1 || last > 255 || first > last) {
        return 0;
    }
    const char* character = end + 1;
    long start = -1;
    if (strcmp(character, "-") != 0) {
        start = strtol(character, &end, 10);
        if (*end != '\0' || start < 0) {
            return 0;
        }
    }
    for (long code = first; code <= last; ++code) {
        if (seen[code]) {
            return 0;
        }
        seen[code] = 1;
        set->glyphs[code] = start < 0 ? 0 : FT_Get_Char_Index(face, (FT_ULong)(start + code - first));
    }
    return 1;
}

static void sortCodes(CharacterSet* set, const uint8_t* seen) {
    FT_UInt byCode[256];
    memcpy(byCode, set->glyphs, sizeof byCode);
    set->count = 0;
    for (int code = 1; code < 256; ++code) {
        if (seen[code]) {
            set->codes[set->count] = (uint8_t)code;
            set->glyphs[set->count] = byCode[code];
            ++set->count;
        }
    }
}

/* ---- GDI's cell metrics (platform/freetype/gdi_metrics.cpp) ------------- */

typedef struct {
    int64_t ascent;
    int64_t descent;
} VerticalUnits;

static VerticalUnits verticalUnits(FT_Face face) {
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    if (os2 != NULL && os2->version != 0xFFFFu) {
        int64_t descent = llabs((int16_t)os2->usWinDescent);
        if (os2->usWinAscent + descent != 0) {
            return (VerticalUnits){os2->usWinAscent, descent};
        }
    }
    const TT_HoriHeader* hhea = (const TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    if (hhea != NULL && hhea->Ascender - hhea->Descender != 0) {
        return (VerticalUnits){hhea->Ascender, -(int64_t)hhea->Descender};
    }
    return (VerticalUnits){face->ascender, -(int64_t)face->descender};
}

static uint32_t pixelsPerEm(FT_Face face, int32_t height) {
    int64_t ppem = -(int64_t)height;
    if (height > 0) {
        const VerticalUnits units = verticalUnits(face);
        const int64_t cell = units.ascent + units.descent;
        ppem = cell > 0 ? ((2 * (int64_t)height + 1) * face->units_per_EM - 1) / (2 * cell) : height;
    }
    return ppem < 1 ? 1 : ppem > 0xFFFF ? 0xFFFF : (uint32_t)ppem;
}

typedef struct {
    int32_t ascent;
    int32_t lineHeight;
} CellMetrics;

static CellMetrics cellMetrics(FT_Face face) {
    /* 16.16 pixels per unit rounded as MulDiv rounds, units straight to pixels. */
    const int64_t product = (int64_t)face->size->metrics.y_ppem << 16;
    const FT_Fixed perUnit = (FT_Fixed)((product + face->units_per_EM / 2) / face->units_per_EM);
    const VerticalUnits units = verticalUnits(face);
    const int32_t ascent = (int32_t)FT_MulFix((FT_Long)units.ascent, perUnit);
    const int32_t descent = (int32_t)FT_MulFix((FT_Long)units.descent, perUnit);
    return (CellMetrics){ascent, ascent + descent};
}

/* ---- coverage to palette index (glyph_raster.cpp, glyph.cpp) ------------ */

static uint8_t shadeIndex(uint32_t grey) {
    double sum = 0.7154 * grey + 0.2125 * grey;
    sum += 0.0721 * grey;
    const uint8_t luminance = (uint8_t)sum;
    return luminance == 0 ? 0 : (uint8_t)(111 - luminance / 8);
}

static void makeCoverageTable(uint8_t table[256]) {
    /* Coverage cut to 17 levels, levels 0 and 1 left out, the rest on Wine's
     * gamma ramp, scaled to the ink on black. */
    static const uint8_t ramp[17] = {0,    0x4d, 0x68, 0x7c, 0x8c, 0x9a, 0xa7, 0xb2, 0xbd,
                                     0xc7, 0xd0, 0xd9, 0xe1, 0xe9, 0xf0, 0xf8, 0xff};
    for (uint32_t coverage = 0; coverage < 256; ++coverage) {
        const uint32_t level = coverage * 17 / 256;
        table[coverage] = level <= 1 ? 0 : shadeIndex(level >= 16 ? kInk : ramp[level] * kInk / 255);
    }
}

/* ---- drawing ---------------------------------------------------------- */

typedef struct {
    /* Palette indices, row 0 on top, `stride` a row: one glyph's cell, the
     * font's glyph height of rows. All zeros between glyphs. */
    uint8_t* pixels;
    size_t capacity;
    int32_t stride, rows;
    uint8_t coverageIndex[256];
    /* The clip box in canvas columns and rows (bottom, right exclusive). */
    int32_t left, top, right, bottom;
    uint8_t* bits; /* a bilevel glyph's own bitmap, reused */
    size_t bitsSize;
} Canvas;

/* Makes the canvas hold a cell of width x rows. It is all zeros between
 * glyphs, so a larger one starts anew and the rows may change their stride. */
static int fitCell(Canvas* canvas, int32_t width, int32_t rows) {
    if (width <= canvas->stride && rows <= canvas->rows) {
        return 1;
    }
    const int32_t stride = width > canvas->stride ? width : canvas->stride;
    const int32_t height = rows > canvas->rows ? rows : canvas->rows;
    const size_t size = (size_t)stride * (size_t)height;
    if (size > canvas->capacity) {
        free(canvas->pixels);
        canvas->pixels = calloc(size, 1);
        canvas->capacity = canvas->pixels != NULL ? size : 0;
        if (canvas->pixels == NULL) {
            canvas->stride = canvas->rows = 0;
            return 0;
        }
    }
    canvas->stride = stride;
    canvas->rows = height;
    return 1;
}

static void drawSpans(int y, int count, const FT_Span* spans, void* user) {
    Canvas* canvas = (Canvas*)user;
    const int32_t row = canvas->rows - 1 - y;
    if (row < canvas->top || row >= canvas->bottom) {
        return;
    }
    uint8_t* line = canvas->pixels + (size_t)row * (size_t)canvas->stride;
    for (int i = 0; i < count; ++i) {
        int32_t begin = spans[i].x < canvas->left ? canvas->left : spans[i].x;
        int32_t end = spans[i].x + spans[i].len > canvas->right ? canvas->right : spans[i].x + spans[i].len;
        if (begin < end) {
            memset(line + begin, canvas->coverageIndex[spans[i].coverage], (size_t)(end - begin));
        }
    }
}

/* Bilevel glyphs are drawn as GDI under Wine draws them: into a bitmap of
 * the glyph's own box cut at the cell's top, whose size the rasteriser's
 * dropout control depends on. */
static int drawBilevel(FT_Outline* outline, FT_Library library, const FT_BBox* box, const FT_BBox* clip,
                       Canvas* canvas) {
    const FT_BBox area = {box->xMin, box->yMin, box->xMax, box->yMax < clip->yMax ? box->yMax : clip->yMax};
    if (area.xMax - area.xMin > 1024 || area.yMax - area.yMin > 1024) {
        return 0; /* morvane-cli draws these into its canvas's bit plane: not done here */
    }
    const FT_Pos pitch = (area.xMax - area.xMin + 7) / 8;
    const size_t size = (size_t)(pitch * (area.yMax - area.yMin));
    if (size > canvas->bitsSize) {
        free(canvas->bits);
        canvas->bits = malloc(size);
        canvas->bitsSize = canvas->bits != NULL ? size : 0;
        if (canvas->bits == NULL) {
            return 0;
        }
    }
    memset(canvas->bits, 0, size);
    FT_Bitmap bitmap = {0};
    bitmap.rows = (unsigned)(area.yMax - area.yMin);
    bitmap.width = (unsigned)(area.xMax - area.xMin);
    bitmap.pitch = (int)pitch;
    bitmap.buffer = canvas->bits;
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    FT_Outline_Translate(outline, -area.xMin * 64, -area.yMin * 64);
    FT_Outline_Get_Bitmap(library, outline, &bitmap);
    const uint8_t ink = canvas->coverageIndex[255];
    for (FT_Pos y = clip->yMin; y < clip->yMax; ++y) {
        const uint8_t* bitRow = canvas->bits + (area.yMax - 1 - y) * pitch;
        uint8_t* line = canvas->pixels + (size_t)(canvas->rows - 1 - y) * (size_t)canvas->stride;
        for (FT_Pos x = clip->xMin; x < clip->xMax; ++x) {
            const FT_Pos bit = x - area.xMin;
            if (bitRow[bit >> 3] & (0x80 >> (bit & 7))) {
                line[x] = ink;
            }
        }
    }
    return 1;
}

/* Draws the loaded glyph with its origin at (1, 1 + ascent), as the builder
 * draws every character, into its cell of width x height; sets the canvas's
 * clip box (empty: nothing drawn). */
static int drawGlyph(FT_GlyphSlot slot, int32_t ascent, int32_t width, int32_t height, int bilevel, Canvas* canvas) {
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return 1;
    }
    const FT_Glyph_Metrics* m = &slot->metrics;
    const FT_Pos shiftX = 1;
    const FT_Pos shiftY = canvas->rows - (1 + ascent);
    const FT_BBox box = {(m->horiBearingX >> 6) + shiftX, ((m->horiBearingY - m->height) >> 6) + shiftY,
                         ((m->horiBearingX + m->width + 63) >> 6) + shiftX, ((m->horiBearingY + 63) >> 6) + shiftY};
    /* Nothing above the cell's top row, nothing outside the cell: what
     * morvane-cli's larger surface holds beyond it is never read. */
    const FT_Pos cellBottom = canvas->rows - height;
    FT_BBox clip = {box.xMin < 0 ? 0 : box.xMin, box.yMin < cellBottom ? cellBottom : box.yMin, box.xMax, box.yMax};
    if (clip.xMax > width) clip.xMax = width;
    if (clip.yMax > canvas->rows - 1) clip.yMax = canvas->rows - 1;
    if (clip.xMin >= clip.xMax || clip.yMin >= clip.yMax) {
        return 1;
    }
    canvas->left = (int32_t)clip.xMin;
    canvas->right = (int32_t)clip.xMax;
    canvas->top = (int32_t)(canvas->rows - clip.yMax);
    canvas->bottom = (int32_t)(canvas->rows - clip.yMin);
    FT_Outline_Translate(&slot->outline, shiftX * 64, shiftY * 64);
    if (bilevel) {
        return drawBilevel(&slot->outline, slot->library, &box, &clip, canvas);
    }
    FT_Raster_Params params = {0};
    params.source = &slot->outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = drawSpans;
    params.user = canvas;
    params.clip_box = clip;
    return FT_Outline_Render(slot->library, &slot->outline, &params) == 0;
}

static void clearDrawn(Canvas* canvas) {
    for (int32_t row = canvas->top; row < canvas->bottom; ++row) {
        memset(canvas->pixels + (size_t)row * (size_t)canvas->stride + canvas->left, 0,
               (size_t)(canvas->right - canvas->left));
    }
}

/* ---- run-length packets (fon2/row_encoder.cpp's rules) ------------------ */

typedef struct {
    uint8_t* bytes;
    size_t size;
    size_t capacity;
} Output;

static int reserve(Output* out, size_t more) {
    if (out->size + more <= out->capacity) {
        return 1;
    }
    size_t capacity = out->capacity ? out->capacity : 1 << 16;
    while (capacity < out->size + more) {
        capacity *= 2;
    }
    uint8_t* bytes = realloc(out->bytes, capacity);
    if (bytes == NULL) {
        return 0;
    }
    out->bytes = bytes;
    out->capacity = capacity;
    return 1;
}

typedef struct {
    uint8_t* at;
    uint8_t literal[kMaxPacket];
    size_t pending;
} Packets;

static void flushLiteral(Packets* p) {
    if (p->pending == 0) {
        return;
    }
    *p->at++ = (uint8_t)(p->pending - 1);
    memcpy(p->at, p->literal, p->pending);
    p->at += p->pending;
    p->pending = 0;
}

static void repeat(Packets* p, size_t count, uint8_t byte) {
    p->at[0] = (uint8_t)(257 - count);
    p->at[1] = byte;
    p->at += 2;
}

/* A run with no literal pending: repeats of at most 128, and a last single
 * byte left to start the next literal. */
static void runAlone(Packets* p, uint8_t byte, size_t length) {
    for (; length > kMaxPacket; length -= kMaxPacket) {
        repeat(p, kMaxPacket, byte);
    }
    if (length == 1) {
        p->literal[p->pending++] = byte;
    } else {
        repeat(p, length, byte);
    }
}

/* Single bytes and pairs join the literal (a pair that would start it
 * repeats), three or more equal bytes end it; a literal is cut at 128. */
static void addRun(Packets* p, uint8_t byte, size_t length) {
    if (length == 1) {
        if (p->pending == kMaxPacket) {
            flushLiteral(p);
        }
        p->literal[p->pending++] = byte;
    } else if (p->pending == 0) {
        runAlone(p, byte, length);
    } else if (length == 2 && p->pending + 2 <= kMaxPacket) {
        p->literal[p->pending++] = byte;
        p->literal[p->pending++] = byte;
    } else if (length >= 3 && p->pending + 3 <= kMaxPacket) {
        flushLiteral(p);
        runAlone(p, byte, length);
    } else {
        const size_t joining = kMaxPacket - p->pending;
        memset(p->literal + p->pending, byte, joining);
        p->pending = kMaxPacket;
        flushLiteral(p);
        runAlone(p, byte, length - joining);
    }
}

/* The end of the run of `byte` from `from` on, before `end`: eight bytes at
 * a time, as glyph rows are mostly long runs of one index. */
static size_t runEnd(const uint8_t* row, size_t from, size_t end, uint8_t byte) {
    const uint64_t pattern = 0x0101010101010101ull * byte;
    size_t j = from;
    while (j + 8 <= end) {
        uint64_t word;
        memcpy(&word, row + j, sizeof word);
        const uint64_t differ = word ^ pattern;
        if (differ != 0) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return j + (size_t)__builtin_ctzll(differ) / 8;
#else
            break;
#endif
        }
        j += 8;
    }
    while (j < end && row[j] == byte) {
        ++j;
    }
    return j;
}

/* The packets of a row of `width` bytes whose first `drawn` are `row` and
 * the rest zeros. */
static void encodeRow(const uint8_t* row, size_t drawn, size_t width, Output* out) {
    Packets p = {out->bytes + out->size, {0}, 0};
    size_t tail = width - drawn;
    size_t i = 0;
    while (i < drawn) {
        const uint8_t byte = row[i];
        const size_t j = runEnd(row, i + 1, drawn, byte);
        size_t length = j - i;
        if (j == drawn && byte == 0) {
            length += tail; /* the zeros after the drawn part */
            tail = 0;
        }
        addRun(&p, byte, length);
        i = j;
    }
    if (tail > 0) {
        addRun(&p, 0, tail);
    }
    flushLiteral(&p);
    out->size = (size_t)(p.at - out->bytes);
}

/* ---- one font ----------------------------------------------------------- */

static void putU16(uint8_t* at, unsigned value) {
    at[0] = (uint8_t)(value & 0xFF);
    at[1] = (uint8_t)(value >> 8);
}

static int writeFile(const char* name, const Output* out) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return 0;
    }
    const int ok = write(fd, out->bytes, out->size) == (ssize_t)out->size;
    return close(fd) == 0 && ok;
}

static size_t headBytes(int32_t first, int32_t last) { return 12 + 2 * (size_t)(last - first + 1) + sizeof kGamePalette; }

static int startFile(int32_t glyphHeight, int32_t first, int32_t last, Output* out) {
    out->size = 0;
    if (!reserve(out, headBytes(first, last))) {
        return 0;
    }
    uint8_t* head = out->bytes;
    memcpy(head, "FON2", 4);
    putU16(head + 4, (unsigned)glyphHeight);
    head[6] = (uint8_t)first;
    head[7] = (uint8_t)last;
    head[8] = 0;    /* a width for every code follows */
    head[9] = 0;    /* shading type */
    head[10] = 255; /* 256 palette entries */
    head[11] = 0;   /* no kerning */
    memset(head + 12, 0, 2 * (size_t)(last - first + 1)); /* codes not in the set */
    memcpy(head + headBytes(first, last) - sizeof kGamePalette, kGamePalette, sizeof kGamePalette);
    out->size = headBytes(first, last);
    return 1;
}

/* The drawn glyph's rows as packets; rows off the drawing are all zeros. */
static int encodeGlyph(const Canvas* canvas, size_t width, int32_t glyphHeight, Output* out) {
    uint8_t zeroRow[2 * (65535 / kMaxPacket + 1)];
    Output zeros = {zeroRow, 0, sizeof zeroRow};
    encodeRow(NULL, 0, width, &zeros);
    const int32_t top = canvas->top;
    const int32_t bottom = canvas->bottom;
    const size_t drawnRows = bottom > top ? (size_t)(bottom - top) : 0;
    if (!reserve(out, (size_t)glyphHeight * zeros.size + drawnRows * (width + width / kMaxPacket + 2))) {
        return 0;
    }
    for (int32_t row = 0; row < glyphHeight; ++row) {
        if (row >= top && row < bottom) {
            encodeRow(canvas->pixels + (size_t)row * (size_t)canvas->stride, width, width, out);
        } else {
            memcpy(out->bytes + out->size, zeros.bytes, zeros.size);
            out->size += zeros.size;
        }
    }
    return 1;
}

static int32_t loadedWidth(FT_Face face) { return (int32_t)((face->glyph->metrics.horiAdvance + 63) >> 6) + 1; }

static int buildFont(FT_Face face, int32_t height, const CharacterSet* set, Canvas* canvas, Output* out) {
    const uint32_t ppem = pixelsPerEm(face, height);
    if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0) {
        return 0;
    }
    const CellMetrics cell = cellMetrics(face);
    const FT_Int gasp = FT_Get_Gasp(face, ppem);
    const int bilevel = gasp != FT_GASP_NO_TABLE && (gasp & FT_GASP_DO_GRAY) == 0;
    const int32_t glyphHeight = cell.lineHeight + 1;
    const int32_t first = set->codes[0];
    const int32_t last = set->codes[set->count - 1];
    if (!startFile(glyphHeight, first, last, out)) {
        return 0;
    }
    /* GDI measures with grey hinting: a grey glyph is drawn from the load
     * that measured it; bilevel glyphs are all measured first and then all
     * loaded with bilevel hinting, so the hinting mode changes twice. */
    int32_t widths[256];
    if (bilevel) {
        for (int i = 0; i < set->count; ++i) {
            widths[i] = FT_Load_Glyph(face, set->glyphs[i], kLoadFlags) == 0 ? loadedWidth(face) : 1;
        }
    }
    const FT_Int32 drawFlags = bilevel ? kLoadFlags | FT_LOAD_TARGET_MONO : kLoadFlags;
    for (int i = 0; i < set->count; ++i) {
        const int loaded = FT_Load_Glyph(face, set->glyphs[i], drawFlags) == 0;
        if (!bilevel) {
            widths[i] = loaded ? loadedWidth(face) : 1;
        }
        canvas->left = canvas->top = canvas->right = canvas->bottom = 0;
        if (!fitCell(canvas, widths[i], glyphHeight) ||
            (loaded && !drawGlyph(face->glyph, cell.ascent, widths[i], glyphHeight, bilevel, canvas)) ||
            !encodeGlyph(canvas, (size_t)widths[i], glyphHeight, out)) {
            return 0;
        }
        clearDrawn(canvas);
        putU16(out->bytes + 12 + 2 * (size_t)(set->codes[i] - first), (unsigned)widths[i]);
    }
    return 1;
}

/* ---- the face ----------------------------------------------------------- */

/* fontconfig's bold upright face of the family, asked for as morvane-cli asks
 * (platform/freetype/font_matching.cpp); NULL when it has none of that name. */
static char* matchedFile(const char* family, int* index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    char* file = NULL;
    FcChar8* name = NULL;
    int named = 0;
    for (int i = 0; match != NULL && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        named |= FcStrCmpIgnoreCase(name, (const FcChar8*)family) == 0;
    }
    if (named && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
        file = strdup((const char*)name);
        *index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, index);
    }
    if (match != NULL) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

static int usableFace(FT_Face face) {
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    return FT_IS_SCALABLE(face) && !FT_IS_FIXED_WIDTH(face) && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 && os2 != NULL && os2->version != 0 &&
           os2->version != 0xFFFFu && (os2->ulCodePageRange1 & kRussianCodePageBit) != 0 &&
           FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: morvane-fon2-limit SOURCE HEIGHTS OUTPUT MAP...\n");
        return 2;
    }
    const char* source = argv[1];
    char* matched = NULL;
    int index = 0;
    if (strncmp(source, "face:", 5) == 0) {
        matched = matchedFile(source + 5, &index);
        if (matched == NULL) {
            fprintf(stderr, "morvane-fon2-limit: no face named %s\n", source + 5);
            return 1;
        }
        source = matched;
    }
    FT_Library library = NULL;
    FT_Face face = NULL;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, source, index, &face) != 0 || !usableFace(face)) {
        fprintf(stderr, "morvane-fon2-limit: %s is not an upright Cyrillic scalable face\n", source);
        return 1;
    }
    CharacterSet set = {0};
    uint8_t seen[256] = {0};
    for (int i = 4; i < argc; ++i) {
        if (!addMapping(argv[i], face, &set, seen)) {
            fprintf(stderr, "morvane-fon2-limit: bad map %s\n", argv[i]);
            return 2;
        }
    }
    sortCodes(&set, seen);
    if (set.count == 0) {
        fprintf(stderr, "morvane-fon2-limit: no codes\n");
        return 2;
    }
    static Canvas canvas;
    makeCoverageTable(canvas.coverageIndex);
    Output out = {0};
    int fonts = 0;
    int failed = 0;
    const int several = strchr(argv[2], ',') != NULL;
    for (char* heights = argv[2]; *heights != '\0';) {
        char* end = NULL;
        const long height = strtol(heights, &end, 10);
        if (end == heights || height == 0 || height < -65534 || height > 65534 || (*end != ',' && *end != '\0')) {
            fprintf(stderr, "morvane-fon2-limit: bad height in %s\n", argv[2]);
            return 2;
        }
        heights = *end == ',' ? end + 1 : end;
        char name[4096];
        snprintf(name, sizeof name, several ? "%s-%d.fon2" : "%s", argv[3], ++fonts);
        if (!buildFont(face, (int32_t)height, &set, &canvas, &out) || !writeFile(name, &out)) {
            fprintf(stderr, "morvane-fon2-limit: %s not written\n", name);
            failed = 1;
        }
    }
    free(out.bytes);
    free(canvas.bits);
    free(canvas.pixels);
    free(matched);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return failed;
}
