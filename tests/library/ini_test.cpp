// The INI engine, as byte images of the file before and after each operation.
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <tovcore/IniFiles.h>
#include <tovcore/clsTovcore.h>

#include "tests/support/testsupport.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// All reads and writes in this file go through the one global tovcore object.
tovcore::clsTovcore& T() { return tovcore::Global(); }

// Writers answer a bool; as text it fits the same string column as a reader's result.
std::string B(bool b) { return b ? "true" : "false"; }

// One case: the file's bytes before, an operation that returns its result as text, the result
// expected, and the file's exact bytes afterwards.
struct IniCase {
    const char* name;
    const char* before;  // nullptr: no file
    std::function<std::string(const std::string& file)> op;
    std::string result;
    const char* after;
};

// Googletest prints a failing parameter with this, so a failure shows the case name and not the
// raw bytes of the struct.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

// The cases show how a rewrite lays the file out. Every header gets a blank line above and below,
// so a file that begins with a header then starts with CR LF, but a section appended at the end
// has no blank line above. A key is found by the first line that contains the key and "=", so "k
// =x" is passed over and writing "Log" replaces the "ErrorLog" line. Values read are trimmed of
// spaces but not of tabs.
const std::vector<IniCase>& Cases() {
    // A read that finds its value writes nothing. One that finds the value empty or missing writes
    // the default, or, with an empty default, removes an existing "K=" line. WriteIniString
    // answers false when it had to append the section, though the key is then written. With no
    // plain section, the fallback case reads from a header of the same name plus a bracketed tag
    // and appends the plain one. Lines ending in "]", key lines such as "v=x]" included, are
    // framed like headers.
    static const std::vector<IniCase> cases = {
        {"MissingSectionGetsDefaultAppended", "[Other]\r\nx=1\r\n",
         [](const std::string& f) { return T().GetIniString("Settings", "Language", "Default", f); }, "Default",
         "\r\n[Other]\r\n\r\nx=1\r\n[Settings]\r\n\r\nLanguage=Default\r\n"},
        {"PresentValueIsReturnedTrimmedAndNothingWritten", "[S]\r\nk =x\r\nk=  a b  \r\nk=c\r\n",
         [](const std::string& f) { return T().GetIniString("S", "k", "d", f); }, "a b",
         "[S]\r\nk =x\r\nk=  a b  \r\nk=c\r\n"},
        {"HeaderInOtherCaseMatches", "[settings]\r\nLanguage=English\r\n",
         [](const std::string& f) { return T().GetIniString("Settings", "language", "Default", f); }, "English",
         "[settings]\r\nLanguage=English\r\n"},
        {"HeaderWithInnerSpacesDoesNotMatch", "[ Settings ]\r\nLanguage=English\r\n",
         [](const std::string& f) { return T().GetIniString("Settings", "Language", "Default", f); }, "Default",
         "\r\n[ Settings ]\r\n\r\nLanguage=English\r\n[Settings]\r\n\r\nLanguage=Default\r\n"},
        {"EmptyDefaultOnMissingFileAppendsKeyWithoutValue", nullptr,
         [](const std::string& f) { return T().GetIniString("S", "K", "", f); }, "", "[S]\r\n\r\nK=\r\n"},
        {"EmptyDefaultRemovesKeyWithoutValue", "[S]\r\n\r\nK=\r\n",
         [](const std::string& f) { return T().GetIniString("S", "K", "", f); }, "", "\r\n[S]\r\n\r\n"},
        {"EmptyValueIsReplacedByDefault", "[S]\r\nk=\r\n",
         [](const std::string& f) { return T().GetIniString("S", "k", "d", f); }, "d", "\r\n[S]\r\n\r\nk=d\r\n"},
        {"MissingKeyIsInsertedAfterSectionsLastLine", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n",
         [](const std::string& f) { return T().GetIniString("S", "k", "d", f); }, "d",
         "\r\n[S]\r\n\r\na=1\r\nk=d\r\n\r\n[T]\r\n\r\nb=2\r\n"},
        {"FallbackSectionAnswersEmptyValue", "[S <0009>]\r\nk=old\r\n",
         [](const std::string& f) { return T().GetIniString("S", "k", "", f); }, "old",
         "\r\n[S <0009>]\r\n\r\nk=old\r\n[S]\r\n\r\nk=\r\n"},
        {"SectionFollowedDirectlyByAnotherKeepsBoth", "[S]\r\n[T]\r\n",
         [](const std::string& f) { return B(T().WriteIniString("S", "k", "v", f)); }, "true",
         "\r\n[S]\r\n\r\nk=v\r\n\r\n[T]\r\n\r\n"},
        {"KeyMatchIsASubstringMatch", "[App]\r\nErrorLog=False\r\nLog=False\r\n",
         [](const std::string& f) { return B(T().WriteIniString("App", "Log", "True", f)); }, "true",
         "\r\n[App]\r\n\r\nLog=True\r\nLog=False\r\n"},
        {"WriteEmptyValueRemovesKeyLine", "[S]\r\na=1\r\nb=2\r\n",
         [](const std::string& f) { return B(T().WriteIniString("S", "a", "", f)); }, "true", "\r\n[S]\r\n\r\nb=2\r\n"},
        {"WriteEmptyValueOfMissingKeyInsertsNothing", "[S]\r\na=1\r\n",
         [](const std::string& f) { return B(T().WriteIniString("S", "z", "", f)); }, "true", "\r\n[S]\r\n\r\na=1\r\n"},
        {"WriteToMissingSectionAppendsIt", "[S]\r\na=1\r\n",
         [](const std::string& f) { return B(T().WriteIniString("New", "k", "v", f)); }, "false",
         "\r\n[S]\r\n\r\na=1\r\n[New]\r\n\r\nk=v\r\n"},
        {"WriteSectionEmptyTextKeepsHeaderDropsBody", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
         [](const std::string& f) { return B(T().WriteIniSection("A", "", f)); }, "true",
         "\r\n[A]\r\n\r\n\r\n[B]\r\n\r\ny=2\r\n"},
        {"WriteSectionEmptyTextOnMissingSectionAppendsHeader", "x=1\r\n",
         [](const std::string& f) { return B(T().WriteIniSection("N", "", f)); }, "false", "x=1\r\n[N]\r\n\r\n\r\n"},
        {"WriteSectionReplacesBody", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n",
         [](const std::string& f) { return B(T().WriteIniSection("A", "p=1\r\nq=2", f)); }, "true",
         "\r\n[A]\r\n\r\np=1\r\nq=2\r\n\r\n[B]\r\n\r\nz=3\r\n"},
        {"LfLinesAreLinesToo", "[S]\nk=1\n", [](const std::string& f) { return T().GetIniString("S", "k", "d", f); },
         "1", "[S]\nk=1\n"},
        {"ALineWithoutEndingGetsOneWhenALineFollows", "[S]\nk=1",
         [](const std::string& f) { return B(T().WriteIniString("S", "n", "2", f)); }, "true",
         "\r\n[S]\n\r\nk=1\r\nn=2\r\n"},
        {"AByteOrderMarkIsKeptAndNotReadAsText", "\xEF\xBB\xBF[S]\r\nk=1\r\n",
         [](const std::string& f) { return B(T().WriteIniString("S", "k", "2", f)); }, "true",
         "\xEF\xBB\xBF\r\n[S]\r\n\r\nk=2\r\n"},
        {"RewriteDropsBlankLinesAndFramesBracketEndings", "a=1\r\n   \r\n\r\n[S]\r\nv=x]\r\n\r\nb=2\r\n",
         [](const std::string& f) { return B(T().WriteIniString("S", "c", "3", f)); }, "true",
         "a=1\r\n\r\n[S]\r\n\r\n\r\nv=x]\r\n\r\nb=2\r\nc=3\r\n"},
        {"TabsAreNotTrimmed", "[S]\r\nk=\tx\r\n",
         [](const std::string& f) { return T().GetIniString("S", "k", "d", f); }, "\tx", "[S]\r\nk=\tx\r\n"},
    };
    return cases;
}

