/*
 * Carries one built font to its targets in two phases. The preparing phase encodes the bytes and
 * sets them up beside each target, and the replacing phase commits them one after another, so a
 * font that cannot be encoded or a path that cannot be used shows up before a target changes. A
 * failing step records one OutputFailure and drops what is still pending, and its false travels up
 * through the callers. buildAndWriteFont drives the whole path: it checks the request, opens the
 * surface, builds the font, then runs prepare() and, only if that succeeds, replace().
 */
#include "outputs/output_transaction.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "builder/font_builder.h"
#include "glyphs/character_set.h"
#include "common/text.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

// The separator goes in only once text holds something, so {"a", "b"} gives "a, b" and an empty
// list gives an empty string.
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Carries the refusal back to prepareFolderFont, which hands the three parts to failWith. The
// reason is filled only for cannotList; the other two problems are found from a file's type or
// permissions and have no system error.
struct FolderRefusal {
    OutputProblem problem;
    std::string path;
    std::error_code reason;
};

// The folder font replaces only files it writes, and only plain, writable
// ones (a rename would go past a read-only mark); everything else in the
// folder stays and is named, since the engines read any hex-named image as a
// glyph.
std::optional<FolderRefusal> checkExistingFolder(const fs::path& folder, const std::vector<NamedFile>& files,
                                               std::vector<std::string>& warnings) {
    // Names decide which entries the export replaces; code points catch a file under another name
    // that stands for a character the export writes too.
    std::set<std::string> written;
    std::set<char32_t> writtenCodePoints;
    for (const NamedFile& file : files) {
        written.insert(file.name);
        if (const auto codePoint = glyphCodePointOfName(file.name); codePoint && file.name != kFontInfName) {
            writtenCodePoints.insert(*codePoint);
        }
    }
    // Both lists become warnings only after the whole folder has been read, so a refused folder
    // adds none of them.
    std::vector<std::string> others;
    std::vector<std::string> glyphLike;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The entry itself is examined, not what it points at, so a symbolic link under a written
        // name is refused as no plain file, as a directory there is.
        const fs::file_status status = fs::symlink_status(entry.path(), ec);
        if (written.count(name) != 0) {
            if (!fs::is_regular_file(status)) {
                return FolderRefusal{OutputProblem::notPlainFile, (folder / name).string(), {}};
            }
            // Only the owner's write bit counts; group and other permissions are not looked at.
            if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
                return FolderRefusal{OutputProblem::readOnlyFile, (folder / name).string(), {}};
            }
            // A file that will be replaced is no leftover, so it must not reach the warnings
            // below.
            continue;
        }
        const auto codePoint = glyphCodePointOfName(name);
        if (!codePoint) {
            others.push_back(name);
        } else if (writtenCodePoints.count(*codePoint) != 0) {
            glyphLike.push_back(name + " (" + codePointLabel(*codePoint) + ", which the export also writes)");
        } else {
            glyphLike.push_back(name + " (" + codePointLabel(*codePoint) + ")");
        }
    }
    if (ec) {
        return FolderRefusal{OutputProblem::cannotList, folder.string(), ec};
    }
    // A directory is listed in no specified order; sorting makes the warnings the same from run to
    // run.
    std::sort(others.begin(), others.end());
    std::sort(glyphLike.begin(), glyphLike.end());
    if (!glyphLike.empty()) {
        warnings.push_back(folder.string() + " already holds files the export does not write, left as they are; the "
                           "engines read each as a glyph if it is an image: " + listed(glyphLike));
    }
    if (!others.empty()) {
        warnings.push_back(folder.string() + " already holds files the export does not write, left as they are: " +
                           listed(others));
    }
    return std::nullopt;
}

std::string archiveFolderList(const std::string& fontName) {
    std::string folders;
    for (const std::string& name : archiveFontFolders(fontName)) {
        folders += (folders.empty() ? "" : " and ") + name;
    }
    return folders;
}

}  // namespace

// Lists the targets given in the order replace() commits them. The two orders must stay alike:
// replacedCount() is read against targets(), so the first that many names are the ones replaced.
// The names come from targets_, since the parameter has been moved from by then.
OutputTransaction::OutputTransaction(OutputTargets targets, OutputEncoders encoders)
    : targets_(std::move(targets)), encoders_(std::move(encoders)) {
    for (const auto& name : {targets_.font, targets_.folderFont.folder, targets_.folderFont.pk3, targets_.wad,
                              targets_.preview}) {
        if (name) {
            order_.push_back(*name);
        }
    }
}

