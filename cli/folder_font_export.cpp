/*
 * Connects the output options that build and export share to the code that makes the outputs'
 * bytes. The option readers fill in the targets and stop at the first bad value, with the reason
 * in error. outputPaths then lists the chosen targets for the overlap check. outputEncoders
 * bundles the functions that encode the preview, the folder's files and the pk3, and the pk3 is
 * packed from the same list of files the folder encoder returns.
 */
#include "cli/folder_font_export.h"


#include "builder/build_limits.h"
#include "platform/code_pages.h"
#include "cli/preview_image.h"
#include "outputs/wad_file.h"
#include "common/text.h"
#include "platform/png/png_encoder.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

bool fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

}  // namespace

const std::vector<OptionRule>& folderFontOptionRules() {
    static const std::vector<OptionRule> rules = {{"folder-font", true}, {"pk3", true}, {"font-name", true},
                                                      {"wad", true},         {"lump", true}};
    return rules;
}

bool readFolderFontTargets(const ParsedOptions& options, FolderFontTargets& targets, std::vector<std::string>& notes,
                           std::string* error) {
    targets.folder = options.value("folder-font");
    targets.pk3 = options.value("pk3");
    // An option given with an empty value still counts as given, so it has to be refused here or
    // an empty path would go on as a target.
    for (const char* name : {"folder-font", "pk3", "font-name"}) {
        if (const auto value = options.value(name); value && value->empty()) {
            return fail(error, std::string("--") + name + " needs a value");
        }
    }
    if (const auto name = options.value("font-name")) {
        if (!targets.pk3) {
            return fail(error, "--font-name names the font's folder inside a pk3: it needs --pk3");
        }
        std::string note;
        const auto folderName = folderFontName(*name, error, &note);
        if (!folderName) {
            return false;
        }
        // The name folderFontName returned is stored, not the option's own text, since the two
        // need not be equal.
        targets.fontName = *folderName;
        if (!note.empty()) {
            notes.push_back(note);
        }
    }
    return true;
}

bool readWadTarget(const ParsedOptions& options, OutputTargets& targets, std::string* error) {
    targets.wad = options.value("wad");
    const auto lump = options.value("lump");
    // Empty values are refused before the check that --lump has its --wad, so an empty --lump on
    // its own is reported as empty. If both are empty, --wad is named.
    if ((targets.wad && targets.wad->empty()) || (lump && lump->empty())) {
        return fail(error, std::string("--") + (targets.wad && targets.wad->empty() ? "wad" : "lump") +
                               " needs a value");
    }
    if (!lump) {
        return true;
    }
    if (!targets.wad) {
        return fail(error, "--lump names the font's lump inside a WAD: it needs --wad");
    }
    std::string reason;
    const auto name = lumpName(*lump, &reason);
    if (!name) {
        return fail(error, "--lump: " + reason);
    }
    targets.lump = *name;
    return true;
}

std::vector<NamedPath> outputPaths(const OutputTargets& targets) {
    std::vector<NamedPath> paths;
    // Options that were not given add nothing. The folder flag is set for --folder-font alone, as
    // it is the one output that can contain other files.
    const auto add = [&paths](const char* option, const std::optional<std::string>& name, bool folder = false) {
        if (name) {
            paths.push_back({option, *name, folder});
        }
    };
    add("--output", targets.font);
    add("--folder-font", targets.folderFont.folder, true);
    add("--pk3", targets.folderFont.pk3);
    add("--wad", targets.wad);
    add("--preview", targets.preview);
    return paths;
}

std::optional<std::vector<NamedFile>> folderFontFiles(const FolderFont& font, std::string* error) {
    std::vector<NamedFile> files;
    files.reserve(font.glyphs.size() + 1);
    // One alpha value, for palette entry 0. In a PNG, palette entries past the end of the alpha
    // list are opaque.
    static constexpr std::uint8_t kTransparentFirstEntry[] = {0};
    for (const FolderGlyph& glyph : font.glyphs) {
        const std::vector<std::uint8_t> indices = wholePixels(glyph.picture);
        auto png = encodePng(
            PngPicture{glyph.picture.width, glyph.picture.height, indices, font.palette, kTransparentFirstEntry}, error);
        // One glyph that cannot be encoded gives up the whole list, so a font with gaps is never
        // returned.
        if (!png) {
            return std::nullopt;
        }
        files.push_back(NamedFile{glyph.fileName, std::move(*png)});
    }
    const std::string inf = fontInfText(font.inf);
    files.push_back(NamedFile{kFontInfName, std::vector<std::uint8_t>(inf.begin(), inf.end())});
    return files;
}

std::vector<ArchiveEntry> pk3Entries(const std::vector<NamedFile>& files, const std::string& folderName) {
    std::vector<ArchiveEntry> entries;
    for (const std::string& folder : archiveFontFolders(folderName)) {
        for (const NamedFile& file : files) {
            // The entry points at the file's bytes instead of copying them, so files must outlive
            // the entries and stay unchanged. Two folders and three files make six entries over
            // three byte vectors.
            entries.push_back(ArchiveEntry{folder + file.name, &file.bytes});
        }
    }
    return entries;
}

OutputEncoders outputEncoders(std::int32_t previewScale) {
    OutputEncoders encoders;
    // The scale is captured by value because the encoder is called after this function has
    // returned.
    encoders.previewPng = [previewScale](const GlyphFont& font, std::string* error) {
        return previewPng(font, error, previewScale);
    };
    encoders.folderFiles = folderFontFiles;
    encoders.pk3 = [](const std::vector<NamedFile>& files, const std::string& fontName, std::string* error) {
        // The entries point into files, which the caller holds until the archive's bytes are made.
        return zipArchiveBytes(pk3Entries(files, fontName), error);
    };
    return encoders;
}

}  // namespace morvane