class IniEngine : public ::testing::TestWithParam<IniCase> {};

// Each case runs in a fresh folder; the file is written first only when the case has bytes for it.
TEST_P(IniEngine, FileBeforeAndAfter) {
    const IniCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.path() + "Settings.ini";
    if (c.before) WriteBytes(file, c.before);
    EXPECT_EQ(c.op(file), c.result);
    // Every case, reads included, leaves a file behind, so its absence stops the case before the
    // bytes are compared.
    ASSERT_TRUE(PathExists(file));
    // Lines the operation leaves alone keep their endings, as the LF cases show. A line without an
    // ending gains CR LF once a line follows it, and a byte-order mark stays in front of the
    // leading blank line.
    EXPECT_EQ(ReadBytes(file), c.after);
}

// Test names come from the cases' own names, which hold only letters, so googletest takes them as
// they are.
INSTANTIATE_TEST_SUITE_P(Cases, IniEngine, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

// A new file gets the section with no blank line above it. The second read finds the stored value,
// ignores its own default and leaves the bytes as they were.
TEST(IniEngineReads, DefaultIsWrittenOnceThenReadBack) {
    TempDir dir;
    const std::string file = dir.path() + "Settings.ini";
    EXPECT_EQ(T().GetIniString("Settings", "Language", "Default", file), "Default");
    const std::string once = ReadBytes(file);
    EXPECT_EQ(once, "[Settings]\r\n\r\nLanguage=Default\r\n");
    EXPECT_EQ(T().GetIniString("Settings", "Language", "Other", file), "Default");
    EXPECT_EQ(ReadBytes(file), once);
}

TEST(IniEngineReads, SectionBodies) {
    TempDir dir;
    const std::string file = dir.path() + "Settings.ini";
    // Sections A and B have bodies, E is an empty section in the middle and L an empty one at the
    // end.
    WriteBytes(file, "\r\n[A]\r\n\r\na=1\r\nb=2\r\n\r\n[B]\r\n\r\nc=3\r\n\r\n[E]\r\n\r\n\r\n[L]\r\n\r\n");
    std::string body = "keep";
    EXPECT_TRUE(T().GetIniSection("A", body, file));
    EXPECT_EQ(body, "a=1\r\nb=2\r\n");  // a middle section keeps one CR LF
    body = "keep";
    EXPECT_TRUE(T().GetIniSection("B", body, file));
    EXPECT_EQ(body, "c=3\r\n");
    body = "keep";
    EXPECT_TRUE(T().GetIniSection("E", body, file));
    EXPECT_EQ(body, "");  // an empty middle section
    body = "keep";
    EXPECT_TRUE(T().GetIniSection("L", body, file));
    EXPECT_EQ(body, "keep");  // an empty last section leaves the text alone
    body = "keep";
    // A missing section answers false and leaves the text as it was.
    EXPECT_FALSE(T().GetIniSection("Missing", body, file));
    EXPECT_EQ(body, "keep");

    std::string last;
    WriteBytes(file, "\r\n[A]\r\n\r\na=1\r\n\r\n[B]\r\n\r\nc=3\r\nd=4\r\n");
    EXPECT_TRUE(T().GetIniSection("B", last, file));
    EXPECT_EQ(last, "c=3\r\nd=4");  // the last section has none

    std::vector<std::string> lines{"old"};
    // GetSection splits the body into lines without endings and replaces whatever the vector held;
    // a missing section leaves the vector empty.
    T().GetSection("B", file, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"c=3", "d=4"}));
    T().GetSection("Missing", file, lines);
    EXPECT_TRUE(lines.empty());
}

