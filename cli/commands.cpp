/*
 * Holds the command table of morvane-cli, the help texts and the top-level dispatch from arguments
 * to a command's run function. runCli passes the arguments to runCommand, which answers the
 * program's own help and version requests or finds the command by the name in its CommandShape and
 * returns that command's status. The same shapes supply the options and operand counts for
 * readCommandLine and the help that helpText joins together, so one shape serves parsing and
 * documentation. After the command has run, runCli flushes the output and turns a success whose
 * text could not be written into a failure.
 */
#include "cli/commands.h"

#include "cli/build_settings.h"
#include "cli/file_bytes.h"
#include "cli/standard_output.h"
#include "cli/folder_font_export.h"
#include "common/version.h"

namespace morvane {
namespace {

// Adds the program name to the first line only; a help with a second usage line, such as
// exportHelp, has to spell the name out there itself.
std::string usage(const char* line) { return std::string("Usage: morvane-cli ") + line + "\n"; }

// The HELP delimiter is needed because the text contains )" itself, as in "Medium (500)", which
// would end a plain raw string. Backslashes such as \xC0 are printed as typed for the same reason:
// nothing in a raw string is an escape. Limits and defaults are plain text here, so a change to
// kMaxScale, for instance, must be repeated by hand in the line on --scale.
std::string buildHelp() {
    return usage("build [options]") + "Makes one font and writes it as a FON2 file.\n" + R"HELP(The font (the settings of the main window; with none of these six, the
program's start-up font: 24 pixels, weight 900, a proportional serif; with any
of them, what the Create button makes, the others at the main window's first
values):
  --face NAME         typeface name (default: the system's choice)
  --height N          > 0 cell height, < 0 em height in pixels (default 24)
  --weight N|NAME     0..1000, or a name of the weight list: "Medium (500)"
                      (default), "Normal (400)", "Thiny (100)", "Don't Care (0)",
                      "Ultra light (200)", "Ultra Bold (800)", "Light (300)",
                      "Semi bold (600)", "Bold (700)", "Heavy (900)"; in any
                      case, and also without the number: bold, thin, semibold,
                      extralight, regular, black ...
  --italic            italic
  --charset NAME|N    0..255, or a name of the code-page list: ANSI_CHARSET
                      (default), BALTIC_CHARSET, GREEK_CHARSET, DEFAULT_CHARSET,
                      HANGUL_CHARSET, EASTEUROPE_CHARSET, GB2312_CHARSET,
                      OEM_CHARSET, MAC_CHARSET, RUSSIAN_CHARSET, SHIFTJIS_CHARSET,
                      SYMBOL_CHARSET, TURKISH_CHARSET; in any case, and also
                      without _CHARSET (russian); morvane-cli codepages lists
                      them with their code pages
  --exact-face        refuse to build (exit status 1) when the face drawn with
                      is not the one --face names; without it, a warning
  --kerning N         the kerning value of the file (its low 16 bits; default 0)
Height and kerning must be whole numbers; beyond 32 bits they count as the
nearest bound, as the main window reads them.
  --font-file PATH    use this font file instead of an installed face (on
                      Windows it is added privately; its family is found, or
                      named with --face)
  --codepage N        the code page ANSI_CHARSET and DEFAULT_CHARSET mean on
                      Linux (default 1252; Windows uses its own)
Files:
  --chars FILE        the characters, one byte each, drawn through the code
                      page of --charset (default: chars.txt in the working
                      folder when it opens, else the built-in 161 characters:
                      ASCII and the Windows-1251 Cyrillic letters); at most
                      1 MiB; a file that begins with the UTF-8 byte-order mark
                      is read as UTF-8
  --chars-text TEXT   the distinct characters of a UTF-8 text
  --ranges LIST       code points and ranges: U+0020-U+007E,U+0400..U+045F
  --chars-from FILE   every character a UTF-8 text file uses; of a LANGUAGE
                      lump, what its strings draw; at most 64 MiB
  --language LIST     with --chars-from: only the lump's sections naming one
                      of these languages (rus,enu)
These combine; control characters are left out. A FON2 file is written only
when the code page holds every character; a folder font takes any.
  --filters FILE      a filter chain, see below (default: no filters); at most
                      64 MiB
  --output FILE       the FON2 file (default dbigfont.fon2)
  --preview FILE.png  the glyph sheet as the program's preview draws it
  --scale N           every preview pixel as N x N (1..16, default 1)
  --folder-font DIR   the same glyphs as a folder font for GZDoom 4 and Raze
                      (one PNG per character, named by its Unicode code point
                      in the code page the build draws with, and font.inf)
  --pk3 FILE.pk3      the folder font in a pk3 under fonts/NAME/ (and also
                      fonts/bigupper/ for bigfont, which Doom's menus use)
  --font-name NAME    NAME for --pk3: letters, digits, '_', '-' (default
                      bigfont)
  --wad FILE          the FON2 file as the one lump of a PWAD, which ZDoom 2.x,
                      Woof and GZDoom load with -file
  --lump NAME         the lump's name for --wad: 1 to 8 letters, digits or
                      [ ] - _ \ (default DBIGFONT)
  --engines           then print what the FON2 font will do in GZDoom, ZDoom 2.x
                      and Woof, as inspect --engines does, knowing the code
                      page the characters were drawn through; what holds for
                      every font built here is said once, here: GZDoom and
                      ZDoom take the luminance range over the whole game
                      palette, so coloured text reaches only part of each
                      colour ramp, and GZDoom's Russian, Greek, Czech, French
                      and German menus use their stock font instead of a FON2
With --folder-font, --pk3 or --wad the FON2 file is written only when --output
is given. A failed build leaves no file behind and DIR as it was; characters the
face lacks are named in a warning (they come out as the face's missing-glyph
box). DIR keeps the files it holds that the export does not write, named in a
warning: the engines read every image with a hex name as a glyph.

Filter file: one filter a line, run in this order; "#" starts a comment.
  KIND [PARAMETERS] [when CONDITION ["TEXT"]]
  Border [24 weights]          the 5x5 grid row by row without its centre
                               (5 + 5 + 4 + 5 + 5 numbers); none: all 0;
                               the weights of a pixel's empty neighbours add
                               up: positive lightens, negative darkens (and
                               past the darkest shade erases)
  Threshold [low N] [high N]   levels 0..31 (0 darkest), low <= high (default
                               0 and 31): levels up to low are erased, levels
                               from high on become the brightest
  CONDITION                    always (default), never, char, dight,
                               upper char, lower char, odd dight, sign,
                               even dight, in "TEXT"; also digit, odd digit,
                               even digit; kinds, words and conditions in
                               any case
  The file is UTF-8 text. Each character of TEXT stands for its byte in the
  code page the font is drawn with (the one --charset and --codepage select),
  so "Ж" under RUSSIAN_CHARSET is 0xC6; a character that code page lacks is
  an error. \xHH gives any byte as it is, \" and \\ the quote and backslash.
  Weights are read as the Border dialog reads them (1e-50 is 0).
Example:
  Threshold low 2 high 28
  Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0  when upper char
  Threshold low 10 when in "AEIOU\xC0\xC1"

)HELP";
}

// The quoting described here is what splitOptionWords does: single quotes take everything as it
// is, double quotes know two escapes. Change the two together, or users will write lines that
// split differently from what they read.
std::string batchHelp() { return usage("batch FILE") + R"HELP(Each line of FILE holds the options of one build, written as on the
command line ('...' and "..." quote; in "..." \" and \\ stand for " and \);
blank lines and lines starting with "#" are skipped. Every line is built, each
font written on its own; a failing line is named with its number and reason,
and the same reason on the lines after it is counted, not repeated. FILE is
UTF-8 (or ASCII) text, read a line at a time, at most 16 MiB, a line at most
64 KiB. It is malformed, and nothing is built, when a line has an unclosed
quote, a NUL or another control character (but a tab), --help or --version,
or when the file is UTF-16 or UTF-32. Where a line writes to standard output
(--output /dev/stdout), batch's own lines go to the error stream.
Exit status 1 when any line failed, 2 when FILE is malformed (nothing built).
Example:
  # the mod's fonts
  --face "DejaVu Sans" --height 28 --output big.fon2
  --face "DejaVu Sans" --height 12 --filters small.txt --output small.fon2

)HELP"; }

// The options described here are typed by hand and have to match the rules in inspectCommand. An
// option added there without a line here is accepted but stays undocumented, and one described
// only here is refused as unknown.
std::string inspectHelp() {
    return usage("inspect FILE|DIR|FILE.pk3 [--png OUT.png [--scale N]] [--engines [--codepage N]]") + R"HELP(Prints the header, the code range, the kerning, the widths of the
codes present, a palette summary and the pixels' indices; a malformed or
truncated file (a height of 0, a pixel index beyond the palette, a file or
glyphs larger than the largest font build makes) gives exit status 1, and a
height of 32768 or more or flag bits other than kerning give a warning.
  --png OUT.png       the glyph sheet as the program's preview draws it
  --scale N           with --png: every pixel as N x N (1..16, default 1)
  --engines           warnings per engine, one a line, "ENGINE: text" or
                      "ENGINE: fault: text" where the engine itself misbehaves:
                      codes unreachable or mis-mapped, missing characters and
                      what they turn into, the share of the colour ramps the
                      shades reach, limits; for a file inspect refuses, what
                      each engine does while loading it (still exit status 1)
  --codepage N        with --engines: the code page the font's bytes are
                      characters of (default 1252), for what GZDoom makes of
                      them
A font folder (NNNN.png files and font.inf) or a pk3 holding fonts/NAME/ is
read as GZDoom 4 and Raze read it: the glyphs, their code points, the space
width and kerning; --engines then gives GZDoom's faults on it, and with
--chars-from the characters of the texts it lacks and what GZDoom draws
instead.
  --font-name NAME    the font in a pk3 (default bigfont; DBIGFONT is bigfont)
  --chars-from FILE   with --engines: a UTF-8 text or LANGUAGE lump whose
                      characters the font should have
  --language LIST     with --chars-from: only these LANGUAGE sections (rus,enu)

)HELP";
}

// The first argument holds two usage lines, because the folder-font form and the WAD form take
// different options: only the first names --codepage. The line break inside the string is followed
// by spaces that align the second form under the first.
std::string exportHelp() {
    return usage("export FILE.fon2 --codepage N [--folder-font DIR] [--pk3 FILE.pk3 [--font-name NAME]]\n"
                 "       morvane-cli export FILE.fon2 --wad FILE [--lump NAME]") +
           R"HELP(The folder font of an existing FON2 file, or the file as a WAD's lump.
--codepage N says which code page its bytes are in (1251 for the program's
Cyrillic fonts); bytes the code page leaves undefined are left out. The WAD
holds the file's bytes as they are. --folder-font, --pk3, --font-name, --wad
and --lump as for build. --pk3 needs the Linux morvane-cli.

)HELP";
}

