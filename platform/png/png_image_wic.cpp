/*
 * Turns RGB and palette canvases into PNG files in memory through the Windows Imaging Component.
 * Both encodePng overloads end in encodeWithWic, which sets up COM, a factory and a stream, has
 * encodeFrame write the picture and reads the file back from the stream. The canvas types differ
 * only in bgrRows, whose overloads bring either one to the same 24-bit layout, so a palette canvas
 * also goes to the encoder as full colours.
 */
#include "platform/png/png_image.h"
#include "platform/png/wic_support.h"

namespace morvane {
namespace {

// Works on a copy of the canvas's bytes, swapping red and blue in place, so the canvas itself
// stays as it was.
std::vector<std::uint8_t> bgrRows(const ImageCanvas& image) {
    std::vector<std::uint8_t> bgr(image.rgb());
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        std::swap(bgr[i], bgr[i + 2]);
    }
    return bgr;
}

// Looks up each pixel's colour and appends it blue first: the ColorRef 0x00332211 becomes the
// bytes 0x33, 0x22, 0x11. Every index must be below the number of colours.
std::vector<std::uint8_t> bgrRows(const PaletteCanvas& image) {
    std::vector<std::uint8_t> bgr;
    bgr.reserve(image.indices().size() * 3);
    for (const std::uint8_t index : image.indices()) {
        const ColorRef colour = image.colours()[index];
        bgr.insert(bgr.end(), {static_cast<std::uint8_t>((colour >> 16) & 0xFF),
                               static_cast<std::uint8_t>((colour >> 8) & 0xFF), static_cast<std::uint8_t>(colour & 0xFF)});
    }
    return bgr;
}

// The image as 24-bit BGR rows, which every WIC PNG encoder takes.
template <typename Canvas>
bool encodeFrame(IWICImagingFactory* factory, IStream* stream, const Canvas& image) {
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> properties;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), properties.out())) || FAILED(frame->Initialize(properties.get())) ||
        FAILED(frame->SetSize(static_cast<UINT>(image.width()), static_cast<UINT>(image.height())))) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder may answer with a format of its own; only this one is written.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return false;
    }
    // The overload is picked by the canvas type at compile time; a new canvas type needs its own
    // bgrRows with 3 bytes a pixel and no padding between rows.
    std::vector<std::uint8_t> bgr = bgrRows(image);
    const UINT stride = static_cast<UINT>(image.width()) * 3;
    // All rows go in with one call. The frame is committed before the encoder, and only then is
    // the PNG in the stream complete.
    return SUCCEEDED(frame->WritePixels(static_cast<UINT>(image.height()), stride, static_cast<UINT>(bgr.size()),
                                        bgr.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

template <typename Canvas>
std::optional<std::vector<std::uint8_t>> encodeWithWic(const Canvas& image, std::string* error) {
    // Declared first and so destroyed last, after the factory and stream pointers, because COM
    // interfaces must be released while COM is still running.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (com.usable() && makeFactoryAndStream(factory, stream) && encodeFrame(factory.get(), stream.get(), image)) {
        bytes = streamBytes(stream.get());
    }
    if (!bytes && error != nullptr) {
        *error = "cannot encode the PNG image (Windows Imaging Component)";
    }
    return bytes;
}

}  // namespace

bool pngSupported() { return true; }

std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& image, std::string* error) {
    return encodeWithWic(image, error);
}

// WIC writes its own choice of PNG; the palette only saves painting here.
std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& image, std::string* error) {
    // Checked before the conversion, which looks up every index in the colour list.
    if (image.overflowed() || image.colours().empty()) {
        if (error != nullptr) {
            *error = "cannot encode the PNG image: more colours than a palette holds";
        }
        return std::nullopt;
    }
    return encodeWithWic(image, error);
}

}  // namespace morvane
