#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <system_error>

#include "common/atomic_file.h"
#include "common/bounded_read.h"
#include "fon2/fon2_writer.h"
#include "outputs/output_overlap.h"
#include "outputs/output_transaction.h"

namespace morvane {

// The command line's one wording of file failures: "cannot read WHAT: WHY"
// and "cannot write NAME: WHY", where WHY is "it does not exist", "it is a
// folder" or what the system said ("Permission denied").

// Why reading what failed; a read past bound says the bound and boundReason.
std::string readFailureMessage(const BoundedRead& read, const std::string& what, std::uint64_t bound,
                               const std::string& boundReason);

// Why replacing fileName failed, with the system's reason when it gave one.
std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error,
                                  const std::error_code& reason = {});

// Why FON2 cannot hold the font meant for fileName, in the same words.
std::string fon2WriteFailureMessage(const std::string& fileName, Fon2Error error);

// Why an output was not written; after a failure part way through putting
// several in place, which were replaced and which not.
std::string outputFailureMessage(const OutputFailure& failure, const std::vector<std::string>& outputs,
                                 std::size_t replaced);

// Two paths of a command that would be one file: "--preview and --output
// name the same file: zl.fon2 is z.fon2".
std::string overlapMessage(const PathOverlap& overlap);

// The system's reason as the end of a message: ": No space left on device",
// or nothing.
std::string reasonSuffix(const std::error_code& reason);

}  // namespace morvane