TEST(IniEngineFiles, Windows1252TextSurvivesARewrite) {
    TempDir dir;
    const std::string file = dir.path() + "Settings.ini";
    WriteBytes(file, "[S]\r\nName=Caf\xE9\r\n");  // written on Windows, not UTF-8
    // The read turns the lone byte into its two-byte UTF-8 form, while the file itself keeps the
    // single byte.
    EXPECT_EQ(T().GetIniString("S", "Name", "", file), "Caf\xC3\xA9");
    EXPECT_TRUE(T().WriteIniString("S", "Other", "1", file));
    // The line the write did not change keeps its bytes.
    EXPECT_EQ(ReadBytes(file), "\r\n[S]\r\n\r\nName=Caf\xE9\r\nOther=1\r\n");
    EXPECT_EQ(T().GetIniString("S", "Name", "", file), "Caf\xC3\xA9");
}

TEST(IniEngineFiles, MissingFolderReturnsNormallyAndCreatesNothing) {
    TempDir dir;
    const std::string file = dir.path() + "missing/Settings.ini";
    // Without the folder, a read answers its default without writing it, both writers answer
    // false, and the folder is not created.
    EXPECT_EQ(T().GetIniString("S", "k", "d", file), "d");
    EXPECT_FALSE(T().WriteIniString("S", "k", "v", file));
    EXPECT_FALSE(T().WriteIniSection("S", "k=v", file));
    EXPECT_FALSE(PathExists(dir.path() + "missing"));
}