// For a failure of the file layer. The reason is taken by value, so it is a copy made before
// discardAll() touches the file it came from. Returning false lets a caller record and leave in
// one statement.
bool OutputTransaction::fail(OutputKind kind, const std::string& target, OutputStep step, AtomicFileError error,
                             std::error_code reason) {
    failure_ = OutputFailure{kind, target, step, error, reason, std::nullopt, std::nullopt, {}, {}};
    discardAll();
    return false;
}

// For a problem of the path or the folder font's content, found only while preparing, hence the
// fixed step.
bool OutputTransaction::failWith(OutputKind kind, const std::string& target, OutputProblem problem,
                                 std::string path, std::error_code reason) {
    failure_ = OutputFailure{kind, target, OutputStep::prepare, std::nullopt, reason, std::nullopt, problem,
                             std::move(path), {}};
    discardAll();
    return false;
}

// For a lower layer that gives a finished sentence and no code: the error, format and problem
// fields stay empty, and worded alone explains the failure.
bool OutputTransaction::failWorded(OutputKind kind, const std::string& target, OutputStep step, std::string text) {
    failure_ = OutputFailure{kind, target, step, std::nullopt, {}, std::nullopt, std::nullopt, {}, std::move(text)};
    discardAll();
    return false;
}

// Goes through all five members whatever was prepared, so a failing step need not know how far the
// others got.
void OutputTransaction::discardAll() {
    font_.discard();
    folder_.discard();
    pk3_.discard();
    wad_.discard();
    preview_.discard();
}

// The && chain stops at the first helper that returns false, which has recorded the failure by
// then. This order is free to differ from that of replace(), because nothing is put in place here.
bool OutputTransaction::prepare(const GlyphFont& font, const CodePageCharacters& codePage,
                                std::vector<std::string>& warnings) {
    failure_.reset();
    summary_.clear();
    return (!targets_.folderFont.any() || prepareFolderFont(font, codePage, warnings)) &&
           (!targets_.preview || preparePreview(font)) && ((!targets_.font && !targets_.wad) || prepareFont(font));
}

// Needs a folder or a pk3 to be set, which prepare() checks with any(). The files are encoded once
// and serve both.
bool OutputTransaction::prepareFolderFont(const GlyphFont& font, const CodePageCharacters& codePage,
                                          std::vector<std::string>& warnings) {
    const FolderFontTargets& targets = targets_.folderFont;
    // Failures before the two targets part ways are reported against the folder when there is one,
    // else against the pk3.
    const std::string& first = targets.folder ? *targets.folder : *targets.pk3;
    const OutputKind kind = targets.folder ? OutputKind::folderFont : OutputKind::pk3;
    const FolderFont folder = makeFolderFont(font, codePage.characters, codePage.name);
    warnings.insert(warnings.end(), folder.warnings.begin(), folder.warnings.end());
    if (folder.glyphs.empty()) {
        return failWith(kind, first, OutputProblem::noFolderGlyphs, codePage.name);
    }
    std::string error;
    const auto files = encoders_.folderFiles(folder, &error);
    if (!files) {
        return failWorded(kind, first, OutputStep::prepare, error);
    }
    const std::string contents = std::to_string(folder.glyphs.size()) + " glyph" +
                                 (folder.glyphs.size() == 1 ? "" : "s") + " and font.inf";
    if (targets.folder) {
        fs::path target(*targets.folder);
        // A name ending in a separator has no filename: "sm/" becomes "sm", so that joining and
        // listing work on the folder itself.
        if (!target.has_filename()) {
            target = target.parent_path();
        }
        std::error_code ec;
        // The status follows links, so a link to a folder is checked as well; a folder that does
        // not exist yet has nothing to check.
        if (fs::is_directory(fs::status(target, ec))) {
            if (auto refusal = checkExistingFolder(target, *files, warnings)) {
                return failWith(kind, *targets.folder, refusal->problem, refusal->path, refusal->reason);
            }
        }
        const bool staged = folder_.stage(*targets.folder, *files, &error);
        // The notes are passed on before the result is looked at, so they reach the caller even
        // when staging failed.
        warnings.insert(warnings.end(), folder_.notes().begin(), folder_.notes().end());
        if (!staged) {
            return failWorded(kind, *targets.folder, OutputStep::prepare, error);
        }
        summary_.push_back(*targets.folder + ": " + contents);
    }
    return !targets.pk3 || preparePk3(*files, contents);
}

