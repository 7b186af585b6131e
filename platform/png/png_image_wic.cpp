#include "platform/png/png_image.h"
#include "platform/png/wic_support.h"

#include <algorithm>
#include <functional>

namespace morvane {
namespace {

std::vector<std::uint8_t> bgrRows(const ImageCanvas& image) {
    std::vector<std::uint8_t> bgr(image.rgb());
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        std::swap(bgr[i], bgr[i + 2]);
    }
    return bgr;
}

void appendBgr(const std::uint8_t* indices, std::size_t count, const std::vector<ColorRef>& colours,
               std::vector<std::uint8_t>& bgr) {
    for (std::size_t i = 0; i < count; ++i) {
        const ColorRef colour = colours[indices[i]];
        bgr.insert(bgr.end(), {static_cast<std::uint8_t>((colour >> 16) & 0xFF),
                               static_cast<std::uint8_t>((colour >> 8) & 0xFF), static_cast<std::uint8_t>(colour & 0xFF)});
    }
}

// Rows [top, top + count) as 24-bit BGR, which every WIC PNG encoder takes;
// nothing when they cannot be had.
using BgrBand = std::function<bool(std::int32_t top, std::int32_t count, std::vector<std::uint8_t>& bgr)>;

// The image written a band of bandRows rows at a time.
bool encodeFrame(IWICImagingFactory* factory, IStream* stream, std::int32_t width, std::int32_t height,
                 std::int32_t bandRows, const BgrBand& band) {
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> properties;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), properties.out())) || FAILED(frame->Initialize(properties.get())) ||
        FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder may answer with a format of its own; only this one is written.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return false;
    }
    const UINT stride = static_cast<UINT>(width) * 3;
    std::vector<std::uint8_t> bgr;
    for (std::int32_t top = 0; top < height; top += bandRows) {
        const std::int32_t count = std::min(bandRows, height - top);
        bgr.clear();
        if (!band(top, count, bgr) || FAILED(frame->WritePixels(static_cast<UINT>(count), stride,
                                                                 static_cast<UINT>(bgr.size()), bgr.data()))) {
            return false;
        }
    }
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

std::optional<std::vector<std::uint8_t>> encodeWithWic(std::int32_t width, std::int32_t height, std::int32_t bandRows,
                                                       const BgrBand& band, std::string* error) {
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (com.usable() && makeFactoryAndStream(factory, stream) &&
        encodeFrame(factory.get(), stream.get(), width, height, bandRows, band)) {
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
    return encodeWithWic(image.width(), image.height(), image.height(),
                         [&image](std::int32_t, std::int32_t, std::vector<std::uint8_t>& bgr) {
                             bgr = bgrRows(image);
                             return true;
                         },
                         error);
}

// WIC writes its own choice of PNG; the palette only saves painting here.
std::optional<std::vector<std::uint8_t>> encodePng(const PaletteCanvas& image, std::string* error) {
    if (image.overflowed() || image.colours().empty()) {
        if (error != nullptr) {
            *error = "cannot encode the PNG image: more colours than a palette holds";
        }
        return std::nullopt;
    }
    return encodePngInBands(image.width(), image.height(), image.colours(), image.height(),
                            [&image](std::int32_t, std::int32_t) { return image.indices().data(); }, error);
}

std::optional<std::vector<std::uint8_t>> encodePngInBands(std::int32_t width, std::int32_t height,
                                                          const std::vector<ColorRef>& colours, std::int32_t bandRows,
                                                          const PaletteBand& band, std::string* error) {
    if (width <= 0 || height <= 0 || bandRows <= 0 || colours.empty() || colours.size() > 256) {
        if (error != nullptr) {
            *error = "cannot encode the PNG image: no pixels or no palette";
        }
        return std::nullopt;
    }
    return encodeWithWic(width, height, bandRows,
                         [&](std::int32_t top, std::int32_t count, std::vector<std::uint8_t>& bgr) {
                             const std::uint8_t* indices = band(top, count);
                             if (indices != nullptr) {
                                 appendBgr(indices, static_cast<std::size_t>(width) * static_cast<std::size_t>(count),
                                           colours, bgr);
                             }
                             return indices != nullptr;
                         },
                         error);
}

}  // namespace morvane
