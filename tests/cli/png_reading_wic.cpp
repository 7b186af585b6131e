/*
 * Decodes a PNG file through the Windows Imaging Component into packed RGB bytes, whatever pixel
 * format the file has. On a failed step the caller gets the default RgbImage instead of an error.
 */
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include "png_reading.h"

#include "platform/png/wic_support.h"

namespace morvane::testing {

RgbImage readPng(const std::string& fileName) {
    RgbImage image;
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // Each char becomes one wide character, so the name has to be ASCII.
    const std::wstring wideName(fileName.begin(), fileName.end());
    UINT width = 0;
    UINT height = 0;
    // The chain stops at the first failure, so no step uses an interface that an earlier one did
    // not deliver.
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateDecoderFromFilename(wideName.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height))) {
        return image;
    }
    // Rows are packed without padding: the stride is width * 3.
    std::vector<std::uint8_t> bgr(std::size_t{width} * height * 3);
    if (FAILED(converter->CopyPixels(nullptr, width * 3, static_cast<UINT>(bgr.size()), bgr.data()))) {
        return image;
    }
    // WIC delivers blue first; swapping the outer bytes of each pixel gives red first.
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        std::swap(bgr[i], bgr[i + 2]);
    }
    image.width = width;
    image.height = height;
    image.rgb = std::move(bgr);
    return image;
}

}  // namespace morvane::testing
