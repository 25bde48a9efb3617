// Path, wildcard, search, time and process routines.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tovcore/clsTovcore.h>

#include "library/src/LibraryState.h"
#include "library/src/modGeneral.h"
#include "tests/library/library_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using testsupport::PathExists;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Every test reaches the one global tovcore object through this, so a flag such as AppCancel stays
// set for later tests until a test clears it again.
tovcore::clsTovcore& T() { return tovcore::Global(); }

TEST(Paths, FixPath) {
    // Spaces are trimmed at both ends and a non-empty result ends in exactly one slash: "/a/b "
    // gives "/a/b/", "  x" gives "x/", and "/a/b/" keeps its single slash. A blank input stays
    // empty instead of becoming "/", and a tab inside the name is kept.
    const std::pair<const char*, const char*> rows[] = {
        {"", ""}, {"   ", ""}, {"/a/b ", "/a/b/"}, {"/a/b/", "/a/b/"}, {"  x", "x/"}, {"/", "/"}, {"a\tb", "a\tb/"}};
    // The brackets make leading and trailing spaces of the input visible in a failure message.
    for (const auto& [in, out] : rows) EXPECT_EQ(T().FixPath(in), out) << "[" << in << "]";
}

TEST(Paths, WildcardsIgnoreLetterCase) {
    struct Row {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Letter case never matters here. "*" takes any run, even an empty one ("a*c" matches "ac"),
    // and "?" takes exactly one character, counted as a character and not as a byte. "*.*" needs
    // no dot in the name, and the pattern must cover the whole name ("ab" does not match "abc").
    const Row rows[] = {
        {"*.precode", "X.PreCode", true},  {"*.PRECODE", "x.precode", true}, {"*.bas", "a.bas.qlt", false},
        {"a?c", "abc", true},              {"a?c", "ac", false},             {"a*c", "ac", true},
        {"*", "anything", true},           {"*.*", "noextension", true},     {"*.txt", "a.txt", true},
        {"?.txt", "\xC3\xA9.txt", true},  // one character, two bytes
        {"\xC3\x89*", "\xC3\xA9t\xC3\xA9", true},  // É and é
        {"exact.ini", "EXACT.INI", true},  {"ab", "abc", false},             {"*b*", "aXbY", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(tovcore::detail::WildcardMatch(r.pattern, r.name), r.match) << r.pattern << " / " << r.name;
}

// Each test gets a fresh temporary folder holding a plain file, a file whose name starts with a
// dot, a file in a subfolder and an empty folder.
class FileTree : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(root + "Quillet.ini", "x");
        WriteBytes(root + ".hidden", "x");
        WriteBytes(root + "PreCode/X.PreCode", "x");
        testsupport::MakeFolders(root + "EmptyFolder");
    }
    TempDir dir;
    // Members are built in the order they are declared, so root must stay below dir: above it,
    // dir.path() would be read before the TempDir exists.
    std::string root = dir.path();
};

TEST_F(FileTree, FileExists) {
    struct Row {
        std::string path;
        bool exists;
    };
    // Only a regular file counts. A plain name is compared with its letter case and a wildcard
    // pattern without it. A pattern that only a folder matches gives false, and the dot file is
    // found both by name and by "*hidden".
    const Row rows[] = {
        {root + "Quillet.ini", true},    {root + "quillet.ini", false},  // a plain name is taken as it stands
        {root + "*.INI", true},          {root + "PreCode/*.precode", true},
        {root + "Empty*", false},        // only a folder matches
        {root + "PreCode", false},       {root + "missing.ini", false},
        {root + ".hidden", true},        {root + "*hidden", true},
        {"", false},                     {root, false},
    };
    for (const Row& r : rows) EXPECT_EQ(T().FileExists(r.path), r.exists) << r.path;
}

TEST_F(FileTree, DoesExist) {
    struct Row {
        std::string path;
        int result;
    };
    // The rows give 1 for a file, for a folder named without a trailing slash and for a pattern
    // that matches a file, and 2 for a folder named with one. A file named with a trailing slash,
    // "/" and the empty path all give 0.
    const Row rows[] = {
        {root + "Quillet.ini", 1},        {root + "PreCode", 1},   {root + "PreCode/", 2},
        {root + "PreCode/*.precode", 1},  {root + "PreCode/*.postcode", 0},
        {root + "missing", 0},            {root + "missing/", 0},  {root + "Quillet.ini/", 0},
        {"/", 0},                         {"", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(T().DoesExist(r.path), r.result) << r.path;
    // While the cancel flag is set the check answers 0 even for a file that exists; the flag is
    // cleared right after so that later tests get the normal answer.
    T().AppCancel(true);
    EXPECT_EQ(T().DoesExist(root + "Quillet.ini"), 0);
    T().AppCancel(false);
}

TEST(Search, FindFilesApiSearchesDepthFirstInNameOrder) {
    TempDir dir;
    const std::string root = dir.path() + "root";
    WriteBytes(root + "/b/target.txt", "x");
    WriteBytes(root + "/A/deep/er/Target.TXT", "x");
    WriteBytes(root + "/A/other.txt", "x");
    WriteBytes(root + "/top.bas", "x");
    // The answer is the folder of the first match, with a trailing slash. A folder's own entries
    // are tried before its subfolders, and subfolders are walked in name order. The pattern
    // ignores letter case, so "target.txt" finds "Target.TXT" under "A" before the exact name
    // under "b".
    EXPECT_EQ(T().FindFilesAPI(root, "target.txt"), root + "/A/deep/er/");  // "A" before "b"
    EXPECT_EQ(T().FindFilesAPI(root, "*.bas"), root + "/");                 // the folder itself first
    // A trailing slash on the start folder is not doubled, and a folder name matches as well as a
    // file name.
    EXPECT_EQ(T().FindFilesAPI(root + "/", "deep"), root + "/A/");          // a folder matches too
    EXPECT_EQ(T().FindFilesAPI(root, "nothing.*"), "");
    WriteBytes(root + "/A/.hidden", "x");
    // The start folder holds no entry that begins with a dot, so the search goes down into "A" and
    // reports it for ".hidden".
    EXPECT_EQ(T().FindFilesAPI(root, ".*"), root + "/A/");  // no match here: the search goes on below
    EXPECT_EQ(T().FindFilesAPI(dir.path() + "missing", "*"), "");
    // With the cancel flag set the search gives up and answers empty, though the same call above
    // found a match.
    T().AppCancel(true);
    EXPECT_EQ(T().FindFilesAPI(root, "*.bas"), "");
    T().AppCancel(false);
}

TEST(Search, FindFilesApiDoesNotFollowFolderLinks) {
    TempDir dir;
    const std::string root = dir.path() + "root/";
    testsupport::MakeFolders(root + "a");
    // This link points back up to root, so following it would never end; the next one leads out of
    // the tree to the only found.txt.
    std::filesystem::create_directory_symlink(root, root + "a/loop");
    std::filesystem::create_directory_symlink(dir.path() + "outside", root + "link");
    WriteBytes(dir.path() + "outside/found.txt", "x");
    EXPECT_EQ(T().FindFilesAPI(root, "found.txt"), "");
    EXPECT_EQ(T().FindFilesAPI(root, "loop"), root + "a/");  // the link itself is an entry
}

TEST(Paths, LongShortAbsoluteAndNetworkNames) {
    TempDir dir;
    WriteBytes(dir.path() + "Dir/File.txt", "x");
    // Each part that exists takes its letter case from disk and ".." is resolved. A missing part
    // and everything after it keep the case they were given, and a trailing slash is kept.
    EXPECT_EQ(T().GetLongName(dir.path() + "dir/../DIR/file.TXT"), dir.path() + "Dir/File.txt");
    EXPECT_EQ(T().GetLongName(dir.path() + "DIR/missing/x"), dir.path() + "Dir/missing/x");
    EXPECT_EQ(T().GetLongName(dir.path() + "dir/"), dir.path() + "Dir/");
    EXPECT_EQ(T().GetLongName(""), "");

    const std::pair<const char*, const char*> absolute[] = {
        {"a/b/../c", "a/c"}, {"/x/./y/", "/x/y/"}, {"/x/../..", "/"}, {"", ""}};
    for (const auto& [in, out] : absolute) EXPECT_EQ(T().GetAbsolutePath(in), out) << in;

    // An existing path comes back unchanged, and a missing one gives the empty string.
    EXPECT_EQ(T().GetShortName(dir.path() + "Dir/File.txt"), dir.path() + "Dir/File.txt");
    EXPECT_EQ(T().GetShortName(dir.path() + "nothing"), "");

    std::string unc = "unchanged";
    // No network drive is known here: the call answers 50, leaves the out-parameter untouched, and
    // the drive list is empty.
    EXPECT_EQ(T().GetUNCPath("Z:", unc), 50);
    EXPECT_EQ(unc, "unchanged");
    EXPECT_TRUE(T().GetNetworkDrives().empty());
    tovcore::clsVersionInfo v;
    v.FullFileName = dir.path() + "Dir/File.txt";
    v.FileVer = "kept";
    // No version text is read from the plain text file, so FileVer keeps the value it had.
    T().GetDisplayVerInfo(v);
    EXPECT_EQ(v.FileVer, "kept");
}

TEST(Characters, IsAscii) {
    // Printable characters pass, brackets, quote and backslash included, while space, tab, NUL,
    // 0x7F and a byte above 0x7F are refused.
    const std::pair<int, bool> rows[] = {{' ', false}, {'[', true}, {']', true}, {'"', true}, {'\\', true},
                                         {'a', true},  {'Z', true}, {'0', true}, {'\t', false}, {0, false},
                                         {0xE9, false}, {0x7F, false}};
    for (const auto& [c, ascii] : rows) EXPECT_EQ(T().IsAscii(static_cast<std::uint8_t>(c)), ascii) << c;
}

TEST(Times, SecondsAsHoursMinutesSeconds) {
    // Hours do not wrap at a day, so 90000 seconds give "25:00:00"; 3661 is 3600 + 60 + 1, and a
    // negative count gives all zeros.
    const std::pair<int, const char*> rows[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {90000, "25:00:00"}, {-5, "00:00:00"}};
    for (const auto& [s, text] : rows) EXPECT_EQ(T().ConvertSecondsToHHMMSS(s), text) << s;
}

TEST(Times, StampsAndElapsedTime) {
    libtest::OnFreshThread([] {
        // With UTC and a fixed clock, both stamps equal kFixedTimeText whatever the real time is.
        libtest::UseUtcAndFixedClock();
        EXPECT_EQ(T().StartTime(), libtest::kFixedTimeText);
        EXPECT_EQ(T().StopTime(), libtest::kFixedTimeText);
        // The span crosses midnight into the next day: 10 seconds before midnight plus 60 after
        // give 70 seconds, "00:01:10".
        EXPECT_EQ(T().GetElapsedTime("2024-03-05 23:59:50", "2024-03-06 00:01:00"), "00:01:10");
        // Spaces around a stamp are ignored, and a stamp that does not parse gives the empty
        // string.
        EXPECT_EQ(T().GetElapsedTime(" 2024-03-05 10:00:00 ", "2024-03-05 12:30:05"), "02:30:05");
        EXPECT_EQ(T().GetElapsedTime("yesterday", "2024-03-06 00:01:00"), "");
    });
}

// The waits pass their time on the thread's steady clock, in short sleeps between serving the
// message loop; a clock that the sleeps move on shows how long each waits without waiting.
TEST(Times, WaitsTheirTimeInShortSleeps) {
    libtest::OnFreshThread([] {
        auto& clock = tovcore::detail::State().clock;
        std::chrono::steady_clock::time_point now{};
        std::vector<std::chrono::steady_clock::duration> sleeps;
        clock.steadyNow = [&] { return now; };
        // Each sleep moves the fake clock on by exactly its own length, so a wait loop ends after
        // the asked total with no real time passing.
        clock.sleep = [&](std::chrono::steady_clock::duration d) {
            sleeps.push_back(d);
            now += d;
        };
        const auto waited = [&](const std::function<void()>& wait) {
            const auto start = now;
            sleeps.clear();
            wait();
            return now - start;
        };
        EXPECT_EQ(waited([] { T().WaitSeconds(0); }), std::chrono::seconds(0));
        // A zero or a negative wait does not sleep at all.
        EXPECT_EQ(waited([] { T().WaitSeconds(-3); }), std::chrono::seconds(0));
        EXPECT_EQ(waited([] { T().WaitSeconds(2); }), std::chrono::seconds(2));
        // No sleep is longer than 10 ms, so the two-second wait took at least 200 of them.
        for (const auto d : sleeps) EXPECT_LE(d, std::chrono::milliseconds(10));
        const auto random = waited([] { T().WaitRandomTime(); });
        EXPECT_TRUE(random == std::chrono::seconds(0) || random == std::chrono::seconds(1));
    });
}

TEST(Processes, ShellAndWaitRunsWithoutAShellAndWaits) {
    TempDir dir;
    const std::string out = dir.path() + "out file";
    // The output path holds a space, so it sits in single quotes for sh. The file holds its text
    // as soon as the call returns, which shows the call waited out the 0.2 s sleep.
    T().ShellAndWait("sh -c \"sleep 0.2; echo done > '" + out + "'\"", 1);
    EXPECT_EQ(testsupport::ReadBytes(out), "done\n");
    // Double quotes group words and are dropped, and a quoted part joins the word it touches (d"e
    // f" gives de f). A run of spaces splits the line only once.
    EXPECT_EQ(tovcore::detail::SplitCommandLine("a \"b c\"  d\"e f\""),
              (std::vector<std::string>{"a", "b c", "de f"}));
}

TEST(Processes, ShellAndWaitReportsAFailedStartOnStandardErrorInAConsoleProgram) {
    libtest::OnFreshThread([] {
        ::testing::internal::CaptureStderr();
        T().ShellAndWait("/no/such/program arg", 1);
        // The message names the command line and then the system's error text, each on its own
        // line.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Error: Error starting task /no/such/program arg\nNo such file or directory\n");
    });
}

TEST(FileTimes, SetAndGetTheTimesOfAFile) {
    TempDir dir;
    const std::string file = dir.path() + "f.txt";
    WriteBytes(file, "x");
    tovcore::FileDateTimeInfo info = T().GetFileDateTime(file);
    // A real file's write time lies far past 1601, so its high half is not zero.
    EXPECT_NE(info.wtime.dwHighDateTime, 0u);
    // 2001-02-03 04:05:06 UTC in 100 ns since 1601.
    const std::uint64_t ticks = (981173106ULL * 10000000ULL) + 116444736000000000ULL;
    tovcore::FileDateTimeInfo set;
    // The count is kept as two 32-bit halves: the cast keeps the low half, and the shift by 32
    // gives the high one.
    set.wtime = {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    set.atime = set.wtime;
    T().SetFileDateTime(file, set);
    const tovcore::FileDateTimeInfo back = T().GetFileDateTime(file);
    EXPECT_EQ(back.wtime.dwLowDateTime, set.wtime.dwLowDateTime);
    EXPECT_EQ(back.wtime.dwHighDateTime, set.wtime.dwHighDateTime);
    EXPECT_EQ(back.atime.dwHighDateTime, set.atime.dwHighDateTime);

    // A missing file gives zero times, and setting times on it does not create it.
    const tovcore::FileDateTimeInfo none = T().GetFileDateTime(dir.path() + "missing");
    EXPECT_EQ(none.wtime.dwHighDateTime, 0u);
    T().SetFileDateTime(dir.path() + "missing", set);
    EXPECT_FALSE(PathExists(dir.path() + "missing"));
}

}  // namespace
