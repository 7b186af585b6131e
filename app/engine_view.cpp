/*
 * Shows how a chosen engine would draw sample text in the current font, and lists that engine's
 * warnings about the font. The controls and the finished image sit in one static state object. A
 * change of text, engine or colour redraws the image into that state and invalidates the sample
 * area, whose paint handler merely copies the image or shows a message in its place. A new font
 * comes in through refreshEngineView, which may also pick a sample text in the font's language.
 * The view has to be created before its controls can be read.
 */
#include "app/engine_view.h"

#include <algorithm>
#include <set>

#include "app/application_state.h"
#include "app/main_window.h"
#include "app/program_characters.h"
#include "engines/engine_warnings.h"
#include "engines/pixel_colors.h"
#include "engines/sample_text.h"
#include "engines/text_layout.h"
#include "platform/gdi/window_text.h"

namespace morvane {
namespace {

constexpr int kMaxScale = 4;
constexpr int kListDropHeight = 320;
constexpr int kFieldHeight = 24;
constexpr int kLabelHeight = 18;
constexpr int kSampleFieldWidth = 500;
constexpr int kChoiceWidth = 200;
constexpr int kGap = 10;
constexpr int kWarningWidth = 330;
constexpr int kTextLimit = 1024;
// The character that opens a colour code in GZDoom and ZDoom text; engineSample refuses text
// holding it for those two.
constexpr char32_t kColorEscape = 0x1C;

struct EngineEntry {
    Engine engine;
    const wchar_t* title;
};
// The order matters: entries are added to the list in this order, and selectedEngine uses the list
// index to look them up here.
constexpr EngineEntry kEngineEntries[] = {
    {Engine::gzdoom, L"GZDoom 4 / UZDoom"}, {Engine::zdoom2, L"ZDoom 2.x"}, {Engine::woof, L"Woof"}};

// Each uses its language's letters only, so that a font holding them all is
// one made for that language.
constexpr const wchar_t* kPangrams[] = {
    L"Съешь же ещё этих мягких французских булок, да выпей чаю",
    L"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
    L"Pijamalı hasta yağız şoföre çabucak güvendi",
    L"דג סקרן שט בים מאוכזב ולפתע מצא חברה",
    L"نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق",
    L"Árvíztűrő tükörfúrógép",
    L"Įlinkdama fechtuotojo špaga sublykčiojusi pragręžė apvalų arbūzą",
};
// The field's first text, and the fallback when the font does not fully hold any pangram above.
constexpr const wchar_t* kEnglishPangram = L"The quick brown fox jumps over the lazy dog";

HWND createChild(HINSTANCE instance, HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                 DWORD exStyle, int x, int y, int width, int height) {
    return ::CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                             nullptr, instance, nullptr);
}

// The handle is remembered so that isEngineViewLabel can tell these labels from the parent's other
// static controls.
void addLabel(EngineViewState& s, HINSTANCE instance, HWND parent, const wchar_t* text, int x, int y, int width) {
    s.labels.push_back(createChild(instance, parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, x, y, width,
                                   kLabelHeight));
}

void fillChoices(const EngineViewState& s) {
    for (const EngineEntry& entry : kEngineEntries) {
        ::SendMessageW(s.engineList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.title));
    }
    ::SendMessageW(s.engineList, CB_SETCURSEL, 0, 0);
    // Stock colours go in by their own order, so a list index equals a stock index. The list has
    // no sorting style, which would break that.
    const std::vector<TextColor>& colors = stockTextColors();
    for (const TextColor& color : colors) {
        ::SendMessageW(s.colorList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideOfUtf8(color.name).c_str()));
    }
    // Added last, so its index equals the number of stock colours; selectedColor relies on this.
    const std::wstring highlighted = wideOfUtf8(colorName(ColorChoice{kUntranslated, true}));
    ::SendMessageW(s.colorList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(highlighted.c_str()));
    ::SendMessageW(s.colorList, CB_SETCURSEL, kUntranslated, 0);
}

std::wstring fieldText(HWND field) {
    // The typing limit does not bind text set by the program, so the buffer grows with a longer
    // text: 1500 characters get 1501 places, while 10 get the usual 1024.
    return readWindowTextW(field, std::max(::GetWindowTextLengthW(field) + 1, kTextLimit));
}

