/*
 * Answers font requests from a small text file while the state recorded in it still holds, and
 * otherwise asks matchFace and rewrites the file. A lookup parses the file, compares the recorded
 * program, environment and path signatures with the present ones, and then checks the font file of
 * the one stored answer it wants. After a miss, new signatures are taken and stored only if
 * nothing may have changed since the configuration began loading. The writing and parsing
 * functions mirror each other field by field, so a change of format has to be made in both, with a
 * new header line. Failures in the cache steps never reach the caller; they lead to a fresh match
 * or to an answer that is not stored.
 */
#include "platform/freetype/face_match_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace morvane {
namespace {

// The file decides which font file is opened, so it is read as outside
// input: bounded, strictly parsed, and anything unexpected is a miss.
constexpr std::string_view kHeader = "morvane-face-matches 1";
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxLineBytes = 16384;
// Checked when storing as well as when parsing, so a configuration with more paths than this is
// not cached at all.
constexpr std::size_t kMaxWatchedPaths = 4096;
// matchFaceCached stops carrying older answers over at this count, because parseCache refuses a
// whole file that holds more.
constexpr std::size_t kMaxMatches = 64;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// File times come from a coarse clock that may lag the wall clock by a tick:
// a change this close to the configuration's loading may have been missed
// by it, so such an answer is not stored.
constexpr std::int64_t kTimestampSlackNs = 100'000'000;
// Times with no fraction at all most likely come from a file system that
// keeps whole seconds, or two: the change may be that much later still.
constexpr std::int64_t kWholeSecondTimestampSlackNs = 2 * kNsPerSecond + kTimestampSlackNs;

// The numeric values index kKindNames and parseSignature casts an index back, so the two must keep
// the same order.
enum class PathKind { none, file, folder, other };
constexpr std::array<std::string_view, 4> kKindNames{"none", "file", "folder", "other"};
// Indexed by the numeric value of DefaultFamily when writing and cast back when reading, so the
// order has to follow that enum.
constexpr std::array<std::string_view, 3> kFamilyNames{"sans", "serif", "fixed"};

// What stat tells of a path, compared as a whole to decide whether the path is unchanged. A path
// that does not exist has kind none and zeros elsewhere, so absence is a state that can be
// recorded too: creating the path later makes the signatures differ.
struct Signature {
    PathKind kind = PathKind::none;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const Signature&) const = default;
};

struct WatchedPath {
    std::string path;
    Signature signature;

    bool operator==(const WatchedPath&) const = default;
};

// One stored answer. The font file's signature is kept here and not among the watched paths, so a
// changed font file costs only this answer and not the whole cache.
struct CachedMatch {
    FaceQuery query;
    FaceLocation location;
    Signature fileSignature;
};

// Everything the cache file holds. The program, environment and watched paths are shared
// conditions: if one of them differs, none of the matches may be used.
struct CacheContents {
    WatchedPath program;
    EnvironmentValues environment;
    std::vector<WatchedPath> watched;
    std::vector<CachedMatch> matches;
};

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Nothing when the path's state cannot be told (no permission to look, a
// loop of links): such a path cannot prove anything unchanged.
std::optional<Signature> signatureOf(const std::string& path) {
    struct stat info {};
    Signature signature;
    if (::stat(path.c_str(), &info) != 0) {
        // Both errors prove that nothing is there, which the default signature stands for. Any
        // other error leaves the state unknown.
        if (errno == ENOENT || errno == ENOTDIR) {
            return signature;
        }
        return std::nullopt;
    }
    signature.kind = S_ISREG(info.st_mode)   ? PathKind::file
                     : S_ISDIR(info.st_mode) ? PathKind::folder
                                             : PathKind::other;
    signature.device = static_cast<std::uint64_t>(info.st_dev);
    signature.inode = static_cast<std::uint64_t>(info.st_ino);
    signature.size = static_cast<std::uint64_t>(info.st_size);
    signature.modifiedSeconds = info.st_mtim.tv_sec;
    signature.modifiedNanoseconds = info.st_mtim.tv_nsec;
    signature.changedSeconds = info.st_ctim.tv_sec;
    signature.changedNanoseconds = info.st_ctim.tv_nsec;
    return signature;
}