std::string fontsHelp() {
    return usage("fonts [--charset NAME|N]") + R"HELP(Lists the installed faces, one a line: the family, its styles, and the code
pages its fonts claim (the OS/2 table's code-page range, as GDI reads it).
  --charset NAME|N    only the families that claim this character set's code
                      page, the ones --face can draw it with
)HELP";
}

// The text gives no list of numbers, since the code pages a build takes depend on its platform;
// the command prints them when it runs.
std::string codePagesHelp() {
    return usage("codepages") + R"HELP(Lists every --charset name with its number and the code page it draws
through, then every --codepage number this build takes.
)HELP";
}

}  // namespace

// Declared outside the unnamed namespace on purpose: inside it, this would name a separate
// function with internal linkage, and sampleCommand would point its help at that one.
std::string sampleHelpText();

// The shape is built on the first call and kept until the program ends, so callers may hold the
// reference. As a local static it also does not depend on the order in which globals of different
// source files are initialised. The other command functions follow the same pattern.
const CommandShape& buildCommand() {
    static const CommandShape shape{"build", buildOptionRules(), 0, "", buildHelp};
    return shape;
}

// The option list is empty because a build's options belong in the lines of the batch file. Given
// on the command line, --face is refused as unknown; --help still works, since readCommandLine
// adds that rule itself.
const CommandShape& batchCommand() {
    static const CommandShape shape{"batch", {}, 1, "one batch file", batchHelp};
    return shape;
}

