/*
 * Opens surfaces for font requests and checks which family and file were picked, and which
 * character set and code page the surface ended up with. The requests vary the face name, weight,
 * pitch and family bits, character set and font file, to show which of them wins when they
 * disagree. The expected names are those of the DejaVu and Liberation families, so the tests need
 * these fonts installed. Opened surfaces are checked for null with ASSERT_NE before use, so a
 * failed open ends the test there.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/freetype/code_page.h"
#include "platform/freetype/face_code_pages.h"
#include "tests/fon2/fon2_test_support.h"
#include "tests/freetype/freetype_test_support.h"

namespace morvane {
namespace {

using testing::faceRequest;
using testing::mustOpen;

// Drops the directory, so that the expectations hold wherever the system keeps its fonts.
std::string fileName(const FreeTypeTextSurface& surface) {
    return std::filesystem::path(surface.fontFile()).filename().string();
}

TEST(FaceMatching, StartupFontIsAHeavySerif) {
    const auto surface = mustOpen(startupFontRequest());
    ASSERT_NE(surface, nullptr);
    // GDI under Wine: Times New Roman is not there, Liberation Serif stands in.
    EXPECT_EQ(surface->familyName(), "Liberation Serif");
    // The family has a bold file of its own, so the weight comes from the file and nothing is
    // emboldened.
    EXPECT_EQ(fileName(*surface), "LiberationSerif-Bold.ttf");
    EXPECT_FALSE(surface->syntheticBold());
}

// The face name and weight asked for, then the family and file that must be opened for them.
struct NamedCase {
    const char* faceName;
    std::int32_t weight;
    const char* family;
    const char* file;
};

TEST(FaceMatching, NamedFamilyPicksItsFaceForTheWeight) {
    const NamedCase cases[] = {
        {"DejaVu Sans", 400, "DejaVu Sans", "DejaVuSans.ttf"},
        {"DejaVu Serif", 400, "DejaVu Serif", "DejaVuSerif.ttf"},
        {"DejaVu Serif", 700, "DejaVu Serif", "DejaVuSerif-Bold.ttf"},
        {"dejavu serif", 400, "DejaVu Serif", "DejaVuSerif.ttf"},  // names compare without case
        {"Liberation Serif", 900, "Liberation Serif", "LiberationSerif-Bold.ttf"},
        {"Liberation Serif", 550, "Liberation Serif", "LiberationSerif-Regular.ttf"},  // bold only above 550
    };
    for (const NamedCase& c : cases) {
        const auto surface = mustOpen(faceRequest(c.faceName, 24, c.weight));
        ASSERT_NE(surface, nullptr);
        // The family name is compared in the font's own spelling, so asking for "dejavu serif"
        // must still report "DejaVu Serif".
        EXPECT_EQ(surface->familyName(), c.family) << c.faceName << " " << c.weight;
        EXPECT_EQ(fileName(*surface), c.file) << c.faceName << " " << c.weight;
    }
}

TEST(FaceMatching, ModernFamilyIsMonospaced) {
    // With an empty face name, the family bits are what is left to choose by.
    FontRequest request = faceRequest("", 24);
    request.pitchAndFamily = kFamilyModern;
    const auto surface = mustOpen(request);
    ASSERT_NE(surface, nullptr);
    // The advance of a narrow letter serves as the measure; in a monospaced face the wide W and
    // the full stop must match it.
    const std::int32_t width = surface->measureCharacter(surface->characterOfByte('i')).right;
    EXPECT_GT(width, 0);
    for (std::uint8_t ch : {'W', 'm', '.', '0'}) {
        EXPECT_EQ(surface->measureCharacter(surface->characterOfByte(ch)).right, width) << surface->familyName() << " '" << ch << "'";
    }
}

// A name that matches no font must lead to the same file as no name at all, for five settings of
// the pitch and family bits. After that the bits alone decide: roman gives the serif family, and
// the request that leaves them as faceRequest set them gives the sans one.
TEST(FaceMatching, UnknownFaceFallsBackByFamilyBits) {
    const std::uint32_t families[] = {0, kFamilyRoman | kVariablePitch, kFamilySwiss, kFamilyModern, kFixedPitch};
    for (std::uint32_t family : families) {
        FontRequest unknown = faceRequest("No Such Face 7f3a", 24);
        unknown.pitchAndFamily = family;
        // Copied after the bits are set, so the two requests differ in the face name alone.
        FontRequest unnamed = unknown;
        unnamed.faceName.clear();
        const auto fromUnknown = mustOpen(unknown);
        const auto fromUnnamed = mustOpen(unnamed);
        ASSERT_NE(fromUnknown, nullptr);
        ASSERT_NE(fromUnnamed, nullptr);
        EXPECT_EQ(fromUnknown->fontFile(), fromUnnamed->fontFile()) << "pitch and family " << family;
    }
    FontRequest roman = faceRequest("No Such Face 7f3a", 24);
    roman.pitchAndFamily = kFamilyRoman;
    FontRequest plain = faceRequest("No Such Face 7f3a", 24);
    const auto serif = mustOpen(roman);
    const auto sans = mustOpen(plain);
    ASSERT_NE(serif, nullptr);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(serif->familyName(), "Liberation Serif");
    EXPECT_EQ(sans->familyName(), "Liberation Sans");
}

// A face that lacks the asked character set is left for the first default
// family of the pitch and family bits that claims it, then for any face that
// does; where none does, for the first default family whatever it claims,
// and the font is made with a set that face has.
TEST(FaceMatching, FaceWithoutTheCharacterSetIsLeftForAnother) {
    // defaultFamily is the family expected when the face that was opened does not claim the
    // character set either.
    struct Case {
        const char* face;
        std::uint32_t charset;
        std::uint32_t pitchAndFamily;
        const char* defaultFamily;
    };
    const Case cases[] = {
        {"DejaVu Sans", kSymbolCharset, 0, "Liberation Sans"},
        {"Liberation Serif", kSymbolCharset, kFamilySwiss, "Liberation Sans"},
        {"DejaVu Sans", kSymbolCharset, kFamilyRoman, "Liberation Serif"},
        {"DejaVu Sans", kSymbolCharset, kFixedPitch, "Liberation Mono"},
        {"Liberation Mono", kHangulCharset, 0, "Liberation Sans"},
        {"DejaVu Sans", kShiftJisCharset, kFamilyRoman, "Liberation Serif"},
    };
    for (const Case& c : cases) {
        FontRequest request = faceRequest(c.face, 24);
        request.charset = c.charset;
        request.pitchAndFamily = c.pitchAndFamily;
        const auto surface = mustOpen(request);
        ASSERT_NE(surface, nullptr);
        SCOPED_TRACE(std::string(c.face) + " charset " + std::to_string(c.charset));
        // Holds whichever way the search ends: the face asked for must not be the one opened.
        EXPECT_NE(surface->familyName(), c.face);
        // Which installed fonts claim a set differs between machines, so the test reads the code
        // page bits of the file actually opened and picks its expectations from them.
        const bool claims = (fileCodePageRange(surface->fontFile(), 0) & codePageRangeBit(c.charset)) != 0;
        if (claims) {
            EXPECT_EQ(surface->charset(), c.charset) << surface->familyName() << " claims the set";
        } else {
            EXPECT_EQ(surface->familyName(), c.defaultFamily);
            // The set asked for is given up here: the surface reports ANSI and reads its bytes in
            // 1252.
            EXPECT_EQ(surface->charset(), kAnsiCharset);
            EXPECT_EQ(surface->codePage(), 1252u);
        }
    }
}

// OEM_CHARSET and MAC_CHARSET have no code page a face can claim: the face
// asked for is kept, and its bytes are read in the ANSI code page.
TEST(FaceMatching, UntranslatedCharacterSetsKeepTheFaceAndReadTheAnsiCodePage) {
    for (std::uint32_t charset : {kOemCharset, kMacCharset, kDefaultCharset}) {
        // Two ANSI code pages show that the result follows the request and is not fixed at 1252.
        for (std::uint32_t ansiCodePage : {1252u, 1251u}) {
            FontRequest request = faceRequest("Liberation Serif", 20);
            request.charset = charset;
            request.ansiCodePage = ansiCodePage;
            const auto surface = mustOpen(request);
            ASSERT_NE(surface, nullptr);
            SCOPED_TRACE("charset " + std::to_string(charset) + ", code page " + std::to_string(ansiCodePage));
            EXPECT_EQ(surface->familyName(), "Liberation Serif");
            // The reported set is the one that belongs to the code page: Russian for 1251, ANSI
            // for 1252, and not the set that was asked for.
            EXPECT_EQ(surface->charset(), ansiCodePage == 1251 ? kRussianCharset : kAnsiCharset);
            EXPECT_EQ(surface->codePage(), ansiCodePage);
            // Byte 0xC0 tells the two code pages apart: Cyrillic A in 1251, A with grave in 1252.
            EXPECT_EQ(surface->characterOf(0xC0), ansiCodePage == 1251 ? U'\u0410' : U'\u00C0');
        }
    }
}

TEST(FaceMatching, FontFileIsUsedAsItIs) {
    const auto matched = mustOpen(faceRequest("DejaVu Sans", 24));
    ASSERT_NE(matched, nullptr);
    // The name and the file disagree on purpose: the file must win, and the name must not bring in
    // Liberation Serif's own bold.
    FontRequest request = faceRequest("Liberation Serif", 24, 700);
    request.fontFile = matched->fontFile();
    const auto surface = mustOpen(request);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->fontFile(), matched->fontFile());
    EXPECT_EQ(surface->familyName(), "DejaVu Sans");
    // The file has no bold, so the weight is made by emboldening.
    EXPECT_TRUE(surface->syntheticBold());
}

TEST(FaceMatching, FontFileThatCannotBeOpenedIsReported) {
    testing::TempDir dir;
    const std::string notAFont = dir.file("not-a-font.ttf");
    std::ofstream(notAFont) << "plain text, no font";
    // One path does not exist and the other exists but holds no font; both must end in a null
    // surface and an error text that contains the path.
    for (const std::string& file : {dir.file("missing.ttf"), notAFont}) {
        FontRequest request = faceRequest("", 24);
        request.fontFile = file;
        std::string error;
        EXPECT_EQ(openFreeTypeSurface(request, &error), nullptr) << file;
        EXPECT_NE(error.find(file), std::string::npos) << error;
        // The error pointer is optional, so a failed open must cope with null in its place.
        EXPECT_EQ(openFreeTypeSurface(request, nullptr), nullptr) << "no error text wanted";
    }
}

}  // namespace
}  // namespace morvane
