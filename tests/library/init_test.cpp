// The one-time set-up per thread, the version text and the per-thread state shared by instances.
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <tovcore/clsTovcore.h>

#include "library/src/modInit.h"
#include "tests/library/library_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using libtest::OnFreshThread;
using libtest::TestApp;
using testsupport::PathExists;
using testsupport::ReadBytes;
using tovcore::detail::State;

// Tests tovcore's per-thread set-up through InitializeDll, its version text and the state that
// instances share, running each case inside OnFreshThread so the thread's State starts empty. The
// fixture points XDG_DATA_HOME into a temporary folder, so the settings file lands under data,
// then the company folder, then the exe folder. The cases check the path returned, the files made,
// that later calls keep the first path, folder modes under several umasks, failure and retry when
// something blocks the way, and how each edition maps to version strings.
class LibrarySetUp : public ::testing::Test {
protected:
    // Runs before each case, so every set-up in the case finds its data folder under the temporary
    // folder.
    void SetUp() override { env.Set("XDG_DATA_HOME", dir.path() + "data"); }
    // The trailing slash lets callers append file and folder names directly.
    std::string DataFolder() const { return dir.path() + "data/Acme/Tester/"; }

    testsupport::TempDir dir;
    libtest::EnvGuard env;
};

TEST_F(LibrarySetUp, FirstCallSetsUpLaterCallsReturnTheFirstPath) {
    OnFreshThread([&] {
        tovcore::clsTovcore& t = tovcore::Global();
        const std::string path = t.InitializeDll(TestApp(), tovcore::Freeware);
        EXPECT_EQ(path, DataFolder() + "Tester.ini");
        EXPECT_TRUE(testsupport::PathExists(DataFolder()));
        // The settings file holds the switches the set-up read, each defaulted to True.
        EXPECT_EQ(ReadBytes(path), "\r\n[Tester]\r\n\r\nLog=True\r\nDebug=True\r\nError=True\r\nTrace=True\r\n");
        // Each log switch gets its own file, and the trace log sits in a folder of its own.
        for (const char* log : {"Log/Tester.log", "Log/Tester.dbg", "Log/Tester.err", "Quillet Log/Tester_Trace.log"})
            EXPECT_TRUE(PathExists(DataFolder() + log)) << log;

        tovcore::AppObject other = TestApp();
        other.EXEName = "Other";
        other.CompanyName = "Elsewhere";
        // A second instance on the same thread ignores its other app and Demo edition: it returns
        // the first path, the edition stays Freeware and no folder is made for the other company.
        tovcore::clsTovcore second;
        EXPECT_EQ(second.InitializeDll(other, tovcore::Demo), path);
        EXPECT_EQ(second.VersionType(), tovcore::Freeware);
        EXPECT_EQ(State().client.exeName, "Tester");
        EXPECT_EQ(t.GetVersion(), "Version 2.3  Build 45  Freeware");
        EXPECT_FALSE(PathExists(dir.path() + "data/Elsewhere"));
    });
}

// The per-user data folder (and each folder the set-up makes on the way to it) is the user's alone
// whatever the umask: under umask 000 another local user could otherwise switch Undo off or change
// the snippets that go into the user's code.
TEST_F(LibrarySetUp, TheDataFolderIsTheUsersAloneWhateverTheUmask) {
    // Under mask 000 the created mode comes entirely from what the set-up asks for, while 002 and
    // 022 are common defaults; each must still end at 0700.
    for (const mode_t mask : {000, 002, 022}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        // Each mask gets its own home, so every run makes its folders afresh instead of finding
        // those of the run before.
        const std::string home = dir.path() + "home" + std::to_string(mask) + "/";
        env.Set("XDG_DATA_HOME", home + "share");
        // The umask is process-wide, so it is put back as soon as the set-up thread has finished.
        const mode_t was = ::umask(mask);
        OnFreshThread([&] { EXPECT_EQ(tovcore::Global().InitializeDll(TestApp(), 5), home + "share/Acme/Tester/Tester.ini"); });
        ::umask(was);
        for (const std::string folder : {"share", "share/Acme", "share/Acme/Tester"}) {
            struct stat st {};
            ASSERT_EQ(::stat((home + folder).c_str(), &st), 0) << folder;
            // Masking with 07777 keeps the setuid, setgid and sticky bits in the comparison, so
            // only owner read, write and execute passes.
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
        }
    }
}

TEST_F(LibrarySetUp, EachThreadHasItsOwnState) {
    std::string first, second;
    // The first thread's set-up marks only that thread as done; the second thread starts unset and
    // gets the path for its own exe.
    OnFreshThread([&] { first = tovcore::Global().InitializeDll(TestApp(), 5); });
    OnFreshThread([&] {
        EXPECT_FALSE(State().client.initDone);
        tovcore::AppObject other = TestApp();
        other.EXEName = "Other";
        second = tovcore::Global().InitializeDll(other, 5);
    });
    EXPECT_EQ(first, DataFolder() + "Tester.ini");
    EXPECT_EQ(second, dir.path() + "data/Acme/Other/Other.ini");
}

TEST_F(LibrarySetUp, EditionZeroBecomesReleaseAndSkinStartsAtItsColours) {
    OnFreshThread([&] {
        tovcore::clsTovcore& t = tovcore::Global();
        // Edition 0 is stored as Release, whose version text has no suffix.
        t.InitializeDll(TestApp(), 0);
        EXPECT_EQ(t.VersionType(), tovcore::Release);
        EXPECT_EQ(t.GetVersion(), "Version 2.3  Build 45");
        const auto& skin = State().skin;
        EXPECT_EQ(skin.ButtonTabColor, 0x804000);
        EXPECT_EQ(skin.ButtonTabTextColor, 0xFFFFFF);
        EXPECT_EQ(skin.ButtonTabColorGradient, 0xC0C0C0);
        EXPECT_EQ(skin.BackGroundColor, 0xC08000);
    });
}

