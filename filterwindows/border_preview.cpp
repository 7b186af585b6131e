/*
 * Builds the Border filter's preview as a glyph and paints it on the window. The test picture is
 * drawn with GDI on a memory bitmap, read back pixel by pixel, turned into palette indices,
 * filtered and handed to the preview canvas. It is built anew on each paint, so it follows the
 * filter's present settings.
 */
#include "filterwindows/border_preview.h"

#include "platform/gdi/gdi_preview_canvas.h"
#include "platform/gdi/dc_pixel_source.h"
#include "preview/glyph_preview.h"

namespace morvane {

Glyph borderPreviewGlyph(HDC referenceDc, const BorderFilter* filter) {
    const HDC memoryDc = ::CreateCompatibleDC(referenceDc);
    // Made from referenceDc, not memoryDc: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would lose the grey 224.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(referenceDc, kBorderPreviewSize, kBorderPreviewSize);
    const HGDIOBJ previousBitmap = ::SelectObject(memoryDc, bitmap);
    const HBRUSH lightBrush = ::CreateSolidBrush(RGB(224, 224, 224));
    const HBRUSH blackBrush = ::CreateSolidBrush(RGB(0, 0, 0));
    const HPEN lightPen = ::CreatePen(PS_SOLID, 0, RGB(224, 224, 224));
    const HPEN blackPen = ::CreatePen(PS_SOLID, 0, RGB(0, 0, 0));

    const RECT whole{0, 0, kBorderPreviewSize, kBorderPreviewSize};
    ::FillRect(memoryDc, &whole, blackBrush);
    // The first selection of a pen and of a brush returns the context's own objects, which are put
    // back before the deletes.
    const HGDIOBJ previousPen = ::SelectObject(memoryDc, lightPen);
    const HGDIOBJ previousBrush = ::SelectObject(memoryDc, lightBrush);
    ::Ellipse(memoryDc, 25, 25, 175, 175);
    ::SelectObject(memoryDc, blackPen);
    ::SelectObject(memoryDc, blackBrush);
    ::Ellipse(memoryDc, 38, 70, 98, 130);
    ::Ellipse(memoryDc, 101, 70, 161, 130);

    // Pixels are read while the bitmap is still selected into memoryDc.
    Glyph glyph = glyphFromPixels(DcPixelSource(memoryDc), Rect{0, 0, kBorderPreviewSize, kBorderPreviewSize});
    shadesToIndices(glyph);
    if (filter) {
        filter->apply(glyph);
    }

    // Deselect before deleting, or the deletes do not take effect.
    ::SelectObject(memoryDc, previousPen);
    ::SelectObject(memoryDc, previousBrush);
    ::SelectObject(memoryDc, previousBitmap);
    ::DeleteObject(lightPen);
    ::DeleteObject(blackPen);
    ::DeleteObject(lightBrush);
    ::DeleteObject(blackBrush);
    ::DeleteObject(bitmap);
    ::DeleteDC(memoryDc);
    return glyph;
}

void paintBorderPreview(HDC paintDc, const BorderFilter* filter) {
    const Glyph glyph = borderPreviewGlyph(paintDc, filter);
    GdiPreviewCanvas canvas(paintDc);
    drawGlyph(glyph, canvas, kBorderPreviewX, kBorderPreviewY);
}

}  // namespace morvane
