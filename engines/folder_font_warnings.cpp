/*
 * Tests a folder font against a fixed list of checks and gathers what they find in one vector. The
 * checks share only the read-only facts and that vector: none looks at an earlier result, and an
 * early finding does not stop the later ones. The first two report engine faults, the other three
 * give plain warnings about what gets drawn.
 */
#include "engines/folder_font_warnings.h"

#include "common/text.h"

namespace morvane {
namespace {

constexpr char32_t kTurkishDottedICode = 0x80;
constexpr char32_t kCaseTablesEnd = 0xFFFF;

// The checks add their warnings through here, so each one is filed under GZDoom; fault tells an
// engine fault from a mere drawing note.
void add(std::vector<EngineWarning>& out, bool fault, std::string text) {
    out.push_back({Engine::gzdoom, fault, std::move(text)});
}

// font.cpp, about line 317: the glyph range of an empty font overflows a signed int.
void emptyFont(const FolderFontFacts& facts, std::vector<EngineWarning>& out) {
    if (facts.font.glyphs.empty()) {
        add(out, true, "the folder holds font.inf but no glyph: loading it the engine overflows a signed integer; "
                       "give it glyphs or leave the folder out");
    }
}

// font.cpp:FixXMoves reads the advance of a look-alike above the last glyph from past its table.
void lookAlikesPastTheLastGlyph(const FolderFontFacts& facts, std::vector<EngineWarning>& out) {
    const auto found = lookAlikesPastTheEnd(facts.font);
    if (found.empty()) {
        return;
    }
    std::vector<std::string> entries;
    for (const LookAlikePastTheEnd& f : found) {
        entries.push_back(characterName(f.character) + " (look-alike " + characterName(f.lookAlike) + ")");
    }
    // back() needs at least one glyph, so this line relies on lookAlikesPastTheEnd finding nothing
    // in an empty font. It names the highest character only while the glyphs are sorted by
    // character.
    add(out, true, "characters without a glyph whose look-alike lies above the last glyph " +
                       codePointLabel(facts.font.glyphs.back().character) +
                       ": the engine reads past its glyph table for each: " + listedEntries(entries) +
                       "; give them glyphs, or the look-alikes (a whole Cyrillic set ends the trouble)");
}

// v_text.cpp:UpdateGenericUI:315: with a Turkish language 'i' looks at U+0080 first.
void turkishDottedI(const FolderFontFacts& facts, std::vector<EngineWarning>& out) {
    // The glyph alone triggers this, whether or not the texts hold an 'i': the facts carry no
    // language to test.
    if (glyphOfCharacter(facts.font, kTurkishDottedICode) != nullptr) {
        add(out, false, "with a Turkish language every 'i' draws the glyph of U+0080; leave 0080 out of the folder");
    }
}

// utf8.cpp: the case tables stop at U+FFFF.
void beyondTheCaseTables(const FolderFontFacts& facts, std::vector<EngineWarning>& out) {
    std::vector<std::string> beyond;
    for (const Glyph& glyph : facts.font.glyphs) {
        // The comparison is strict: U+FFFF is still covered by the tables, U+10000 is the first
        // character listed.
        if (glyph.character > kCaseTablesEnd) {
            beyond.push_back(characterName(glyph.character));
        }
    }
    if (!beyond.empty()) {
        add(out, false, "glyphs above U+FFFF draw, but never stand in for another case: " + listedEntries(beyond));
    }
}

// font.cpp:GetCharCode and v_drawtext.cpp:DrawTextCommon: what a text's missing characters become.
void textCoverage(const FolderFontFacts& facts, std::vector<EngineWarning>& out) {
    std::vector<std::string> lookAlikes;
    std::vector<std::string> blanks;
    for (char32_t c : facts.textCharacters) {
        // A space is meant to be blank; without this test a font lacking glyph 0x20 would have it
        // reported as a missing character.
        if (c == 0x20 || glyphOfCharacter(facts.font, c) != nullptr) {
            continue;
        }
        const FolderGlyphChoice choice = folderFontGlyph(facts.font, facts.rules, c);
        // The fallback's result puts a character in exactly one of the two lists. A character
        // repeated in textCharacters is listed again.
        if (choice.glyph) {
            lookAlikes.push_back(characterName(c) + " as " + characterName(*choice.glyph));
        } else {
            blanks.push_back(characterName(c));
        }
    }
    if (!lookAlikes.empty()) {
        add(out, false, "characters of the texts without a glyph, drawn as look-alikes: " + listedEntries(lookAlikes) +
                            "; give them glyphs of their own");
    }
    if (!blanks.empty()) {
        add(out, false, "characters of the texts without a glyph or look-alike, drawn as blanks of " +
                            std::to_string(facts.rules.spaceWidth) + " px: " + listedEntries(blanks) + "; give them glyphs");
    }
}

struct FolderRule {
    void (*check)(const FolderFontFacts&, std::vector<EngineWarning>&);
};

// Warnings come out in this order, and a check runs only if it has an entry here.
constexpr FolderRule kRules[] = {
    {emptyFont}, {lookAlikesPastTheLastGlyph}, {turkishDottedI}, {beyondTheCaseTables}, {textCoverage},
};

}  // namespace

std::vector<EngineWarning> folderFontWarnings(const FolderFontFacts& facts) {
    std::vector<EngineWarning> out;
    for (const FolderRule& rule : kRules) {
        rule.check(facts, out);
    }
    return out;
}

}  // namespace morvane