TEST(IniEngineFiles, FailedRewriteLeavesOldFileIntact) {
    TempDir dir;
    // The file's name is so long that no temporary file can be made beside it: every rewrite fails
    // before the old file is touched.
    const std::string file = dir.path() + std::string(250, 'n') + ".ini";
    // With ".ini" the name is 254 characters: the file fits where a name may hold 255 bytes, but
    // the leading dot and the ".tmp-PID-N" part push the temporary name past that.
    const std::string old = "[S]\r\nk=1\r\n";
    WriteBytes(file, old);
    // The writers say that nothing was written.
    EXPECT_FALSE(T().WriteIniString("S", "k", "2", file));
    // A read of a missing key would write its default; here that write fails too, and the default
    // is still answered.
    EXPECT_EQ(T().GetIniString("S", "other", "d", file), "d");
    EXPECT_FALSE(T().WriteIniSection("S", "", file));
    EXPECT_EQ(ReadBytes(file), old);
    // The old value can still be read.
    EXPECT_EQ(T().GetIniString("S", "k", "d", file), "1");
}

TEST(IniEngineFiles, RewriteLeavesNoTemporaryFiles) {
    TempDir dir;
    const std::string file = dir.path() + "Settings.ini";
    // Each write goes through a temporary file; after three writes the folder holds only the
    // settings file.
    for (int i = 0; i < 3; ++i) T().WriteIniString("S", "k" + std::to_string(i), "v", file);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A settings file or a tool project shared by a team keeps what the team gave it: a save replaces
// the file with one of the same permission bits, whatever the writer's umask, and of the same
// group.
TEST(IniEngineFiles, ASaveKeepsTheFilesPermissionBitsAndGroup) {
    // Another group than the writer's own: any group for root, else one the writer is a member of.
    gid_t other = ::getegid() + 4242;
    // Root may give a file any group, so any id but its own will do; another user must pick one of
    // its supplementary groups, or the test is skipped.
    if (::geteuid() != 0) {
        // Asked with size 0, getgroups answers the count, and the second call fills the list; max
        // with 0 turns an error of -1 into an empty list.
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        const auto it = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
        if (it == groups.end()) GTEST_SKIP() << "the writer is a member of no other group";
        other = *it;
    }
    struct Case {
        mode_t mode;
        mode_t umask;
    } cases[] = {{0664, 022}, {0664, 077}, {0600, 000}, {0640, 022}, {0666, 022}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " under umask " + std::to_string(c.umask));
        TempDir dir;
        const std::string file = dir.path() + "Team.qlp";
        WriteBytes(file, "[Quillet]\r\nProjectName=App.vbp\r\n");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), other), 0);
        // The umask changes only around the write and is put back at once, so later cases and
        // tests make their files as before.
        const mode_t was = ::umask(c.umask);
        const bool written = T().WriteIniString("Quillet", "LineIncrement", "10", file);
        ::umask(was);
        ASSERT_TRUE(written);
        EXPECT_NE(ReadBytes(file).find("LineIncrement=10"), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the
        // file-type bits of st_mode.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_gid, other);
    }
}

// A save killed midway leaves its temporary file (".NAME.tmp-PID-N") beside the file. The next save
// of that file removes such leftovers of writes that are no longer running, and nothing else: not
// those of another file, of a running process, or a file that only looks alike.
TEST(IniEngineFiles, TemporaryFilesOfASaveKilledMidwayGoAtTheNextSave) {
    // The id of a process that has ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended), running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {".App.qlp.tmp-" + dead + "-0", true},
        {".App.qlp.tmp-" + dead + "-17", true},
        {".App.qlp.tmp-" + running + "-3", false},  // a running process may still be writing it
        {".Other.qlp.tmp-" + dead + "-0", false},   // of another file
        {".App.qlp.tmp-" + dead + "-x", false},     // not a name the program gives
        {"App.qlp.tmp-" + dead + "-0", false},
    };
    TempDir dir;
    const std::string file = dir.path() + "App.qlp";
    WriteBytes(file, "[Quillet]\r\n");
    // Each leftover holds the cut-off start of a settings file, as a save killed midway would
    // leave it.
    for (const Case& c : cases) WriteBytes(dir.path() + c.name, "[Quil");
    ASSERT_TRUE(T().WriteIniString("Quillet", "LineIncrement", "10", file));
    // Only leftovers of the same file, from an ended process and with a numeric counter, are gone;
    // the rest are kept.
    for (const Case& c : cases) EXPECT_EQ(PathExists(dir.path() + c.name), !c.removed) << c.name;
}

