/*
 * Turns the error values of the build, the FON2 writer and the file replacement into the Russian
 * sentences the user reads. Helpers give a short reason, and the public functions set it in a
 * frame that names the file and says the previous one is unchanged. A failure from the outputs
 * step is passed on to the overload for a format error or for a file error, whichever it carries.
 * The code keeps no state and shows nothing itself: it returns strings.
 */
#include "app/failure_messages.h"

#include <windows.h>

namespace morvane {
namespace {

// The reason is a fragment with no capital and no full stop, because the callers put it after a
// colon and close the sentence themselves. The switch has no default, so a compiler can warn when
// an enumerator is added; the return after it serves values outside the list.
const wchar_t* writeFailureReason(Fon2Error error) {
    switch (error) {
        case Fon2Error::noGlyphs: return L"в шрифте нет ни одного символа";
        case Fon2Error::glyphCountMismatch: return L"символы шрифта не совпадают с его изображениями";
        case Fon2Error::codesNotAscending: return L"коды символов повторяются";
        case Fon2Error::emptyGlyph: return L"у символа нет ни одной точки";
        case Fon2Error::unevenHeights: return L"символы разной высоты";
        case Fon2Error::heightTooLarge: return L"высота символов больше 65535 точек, формат FON2 её не вмещает";
        case Fon2Error::widthTooLarge: return L"ширина символа больше 65535 точек, формат FON2 её не вмещает";
        case Fon2Error::unevenWidths: return L"символы разной ширины, а в заголовке одна ширина на все";
        case Fon2Error::badPalette: return L"палитра шрифта не умещается в формат FON2";
    }
    return L"неизвестная ошибка";
}

const wchar_t* writeFailureReason(AtomicFileError error) {
    switch (error) {
        case AtomicFileError::cannotCreate: return L"в папке нельзя создать файл";
        case AtomicFileError::cannotWrite: return L"ошибка при записи файла";
        case AtomicFileError::targetReadOnly: return L"файл доступен только для чтения";
        case AtomicFileError::cannotReplace: return L"прежний файл нельзя заменить";
        case AtomicFileError::targetIsFolder: return L"на месте файла стоит папка, её нельзя заменить файлом";
    }
    return L"неизвестная ошибка";
}

// What the system said, in the user's words where the reason is a common one.
std::wstring systemReason(const std::error_code& reason) {
    // A zero code, which is also the default argument in the header, adds nothing to the sentence,
    // not even empty brackets.
    if (!reason) {
        return L"";
    }
    // Comparing with std::errc goes by the meaning the code's category gives it, so a Windows
    // error number can match as well as a POSIX one.
    if (reason == std::errc::no_space_on_device) {
        return L" (на диске нет места)";
    }
    if (reason == std::errc::file_too_large) {
        return L" (файл слишком велик)";
    }
    if (reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted) {
        return L" (нет прав на запись)";
    }
    if (reason == std::errc::read_only_file_system) {
        return L" (диск доступен только для чтения)";
    }
    // The system's own text, in the code page it is written in.
    const std::string text = reason.message();
    // One wide character for each byte is room enough: the conversion does not yield more UTF-16
    // units than there were bytes.
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    // The conversion returns 0 on failure, which leaves the string empty and the message without
    // brackets.
    wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    // The text goes inside brackets in mid-sentence: "Access is denied.\r\n" ends up as " (Access
    // is denied)".
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
        wide.pop_back();  // FormatMessage ends its text with ".\r\n"
    }
    return wide.empty() ? L"" : L" (" + wide + L")";
}

}  // namespace

std::wstring buildRefusalMessage(const BuildSizeCheck& check) {
    std::wstring reason;
    // A check without a refusal would read as noCharacters; makeFont calls this only when a
    // refusal is set.
    switch (check.refusal.value_or(BuildRefusal::noCharacters)) {
        case BuildRefusal::noCharacters:
            reason = L"в наборе символов (chars.txt) нет ни одного пригодного символа";
            break;
        case BuildRefusal::emptyCell:
            reason = L"шрифт не дал символу ни одной точки";
            break;
        case BuildRefusal::heightTooLarge:
            reason = L"высота символов " + std::to_wstring(check.glyphHeight) +
                     L" точек, а формат FON2 вмещает не больше 65535";
            break;
        case BuildRefusal::widthTooLarge:
            reason = L"ширина символа " + std::to_wstring(check.widestGlyph) +
                     L" точек, а формат FON2 вмещает не больше 65535";
            break;
        case BuildRefusal::tooMuchMemory:
            // The budget is in bytes, and shifting by 20 divides by 1048576: 268435456 bytes would
            // be shown as 256.
            reason = L"символы такого размера заняли бы больше " + std::to_wstring(kGlyphByteBudget >> 20) +
                     L" МБ памяти; уменьшите высоту";
            break;
    }
    return L"Шрифт не построен: " + reason + L". Файл «dbigfont.fon2» не изменён.";
}

std::wstring requestedHeightMessage(std::int32_t height) {
    return L"Шрифт не построен: высота " + std::to_wstring(height) + L": " +
           writeFailureReason(Fon2Error::heightTooLarge) + L". Файл «dbigfont.fon2» не изменён.";
}

std::wstring writeFailureMessage(Fon2Error error) {
    // The first literal is made a std::wstring because two plain wide-character pointers cannot be
    // joined with +.
    return std::wstring(L"Файл «dbigfont.fon2» не записан: ") + writeFailureReason(error) + L". Прежний файл не изменён.";
}

std::wstring writeFailureMessage(AtomicFileError error, const std::error_code& reason) {
    // systemReason brings its own leading space and brackets, so an empty result leaves no gap
    // before the full stop.
    return std::wstring(L"Файл «dbigfont.fon2» не записан: ") + writeFailureReason(error) + systemReason(reason) +
           L". Прежний файл не изменён.";
}

std::wstring writeFailureMessage(const OutputFailure& failure) {
    // A format error wins over a file error, and then the system's reason is not shown.
    if (failure.formatError) {
        return writeFailureMessage(*failure.formatError);
    }
    // The program writes only the font file, whose failures are the file's own.
    return writeFailureMessage(failure.fileError.value_or(AtomicFileError::cannotWrite), failure.reason);
}

}  // namespace morvane
