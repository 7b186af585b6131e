#pragma once

#include <cstdio>
#include <streambuf>
#include <system_error>

namespace morvane {

// A stream buffer over a C stream (the process's standard output) that
// keeps what the system said when a write failed: a report that never
// reached its reader (a full disk, a closed pipe) is a failure to say, and
// std::cout would only have a bad bit to show for it. Past a failure nothing
// more is written.
class StandardOutput : public std::streambuf {
public:
    explicit StandardOutput(std::FILE* file);
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Empty while every write succeeded, or when the system gave no reason.
    std::error_code failure() const { return failure_; }
    bool failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    std::FILE* file_;
    char buffer_[16384];
    std::error_code failure_;
    bool failed_ = false;
};

}  // namespace morvane