// An empty optional never equals a signature, so a path that can no longer be examined counts as
// changed.
bool isCurrent(const WatchedPath& watched) { return signatureOf(watched.path) == watched.signature; }

// This executable: a rebuilt program may match differently (and fontconfig
// is linked into it), and fontconfig's rules may test the program's name.
std::optional<WatchedPath> currentProgram() {
    std::array<char, 4096> target{};
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    // readlink adds no terminating zero and cuts a long target without an error, so a result that
    // fills the buffer is refused as possibly cut.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    WatchedPath program{std::string(target.data(), static_cast<std::size_t>(length)), {}};
    const auto signature = signatureOf(program.path);
    // signatureOf reports a missing path as kind none and not as a failure, so the check for a
    // regular file also turns down an executable that is no longer at its path.
    if (!isAbsolute(program.path) || !signature || signature->kind != PathKind::file) {
        return std::nullopt;
    }
    program.signature = *signature;
    return program;
}

// ---- Writing. Strings are "=" then their bytes, with every byte outside
// printable ASCII, and "%", written %XX; an unset variable is "-".

std::string escaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "=";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The space is escaped because it separates fields, and the newline because it separates
        // lines: "/a b" becomes "=/a%20b". The leading "=" keeps an empty string distinct from the
        // "-" of an unset variable.
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// Writes the kind and seven numbers in the order parseSignature reads them; kSignatureFields has
// to change with this list.
std::string signatureText(const Signature& s) {
    std::string text(kKindNames[static_cast<std::size_t>(s.kind)]);
    for (const std::string& number : {std::to_string(s.device), std::to_string(s.inode), std::to_string(s.size),
                              std::to_string(s.modifiedSeconds), std::to_string(s.modifiedNanoseconds),
                              std::to_string(s.changedSeconds), std::to_string(s.changedNanoseconds)}) {
        text += ' ';
        text += number;
    }
    return text;
}

std::string cacheText(const CacheContents& contents) {
    std::string text(kHeader);
    text += "\nprogram " + escaped(contents.program.path) + " " + signatureText(contents.program.signature) + "\n";
    for (const auto& [name, value] : contents.environment) {
        // The name is written unescaped, so it must contain no space or newline for parseVariable
        // to read it back.
        text += "env " + name + " " + (value ? escaped(*value) : std::string("-")) + "\n";
    }
    for (const WatchedPath& watched : contents.watched) {
        text += "watch " + escaped(watched.path) + " " + signatureText(watched.signature) + "\n";
    }
    for (const CachedMatch& match : contents.matches) {
        const FaceQuery& q = match.query;
        // Nine fields, counting the tag, come before the signature; parseMatch takes them by these
        // positions.
        text += std::string("match ") + (q.bold ? "1" : "0") + " " + (q.italic ? "1" : "0") + " " +
                std::to_string(q.codePageBit) + " " + std::string(kFamilyNames[static_cast<std::size_t>(q.defaultFamily)]) +
                " " + escaped(q.faceName) + " " + escaped(match.location.file) + " " +
                std::to_string(match.location.index) + " " + escaped(match.location.familyName) + " " +
                signatureText(match.fileSignature) + "\n";
    }
    // The closing line lets parseCache tell a complete file from one that was cut exactly between
    // two lines.
    return text + "end\n";
}