TEST(IniEngineFiles, LongFilePastSixteenBitLineIndexes) {
    TempDir dir;
    const std::string file = dir.path() + "Long.ini";
    std::string text = "[Head]\r\n";
    for (int i = 0; i < 40000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "[Tail]\r\nlast=yes\r\n";
    WriteBytes(file, text);
    EXPECT_EQ(T().GetIniString("Tail", "last", "no", file), "yes");
    EXPECT_EQ(T().GetIniString("Head", "k39999", "no", file), "39999");
    EXPECT_TRUE(T().WriteIniString("Tail", "added", "1", file));
    EXPECT_EQ(T().GetIniString("Tail", "added", "0", file), "1");
    EXPECT_EQ(T().GetIniString("Head", "k39999", "no", file), "39999");
}

// ---- the program's own files as Linux users have them ------------------------------------------
//
// Each file kind crossed with each operation: the value read and the file's bytes afterwards. A
// file is a list of lines, each with its own ending; an operation says how the lines change. Lines
// the operation does not touch keep their bytes and endings; lines it adds end in CR LF.

struct IniLine {
    std::string text;
    std::string end;
};
using IniLines = std::vector<IniLine>;

// Concatenates each line's text and ending, so a text may itself hold line breaks, which the
// WriteSection edit uses.
std::string Join(const IniLines& lines) {
    std::string out;
    for (const IniLine& l : lines) out += l.text + l.end;
    return out;
}

// A settings file in the engine's own layout, every line ended by `end`.
IniLines Layout(const std::string& end, const std::string& folder = "/home/me/src") {
    // This is the layout a rewrite makes itself, with a blank line before and after every header,
    // so an operation changes only the lines it acts on.
    return {{"", end},
            {"[Quillet]", end},
            {"", end},
            {"Language=Deutsch", end},
            {"LastProjectFolder=" + folder, end},
            {"Error=False", end},
            {"", end},
            {"[Other]", end},
            {"", end},
            {"x=1", end}};
}

struct IniFileKind {
    const char* name;
    IniLines lines;
    bool readable = true;  // false: the engine neither reads nor writes it
    bool link = false;     // the settings file is a symbolic link to a file in another folder
};

// Seven kinds, each met by all five operations below.
std::vector<IniFileKind> FileKinds() {
    std::vector<IniFileKind> kinds;
    kinds.push_back({"CrLf", Layout("\r\n")});
    kinds.push_back({"Lf", Layout("\n")});
    kinds.push_back({"Cr", Layout("\r")});
    // Lines appended by a Linux editor to a file written on Windows.
    IniLines mixed = Layout("\r\n");
    mixed[4].end = "\n";
    mixed[5].end = "\n";
    kinds.push_back({"Mixed", mixed});
    // UTF-8 lines with one line that a Windows program wrote in Windows-1252.
    IniLines stray = Layout("\r\n", "/home/jos\xC3\xA9/src");
    // The stray line goes in at index 6, between Error and the blank line above [Other].
    stray.insert(stray.begin() + 6, IniLine{"Note=caf\xE9", "\r\n"});
    kinds.push_back({"StrayWindows1252Byte", stray});
    // The link kind is readable and holds LF lines; the test places its bytes in another folder
    // and puts the link in the settings file's place.
    kinds.push_back({"SymbolicLink", Layout("\n"), true, true});
    // Larger than the limit: a long comment line after the keys.
    IniLines big = Layout("\r\n");
    // The comment alone is as long as the size limit, so the whole file is larger than the limit
    // and the engine leaves it alone.
    big.push_back({"; " + std::string(tovcore::kIniFileSizeLimit, 'x'), "\r\n"});
    kinds.push_back({"Oversized", big, false});
    return kinds;
}

// Finds the first line whose text starts with prefix. It throws when none does, so a wrong prefix
// fails the case instead of editing some other line.
std::size_t IndexOf(const IniLines& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.rfind(prefix, 0) == 0) return i;
    throw std::runtime_error("no line " + prefix);
}

// An operation: the call, its answer for a file the engine reads and for one it does not, and how
// it changes the lines of a readable file.
struct IniOperation {
    const char* name;
    std::function<std::string(const std::string& file)> run;
    std::string value;        // what a readable file answers
    std::string unreadValue;  // what a file the engine does not read answers
    std::function<void(IniLines&)> edit;
};

