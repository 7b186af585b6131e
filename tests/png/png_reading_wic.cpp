/*
 * Decodes the first frame of a PNG file through the Windows Imaging Component. The frame is
 * converted to four bytes a pixel, copied out in one block and repacked as RGB. The size is set
 * last, so a failure on the way returns an empty image.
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
    const std::wstring wideName(fileName.begin(), fileName.end());
    UINT width = 0;
    UINT height = 0;
    // The chain stops at the first failure, so each call uses only interfaces that the calls
    // before it have filled in.
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateDecoderFromFilename(wideName.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height))) {
        return image;
    }
    // Wine converts palette pictures to 32-bit BGR, not to 24-bit.
    std::vector<std::uint8_t> bgrx(std::size_t{width} * height * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgrx.size()), bgrx.data()))) {
        return image;
    }
    image.rgb.reserve(std::size_t{width} * height * 3);
    for (std::size_t i = 0; i + 3 < bgrx.size(); i += 4) {
        // The source bytes lie as blue, green, red and an unused fourth, so they are taken in
        // reverse and the fourth is dropped.
        image.rgb.insert(image.rgb.end(), {bgrx[i + 2], bgrx[i + 1], bgrx[i]});
    }
    image.width = width;
    image.height = height;
    return image;
}

}  // namespace morvane::testing
