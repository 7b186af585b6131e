/*
 * Opens a font through FreeType and hands it out as a FontSurface, a thin owner that forwards to
 * the text surface and describes its face, cell bounds and code page. An ANSI code page without a
 * single known character is refused before the face is opened, so such a request ends with a
 * message rather than a surface.
 */
#include "cli/font_surface.h"
#include "platform/freetype/code_page.h"
#include "platform/freetype/freetype_text_surface.h"

namespace morvane {
namespace {

class FreeTypeFontSurface final : public FontSurface {
public:
    explicit FreeTypeFontSurface(std::unique_ptr<FreeTypeTextSurface> surface) : surface_(std::move(surface)) {}

    TextSurface& surface() override { return *surface_; }
    std::string faceDescription() const override {
        return surface_->familyName() + " (" + surface_->fontFile() + ")";
    }
    std::optional<CellBounds> cellBounds() const override {
        return CellBounds{surface_->lineHeight(), surface_->widestAdvance()};
    }

    CodePageCharacters codePage() const override {
        CodePageCharacters characters;
        characters.name = surface_->codePage() == 0 ? std::string("the symbol code page")
                                                    : "code page " + std::to_string(surface_->codePage());
        // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
        // not end.
        for (int byte = 0; byte < 256; ++byte) {
            characters.characters[static_cast<std::size_t>(byte)] = surface_->characterOf(static_cast<std::uint8_t>(byte));
        }
        return characters;
    }

private:
    std::unique_ptr<FreeTypeTextSurface> surface_;
};

// An ANSI code page that the converter does not know would draw every byte
// as a missing glyph; say so instead. Only asked where the character set
// reads text in the ANSI code page: opening a converter is not free.
bool knowsCodePage(std::uint32_t codePage) {
    const CodePageTable& table = codePageTable(kAnsiCharset, codePage);
    for (const auto& character : table.characters) {
        // One mapped byte is enough for the page to count as known; only a table with none is
        // refused.
        if (character) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<FontSurface> openFontSurface(const FontRequest& request, std::string* error) {
    // True when the character set resolves to the same page that the request names as its ANSI
    // page. A character set that resolves to a different page skips the check.
    const bool readsAnsiCodePage = request.charset != kSymbolCharset &&
                                   codePageForCharset(request.charset, request.ansiCodePage) == request.ansiCodePage;
    if (readsAnsiCodePage && !knowsCodePage(request.ansiCodePage)) {
        if (error != nullptr) {
            *error = "code page " + std::to_string(request.ansiCodePage) + " is not known here";
        }
        return nullptr;
    }
    auto surface = openFreeTypeSurface(request, error);
    if (!surface) {
        return nullptr;
    }
    return std::make_unique<FreeTypeFontSurface>(std::move(surface));
}

}  // namespace morvane