std::vector<IniOperation> Operations() {
    // A missing key that is read is written with its default, on a new line ending in CR LF even
    // in an LF or CR file. A written key keeps its line's ending, since only the text changes, and
    // a removed key takes its ending with it. For a file the engine does not read, reads answer
    // the default and writers answer false.
    return {
        {"ReadPresentKey", [](const std::string& f) { return T().GetIniString("Quillet", "Language", "Default", f); },
         "Deutsch", "Default", [](IniLines&) {}},
        {"ReadMissingKey", [](const std::string& f) { return T().GetIniString("Quillet", "Editor", "gedit", f); },
         "gedit", "gedit",
         [](IniLines& l) {
             // After the section's last line, before the empty line that frames the next header.
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(IndexOf(l, "[Other]") - 1),
                      IniLine{"Editor=gedit", "\r\n"});
         }},
        {"WriteKey",
         [](const std::string& f) { return B(T().WriteIniString("Quillet", "Language", "Fran\303\247ais", f)); },
         "true", "false", [](IniLines& l) { l[IndexOf(l, "Language=")].text = "Language=Fran\303\247ais"; }},
        {"WriteSection", [](const std::string& f) { return B(T().WriteIniSection("Other", "y=2\r\nz=3", f)); }, "true",
         "false",
         [](IniLines& l) {
             // Keeps the lines up to the [Other] header and the blank line after it; everything
             // below belongs to the replaced body.
             l.resize(IndexOf(l, "[Other]") + 2);
             // The new body is one entry whose text holds both lines; Join writes it as it is, and
             // only the last line gets CR LF.
             l.push_back({"y=2\r\nz=3", "\r\n"});
         }},
        {"RemoveKey", [](const std::string& f) { return B(T().WriteIniString("Quillet", "Error", "", f)); }, "true",
         "false", [](IniLines& l) { l.erase(l.begin() + static_cast<std::ptrdiff_t>(IndexOf(l, "Error="))); }},
    };
}

struct IniFileCase {
    IniFileKind kind;
    IniOperation op;
};

// Names a failing case by kind and operation.
void PrintTo(const IniFileCase& c, std::ostream* os) { *os << c.kind.name << "/" << c.op.name; }

// Every kind crossed with every operation: 7 × 5 gives 35 cases.
std::vector<IniFileCase> FileCases() {
    std::vector<IniFileCase> cases;
    for (const IniFileKind& kind : FileKinds())
        for (const IniOperation& op : Operations()) cases.push_back({kind, op});
    return cases;
}

class IniOwnFiles : public ::testing::TestWithParam<IniFileCase> {};

TEST_P(IniOwnFiles, ValueReadAndBytesAfterwards) {
    const IniFileCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.path() + "Quillet.ini";
    // For the link kind the bytes live in dotfiles/ and file is the link; for the other kinds both
    // paths are the same.
    const std::string target = c.kind.link ? dir.path() + "dotfiles/Quillet.ini" : file;
    const std::string before = Join(c.kind.lines);
    WriteBytes(target, before);
    // The link's target is relative, so it resolves from the settings file's own folder.
    if (c.kind.link) std::filesystem::create_symlink("dotfiles/Quillet.ini", file);

    EXPECT_EQ(c.op.run(file), c.kind.readable ? c.op.value : c.op.unreadValue);

    IniLines expected = c.kind.lines;
    // A file the engine does not read is expected unchanged, so the edit is applied only to
    // readable ones.
    if (c.kind.readable) c.op.edit(expected);
    const std::string after = ReadBytes(target);
    if (c.kind.readable) {
        EXPECT_EQ(after, Join(expected));
    } else {
        // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing the megabytes of the
        // oversized file.
        EXPECT_TRUE(after == before) << "the file was changed";
    }
    if (c.kind.link) {
        // The write must go through the link to its target and leave the link in place, with the
        // same relative text.
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link was replaced";
        EXPECT_EQ(std::filesystem::read_symlink(file).string(), "dotfiles/Quillet.ini");
    }
    int entries = 0;
    // Counts every entry but the settings file: the link kind has the dotfiles folder and the
    // other kinds have nothing.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path() != file;
    EXPECT_EQ(entries, c.kind.link ? 1 : 0) << "a temporary file was left beside the settings file";
}

// Names such as Lf_WriteKey join kind and operation.
INSTANTIATE_TEST_SUITE_P(Files, IniOwnFiles, ::testing::ValuesIn(FileCases()),
                         [](const ::testing::TestParamInfo<IniFileCase>& info) {
                             return std::string(info.param.kind.name) + "_" + info.param.op.name;
                         });

TEST(IniOwnFiles, EachLineIsDecodedOnItsOwn) {
    TempDir dir;
    const std::string file = dir.path() + "Quillet.ini";
    // One value is UTF-8 and the next holds a lone Windows-1252 byte. Each line is decoded by
    // itself, so the UTF-8 line comes back as it was and only the other is converted.
    WriteBytes(file, "[S]\r\nHome=/home/jos\xC3\xA9\r\nNote=caf\xE9\r\n");
    EXPECT_EQ(T().GetIniString("S", "Home", "", file), "/home/jos\xC3\xA9");
    EXPECT_EQ(T().GetIniString("S", "Note", "", file), "caf\xC3\xA9");
    std::string body;
    EXPECT_TRUE(T().GetIniSection("S", body, file));
    // The section body carries the converted text and, as the last section, has no closing CR LF.
    EXPECT_EQ(body, "Home=/home/jos\xC3\xA9\r\nNote=caf\xC3\xA9");
}

