#include "platform/png/png_encoder.h"
#include "platform/png/wic_support.h"

namespace morvane {
namespace {

// WIC takes colour rows as blue, green, red.
std::vector<std::uint8_t> bgrRows(std::span<const std::uint8_t> rgb) {
    std::vector<std::uint8_t> bgr(rgb.begin(), rgb.end());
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
        const WICColor alpha = i < picture.alphas.size() ? picture.alphas[i] : 0xFFu;
        colours[i] = alpha << 24 | WICColor{picture.palette[3 * i]} << 16 | WICColor{picture.palette[3 * i + 1]} << 8 |
                     WICColor{picture.palette[3 * i + 2]};
    }
    return colours;
}

bool setPalette(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame, const PngPicture& picture) {
    ComPtr<IWICPalette> palette;
    std::vector<WICColor> colours = paletteColours(picture);
    return SUCCEEDED(factory->CreatePalette(palette.out())) &&
           SUCCEEDED(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()))) &&
           SUCCEEDED(frame->SetPalette(palette.get()));
}

bool encodeFrame(IWICImagingFactory* factory, IStream* stream, const PngPicture& picture) {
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
    const WICPixelFormatGUID wanted = indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR;
    WICPixelFormatGUID format = wanted;
    // The encoder may answer with a format of its own; only the one asked for is written.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted) ||
        (indexed && !setPalette(factory, frame.get(), picture))) {
        return false;
    }
    std::vector<std::uint8_t> rows =
        indexed ? std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.end()) : bgrRows(picture.pixels);
    const UINT stride = static_cast<UINT>(picture.width) * (indexed ? 1 : 3);
    return SUCCEEDED(frame->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(rows.size()),
                                        rows.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const PngPicture& picture, std::string* error) {
    if (const auto problem = pngPictureProblem(picture)) {
        if (error != nullptr) {
            *error = *problem;
        }
        return std::nullopt;
    }
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (com.usable() && makeFactoryAndStream(factory, stream) && encodeFrame(factory.get(), stream.get(), picture)) {
        bytes = streamBytes(stream.get());
    }
    if (!bytes && error != nullptr) {
        *error = "cannot encode the PNG picture (Windows Imaging Component)";
    }
    return bytes;
}

}  // namespace morvane
