/*
 * Checks how report text is built and saved. EnumNodes flattens a tree into tab-indented CRLF
 * lines. DefaultReportFileName picks a file name from a project title and a tab. TabSaveText puts
 * a stamp header above the tree text of a tab, and SaveReportText writes the result to disk. The
 * trees and the loaded project are built by hand, so nothing is loaded; only the save test touches
 * disk, and it does so inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "reports/output.h"
#include "reports/xref.h"
#include "tests/engine/fake_host.h"
#include "tests/support/testsupport.h"

using namespace engine;
using enginetest::FakeHost;

namespace {

// A fixed stamp keeps the header predictable: TabSaveText writes its date part, " - ", a fixed
// program name and its version part as the first header line.
const reports::ReportStamp kStamp{"Jan 02, 2025 - 03:04:05 pm", "Version 1.0  Build 7  Freeware"};

// Root and b are both sorted, so their children come out in an order that ignores letter case
// (Apple, banana, Cherry; One before Two) rather than in the order they were added.
TEST(EnumNodes, TheMiddleSiblingsChildrenStayUnderIt) {
    Tree t;
    const NodeId root = t.Add(kNoNode, "r", "Root");
    t.SetSorted(root, true);
    t.Add(root, "c", "Cherry");
    const NodeId b = t.Add(root, "b", "banana");
    t.Add(root, "a", "Apple");
    t.SetSorted(b, true);
    t.Add(b, "b2", "Two");
    const NodeId b1 = t.Add(b, "b1", "One");
    t.Add(b1, "b1x", "Deep");
    // The string starts non-empty to show that EnumNodes appends to the text instead of replacing
    // it.
    std::string text = "head";
    reports::EnumNodes(t, root, text, 0);
    // Traced: each node writes its tabs, its text and CRLF. A node with children then adds one
    // CRLF and writes its children one tab deeper. Every list of siblings ends with one extra
    // CRLF. The start node's own text is never written.
    EXPECT_EQ(text,
              "head\r\n"
              "Apple\r\n"
              "banana\r\n"
              "\r\n\tOne\r\n"
              "\r\n\t\tDeep\r\n\r\n"
              "\tTwo\r\n\r\n"
              "Cherry\r\n\r\n");

    std::string leaf;
    // The closing CRLF of a sibling list is written only when there are children, so a leaf adds
    // nothing whatever depth is passed.
    reports::EnumNodes(t, t.Find("a"), leaf, 3);  // no children: nothing
    EXPECT_EQ(leaf, "");

    FakeHost host;
    // With cancel already requested, EnumNodes writes nothing, not even the first child.
    host.SetCancelRequested(true);
    std::string stopped;
    reports::EnumNodes(t, root, stopped, 0, &host);
    EXPECT_EQ(stopped, "");
}

// Dots in the title become blanks and a per-tab suffix plus ".txt" follows. The APIs tab and an
// unknown tab number give an empty name.
TEST(ReportFiles, DefaultNames) {
    const struct {
        const char* title;
        int tab;
        const char* name;
    } cases[] = {
        {"My.App.vbp", reports::kTabRoutines, "My App vbp Called Routines.txt"},
        {"Billing.vbp", reports::kTabProject, "Billing vbp Project Functions.txt"},
        {"Billing.vbp", reports::kTabModules, "Billing vbp Module Definitions.txt"},
        {"Billing.vbp", reports::kTabForms, "Billing vbp Form Definitions.txt"},
        {"G.vbg", reports::kTabClasses, "G vbg Class Definitions.txt"},
        {"Billing.vbp", reports::kTabAPIs, ""},
        {"Billing.vbp", 6, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(reports::DefaultReportFileName(c.title, c.tab), c.name) << c.tab;
}

TEST(ReportFiles, TabTexts) {
    LoadedProject st;
    const NodeId project = st.treProject.Add(kNoNode, "App.vbp", "App.vbp", "project");
    const NodeId modules = st.treProject.Add(project, "App.vbp_Modules", "Modules", "module");
    st.treProject.Add(modules, "App.vbp_a.bas", "a.bas", "module");
    const NodeId root = st.treRoutines.Add(kNoNode, "Routines", " Routines", "calledroutines");
    const NodeId p = st.treRoutines.Add(root, "App.vbp", "App.vbp", "project");
    const NodeId r = st.treRoutines.Add(p, "Go/App.vbp", "Go", "module");
    // CallSiteText gives the site row the padded file field a cross-reference build would use, so
    // the saved text shows that padding.
    st.treRoutines.Add(r, "k", reports::CallSiteText("a.bas", 3), "module");
    reports::DefinitionReports boxes;
    boxes.rtfAPIs.text = "api text";

    // Project tab, traced: stamp line, blank line, "<project> Project Functions", blank line, one
    // more CRLF, then EnumNodes of the project node's children from depth 0.
    EXPECT_EQ(reports::TabSaveText(st, boxes, reports::kTabProject, kStamp),
              "Jan 02, 2025 - 03:04:05 pm - Quillet Version 1.0  Build 7  Freeware\r\n\r\n"
              "App.vbp Project Functions\r\n\r\n"
              "\r\nModules\r\n\r\n\ta.bas\r\n\r\n\r\n");
    // The routines tab enumerates the children of the routines root, so the " Routines" root text
    // is not written. The site row keeps its 45 padding blanks in the saved file.
    EXPECT_EQ(reports::TabSaveText(st, boxes, reports::kTabRoutines, kStamp),
              "Jan 02, 2025 - 03:04:05 pm - Quillet Version 1.0  Build 7  Freeware\r\n\r\n"
              "App.vbp Project Called Routines\r\n\r\n"
              "\r\nApp.vbp\r\n\r\n\tGo\r\n\r\n\t\ta.bas" + std::string(45, ' ') + " - Line     3\r\n\r\n\r\n\r\n");
    // The APIs tab returns the box text exactly as it is, with no stamp and no header.
    EXPECT_EQ(reports::TabSaveText(st, boxes, reports::kTabAPIs, kStamp), "api text");
    // The forms tab, with nothing to show here, gives an empty string rather than a header alone.
    EXPECT_EQ(reports::TabSaveText(st, boxes, reports::kTabForms, kStamp), "");
}

TEST(ReportFiles, SavingReplacesTheFileWholeOrLeavesItAlone) {
    testsupport::TempDir dir;
    const std::string path = dir.file("r.txt");
    testsupport::WriteBytes(path, std::string(500, 'x'));
    // SaveReportText adds a closing CRLF and replaces the whole 500-byte file, so none of the old
    // bytes remain past the new end.
    ASSERT_TRUE(reports::SaveReportText(path, "line 1\r\nline 2"));
    EXPECT_EQ(testsupport::ReadBytes(path), "line 1\r\nline 2\r\n");

    // A folder stands where the file should go: the save fails and changes nothing.
    const std::string folder = dir.file("busy.txt");
    testsupport::WriteBytes(folder + "/inside.txt", "kept");
    std::string why;
    // The path names a folder, so the save fails, fills the reason string, and leaves the folder's
    // content alone.
    EXPECT_FALSE(reports::SaveReportText(folder, "new", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(testsupport::ReadBytes(folder + "/inside.txt"), "kept");
    // A parent folder that does not exist makes the save fail as well.
    EXPECT_FALSE(reports::SaveReportText(dir.path() + "missing/r.txt", "new"));
    int entries = 0;
    // exists() turns each entry into 0 or 1, so this counts what is left in the folder after both
    // failed saves.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
    EXPECT_EQ(entries, 2);  // r.txt and busy.txt: no temporary file left behind
    EXPECT_EQ(testsupport::ReadBytes(path), "line 1\r\nline 2\r\n");
}

}  // namespace
