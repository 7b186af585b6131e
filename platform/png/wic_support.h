#pragma once

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace morvane {

// Releases a COM interface when the scope ends.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

class ComScope {
public:
    ComScope() : hr_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // A thread already in another apartment can use COM all the same.
    bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT hr_;
};

// The imaging factory and a stream in memory for an encoder to write into;
// false when either cannot be made.
bool makeFactoryAndStream(ComPtr<IWICImagingFactory>& factory, ComPtr<IStream>& stream);

// The bytes an encoder wrote into a stream on memory.
std::optional<std::vector<std::uint8_t>> streamBytes(IStream* stream);

}  // namespace morvane