// The largest scale, up to kMaxScale, at which the whole sample fits the area.
std::int32_t fittingScale(const SampleImage& unscaled, const RECT& area) {
    // An empty image would cause a division by zero below.
    if (unscaled.width <= 0 || unscaled.height <= 0) {
        return 1;
    }
    // Whole scales only. A 300 by 20 sample in a 1000 by 100 area gives 3 across and 5 down, so
    // the scale is 3. A sample larger than the area gives 0, which the clamp raises to 1, and it
    // is then cut off at the edge.
    const int across = (area.right - area.left) / unscaled.width;
    const int down = (area.bottom - area.top) / unscaled.height;
    return std::clamp(std::min(across, down), 1, kMaxScale);
}

void drawSampleArea(HWND window, HDC dc) {
    const EngineViewState& s = engineViewState();
    RECT client{};
    ::GetClientRect(window, &client);
    const HBRUSH background =
        ::CreateSolidBrush(RGB(kSampleBackground.r, kSampleBackground.g, kSampleBackground.b));
    ::FillRect(dc, &client, background);
    ::DeleteObject(background);
    // With no image, the message says why; redrawSample leaves one or the other.
    if (!s.image) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(230, 230, 230));
        RECT text = client;
        ::InflateRect(&text, -8, -8);
        ::DrawTextW(dc, s.message.c_str(), static_cast<int>(s.message.size()), &text, DT_LEFT | DT_WORDBREAK);
        return;
    }
    const SampleImage& image = *s.image;
    // A top-down 24-bit DIB: blue, green, red, rows padded to four bytes.
    const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(image.height));
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            std::uint8_t* pixel = &bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            pixel[0] = c.b;
            pixel[1] = c.g;
            pixel[2] = c.r;
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // A negative height marks the rows as running from top to bottom, matching the order in which
    // they were filled; a positive one would show the sample upside down.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(image.width), static_cast<DWORD>(image.height), 0, 0, 0,
                        static_cast<UINT>(image.height), bits.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK sampleAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // BeginPaint also marks the area as painted. Without it Windows would keep sending
        // WM_PAINT.
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        drawSampleArea(window, dc);
        ::EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        return 1;  // the paint covers the whole area
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool registerSampleAreaClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = sampleAreaProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kSampleAreaClass;
    // A class registered by an earlier call counts as success, so the view can be created more
    // than once in a process.
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void redrawSample() {
    EngineViewState& s = engineViewState();
    const ApplicationState& app = applicationState();
    // Both are cleared first, so a sample that cannot be drawn leaves no old image behind its
    // message.
    s.image.reset();
    s.message.clear();
    if (!app.currentGlyphFont) {
        s.message = L"Нет шрифта: образец появится после «Создать!».";
    } else {
        RECT area{};
        ::GetClientRect(s.sampleArea, &area);
        const std::vector<char32_t> text = charactersOfWide(fieldText(s.sampleField));
        const Engine engine = selectedEngine();
        const ColorChoice color = selectedColor();
        // Drawn once at scale 1 to learn its size, then again at the scale that fits. If this
        // first pass fails, it has already put the reason in the message.
        const auto unscaled = engineSample(*app.currentGlyphFont, app.fontCodePage, engine, color, text, 1, s.message);
        if (unscaled) {
            s.image = engineSample(*app.currentGlyphFont, app.fontCodePage, engine, color, text,
                                   fittingScale(*unscaled, area), s.message);
        }
    }
    ::InvalidateRect(s.sampleArea, nullptr, FALSE);
}

// A stock colour as the engines name it ("Light blue"), or "highlighted".
std::wstring shownColorName(const ColorChoice& choice) {
    // The highlighted choice is tested first because its stock index is just kUntranslated and
    // would give the wrong name.
    return wideOfUtf8(choice.highlighted ? colorName(choice) : stockTextColors()[choice.stock].name);
}

