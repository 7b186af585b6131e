/*
 * Builds the texts for files that could not be read, written or replaced, and for paths that
 * collide. The functions take an error value with its path and return a string; they print nothing
 * and keep no state. An output's failure may come from the font format, the file system or the
 * state of the target, and outputFailureMessage picks the wording for it. It then adds which
 * outputs were already replaced when the failure came at a point where that matters.
 */
#include "cli/file_bytes.h"

#include <filesystem>

namespace morvane {
namespace {

bool isMissing(const std::error_code& reason) { return reason == std::errc::no_such_file_or_directory; }

// A bare name has no parent path, so "a.fon2" gives "." and the message still names a folder;
// "out/a.fon2" gives "out".
std::string folderOf(const std::string& fileName) {
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string failureText(const std::string& fileName, AtomicFileError error, const std::error_code& reason) {
    const std::string cannotWrite = "cannot write " + fileName + ": ";
    switch (error) {
        case AtomicFileError::targetReadOnly: return cannotWrite + "the existing file is read-only";
        case AtomicFileError::targetIsFolder: return cannotWrite + "it is a folder";
        case AtomicFileError::cannotCreate:
            // The file itself is being made, so what is missing is its folder. The system's own
            // words would read as if the file were missing.
            if (isMissing(reason)) {
                return cannotWrite + "its folder " + folderOf(fileName) + " does not exist";
            }
            return cannotWrite + "no file can be made beside it" + reasonSuffix(reason);
        case AtomicFileError::cannotWrite:
            return cannotWrite + (reason ? reason.message() : std::string("the system refused the bytes"));
        case AtomicFileError::cannotReplace:
            return "cannot replace " + fileName + reasonSuffix(reason);
    }
    return cannotWrite + reason.message();
}

// After a failure part way through putting outputs in place: "; A was
// replaced, B and C were not", or nothing when there was one output.
std::string replacedSoFar(const std::vector<std::string>& outputs, std::size_t replaced) {
    // With a single output the main message already tells everything.
    if (outputs.size() < 2) {
        return {};
    }
    const auto list = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            // The first name gets no separator, the last " and ", those between ", ": three names
            // give "A, B and C". The test for the first comes first, so a single name gets no "
            // and ".
            text += (i == from ? "" : i + 1 == to ? " and " : ", ") + outputs[i];
        }
        return text;
    };
    if (replaced == 0) {
        return "; none of " + list(0, outputs.size()) + " was replaced";
    }
    // The count alone splits the list, so outputs must be in the order they are replaced. With A,
    // B, C and replaced 2, left is 1 and the text is "; A and B were replaced, C was not".
    const std::size_t left = outputs.size() - replaced;
    return "; " + list(0, replaced) + (replaced == 1 ? " was" : " were") + " replaced, " +
           list(replaced, outputs.size()) + (left == 1 ? " was" : " were") + " not";
}

std::string problemText(const OutputFailure& failure) {
    switch (failure.problem.value_or(OutputProblem::notPlainFile)) {
        case OutputProblem::notPlainFile:
            // When path differs from target, the obstacle is something other than the output that
            // was asked for, so the message names that path and adds that nothing was written.
            return failure.path == failure.target
                       ? "cannot write " + failure.path + ": it exists and is not a plain file"
                       : failure.path + " is not a plain file and is left alone: nothing was written";
        case OutputProblem::readOnlyFile:
            return failure.path + " is read-only and is left alone: nothing was written";
        case OutputProblem::cannotList: return "cannot list " + failure.path + reasonSuffix(failure.reason);
        case OutputProblem::noFolderGlyphs:
            return "no glyph of the font stands for a character in " + failure.path +
                   ": there is no folder font to write";
    }
    return failure.path;
}

}  // namespace

std::string outputFailureMessage(const OutputFailure& failure, const std::vector<std::string>& outputs,
                                 std::size_t replaced) {
    // The first cause that is set wins, in this order: format, file system, state of the target.
    // The ready-made text in worded is used when none of the three is set.
    std::string text = failure.formatError ? fon2WriteFailureMessage(failure.target, *failure.formatError)
                       : failure.fileError ? failureText(failure.target, *failure.fileError, failure.reason)
                       : failure.problem   ? problemText(failure)
                                           : failure.worded;
    // The font file is the first replaced: from its step on, every output is
    // accounted for.
    if (failure.kind == OutputKind::font || failure.step == OutputStep::replace) {
        text += replacedSoFar(outputs, replaced);
    }
    return text;
}

std::string overlapMessage(const PathOverlap& overlap) {
    const std::string both = overlap.later.option + " and " + overlap.earlier.option;
    if (overlap.inside) {
        // Either of the two paths may be the folder, so they are sorted into folder and file
        // before wording. This counts on inside being set only when one of them is a folder.
        const NamedPath& folder = overlap.earlier.folder ? overlap.earlier : overlap.later;
        const NamedPath& file = overlap.earlier.folder ? overlap.later : overlap.earlier;
        // An input is not replaced, so when it lies in the folder the text speaks of the font's
        // files instead of the folder being replaced whole.
        if (overlap.input && overlap.earlier.folder) {
            return both + " overlap: " + file.name + " is one of the files of the folder font " + folder.name;
        }
        return both + " overlap: " + file.name + " is in the folder font's folder " + folder.name +
               ", which is replaced whole";
    }
    return both + " name the same file: " + overlap.later.name + " is " + overlap.earlier.name;
}

std::string reasonSuffix(const std::error_code& reason) { return reason ? ": " + reason.message() : ""; }

std::string readFailureMessage(const BoundedRead& read, const std::string& what, std::uint64_t bound,
                               const std::string& boundReason) {
    const std::string cannotRead = "cannot read " + what + ": ";
    switch (read.status) {
        case ReadStatus::isFolder: return cannotRead + "it is a folder";
        case ReadStatus::tooLarge:
            return cannotRead + "it is larger than " + byteCountText(bound) + ", " + boundReason;
        // These have no wording of their own and go on to the system's reason below. Callers come
        // here with a failed read, so ok is listed just to complete the switch.
        case ReadStatus::ok:
        case ReadStatus::cannotOpen:
        case ReadStatus::cannotRead: break;
    }
    if (isMissing(read.reason)) {
        return cannotRead + "it does not exist";
    }
    return cannotRead + (read.reason ? read.reason.message() : std::string("the system gave no reason"));
}

std::string replaceFailureMessage(const std::string& fileName, AtomicFileError error, const std::error_code& reason) {
    return failureText(fileName, error, reason);
}

std::string fon2WriteFailureMessage(const std::string& fileName, Fon2Error error) {
    return "cannot write " + fileName + ": " + describeFon2Error(error);
}

}  // namespace morvane
