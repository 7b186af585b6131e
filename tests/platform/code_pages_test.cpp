#include <gtest/gtest.h>

#include <vector>

#include "platform/code_pages.h"

namespace morvane {
namespace {

std::vector<int> undefinedBytes(const CodePageCharacters& codePage) {
    std::vector<int> bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (!codePage.characters[static_cast<std::size_t>(byte)]) {
            bytes.push_back(byte);
        }
    }
    return bytes;
}

// Both builds give the same table: iconv natively, the system on Windows,
// where a byte the code page leaves undefined comes out as its own C1 control.
TEST(CodePages, BothBuildsLeaveTheSameBytesUndefined) {
    const struct {
        std::uint32_t codePage;
        std::vector<int> undefined;
        int byte;
        char32_t character;
    } cases[] = {
        {1250, {0x81, 0x83, 0x88, 0x90, 0x98}, 0x8A, 0x0160},
        {1251, {0x98}, 0xC0, 0x0410},
        {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}, 0x80, 0x20AC},
        {437, {}, 0x80, 0x00C7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const auto codePage = charactersOfCodePage(c.codePage);
        ASSERT_TRUE(codePage.has_value());
        EXPECT_EQ(codePage->name, "code page " + std::to_string(c.codePage));
        EXPECT_EQ(undefinedBytes(*codePage), c.undefined);
        EXPECT_EQ(codePage->characters[static_cast<std::size_t>(c.byte)], c.character);
        EXPECT_EQ(codePage->characters[0x41], U'A');
    }
}

TEST(CodePages, UnknownCodePagesHaveNoTable) {
    for (std::uint32_t codePage : {0u, 12345u}) {
        SCOPED_TRACE(codePage);
        EXPECT_FALSE(charactersOfCodePage(codePage).has_value());
    }
}

}  // namespace
}  // namespace morvane