bool OutputTransaction::preparePk3(const std::vector<NamedFile>& files, const std::string& contents) {
    const std::string& name = *targets_.folderFont.pk3;
    // Found now, not when the archive is renamed into place after the folder.
    std::error_code ec;
    // A name where nothing stands passes; a directory or a device is refused, and a link is judged
    // by what it points at.
    if (const auto status = fs::status(name, ec); fs::exists(status) && !fs::is_regular_file(status)) {
        return failWith(OutputKind::pk3, name, OutputProblem::notPlainFile, name);
    }
    std::string error;
    const auto archive = encoders_.pk3(files, targets_.folderFont.fontName, &error);
    if (!archive) {
        return failWorded(OutputKind::pk3, name, OutputStep::prepare, error);
    }
    AtomicFileError fileError{};
    if (!pk3_.prepare(name, *archive, &fileError)) {
        return fail(OutputKind::pk3, name, OutputStep::prepare, fileError, pk3_.reason());
    }
    const std::string folders = archiveFolderList(targets_.folderFont.fontName);
    // With two folders A and B and 95 glyphs the line ends "A and B, 95 glyphs and font.inf each",
    // since each folder holds the full set.
    summary_.push_back(name + ": " + folders + ", " + contents +
                       (folders.find(" and ") != std::string::npos ? " each" : ""));
    return true;
}

bool OutputTransaction::preparePreview(const GlyphFont& font) {
    std::string error;
    const auto png = encoders_.previewPng(font, &error);
    if (!png) {
        return failWorded(OutputKind::preview, *targets_.preview, OutputStep::prepare, error);
    }
    AtomicFileError fileError{};
    // fail() returns false, so the expression is true only when the file was prepared.
    return preview_.prepare(*targets_.preview, *png, &fileError) ||
           fail(OutputKind::preview, *targets_.preview, OutputStep::prepare, fileError, preview_.reason());
}

// The FON2 bytes go to the font file and into the WAD's lump.
bool OutputTransaction::prepareFont(const GlyphFont& font) {
    // Needs a font or a WAD target. With both, a format problem is reported against the font file.
    const std::string& target = targets_.font ? *targets_.font : *targets_.wad;
    const OutputKind kind = targets_.font ? OutputKind::font : OutputKind::wad;
    // False only for a WAD alone with lump bytes set: then the font is neither checked against
    // FON2 nor encoded. With a font file as well, that file gets the font's own encoding while the
    // lump still gets the set bytes.
    const bool ownBytes = targets_.font || !lumpBytes_;
    if (const auto problem = ownBytes ? fon2Problem(font) : std::nullopt) {
        failure_ = OutputFailure{kind, target, OutputStep::prepare, std::nullopt, {}, problem, std::nullopt, {}, {}};
        discardAll();
        return false;
    }
    const std::vector<std::uint8_t> bytes = ownBytes ? fon2Bytes(font) : std::vector<std::uint8_t>();
    fontBytes_ = targets_.font ? bytes.size() : 0;
    AtomicFileError fileError{};
    if (targets_.font && !font_.prepare(*targets_.font, bytes, &fileError)) {
        return fail(OutputKind::font, *targets_.font, OutputStep::prepare, fileError, font_.reason());
    }
    // When the font was not encoded, bytes is empty, but lumpBytes_ is then set and is what goes
    // into the lump.
    return !targets_.wad || prepareWad(lumpBytes_ ? *lumpBytes_ : bytes);
}

bool OutputTransaction::prepareWad(const std::vector<std::uint8_t>& fon2) {
    std::string error;
    const auto wad = wadWithOneLump(targets_.lump, fon2, &error);
    if (!wad) {
        return failWorded(OutputKind::wad, *targets_.wad, OutputStep::prepare,
                          "cannot write " + *targets_.wad + ": " + error);
    }
    AtomicFileError fileError{};
    if (!wad_.prepare(*targets_.wad, *wad, &fileError)) {
        return fail(OutputKind::wad, *targets_.wad, OutputStep::prepare, fileError, wad_.reason());
    }
    // The size is that of the lump's content, not of the whole WAD file.
    summary_.push_back(*targets_.wad + ": lump " + targets_.lump + ", " + std::to_string(fon2.size()) + " bytes");
    return true;
}

