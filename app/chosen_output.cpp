#include "app/chosen_output.h"

#include <optional>
#include <span>
#include <vector>

#include "app/application_state.h"
#include "app/failure_messages.h"
#include "app/failure_report.h"
#include "app/font_output.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "cli/folder_font_export.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "outputs/wad_file.h"
#include "platform/code_pages.h"
#include "platform/gdi/gdi_font.h"

namespace morvane {
namespace {

// What GDI draws the request with: its face and the code page the font's
// bytes are in, which the folder font's characters come from.
struct DrawnFont {
    std::wstring face;
    CodePageCharacters codePage;
};

DrawnFont drawnFontOf(HWND owner, const FontRequest& request) {
    DrawnFont drawn;
    HFONT font = createFontFromRequest(request);
    HDC dc = ::GetDC(owner);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    drawn.face = face;
    const UINT codePage = selectedFontCodePage(dc);
    auto characters = charactersOfCodePage(codePage);
    drawn.codePage = characters ? std::move(*characters) : CodePageCharacters{"code page " + std::to_string(codePage), {}};
    ::SelectObject(dc, previous);
    ::ReleaseDC(owner, dc);
    ::DeleteObject(font);
    return drawn;
}

std::wstring wideOf(const std::string& text, UINT codePage) {
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The chosen output made complete beside its target; commit() puts it in place.
class PreparedOutput {
public:
    PreparedOutput(const OutputChoice& choice, std::string path) : choice_(choice), path_(std::move(path)) {}

    bool prepare(const GlyphFont& font, const CodePageCharacters& codePage) {
        if (choice_.kind == SaveKind::folderFont || choice_.kind == SaveKind::pk3) {
            return prepareFolderFont(font, codePage);
        }
        if (const auto error = fon2Problem(font)) {
            problem_ = writeFailureMessage(*error);
            return false;
        }
        std::vector<std::uint8_t> bytes = fon2Bytes(font);
        if (choice_.kind == SaveKind::wad) {
            std::string error;
            auto wad = wadWithOneLump(kWadFontLump, bytes, &error);
            if (!wad) {
                problem_ = L"Файл «" + choice_.path + L"» не записан: " + wideOf(error, CP_UTF8) + L".";
                return false;
            }
            bytes = std::move(*wad);
        }
        AtomicFileError error{};
        if (!file_.prepare(path_, bytes, &error)) {
            problem_ = fileProblem(error, file_.reason());
            return false;
        }
        return true;
    }

    bool commit() {
        if (choice_.kind == SaveKind::folderFont || choice_.kind == SaveKind::pk3) {
            std::string error;
            if (!folderFont_.commit(&error)) {
                problem_ = folderFontProblem(error);
                return false;
            }
            return true;
        }
        AtomicFileError error{};
        if (!file_.commit(&error)) {
            problem_ = fileProblem(error, file_.reason());
            return false;
        }
        return true;
    }

    const std::wstring& problem() const { return problem_; }
    // What the folder font could not carry over, in the command line's words.
    std::wstring notes() const {
        std::wstring text;
        for (const std::string& warning : warnings_) {
            text += L" " + wideOf(warning, CP_ACP) + L".";
        }
        return text;
    }

private:
    bool prepareFolderFont(const GlyphFont& font, const CodePageCharacters& codePage) {
        FolderFontTargets targets;
        (choice_.kind == SaveKind::pk3 ? targets.pk3 : targets.folder) = path_;
        std::string error;
        if (!folderFont_.prepare(font, codePage, targets, warnings_, &error)) {
            problem_ = folderFontProblem(error);
            return false;
        }
        return true;
    }

    std::wstring fileProblem(AtomicFileError error, const std::error_code& reason) const {
        return L"«" + choice_.path + L"»: " + writeFailureMessage(error, reason);
    }

    // The folder-font step words its failures as the command line does, the
    // target's name in them in the file functions' code page.
    std::wstring folderFontProblem(const std::string& error) const {
        return std::wstring(choice_.kind == SaveKind::pk3 ? L"pk3 не записан: " : L"Папка шрифта не записана: ") +
               wideOf(error, CP_ACP);
    }

    OutputChoice choice_;
    std::string path_;
    AtomicFile file_;
    PreparedFolderFont folderFont_;
    std::vector<std::string> warnings_;
    std::wstring problem_;
};

std::wstring writtenWhat(const OutputChoice& choice) {
    switch (choice.kind) {
        case SaveKind::fon2: return L"Записан «" + choice.path + L"»";
        case SaveKind::wad: return L"Записан WAD «" + choice.path + L"» (лумп DBIGFONT)";
        case SaveKind::folderFont: return L"Записана папка шрифта «" + choice.path + L"»";
        case SaveKind::pk3: return L"Записан pk3 «" + choice.path + L"»";
    }
    return L"Записан «" + choice.path + L"»";
}

void reportProblem(HWND owner, const std::wstring& message) {
    showStatus(message);
    reportFailure(owner, message);
}

}  // namespace

bool makeFontFor(const OutputChoice& choice, HWND owner, const FontRequest& request, const FilterChain* chain,
                 std::int32_t kerning) {
    if (choice.kind == SaveKind::fon2 && choice.path == OutputChoice{}.path) {
        return makeFont(owner, request, chain, kerning);
    }
    const std::optional<std::string> path = ansiPath(choice.path);
    if (!path || path->empty()) {
        applicationState().currentGlyphFont.reset();
        reportProblem(owner, L"«" + choice.path + L"» не записан: в имени есть знаки, которых нет в кодовой "
                             L"странице Windows; выберите другое имя в «Сохранить как…».");
        return false;
    }
    const DrawnFont drawn = drawnFontOf(owner, request);
    PreparedOutput output(choice, *path);
    bool prepared = false;
    // makeFont reports a refused build itself; the chosen output stands in
    // for its dbigfont.fon2, which the false keeps as it is.
    makeFont(owner, request, chain, kerning, [&](const GlyphFont& font) {
        prepared = output.prepare(font, drawn.codePage);
        return false;
    });
    const std::optional<GlyphFont>& font = applicationState().currentGlyphFont;
    if (!font) {
        return false;
    }
    if (!prepared || !output.commit()) {
        reportProblem(owner, output.problem());
        return false;
    }
    showStatus(writtenStatus(*font, drawn.face, wideOf(request.faceName, CP_UTF8), writtenWhat(choice)) +
               output.notes());
    return true;
}

}  // namespace morvane
