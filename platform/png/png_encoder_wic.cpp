/*
 * Writes palette or RGB pictures as PNG files in memory through the Windows Imaging Component, a
 * band of rows at a time. encodePngInBands sets up COM, a factory and a stream; encodeFrame then
 * fixes the size, pixel format and palette of a single frame and copies each band into it. The
 * finished file is read back from the stream. Failures inside are plain false returns, and the
 * caller gets one general message for them.
 */
#include "platform/png/png_encoder.h"
#include "platform/png/wic_support.h"

#include <algorithm>

namespace morvane {
namespace {

// WIC takes colour rows as blue, green, red.
std::vector<std::uint8_t> bgrRows(std::span<const std::uint8_t> rgb) {
    std::vector<std::uint8_t> bgr(rgb.begin(), rgb.end());
    // The bytes 1, 2, 3 of a pixel become 3, 2, 1. Testing i + 2 keeps the swap inside the vector
    // if the length is not a multiple of 3.
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        std::swap(bgr[i], bgr[i + 2]);
    }
    return bgr;
}

// The palette as WIC colours, opaque past the alphas given; WIC's PNG
// encoder writes the alphas as tRNS.
std::vector<WICColor> paletteColours(const PngPicture& picture) {
    std::vector<WICColor> colours(picture.palette.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // With alphas 0 and 128 and three entries, the alpha bytes are 0x00, 0x80 and 0xFF.
        const WICColor alpha = i < picture.alphas.size() ? picture.alphas[i] : 0xFFu;
        colours[i] = alpha << 24 | WICColor{picture.palette[3 * i]} << 16 | WICColor{picture.palette[3 * i + 1]} << 8 |
                     WICColor{picture.palette[3 * i + 2]};
    }
    return colours;
}

// The frame must already be initialized and must get its palette before the first WritePixels,
// since the indices mean nothing without it.
bool setPalette(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame, const PngPicture& picture) {
    ComPtr<IWICPalette> palette;
    std::vector<WICColor> colours = paletteColours(picture);
    return SUCCEEDED(factory->CreatePalette(palette.out())) &&
           SUCCEEDED(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()))) &&
           SUCCEEDED(frame->SetPalette(palette.get()));
}

bool encodeFrame(IWICImagingFactory* factory, IStream* stream, const PngPicture& picture, std::int32_t bandRows,
                 const PngRows& rows) {
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> properties;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), properties.out())) || FAILED(frame->Initialize(properties.get())) ||
        FAILED(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)))) {
        return false;
    }
    const bool indexed = !picture.palette.empty();
    // The request is kept apart because SetPixelFormat overwrites its argument with the format the
    // encoder chose.
    const WICPixelFormatGUID wanted = indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR;
    WICPixelFormatGUID format = wanted;
    // The encoder may answer with a format of its own; only the one asked for is written.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted) ||
        (indexed && !setPalette(factory, frame.get(), picture))) {
        return false;
    }
    // Rows have no padding: a width of 10 gives 10 bytes for indices and 30 for colours.
    const UINT stride = static_cast<UINT>(picture.width) * (indexed ? 1 : 3);
    for (std::int32_t top = 0; top < picture.height; top += bandRows) {
        const std::int32_t count = std::min(bandRows, picture.height - top);
        const std::span<const std::uint8_t> band = rows(top, count);
        if (pngBandProblem(picture, count, band)) {
            return false;
        }
        // WritePixels takes non-const bytes while the band is read-only, so even indices are
        // copied. The copy lasts for one band only, which keeps memory use down to a band.
        std::vector<std::uint8_t> pixels =
            indexed ? std::vector<std::uint8_t>(band.begin(), band.end()) : bgrRows(band);
        // Each call continues at the line after the previous one, so the bands must go in from top
        // to bottom without gaps.
        if (FAILED(frame->WritePixels(static_cast<UINT>(count), stride, static_cast<UINT>(pixels.size()),
                                      pixels.data()))) {
            return false;
        }
    }
    // The frame has to be committed before the encoder, which then completes the file in the
    // stream.
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePngInBands(const PngPicture& picture, std::int32_t bandRows,
                                                          const PngRows& rows, std::string* error) {
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    std::optional<std::vector<std::uint8_t>> bytes;
    // The order of the tests matters: the row checks keep the band loop moving forward, and the
    // factory and stream are made only once COM is usable.
    if (bandRows > 0 && picture.height > 0 && com.usable() && makeFactoryAndStream(factory, stream) &&
        encodeFrame(factory.get(), stream.get(), picture, bandRows, rows)) {
        bytes = streamBytes(stream.get());
    }
    if (!bytes && error != nullptr) {
        *error = "cannot encode the PNG picture (Windows Imaging Component)";
    }
    return bytes;
}

}  // namespace morvane
