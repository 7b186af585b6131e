#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "builder/build_limits.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "folderfont/folder_font.h"
#include "glyphs/code_page_characters.h"
#include "glyphs/glyph_font.h"
#include "glyphs/text_surface.h"
#include "outputs/wad_file.h"

namespace morvane {

struct FilterChain;

// Where a folder font goes: a folder, a pk3 archive, or both.
struct FolderFontTargets {
    std::optional<std::string> folder;              // --folder-font DIR
    std::optional<std::string> pk3;                 // --pk3 FILE.pk3
    std::string fontName = kDefaultFolderFontName;  // the folder under fonts/ in the pk3

    bool any() const { return folder || pk3; }
};

// Every file a font is written to; none given, none written.
struct OutputTargets {
    std::optional<std::string> font;  // the FON2 file
    FolderFontTargets folderFont;
    std::optional<std::string> wad;      // a PWAD holding the FON2 bytes as one lump
    std::string lump{kDefaultFontLump};  // its name, checked (lumpName)
    std::optional<std::string> preview;  // the glyph sheet as PNG
};

enum class OutputKind { font, folderFont, pk3, wad, preview };
enum class OutputStep { prepare, replace };

// What stood in an output's way other than a file that could not be
// replaced or a font FON2 cannot hold.
enum class OutputProblem {
    notPlainFile,    // a file the folder font writes, or the pk3, is there and is no plain file
    readOnlyFile,    // a file the folder font writes is read-only
    cannotList,      // the folder font's folder cannot be listed
    noFolderGlyphs,  // no glyph stands for a character of the code page
};

// Why an output was not written, as data for each front to word: which
// output, at what step, and the failure of the file (with what the system
// said), of the format, a problem of the path (the file it lies at), or a
// text a lower layer worded (the staged folder, an encoder, the WAD writer).
struct OutputFailure {
    OutputKind kind = OutputKind::font;
    std::string target;
    OutputStep step = OutputStep::prepare;
    std::optional<AtomicFileError> fileError;
    std::error_code reason;
    std::optional<Fon2Error> formatError;
    std::optional<OutputProblem> problem;
    std::string path;  // the file of the problem; for noFolderGlyphs the code page's name
    std::string worded;
};

// The image encoders are the platform's: the front passes them in.
struct OutputEncoders {
    // The glyph sheet of the font as PNG bytes.
    std::function<std::optional<std::vector<std::uint8_t>>(const GlyphFont&, std::string* error)> previewPng;
    // The folder font's files: one PNG per glyph, then font.inf.
    std::function<std::optional<std::vector<NamedFile>>(const FolderFont&, std::string* error)> folderFiles;
    // A pk3 holding the files under the folders the font name is read from.
    std::function<std::optional<std::vector<std::uint8_t>>(const std::vector<NamedFile>&, const std::string& fontName,
                                                           std::string* error)>
        pk3;
};

// Every output made complete beside its target, then put in place in the
// order font, folder font, pk3, WAD, preview. Until replace() begins every target
// is as it was; a failure part way leaves those before it replaced and the
// rest as they were, and says which are which. Outputs not replaced are
// removed from beside their targets (the destructor too).
class OutputTransaction {
public:
    OutputTransaction(OutputTargets targets, OutputEncoders encoders);

    // The folder font is of a font whose bytes mean the code page's
    // characters. Warnings say what the folder font cannot carry over and
    // what is left as it was in its folder.
    bool prepare(const GlyphFont& font, const CodePageCharacters& codePage, std::vector<std::string>& warnings);
    bool replace();
    // The FON2 bytes the WAD's lump holds when they are not the font's own:
    // the file as it was read, for an export.
    void setLumpBytes(std::vector<std::uint8_t> bytes) { lumpBytes_ = std::move(bytes); }

    const std::optional<OutputFailure>& failure() const { return failure_; }
    // The targets in the order they are replaced, and how many were.
    const std::vector<std::string>& targets() const { return order_; }
    std::size_t replacedCount() const { return replaced_; }
    // How many bytes the font's file gets: known before it is written, and
    // what a FIFO or a device has no size to show for afterwards.
    std::size_t fontBytes() const { return fontBytes_; }
    // What the folder font and the pk3 hold, a line a target.
    const std::vector<std::string>& summary() const { return summary_; }

private:
    bool fail(OutputKind kind, const std::string& target, OutputStep step, AtomicFileError error,
              std::error_code reason);
    bool failWorded(OutputKind kind, const std::string& target, OutputStep step, std::string text);
    bool failWith(OutputKind kind, const std::string& target, OutputProblem problem, std::string path,
                  std::error_code reason = {});
    bool prepareFolderFont(const GlyphFont& font, const CodePageCharacters& codePage,
                           std::vector<std::string>& warnings);
    bool preparePk3(const std::vector<NamedFile>& files, const std::string& contents);
    bool preparePreview(const GlyphFont& font);
    bool prepareFont(const GlyphFont& font);
    bool prepareWad(const std::vector<std::uint8_t>& fon2);
    void discardAll();

    OutputTargets targets_;
    OutputEncoders encoders_;
    AtomicFile font_;
    StagedFolder folder_;
    AtomicFile pk3_;
    AtomicFile wad_;
    AtomicFile preview_;
    std::optional<std::vector<std::uint8_t>> lumpBytes_;
    std::vector<std::string> order_;
    std::vector<std::string> summary_;
    std::size_t replaced_ = 0;
    std::size_t fontBytes_ = 0;
    std::optional<OutputFailure> failure_;
};

// A font to build on a surface.
struct FontJob {
    std::int32_t requestedHeight = 0;  // what the request asks the surface for
    std::string characters;
    // Characters given as Unicode, drawn instead of the bytes of characters;
    // each glyph keeps its byte in codePage where it has one.
    std::optional<std::vector<char32_t>> unicodeCharacters;
    const FilterChain* chain = nullptr;
    std::int32_t kerning = 0;
    std::optional<CellBounds> cellBounds;  // what the surface knows of its cells without measuring
    CodePageCharacters codePage;           // what the bytes mean: the glyphs' bytes, the folder font
};

// The font is kept when it was built, also when its outputs were not written.
struct FontJobResult {
    std::optional<GlyphFont> font;
    bool heightRefused = false;  // the request's height is past what FON2 holds: nothing opened
    bool notOpened = false;      // the opener said no (and why)
    BuildSizeCheck sizeCheck;    // the build was refused when sizeCheck.refusal is set
    bool stopped = false;        // afterBuild or a failed output stopped the step
    bool written = false;        // every output replaced
};

// Opens the surface of the request, or none (having said why); it may fill
// in the job's chain, cell bounds and code page from what it opened.
using SurfaceOpener = std::function<TextSurface*(FontJob&)>;

// The one step of the program and the command line: checks the request (a
// height past FON2's before any surface is opened; a font whose glyphs would
// take gigabytes before drawing), builds the font, lets afterBuild see it
// (its false stops the step; the caller says why), then prepares and
// replaces every output of the transaction.
FontJobResult buildAndWriteFont(FontJob job, const SurfaceOpener& open, OutputTransaction& outputs,
                                const std::function<bool(const GlyphFont&)>& afterBuild,
                                std::vector<std::string>& warnings);

}  // namespace morvane