// The cache file's folder and those above it that are missing, private.
bool makeFolders(const std::string& folder) {
    std::vector<std::string> missing;
    std::string path = folder;
    struct stat info {};
    // Climbs to the nearest folder that exists, collecting the missing ones deepest first. With
    // only /h present, /h/.cache/x yields /h/.cache/x and then /h/.cache.
    while (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        missing.push_back(path);
        const std::size_t slash = path.find_last_of('/');
        // A missing folder directly under the root is not created; the walk gives up there.
        if (slash == 0 || slash == std::string::npos) {
            return false;
        }
        path.resize(slash);
    }
    // Going backwards makes each parent before its child. EEXIST is accepted because another
    // process may have made the same folder since the walk above.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // lstat does not follow a link in the last component, so the cache folder itself has to be a
    // real directory, owned by the effective user.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each round goes on from what is done. A result
        // of zero counts as failure, since the loop might otherwise never end.
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Through a temporary file in the same folder and a rename, so a reader sees
// the old file or the new one whole; of two writers the last rename wins.
void writeCache(const std::string& cacheFile, const CacheContents& contents) {
    const std::size_t slash = cacheFile.find_last_of('/');
    // The path must be absolute, name a file after its last slash and lie in a folder other than
    // the root. makeFolders runs last, so nothing is created for a path that fails the other
    // checks.
    if (!isAbsolute(cacheFile) || slash == 0 || slash + 1 >= cacheFile.size() ||
        !makeFolders(cacheFile.substr(0, slash))) {
        return;
    }
    // rename cannot cross file systems, hence the same folder. mkstemp replaces the X characters
    // in place, so this string holds the real name afterwards.
    std::string temporary = cacheFile.substr(0, slash) + "/.face-matches-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return;
    }
    // readCacheBytes refuses a file that the group or others may write, so the mode is set
    // explicitly before the file gets its final name.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, cacheText(contents));
    // close comes first so that the descriptor is released on every path, and because it may be
    // the first call to report a failed write. On any failure the temporary file is removed and
    // the earlier cache file stays as it was.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), cacheFile.c_str()) != 0) {
        ::unlink(temporary.c_str());
    }
}

// ---- Reading.

std::optional<std::string> readCacheBytes(const std::string& cacheFile) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOFOLLOW makes it
    // fail on a symbolic link. The remaining checks use the open descriptor, so they concern the
    // very file that is read.
    const int fd = ::open(cacheFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    // Only a plain file of this user's that no one else may write, and no
    // second name for a file written elsewhere.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && info.st_nlink == 1 &&
        static_cast<std::uint64_t>(info.st_size) <= kMaxFileBytes) {
        // One byte more than the file holds, to see whether it grew.
        std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t done = 0;
        ssize_t got = 0;
        // Ends at end of file, on an error, or when the spare byte is filled too. An interrupted
        // read is repeated and adds nothing to the count.
        while (done < text.size() && ((got = ::read(fd, text.data() + done, text.size() - done)) > 0 ||
                                      (got < 0 && errno == EINTR))) {
            done += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        // The file is only ever replaced whole: one that grew is being written by someone else.
        if (got >= 0 && done <= static_cast<std::size_t>(info.st_size)) {
            // A file that turned out shorter than its stated size gets this far; parseCache then
            // refuses it unless its lines are complete.
            text.resize(done);
            bytes = std::move(text);
        }
    }
    ::close(fd);
    return bytes;
}

// Splits at every single space, so two spaces in a row give an empty field, which the parsers
// below refuse. The views point into the line's text and must not outlive it.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t space = line.find(' ', from);
        fields.push_back(line.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from));
        if (space == std::string_view::npos) {
            return fields;
        }
        from = space + 1;
    }
}

