/*
 * Encodes a picture as PNG in memory through the Windows Imaging Component. A factory and a stream
 * are made inside a COM scope, one frame is written into the stream, and the finished bytes are
 * then read back from it. Whichever step fails, the caller gets no bytes and the same message.
 */
#include "cli/png_image.h"
#include "cli/wic_support.h"

namespace morvane {
namespace {

// WIC's 24-bit format wants blue first, so the outer bytes of each pixel are swapped: 10, 20, 30
// becomes 30, 20, 10. This works on a copy and leaves the canvas alone.
std::vector<std::uint8_t> bgrRows(const ImageCanvas& image) {
    std::vector<std::uint8_t> bgr(image.rgb());
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        std::swap(bgr[i], bgr[i + 2]);
    }
    return bgr;
}

bool encodeFrame(IWICImagingFactory* factory, IStream* stream, const ImageCanvas& image) {
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> properties;
    // Each call needs the ones before it, and the chain stops at the first failure.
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
    std::vector<std::uint8_t> bgr = bgrRows(image);
    const UINT stride = static_cast<UINT>(image.width()) * 3;
    // The frame has to be committed before the encoder, and the PNG is complete only after both.
    return SUCCEEDED(frame->WritePixels(static_cast<UINT>(image.height()), stride, static_cast<UINT>(bgr.size()),
                                        bgr.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool pngSupported() { return true; }

std::optional<std::vector<std::uint8_t>> encodePng(const ImageCanvas& image, std::string* error) {
    // Declared first so that it is destroyed last, after the COM pointers below have gone.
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

}  // namespace morvane
