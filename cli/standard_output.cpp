#include "cli/standard_output.h"

#include <cerrno>

namespace morvane {

StandardOutput::StandardOutput(std::FILE* file) : file_(file) {
    // The bytes are gathered here: the C stream's own buffer would only be
    // one more copy, allocated (and the stream looked at) on the first write.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    setp(buffer_, buffer_ + sizeof buffer_);
}

StandardOutput::~StandardOutput() { sync(); }

bool StandardOutput::drain() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    if (failed_) {
        return false;
    }
    errno = 0;
    if (std::fwrite(buffer_, 1, count, file_) != count || std::fflush(file_) != 0) {
        failed_ = true;
        failure_ = errno != 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
        return false;
    }
    return true;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int StandardOutput::sync() { return drain() ? 0 : -1; }

}  // namespace morvane
