// An Undo that could not take back every file is finished by a later Undo, never overtaken: no new
// change replaces what it keeps, a file changed since the change waits until it holds what the change
// wrote again (two projects that share a module are undone in either order), and the pending copy
// that an Undo writes to bring a backup back from another disk is known as its own when the Undo is
// cut short.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/addcode.h"
#include "engine/commit.h"
#include "engine/linenumbers.h"
#include "engine/undo.h"
#include "tests/engine/rewrite_fixture.h"

using namespace engine;
using enginetest::AddCode;
using enginetest::FaultyFiles;
using enginetest::ProjectFolder;
using enginetest::Session;
using testsupport::CrLf;

namespace {

// A module of one procedure whose lines carry our numbers, so that every rewrite changes it.
std::string Module(const std::string& name) {
    return CrLf({"Attribute VB_Name = \"" + name + "\"", "Public Sub Run()", "000010     x = 1", "000020     y = 2",
                 "End Sub"});
}

// ---- an unfinished Undo is never overtaken ----------------------------------------------------

// App.vbp lists modA.bas and modB.bas. After Add Code, Undo cannot take modA.bas back (it is
// read-only, or it has changed since): the journal keeps it, and every kind of rewrite is then
// refused before anything is written, naming the file that waits and where its old version is.
// Once modA.bas can take it back, Undo restores the project byte for byte.
TEST(UnfinishedUndo, NoRewriteOvertakesIt) {
    struct Block {
        const char* name;
        std::function<void(const ProjectFolder&)> block, unblock;
        std::string said;  // what the partial Undo says of modA.bas
    };
    std::string changedA;
    const Block blocks[] = {
        {"a read-only file", [](const ProjectFolder& f) { ASSERT_EQ(::chmod(f.path("modA.bas").c_str(), 0444), 0); },
         [](const ProjectFolder& f) { ASSERT_EQ(::chmod(f.path("modA.bas").c_str(), 0644), 0); },
         "modA.bas: is read-only (make it writable first), so it keeps its new content; its old version is kept in "
         "Backup/modA.bas, and Undo can be run again to restore it"},
        {"a file changed since the change", [](const ProjectFolder& f) { f.Write("modA.bas", "edited"); },
         [&](const ProjectFolder& f) { f.Write("modA.bas", changedA); },
         "modA.bas: has changed since the last change, so it was left as it is; its old version is kept in "
         "Backup/modA.bas, and Undo can be run again to restore it once the file holds what the change wrote again"},
    };
    struct Rewrite {
        const char* name;
        std::function<void(Session&)> run;
    };
    const Rewrite rewrites[] = {
        {"Add Code", [](Session& s) { AddCode(s); }},
        {"Add Line Numbers",
         [](Session& s) {
             s.options.increment = 20;
             s.options.scope = NumberingScope::File;
             s.NumberLines();
         }},
        {"Remove Line Numbers", [](Session& s) { s.RemoveLineNumbers(); }},
    };
    for (const Block& b : blocks)
        for (const Rewrite& r : rewrites) {
            SCOPED_TRACE(std::string(b.name) + ", then " + r.name);
            ProjectFolder f;
            const std::map<std::string, std::string> original = {
                {"App.vbp", CrLf({"Type=Exe", "Module=modA; modA.bas", "Module=modB; modB.bas", "Startup=\"(None)\""})},
                {"modA.bas", Module("modA")},
                {"modB.bas", Module("modB")}};
            for (const auto& [name, bytes] : original) f.Write(name, bytes);
            f.Snippet("PreCode", "P", "    ' traced");
            {
                Session s(f, "App.vbp");
                AddCode(s);
                ASSERT_TRUE(s.undoAvailable);
            }
            changedA = f.Read("modA.bas");
            b.block(f);
            {
                Session s(f, "App.vbp");
                s.Undo();
                EXPECT_EQ(s.host.LastBox(), "Last Changes Undone only in part:\r\n" + b.said);
                EXPECT_TRUE(s.undoAvailable);
            }
            EXPECT_EQ(f.Read("modB.bas"), original.at("modB.bas"));
            EXPECT_EQ(f.Read("Backup/modA.bas"), original.at("modA.bas"));
            b.unblock(f);
            const auto before = f.Tree();
            {
                Session s(f, "App.vbp");
                r.run(s);
                const std::string said = s.host.LastBox();
                EXPECT_EQ(said.rfind("Nothing was changed:\r\nBackup: the Undo of the last change to App.vbp is not "
                                     "finished: Undo could not take back every file, and a new change would replace "
                                     "the old versions it keeps. Run Undo on App.vbp again to finish it, then make "
                                     "this change",
                                     0),
                          0u)
                    << said;
                EXPECT_NE(said.find("\r\nmodA.bas: waits for Undo; its old version is kept in Backup/modA.bas"),
                          std::string::npos)
                    << said;
            }
            // Nothing was written: no pending copy, no backup replaced, no file changed.
            EXPECT_EQ(f.Tree(), before);
            EXPECT_EQ(f.Read("Backup/modA.bas"), original.at("modA.bas"));

            Session s(f, "App.vbp");
            ASSERT_TRUE(s.undoAvailable);
            s.Undo();
            EXPECT_EQ(s.host.LastBox(), "Last Changes Undone");
            for (const auto& [name, bytes] : original) EXPECT_EQ(f.Read(name), bytes) << name;
            EXPECT_FALSE(f.Exists("Backup"));
            // And the rewrite runs now.
            r.run(s);
            EXPECT_EQ(s.host.LastBox().find("Nothing was changed"), std::string::npos) << s.host.LastBox();
        }
}

// ---- two projects that share a module ---------------------------------------------------------

// A/A.vbp and B/B.vbp both list ..\Common\shared.bas, as the projects of a suite do. Add Code on A,
// then on B; then undo them in either order. Undoing A first leaves the shared module (B changed it
// since) and says so, with where its old version is; once B is undone, a second Undo of A restores
// it. Every file ends as it began, and no Undo says "Last Changes Undone" while it left a file.
TEST(SharedModule, TwoProjectsAreUndoneInEitherOrder) {
    const std::string shared = CrLf({"Attribute VB_Name = \"Shared\"", "Public Sub Trace()", "    x = 1", "End Sub"});
    const std::map<std::string, std::string> original = {
        {"A/A.vbp", CrLf({"Type=Exe", "Module=modA; modA.bas", "Module=Shared; ..\\Common\\shared.bas",
                          "Startup=\"(None)\""})},
        {"A/modA.bas", Module("modA")},
        {"B/B.vbp", CrLf({"Type=Exe", "Module=modB; modB.bas", "Module=Shared; ..\\Common\\shared.bas",
                          "Startup=\"(None)\""})},
        {"B/modB.bas", Module("modB")},
        {"Common/shared.bas", shared}};
    struct Step {
        const char* project;
        bool waits;  // its Undo leaves the shared module, which waits
    };
    struct Order {
        const char* name;
        std::vector<Step> steps;
    } orders[] = {
        {"A, then B, then A again", {{"A/A.vbp", true}, {"B/B.vbp", false}, {"A/A.vbp", false}}},
        {"B, then A", {{"B/B.vbp", false}, {"A/A.vbp", false}}},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        ProjectFolder f;
        const std::string waits = f.path("Common/shared.bas") +
                                  ": has changed since the last change, so it was left as it is; its old version is "
                                  "kept in Backup/%2E.%5CCommon%5Cshared.bas, and Undo can be run again to restore it "
                                  "once the file holds what the change wrote again";
        for (const auto& [name, bytes] : original) f.Write(name, bytes);
        f.Snippet("PreCode", "P", "    ' traced");
        for (const char* p : {"A/A.vbp", "B/B.vbp"}) {
            Session s(f, p);
            AddCode(s);
            ASSERT_EQ(s.host.LastBox().rfind("Code Processing Done", 0), 0u) << s.host.LastBox();
        }
        ASSERT_NE(f.Read("Common/shared.bas"), shared);
        for (const Step& step : o.steps) {
            SCOPED_TRACE(step.project);
            Session s(f, step.project);
            ASSERT_TRUE(s.undoAvailable);
            s.Undo();
            EXPECT_EQ(s.host.LastBox(), step.waits ? "Last Changes Undone only in part:\r\n" + waits : "Last Changes Undone");
        }
        for (const auto& [name, bytes] : original) EXPECT_EQ(f.Read(name), bytes) << name;
        for (const char* p : {"A/A.vbp", "B/B.vbp"}) {
            Session s(f, p);
            EXPECT_FALSE(s.undoAvailable) << p;
        }
        EXPECT_FALSE(f.Exists("A/Backup"));
        EXPECT_FALSE(f.Exists("B/Backup"));
    }
}

// ---- an Undo cut short while it copies a backup back from another disk --------------------------

// The files below `disk` lie on another disk than the rest: a rename or a link between the two
// fails, as the system's does, and a copy is written (and can be cut short) like any other file.
class TwoDisks : public FaultyFiles {
public:
    std::string disk;
    bool Rename(const std::string& from, const std::string& to) override {
        return Cross(from, to) ? Fails("Rename", to) : FaultyFiles::Rename(from, to);
    }
    bool Exchange(const std::string& a, const std::string& b) override {
        return Cross(a, b) ? Fails("Exchange", b) : FaultyFiles::Exchange(a, b);
    }
    bool LinkOrCopy(const std::string& from, const std::string& to) override {
        if (!Cross(from, to)) return FaultyFiles::LinkOrCopy(from, to);
        engine::FileStat st;
        std::string bytes;
        if (Exists(to) || !Stat(from, st) || !st.regular || !Read(from, bytes)) return false;
        if (Write(to, bytes, st.mode) && Flush(to)) return true;
        Remove(to);
        return false;
    }

private:
    bool OnDisk(const std::string& p) const { return p.rfind(disk, 0) == 0; }
    bool Cross(const std::string& a, const std::string& b) const { return OnDisk(a) != OnDisk(b); }
    bool Fails(const char* what, const std::string& path) {
        return Op(what, path, [] { return false; });
    }
};

// App/App.vbp lists modA.bas and Other\x.bas, which lies on another disk. After Add Code, an Undo
// that fails or is cut short at any step of x.bas's restore (the move that fails, the copy of its
// backup written as x.bas.qlt, the rename over x.bas, the backup's removal) is finished by the next
// load (Yes) or Undo: every file gets its old content back byte for
// byte, no pending copy is left, and no message calls Undo's own copy one that Quillet did not write.
TEST(UndoAcrossDisks, AnUndoCutShortAtAnyStepIsFinishedByTheNextOne) {
    const std::map<std::string, std::string> original = {
        {"App/App.vbp", CrLf({"Type=Exe", "Module=modA; modA.bas", "Module=X; ..\\Other\\x.bas", "Startup=\"(None)\""})},
        {"App/modA.bas", Module("modA")},
        {"Other/x.bas", Module("X")}};
    const auto write = [&](const ProjectFolder& f) {
        for (const auto& [name, bytes] : original) f.Write(name, bytes);
        f.Snippet("PreCode", "P", "    ' traced");
    };
    const auto contents = [&](const ProjectFolder& f) {
        std::map<std::string, std::string> now;
        for (const auto& [name, bytes] : original) now[name] = f.Read(name);
        return now;
    };
    long first = 0, last = 0;
    bool copied = false;
    std::map<std::string, std::string> changed;
    {
        ProjectFolder f;
        write(f);
        TwoDisks disks;
        disks.disk = f.path("Other/");
        Session s(f, "App/App.vbp", false, {}, "", &disks);
        AddCode(s);
        changed = contents(f);
        disks.Arm(FaultyFiles::Mode::None, 0);
        s.Undo();
        ASSERT_EQ(s.host.LastBox(), "Last Changes Undone");
        ASSERT_EQ(contents(f), original);
        // The steps of x.bas's restore: from the move that fails (another disk) to the removal of its
        // backup once the copy took its place.
        for (std::size_t i = 0; i < disks.log.size(); ++i) {
            const std::string& op = disks.log[i];
            copied = copied || op == "Write " + f.path("Other/x.bas.qlt");
            if (!first && op == "Rename " + f.path("Other/x.bas")) first = static_cast<long>(i) + 1;
            if (first && !last && op.rfind("Remove " + f.path("App/Backup/"), 0) == 0) last = static_cast<long>(i) + 1;
        }
    }
    ASSERT_TRUE(copied) << "the backup of x.bas is copied back";
    ASSERT_GT(last, first);
    ASSERT_NE(changed, original);
    for (FaultyFiles::Mode mode : {FaultyFiles::Mode::Fail, FaultyFiles::Mode::CrashAfter})
        for (long n = first; n <= last; ++n) {
            const std::string where =
                std::string(mode == FaultyFiles::Mode::Fail ? "fail " : "crash after ") + std::to_string(n);
            ProjectFolder f;
            write(f);
            TwoDisks disks;
            disks.disk = f.path("Other/");
            std::string failedOp;
            {
                Session s(f, "App/App.vbp", false, {}, "", &disks);
                AddCode(s);
                disks.Arm(mode, n);
                s.Undo();
                failedOp = n <= static_cast<long>(disks.log.size()) ? disks.log[n - 1] : "";
            }
            SCOPED_TRACE(where + " (" + failedOp + ")");
            const auto backupHolds = [&](const std::string& bytes) {
                for (const auto& e : std::filesystem::recursive_directory_iterator(f.path("App/Backup")))
                    if (e.is_regular_file() && testsupport::ReadBytes(e.path().string()) == bytes) return true;
                return false;
            };
            for (const auto& [name, bytes] : original) {
                const std::string now = f.Read(name);
                EXPECT_TRUE(now == bytes || (now == changed.at(name) && backupHolds(bytes))) << name;
            }
            disks.Arm(FaultyFiles::Mode::None, 0);
            Session next(f, "App/App.vbp", true, {msgbox::kYes}, "", &disks);
            if (next.undoAvailable) next.Undo();
            for (const auto& box : next.host.boxes) EXPECT_EQ(box.text.find("did not write"), std::string::npos) << box.text;
            EXPECT_EQ(contents(f), original);
            EXPECT_EQ(f.FilesEndingIn(".qlt"), std::vector<std::string>{});
            EXPECT_FALSE(next.undoAvailable);
        }
}

// A file of the pending copy's name that Quillet did not write (the user's notes) is never taken
// for Undo's own: the file waits, the message names what blocks it, and once it is moved away a
// second Undo restores the file.
TEST(UndoAcrossDisks, AFileInTheWayOfTheCopyIsNamedAndKept) {
    ProjectFolder f;
    f.Write("App/App.vbp", CrLf({"Type=Exe", "Module=X; ..\\Other\\x.bas", "Startup=\"(None)\""}));
    f.Write("Other/x.bas", Module("X"));
    f.Snippet("PreCode", "P", "    ' traced");
    TwoDisks disks;
    disks.disk = f.path("Other/");
    Session s(f, "App/App.vbp", true, {}, "", &disks);
    AddCode(s);
    const std::string changed = f.Read("Other/x.bas");
    f.Write("Other/x.bas.qlt", "the user's notes");
    s.Undo();
    EXPECT_EQ(s.host.LastBox(),
              "Last Changes Undone only in part:\r\n" + f.path("Other/x.bas") +
                  ": could not be given its old version back: it is copied back through x.bas.qlt (the backup folder "
                  "is on another disk), where x.bas.qlt, which Quillet did not write, stands, so it keeps its new "
                  "content; its old version is kept in Backup/%2E.%5COther%5Cx.bas, and Undo can be run again to "
                  "restore it once x.bas.qlt is moved or renamed");
    EXPECT_EQ(f.Read("Other/x.bas"), changed);
    EXPECT_EQ(f.Read("Other/x.bas.qlt"), "the user's notes");
    ASSERT_EQ(::rename(f.path("Other/x.bas.qlt").c_str(), f.path("notes.txt").c_str()), 0);
    ASSERT_TRUE(s.undoAvailable);
    s.Undo();
    EXPECT_EQ(s.host.LastBox(), "Last Changes Undone");
    EXPECT_EQ(f.Read("Other/x.bas"), Module("X"));
    EXPECT_EQ(f.Read("notes.txt"), "the user's notes");
}

}  // namespace