// The flag beside each name says whether the option consumes a value, and this decides what is
// left as the operand. In "inspect --engines a.fon2" the switch leaves a.fon2 as the one file;
// were engines marked true, the file name would be swallowed as its value and the operand would be
// missing.
const CommandShape& inspectCommand() {
    static const CommandShape shape{"inspect",
                                  {{"png", true},
                                   {"scale", true},
                                   {"engines", false},
                                   {"codepage", true},
                                   {"chars-from", true},
                                   {"language", true},
                                   {"font-name", true}},
                                  1,
                                  "one FON2 file, font folder or pk3",
                                  inspectHelp};
    return shape;
}

// Every option here takes a value, so a following argument that does not start with "--" goes to
// the option before it. A file name placed right after --text, for example, becomes the text, and
// the operand count then fails.
const CommandShape& sampleCommand() {
    static const CommandShape shape{"sample",
                                  {{"engine", true},
                                   {"text", true},
                                   {"color", true},
                                   {"scale", true},
                                   {"codepage", true},
                                   {"png", true},
                                   {"font-name", true}},
                                  1,
                                  "one FON2 file, font folder or pk3",
                                  sampleHelpText};
    return shape;
}

// Built in a lambda because the rules are the shared folder-font set plus one of export's own. The
// extra rule goes into this shape's copy of the list, and the lambda runs once, so codepage is not
// appended again on later calls.
const CommandShape& exportCommand() {
    static const CommandShape shape = [] {
        CommandShape made{"export", folderFontOptionRules(), 1, "one FON2 file", exportHelp};
        made.options.push_back({"codepage", true});
        return made;
    }();
    return shape;
}

