/*
 * Opens a font for glyph drawing: converts the asked face name to UTF-8, loads a font file for
 * this process if one is named, creates the GDI font and hands it to a GdiTextSurface. open()
 * takes these steps in order and must return true before the other methods are called, since they
 * read the surface it makes last. When a step fails, the message goes out through the error
 * pointer and the destructor releases whatever was acquired up to then.
 */
#include <windows.h>

#include <set>
#include <string>

#include "platform/code_pages.h"
#include "glyphs/font_tables.h"
#include "platform/font_surface.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/gdi_text_surface.h"

namespace morvane {
namespace {

// The first call only counts the UTF-16 units and the second fills them in. The length is passed
// explicitly, so no terminator is counted; empty text or a failed count gives an empty string.
std::wstring wideFrom(const std::string& text, UINT codePage) {
    const int length = static_cast<int>(text.size());
    const int needed = text.empty() ? 0 : ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
    if (needed > 0) {
        ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
    }
    return wide;
}

int CALLBACK addFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM families) {
    reinterpret_cast<std::set<std::wstring>*>(families)->insert(font->lfFaceName);
    return 1;
}

// With DEFAULT_CHARSET and an empty face name GDI lists the families of all character sets, and a
// family can come up once for each set it supports; the std::set keeps it once.
std::set<std::wstring> installedFamilies(HDC dc) {
    std::set<std::wstring> families;
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(dc, &any, addFamily, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

class GdiFontSurface final : public FontSurface {
public:
    ~GdiFontSurface() override {
        // The surface has the font selected into its own context and must let go of it before
        // DeleteObject can free it.
        surface_.reset();
        if (font_ != nullptr) {
            ::DeleteObject(font_);
        }
        if (dc_ != nullptr) {
            ::ReleaseDC(nullptr, dc_);
        }
        // The name is set only after the file was added, so a failed load removes nothing. Name
        // and flags must match those of the AddFontResourceExW call.
        if (!privateFontFile_.empty()) {
            ::RemoveFontResourceExW(privateFontFile_.c_str(), FR_PRIVATE, nullptr);
        }
    }

    bool open(FontRequest request, std::string* error);
    TextSurface& surface() override { return *surface_; }
    std::string faceDescription() const override;
    bool drawsAnotherFace() const override;
    CodePageCharacters codePage() const override;

private:
    bool addPrivateFont(const std::string& fileName, FontRequest& request, std::string* error);
    std::string familyName() const;

    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    std::wstring privateFontFile_;
    std::string fontFile_;
    std::string askedFace_;  // UTF-8, as GetTextFaceW's answer is turned
    std::unique_ptr<GdiTextSurface> surface_;
};

bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// A private font is seen by this process alone; its family is the one name
// that the enumeration lists after it was added and not before.
bool GdiFontSurface::addPrivateFont(const std::string& fileName, FontRequest& request, std::string* error) {
    const std::wstring wideName = wideFrom(fileName, CP_ACP);
    const std::set<std::wstring> before = installedFamilies(dc_);
    if (::AddFontResourceExW(wideName.c_str(), FR_PRIVATE, nullptr) == 0) {
        return fail(error, "cannot load the font file " + fileName);
    }
    privateFontFile_ = wideName;
    fontFile_ = fileName;
    // A face named by the caller is kept as it is, without checking that the file holds it.
    if (!request.faceName.empty()) {
        return true;
    }
    for (const std::wstring& family : installedFamilies(dc_)) {
        if (before.count(family) == 0 && !family.empty() && family[0] != L'@') {
            request.faceName = utf8FromWide(family);
            return true;
        }
    }
    return fail(error, "cannot tell the family of " + fileName + " (is it installed already?); name it with --face");
}

bool GdiFontSurface::open(FontRequest request, std::string* error) {
    // Command-line text arrives in the ANSI code page; the request's face is UTF-8.
    request.faceName = utf8FromWide(wideFrom(request.faceName, CP_ACP));
    // Copied before addPrivateFont() can fill in the face name, so a family found from the file
    // does not count as asked for, and drawsAnotherFace() then answers false.
    askedFace_ = request.faceName;
    dc_ = ::GetDC(nullptr);
    if (dc_ == nullptr) {
        return fail(error, "no screen device context");
    }
    if (!request.fontFile.empty() && !addPrivateFont(request.fontFile, request, error)) {
        return false;
    }
    font_ = createFontFromRequest(request);
    if (font_ == nullptr) {
        return fail(error, "GDI made no font for the request");
    }
    surface_ = std::make_unique<GdiTextSurface>(dc_, font_);
    if (!surface_->valid()) {
        return fail(error, "cannot make a drawing surface for the font");
    }
    return true;
}

std::string GdiFontSurface::familyName() const {
    // The font is selected into the surface's context, not into dc_, so only there does GDI name
    // the face it really chose.
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(surface_->dc(), LF_FACESIZE, face);
    return utf8FromWide(face);
}

bool GdiFontSurface::drawsAnotherFace() const {
    return !askedFace_.empty() && !sameNameIgnoringCase(askedFace_, familyName());
}

std::string GdiFontSurface::faceDescription() const {
    return familyName() + (fontFile_.empty() ? std::string(" (GDI)") : " (" + fontFile_ + ")");
}

CodePageCharacters GdiFontSurface::codePage() const {
    const UINT codePage = selectedFontCodePage(surface_->dc());
    if (auto characters = charactersOfCodePage(codePage)) {
        return std::move(*characters);
    }
    return CodePageCharacters{"code page " + std::to_string(codePage), {}};
}

}  // namespace

std::unique_ptr<FontSurface> openFontSurface(const FontRequest& request, std::string* error) {
    auto surface = std::make_unique<GdiFontSurface>();
    if (!surface->open(request, error)) {
        return nullptr;
    }
    return surface;
}

}  // namespace morvane
