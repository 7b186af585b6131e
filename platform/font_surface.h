#pragma once

#include <memory>
#include <optional>
#include <string>

#include "builder/build_limits.h"
#include "glyphs/code_page_characters.h"
#include "glyphs/font_request.h"
#include "glyphs/text_surface.h"

namespace morvane {

// The platform's text surface for a font request, with what it takes to keep
// it alive (a device context, a font, a private font resource).
class FontSurface {
public:
    virtual ~FontSurface() = default;
    virtual TextSurface& surface() = 0;
    // The face that was picked, for the user: its family and where it came from.
    virtual std::string faceDescription() const = 0;
    // Whether a face was named and the font services drew with another
    // family in its place (names compare without regard to case, as theirs do).
    virtual bool drawsAnotherFace() const = 0;
    // The cell sizes known without measuring characters; nothing where only
    // measuring every character tells.
    virtual std::optional<CellBounds> cellBounds() const { return std::nullopt; }
    // What each byte draws: the code page of the character set the font was
    // made with, which may not be the one asked for.
    virtual CodePageCharacters codePage() const = 0;
};

// Nothing, with the reason in error, when no font can be made for the request.
std::unique_ptr<FontSurface> openFontSurface(const FontRequest& request, std::string* error);

}  // namespace morvane