const CommandShape& fontsCommand() {
    static const CommandShape shape{"fonts", {{"charset", true}}, 0, "", fontsHelp};
    return shape;
}

// With 0 operands, readCommandLine quotes the surplus argument itself in its message, which is why
// the operand text can stay empty.
const CommandShape& codePagesCommand() {
    static const CommandShape shape{"codepages", {}, 0, "", codePagesHelp};
    return shape;
}

namespace {

// Holds a function that returns the shape, not the shape itself. A shape contains a vector and is
// built at run time, while two function pointers are constants, so the table can be constexpr and
// a shape comes into being only when it is first asked for. The run function receives the
// arguments after the command's name.
struct Command {
    const CommandShape& (*shape)();
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

// The order here is the order of the helps in helpText. A new command needs an entry here, its
// name in kCommandList and a line in the summary at the top of helpText; only the entry makes it
// run.
constexpr Command kCommands[] = {
    {buildCommand, runBuild},     {batchCommand, runBatch},     {inspectCommand, runInspect},
    {sampleCommand, runSample},   {exportCommand, runExport},   {fontsCommand, runFonts},
    {codePagesCommand, runCodePages},
};

// Written out by hand for the two messages of runCommand, one for a missing command and one for an
// unknown one. It is not derived from the table, so it must be kept in step with it.
constexpr const char* kCommandList = "build, batch, inspect, sample, export, fonts or codepages";

}  // namespace

// An error's text comes back without a prefix, so the caller decides how to introduce it. There is
// no default case, which lets a compiler warn when a new kind is added and not handled here; until
// then such a kind would print as bare text, like an error.
std::string messageLine(const BuildMessage& message) {
    switch (message.kind) {
        case BuildMessage::Kind::warning: return "warning: " + message.text;
        case BuildMessage::Kind::note: return "note: " + message.text;
        case BuildMessage::Kind::error: break;
    }
    return message.text;
}

// Joins three parts: a hand-written summary, the full help of each command in table order, and the
// exit statuses shared by all. The middle part comes from the same functions as "morvane-cli
// COMMAND --help", so the two cannot differ.
std::string helpText() {
    std::string text = R"HELP(Usage:
  morvane-cli build [options]        make one font and write it as a FON2 file
  morvane-cli batch FILE             make many fonts in one process: one build's
                                     options a line
  morvane-cli inspect FILE [--png OUT.png] [--engines [--codepage N]]
                                     read a FON2 file and describe it
  morvane-cli sample FILE --engine NAME --text TEXT --png OUT.png
                                     draw text as a game engine draws it
  morvane-cli export FILE.fon2 --codepage N [--folder-font DIR]
                     [--pk3 FILE.pk3 [--font-name NAME]]
                     [--wad FILE [--lump NAME]]
                                     write a FON2 file as a folder font or a WAD
  morvane-cli fonts [--charset NAME] list the installed faces, their styles and
                                     the code pages each claims
  morvane-cli codepages              list the --charset names and the
                                     --codepage numbers this build takes
  morvane-cli COMMAND --help         one command's help
  morvane-cli --help                 this text: every command's help
  morvane-cli --version              the program's name and version

Options are written "--name value" or "--name=value"; "--" ends them. Names
given as values (weights, code-page lists, conditions, engines, colours) are
matched without regard to case.

)HELP";
    for (const Command& command : kCommands) {
        // Guarantees an empty line before each help, even after one that ends in a single line
        // break, as fontsHelp does.
        text.push_back('\n');
        text += command.shape().help();
    }
    text.push_back('\n');
    // The statuses are digits in this text but named constants in the code, so a change to one of
    // the constants has to be made here as well.
    return text + R"HELP(Exit status, in every command: 0 done; 1 a file could not be read, built
or written (an input that does not exist, is a folder or does not parse; an
output that cannot be written, standard output included), or a library the
system should provide is missing or unusable (named in the message); 2 a
wrong command line (an unknown option, a bad value, a code page not known
here).
)HELP";
}

