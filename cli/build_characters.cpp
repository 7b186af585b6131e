/*
 * Turns the character options of a build into the set to draw, in stages. readRequestedCharacters
 * comes first and needs neither font nor code page: it reads the options and files into a
 * RequestedCharacters. charactersToBuild then settles that request against one code page, giving
 * either code-page bytes or a Unicode list. keepCharactersOfFace trims a Unicode list to what the
 * surface's face can draw. The stages share a BuildOutcome, which gathers notes, warnings and
 * errors; a stage that returns false has already put its error and exit status there.
 */
#include "cli/build_characters.h"

#include <algorithm>
#include <set>

#include "cli/file_bytes.h"
#include "common/bounded_read.h"
#include "common/text.h"
#include "glyphs/character_set.h"
#include "glyphs/character_sources.h"
#include "glyphs/font_tables.h"
#include "platform/code_pages.h"

namespace morvane {
namespace {

// This mark alone decides how a chars file is read: with it the bytes are UTF-8, without it they
// belong to the font's code page, even if they would also be valid UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A LANGUAGE lump carries every language of a mod: far more than a chars file.
constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{64} << 20;
// How many of the characters a code page lacks a refusal names.
constexpr std::size_t kNamedCharacters = 8;

// Always returns false, so a caller can report and stop in one return statement, or put the call
// after || as the failing half of a condition.
bool fail(BuildOutcome& outcome, int status, const std::string& message) {
    outcome.add(BuildMessage::Kind::error, message);
    outcome.status = status;
    return false;
}

void addNotes(BuildOutcome& outcome, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        outcome.add(BuildMessage::Kind::note, note);
    }
}

// Leaves charsFileBytes unset when no file takes part, which charactersToBuild later takes as the
// sign to use the built-in set or the Unicode lists alone. The file name is filled in either way,
// since later messages quote it.
bool readCharsFile(const BuildSettings& settings, RequestedCharacters& requested, BuildOutcome& outcome) {
    requested.charsFileName = settings.charsFile.value_or(kDefaultCharsFile);
    BoundedRead read = readFileUpTo(requested.charsFileName, kMaxCharsFileBytes);
    // Without --chars, as the program does: chars.txt when it can be read,
    // else the built-in set; a chars.txt too large is still a mistake to name.
    const bool useBuiltIn = !settings.charsFile &&
                            (read.status == ReadStatus::cannotOpen || read.status == ReadStatus::isFolder);
    // With Unicode characters given and no --chars, only those are built.
    if (!settings.charsFile && settings.givesUnicodeCharacters()) {
        // Whatever the read gave is dropped here, so a chars.txt that is too large or unreadable
        // does not stop a build that never asked for it.
        return true;
    }
    // A missing file is forgiven only for the default name. With --chars, each status other than
    // ok ends the build.
    if (read.status != ReadStatus::ok && !useBuiltIn) {
        return fail(outcome, kExitFailure,
                    readFailureMessage(read, "the chars file " + requested.charsFileName, kMaxCharsFileBytes,
                                       "the most a character set may hold"));
    }
    if (useBuiltIn) {
        return true;
    }
    // Must come before the bytes are moved away on the next line. substr shortens itself to the
    // text there is, so a file of under three bytes simply compares unequal.
    requested.charsFileIsUtf8 = std::string_view(read.bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark;
    requested.charsFileBytes = std::move(read.bytes);
    if (!requested.charsFileIsUtf8) {
        // Bytes without the mark mean nothing until the code page is known, so decoding them is
        // left to charactersToBuild.
        return true;
    }
    // Read as UTF-8 it needs no code page: its faults are found before any font is opened.
    CharsFileCharacters chars;
    std::string error;
    // The empty code page serves only to fill the parameter, as marked text is decoded without
    // one.
    if (!charactersOfCharsFile(*requested.charsFileBytes, CodePageCharacters{}, requested.charsFileName, chars,
                               &error)) {
        return fail(outcome, kExitUsage, error);
    }
    requested.unicode.emplace().push_back(std::move(chars.characters));
    addNotes(outcome, chars.notes);
    return true;
}

// Each option given adds its own list, in the fixed order text, ranges, file, whatever their order
// on the command line. An unset requested.unicode means that none was given, which differs from a
// list that is present but empty.
bool readUnicodeSources(const BuildSettings& settings, RequestedCharacters& requested, BuildOutcome& outcome) {
    std::string error;
    if (settings.charsText) {
        std::vector<char32_t> characters;
        if (!charactersOfText(*settings.charsText, characters, &error)) {
            return fail(outcome, kExitUsage, "--chars-text: " + error);
        }
        requested.unicode.emplace().push_back(std::move(characters));
    }
    if (settings.ranges) {
        std::vector<char32_t> characters;
        if (!charactersOfRanges(*settings.ranges, characters, &error)) {
            return fail(outcome, kExitUsage, "--ranges: " + error);
        }
        if (!requested.unicode) {
            requested.unicode.emplace();
        }
        requested.unicode->push_back(std::move(characters));
    }
    if (settings.charsFrom) {
        BoundedRead read = readFileUpTo(*settings.charsFrom, kMaxTextFileBytes);
        if (read.status != ReadStatus::ok) {
            return fail(outcome, kExitFailure,
                        readFailureMessage(read, "the text file " + *settings.charsFrom, kMaxTextFileBytes,
                                           "the most a text file for --chars-from may hold"));
        }
        TextFileCharacters text;
        if (!charactersOfTextFile(read.bytes, settings.languages, text, &error)) {
            return fail(outcome, kExitUsage, *settings.charsFrom + ": " + error);
        }
        addNotes(outcome, text.notes);
        if (!requested.unicode) {
            requested.unicode.emplace();
        }
        requested.unicode->push_back(std::move(text.characters));
    }
    return true;
}

std::string characterName(char32_t character) {
    return codePointLabel(character) + " '" + utf8Of(character) + "'";
}

// "RUSSIAN_CHARSET (code page 1251)" for every --charset name whose code page
// here holds every one of the characters.
std::vector<std::string> charsetsHolding(const std::vector<char32_t>& characters, std::uint32_t ansiCodePage) {
    // Reached only when a FON2 build is refused, so testing the characters against each charset's
    // page costs ordinary builds nothing. Charsets whose code page has no table here are passed
    // over.
    std::vector<std::string> names;
    for (const auto& entry : makeCharsetTable().listing()) {
        const std::uint32_t codePage = codePageOfCharset(static_cast<std::uint32_t>(entry.second), ansiCodePage);
        const auto table = charactersOfCodePage(codePage);
        if (table && charactersOutside(*table, characters).empty()) {
            names.push_back(entry.first + " (" + table->name + ")");
        }
    }
    return names;
}

std::string fon2Refusal(const BuildSettings& settings, const CodePageCharacters& codePage,
                        const std::vector<char32_t>& characters, const std::vector<char32_t>& outside) {
    std::string text = settings.output + ": a FON2 font holds the characters of one code page, and " + codePage.name +
                       " has no byte for " + std::to_string(outside.size()) + " of the " +
                       std::to_string(characters.size()) + " characters asked for:";
    // With 10 characters outside, the first 8 are named and " ..." stands for the other two; the
    // full count is already in the sentence above.
    for (std::size_t i = 0; i < outside.size() && i < kNamedCharacters; ++i) {
        text.append(" ").append(characterName(outside[i]));
    }
    if (outside.size() > kNamedCharacters) {
        text += " ...";
    }
    const std::vector<std::string> holding = charsetsHolding(characters, settings.font.ansiCodePage);
    if (holding.empty()) {
        return text + "; no --charset's code page holds them all: write a folder font (--folder-font DIR or "
                      "--pk3 FILE) instead";
    }
    text += "; --charset ";
    for (std::size_t i = 0; i < holding.size(); ++i) {
        // Joins the names as prose: one stands alone, two give "A or B", three give "A, B or C".
        text.append(i == 0 ? "" : i + 1 == holding.size() ? " or " : ", ").append(holding[i]);
    }
    return text + " holds them all";
}

}  // namespace

// Keeps the order and any repeats of the input. An empty result is what allows charactersToBuild
// to turn each character into a byte.
std::vector<char32_t> charactersOutside(const CodePageCharacters& codePage, const std::vector<char32_t>& characters) {
    std::set<char32_t> held;
    for (const auto& character : codePage.characters) {
        if (character) {
            // A byte to which the code page assigns no character has an empty entry and adds
            // nothing to the set.
            held.insert(*character);
        }
    }
    std::vector<char32_t> outside;
    for (const char32_t character : characters) {
        // byteForCharacter also knows the symbol code page's second spelling of its characters.
        if (held.count(character) == 0 && (character > 0xFF || !byteForCharacter(codePage, character))) {
            outside.push_back(character);
        }
    }
    return outside;
}

bool readRequestedCharacters(const BuildSettings& settings, RequestedCharacters& requested, BuildOutcome& outcome) {
    // The && leaves the chars file unread once an option has failed, so only the first error is
    // reported.
    return readUnicodeSources(settings, requested, outcome) && readCharsFile(settings, requested, outcome);
}

// On success the result is in one of two forms: toBuild.unicode when some character has no byte in
// the code page, otherwise toBuild.bytes. Characters given as Unicode that all fit the page
// therefore still end up as bytes.
bool charactersToBuild(const BuildSettings& settings, const RequestedCharacters& requested,
                       const CodePageCharacters& codePage, CharactersToBuild& toBuild, BuildOutcome& outcome) {
    std::string& bytes = toBuild.bytes;
    const std::string& fileName = requested.charsFileName;
    std::vector<std::vector<char32_t>> lists;
    if (requested.unicode) {
        lists = *requested.unicode;
    }
    if (requested.charsFileBytes && !requested.charsFileIsUtf8) {
        CharsFileCharacters chars;
        std::string error;
        // Run even when the raw bytes will be used below, because it also finds the file's errors
        // and its warning.
        if (!charactersOfCharsFile(*requested.charsFileBytes, codePage, fileName, chars, &error)) {
            return fail(outcome, kExitFailure, error);
        }
        if (!chars.warning.empty()) {
            outcome.add(BuildMessage::Kind::warning, chars.warning);
        }
        if (!requested.unicode) {
            // Code-page bytes as builds always had them, line breaks and all.
            bytes = usableCharacterSet(*requested.charsFileBytes);
            return !bytes.empty() ||
                   fail(outcome, kExitFailure, fileName + " holds no character to build (only 0 bytes, or nothing)");
        }
        addNotes(outcome, chars.notes);
        // Decoded to Unicode so that the file's characters can be merged with those from the other
        // options.
        lists.push_back(std::move(chars.characters));
    }
    // Neither Unicode characters nor a chars file came with the request, so the built-in set is
    // built.
    if (!requested.unicode) {
        bytes = usableCharacterSet(defaultCharacterSet());
        return true;
    }
    CombinedCharacters combined = combineCharacters(lists);
    addNotes(outcome, combined.notes);
    if (combined.characters.empty()) {
        return fail(outcome, kExitFailure, "the characters asked for hold none to build (control characters only, "
                                           "or nothing)");
    }
    const std::vector<char32_t> outside = charactersOutside(codePage, combined.characters);
    if (!outside.empty()) {
        // Only FON2 output is tied to a single code page; other output goes on with the Unicode
        // list.
        if (settings.writesFon2) {
            return fail(outcome, kExitFailure, fon2Refusal(settings, codePage, combined.characters, outside));
        }
        toBuild.unicode = std::move(combined.characters);
        return true;
    }
    bytes.clear();
    for (const char32_t character : combined.characters) {
        // The dereference relies on the check above: with nothing outside the page, each character
        // has a byte.
        bytes.push_back(static_cast<char>(*byteForCharacter(codePage, character)));
    }
    // Puts the bytes in sorted order and drops repeats, which can arise when two characters share
    // one byte.
    bytes = usableCharacterSet(std::move(bytes));
    return true;
}

// Filters the list in place and keeps its order. Missing characters are a warning, not an error,
// as long as at least one is left.
bool keepCharactersOfFace(TextSurface& surface, const std::string& faceDescription,
                          std::vector<char32_t>& characters, BuildOutcome& outcome) {
    std::vector<char32_t> missing;
    std::vector<char32_t> kept;
    std::size_t aboveBmp = 0;
    for (const char32_t character : characters) {
        if (!surface.hasCharacter(character)) {
            missing.push_back(character);
        } else {
            kept.push_back(character);
            // Counted only among the kept characters, so the note below never speaks of one that
            // was left out.
            aboveBmp += character > 0xFFFF ? 1 : 0;
        }
    }
    if (!missing.empty()) {
        std::string text = faceDescription + " has no glyph for " + std::to_string(missing.size()) + " character" +
                           (missing.size() == 1 ? "" : "s") + ", left out:";
        constexpr std::size_t kNamedMissing = 64;
        for (std::size_t i = 0; i < missing.size() && i < kNamedMissing; ++i) {
            text.append(" ").append(codePointLabel(missing[i]));
        }
        // With 70 missing, 64 are named and the text ends in "and 6 more".
        if (missing.size() > kNamedMissing) {
            text.append(" and ").append(std::to_string(missing.size() - kNamedMissing)).append(" more");
        }
        outcome.add(BuildMessage::Kind::warning, text);
    }
    if (aboveBmp != 0) {
        // The engines load and draw such a glyph, but their case tables stop at U+FFFF.
        outcome.add(BuildMessage::Kind::note,
                    std::to_string(aboveBmp) + " character" + (aboveBmp == 1 ? " lies" : "s lie") +
                        " above U+FFFF: GZDoom and Raze draw " + (aboveBmp == 1 ? "it" : "them") +
                        ", but their upper- and lower-case fallback does not reach " +
                        (aboveBmp == 1 ? "it" : "them"));
    }
    // Done before the final test, so on failure the caller's list is empty. A list that came in
    // empty fails too.
    characters = std::move(kept);
    return !characters.empty() ||
           fail(outcome, kExitFailure, faceDescription + " has a glyph for none of the characters asked for");
}

}  // namespace morvane
