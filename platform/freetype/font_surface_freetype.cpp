/*
 * Opens the FreeType text surface for a font request and wraps it in the FontSurface interface.
 * openFontSurface refuses a surface whose code page maps no byte to a character; otherwise the
 * wrapper takes ownership of it and answers from its metrics, file and byte table. The asked face
 * name is kept beside it, since the surface knows only the face it got.
 */
#include "glyphs/font_tables.h"
#include "platform/font_surface.h"
#include "platform/freetype/code_page.h"
#include "platform/freetype/freetype_text_surface.h"

namespace morvane {
namespace {

class FreeTypeFontSurface final : public FontSurface {
public:
    FreeTypeFontSurface(std::unique_ptr<FreeTypeTextSurface> surface, std::string askedFace)
        : surface_(std::move(surface)), askedFace_(std::move(askedFace)) {}

    TextSurface& surface() override { return *surface_; }
    std::string faceDescription() const override {
        return surface_->familyName() + " (" + surface_->fontFile() + ")";
    }
    // An empty asked name accepts whatever face was matched. Asking for Arial and getting
    // Liberation Sans gives true.
    bool drawsAnotherFace() const override {
        return !askedFace_.empty() && !sameNameIgnoringCase(askedFace_, surface_->familyName());
    }
    std::optional<CellBounds> cellBounds() const override {
        return CellBounds{surface_->lineHeight(), surface_->widestAdvance()};
    }

    CodePageCharacters codePage() const override {
        CodePageCharacters characters;
        characters.name = surface_->codePage() == 0 ? std::string("the symbol code page")
                                                    : "code page " + std::to_string(surface_->codePage());
        // Undefined bytes and double-byte lead bytes stay empty here, although drawing shows a
        // default character for a lead byte.
        for (int byte = 0; byte < 256; ++byte) {
            characters.characters[static_cast<std::size_t>(byte)] = surface_->characterOf(static_cast<std::uint8_t>(byte));
        }
        return characters;
    }

private:
    std::unique_ptr<FreeTypeTextSurface> surface_;
    std::string askedFace_;
};

// A code page that the converter does not know draws every byte as a
// missing glyph; say so instead.
bool knowsCodePage(const FreeTypeTextSurface& surface) {
    for (int byte = 0; byte < 256; ++byte) {
        if (surface.characterOf(static_cast<std::uint8_t>(byte))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<FontSurface> openFontSurface(const FontRequest& request, std::string* error) {
    auto surface = openFreeTypeSurface(request, error);
    if (!surface) {
        return nullptr;
    }
    // Checked only once the face is open, because its code-page range can replace the requested
    // character set and so the code page.
    if (!knowsCodePage(*surface)) {
        if (error != nullptr) {
            *error = "code page " + std::to_string(surface->codePage()) + " is not known here";
        }
        return nullptr;
    }
    return std::make_unique<FreeTypeFontSurface>(std::move(surface), request.faceName);
}

}  // namespace morvane