// Accepts upper-case digits only, the form escaped writes; -1 means the character is no hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::optional<std::string> unescaped(std::string_view field) {
    if (field.empty() || field[0] != '=') {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 1; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (byte == '%') {
            // Both digits must lie within the field, so "=%2" is refused, while "=%20" gives 2 *
            // 16 + 0 = 32, a space. %00 is refused as well, because a zero byte would end a path
            // early once it is passed on as a C string.
            const int high = i + 2 < field.size() ? hexValue(field[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(field[i + 2]) : -1;
            if (low < 0 || (high == 0 && low == 0)) {
                return std::nullopt;
            }
            text += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (byte > 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            return std::nullopt;
        }
    }
    return text;
}

std::optional<std::string> absolutePath(std::string_view field) {
    auto path = unescaped(field);
    return path && isAbsolute(*path) ? path : std::nullopt;
}

// Only the number's one written form: no sign on unsigned, no leading zeros.
template <typename Number>
bool parseNumber(std::string_view field, Number& value) {
    // from_chars accepts leading zeros, so the value is turned back into text and compared: "007"
    // reads as 7, whose text is "7", and fails. The value may have been set even when the result
    // is false, so callers must discard it then.
    const auto [end, problem] = std::from_chars(field.data(), field.data() + field.size(), value);
    return problem == std::errc() && end == field.data() + field.size() && std::to_string(value) == field;
}

template <std::size_t N>
std::optional<std::size_t> indexOfName(const std::array<std::string_view, N>& names, std::string_view field) {
    const auto it = std::find(names.begin(), names.end(), field);
    return it == names.end() ? std::nullopt : std::optional<std::size_t>(it - names.begin());
}

// The kind and seven numbers. Callers compare a line's field count with this before calling
// parseSignature, which indexes the fields without checking.
constexpr std::size_t kSignatureFields = 8;

std::optional<Signature> parseSignature(const std::vector<std::string_view>& fields, std::size_t from) {
    const auto kind = indexOfName(kKindNames, fields[from]);
    Signature s;
    if (!kind || !parseNumber(fields[from + 1], s.device) || !parseNumber(fields[from + 2], s.inode) ||
        !parseNumber(fields[from + 3], s.size) || !parseNumber(fields[from + 4], s.modifiedSeconds) ||
        !parseNumber(fields[from + 5], s.modifiedNanoseconds) || !parseNumber(fields[from + 6], s.changedSeconds) ||
        !parseNumber(fields[from + 7], s.changedNanoseconds) || s.modifiedNanoseconds < 0 ||
        s.modifiedNanoseconds >= kNsPerSecond || s.changedNanoseconds < 0 || s.changedNanoseconds >= kNsPerSecond) {
        return std::nullopt;
    }
    // The index came from kKindNames, so it is within the enum's range.
    s.kind = static_cast<PathKind>(*kind);
    return s;
}

// "program PATH SIGNATURE" and "watch PATH SIGNATURE".
std::optional<WatchedPath> parseWatched(const std::vector<std::string_view>& fields, std::string_view tag) {
    if (fields.size() != 2 + kSignatureFields || fields[0] != tag) {
        return std::nullopt;
    }
    // The field count was checked first, so the path at 1 and the signature at 2 to 9 are present.
    auto path = absolutePath(fields[1]);
    auto signature = parseSignature(fields, 2);
    if (!path || !signature) {
        return std::nullopt;
    }
    return WatchedPath{std::move(*path), *signature};
}

std::optional<CachedMatch> parseMatch(const std::vector<std::string_view>& fields) {
    if (fields.size() != 9 + kSignatureFields || fields[0] != "match" || (fields[1] != "0" && fields[1] != "1") ||
        (fields[2] != "0" && fields[2] != "1")) {
        return std::nullopt;
    }
    CachedMatch match;
    match.query.bold = fields[1] == "1";
    match.query.italic = fields[2] == "1";
    std::uint32_t codePageBit = 0;
    const bool bitRead = parseNumber(fields[3], codePageBit);
    const auto family = indexOfName(kFamilyNames, fields[4]);
    auto faceName = unescaped(fields[5]);
    auto file = absolutePath(fields[6]);
    auto familyName = unescaped(fields[8]);
    // The signature fills fields 9 to 16. Only a regular file is accepted, the one kind freshMatch
    // stores.
    const auto signature = parseSignature(fields, 9);
    if (!bitRead || !family || !faceName || !file || !parseNumber(fields[7], match.location.index) ||
        match.location.index < 0 || !familyName || !signature || signature->kind != PathKind::file) {
        return std::nullopt;
    }
    match.query.codePageBit = codePageBit;
    match.query.defaultFamily = static_cast<DefaultFamily>(*family);
    match.query.faceName = std::move(*faceName);
    match.location.file = std::move(*file);
    match.location.familyName = std::move(*familyName);
    match.fileSignature = *signature;
    return match;
}

std::optional<std::pair<std::string, std::optional<std::string>>> parseVariable(
    const std::vector<std::string_view>& fields) {
    if (fields.size() != 3 || fields[0] != "env" || fields[1].empty()) {
        return std::nullopt;
    }
    std::pair<std::string, std::optional<std::string>> variable(std::string(fields[1]), std::nullopt);
    // "-" leaves the value unset, while "=" gives a variable that is set but empty; the comparison
    // with the current environment depends on that difference.
    if (fields[2] != "-") {
        variable.second = unescaped(fields[2]);
        if (!variable.second) {
            return std::nullopt;
        }
    }
    return variable;
}

// Lines in a fixed order: header, program, env..., watch..., match..., end.
std::optional<CacheContents> parseCache(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos || end > kMaxLineBytes) {
            return std::nullopt;  // a last line without its newline is a cut file
        }
        // These views point into the caller's text; what goes into the result is copied out of
        // them as strings.
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // Header, program and end make three lines the least possible, which is what allows the
    // program line to be taken below without a check of the index.
    if (lines.size() < 3 || lines.front() != kHeader || lines.back() != "end") {
        return std::nullopt;
    }
    CacheContents contents;
    std::size_t i = 1;
    auto program = parseWatched(fieldsOf(lines[i++]), "program");
    if (!program) {
        return std::nullopt;
    }
    contents.program = std::move(*program);
    // Stopping before the last line keeps "end" out of these loops. A line with another tag closes
    // its section, and one that is out of order finally reaches parseMatch, which refuses its tag
    // and with it the file.
    for (; i + 1 < lines.size() && lines[i].substr(0, 4) == "env "; ++i) {
        auto variable = parseVariable(fieldsOf(lines[i]));
        if (!variable) {
            return std::nullopt;
        }
        contents.environment.push_back(std::move(*variable));
    }
    for (; i + 1 < lines.size() && lines[i].substr(0, 6) == "watch "; ++i) {
        auto watched = parseWatched(fieldsOf(lines[i]), "watch");
        if (!watched || contents.watched.size() >= kMaxWatchedPaths) {
            return std::nullopt;
        }
        contents.watched.push_back(std::move(*watched));
    }
    for (; i + 1 < lines.size(); ++i) {
        auto match = parseMatch(fieldsOf(lines[i]));
        if (!match || contents.matches.size() >= kMaxMatches) {
            return std::nullopt;
        }
        contents.matches.push_back(std::move(*match));
    }
    // allCurrent is true for an empty list, so a file that watches nothing would pass as current
    // without any path having been looked at.
    if (contents.watched.empty()) {
        return std::nullopt;
    }
    return contents;
}

// ---- Deciding.

bool allCurrent(const std::vector<WatchedPath>& watched) {
    return std::all_of(watched.begin(), watched.end(), isCurrent);
}

// The result points into contents.matches, so it is valid only while that vector exists and is not
// changed.
const CachedMatch* findMatch(const CacheContents& contents, const FaceQuery& query) {
    for (const CachedMatch& match : contents.matches) {
        if (match.query == query) {
            return &match;
        }
    }
    return nullptr;
}

bool changedSince(const Signature& s, std::int64_t loadedAtNs) {
    return s.kind != PathKind::none &&
           mayHaveChangedSinceLoad(
               FileTimes{s.modifiedSeconds, s.modifiedNanoseconds, s.changedSeconds, s.changedNanoseconds}, loadedAtNs);
}

// What the configuration in use was made from, as it is now; nothing when
// some of it cannot be recorded (a relative path, a path that cannot be
// looked at) or may have changed while it was being loaded.
std::optional<CacheContents> freshContents(const WatchedPath& program, const FontConfigurationSources& sources) {
    // parseCache refuses an empty list and one over the limit, so a file written from either could
    // not be read back.
    if (sources.paths.empty() || sources.paths.size() > kMaxWatchedPaths) {
        return std::nullopt;
    }
    CacheContents contents;
    contents.program = program;
    contents.environment = sources.environment;
    for (const std::string& path : sources.paths) {
        const auto signature = signatureOf(path);
        // The signature is taken after loading, so it describes what was loaded only if the path
        // has not changed since loading began. One doubtful path gives up the whole result, as the
        // matches depend on all of them.
        if (!isAbsolute(path) || !signature || changedSince(*signature, sources.loadedAtNs)) {
            return std::nullopt;
        }
        contents.watched.push_back(WatchedPath{path, *signature});
    }
    return contents;
}

std::optional<CachedMatch> freshMatch(const FaceQuery& query, const FaceLocation& location, std::int64_t loadedAtNs) {
    const auto signature = signatureOf(location.file);
    // A negative index is refused here as it is in parseMatch, so that one bad entry does not make
    // the whole file unreadable.
    if (!isAbsolute(location.file) || location.index < 0 || !signature || signature->kind != PathKind::file ||
        changedSince(*signature, loadedAtNs)) {
        return std::nullopt;
    }
    return CachedMatch{query, location, *signature};
}

}  // namespace