void listWarnings() {
    const EngineViewState& s = engineViewState();
    const ApplicationState& app = applicationState();
    ::SendMessageW(s.warningList, LB_RESETCONTENT, 0, 0);
    // The list was emptied just above, so without a font it stays empty.
    if (!app.currentGlyphFont) {
        return;
    }
    std::vector<std::wstring> lines = engineWarningLines(*app.currentGlyphFont, app.fontCodePage, selectedEngine());
    // A value here means the engine lacks the chosen colour and drew another. That line is added
    // after the font's own warnings, and for Woof it speaks of the plain menu item instead of
    // naming a colour.
    if (const auto used = colorFallback(selectedEngine(), selectedColor())) {
        lines.push_back(L"Цвета «" + shownColorName(selectedColor()) + L"» в движке нет: нарисован " +
                        (selectedEngine() == Engine::woof ? L"обычный пункт меню"
                                                          : L"цвет «" + shownColorName(*used) + L"»") +
                        L".");
    }
    HDC dc = ::GetDC(s.warningList);
    // A fresh device context does not carry the list's font, so that font is selected before
    // measuring; otherwise the widths would belong to another font.
    const HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(s.warningList, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    for (const std::wstring& line : lines) {
        ::SendMessageW(s.warningList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        // A list box does not work out its scrolling width from its strings, so the widest line is
        // tracked here and set after the loop.
        widest = std::max(widest, extent.cx);
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(s.warningList, dc);
    // Each warning stays one line: a long one scrolls sideways.
    ::SendMessageW(s.warningList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
}

void setSampleText(const std::wstring& text) {
    EngineViewState& s = engineViewState();
    // SetWindowTextW on this single-line field sends EN_CHANGE before it returns. The flag is up
    // during that call so that handleEngineViewCommand does not take the change for typing.
    s.settingText = true;
    ::SetWindowTextW(s.sampleField, text.c_str());
    s.settingText = false;
}

}  // namespace

EngineViewState& engineViewState() {
    static EngineViewState state;
    return state;
}

void createEngineView(HINSTANCE instance, HWND parent, int clientWidth, int clientHeight) {
    EngineViewState& s = engineViewState();
    // Drops handles and flags of an earlier view, including the list of labels, which would
    // otherwise keep growing.
    s = EngineViewState{};
    registerSampleAreaClass(instance);
    // The list is 330 wide, so 20 remain free at the right edge: in a client width of 1000 it runs
    // from 650 to 980.
    const int right = clientWidth - 350;
    addLabel(s, instance, parent, L"Предупреждения движка", right, kWarningLabelTop, kWarningWidth);
    s.warningList = createChild(instance, parent, L"LISTBOX", nullptr,
                                WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                                WS_EX_CLIENTEDGE, right, kWarningListTop, kWarningWidth,
                                kPreviewAreaBottom - kWarningListTop);
    // Gives 510 for the engine list and 510 + 200 + 10 = 720 for the colour list.
    const int engineX = kSampleFieldWidth + kGap;
    const int colorX = engineX + kChoiceWidth + kGap;
    addLabel(s, instance, parent, L"Текст образца", 0, kEngineViewLabelTop, kSampleFieldWidth);
    addLabel(s, instance, parent, L"Движок", engineX, kEngineViewLabelTop, kChoiceWidth);
    addLabel(s, instance, parent, L"Цвет текста", colorX, kEngineViewLabelTop, kChoiceWidth);
    s.sampleField = createChild(instance, parent, L"EDIT", kEnglishPangram, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                                WS_EX_CLIENTEDGE, 0, kEngineViewControlTop, kSampleFieldWidth, kFieldHeight);
    ::SendMessageW(s.sampleField, EM_SETLIMITTEXT, kTextLimit - 1, 0);
    s.engineList = createChild(instance, parent, L"COMBOBOX", nullptr, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                               0, engineX, kEngineViewControlTop, kChoiceWidth, kListDropHeight);
    s.colorList = createChild(instance, parent, L"COMBOBOX", nullptr, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                              0, colorX, kEngineViewControlTop, kChoiceWidth, kListDropHeight);
    // Selects the first engine and the untranslated colour, so both lists have a selection when
    // the first sample is drawn.
    fillChoices(s);
    s.sampleArea = createChild(instance, parent, kSampleAreaClass, nullptr, 0, 0, 0, kSampleAreaTop, clientWidth,
                               std::max(clientHeight - kSampleAreaTop, 0));
    // Comes last because it reads the field, both lists and the size of the sample area.
    redrawSample();
}

// Returns true when the command came from one of this view's controls and was dealt with, so the
// caller can try other handlers on false.
bool handleEngineViewCommand(WPARAM wParam, LPARAM lParam) {
    EngineViewState& s = engineViewState();
    const HWND control = reinterpret_cast<HWND>(lParam);
    // Menu and accelerator commands carry no control. They must stop here, as a null handle would
    // equal the fields of a view that is not created yet.
    if (control == nullptr) {
        return false;
    }
    if (control == s.sampleField && HIWORD(wParam) == EN_CHANGE) {
        // Once the user has typed, the flag stays set, and later fonts no longer replace the text.
        s.textTyped = s.textTyped || !s.settingText;
        redrawSample();
        return true;
    }
    if ((control == s.engineList || control == s.colorList) && HIWORD(wParam) == CBN_SELCHANGE) {
        redrawSample();
        // The warnings depend on the engine, and the fallback line on the colour as well; the
        // sample text affects neither, so typing does not rebuild the list.
        listWarnings();
        return true;
    }
    return false;
}

bool isEngineViewLabel(HWND control) {
    const std::vector<HWND>& labels = engineViewState().labels;
    return control != nullptr && std::find(labels.begin(), labels.end(), control) != labels.end();
}

void refreshEngineView() {
    EngineViewState& s = engineViewState();
    // A build may finish before the view exists; there is nothing to refresh then.
    if (s.sampleArea == nullptr) {
        return;
    }
    const auto& font = applicationState().currentGlyphFont;
    // A font in another script brings its own pangram, but the user's typed text is kept.
    if (font && !s.textTyped) {
        setSampleText(defaultSampleText(*font));
    }
    // Needed even after setSampleText, since that step is skipped when there is no font or the
    // text was typed.
    redrawSample();
    listWarnings();
}

std::wstring defaultSampleText(const GlyphFont& font) {
    std::set<char32_t> held;
    for (const Glyph& glyph : font.glyphs) {
        held.insert(glyph.character);
    }
    for (const wchar_t* pangram : kPangrams) {
        const std::vector<char32_t> letters = charactersOfWide(pangram);
        // Blanks are exempt, but punctuation is not: the Russian pangram also needs the comma. The
        // first match wins, so a font that covers several of these languages gets the earliest one
        // in the table.
        if (std::all_of(letters.begin(), letters.end(), [&](char32_t c) { return c == U' ' || held.count(c) > 0; })) {
            return pangram;
        }
    }
    return kEnglishPangram;
}

std::optional<SampleImage> engineSample(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage,
                                        Engine engine, const ColorChoice& color, const std::vector<char32_t>& text,
                                        std::int32_t scale, std::wstring& message) {
    // The command line's rule: GZDoom reads the text as Unicode, ZDoom and
    // Woof as the bytes of the font's code page.
    std::vector<std::uint32_t> codes(text.begin(), text.end());
    if (engine != Engine::woof && std::find(text.begin(), text.end(), kColorEscape) != text.end()) {
        message = L"Текст содержит U+001C: в GZDoom и ZDoom он начинает цветовой код, который образец не рисует.";
        // An empty result always comes with a message, which the sample area shows in place of the
        // image.
        return std::nullopt;
    }
    if (readsBytes(engine)) {
        std::string error;
        // The conversion fails if the text has a character outside the code page, and is not tried
        // when the code page is unknown. The message below tells these cases apart.
        const auto bytes = codePage ? codePageBytes(text, *codePage, &error) : std::nullopt;
        if (!bytes) {
            message = L"Этот движок читает текст байтами кодовой страницы шрифта, а " +
                      (codePage ? wideOfUtf8(error) : std::wstring(L"она неизвестна")) + L".";
            return std::nullopt;
        }
        // Each byte becomes one code, so from here on the layout works the same way for both kinds
        // of engine.
        codes.assign(bytes->begin(), bytes->end());
    }
    // A single block is drawn: the chosen engine's layout of the text together with its colours
    // for the font's pixels.
    const std::vector<SampleBlock> blocks{{engine, layOutText(font, engine, codes), pixelColors(font, engine, color)}};
    std::string error;
    auto image = drawSample(font, blocks, scale, &error);
    if (!image) {
        message = L"Образец не нарисован: " + wideOfUtf8(error);
    }
    return image;
}

std::vector<std::wstring> engineWarningLines(const GlyphFont& font, const std::optional<CodePageCharacters>& codePage,
                                             Engine engine) {
    std::vector<std::wstring> lines;
    // Warnings are computed for all engines at once and then filtered, keeping their order.
    for (const EngineWarning& warning : engineWarnings(font, codePage)) {
        if (warning.engine == engine) {
            lines.push_back(wideOfUtf8(warningLine(warning)));
        }
    }
    return lines;
}

Engine selectedEngine() {
    const LRESULT index = ::SendMessageW(engineViewState().engineList, CB_GETCURSEL, 0, 0);
    // With nothing selected, CB_GETCURSEL returns -1; that and an index past the table both give
    // GZDoom.
    return index >= 0 && index < static_cast<LRESULT>(std::size(kEngineEntries)) ? kEngineEntries[index].engine
                                                                                 : Engine::gzdoom;
}

ColorChoice selectedColor() {
    const LRESULT index = ::SendMessageW(engineViewState().colorList, CB_GETCURSEL, 0, 0);
    const auto stock = static_cast<LRESULT>(stockTextColors().size());
    // The entry just past the stock colours is the highlighted one. With 20 stock colours, indexes
    // 0 to 19 would be stock and 20 highlighted.
    if (index == stock) {
        return ColorChoice{kUntranslated, true};
    }
    // No selection, or an index beyond the list, falls back to the untranslated colour.
    return ColorChoice{index >= 0 && index < stock ? static_cast<int>(index) : kUntranslated, false};
}

}  // namespace morvane
