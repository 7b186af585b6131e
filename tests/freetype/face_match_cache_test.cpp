/*
 * Checks that matchFaceCached answers from a file just as fontconfig would, without loading it,
 * and that a change to the answer's sources or damage to the file leads back to fontconfig. The
 * fixture builds a private configuration, points the environment at it and calls
 * reloadFontConfiguration before each lookup, so one process can play several.
 * fontConfigurationLoads tells a hit from a miss, and matchFace gives the answer to compare with.
 * Where the sources have just changed, settle has to come before a lookup that must store its
 * answer. The tests of the default path and of file times need no fixture.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "platform/freetype/face_match_cache.h"
#include "tests/freetype/freetype_test_support.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::faceRequest;

// Both folders must exist on the machine: SetUp's copy_file throws when the Liberation font is
// missing, and the expected fallback below is a DejaVu file.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";
const fs::path kLiberation = "/usr/share/fonts/truetype/liberation";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Sets environment variables for the test and puts the old values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        // Backwards, because a name may have been set more than once. FC_LANG unset in SetUp and
        // then set to "ru" leaves two entries; the original value is in the first, so it has to be
        // put back last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // The value is copied before setenv runs, which may overwrite the memory getenv pointed
        // to.
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct Lookup {
    std::optional<FaceLocation> location;
    bool loadedFontconfig = false;
};

// A fontconfig configuration of the test's own: DejaVu from the system and
// a font folder holding a copy of Liberation Serif, its own fontconfig cache,
// and a home folder without user configuration.
class FaceMatchCache : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "morvane-face-cache-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The cache folder is not among them: the first stored answer has to create both of its
        // levels.
        for (const char* folder : {"config/conf.d", "fonts", "fc-cache", "home"}) {
            fs::create_directories(root_ / folder);
        }
        fs::copy_file(kLiberation / "LiberationSerif-Regular.ttf", fontFile());
        // The configuration names its font folders and its cache folder itself, so fonts installed
        // elsewhere on the machine cannot change an answer.
        writeText(root_ / "config/fonts.conf",
                  "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                  "<fontconfig>\n  <dir>" + kDejaVu.string() + "</dir>\n  <dir>" + (root_ / "fonts").string() +
                      "</dir>\n  <cachedir>" + (root_ / "fc-cache").string() + "</cachedir>\n"
                      "  <include ignore_missing=\"yes\">" + (root_ / "config/conf.d").string() +
                      "</include>\n</fontconfig>\n");
        environment_.set("FONTCONFIG_FILE", (root_ / "config/fonts.conf").string());
        environment_.set("HOME", (root_ / "home").string());
        // These can point fontconfig at other files or change the language it matches for, so
        // values from the caller's shell must not reach the test.
        for (const char* name : {"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME"}) {
            environment_.set(name, std::nullopt);
        }
        // The configuration has only just been written, and the first lookup is expected to store
        // its answer.
        settle();
    }

    void TearDown() override {
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
        reloadFontConfiguration();  // the next test finds the environment it had before
    }

    // Answers are not stored when what they were made from changed a
    // moment before fontconfig loaded (the file clock is coarse): tests
    // that expect a write let that moment pass first.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

    // As a new process would find it: fontconfig not yet loaded.
    Lookup lookup(const FontRequest& request, const std::string& cacheFile) {
        reloadFontConfiguration();
        // Counted after the reload, so only loads made by the matching itself make a difference.
        const std::uint64_t loads = fontConfigurationLoads();
        Lookup result;
        result.location = matchFaceCached(request, cacheFile, nullptr);
        result.loadedFontconfig = fontConfigurationLoads() != loads;
        return result;
    }
    Lookup lookup(const FontRequest& request) { return lookup(request, cacheFile()); }

    // Asks matchFace, which is given no cache file, so it can be called between lookups without
    // turning a miss into a hit. The reload makes it see files changed since the last load.
    static std::optional<FaceLocation> fontconfigAnswer(const FontRequest& request) {
        reloadFontConfiguration();
        return matchFace(request, nullptr);
    }

    std::string cacheFile() const { return (root_ / "cache/morvane/face-matches").string(); }
    fs::path fontFile() const { return root_ / "fonts/LiberationSerif-Regular.ttf"; }

    // A cache that holds the answer for the request and is a hit.
    void fill(const FontRequest& request) {
        // The first lookup stores the answer, the second must find it. The ASSERT leaves only this
        // function, so the calling test goes on after a failure here.
        lookup(request);
        const Lookup again = lookup(request);
        ASSERT_FALSE(again.loadedFontconfig) << "the cache was not written";
    }

    fs::path root_;
    ScopedEnvironment environment_;
};

// Each request is compared with fontconfig's own answer on the first lookup and again on the hit.
// The order of the cases counts: asked is false for weight 551 because the 700 before it has
// stored the bold answer, and for height 40 because the first case has stored the regular one.
// "dejavu sans" is asked again although "DejaVu Sans" is stored, so names are compared with their
// letter case.
TEST_F(FaceMatchCache, AHitIsFontconfigsAnswerWithoutLoadingIt) {
    FontRequest unknownRoman = faceRequest("No Such Face 7f3a", 24);
    unknownRoman.pitchAndFamily = kFamilyRoman;
    FontRequest russian = faceRequest("Liberation Serif", 24);
    russian.charset = kRussianCharset;
    FontRequest greekSerif = faceRequest("DejaVu Serif", 24);
    greekSerif.charset = kGreekCharset;
    const struct {
        FontRequest request;
        bool asked;  // a request whose answer is not stored yet
    } cases[] = {
        {faceRequest("DejaVu Serif", 24), true},
        {faceRequest("DejaVu Serif", 24, 700), true},
        {faceRequest("DejaVu Serif", 24, 551), false},  // bold too: the same answer
        {faceRequest("DejaVu Serif", 40, 400), false},  // the height does not choose the face
        {faceRequest("DejaVu Sans", 24, 400, 1), true},
        {faceRequest("dejavu sans", 24, 400, 1), true},
        {faceRequest("Liberation Serif", 24), true},
        {faceRequest("", 24), true},
        {unknownRoman, true},
        {russian, true},
        {greekSerif, true},
    };
    for (const auto& c : cases) {
        const FontRequest& request = c.request;
        const std::optional<FaceLocation> expected = fontconfigAnswer(request);
        ASSERT_TRUE(expected) << request.faceName;
        const Lookup first = lookup(request);
        EXPECT_EQ(first.loadedFontconfig, c.asked) << request.faceName << " " << request.weight;
        EXPECT_EQ(first.location, expected) << request.faceName;
        const Lookup hit = lookup(request);
        EXPECT_FALSE(hit.loadedFontconfig) << request.faceName << " " << request.weight;
        EXPECT_EQ(hit.location, expected) << request.faceName << " " << request.weight;
    }
    // Each answer was kept when the next request's was added.
    for (const auto& [request, asked] : cases) {
        const Lookup hit = lookup(request);
        EXPECT_FALSE(hit.loadedFontconfig) << request.faceName << " " << request.weight;
        EXPECT_EQ(hit.location, fontconfigAnswer(request)) << request.faceName << " " << request.weight;
    }
    struct stat info {};
    ASSERT_EQ(::stat(cacheFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((root_ / "cache/morvane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((root_ / "cache").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "cache/morvane"), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

struct Change {
    const char* name;
    std::function<void(const fs::path& root, ScopedEnvironment& environment)> apply;
};

// GoogleTest finds this function by its name and prints the change's name in messages; otherwise
// it would print the object's bytes.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class FaceMatchCacheChange : public FaceMatchCache, public ::testing::WithParamInterface<Change> {};

// Any change to what the answer was made from is a miss that gets
// fontconfig's new answer, and the cache is then written afresh.
TEST_P(FaceMatchCacheChange, IsAMissWithTheNewAnswer) {
    const FontRequest request = faceRequest("Liberation Serif", 24);
    fill(request);
    GetParam().apply(root_, environment_);
    const Lookup changed = lookup(request);
    EXPECT_TRUE(changed.loadedFontconfig);
    EXPECT_EQ(changed.location, fontconfigAnswer(request));
    // The change was a moment ago, so the lookup above may not have stored its answer. After the
    // wait the next lookup can, if it still has to, and the one after that must be a hit.
    settle();
    lookup(request);
    const Lookup again = lookup(request);
    EXPECT_FALSE(again.loadedFontconfig) << "not written from the new configuration";
    EXPECT_EQ(again.location, fontconfigAnswer(request));
}

// Goes back an hour: a check that looks only for modification times newer than the cache would not
// notice.
void moveMtime(const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

// The lambdas change one thing each after the cache was filled: configuration files and folders,
// fonts, or environment variables. Some would not alter the match and still have to count as a
// miss, since the cache cannot know that without loading fontconfig.
const Change kChanges[] = {
    {"ConfigurationFileGetsAnOlderMtime", [](const fs::path& root, ScopedEnvironment&) {
         moveMtime(root / "config/fonts.conf");
     }},
    {"ConfigurationFileRewritten", [](const fs::path& root, ScopedEnvironment&) {
         // One more newline means the same to fontconfig but changes the file's size and times.
         const std::string text = readText(root / "config/fonts.conf");
         writeText(root / "config/fonts.conf", text + "\n");
     }},
    {"NewFileInTheIncludedFolder", [](const fs::path& root, ScopedEnvironment&) {
         writeText(root / "config/conf.d/99-test.conf", "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
     }},
    {"NewFileBesideTheConfiguration", [](const fs::path& root, ScopedEnvironment&) {
         writeText(root / "config/local.conf", "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
     }},
    {"UserConfigurationAppears", [](const fs::path& root, ScopedEnvironment&) {
         // Nothing was there when the answer was stored, so a path that did not exist then must be
         // noticed too.
         fs::create_directories(root / "home/.config/fontconfig");
     }},
    {"UserFontsConfAppears", [](const fs::path& root, ScopedEnvironment&) {
         writeText(root / "home/.fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
     }},
    {"NewFontInAFontFolder", [](const fs::path& root, ScopedEnvironment&) {
         fs::copy_file(kLiberation / "LiberationSerif-Bold.ttf", root / "fonts/LiberationSerif-Bold.ttf");
     }},
    {"FontFolderMtimeMoved", [](const fs::path& root, ScopedEnvironment&) { moveMtime(root / "fonts"); }},
    {"MatchedFontRewrittenInPlace", [](const fs::path& root, ScopedEnvironment&) {
         // Writes the italic's bytes under the regular's name. The folder's entries stay the same,
         // so the folder's times do not give the change away; the font file itself must.
         const std::string bytes = readText(kLiberation / "LiberationSerif-Italic.ttf");
         writeText(root / "fonts/LiberationSerif-Regular.ttf", bytes);
     }},
    {"MatchedFontRemoved", [](const fs::path& root, ScopedEnvironment&) {
         fs::remove(root / "fonts/LiberationSerif-Regular.ttf");
     }},
    {"FcLangSet", [](const fs::path&, ScopedEnvironment& environment) { environment.set("FC_LANG", "ru"); }},
    {"LangChanged", [](const fs::path&, ScopedEnvironment& environment) { environment.set("LANG", "ru_RU.UTF-8"); }},
    {"XdgConfigHomeSet", [](const fs::path& root, ScopedEnvironment& environment) {
         environment.set("XDG_CONFIG_HOME", (root / "home/elsewhere").string());
     }},
    {"FontconfigPathSet", [](const fs::path& root, ScopedEnvironment& environment) {
         // FONTCONFIG_FILE is an absolute path, so the same file is read as before; the changed
         // variable alone has to be a miss.
         environment.set("FONTCONFIG_PATH", (root / "config").string());
     }},
};

// GoogleTest allows only letters, digits and underscores in these names and wants no two alike, so
// the name of a Change has to keep to that.
INSTANTIATE_TEST_SUITE_P(FaceMatchCache, FaceMatchCacheChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaceMatchCache, ARemovedFontGivesTheFallbackNotTheCachedFile) {
    const FontRequest request = faceRequest("Liberation Serif", 24);
    fill(request);
    ASSERT_EQ(lookup(request).location->file, fontFile().string());
    fs::remove(fontFile());
    const Lookup changed = lookup(request);
    ASSERT_TRUE(changed.location);
    EXPECT_NE(changed.location->file, fontFile().string());
    EXPECT_EQ(changed.location->file, (kDejaVu / "DejaVuSans.ttf").string());
}

// What a damaged or foreign cache file may look like; each is a miss, and
// the file is written afresh. Each leaves the request's own answer in the
// file, its font file and query intact, so that only the damage can make
// it a miss.
struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> make;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // A text that is not found gives a marker in place of an unchanged copy. The test looks for
    // the marker, so a change in the file's format fails there instead of quietly testing nothing.
    const std::size_t at = text.find(from);
    return at == std::string::npos ? std::string("unchanged: ") + from : text.replace(at, from.size(), to);
}

// The first line that starts with the tag and a space, without its newline.
std::string firstLine(const std::string& text, const std::string& tag) {
    // The newline in front keeps the tag from matching inside a line. It also passes over the
    // file's first line, and when no line matches, npos + 1 is 0 and that first line is what comes
    // back.
    const std::size_t from = text.find("\n" + tag + " ") + 1;
    return text.substr(from, text.find('\n', from) - from);
}

// The line with its space-separated field number `index` replaced.
std::string withField(const std::string& line, std::size_t index, const std::string& value) {
    // Fields count from 0, the tag itself: field 1 of "match a b" starts after the first space,
    // and the value "x" gives "match x b". The last field has no space after it, so nothing is
    // added behind the value.
    std::size_t from = 0;
    for (std::size_t i = 0; i < index; ++i) {
        from = line.find(' ', from) + 1;
    }
    const std::size_t to = line.find(' ', from);
    return line.substr(0, from) + value + (to == std::string::npos ? std::string() : line.substr(to));
}

// Fields of a match line: 5 the face name asked for, 6 the font file, 7 the
// face's index in it, 8 the family name found (neither compared nor looked at).
constexpr std::size_t kFaceNameField = 5, kFileField = 6, kIndexField = 7, kFamilyNameField = 8;

std::string withMatchField(const std::string& text, std::size_t index, const std::string& value) {
    const std::string match = firstLine(text, "match");
    return replaced(text, match, withField(match, index, value));
}

// A well-formed answer for another face name.
std::string otherMatch(const std::string& text, const std::string& faceName, const std::string& familyName) {
    return withField(withField(firstLine(text, "match"), kFaceNameField, faceName), kFamilyNameField, familyName);
}

TEST_F(FaceMatchCache, DamagedCachesAreMissesAndAreRewritten) {
    const FontRequest request = faceRequest("Liberation Serif", 24, 400, 0);
    fill(request);
    const std::string good = readText(cacheFile());
    // The font file's path from the working folder, "../" enough times to reach the root.
    const fs::path here = fs::current_path();
    std::string up;
    // An absolute path's first element is the root, so this gives one "../" more than there are
    // folders: /a/b gives three. At the root, ".." stays at the root.
    for (auto it = here.begin(); it != here.end(); ++it) {
        up += "../";
    }
    // The edits rely on the file's shape: a version line first, watch and match lines after it,
    // and "end" with its newline last. Dropping 4 characters removes that whole end line, and the
    // answer added there makes the cut text finish with a complete line, so only the missing end
    // can give it away.
    const Damage damages[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"another version", [](const std::string& g) { return replaced(g, "face-matches 1\n", "face-matches 2\n"); }},
        {"no last newline", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        {"cut before the end line",
         [](const std::string& g) { return g.substr(0, g.size() - 4) + otherMatch(g, "=Other", "=Other") + "\n"; }},
        {"an unknown line", [](const std::string& g) { return replaced(g, "\nend\n", "\nmore 1\nend\n"); }},
        {"a tab for a space", [](const std::string& g) { return replaced(g, "\nmatch ", "\nmatch\t"); }},
        {"an extra field", [](const std::string& g) { return replaced(g, "\nend\n", " 1\nend\n"); }},
        {"a leading zero", [](const std::string& g) { return withMatchField(g, kIndexField, "00"); }},
        {"a negative index", [](const std::string& g) { return withMatchField(g, kIndexField, "-1"); }},
        {"a relative path",
         [&](const std::string& g) {
             return withMatchField(g, kFileField, "=" + up + fontFile().relative_path().string());
         }},
        {"a bad escape", [](const std::string& g) { return withMatchField(g, kFamilyNameField, "=Liberation%2"); }},
        {"an escaped NUL",
         [](const std::string& g) { return withMatchField(g, kFamilyNameField, "=Liberation%00Serif"); }},
        {"a long line",
         [](const std::string& g) { return withMatchField(g, kFamilyNameField, "=" + std::string(20000, 'a')); }},
        {"larger than a cache can be",
         [](const std::string& g) {
             // Lines that would all be accepted: the watched paths again, and
             // the most answers a file holds, just under the longest line.
             const std::string watch = firstLine(g, "watch");
             std::string watches;
             for (int i = 0; i < 1500; ++i) {
                 watches += watch + "\n";
             }
             std::string matches;
             // 63 more answers beside the request's own make 64; at about 15,000 bytes each, the
             // added ones come to some 945,000 bytes.
             for (int i = 1; i < 64; ++i) {
                 matches += otherMatch(g, "=Other" + std::to_string(i), "=" + std::string(15000, 'a')) + "\n";
             }
             return replaced(replaced(g, watch + "\n", watch + "\n" + watches), "\nend\n", "\n" + matches + "end\n");
         }},
    };
    for (const Damage& damage : damages) {
        const std::string bad = damage.make(good);
        ASSERT_EQ(bad.find("unchanged: "), std::string::npos) << damage.name << ": " << bad;
        ASSERT_NE(bad, good) << damage.name;
        writeText(cacheFile(), bad);
        const Lookup miss = lookup(request);
        EXPECT_TRUE(miss.loadedFontconfig) << damage.name;
        EXPECT_EQ(miss.location, fontconfigAnswer(request)) << damage.name;
        // The same bytes as before the damage: nothing of the bad file is carried over, such as
        // the added answers for "=Other". No settle is needed, as only the cache file changed and
        // not what the answer is made from.
        EXPECT_EQ(readText(cacheFile()), good) << damage.name << ": not rewritten";
    }
}

TEST_F(FaceMatchCache, FilesNotPlainlyTheUsersOwnAreIgnored) {
    const FontRequest request = faceRequest("DejaVu Serif", 24, 700);
    fill(request);
    const fs::path valid = root_ / "valid-cache";
    fs::copy_file(cacheFile(), valid);
    // Apart from the pipe, each case has good content, so only the kind of file, its links, its
    // mode or its owner can make it a miss. Opening a pipe to read normally waits for a writer,
    // and none comes here: the lookup has to return anyway.
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> make;
        bool needsRoot;
    } cases[] = {
        {"a link to a good cache", [&](const fs::path& file) { fs::create_symlink(valid, file); }, false},
        {"a second name of a good cache", [&](const fs::path& file) { fs::create_hard_link(valid, file); }, false},
        {"writable by the group",
         [&](const fs::path& file) {
             fs::copy_file(valid, file);
             fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
         },
         false},
        {"owned by someone else",
         [&](const fs::path& file) {
             fs::copy_file(valid, file);
             ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
         },
         true},
        {"a pipe", [&](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            continue;  // only root can give a file away
        }
        fs::remove(cacheFile());
        c.make(cacheFile());
        const Lookup miss = lookup(request);
        EXPECT_TRUE(miss.loadedFontconfig) << c.name;
        EXPECT_EQ(miss.location, fontconfigAnswer(request)) << c.name;
        // symlink_status looks at the link itself. Following it would find the regular file behind
        // it and pass although the link was still there.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cacheFile()))) << c.name << ": not replaced";
        EXPECT_EQ(readText(cacheFile()), readText(valid)) << c.name;
    }
}

TEST_F(FaceMatchCache, ACacheThatCannotBeWrittenStillGivesTheAnswer) {
    const FontRequest request = faceRequest("DejaVu Serif", 24, 700);
    writeText(root_ / "a-file", "not a folder");
    fs::create_directories(root_ / "cache/morvane/face-matches");
    const std::string cacheFiles[] = {(root_ / "a-file/morvane/face-matches").string(),
                                      cacheFile(),  // a folder is in the way
                                      "relative/face-matches"};
    for (const std::string& file : cacheFiles) {
        // The second run would be a hit if the first had managed to store anything.
        for (int run = 0; run < 2; ++run) {
            const Lookup miss = lookup(request, file);
            EXPECT_TRUE(miss.loadedFontconfig) << file;
            EXPECT_EQ(miss.location, fontconfigAnswer(request)) << file;
        }
    }
    // What a relative path means depends on the working folder, so not even its first folder may
    // be created.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST(DefaultFaceMatchCacheFile, FollowsTheCacheHomeOnlyWhenItIsAnAbsolutePath) {
    const struct {
        // An empty or relative XDG_CACHE_HOME counts as unset and HOME is used instead; when that
        // is not an absolute path either, there is no cache file at all.
        std::optional<std::string> cacheHome, home, expected;
    } cases[] = {
        {"/x/cache", "/home/u", "/x/cache/morvane/face-matches"},
        {std::nullopt, "/home/u", "/home/u/.cache/morvane/face-matches"},
        {"relative", "/home/u", "/home/u/.cache/morvane/face-matches"},
        {"", "/home/u", "/home/u/.cache/morvane/face-matches"},
        {"relative", "also-relative", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.set("XDG_CACHE_HOME", c.cacheHome);
        environment.set("HOME", c.home);
        EXPECT_EQ(defaultFaceMatchCacheFile(), c.expected) << c.cacheHome.value_or("(unset)");
    }
}

// An answer is stored only when nothing it was made from may have changed
// after fontconfig began loading.
TEST(MayHaveChangedSinceLoad, AllowsForTheClockTickAndForWholeSecondFileTimes) {
    constexpr std::int64_t second = 1'000'000'000;
    constexpr std::int64_t loadSecond = 1'700'000'000;
    // Half past the second, which leaves room for times before it within the same second. The tick
    // is 100 ms: 0.4 s is still too near, 0.399999999 s is not.
    constexpr std::int64_t loadedAtNs = loadSecond * second + 500'000'000;
    const auto both = [](std::int64_t seconds, std::int64_t nanoseconds) {
        // Modification time first, then change time, each as seconds and nanoseconds.
        return FileTimes{seconds, nanoseconds, seconds, nanoseconds};
    };
    // Zero nanoseconds in both times are taken as a file system that keeps whole seconds, and the
    // margin grows: one second before the load's second counts as near, two before does not. A
    // change time with 1 nanosecond shows finer times, so the whole-second modification time
    // beside it gets only the tick.
    const struct {
        const char* name;
        FileTimes times;
        bool expected;
    } cases[] = {
        {"after the load", both(loadSecond + 1, 1), true},
        {"within the tick before", both(loadSecond, 420'000'000), true},
        {"at the tick's edge", both(loadSecond, 400'000'000), true},
        {"just before the tick", both(loadSecond, 399'999'999), false},
        {"only the change time near", {loadSecond - 60, 1, loadSecond, 450'000'000}, true},
        {"only the modification time near", {loadSecond, 450'000'000, loadSecond - 60, 1}, true},
        // Rounded down to whole seconds, or to two: a change after the load
        // may read as the second before it.
        {"whole seconds, the load's second", both(loadSecond, 0), true},
        {"whole seconds, one before", both(loadSecond - 1, 0), true},
        {"whole seconds, two before", both(loadSecond - 2, 0), false},
        {"whole modification seconds only", {loadSecond - 1, 0, loadSecond - 1, 1}, false},
        {"long before", both(loadSecond - 3600, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mayHaveChangedSinceLoad(c.times, loadedAtNs), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace morvane
