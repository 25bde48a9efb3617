/*
 * Tests the project loader end to end by writing small project, group and source files into
 * temporary folders, loading them through LoadProject with a FakeHost, and checking the resulting
 * tree, the file and procedure lists, and what the host recorded: status lines, run and error
 * logs, and message boxes. The Loaded helper bundles a host, a LoadedProject and the load result,
 * so most tests write files, load once and then inspect. Table-driven tests build each case in a
 * fresh TempDir, sometimes adding FIFOs, links or locked folders through a setup callback, and
 * then check the one message box the failure produced. AsOrdinaryUser runs a load in a forked
 * child so permission checks hold even when the tests run as root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/generator.h"
#include "engine/loader.h"
#include "engine/source.h"
#include "platform/fileio.h"
#include "tests/engine/fake_host.h"
#include "tests/support/testsupport.h"

using namespace engine;
using enginetest::FakeHost;
using testsupport::CrLf;
using testsupport::Lf;
using testsupport::WriteBytes;

namespace {

std::string Module(const std::string& name, const std::string& proc) {
    return CrLf({"Attribute VB_Name = \"" + name + "\"", "Option Explicit", "Private Sub " + proc + "()",
                 "    x = 1", "End Sub"});
}

std::string Form(const std::string& name, const std::string& proc) {
    return CrLf({"VERSION 5.00", "Begin VB.Form " + name, "End", "Attribute VB_Name = \"" + name + "\"",
                 "Private Sub " + proc + "()", "End Sub"});
}

// Returns the text of each direct child of `id`, in the tree's own child order, so that order can
// be compared whole against an expected list.
std::vector<std::string> ChildTexts(const Tree& t, NodeId id) {
    std::vector<std::string> out;
    for (NodeId c : t.Children(id)) out.push_back(t.Node(c).text);
    return out;
}

// Loads one project or group at construction and keeps the host, the loaded state and the success
// flag together, so a test can inspect all three afterwards.
struct Loaded {
    FakeHost host;
    LoadedProject st;
    bool loaded = false;
    // The same FakeHost fills both host parameters; the final false is what the tests use when a
    // successful load should show no box (ShippedExampleLoads expects none).
    explicit Loaded(const std::string& path) {
        loaded = LoadProject(st, path, "", host, host, false).loaded;
    }
    const Tree& tree() const { return st.treProject; }
    // Records a test failure for a missing key, then falls back to node 0 so the calling
    // expectations still run instead of reading through kNoNode.
    const TreeNode& node(const std::string& key) const {
        const NodeId id = st.treProject.Find(key);
        EXPECT_NE(id, kNoNode) << key;
        return st.treProject.Node(id == kNoNode ? 0 : id);
    }
};

// One project listing a module, two forms and a class: checks the root and folder nodes, the file
// records and the start-up file found from the form name.
TEST(Loader, SingleProjectTreeRecordsAndStartUp) {
    testsupport::TempDir dir;
    // Keys are matched without regard to letter case ("module=", "FORM="), and the reference line
    // adds no file to any list.
    WriteBytes(dir.file("App.vbp"), CrLf({"Type=Exe", "module=modA; modA.bas", "Startup=\"frmMain\"", "Form=frmMain.frm",
                                          "FORM=frmOther.frm", "Class=clsX; clsX.cls", "Reference=*\\G{x}#1.0#0#a.dll#A"}));
    WriteBytes(dir.file("modA.bas"), Module("modA", "Alpha"));
    WriteBytes(dir.file("frmMain.frm"), Form("frmMain", "Form_Load"));
    WriteBytes(dir.file("frmOther.frm"), Form("frmOther", "Form_Click"));
    WriteBytes(dir.file("clsX.cls"), CrLf({"VERSION 1.0 CLASS", "BEGIN", "END", "Attribute VB_Name = \"clsX\"",
                                           "Public Function Get1() As Long", "End Function"}));
    Loaded l(dir.path() + "App.vbp");
    ASSERT_TRUE(l.loaded);
    EXPECT_TRUE(l.st.model.Loaded);
    EXPECT_TRUE(l.tree().visible);
    const NodeId root = l.tree().Roots().at(0);
    EXPECT_EQ(l.tree().Node(root).key, "App.vbp");
    EXPECT_TRUE(l.tree().Node(root).expanded);
    EXPECT_TRUE(l.tree().Node(root).checked);
    // The folders come out alphabetically, Classes before Forms before Modules, although the
    // project lists the module first.
    EXPECT_EQ(ChildTexts(l.tree(), root), (std::vector<std::string>{"Classes", "Forms", "Modules"}));
    EXPECT_EQ(l.node("App.vbp_Modules").image, "module");
    EXPECT_EQ(ChildTexts(l.tree(), l.tree().Find("App.vbp_Forms")),
              (std::vector<std::string>{"frmMain.frm", "frmOther.frm"}));
    EXPECT_TRUE(l.node("App.vbp_modA.bas").checked);
    EXPECT_TRUE(l.tree().Contains("App.vbp_modA.bas_Alpha_Sub_2"));

    const ProjectModel& m = l.st.model;
    ASSERT_EQ(m.ModuleFiles().size(), 1u);
    ASSERT_EQ(m.FormFiles().size(), 2u);
    ASSERT_EQ(m.ClassFiles().size(), 1u);
    EXPECT_EQ(m.ModuleFiles()[0].fFilename, "modA.bas");
    EXPECT_EQ(m.ModuleFiles()[0].fKey, "App.vbp_modA.bas");
    EXPECT_EQ(m.ModuleFiles()[0].fProject, "App.vbp");
    EXPECT_EQ(m.ModuleFiles()[0].fAppFldr, dir.path());
    EXPECT_EQ(m.StartupFile, "frmMain.frm");
    // The procedure table is searched without regard to case: "app.vbp_MODA.BAS" finds the list
    // stored under "App.vbp_modA.bas".
    EXPECT_EQ(m.ModuleProcedures().Find("app.vbp_MODA.BAS")->size(), 1u);
    // The backup folder is the project's folder plus "Backup/".
    EXPECT_EQ(m.BackupFolder, dir.path() + "Backup/");
    EXPECT_EQ(l.st.ProjectFolder, dir.path());
    EXPECT_EQ(l.st.ProjectFileTitle, "App.vbp");
}

// The run log says once for each kind of file that its private names are checked; the status
// panel names the file being checked, but not more often than every tenth of a second, so a
// project of many files is not slowed down by its status lines.
TEST(Loader, CheckingDefinitionsIsLoggedOncePerKindAndShownRationed) {
    testsupport::TempDir dir;
    WriteBytes(dir.file("App.vbp"), CrLf({"Type=Exe", "Module=modA; modA.bas", "Form=frmMain.frm", "Module=modB; modB.bas",
                                          "Module=modC; modC.bas"}));
    WriteBytes(dir.file("modA.bas"), Module("modA", "Alpha"));
    WriteBytes(dir.file("modB.bas"), Module("modB", "Beta"));
    WriteBytes(dir.file("modC.bas"), Module("modC", "Gamma"));
    WriteBytes(dir.file("frmMain.frm"), Form("frmMain", "Form_Load"));
    // Counts exact matches of `text` among the recorded lines, so a duplicated log line would show
    // as 2 rather than pass.
    const auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    // Each case sets how far the fake clock moves per reading; the status panel is expected to
    // show a file only when enough time has passed since the last one shown.
    struct Case {
        double clockStep;
        std::vector<std::string> shown;  // the "Checking Definitions for" lines on the status panel
    } cases[] = {
        {0.0, {"Checking Definitions for modA.bas"}},  // the clock stands still: the first line only
        {1.0, {"Checking Definitions for modA.bas", "Checking Definitions for frmMain.frm",
               "Checking Definitions for modB.bas", "Checking Definitions for modC.bas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockStep);
        FakeHost host;
        // With a step of 1.0 every reading is a second apart, so each of the four files is shown,
        // in the order the project lists them.
        host.clockStep = c.clockStep;
        LoadedProject st;
        ASSERT_TRUE(LoadProject(st, dir.path() + "App.vbp", "", host, host, false).loaded);
        std::vector<std::string> shown;
        for (const std::string& line : host.status)
            if (line.rfind("Checking Definitions for ", 0) == 0) shown.push_back(line);
        EXPECT_EQ(shown, c.shown);
        // Modules and forms: one line each, before the first file of the kind is checked.
        EXPECT_EQ(count(host.runLog, "Checking for Module Private Definition Usage"), 2);
        const auto first = std::find(host.runLog.begin(), host.runLog.end(), "Checking for Module Private Definition Usage");
        const auto scanned = std::find(host.runLog.begin(), host.runLog.end(), "Scanning modA.bas");
        // Comparing the iterators checks that modA was scanned before the first check line was
        // logged; if the scan line were missing, `scanned` would equal end and the check would
        // fail.
        EXPECT_LT(scanned, first);
        EXPECT_EQ(count(host.runLog, "Checking Definitions for modA.bas"), 0);  // the status line is not logged
    }
}

// Covers LF-only files, listed names in another letter case, a data-only module, a missing file, a
// Windows absolute path and a path through "..".
TEST(Loader, LfFilesOtherLetterCaseMissingDataOnlyAndAbsoluteNames) {
    testsupport::TempDir dir;
    const std::string sub = dir.path() + "proj/";
    // The project file itself uses LF endings, and so does the first module below.
    WriteBytes(sub + "App.vbp", Lf({"Type=Exe", "Module=A; MODULES\\MODA.BAS", "Module=D; Data.bas",
                                    "Module=M; Missing.bas", "Module=W; C:\\Work\\w.bas", "Module=U; ..\\Up\\u.bas"}));
    WriteBytes(sub + "Modules/modA.bas", Lf({"Attribute VB_Name = \"A\"", "Sub One()", "End Sub"}));
    WriteBytes(sub + "Data.bas", CrLf({"Attribute VB_Name = \"D\"", "Public Const K = 1"}));
    WriteBytes(dir.path() + "Up/U.BAS", CrLf({"Attribute VB_Name = \"U\"", "Sub Two()", "End Sub"}));
    Loaded l(sub + "App.vbp");
    ASSERT_TRUE(l.loaded);
    const ProjectModel& m = l.st.model;
    ASSERT_EQ(m.ModuleFiles().size(), 5u);
    // Listed names are kept; the disk is reached through the names found there.
    EXPECT_EQ(m.ModuleFiles()[0].fFilename, "MODULES\\MODA.BAS");
    // The backslash name "MODULES\\MODA.BAS" reaches "Modules/modA.bas" on disk by matching each
    // part without regard to case, while fFilename keeps the listed spelling.
    EXPECT_EQ(m.ModuleFiles()[0].fPath, sub + "Modules/modA.bas");
    EXPECT_TRUE(l.tree().Contains("App.vbp_MODULES\\MODA.BAS_One_Sub_1"));
    const ProcedureList* a = m.ModuleProcedures().Find("App.vbp_MODULES\\MODA.BAS");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 1u);
    EXPECT_EQ((*a)[0].pFuncLineEnd, 2);
    // Data only.
    EXPECT_TRUE(m.ModuleFiles()[1].FDataOnly);
    EXPECT_FALSE(m.ModuleProcedures().Contains("App.vbp_Data.bas"));
    EXPECT_EQ(l.node("App.vbp_Data.bas").text, "Data.bas (Data Only)");
    EXPECT_FALSE(l.node("App.vbp_Data.bas").checked);
    // Missing, and absolute: red, bold, unchecked, an empty list, folder and project expanded.
    for (const char* key : {"App.vbp_Missing.bas", "App.vbp_C:\\Work\\w.bas"}) {
        // An absolute Windows path cannot be found here, so it is expected to look just like the
        // missing file: red, bold, unchecked, with an empty procedure list.
        const TreeNode& n = l.node(key);
        EXPECT_EQ(n.backColor, kColorRed) << key;
        EXPECT_TRUE(n.bold) << key;
        EXPECT_FALSE(n.checked) << key;
        ASSERT_TRUE(m.ModuleProcedures().Find(key)) << key;
        EXPECT_TRUE(m.ModuleProcedures().Find(key)->empty()) << key;
    }
    // The Modules folder is expanded because it holds the missing files.
    EXPECT_TRUE(l.node("App.vbp_Modules").expanded);
    // "..": the lexical parent, any letter case.
    EXPECT_TRUE(m.ModuleFiles()[4].fExists);
    EXPECT_EQ(m.ModuleProcedures().Find("App.vbp_..\\Up\\u.bas")->size(), 1u);
}

// A group whose start-up member is in Main/ and whose second member sits two folders down, listed
// as "lib\\Sub\\" while the disk spells it "Lib/Sub/".
TEST(Loader, GroupWithAMemberInASubFolder) {
    testsupport::TempDir dir;
    WriteBytes(dir.file("All.vbg"), CrLf({"VBGROUP 5.0", "StartupProject=Main\\Main.vbp", "Project=lib\\Sub\\Lib.vbp"}));
    WriteBytes(dir.file("Main/Main.vbp"), CrLf({"Type=Exe", "Module=m; modMain.bas", "Startup=\"Sub Main\""}));
    WriteBytes(dir.file("Main/modMain.bas"),
               CrLf({"Attribute VB_Name = \"m\"", "Private mCount As Long", "Public Sub Main()", "  mCount = 1",
                     "End Sub"}));
    WriteBytes(dir.file("Lib/Sub/Lib.vbp"), CrLf({"Type=OleDll", "Module=u; modUtil.bas", "Class=c; clsA.cls"}));
    WriteBytes(dir.file("Lib/Sub/modUtil.bas"),
               CrLf({"Attribute VB_Name = \"u\"", "Private mUsed As Long", "Sub Helper()", "  mUsed = 2", "End Sub"}));
    WriteBytes(dir.file("Lib/Sub/clsA.cls"), CrLf({"VERSION 1.0 CLASS", "BEGIN", "END", "Attribute VB_Name = \"c\"",
                                                   "Public Sub Go()", "End Sub"}));
    Loaded l(dir.path() + "All.vbg");
    ASSERT_TRUE(l.loaded);
    // A group loads under a single root, with one child per member project.
    ASSERT_EQ(l.tree().Roots().size(), 1u);
    const NodeId root = l.tree().Roots().at(0);
    // Members are sorted by name, so Lib.vbp comes before Main.vbp although the group lists Main
    // first.
    EXPECT_EQ(ChildTexts(l.tree(), root), (std::vector<std::string>{"Lib.vbp", "Main.vbp"}));
    const NodeId lib = l.tree().Find("Lib.vbp");
    // The member that is not the start-up project stays collapsed.
    EXPECT_FALSE(l.tree().Node(lib).expanded);
    EXPECT_EQ(l.tree().Node(l.tree().Find("Lib.vbp_Modules")).parent, lib);
    const ProjectModel& m = l.st.model;
    // The file lists hold the files of every member, in group order.
    ASSERT_EQ(m.ModuleFiles().size(), 2u);
    // File records follow group order: Main's module first, then Lib's.
    EXPECT_EQ(m.ModuleFiles()[0].fKey, "Main.vbp_modMain.bas");
    EXPECT_EQ(m.ModuleFiles()[1].fKey, "Lib.vbp_modUtil.bas");
    EXPECT_EQ(m.ModuleFiles()[1].fAppFldr, dir.path() + "Lib/Sub/");
    EXPECT_EQ(m.ClassFiles().size(), 1u);
    // "Sub Main" as start-up resolves to the module holding that procedure, and the start-up
    // folder is the start-up project's own folder.
    EXPECT_EQ(m.StartupFile, "modMain.bas");
    EXPECT_EQ(m.StartupFileFolder, dir.path() + "Main/");
    ASSERT_EQ(m.Projects.size(), 2u);
    EXPECT_TRUE(m.Projects[0].startupProject);
    // subFolder keeps the letter case written in the group file, not the case found on disk.
    EXPECT_EQ(m.Projects[1].subFolder, "lib\\Sub\\");
    // The module-private check read each file from its own folder.
    for (const auto& d : m.ModuleDefinitions()) EXPECT_TRUE(d.Used) << d.Variable;
    ASSERT_EQ(m.ModuleDefinitions().size(), 2u);
    // Procedures of the nested member still report the group's folder as their load folder, not
    // Lib/Sub/.
    for (const auto& p : *m.ModuleProcedures().Find("Lib.vbp_modUtil.bas")) EXPECT_EQ(p.pLoadFolder(), dir.path());
}

// The start-up form lives in A/Forms/, and member B holds a form of the same name.
TEST(Loader, StartUpFormInASubFolderOfItsOwnProject) {
    testsupport::TempDir dir;
    WriteBytes(dir.file("G.vbg"), CrLf({"VBGROUP 5.0", "StartupProject=A\\A.vbp", "Project=B\\B.vbp"}));
    WriteBytes(dir.file("A/A.vbp"), CrLf({"Type=Exe", "Form=Forms\\frmMain.frm", "Startup=\"frmMain\""}));
    WriteBytes(dir.file("A/Forms/frmMain.frm"), Form("frmMain", "Form_Load"));
    WriteBytes(dir.file("B/B.vbp"), CrLf({"Type=OleDll", "Form=frmMain.frm"}));
    WriteBytes(dir.file("B/frmMain.frm"), Form("frmMain", "Form_Load"));
    Loaded l(dir.path() + "G.vbg");
    ASSERT_TRUE(l.loaded);
    // The start-up file is taken from the start-up project A, keeping its listed sub-path, while
    // the start-up folder stays A's project folder rather than A/Forms/.
    EXPECT_EQ(l.st.model.StartupFile, "Forms\\frmMain.frm");
    EXPECT_EQ(l.st.model.StartupFileFolder, dir.path() + "A/");
}

// A UTF-8 byte-order mark is not read as text: the group's first member, the project's first
// file and the module's attribute header are found behind it; lines may end in CR, LF or CR LF.
TEST(Loader, ByteOrderMarksAndEveryLineEnd) {
    testsupport::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    WriteBytes(dir.file("G.vbg"), bom + "StartupProject=Sub\\A.vbp\r\n");
    // This project file mixes CR, LF and CR LF endings; the first line follows the mark directly.
    WriteBytes(dir.file("Sub/A.vbp"), bom + "Module=modA; modA.bas\rModule=modB; modB.bas\nType=Exe\r\n");
    WriteBytes(dir.file("Sub/modA.bas"), bom + "Attribute VB_Name = \"modA\"\r\nSub One()\nEnd Sub\rSub Two()\r\nEnd Sub");
    WriteBytes(dir.file("Sub/modB.bas"), Module("modB", "Three"));
    Loaded l(dir.path() + "G.vbg");
    ASSERT_TRUE(l.loaded);
    ASSERT_EQ(l.st.model.ModuleFiles().size(), 2u);
    EXPECT_EQ(l.st.model.ModuleFiles()[0].fFilename, "modA.bas");
    EXPECT_TRUE(l.tree().Contains("A.vbp_modA.bas_One_Sub_1"));
    EXPECT_TRUE(l.tree().Contains("A.vbp_modA.bas_Two_Sub_3"));
    EXPECT_EQ(l.tree().Node(l.tree().Find("A.vbp_modA.bas_One_Sub_1")).openLine, 1);
}

// A member project that does not exist is logged as an error, but the load finishes without a
// message box.
TEST(Loader, MissingMemberProjectIsLoggedAndTheLoadGoesOn) {
    testsupport::TempDir dir;
    WriteBytes(dir.file("G.vbg"), CrLf({"VBGROUP 5.0", "Project=Gone\\Gone.vbp", "Project=A.vbp"}));
    WriteBytes(dir.file("A.vbp"), CrLf({"Module=a; a.bas"}));
    WriteBytes(dir.file("a.bas"), Module("a", "One"));
    Loaded l(dir.path() + "G.vbg");
    ASSERT_TRUE(l.loaded);
    ASSERT_EQ(l.host.errorLog.size(), 1u);
    // The logged path uses the disk form, with "/" in place of the group's "\\".
    EXPECT_EQ(l.host.errorLog[0], "Invalid folder structure or file does not exist - " + dir.path() + "Gone/Gone.vbp");
    // The missing member still gets its folder nodes in the tree.
    EXPECT_TRUE(l.tree().Contains("Gone.vbp_Modules"));
    EXPECT_EQ(l.st.model.ModuleFiles().size(), 1u);
    EXPECT_TRUE(l.host.boxes.empty());
}

// Each case is a fault that stops the load: exactly one OK-only, centred box naming the fault, one
// error-log entry, and state that a following load can reuse.
TEST(Loader, UnexpectedErrorsAbandonTheLoadAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        // Each case may run a setup callback after its files are written, to add FIFOs, links,
        // folders or an oversized file.
        const char* project;  // file to load, relative
        std::vector<std::pair<const char*, std::string>> files;
        std::string message;
        std::function<void(const std::string& folder)> setup = {};
    };
    // The length argument keeps the embedded NUL bytes, which the const char* constructor would
    // stop at; the same is done below for the NUL and UTF-16 cases.
    const std::string utf16Module("\xFF\xFE" "A\0t\0t\0r\0", 10);
    const Case cases[] = {
        {"project twice", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=A.vbp", "Project=.\\a.VBP"})}, {"A.vbp", CrLf({"Type=Exe"})}},
         "lists the project a.VBP twice"},
        // Two projects of one name in different folders (a real group lists two Editawy.vbp).
        {"two projects of one name", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=A.vbp", "Project=sub\\a.VBP"})}, {"A.vbp", CrLf({"Type=Exe"})}},
         "The group G.vbg lists two different projects named a.VBP (A.vbp and sub\\a.VBP)"},
        {"file twice", "A.vbp",
         {{"A.vbp", CrLf({"Module=a; a.bas", "Module=b; A.BAS"})}, {"a.bas", Module("a", "One")}},
         "lists the file A.BAS twice"},
        {"unknown extension", "A.txt", {{"A.txt", CrLf({"Module=a; a.bas"})}}, "Not a Visual Basic project"},
        {"group without members", "G.vbg", {{"G.vbg", CrLf({"VBGROUP 5.0"})}}, "lists no project"},
        {"folder listed as a file", "A.vbp", {{"A.vbp", CrLf({"Module=a; a.bas"})}}, "a.bas is a folder; it cannot be read",
         [](const std::string& folder) { testsupport::MakeFolders(folder + "a.bas"); }},
        // A FIFO would make a plain read wait for ever, beyond the reach of Cancel.
        {"FIFO listed as a file", "A.vbp", {{"A.vbp", CrLf({"Module=a; a.bas"})}}, "a.bas is a FIFO; it cannot be read",
         [](const std::string& folder) { ASSERT_EQ(::mkfifo((folder + "a.bas").c_str(), 0644), 0); }},
        {"symbolic link to a FIFO listed as a file", "A.vbp", {{"A.vbp", CrLf({"Module=a; a.bas"})}},
         "a.bas is a symbolic link to a FIFO; it cannot be read",
         [](const std::string& folder) {
             ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0);
             ASSERT_EQ(::symlink((folder + "pipe").c_str(), (folder + "a.bas").c_str()), 0);
         }},
        {"FIFO as a member project", "G.vbg", {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=Sub\\A.vbp"})}},
         "Sub\\A.vbp is a FIFO; it cannot be read as a project",
         [](const std::string& folder) {
             testsupport::MakeFolders(folder + "Sub");
             ASSERT_EQ(::mkfifo((folder + "Sub/A.vbp").c_str(), 0644), 0);
         }},
        {"symbolic link that leads nowhere as a member project", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=A.vbp"})}},
         "A.vbp is a symbolic link that leads nowhere; it cannot be read as a project",
         [](const std::string& folder) { ASSERT_EQ(::symlink((folder + "gone").c_str(), (folder + "A.vbp").c_str()), 0); }},
        {"file over the size limit", "A.vbp", {{"A.vbp", CrLf({"Module=a; a.bas"})}, {"a.bas", ""}},
         "a.bas is larger than 64 MB",
         [](const std::string& folder) { ASSERT_EQ(::truncate((folder + "a.bas").c_str(), kMaxFileBytes + 1), 0); }},
        {"UTF-16 source file", "A.vbp", {{"A.vbp", CrLf({"Module=a; a.bas"})}, {"a.bas", utf16Module}},
         "a.bas is UTF-16 (Unicode) text"},
        {"UTF-16 project file", "A.vbp", {{"A.vbp", std::string("M\0o\0d\0u\0l\0e\0=\0", 14)}}, "is UTF-16"},
        // A NUL would end the name early wherever the system reads it: "m.bas\0" would make the
        // pending copy the file itself.
        {"NUL in a listed name", "A.vbp",
         {{"A.vbp", CrLf({"Type=Exe", std::string("Module=m; m.bas\0", 16)})}, {"m.bas", Module("m", "One")}},
         "A.vbp, line 2 (Module=): the name \"m.bas\\x00\" holds a control character"},
        {"control character in a listed name", "A.vbp",
         {{"A.vbp", CrLf({"Form=f\x01.frm"})}}, "line 1 (Form=): the name \"f\\x01.frm\" holds a control character"},
        {"NUL in a group member", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", std::string("Project=A.vbp\0", 14)})}, {"A.vbp", CrLf({"Type=Exe"})}},
         "G.vbg, line 2: the name \"A.vbp\\x00\" holds a control character"},
        {"empty listed name", "A.vbp", {{"A.vbp", CrLf({"Type=Exe", "Class=C;  "})}},
         "A.vbp, line 2 (Class=): the line names no file (the name is empty)"},
        {"empty group member", "G.vbg", {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=Sub\\"})}},
         "G.vbg, line 2: the line names no file"},
        {"group that lists itself", "G.vbg", {{"G.vbg", CrLf({"VBGROUP 5.0", "StartupProject=g.VBG"})}},
         "The group G.vbg lists itself as a member project (line 2)"},
        {"group that lists itself through a linked folder", "G3.vbg",
         {{"G3.vbg", CrLf({"VBGROUP 5.0", "StartupProject=Link\\G3.vbg"})}},
         "The group G3.vbg lists itself as a member project (line 2)",
         [](const std::string& folder) { ASSERT_EQ(::symlink(".", (folder + "Link").c_str()), 0); }},
        {"group that lists a second name of itself", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=A.vbp", "Project=Other.vbg"})}, {"A.vbp", CrLf({"Type=Exe"})}},
         "The group G.vbg lists itself as a member project (line 3)",
         [](const std::string& folder) { ASSERT_EQ(::symlink("G.vbg", (folder + "Other.vbg").c_str()), 0); }},
        {"group with a member of its own name", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=Sub\\g.vbg"})}, {"Sub/g.vbg", CrLf({"Type=Exe"})}},
         "The group G.vbg lists a member project of its own name, Sub\\g.vbg (line 2)"},
        {"listed name longer than the system allows", "A.vbp",
         {{"A.vbp", CrLf({"Type=Exe", "Module=a; " + std::string(300, 'a') + ".bas"})}},
         "A.vbp lists " + std::string(300, 'a') + ".bas, a name longer than the system allows (255 bytes for one "
         "name, 4095 for a whole path), so it cannot be read here; the project was not loaded"},
        {"member project name longer than the system allows", "G.vbg",
         {{"G.vbg", CrLf({"VBGROUP 5.0", "Project=Sub\\" + std::string(260, 'p') + ".vbp"})}},
         "G.vbg lists Sub\\" + std::string(260, 'p') + ".vbp, a name longer than the system allows"},
        {"empty project file", "A.vbp", {{"A.vbp", "\r\n  \r\n"}}, "A.vbp is empty; there is nothing to load"},
        {"empty member project file", "G.vbg", {{"G.vbg", CrLf({"Project=Sub\\A.vbp"})}, {"Sub/A.vbp", ""}},
         "Sub\\A.vbp is empty"},
    };
    // Each case gets its own folder, host and LoadedProject, so no case sees another's files or
    // messages.
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        for (const auto& [name, bytes] : c.files) WriteBytes(dir.file(name), bytes);
        if (c.setup) c.setup(dir.path());
        FakeHost host;
        LoadedProject st;
        // Passing true here does not add a box of its own on failure: exactly one box is expected,
        // the one naming the fault.
        EXPECT_FALSE(LoadProject(st, dir.path() + c.project, "", host, host, true).loaded) << c.name;
        EXPECT_FALSE(st.model.Loaded) << c.name;
        // A failed load must not leave LoadBusy set, or the next load would be refused.
        EXPECT_FALSE(st.LoadBusy) << c.name;
        ASSERT_EQ(host.boxes.size(), 1u) << c.name;
        // The message is matched as a substring, so each case gives only the part that identifies
        // its fault.
        EXPECT_NE(host.boxes[0].text.find(c.message), std::string::npos) << c.name << ": " << host.boxes[0].text;
        EXPECT_EQ(host.boxes[0].style, msgbox::kOKOnly);
        EXPECT_EQ(host.boxes[0].alignment, align::kCenter);
        EXPECT_EQ(host.errorLog.size(), 1u) << c.name;

        // The program goes on: the next load of a sound project works with the same state.
        WriteBytes(dir.file("Good.vbp"), CrLf({"Module=g; g.bas"}));
        WriteBytes(dir.file("g.bas"), Module("g", "Fine"));
        // Reloading into the same LoadedProject checks that the failure left nothing that blocks
        // or pollutes the next load: one module, marked loaded.
        EXPECT_TRUE(LoadProject(st, dir.path() + "Good.vbp", "", host, host, false).loaded) << c.name;
        EXPECT_TRUE(st.model.Loaded);
        EXPECT_EQ(st.model.ModuleFiles().size(), 1u);
    }
}

// Runs `body` in a child process as a user who may not enter a folder with no permission for
// others (the tests may run as root, who enters every folder); answers what `body` answered.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    // The child's answer comes back through a pipe because the forked child has its own memory;
    // out[0] is read by the parent and out[1] written by the child.
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    // The child closes the read end and the parent closes the write end, so the parent's read loop
    // sees end of file once the child exits.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string said = "could not become an ordinary user";
        // A non-root user runs the body directly; root first changes group and then user, since
        // once the user is no longer root it could not change group any more. If either fails, the
        // default message is sent back instead.
        if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) said = body();
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[4096];
    // Reads until the write end is closed everywhere, appending each chunk, so an answer longer
    // than the buffer arrives whole.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    // waitpid reaps the finished child; its exit status is not examined.
    int status = 0;
    ::waitpid(child, &status, 0);
    return said;
}

// A listed file inside the backup folder would become a backup, the change journal or the marker of
// the next change (or be removed as a stale temporary file): the load refuses it, naming it, and
// nothing in the folder is touched. Names on disk match without regard to case, and a listed
// folder that is a link to the backup folder leads into it too.
TEST(Loader, ListedFilesInsideTheBackupFolderAreRefused) {
    // The journal text is a fixed byte string; each case checks afterwards that every file it
    // wrote, this one included, still holds exactly its original bytes.
    const std::string journal = "Quillet change journal 1\nnot ours\n";
    struct Case {
        const char* name;
        const char* project;
        // Files to write before the load, by name relative to the case's folder.
        std::vector<std::pair<const char*, std::string>> files;
        const char* listed;  // the name the message must give
        std::function<void(const std::string& folder)> setup = {};
    } cases[] = {
        {"the journal", "App.vbp",
         {{"App.vbp", CrLf({"Type=Exe", "Module=m; Backup\\Quillet.journal"})}, {"Backup/Quillet.journal", journal}},
         "Backup\\Quillet.journal"},
        {"the marker, not there yet", "App.vbp", {{"App.vbp", CrLf({"Type=Exe", "Module=m; Backup\\Quillet.pending"})}},
         "Backup\\Quillet.pending"},
        {"a stale journal write", "App.vbp",
         {{"App.vbp", CrLf({"Type=Exe", "Class=c; Backup\\Quillet.journal.tmp"})},
          {"Backup/Quillet.journal.tmp", journal}},
         "Backup\\Quillet.journal.tmp"},
        {"a module in a sub-folder, listed in other letter case", "App.vbp",
         {{"App.vbp", CrLf({"Type=Exe", "Module=m; BACKUP\\Sub\\m.bas"})}, {"Backup/Sub/m.bas", Module("m", "One")}},
         "BACKUP\\Sub\\m.bas"},
        {"a lower-case backup folder", "App.vbp",
         {{"App.vbp", CrLf({"Type=Exe", "Form=backup\\f.frm"})}, {"backup/f.frm", Form("f", "Form_Load")}},
         "backup\\f.frm"},
        {"through ..", "App.vbp",
         {{"App.vbp", CrLf({"Type=Exe", "Module=m; Sub\\..\\Backup\\m.bas"})}, {"Backup/m.bas", Module("m", "One")}},
         "Sub\\..\\Backup\\m.bas"},
        {"through a folder that is a link to it", "App.vbp",
         {{"App.vbp", CrLf({"Type=Exe", "Module=m; Lib\\m.bas"})}, {"Backup/m.bas", Module("m", "One")}}, "Lib\\m.bas",
         [](const std::string& folder) { ASSERT_EQ(::symlink((folder + "Backup").c_str(), (folder + "Lib").c_str()), 0); }},
        {"a member project of a group", "All.vbg",
         {{"All.vbg", CrLf({"VBGROUP 5.0", "StartupProject=App.vbp", "Project=Backup\\Old.vbp"})},
          {"App.vbp", CrLf({"Type=Exe", "Module=a; a.bas"})},
          {"a.bas", Module("a", "One")},
          {"Backup/Old.vbp", CrLf({"Type=Exe", "Module=a; a.bas"})},
          {"Backup/a.bas", Module("a", "Kept")}},
         "the project Backup\\Old.vbp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        for (const auto& [name, bytes] : c.files) WriteBytes(dir.file(name), bytes);
        if (c.setup) c.setup(dir.path());
        Loaded l(dir.path() + c.project);
        // Each case is expected to stop the load before any file in the backup folder is used.
        EXPECT_FALSE(l.loaded);
        // The box must name the entry as listed, such as "Sub\\..\\Backup\\m.bas" or "Lib\\m.bas",
        // not as it is resolved.
        EXPECT_NE(l.host.LastBox().find(std::string(" lists ") + c.listed + ", which lies in the backup folder "),
                  std::string::npos)
            << l.host.LastBox();
        // Re-reading every written file shows that the refused load neither wrote to nor removed
        // anything in the backup folder.
        for (const auto& [name, bytes] : c.files) EXPECT_EQ(testsupport::ReadBytes(dir.file(name)), bytes) << name;
    }
}

// A file behind a folder that may not be entered is no missing file: the load says why it stops.
TEST(Loader, AFolderThatMayNotBeEnteredSaysPermissionDenied) {
    // modB sits in a folder the loading user may not enter; the expected result is a clear refusal
    // rather than a missing-file mark.
    testsupport::TempDir dir;
    WriteBytes(dir.file("App.vbp"), CrLf({"Type=Exe", "Module=modA; modA.bas", "Module=modB; Locked\\modB.bas"}));
    WriteBytes(dir.file("modA.bas"), Module("modA", "One"));
    WriteBytes(dir.file("Locked/modB.bas"), Module("modB", "Two"));
    // Everyone may pass through the test's folders; only the owner may enter "Locked". Above the
    // run's own folder nothing is changed: where another user may not pass, the test cannot run.
    bool ours = true;
    // Walks from the test folder up to "/" by taking the folder of each path without its trailing
    // slash, checking whether others may pass through each folder.
    for (std::string folder = dir.path(); folder.size() > 1; folder = platform::FolderOf(folder.substr(0, folder.size() - 1))) {
        struct stat st {};
        // Mode bit 0001 is execute for others, which is what passing through a folder needs; a
        // folder that cannot be examined is treated as passable.
        const bool othersPass = ::stat(folder.c_str(), &st) != 0 || (st.st_mode & 0001) != 0;
        // A folder within the run's own tree that we own is opened for passage by adding execute
        // for everyone; a blocked folder above it, seen as root, makes the test skip, since the
        // child user could not reach the files.
        if (!othersPass && ours && st.st_uid == ::geteuid()) {
            ::chmod(folder.c_str(), (st.st_mode & 07777) | 0111);
        } else if (!othersPass && ::geteuid() == 0) {
            GTEST_SKIP() << "the test folder lies under " << folder
                         << ", which other users may not enter; set TMPDIR to a folder they may pass through";
        }
        // Once the run root has been handled, `ours` turns false, so no folder above it is
        // changed.
        if (folder == testsupport::RunRoot()) ours = false;
    }
    ::chmod((dir.path() + "Locked").c_str(), ::geteuid() == 0 ? 0700 : 0);
    // Root keeps owner-only access to "Locked", which the child shuts out once it has become
    // another user; any other user removes all permissions, so even the owner cannot enter. The
    // later chmod 0755 gives the folder its permissions back.
    const std::string said = AsOrdinaryUser([&] {
        FakeHost host;
        LoadedProject st;
        const bool loaded = LoadProject(st, dir.path() + "App.vbp", "", host, host, false).loaded;
        return std::string(loaded ? "loaded" : "not loaded") + ": " + host.LastBox();
    });
    ::chmod((dir.path() + "Locked").c_str(), 0755);
    // The expected text names the listed entry with a backslash and the folder with its disk path
    // and a trailing slash.
    EXPECT_EQ(said, "not loaded: Locked\\modB.bas cannot be read: the folder " + dir.path() +
                        "Locked/ may not be entered (permission denied)");
}

// Covers a missing project, a blank path, a load refused while another is busy, a stale cancel
// flag and the elapsed-time text.
TEST(Loader, ProjectThatDoesNotExistBusyLoadAndElapsedTime) {
    testsupport::TempDir dir;
    FakeHost host;
    LoadedProject st;
    EXPECT_FALSE(LoadProject(st, dir.path() + "None.vbp", "", host, host, true).loaded);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Project does not exist - " + dir.path() + "None.vbp");
    host.boxes.clear();
    // A path of only spaces is refused without a box.
    EXPECT_FALSE(LoadProject(st, "   ", "", host, host, true).loaded);
    EXPECT_TRUE(host.boxes.empty());

    WriteBytes(dir.file("A.vbp"), CrLf({"Module=a; a.bas"}));
    WriteBytes(dir.file("a.bas"), Module("a", "One"));
    // While LoadBusy is set a second load is refused and leaves the tree untouched.
    st.LoadBusy = true;
    EXPECT_FALSE(LoadProject(st, dir.path() + "A.vbp", "", host, host, true).loaded);
    EXPECT_TRUE(st.treProject.empty());
    st.LoadBusy = false;
    // The cancel flag left over from earlier is cleared at the start of a load, so this load runs
    // to the end.
    host.cancel = true;  // left over from an earlier command: a load clears it
    EXPECT_TRUE(LoadProject(st, dir.path() + "A.vbp", "", host, host, true).loaded);
    ASSERT_EQ(host.boxes.size(), 1u);
    // With true as the final argument, a successful load ends with one box giving the elapsed
    // time.
    EXPECT_EQ(host.boxes[0].text, "Reports Creation Elapsed Time - 00:00:00");
    // 3725.4 seconds is 1 hour (3600), 2 minutes (120) and 5 seconds, with the fraction dropped:
    // "01:02:05".
    EXPECT_EQ(ElapsedTimeText(3725.4), "01:02:05");
}

// The path to open is said as it is when it is no regular file: a FIFO is no missing project, and
// neither is a symbolic link that leads nowhere.
TEST(Loader, AProjectPathThatIsNoRegularFileIsSaidAsItIs) {
    // Each case puts something that is no regular file at the project path and expects the box to
    // say what it is.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, " is a FIFO"},
        {"a folder", [](const std::string& p) { testsupport::MakeFolders(p); }, " is a folder"},
        {"a symbolic link that leads nowhere",
         [](const std::string& p) { ASSERT_EQ(::symlink((p + ".gone").c_str(), p.c_str()), 0); },
         " is a symbolic link that leads nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.path() + "App.vbp";
        c.make(path);
        Loaded l(path);
        EXPECT_FALSE(l.loaded);
        // The whole box text is compared, so the path is expected exactly as passed in, followed
        // by what it is.
        EXPECT_EQ(l.host.LastBox(), path + c.said + "; it cannot be opened as a project");
    }
}

// Cancels a load of a generated project partway and checks that no half-loaded state is shown.
TEST(Loader, CancelLeavesTheTreeHiddenAndTheProjectNotLoaded) {
    testsupport::TempDir dir;
    bench::GeneratorOptions o;
    o.files = 6;
    o.lines = 3000;
    // Six generated files of 3000 lines each are large enough that the cancel lands before every
    // file has been recorded.
    const auto project = bench::GenerateProject(dir.path(), o);
    FakeHost host;
    LoadedProject st;
    // The fake host sets its cancel flag when this status line appears.
    host.cancelOnStatus = "Scanning modGen3.bas";  // the third of six files
    // Starts true so that the test sees LoadProjectTree clear it.
    bool loaded = true;
    LoadProjectTree(st, project.projectPath, host, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(st.model.Loaded);
    EXPECT_FALSE(st.treProject.visible);
    // A cancelled load is expected to show no box.
    EXPECT_TRUE(host.boxes.empty());
    // Fewer than six file records in all show the load stopped before the last files were
    // recorded.
    EXPECT_LT(st.model.ModuleFiles().size() + st.model.FormFiles().size() + st.model.ClassFiles().size(), 6u);
}

// Loads the example project kept in the source tree's examples folder and expects one file of each
// kind, all present, none data-only, and no box.
TEST(Loader, ShippedExampleLoads) {
    FakeHost host;
    LoadedProject st;
    ASSERT_TRUE(
        LoadProject(st, std::string(QUILLET_SOURCE_DIR) + "/examples/Sample/Sample.vbp", "", host, host, false).loaded);
    EXPECT_EQ(st.model.ModuleFiles().size(), 1u);
    EXPECT_EQ(st.model.FormFiles().size(), 1u);
    EXPECT_EQ(st.model.ClassFiles().size(), 1u);
    for (FileKind kind : kAllKinds)
        for (const auto& f : st.model.Files(kind)) {
            EXPECT_TRUE(f.fExists) << f.fFilename;
            EXPECT_FALSE(f.FDataOnly) << f.fFilename;
        }
    EXPECT_TRUE(host.boxes.empty());
}

// Checks the two line parsers directly, without touching the disk.
TEST(ProjectFiles, LinesKeysAndGroupMembers) {
    std::string key, value;
    // The key keeps its "=", the value is the part after "; " with surrounding spaces trimmed, and
    // the backslash path is kept as written.
    ASSERT_TRUE(SplitProjectLine("Module=modA; Sub\\modA.bas ", key, value));
    EXPECT_EQ(key, "Module=");
    EXPECT_EQ(value, "Sub\\modA.bas");
    // Quotes around the start-up value are removed.
    ASSERT_TRUE(SplitProjectLine("Startup=\"frmMain\"", key, value));
    EXPECT_EQ(value, "frmMain");
    ASSERT_TRUE(SplitProjectLine("Form=frmA.frm", key, value));
    EXPECT_EQ(value, "frmA.frm");
    // A bracketed section line holds no key and value, so it is refused.
    EXPECT_FALSE(SplitProjectLine("[MS Transaction Server]", key, value));
    // Only project lines count, with their keys matched without regard to case; the header and
    // "Other=" are skipped, and each member's path is split into its sub-folder, ending in a
    // backslash, and its file name.
    const auto members = ReadGroupMembers({"VBGROUP 5.0", "startupproject=A\\B\\x.vbp", "Project=y.vbp", "Other=z"});
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].subFolder, "A\\B\\");
    EXPECT_EQ(members[0].projectFile, "x.vbp");
    EXPECT_TRUE(members[0].startup);
    EXPECT_EQ(members[1].subFolder, "");
    EXPECT_FALSE(members[1].startup);
}

}  // namespace
