/*
 * Encodes palette indices as a PNG file in memory through the Windows Imaging Component.
 * encodePalettePng turns down unusable input before COM is involved, then runs a chain in which
 * each step needs the one before: COM usable, factory and stream made, frame encoded into the
 * stream, bytes read back. A failed encoding step leaves the result empty and is reported with one
 * general message.
 */
#include "platform/png/palette_png.h"
#include "platform/png/wic_support.h"

namespace morvane {
namespace {

// The palette as WIC colours: entry 0 fully transparent, the others opaque,
// which the PNG encoder writes as PLTE and a tRNS of one 0 byte.
std::vector<WICColor> paletteColours(const std::vector<std::uint8_t>& palette) {
    std::vector<WICColor> colours(palette.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // A WICColor is laid out as 0xAARRGGBB: the palette bytes 0x10, 0x20, 0x30 become
        // 0xFF102030 in entry 1 but 0x00102030 in entry 0.
        const WICColor alpha = i == 0 ? 0u : 0xFF000000u;
        colours[i] = alpha | (WICColor{palette[3 * i]} << 16) | (WICColor{palette[3 * i + 1]} << 8) |
                     WICColor{palette[3 * i + 2]};
    }
    return colours;
}

// The indices come by value because WritePixels takes a pointer to non-const bytes. The calls keep
// the order WIC demands: the encoder gets its stream before it makes a frame, and the frame is
// initialized before its size, format and palette are set, all ahead of the pixels.
bool encodeFrame(IWICImagingFactory* factory, IStream* stream, int width, int height,
                 std::vector<std::uint8_t> indices, const std::vector<std::uint8_t>& palette) {
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> properties;
    ComPtr<IWICPalette> colours;
    std::vector<WICColor> entries = paletteColours(palette);
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), properties.out())) || FAILED(frame->Initialize(properties.get())) ||
        FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    // The encoder may answer with a format of its own; only this one is written.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed) ||
        FAILED(factory->CreatePalette(colours.out())) ||
        FAILED(colours->InitializeCustom(entries.data(), static_cast<UINT>(entries.size()))) ||
        FAILED(frame->SetPalette(colours.get()))) {
        return false;
    }
    // The stride equals the width, as an index is one byte and rows have no padding. The frame is
    // committed before the encoder, and the PNG in the stream is complete only after both.
    return SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width),
                                        static_cast<UINT>(indices.size()), indices.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePalettePng(int width, int height,
                                                          const std::vector<std::uint8_t>& indices,
                                                          const std::vector<std::uint8_t>& palette,
                                                          std::string* error) {
    if (const auto problem = palettePictureProblem(width, height, indices, palette)) {
        if (error != nullptr) {
            *error = *problem;
        }
        return std::nullopt;
    }
    // Declared before the two pointers and so destroyed after them; COM interfaces must be
    // released while COM is still running on the thread.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (com.usable() && makeFactoryAndStream(factory, stream) &&
        encodeFrame(factory.get(), stream.get(), width, height, indices, palette)) {
        bytes = streamBytes(stream.get());
    }
    if (!bytes && error != nullptr) {
        *error = "cannot encode a PNG picture (Windows Imaging Component)";
    }
    return bytes;
}

}  // namespace morvane