// Call only after prepare() returned true. The count rises after each successful commit, so with a
// font, a pk3 and a WAD, a pk3 that fails leaves it at 1: the font is replaced, the other two are
// not.
bool OutputTransaction::replace() {
    replaced_ = 0;
    AtomicFileError fileError{};
    if (targets_.font) {
        if (!font_.commit(&fileError)) {
            return fail(OutputKind::font, *targets_.font, OutputStep::replace, fileError, font_.reason());
        }
        ++replaced_;
    }
    std::string error;
    if (targets_.folderFont.folder) {
        if (!folder_.commit(&error)) {
            return failWorded(OutputKind::folderFont, *targets_.folderFont.folder, OutputStep::replace, error);
        }
        ++replaced_;
    }
    if (targets_.folderFont.pk3) {
        if (!pk3_.commit(&fileError)) {
            return fail(OutputKind::pk3, *targets_.folderFont.pk3, OutputStep::replace, fileError, pk3_.reason());
        }
        ++replaced_;
    }
    if (targets_.wad) {
        if (!wad_.commit(&fileError)) {
            return fail(OutputKind::wad, *targets_.wad, OutputStep::replace, fileError, wad_.reason());
        }
        ++replaced_;
    }
    if (targets_.preview) {
        if (!preview_.commit(&fileError)) {
            return fail(OutputKind::preview, *targets_.preview, OutputStep::replace, fileError, preview_.reason());
        }
        ++replaced_;
    }
    return true;
}

// Takes the job by value because the opener may fill in its chain, cell bounds and code page; the
// size check and the build below must therefore come after open(). The surface is used but never
// deleted here.
FontJobResult buildAndWriteFont(FontJob job, const SurfaceOpener& open, OutputTransaction& outputs,
                                const std::function<bool(const GlyphFont&)>& afterBuild,
                                std::vector<std::string>& warnings) {
    FontJobResult result;
    // FON2 heights are 16-bit; asking a rasteriser (or GDI, which answers
    // heights from about 80000 on with a tiny fallback font) for a larger
    // font only costs memory.
    if (!requestedHeightFits(job.requestedHeight)) {
        result.heightRefused = true;
        return result;
    }
    TextSurface* surface = open(job);
    if (surface == nullptr) {
        result.notOpened = true;
        return result;
    }
    // A font thousands of pixels high would make the rasteriser and the glyph
    // buffers ask for gigabytes: the size is checked before drawing.
    const auto& unicode = job.unicodeCharacters;
    result.sizeCheck = unicode ? checkBuildSizeOfCharacters(*surface, *unicode, job.cellBounds)
                               : checkBuildSize(*surface, job.characters, job.cellBounds);
    if (result.sizeCheck.refusal) {
        return result;
    }
    result.font = unicode ? buildFontOfCharacters(*surface, job.chain, *unicode, job.codePage, job.kerning)
                          : buildFont(*surface, job.chain, job.characters, job.kerning);
    // Set ahead of the steps that can fail and cleared only at the very end, so each return in
    // between reports a stop.
    result.stopped = true;
    // With usable characters, only a surface that could not grow to a cell stops the build.
    if (!result.font && (unicode || !usableCharacterSet(job.characters).empty())) {
        result.sizeCheck.refusal = BuildRefusal::tooMuchMemory;
        return result;
    }
    // Reached without a font only when no usable character was asked for: the result then has
    // stopped set and no refusal. afterBuild is not called in that case.
    if (!result.font || (afterBuild && !afterBuild(*result.font))) {
        return result;
    }
    // The || keeps replace() from running after a failed prepare(). Either way result.font stays
    // filled, and outputs.failure() tells what went wrong.
    if (!outputs.prepare(*result.font, job.codePage, warnings) || !outputs.replace()) {
        return result;
    }
    result.stopped = false;
    result.written = true;
    return result;
}

}  // namespace morvane
