// One process changes a project at a time: while one engine commits, undoes or asks about an
// interrupted change, a second one (another window, the command line; here a second engine state
// in this process) loads, rewrites and undoes nothing, asks nothing, and says that another Quillet
// is changing the project. A holder that dies leaves no lock behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/addcode.h"
#include "engine/changelock.h"
#include "engine/commit.h"
#include "engine/undo.h"
#include "tests/engine/rewrite_fixture.h"

using namespace engine;
using enginetest::AddCode;
using enginetest::FaultyFiles;
using enginetest::ProjectFolder;
using enginetest::Session;
using testsupport::CrLf;

namespace {

const std::string kHeld = "Another Quillet is changing this project now";

std::map<std::string, std::string> Original() {
    std::map<std::string, std::string> files = {
        {"App.vbp", CrLf({"Type=Exe", "Module=modA; modA.bas", "Module=modB; modB.bas", "Module=modC; modC.bas",
                          "Startup=\"(None)\""})}};
    for (const char* m : {"modA", "modB", "modC"})
        files[std::string(m) + ".bas"] =
            CrLf({std::string("Attribute VB_Name = \"") + m + "\"", "Public Sub Run()", "    x = 1", "End Sub"});
    return files;
}

void Write(const ProjectFolder& f) {
    for (const auto& [name, bytes] : Original()) f.Write(name, bytes);
    f.Snippet("PreCode", "P", "    ' traced");
}

std::map<std::string, std::string> Contents(const ProjectFolder& f) {
    std::map<std::string, std::string> now;
    for (const auto& [name, bytes] : Original()) now[name] = f.Read(name);
    return now;
}

// The project folder's files and folders, the lock file left out (it is the first engine's).
std::map<std::string, std::string> ProjectTree(const ProjectFolder& f) {
    std::map<std::string, std::string> out = f.Tree();
    out.erase(std::string("Backup/") + kLockName);
    return out;
}

bool IsQuestion(const enginetest::FakeHost::Box& b) {
    return (b.style & 7) == msgbox::kYesNo || (b.style & 7) == msgbox::kYesNoCancel;
}

// What a second engine does while the first holds the project: its load says so and asks nothing,
// its Add Code and its Undo are refused, and it changes no file.
void SecondEngineIsRefused(const ProjectFolder& f) {
    const auto before = ProjectTree(f);
    Session second(f, "App.vbp");
    ASSERT_FALSE(second.host.boxes.empty());
    EXPECT_EQ(second.host.boxes[0].text.rfind(kHeld, 0), 0u) << second.host.boxes[0].text;
    EXPECT_NE(second.host.boxes[0].text.find("This load has changed nothing in it and asked nothing"), std::string::npos);
    for (const auto& box : second.host.boxes) EXPECT_FALSE(IsQuestion(box)) << box.text;
    AddCode(second);
    EXPECT_EQ(second.host.LastBox().rfind("Nothing was changed:\r\nBackup: " + kHeld, 0), 0u) << second.host.LastBox();
    second.Undo();
    EXPECT_EQ(second.host.LastBox().rfind(kHeld, 0), 0u) << second.host.LastBox();
    EXPECT_NE(second.host.LastBox().find("nothing was undone"), std::string::npos) << second.host.LastBox();
    EXPECT_EQ(ProjectTree(f), before);
}

// The first engine commits, undoes, or asks whether to complete a change a crash interrupted; the
// second acts in the middle. The first then ends as if alone (no file "saved by another program"),
// and the change is undone in full afterwards.
TEST(OneChangeAtATime, ASecondEngineChangesNothingWhileTheFirstHoldsTheProject) {
    struct Case {
        const char* name;
        // Runs the first engine; `during` is to be called once while it holds the project.
        std::function<std::string(const ProjectFolder&, const std::function<void()>& during)> first;
        const char* said;  // how the first engine's closing message starts
    } cases[] = {
        {"a commit",
         [](const ProjectFolder& f, const std::function<void()>& during) {
             FaultyFiles files;
             files.beforeOp = [&](long) {
                 if (files.log.back() == "Exchange " + f.path("modB.bas")) during();
             };
             Session s(f, "App.vbp", true, {}, "", &files);
             AddCode(s);
             return s.host.LastBox();
         },
         "Code Processing Done"},
        {"an Undo",
         [](const ProjectFolder& f, const std::function<void()>& during) {
             {
                 Session s(f, "App.vbp");
                 AddCode(s);
             }
             FaultyFiles files;
             files.beforeOp = [&](long) {
                 if (files.log.back().rfind("Rename " + f.path("Backup/"), 0) == 0) during();
             };
             Session s(f, "App.vbp", true, {}, "", &files);
             s.Undo();
             return s.host.LastBox();
         },
         "Last Changes Undone"},
        {"the question about an interrupted change",
         [](const ProjectFolder& f, const std::function<void()>& during) {
             {
                 FaultyFiles crash;
                 crash.beforeOp = [&](long n) {
                     if (crash.log.back() != "Exchange " + f.path("modA.bas") || crash.mode != FaultyFiles::Mode::None)
                         return;
                     crash.mode = FaultyFiles::Mode::CrashAfter;
                     crash.target = n;
                 };
                 Session s(f, "App.vbp", false, {}, "", &crash);
                 AddCode(s);
             }
             Session s(f, "App.vbp", false, {}, "", nullptr);
             s.host.answers = {msgbox::kYes};
             s.host.onBox = [&](const enginetest::FakeHost::Box& b) {
                 if (IsQuestion(b)) during();
             };
             s.Load(false);
             return s.host.LastBox();
         },
         "The interrupted change to App.vbp has now been completed:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolder f;
        Write(f);
        int met = 0;
        const std::string said = c.first(f, [&] {
            if (met++ == 0) SecondEngineIsRefused(f);
        });
        EXPECT_GT(met, 0);
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
        EXPECT_EQ(said.find("another program"), std::string::npos) << said;
        Session later(f, "App.vbp");
        EXPECT_TRUE(later.host.boxes.empty()) << later.host.LastBox();
        if (later.undoAvailable) {
            later.Undo();
            EXPECT_EQ(later.host.LastBox(), "Last Changes Undone");
        }
        EXPECT_EQ(Contents(f), Original());
        EXPECT_FALSE(f.Exists("Backup")) << "no lock file is left behind";
    }
}

// Another process takes the project's lock; while it holds it, this one changes nothing. Once it
// has ended (it ended without letting go, or it was killed), the lock is free: the system let it
// go with the process, and the lock file it left goes with the next holder.
TEST(OneChangeAtATime, AHolderThatDiesLeavesNoLock) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed while it holds the lock" : "ended without letting go");
        ProjectFolder f;
        Write(f);
        {
            Session s(f, "App.vbp");
            AddCode(s);
            ASSERT_TRUE(s.undoAvailable);
        }
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileLock lock;
            const bool taken = SystemFileOps().Lock(f.path("Backup/") + kLockName, lock) == LockOutcome::Taken;
            const char byte = taken ? '1' : '0';
            if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
            if (killed) ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(byte, '1');
        if (killed) {
            SecondEngineIsRefused(f);
            ASSERT_EQ(::kill(child, SIGKILL), 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(f.Exists(std::string("Backup/") + kLockName)) << "the dead holder's lock file stays";

        Session s(f, "App.vbp");
        EXPECT_TRUE(s.host.boxes.empty()) << s.host.LastBox();
        ASSERT_TRUE(s.undoAvailable);
        s.Undo();
        EXPECT_EQ(s.host.LastBox(), "Last Changes Undone");
        EXPECT_EQ(Contents(f), Original());
        EXPECT_FALSE(f.Exists("Backup"));
    }
}

// A disk that keeps no locks: the change is made, and the user is told once, for that backup
// folder, that Quillet cannot tell whether another Quillet changes the project at the same time.
TEST(OneChangeAtATime, ADiskWithoutLocksIsSaidOnce) {
    class NoLocks : public FaultyFiles {
    public:
        LockOutcome Lock(const std::string&, FileLock&) override { return LockOutcome::Unsupported; }
    };
    ProjectFolder f;
    Write(f);
    NoLocks files;
    Session s(f, "App.vbp", true, {}, "", &files);
    AddCode(s);
    const auto said = [&](const enginetest::FakeHost::Box& b) {
        return b.text.find("Quillet cannot lock the backup folder " + f.path("Backup/") +
                           " (the disk it lies on keeps no locks), so it cannot tell whether another Quillet is "
                           "changing this project at the same time") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(s.host.boxes.begin(), s.host.boxes.end(), said), 1);
    EXPECT_EQ(s.host.LastBox().rfind("Code Processing Done", 0), 0u) << s.host.LastBox();
    s.host.boxes.clear();
    s.Undo();
    EXPECT_EQ(s.host.LastBox(), "Last Changes Undone");
    EXPECT_EQ(std::count_if(s.host.boxes.begin(), s.host.boxes.end(), said), 0);
    EXPECT_EQ(Contents(f), Original());
}

}  // namespace
