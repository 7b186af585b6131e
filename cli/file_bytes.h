#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// A file written complete to a temporary name beside its target and put in
// place only by commit(), so that a failed run leaves no half-written file and
// any earlier file as it was. Dropped uncommitted, the temporary goes away.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool write(const std::string& fileName, const std::vector<std::uint8_t>& bytes, std::string* error);
    bool commit(std::string* error);
    void discard();

private:
    std::string target_;
    std::string temporary_;
};

}  // namespace morvane