TEST_F(LibrarySetUp, ASetUpThatCannotReachItsFilesFailsAndIsTriedAgain) {
    enum class Blocker { File, Folder, Fifo };
    struct Case {
        const char* what;
        std::string blocker;  // made where the set-up needs something else
        Blocker kind;
        const char* said;
    } cases[] = {
        {"a file where the data folder goes", dir.path() + "data/Acme", Blocker::File, "the data folder"},
        {"a folder where the settings file goes", DataFolder() + "Tester.ini", Blocker::Folder, "the settings file"},
        // Nothing reads the pipe: a probe that waited for a reader would never return.
        {"a pipe where the settings file goes", DataFolder() + "Tester.ini", Blocker::Fifo, "the settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder with something inside sits at the settings path, so opening that path as a file
        // fails.
        if (c.kind == Blocker::Folder) {
            testsupport::MakeFolders(c.blocker + "/inner");
        } else if (c.kind == Blocker::Fifo) {
            testsupport::MakeFolders(DataFolder());
            // mkfifo needs the data folder to exist, so the set-up gets past the folder step and
            // fails at the settings file.
            ASSERT_EQ(::mkfifo(c.blocker.c_str(), 0600), 0);
        } else {
            // The plain file stands where the company folder must be made, so making the data
            // folder fails.
            testsupport::WriteBytes(c.blocker, "not a folder");
        }
        OnFreshThread([&] {
            tovcore::clsTovcore& t = tovcore::Global();
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(t.InitializeDll(TestApp(), tovcore::Freeware), "");
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            // A failed set-up leaves nothing behind: it is not marked done, the error log stays
            // off and no Log folder exists, so the next call tries the whole set-up again.
            EXPECT_FALSE(State().client.initDone);
            EXPECT_FALSE(State().logs.error.on);
            EXPECT_FALSE(PathExists(DataFolder() + "Log"));

            // The retry runs on the same thread, after the blocker is gone.
            testsupport::RemoveTree(c.blocker);
            EXPECT_EQ(t.InitializeDll(TestApp(), tovcore::Freeware), DataFolder() + "Tester.ini");
            EXPECT_TRUE(State().client.initDone);
            EXPECT_TRUE(PathExists(DataFolder() + "Log/Tester.err"));
        });
        // Clears every folder this case made, so the next case starts from nothing.
        testsupport::RemoveTree(dir.path() + "data");
    }
}

TEST(LibraryVersion, TextAndTypeStringByEdition) {
    struct Row {
        std::int16_t type;
        const char* text;
        const char* typeString;
    };
    const Row rows[] = {
        {1, "Version 2.3  Build 45  Beta", "Beta"},       {2, "Version 2.3  Build 45  Demo", "Demo"},
        {3, "Version 2.3  Build 45", "Release"},          {4, "Version 2.3  Build 45  Trial", "Release"},
        {5, "Version 2.3  Build 45  Freeware", "Release"}, {6, "Version 2.3  Build 45  Shareware", "Release"},
        {9, "Version 2.3  Build 45", "Release"},  // unknown: the type string stays as it was
    };
    OnFreshThread([&] {
        tovcore::clsTovcore& t = tovcore::Global();
        // Only the app in State is needed for version text; no full set-up runs.
        State().client.app = TestApp();
        EXPECT_EQ(t.VersionTypeString(), "");  // before any GetVersion
        t.VersionType(6);
        // GetVersion is what fills the type string, so it is empty until this call.
        t.GetVersion();
        // Editions 4, 5 and 6 add a suffix to the text but still report Release; row 9 keeps the
        // Release that row 6 left.
        for (const Row& r : rows) {
            t.VersionType(r.type);
            EXPECT_EQ(t.GetVersion(), r.text) << r.type;
            EXPECT_EQ(t.VersionTypeString(), r.typeString) << r.type;
        }
    });
}

TEST(LibraryInstances, CreatingAnInstanceEmptiesTheSavedControlsDestroyingKeepsThem) {
    OnFreshThread([] {
        tovcore::Global();
        State().savedControls.snapshots["frmMain"] = {{nullptr, true}, {nullptr, false}};
        {
            // Making an instance empties the thread's saved snapshots, while destroying it leaves
            // whatever was added during its life.
            tovcore::clsTovcore second;
            EXPECT_TRUE(State().savedControls.snapshots.empty());
            State().savedControls.snapshots["FRMMAIN"] = {{nullptr, false}};
            EXPECT_EQ(State().savedControls.snapshots.count("frmmain"), 1u);  // keys ignore case
        }
        // Only the entry added while the second instance lived remains.
        EXPECT_EQ(State().savedControls.snapshots.size(), 1u);
        // Global returns the same object on each call within a thread.
        EXPECT_EQ(&tovcore::Global(), &tovcore::Global());
    });
}

TEST(LibraryInstances, InstancesShareTheThreadsState) {
    OnFreshThread([] {
        // a and b are separate objects, but AppCancel and VersionType read and write the thread's
        // State, so a change through one shows through the other and through Global.
        tovcore::clsTovcore a, b;
        a.AppCancel(true);
        EXPECT_TRUE(b.AppCancel());
        b.VersionType(4);
        EXPECT_EQ(tovcore::Global().VersionType(), 4);
    });
}

}  // namespace
