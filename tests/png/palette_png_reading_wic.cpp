/*
 * Reads a palette PNG on Windows in two passes. The first walks the chunks in the file's bytes,
 * because the palette, alphas and bit depth are wanted as stored; the second lets the Windows
 * Imaging Component decode the indices. The order matters: the second pass sizes its buffer with
 * the width and height found by the first.
 */
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "palette_png_reading.h"

#include "platform/png/wic_support.h"

namespace morvane::testing {
namespace {

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

// The header and the chunks this test looks at, read from the bytes as they are.
bool readChunks(const std::vector<std::uint8_t>& file, PalettePng& out) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        return false;
    }
    bool header = false;
    // A chunk takes 12 bytes besides its data: length, type and CRC. IHDR at 8 with 13 bytes of
    // data puts the next chunk at 8 + 12 + 13 = 33.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndian(&file[at]);
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // round avoids a sum that could overflow.
        if (length > file.size() - at - 12) {
            return false;
        }
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        if (type == "IHDR" && length == 13) {
            out.width = bigEndian(data);
            out.height = bigEndian(data + 4);
            out.bitDepth = data[8];
            out.colourType = data[9];
            header = true;
        } else if (type == "PLTE") {
            out.palette.assign(data, data + length);
        } else if (type == "tRNS") {
            out.transparency.assign(data, data + length);
        } else if (type == "grAb") {
            out.hasOffsets = true;
        }
        at += 12 + length;
    }
    // Without an IHDR there is no size to decode with, so the file counts as unreadable.
    return header;
}

// The palette indices, as the decoder gives an 8-bit palette frame.
bool readIndices(const std::string& fileName, PalettePng& out) {
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    const std::wstring wideName(fileName.begin(), fileName.end());
    WICPixelFormatGUID format{};
    // The chain ends at the first failure, so a pointer is used only after the call that fills it.
    // Other pixel formats are refused, as their pixels would not be one index byte each.
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateDecoderFromFilename(wideName.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
        return false;
    }
    out.indices.resize(std::size_t{out.width} * out.height);
    // The null rectangle means the whole frame, and a stride equal to the width leaves no padding
    // between rows, matching row-major indices.
    return SUCCEEDED(frame->CopyPixels(nullptr, out.width, static_cast<UINT>(out.indices.size()), out.indices.data()));
}

}  // namespace

PalettePng readPalettePng(const std::string& fileName) {
    PalettePng out;
    std::ifstream in(fileName, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file gives no bytes and fails on the signature, so the decoder is not started.
    out.decoded = readChunks(file, out) && readIndices(fileName, out);
    return out;
}

}  // namespace morvane::testing
