/*
 * Sets up what a WIC encoder needs to write into memory, and copies the result out of the stream
 * afterwards.
 */
#include "platform/png/wic_support.h"

namespace morvane {

bool makeFactoryAndStream(ComPtr<IWICImagingFactory>& factory, ComPtr<IStream>& stream) {
    // The stream is made only after the factory. TRUE makes it free its memory block when it is
    // released.
    return SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))) &&
           SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.out()));
}

std::optional<std::vector<std::uint8_t>> streamBytes(IStream* stream) {
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(::GetHGlobalFromStream(stream, &memory))) {
        return std::nullopt;
    }
    const auto* data = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    if (data == nullptr) {
        return std::nullopt;
    }
    // The length comes from Stat, because the memory block can be larger than the stream's
    // contents.
    std::vector<std::uint8_t> bytes(data, data + stat.cbSize.QuadPart);
    ::GlobalUnlock(memory);
    return bytes;
}

}  // namespace morvane
