/*
 * Loads a FON2 file for a command in two stages, the bytes and then the decode, both bounded by
 * the same glyph budget. Either stage can fail, and the result then holds a message that starts
 * from the stage that failed.
 */
#include "cli/fon2_input.h"

#include <cstdint>
#include <utility>

#include "builder/build_limits.h"
#include "cli/file_bytes.h"
#include "common/bounded_read.h"

namespace morvane {

Fon2Input readFon2Input(const std::string& fileName, const CodePageCharacters* codePage) {
    Fon2Input input;
    const std::uint64_t maxFileBytes = largestFon2FileBytes(kGlyphByteBudget);
    BoundedRead read = readFileUpTo(fileName, maxFileBytes);
    if (read.status != ReadStatus::ok) {
        input.error = readFailureMessage(read, fileName, maxFileBytes, "the size of the largest font the builder makes");
        return input;
    }
    // Set before the decode, so that a caller can still look at bytes that turn out not to be a
    // font.
    input.read = true;
    input.bytes = std::move(read.bytes);
    std::string problem;
    input.font = readFon2(reinterpret_cast<const std::uint8_t*>(input.bytes.data()), input.bytes.size(),
                          kGlyphByteBudget, &problem,
                          codePage != nullptr ? &codePage->characters : nullptr);
    if (!input.font) {
        input.error = fileName + ": not a readable FON2 file: " + problem;
    }
    return input;
}

}  // namespace morvane