TEST(IniOwnFiles, MixedEndingsNeverMergeKeysSoWritingOneKeepsTheOthers) {
    // Keys appended with LF to a CR LF file, as a user adds them with a Linux editor.
    TempDir dir;
    const std::string file = dir.path() + "Quillet.ini";
    WriteBytes(file, "\r\n[Quillet]\r\n\r\nCheckForUpdates=True\r\nError=False\nLanguage=Deutsch\n");
    // Only the CheckForUpdates line changes: the LF-ended lines stay separate keys with their LF
    // endings, and the layout is already framed, so nothing else moves.
    EXPECT_TRUE(T().WriteIniString("Quillet", "CheckForUpdates", "False", file));
    EXPECT_EQ(T().GetIniString("Quillet", "Error", "True", file), "False");
    EXPECT_EQ(T().GetIniString("Quillet", "Language", "Default", file), "Deutsch");
    EXPECT_EQ(ReadBytes(file), "\r\n[Quillet]\r\n\r\nCheckForUpdates=False\r\nError=False\nLanguage=Deutsch\n");
}

TEST(IniOwnFiles, ALfFileReadsItsSectionAndGetsNoSecondOne) {
    TempDir dir;
    const std::string file = dir.path() + "Project.qlp";
    const std::string lf = "[Quillet]\nProjectName=/home/me/App.vbp\nLineNumberIncrement=1\n";
    WriteBytes(file, lf);
    EXPECT_EQ(T().GetIniString("Quillet", "ProjectName", "", file), "/home/me/App.vbp");
    EXPECT_EQ(T().GetIniString("Quillet", "LineNumberIncrement", "0", file), "1");
    // Reading keys that are present writes nothing, so the LF file stays the same byte for byte.
    EXPECT_EQ(ReadBytes(file), lf);
    EXPECT_TRUE(T().WriteIniString("Quillet", "ProjectName", "/home/me/Other.vbp", file));
    const std::string after = ReadBytes(file);
    // The rewrite puts a CR LF blank line above and below the header, keeps the LF endings of the
    // existing lines, and finds the one [Quillet] section instead of appending a second.
    EXPECT_EQ(after, "\r\n[Quillet]\n\r\nProjectName=/home/me/Other.vbp\nLineNumberIncrement=1\n");
}

TEST(IniOwnFiles, FilesTheEngineMustNotWriteAreLeftAsTheyAre) {
    TempDir dir;
    const std::string old = "[S]\r\nk=1\r\n";
    struct Row {
        const char* name;
        std::function<std::string()> make;  // makes the file, returns its path
        std::string readValue;
        tovcore::IniFileState state;
    };
    // A read-only file and a link to it can still be read. UTF-16 text and a link that points to
    // itself cannot, so reads answer the default.
    const Row rows[] = {
        {"read-only",
         [&] {
             const std::string f = dir.path() + "ro.ini";
             WriteBytes(f, old);
             std::filesystem::permissions(f, std::filesystem::perms::owner_read);
             return f;
         },
         "1", tovcore::IniFileState::ReadOnly},
        {"a link to a read-only file",
         [&] {
             const std::string f = dir.path() + "rolink.ini";
             std::filesystem::create_symlink("ro.ini", f);
             return f;
         },
         "1", tovcore::IniFileState::ReadOnly},
        {"UTF-16 text",
         [&] {
             const std::string f = dir.path() + "wide.ini";
             // sizeof counts the literal's closing NUL, so one byte is taken off; the
             // length-taking string constructor keeps the NULs inside.
             static constexpr char kWide[] = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x31\0";
             WriteBytes(f, std::string(kWide, sizeof kWide - 1));
             return f;
         },
         "d", tovcore::IniFileState::Unreadable},
        {"a link that leads round in a circle",
         [&] {
             const std::string f = dir.path() + "loop.ini";
             std::filesystem::create_symlink("loop.ini", f);
             return f;
         },
         "d", tovcore::IniFileState::Unreadable},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string f = r.make();
        std::error_code ec;
        // The looping link is no regular file, so its bytes are not read, and the check at the end
        // only asks that it stays no regular file.
        const bool regular = std::filesystem::is_regular_file(f, ec);
        const std::string target = regular ? ReadBytes(f) : "";
        EXPECT_EQ(tovcore::CheckIniFile(f), r.state);
        EXPECT_EQ(T().GetIniString("S", "k", "d", f), r.readValue);
        // A read of a missing key, a key write and a new section would each change a usable file;
        // none may change these.
        T().GetIniString("S", "missing", "d", f);
        T().WriteIniString("S", "k", "2", f);
        T().WriteIniSection("New", "a=1", f);
        if (regular) {
            EXPECT_EQ(ReadBytes(f), target);
        }
        EXPECT_EQ(std::filesystem::is_regular_file(f, ec), regular) << "something was written in its place";
    }
    // The owner gets every permission on ro.ini back before the folder is removed.
    std::filesystem::permissions(dir.path() + "ro.ini", std::filesystem::perms::owner_all);
}