// The leading std::string matters: it makes each + a string concatenation, where two character
// pointers could not be added.
std::string versionText() { return std::string("morvane-cli (") + MORVANE_NAME + ") " + MORVANE_VERSION; }

namespace {

// Expects the first argument to be the command, so the program's own path must already have been
// removed. What it returns is the exit status before runCli has looked at the state of the output.
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "morvane-cli: expected a command, " << kCommandList << " (see morvane-cli --help)\n";
        return kExitUsage;
    }
    const std::string& name = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Compared before the table is searched, so a command called "help" could not be reached. Only
    // the first argument counts: "--help build" prints the whole text and ignores build, while
    // "build --help" goes on to the build command.
    if (name == "--help" || name == "-h" || name == "help") {
        out << helpText();
        return kExitOk;
    }
    if (name == "--version") {
        out << versionText() << "\n";
        return kExitOk;
    }
    for (const Command& command : kCommands) {
        // Compares the contents, since name is a std::string. Asking for the name builds that
        // command's shape on first use, and the search stops at the match, so the shapes after it
        // are not built.
        if (name == command.shape().name) {
            return command.run(rest, out, err);
        }
    }
    err << "morvane-cli: unknown command \"" << name << "\"; expected " << kCommandList
        << " (see morvane-cli --help)\n";
    return kExitUsage;
}

// "morvane-cli build" for a command, "morvane-cli" for the program's own
// --help and --version.
std::string speaker(const std::vector<std::string>& args) {
    // Uses the same table as runCommand, so a word that is no command, such as "help", or an empty
    // argument list falls through to the plain program name.
    for (const Command& command : kCommands) {
        if (!args.empty() && args.front() == command.shape().name) {
            return std::string("morvane-cli ") + command.shape().name;
        }
    }
    return "morvane-cli";
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const int status = runCommand(args, out, err);
    // A report or a help that did not reach its reader is no success.
    out.flush();
    // Tested after the flush because buffered text may meet a full disk or a closed pipe only
    // then. Stream error flags stay set, so a write that failed earlier, while the command was
    // running, is caught here too.
    if (out) {
        return status;
    }
    // The stream may have a buffer of another type, such as a string stream's. The cast then gives
    // null, and an empty error code takes the place of the system's reason.
    const auto* file = dynamic_cast<const StandardOutput*>(out.rdbuf());
    err << speaker(args) << ": cannot write standard output" << reasonSuffix(file ? file->failure() : std::error_code())
        << "\n";
    // Only a success is changed. A command that had already failed keeps its own status, so a
    // wrong command line is still reported as one even if the output broke as well.
    return status == kExitOk ? kExitFailure : status;
}

}  // namespace morvane