bool mayHaveChangedSinceLoad(const FileTimes& times, std::int64_t loadedAtNs) {
    // A single non-zero fraction shows that the file system keeps finer times, so the longer slack
    // applies only when both are zero.
    const bool wholeSeconds = times.modifiedNanoseconds == 0 && times.changedNanoseconds == 0;
    // For loading that began at 10 s, the limit is 9.9 s, or 7.9 s for whole-second times. A file
    // stamped exactly 8 s then counts as possibly changed, while one stamped 8.000000001 s does
    // not.
    const std::int64_t limitNs = loadedAtNs - (wholeSeconds ? kWholeSecondTimestampSlackNs : kTimestampSlackNs);
    // Compared as seconds and nanoseconds: a file's seconds may be too large to scale.
    std::int64_t limitSeconds = limitNs / kNsPerSecond;
    std::int64_t limitNanoseconds = limitNs % kNsPerSecond;
    // Division rounds toward zero, so a negative limit leaves a negative remainder. Borrowing a
    // second puts it in range: -100000000 ns becomes second -1 with 900000000 ns.
    if (limitNanoseconds < 0) {
        limitNanoseconds += kNsPerSecond;
        --limitSeconds;
    }
    const auto atOrAfter = [&](std::int64_t seconds, std::int64_t nanoseconds) {
        return seconds > limitSeconds || (seconds == limitSeconds && nanoseconds >= limitNanoseconds);
    };
    // Either time is enough. A program can set the modification time back, but doing so moves the
    // change time forward.
    return atOrAfter(times.modifiedSeconds, times.modifiedNanoseconds) ||
           atOrAfter(times.changedSeconds, times.changedNanoseconds);
}