TEST(IniOwnFiles, TheStateOfAFileForItsUser) {
    TempDir dir;
    // A path with nothing there is Missing, and a small plain file is Usable.
    EXPECT_EQ(tovcore::CheckIniFile(dir.path() + "none.ini"), tovcore::IniFileState::Missing);
    WriteBytes(dir.path() + "ok.ini", "[S]\nk=1\n");
    EXPECT_EQ(tovcore::CheckIniFile(dir.path() + "ok.ini"), tovcore::IniFileState::Usable);
    // One byte over the limit already counts as too large.
    WriteBytes(dir.path() + "big.ini", std::string(tovcore::kIniFileSizeLimit + 1, '\n'));
    EXPECT_EQ(tovcore::CheckIniFile(dir.path() + "big.ini"), tovcore::IniFileState::TooLarge);
    EXPECT_EQ(tovcore::IniFileStateText(tovcore::IniFileState::TooLarge), "is larger than 4 MB");
    // A folder given in place of the file is Unreadable.
    EXPECT_EQ(tovcore::CheckIniFile(dir.path()), tovcore::IniFileState::Unreadable);
}

// Every rewrite makes its temporary file beside the file it replaces: in a folder where no file may
// be made, a writable file is still only read. The writers say so, and nothing changes on disk. (A
// folder without any write permission counts so for the super-user too.)
TEST(IniOwnFiles, AFileInAFolderWhereNoFileMayBeMadeIsReadAndNeverWritten) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string locked = dir.path() + "locked/";
    const std::string open = dir.path() + "open/";
    const std::string old = "[S]\r\nk=1\r\n";
    WriteBytes(locked + "there.ini", old);
    WriteBytes(open + "target.ini", old);
    fs::create_symlink(locked + "there.ini", open + "to-locked.ini");
    fs::create_symlink(open + "target.ini", locked + "to-open.ini");
    // Read and search only: files in locked can be opened and read, but no entry may be made or
    // removed there.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    struct Row {
        const char* name;
        std::string file;
        tovcore::IniFileState state;
        bool written;
    };
    // A rewrite makes its temporary file beside the file the path leads to, so a link into locked
    // is refused and a link out of it to open/ is written.
    const Row rows[] = {
        {"a writable file", locked + "there.ini", tovcore::IniFileState::FolderReadOnly, false},
        {"no file yet", locked + "new.ini", tovcore::IniFileState::FolderReadOnly, false},
        {"a link to a file there", open + "to-locked.ini", tovcore::IniFileState::FolderReadOnly, false},
        {"a link from there to a file elsewhere", locked + "to-open.ini", tovcore::IniFileState::Usable, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const bool there = fs::exists(r.file);
        EXPECT_EQ(tovcore::CheckIniFile(r.file), r.state);
        // The read answers the stored value where a file exists, else the default, which it cannot
        // write.
        EXPECT_EQ(T().GetIniString("S", "k", "d", r.file), there ? "1" : "d");
        EXPECT_EQ(T().WriteIniString("S", "k", "2", r.file), r.written);
        EXPECT_EQ(T().WriteIniSection("S", "k=3", r.file), r.written);
        if (!r.written) {
            EXPECT_EQ(fs::exists(r.file), there);
            if (there) {
                EXPECT_EQ(ReadBytes(r.file), old);
            }
        } else {
            // WriteIniSection ran last, so the file now holds k=3.
            EXPECT_EQ(T().GetIniString("S", "k", "d", r.file), "3");
        }
    }
    EXPECT_EQ(tovcore::IniFileStateText(tovcore::IniFileState::FolderReadOnly),
              "is in a folder where no file may be written");
    std::size_t entries = 0;
    // Temporary names start with a dot, so any dot entry in locked would be a leftover.
    for (const auto& e : fs::directory_iterator(locked)) entries += e.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0u) << "a temporary file was left";
    // Write permission is given back so that the folder's entries can be removed when TempDir
    // clears it.
    fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