std::optional<std::string> defaultFaceMatchCacheFile() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    // An unset, empty or relative value falls through to HOME.
    if (cacheHome != nullptr && cacheHome[0] == '/') {
        return std::string(cacheHome) + "/morvane/face-matches";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.cache/morvane/face-matches";
    }
    return std::nullopt;
}

std::optional<FaceLocation> matchFaceCached(const FontRequest& request, const std::string& cacheFile,
                                            std::string* error) {
    const FaceQuery query = faceQueryFor(request);
    // Without a signature for the running program the cache is neither read nor written, and
    // matchFace answers.
    const auto program = currentProgram();
    std::optional<CacheContents> cached;
    if (program && isAbsolute(cacheFile)) {
        if (const auto bytes = readCacheBytes(cacheFile)) {
            cached = parseCache(*bytes);
        }
    }
    // A parsed cache implies that program is set, so it can be dereferenced here. The cheap
    // comparisons come first, and the watched paths, which need a stat each, are looked at only if
    // those agree.
    const bool configurationCurrent = cached && cached->program == *program &&
                                      cached->environment == fontconfigEnvironment() && allCurrent(cached->watched);
    if (configurationCurrent) {
        const CachedMatch* match = findMatch(*cached, query);
        // The font file is checked last and only for the match in question; if it differs, the
        // request goes on to matchFace as if nothing had been stored.
        if (match != nullptr && signatureOf(match->location.file) == match->fileSignature) {
            return match->location;
        }
    }

    auto answer = matchFace(query, error);
    // A failed match is returned but not stored, so the same request is tried anew next time.
    if (!answer || !program || !isAbsolute(cacheFile)) {
        return answer;
    }
    const auto sources = fontConfigurationSources();
    auto fresh = sources ? freshContents(*program, *sources) : std::nullopt;
    const auto match = sources ? freshMatch(query, *answer, sources->loadedAtNs) : std::nullopt;
    // From here on only storing is at stake, and the caller gets the answer whichever way it goes.
    if (!fresh || !match) {
        return answer;
    }
    // The new answer goes in first, so that it always has room and the limit drops older ones from
    // the end: of 64 others, the first 63 stay.
    fresh->matches.push_back(*match);
    // Answers for other requests stay when they were made by the same
    // program from the same configuration and their font files are untouched.
    if (cached && cached->program == fresh->program && cached->environment == fresh->environment &&
        cached->watched == fresh->watched) {
        for (const CachedMatch& other : cached->matches) {
            // An older entry for the same query is left out, as the new answer takes its place and
            // findMatch would stop at the first of the two.
            if (fresh->matches.size() < kMaxMatches && !(other.query == query) &&
                signatureOf(other.location.file) == other.fileSignature) {
                fresh->matches.push_back(other);
            }
        }
    }
    writeCache(cacheFile, *fresh);
    return answer;
}

}  // namespace morvane
