// The frame window: its menu tree and states, the recent-project list, the colour commands, the
// line-numbering choices, the log viewers and help items, and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <tovcore/clsTovcore.h>

#include "app/core/Settings.h"
#include "app/frame/Swatch.h"
#include "app/services/QtServices.h"
#include "tests/app/support/FrameFixture.h"
#include "tests/app/support/FullDisk.h"
#include "tests/app/support/ToolFixture.h"
#include "tests/support/testsupport.h"

namespace {

using namespace quillet;
using apptest::FrameFixture;
namespace ui = tovcore::ui;

// Every call reaches the one library object the frame itself uses, so the tests can read and seed
// the settings file behind the frame's back and compare versions with the caption.
tovcore::clsTovcore& Lib() { return tovcore::Global(); }

// ---- the menu tree ---------------------------------------------------------------------------

struct MenuRow {
    // The object name of the enclosing menu item, matched against the name the depth-first walk
    // passes down; a bar item has the empty string here.
    const char* parent;  // "" for the menu bar
    const char* name;
    // -1 for a single item; otherwise the item's place in its control array, compared with the
    // action's "Index" property. Gaps such as 5 to 8 in the increment array are simply absent.
    int index;
    // The exact text, ampersands included, so a moved mnemonic fails the test as surely as a
    // changed word.
    const char* caption;
    bool enabled;  // at start, before the tool window and with no log started (a hidden item
                   // reads as disabled)
    bool visible;
};

// Every item in menu order, with its state right after the frame has loaded.
const MenuRow kTree[] = {
    {"", "mnuFile", -1, "&File", true, true},
    {"mnuFile", "mnuNewProject", -1, "New Project", true, true},
    {"mnuFile", "mnuOpenProject", -1, "Open Project", true, true},
    {"mnuFile", "mnuSaveProject", -1, "Save Project", false, true},
    {"mnuFile", "mnuSaveProjectAs", -1, "Save Project As", false, true},
    {"mnuFile", "mnuPrintAll", -1, "&Print All", false, true},
    {"mnuFile", "mnuLineNumberIncrements", -1, "Line Number &Increment", true, true},
    {"mnuLineNumberIncrements", "mnuLineNumberIncrement", 0, "10", true, true},
    {"mnuLineNumberIncrements", "mnuLineNumberIncrement", 1, "20", true, true},
    {"mnuLineNumberIncrements", "mnuLineNumberIncrement", 2, "30", true, true},
    {"mnuLineNumberIncrements", "mnuLineNumberIncrement", 3, "40", true, true},
    {"mnuLineNumberIncrements", "mnuLineNumberIncrement", 4, "50", true, true},
    {"mnuLineNumberIncrements", "mnuLineNumberIncrement", 9, "100", true, true},
    {"mnuFile", "LineNumberResequence", -1, "&Line Number Resequence", true, true},
    {"LineNumberResequence", "mnuLineNumberResequence", 0, "Whole Project", true, true},
    {"LineNumberResequence", "mnuLineNumberResequence", 1, "Module/Form/Class", true, true},
    {"LineNumberResequence", "mnuLineNumberResequence", 2, "Sub/Function", true, true},
    {"mnuFile", "mnuAddLineNumbers", -1, "&Add Line Numbers / Renumber", false, true},
    {"mnuFile", "mnuRemoveLineNumbers", -1, "&Remove Line Numbers", false, true},
    {"mnuFile", "mnuExit", -1, "Exit", true, true},
    {"mnuFile", "mnuSep", -1, "---------- Recent Projects ------------", false, true},
    {"mnuFile", "mnuProjectList", 0, "(none)", false, true},
    {"", "mnuColors", -1, "C&olors", false, false},
    {"mnuColors", "mnuSelectFormColor", -1, "&Form Color", true, true},
    {"mnuColors", "mnuSelectDisplayColor", -1, "&Display Color", true, true},
    {"mnuColors", "mnuButtonTabColor", -1, "&Button and Tab Color", true, true},
    {"mnuColors", "mnuButtonTabTextColor", -1, "Button And Tab Text Color", true, true},
    {"", "mnuView", -1, "&View", true, true},
    {"mnuView", "mnuRefresh", -1, "&Refresh", true, true},
    {"", "mnuSettings", -1, "Se&ttings", true, true},
    {"mnuSettings", "mnuCheckForUpdates", -1, "Check For Updates", true, true},
    {"", "mnurtfpopup", -1, "rtfpopup", false, false},
    {"mnurtfpopup", "mnurtfSearch", -1, "Search", true, true},
    {"mnurtfpopup", "mnurtfCopy", -1, "Copy", true, true},
    {"", "mnuViewLogs", -1, "&Logs", true, true},
    {"mnuViewLogs", "mnuViewDebugLog", -1, "&Debug", false, true},
    {"mnuViewLogs", "mnuViewErrorLog", -1, "&Error", false, true},
    {"mnuViewLogs", "mnuViewLog", -1, "&Log", false, true},
    {"", "mnuHelp", -1, "&Help", true, true},
    {"mnuHelp", "mnuOnlineSupportBoard", -1, "&Online Support Board", false, false},
    {"mnuHelp", "mnuFeedback", -1, "&Feedback", false, false},
    {"mnuHelp", "mnuInformation", -1, "Information", true, true},
    {"mnuHelp", "mnuInstructions", -1, "Instructions", true, true},
    {"mnuHelp", "mnuSubscribetoEmailUpdates", -1, "&Subscribe to Email Updates", false, false},
    {"mnuHelp", "mnuUnsubscribefromEmailUpdates", -1, "&Unsubscribe From Email Updates", false, false},
    {"mnuHelp", "mnuChangeEmailAddress", -1, "&Change Email Address", false, false},
    {"mnuHelp", "mnuInstallerProblems", -1, "Installer Problems", false, false},
    {"mnuHelp", "mnuQuillet", -1, "&Quillet on the Web", false, false},
    {"mnuHelp", "mnuSoftwareUtilities", -1, "Software and Utilities", false, false},
    {"mnuHelp", "mnuSupport", -1, "Software Support", false, false},
    {"mnuHelp", "mnuFennick", -1, "Fennick", false, false},
    {"mnuHelp", "mnuBrindle", -1, "Brindle", false, false},
    {"", "mnuAbout", -1, "A&bout", true, true},
};

// The walk and kTree must agree in count and then row by row, so adding, removing or moving any
// menu item means editing the table in the same order.
TEST(FrameMenus, TreeHasEveryItemInOrderWithItsCaptionAndStartState) {
    FrameFixture f;
    // Walk the menus as they are built: bar items, then each item's sub-items depth first.
    std::vector<std::pair<std::string, const QAction*>> walked;
    // A std::function rather than a plain lambda, because the lambda has to call itself for each
    // submenu.
    std::function<void(const std::string&, const QList<QAction*>&)> walk = [&](const std::string& parent,
                                                                               const QList<QAction*>& actions) {
        for (const QAction* a : actions) {
            walked.emplace_back(parent, a);
            // Depth first: an item's children are listed straight after it and before its next
            // sibling, which is the order kTree is written in.
            if (a->menu()) walk(a->objectName().toStdString(), a->menu()->actions());
        }
    };
    // The walk starts at the bar with an empty parent name, matching the "" parents of the bar
    // rows.
    walk("", f.frame->MenuBar()->actions());
    // ASSERT rather than EXPECT: on a count mismatch the loop below would index kTree past its
    // end.
    ASSERT_EQ(walked.size(), std::size(kTree));
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const MenuRow& row = kTree[i];
        const QAction* a = walked[i].second;
        // Each failure names the row and its index, since several rows share a name such as
        // mnuLineNumberIncrement.
        SCOPED_TRACE(std::string(row.name) + "(" + std::to_string(row.index) + ")");
        EXPECT_EQ(walked[i].first, row.parent);
        EXPECT_EQ(a->objectName().toStdString(), row.name);
        EXPECT_EQ(ui::GetProperty(a, "Index")->toInt(), row.index);
        EXPECT_EQ(a->text().toStdString(), row.caption);
        EXPECT_EQ(a->isEnabled(), row.enabled);
        EXPECT_EQ(a->isVisible(), row.visible);
    }
    // Colors keeps second place on the bar while it is hidden, so showing it later does not move
    // the other bar items.
    EXPECT_EQ(f.frame->MenuBar()->actions().indexOf(f.Item("mnuColors")), 1);
    // The caption carries the library's version string, so the test follows whatever version it is
    // built against.
    EXPECT_EQ(f.frame->Caption().toStdString(), "Quillet - " + Lib().GetVersion());
}

TEST(FrameMenus, EveryItemAndControlHasAnAccessibleName) {
    FrameFixture f;
    // With a tool window the Colors menu is visible, so its four items are checked as well.
    f.Tool();  // the Colors menu shows
    std::vector<std::string> unnamed;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
        // The depth cap bounds the recursion if an accessible tree ever loops back on itself.
        if (!iface || depth > 6) return;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child) continue;
            // Separators carry no name by nature and are the one role let through.
            if (child->role() != QAccessible::Separator && child->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.push_back(child->object() ? child->object()->objectName().toStdString() : "?");
            walk(child, depth + 1);
        }
    };
    // The bar is walked first, then each drop-down menu from its own interface, so items are
    // reached even if the bar's tree does not lead into the open menus.
    walk(QAccessible::queryAccessibleInterface(f.frame->MenuBar()), 0);
    for (QAction* bar : f.frame->MenuBar()->actions())
        if (bar->menu()) walk(QAccessible::queryAccessibleInterface(bar->menu()), 0);
    // Controls on the frame itself are checked one level only, with no walk into their children.
    for (QObject* control : ui::Controls(f.frame))
        if (auto* w = qobject_cast<QWidget*>(control))
            if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.push_back(w->objectName().toStdString());
    EXPECT_TRUE(unnamed.empty()) << testing::PrintToString(unnamed);
}

TEST(FrameMenus, StatesFollowTheToolWindowTheProjectAndBusyWork) {
    FrameFixture f;
    // The fake tool window records each call it receives and lets the test set projectLoaded and
    // busy directly.
    apptest::FakeToolWindow* tool = f.Tool();
    EXPECT_TRUE(f.Item("mnuColors")->isVisible());
    // Save and Save As come on with the tool window alone, while line numbering waits for a loaded
    // project.
    EXPECT_TRUE(f.Item("mnuSaveProject")->isEnabled());
    EXPECT_TRUE(f.Item("mnuSaveProjectAs")->isEnabled());
    EXPECT_FALSE(f.Item("mnuAddLineNumbers")->isEnabled());
    EXPECT_FALSE(f.Item("mnuRemoveLineNumbers")->isEnabled());

    tool->projectLoaded = true;
    // UpdateMenus is called by hand after each flag change, since the fake's flags do not by
    // themselves tell the frame anything.
    f.frame->UpdateMenus();
    EXPECT_TRUE(f.Item("mnuAddLineNumbers")->isEnabled());
    EXPECT_TRUE(f.Item("mnuRemoveLineNumbers")->isEnabled());
    EXPECT_TRUE(f.Item("mnuPrintAll")->isEnabled());

    tool->busy = true;
    f.frame->UpdateMenus();
    // While busy, items from every bar menu go grey, About included, so no second command can
    // start in the middle of one.
    for (const char* name : {"mnuNewProject", "mnuSaveProject", "mnuAddLineNumbers", "mnuRefresh", "mnuAbout"})
        EXPECT_FALSE(f.Item(name)->isEnabled()) << name;
    tool->busy = false;
    f.frame->UpdateMenus();
    EXPECT_TRUE(f.Item("mnuNewProject")->isEnabled());

    f.Click("mnuRemoveLineNumbers");
    f.Click("mnuAddLineNumbers");
    f.Click("mnuPrintAll");
    // Each of these items only forwards to the tool window, and in click order.
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"rtnRemoveLineNumbers", "rtnAddLineNumbers", "rtnPrintAll"}));

    // The tool window goes: the frame is back to its own state.
    delete tool;
    // Deleting the tool window is enough to return the menus to their start state, with no call on
    // the frame in between.
    EXPECT_FALSE(f.Item("mnuColors")->isVisible());
    EXPECT_FALSE(f.Item("mnuSaveProject")->isEnabled());
    EXPECT_FALSE(f.Item("mnuAddLineNumbers")->isEnabled());
}

TEST(FrameMenus, LogItemsAreOnExactlyForTheLogsThatWereStarted) {
    // false leaves Load to the test, so the log file names can be set before the frame reads them.
    FrameFixture f(false);
    testsupport::TempDir dir;
    const std::string debug = dir.file("Quillet.dbg");
    testsupport::WriteBytes(debug, "log\r\n");
    // One log exists, one names a missing file and one is empty: only the file that exists turns
    // its item on.
    f.t.program.state.DebugLogFile = debug;
    f.t.program.state.ErrorLogFile = dir.file("missing.err");
    f.t.program.state.LogFile = "";
    f.frame->Load();
    EXPECT_TRUE(f.Item("mnuViewDebugLog")->isEnabled());
    EXPECT_FALSE(f.Item("mnuViewErrorLog")->isEnabled());
    EXPECT_FALSE(f.Item("mnuViewLog")->isEnabled());

    f.Click("mnuViewDebugLog");
    // The log opens through the launcher in the editor kind, with the exact path that was stored.
    ASSERT_EQ(f.t.fakes.launcher.calls.size(), 1u);
    EXPECT_EQ(f.t.fakes.launcher.calls[0].kind, apptest::FakeLauncher::Kind::Editor);
    EXPECT_EQ(f.t.fakes.launcher.calls[0].target, debug);
}

// ---- line-numbering choices ------------------------------------------------------------------

TEST(LineNumberChoices, AreExclusiveAndTakeTheIncrementFromTheFixedTable) {
    // Without a tool window yet, picks change only the choices, which the first checks show.
    FrameFixture f;
    struct Row {
        int index;
        int increment;
    };
    // Without a tool window a pick is only the choice: no tool project is there to change.
    f.Click("mnuLineNumberIncrement", 1);
    // Increment index 1 gives 20 from the fixed table, and the resequence choice is stored as its
    // index.
    f.Click("mnuLineNumberResequence", 1);
    EXPECT_EQ(f.t.program.state.LineIncrement, 20);
    EXPECT_EQ(f.t.program.state.ResequenceIndex, 1);
    // With no tool project there is nothing to mark changed.
    EXPECT_FALSE(f.t.program.state.ProjectChanged);
    ASSERT_NE(f.Tool(), nullptr);
    // Index 9 maps to 100, which shows the table is keyed by index and not by position in the
    // menu.
    for (const Row& r : {Row{9, 100}, Row{0, 10}, Row{1, 20}, Row{2, 30}, Row{3, 40}, Row{4, 50}}) {
        // Cleared before each pick so every row shows that its own click marks the project
        // changed.
        f.t.program.state.ProjectChanged = false;
        f.Click("mnuLineNumberIncrement", r.index);
        EXPECT_EQ(f.t.program.state.LineIncrementIndex, r.index);
        EXPECT_EQ(f.t.program.state.LineIncrement, r.increment);
        EXPECT_TRUE(f.t.program.state.ProjectChanged);
        // Checking one increment unchecks all five others: the group is exclusive.
        for (int other : {0, 1, 2, 3, 4, 9})
            EXPECT_EQ(f.Item("mnuLineNumberIncrement", other)->isChecked(), other == r.index) << other;
    }
    // A translated caption does not change the increment.
    f.Item("mnuLineNumberIncrement", 9)->SetCaption("Hundert");
    // After the caption reads "Hundert", index 9 still gives 100, so the value never comes from
    // parsing text.
    f.Click("mnuLineNumberIncrement", 9);
    EXPECT_EQ(f.t.program.state.LineIncrement, 100);

    f.Click("mnuLineNumberResequence", 2);
    EXPECT_EQ(f.t.program.state.ResequenceIndex, 2);
    f.Click("mnuLineNumberResequence", 1);
    // Resequence choices are exclusive in the same way as the increments.
    EXPECT_FALSE(f.Item("mnuLineNumberResequence", 2)->isChecked());
    EXPECT_TRUE(f.Item("mnuLineNumberResequence", 1)->isChecked());

    // A stored index that names no item checks the first one.
    f.t.program.state.ProjectChanged = false;
    // No item has index 6, so the first item is checked and 10 stored; setting a stored value this
    // way does not mark the project changed.
    f.frame->SetLineIncrementIndex(6);
    EXPECT_EQ(f.t.program.state.LineIncrementIndex, 0);
    EXPECT_EQ(f.t.program.state.LineIncrement, 10);
    EXPECT_TRUE(f.Item("mnuLineNumberIncrement", 0)->isChecked());
    EXPECT_FALSE(f.t.program.state.ProjectChanged);
}

// ---- recent projects -------------------------------------------------------------------------

std::vector<std::string> Stored(const std::string& ini) {
    // Reads Project1 to Project60 and drops empty keys, giving "n=path" strings that show both
    // order and numbering.
    std::vector<std::string> out;
    // 60 reaches past the clamp of 50, so stray keys written beyond the maximum would still show
    // up here.
    for (int n = 1; n <= 60; ++n) {
        const std::string v = Lib().GetIniString("Projects", "Project" + std::to_string(n), "", ini);
        if (!v.empty()) out.push_back(std::to_string(n) + "=" + v);
    }
    return out;
}

TEST(RecentProjects, AreReadSkippingGapsUpToTheMaximumAndRewrittenWithTheCurrentFirst) {
    using V = std::vector<std::string>;
    struct Row {
        const char* name;
        const char* max;
        // Entry i is written as key Project(i+1); an empty entry is left out to make a numbering
        // gap.
        V stored;  // Project1.. values, "" for a gap
        const char* opened;
        V shownAtLoad;
        V storedAfter;
    };
    // ThreeOfFive shows the first three and, opening /c.qlp, stores c, a, b: the current project
    // moves to the head and the rest keep their order behind it.
    const Row rows[] = {
        {"ThreeOfFive", "3", {"/a.qlp", "/b.qlp", "/c.qlp", "/d.qlp", "/e.qlp"}, "/c.qlp",
         {"/a.qlp", "/b.qlp", "/c.qlp"}, {"1=/c.qlp", "2=/a.qlp", "3=/b.qlp"}},
        {"GapFirst", "10", {"", "/b.qlp"}, "/n.qlp", {"/b.qlp"}, {"1=/n.qlp", "2=/b.qlp"}},
        {"LetterCaseIsAnotherEntry", "10", {"/p/A.qlp", "/p/b.qlp"}, "/p/a.qlp", {"/p/A.qlp", "/p/b.qlp"},
         {"1=/p/a.qlp", "2=/p/A.qlp", "3=/p/b.qlp"}},
        {"MaximumClampedTo50", "9999", {"/a.qlp"}, "/b.qlp", {"/a.qlp"}, {"1=/b.qlp", "2=/a.qlp"}},
        {"NegativeMaximumKeepsNone", "-4", {"/a.qlp"}, "/b.qlp", {}, {}},
        {"MaximumNotANumberIsTen", "many", {"/a.qlp"}, "/b.qlp", {"/a.qlp"}, {"1=/b.qlp", "2=/a.qlp"}},
    };
    // Each row gets a fresh fixture so no row's settings file or menu reaches the next.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FrameFixture f(false);
        const std::string& ini = f.t.program.state.IniFileName;
        Lib().WriteIniSection("Projects", "", ini);
        Lib().WriteIniString("Projects", "RecentProjectMax", r.max, ini);
        for (std::size_t i = 0; i < r.stored.size(); ++i)
            if (!r.stored[i].empty()) Lib().WriteIniString("Projects", "Project" + std::to_string(i + 1), r.stored[i], ini);
        // Loading reads the list, skipping gaps and stopping at the maximum.
        f.frame->Load();
        // In GapFirst, Project1 is empty, so /b.qlp is the first entry shown.
        EXPECT_EQ(f.frame->RecentProjects(), r.shownAtLoad);
        f.t.program.state.ProjectFileName = r.opened;
        // Rewrites the stored list with ProjectFileName first; in LetterCaseIsAnotherEntry
        // /p/a.qlp and /p/A.qlp are kept as two entries because the comparison is case-sensitive.
        f.frame->ProcessMenuList();
        EXPECT_EQ(Stored(ini), r.storedAfter);
        // 9999 is clamped to 50, "-4" keeps nothing and writes nothing, and "many" falls back to
        // 10.
        EXPECT_LE(f.frame->RecentProjectMax(), 50);
    }
}

TEST(RecentProjects, EmptyListShowsOneDisabledItemThatDoesNothing) {
    FrameFixture f;
    const std::string& ini = f.t.program.state.IniFileName;
    // A fresh settings file is given a maximum of 10.
    EXPECT_EQ(Lib().GetIniString("Projects", "RecentProjectMax", "", ini), "10");
    ui::Menu* item = f.Item("mnuProjectList", 0);
    EXPECT_FALSE(item->isEnabled());
    // The click handler is called directly, going around the disabled item, and still makes no
    // tool window and shows no message.
    f.frame->mnuProjectList_Click(0);
    EXPECT_TRUE(apptest::FakeToolWindow::Made().empty());
    EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());
}

TEST(RecentProjects, ChoosingOneSavesTheCurrentProjectFirstThenOpensItAtTheHead) {
    testsupport::TempDir dir;
    // The ampersand in the second name tests how a path is turned into menu text.
    const std::string a = dir.file("a.qlp"), b = dir.file("b & c.qlp");
    testsupport::WriteBytes(a, "");
    testsupport::WriteBytes(b, "");
    FrameFixture f(false);
    const std::string& ini = f.t.program.state.IniFileName;
    Lib().WriteIniString("Projects", "Project1", a, ini);
    Lib().WriteIniString("Projects", "Project2", b, ini);
    f.frame->Load();
    // The ampersand is doubled in the item text so it is shown literally and not taken as a
    // mnemonic.
    EXPECT_EQ(f.Item("mnuProjectList", 1)->text().toStdString(), dir.path() + "b && c.qlp");

    // Item 1 is the second entry, b.
    f.Click("mnuProjectList", 1);
    ASSERT_FALSE(apptest::FakeToolWindow::Made().empty());
    EXPECT_EQ(apptest::FakeToolWindow::Made()[0]->calls,
              (std::vector<std::string>{"SaveProjectInformation(true)", "GetProjectInformation(2)"}));
    EXPECT_EQ(f.t.program.state.ProjectFileName, b);
    // The opened project moves to the head, and a drops behind it.
    EXPECT_EQ(f.frame->RecentProjects(), (std::vector<std::string>{b, a}));
}

TEST(RecentProjects, AMissingFileIsOfferedForRemovalAndNeverCreated) {
    testsupport::TempDir dir;
    // gone is only a path and no file is written there; kept is a real file.
    const std::string gone = dir.path() + "gone.qlp", kept = dir.file("kept.qlp");
    testsupport::WriteBytes(kept, "");
    // The same missing entry is tried with No and with Yes, each in a fresh fixture.
    for (std::int32_t answer : {kNo, kYes}) {
        SCOPED_TRACE(answer);
        FrameFixture f(false);
        const std::string& ini = f.t.program.state.IniFileName;
        Lib().WriteIniSection("Projects", "", ini);
        Lib().WriteIniString("Projects", "Project1", gone, ini);
        Lib().WriteIniString("Projects", "Project2", kept, ini);
        f.frame->Load();
        f.t.program.state.ProjectFileName = kept;
        f.t.fakes.messageBox.answers = {answer};
        // Item 0 is the missing file.
        f.Click("mnuProjectList", 0);
        ASSERT_EQ(f.t.fakes.messageBox.shown.size(), 1u);
        // The question names the missing path.
        EXPECT_NE(f.t.fakes.messageBox.shown[0].prompt.find(gone), std::string::npos);
        // Whatever the answer, the missing file is not created.
        EXPECT_FALSE(testsupport::PathExists(gone));
        EXPECT_TRUE(apptest::FakeToolWindow::Made().empty());
        // The current project stays open: picking a missing file opens nothing.
        EXPECT_EQ(f.t.program.state.ProjectFileName, kept);
        if (answer == kYes) {
            // Yes removes the entry from both the menu and the stored keys, and the rest are
            // renumbered from 1.
            EXPECT_EQ(f.frame->RecentProjects(), std::vector<std::string>{kept});
            EXPECT_EQ(Stored(ini), std::vector<std::string>{"1=" + kept});
        } else {
            // No leaves the list untouched.
            EXPECT_EQ(f.frame->RecentProjects(), (std::vector<std::string>{gone, kept}));
        }
    }
}

// ---- file commands ---------------------------------------------------------------------------

TEST(FileCommands, SaveAsCancelledKeepsTheProjectAndChosenWritesTheNewFile) {
    FrameFixture f;
    apptest::FakeToolWindow* tool = f.Tool();
    f.t.program.state.ProjectFileName = "/p/old.qlp";
    // An empty browse result stands for a cancelled dialog.
    tool->browseResult = "";
    f.Click("mnuSaveProjectAs");
    EXPECT_EQ(f.t.program.state.ProjectFileName, "/p/old.qlp");
    // Cancelling browses and then stops, without saving or changing the project name.
    EXPECT_EQ(tool->calls, std::vector<std::string>{"DialogProjectBrowse(3,save)"});

    tool->calls.clear();
    tool->browseResult = "/p/new.qlp";
    // Cleared so the check below shows that Save As sets it.
    f.t.program.state.ProjectChanged = false;
    f.Click("mnuSaveProjectAs");
    EXPECT_EQ(f.t.program.state.ProjectFileName, "/p/new.qlp");
    EXPECT_TRUE(f.t.program.state.ProjectChanged);  // so the save writes the new file
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"DialogProjectBrowse(3,save)", "SaveProjectInformation(true)"}));
    // The new file goes to the head of the recent list.
    EXPECT_EQ(f.frame->RecentProjects().front(), "/p/new.qlp");

    tool->calls.clear();
    f.Click("mnuSaveProject");
    // Plain Save skips the browse.
    EXPECT_EQ(tool->calls, std::vector<std::string>{"SaveProjectInformation(true)"});
}

TEST(FileCommands, NewAndOpenMakeTheToolWindowOnceInsideTheFrame) {
    FrameFixture f;
    f.Click("mnuNewProject");
    f.Click("mnuOpenProject");
    // Open after New reuses the tool window New made: only one is ever made.
    ASSERT_EQ(apptest::FakeToolWindow::Made().size(), 1u);
    apptest::FakeToolWindow* tool = apptest::FakeToolWindow::Made()[0];
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"NewProjectInformation", "OpenQuilletProject"}));
    // The tool window is embedded in the frame's client area, not a top-level window of its own.
    EXPECT_EQ(tool->parentWidget(), f.frame->ClientArea());
    EXPECT_FALSE(tool->isWindow());
}

TEST(SettingsCommands, CheckForUpdatesTogglesTheSwitchAndWritesItEachTime) {
    FrameFixture f;
    const std::string& ini = f.t.program.state.IniFileName;
    const bool first = f.t.program.state.CheckForUpdates;
    f.Click("mnuCheckForUpdates");
    // Each click flips the switch, the check mark and the stored "True"/"False" together.
    EXPECT_EQ(f.t.program.state.CheckForUpdates, !first);
    EXPECT_EQ(f.Item("mnuCheckForUpdates")->isChecked(), !first);
    EXPECT_EQ(Lib().GetIniString("Quillet", "CheckForUpdates", "", ini), first ? "False" : "True");
    f.Click("mnuCheckForUpdates");
    EXPECT_EQ(f.t.program.state.CheckForUpdates, first);
    EXPECT_EQ(Lib().GetIniString("Quillet", "CheckForUpdates", "", ini), first ? "True" : "False");
}

// A settings command whose write did not reach the disk says so, with the reason: Check For
// Updates (which only acts at the next start) stays as it was; a colour paints this session.
TEST(SettingsCommands, AWriteThatFailsIsSaidWithItsReason) {
    struct Row {
        const char* name;
        // Sets up a failing write for the settings file and returns an object that keeps it
        // failing while held; the read-only case returns nullptr because the file permissions do
        // that job.
        std::function<std::unique_ptr<apptest::FullDisk>(const std::string& ini)> fail;
        std::string reason;
    };
    const Row rows[] = {
        {"a full disk", [](const std::string&) { return std::make_unique<apptest::FullDisk>(); },
         std::string("could not be written (") + apptest::kFullDiskReason + ")"},
        {"a read-only settings file",
         [](const std::string& ini) {
             // Owner read only, so the next write to the file fails.
             std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
             return nullptr;
         },
         "is read-only"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FrameFixture f;
        const std::string& ini = f.t.program.state.IniFileName;
        const bool first = f.t.program.state.CheckForUpdates;
        const std::string stored = Lib().GetIniString("Quillet", "CheckForUpdates", "", ini);
        {
            // Held only inside these braces, so the full-disk state covers both clicks and ends
            // before the checks.
            const auto failing = r.fail(ini);
            f.Click("mnuCheckForUpdates");
            // The colour result is queued before the click that opens the colour dialog.
            f.t.fakes.dialogs.colorResults = {0x00FF00};
            f.Click("mnuSelectFormColor");
        }
        // Write permission is restored so the fixture and the reads below can use the file again.
        std::filesystem::permissions(ini, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The failed write rolls Check For Updates back in memory and in its check mark.
        EXPECT_EQ(f.t.program.state.CheckForUpdates, first);
        EXPECT_EQ(f.Item("mnuCheckForUpdates")->isChecked(), first);
        EXPECT_EQ(Lib().GetIniString("Quillet", "CheckForUpdates", "", ini), stored);
        // The colour, by contrast, is kept for this session even though it was not stored.
        EXPECT_EQ(f.t.program.state.colors.FormColor, 0x00FF00);
        const auto prompts = f.t.fakes.messageBox.Prompts();
        // One message for each command, in click order, each giving the file path and the reason.
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[0], "Check For Updates could not be saved: the settings file " + ini + " " + r.reason +
                                  ".\n\nIt stays as it was.");
        EXPECT_EQ(prompts[1], "The Form colour could not be saved: the settings file " + ini + " " + r.reason +
                                  ".\n\nIt is used until Quillet closes.");
    }
}

TEST(HelpCommands, InstructionsOpenTheShippedDocumentOrSayItIsMissing) {
    FrameFixture f;
    // The document is looked for in the program folder; the path is built by plain concatenation,
    // so ProgramFolder is expected to end in a separator.
    const std::string pdf = f.t.program.state.ProgramFolder + "Quillet_Instructions.pdf";
    f.Click("mnuInstructions");
    // A missing document is reported and nothing is launched.
    EXPECT_EQ(f.t.fakes.messageBox.Prompts(), std::vector<std::string>{pdf + " File not found"});
    EXPECT_TRUE(f.t.fakes.launcher.calls.empty());

    testsupport::WriteBytes(pdf, "%PDF-1.4\n");
    // The file now exists but the launcher reports failure, which gives a second message.
    f.t.fakes.launcher.succeed = false;
    f.Click("mnuInstructions");
    ASSERT_EQ(f.t.fakes.launcher.calls.size(), 1u);
    EXPECT_EQ(f.t.fakes.launcher.calls[0].kind, apptest::FakeLauncher::Kind::Document);
    EXPECT_EQ(f.t.fakes.launcher.calls[0].target, pdf);
    EXPECT_EQ(f.t.fakes.messageBox.Prompts().back(), "No application is associated with this file type.");
}

// ---- colours -----------------------------------------------------------------------------------

QColor SwatchCentre(const QAction* item) {
    // The 16 by 16 icon is sampled at its centre, (8, 8).
    return item->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
}

TEST(ColorCommands, StoreTheChosenDecimalAndRepaintTheSwatch) {
    struct Row {
        const char* item;
        const char* key;
        // A pointer to member lets one loop check a different field of the colour scheme for each
        // row.
        std::int32_t ColorScheme::*field;
        std::int32_t chosen;
        const char* title;
    };
    const Row rows[] = {
        {"mnuSelectFormColor", "FormColor", &ColorScheme::FormColor, 0x0000FF, "Select Form Color"},
        {"mnuSelectDisplayColor", "DisplayColor", &ColorScheme::DisplayColor, 0x00FF00, "Select DisplayColor Color"},
        {"mnuButtonTabColor", "ButtonTabColor", &ColorScheme::ButtonTabColor, 0xFF0000,
         "Select Button and Tab Color"},
        {"mnuButtonTabTextColor", "ButtonTabTextColor", &ColorScheme::ButtonTabTextColor, 0x123456,
         "Select Button and Tab Text Color"},
    };
    FrameFixture f;
    apptest::FakeToolWindow* tool = f.Tool();
    const std::string& ini = f.t.program.state.IniFileName;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        f.t.fakes.dialogs.colorResults = {r.chosen};
        f.Click(r.item);
        // The chosen value lands in the scheme field the row names.
        EXPECT_EQ(f.t.program.state.colors.*r.field, r.chosen);
        // Stored as a decimal string: 0x0000FF is written as "255".
        EXPECT_EQ(Lib().GetIniString("Quillet", r.key, "", ini), std::to_string(r.chosen));
        EXPECT_EQ(f.t.fakes.dialogs.requests.back().title, r.title);
        // The swatch agrees both with the library's colour conversion and with SwatchPixmap drawn
        // directly from the same value.
        EXPECT_EQ(SwatchCentre(f.Item(r.item)), ui::ToQColor(r.chosen));
        EXPECT_EQ(SwatchCentre(f.Item(r.item)).rgb(), SwatchPixmap(r.chosen).toImage().pixelColor(8, 8).rgb());
    }
    // Across all four picks the tool window gets a single ChangeLabelBackColor call.
    EXPECT_EQ(tool->calls, std::vector<std::string>{"ChangeLabelBackColor"});

    // Cancelled: the colour stays, and is written again unchanged.
    Lib().WriteIniString("Quillet", "FormColor", "1", ini);
    // The result queue is now empty, so the dialog counts as cancelled: FormColor stays 0x0000FF
    // and "255" is written back over the "1" seeded above.
    f.Click("mnuSelectFormColor");
    EXPECT_EQ(f.t.program.state.colors.FormColor, 0x0000FF);
    EXPECT_EQ(Lib().GetIniString("Quillet", "FormColor", "", ini), "255");
}

TEST(ColorCommands, SchemeIsReadAtLoadWithDefaultsForHandEditedValues) {
    FrameFixture f(false);
    const std::string& ini = f.t.program.state.IniFileName;
    // FormColor 255 comes out as a red swatch, so the low byte of the stored value holds the red
    // part.
    Lib().WriteIniString("Quillet", "FormColor", "255", ini);
    // A value that is not a number falls back to the default, 8454143 (0x80FFFF), shown as the
    // colour (0xFF, 0xFF, 0x80).
    Lib().WriteIniString("Quillet", "DisplayColor", "yellow", ini);
    f.frame->Load();
    EXPECT_EQ(f.t.program.state.colors.FormColor, 255);
    EXPECT_EQ(f.t.program.state.colors.DisplayColor, 8454143);
    // ButtonTabColor is not in the file at all and takes its default too.
    EXPECT_EQ(f.t.program.state.colors.ButtonTabColor, 32896);
    EXPECT_EQ(SwatchCentre(f.Item("mnuSelectFormColor")), QColor(255, 0, 0));
    EXPECT_EQ(SwatchCentre(f.Item("mnuSelectDisplayColor")), QColor(0xFF, 0xFF, 0x80));
}

TEST(FrameActivate, ANewDisplayModeIsReportedOnce) {
    FrameFixture f;
    // The fake screen reports a changed display mode.
    f.t.fakes.screen.changed = true;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(f.frame, &activate);
    // A second activation finds nothing new, so the message is shown once and not twice.
    QCoreApplication::sendEvent(f.frame, &activate);
    EXPECT_EQ(f.t.fakes.messageBox.Prompts(), std::vector<std::string>{"Resolution Has Changed"});
}

// A window that offers the operation View > Refresh calls.
class ResizingWindow : public tovcore::ui::Form {
    Q_OBJECT
public:
    // The window adds itself to the program's window list under the Tag that Refresh sees.
    explicit ResizingWindow(quillet::Program& program) : Form("frmResizing") {
        setProperty("Tag", "frmResizing");
        program.forms.Add(this);
    }
    // Q_INVOKABLE puts ResizeForm in the meta-object, where a call by name can find it.
    Q_INVOKABLE void ResizeForm() { ++resizes; }
    int resizes = 0;
};

// Qt's warnings while the object lives.
struct QtWarnings {
    // Static because the handler is a lambda without captures, which becomes a plain function
    // pointer and has no other way to reach the list.
    static inline std::vector<std::string>* seen = nullptr;
    std::vector<std::string> list;
    // The handler that was installed before, put back by the destructor.
    QtMessageHandler previous;
    QtWarnings() {
        seen = &list;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Only warnings and critical messages are kept; other kinds are dropped and not passed
            // on to the previous handler.
            if (type == QtWarningMsg || type == QtCriticalMsg) seen->push_back(text.toStdString());
        });
    }
    ~QtWarnings() {
        qInstallMessageHandler(previous);
        // Cleared so a stray message after destruction does not write through a dangling pointer.
        seen = nullptr;
    }
};

// Refresh asks every shown window but the frame to lay itself out again, twice; a window that has
// no such operation is passed over without a word on standard error.
TEST(ViewRefresh, CallsTheWindowsThatOfferItAndWarnsAboutNone) {
    apptest::FramedTool f;
    // Makes a project on a group file, so the tool window here is a real one and is shown.
    f.NewProjectOnGroup(f.dir.path() + "Group.qlp");
    ASSERT_NE(f.Tool(), nullptr);
    ASSERT_TRUE(f.Tool()->isVisible());
    // Both windows are in the window list, but only one is ever shown.
    ResizingWindow shown(f.t.program), hidden(f.t.program);
    shown.show();
    // Installed after setup, so only messages from the Refresh click are seen.
    QtWarnings warnings;
    f.Click("mnuRefresh");
    // gtest streams the message, front() included, only when the expectation fails, that is, when
    // the list is not empty.
    EXPECT_TRUE(warnings.list.empty()) << warnings.list.front();
    // Two layouts for one click; the hidden window gets none.
    EXPECT_EQ(shown.resizes, 2);
    EXPECT_EQ(hidden.resizes, 0);
}

// ---- closing ---------------------------------------------------------------------------------

struct CloseRow {
    const char* name;
    bool changed;
    // The message box answer queued for the save question.
    std::int32_t answer;
    // Whether Unload reports the frame as closed.
    bool closes;
};

// Lets gtest print a row by its name when a case fails.
void PrintTo(const CloseRow& r, std::ostream* os) { *os << r.name; }

class FrameClose : public ::testing::TestWithParam<CloseRow> {};

TEST_P(FrameClose, AsksAboutAChangedProjectAndClosesOnlyAsAnswered) {
    const CloseRow& r = GetParam();
    FrameFixture f;
    // A QPointer becomes null when the tool window is destroyed, which the checks below rely on.
    QPointer<apptest::FakeToolWindow> tool = f.Tool();
    f.t.program.state.ProjectChanged = r.changed;
    f.t.fakes.messageBox.answers = {r.answer};
    // Unload returns whether the frame went ahead and closed.
    const bool closed = f.frame->Unload();
    // Events queued by the close are processed before the tool window is checked.
    apptest::ProcessEvents();
    EXPECT_EQ(closed, r.closes);
    // The question is asked only for a changed project.
    EXPECT_EQ(f.t.fakes.messageBox.shown.size(), r.changed ? 1u : 0u);
    if (r.closes) {
        EXPECT_TRUE(tool.isNull());
    } else {
        ASSERT_FALSE(tool.isNull());
        // A close that is called off leaves the tool window in the program's window list and the
        // frame shown.
        EXPECT_TRUE(f.t.program.forms.Contains(tool));
        EXPECT_TRUE(f.frame->isVisible());
    }
}

// The last argument names each instance after its row, as in FrameClose/Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, FrameClose,
                         ::testing::Values(CloseRow{"Unchanged", false, kYes, true},
                                           CloseRow{"Yes", true, kYes, true},
                                           CloseRow{"No", true, kNo, true},
                                           CloseRow{"Cancel", true, kCancel, false},
                                           CloseRow{"Dismissed", true, kAnswerNone, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClose, YesSavesTheProjectAsTheToolWindowUnloadsAndNoSavesNothing) {
    for (std::int32_t answer : {kYes, kNo}) {
        FrameFixture f;
        apptest::FakeToolWindow* tool = f.Tool();
        f.t.program.state.ProjectChanged = true;
        f.t.fakes.messageBox.answers = {answer};
        bool saved = false;
        // Reads the fake's flag at the moment the tool window unloads, so Yes must have saved by
        // then.
        QObject::connect(tool, &ui::Form::FormUnload, [&](int&) { saved = tool->savedOnUnload; });
        EXPECT_TRUE(f.frame->Unload());
        EXPECT_EQ(saved, answer == kYes);
        apptest::ProcessEvents();
    }
}

TEST(FrameClose, DuringALongOperationCancelsItAndClosesOnlyAfterItHasUnwound) {
    FrameFixture f;
    QPointer<apptest::FakeToolWindow> tool = f.Tool();
    tool->busy = true;
    // While the tool window is busy, Unload refuses, asks the running work to cancel and marks the
    // close as pending.
    EXPECT_FALSE(f.frame->Unload());
    EXPECT_TRUE(f.t.program.state.CancelRequested);
    EXPECT_TRUE(f.frame->ClosePending());
    apptest::ProcessEvents();
    // Events run, yet the frame stays up while the work is still busy.
    EXPECT_TRUE(f.frame->isVisible());  // still running: nothing closes meanwhile

    // The operation unwinds and gives the controls back.
    tool->busy = false;
    // Giving the controls back is the sign that the work has unwound, and it carries the pending
    // close forward.
    f.frame->SetControlsEnabled(true);
    // The frame still exists right after the call: the close is not done from inside it.
    EXPECT_FALSE(f.frame.isNull());  // not in the middle of the call
    apptest::ProcessEvents();
    // After events run, the frame is either gone or hidden, and the tool window has been
    // destroyed.
    EXPECT_TRUE(f.frame.isNull() || !f.frame->isVisible());
    EXPECT_TRUE(tool.isNull());
}

// ---- with the real dialogs, answered as a user would -------------------------------------------

TEST(RealDialogs, AColourChosenInTheColourDialogIsStored) {
    FrameFixture f;
    f.Tool();
    // The real dialog service takes the place of the fake for this test.
    QtDialogs dialogs;
    f.t.program.services.dialogs = &dialogs;
    // When a colour dialog appears, it is given a colour and accepted just as a user would.
    apptest::WhenShown([](QWidget* w) { return qobject_cast<QColorDialog*>(w) != nullptr; },
                       [](QWidget* w) {
                           auto* dialog = qobject_cast<QColorDialog*>(w);
                           dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
                           dialog->accept();
                       });
    f.Click("mnuSelectDisplayColor");
    // (0x12, 0x34, 0x56) is stored with red in the low byte, giving 0x563412, which is 5649426 in
    // decimal.
    EXPECT_EQ(f.t.program.state.colors.DisplayColor, 0x563412);
    EXPECT_EQ(Lib().GetIniString("Quillet", "DisplayColor", "", f.t.program.state.IniFileName), "5649426");
}

TEST(RealDialogs, TheCloseQuestionInTheLibrarysMessageBoxAnsweredNo) {
    FrameFixture f;
    QPointer<apptest::FakeToolWindow> tool = f.Tool();
    // The library's own message box takes the place of the fake.
    QtMessageBox box;
    f.t.program.services.messageBox = &box;
    f.t.program.state.ProjectChanged = true;
    QString prompt;
    apptest::WhenShown([](QWidget* w) { return w->objectName() == "frmMsgBox"; },
                       [&prompt](QWidget* w) {
                           // Reads the question from Label1 and presses the button whose text is
                           // "&No".
                           for (QObject* c : ui::Controls(w)) {
                               if (c->objectName() == "Label1") prompt = ui::GetProperty(c, "Caption")->toString();
                               if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->text() == "&No") b->click();
                           }
                       });
    EXPECT_TRUE(f.frame->Unload());
    EXPECT_EQ(prompt, "Do you want to save this project?");
    // Answering No drops the changes: the project is no longer marked changed and the close goes
    // ahead.
    EXPECT_FALSE(f.t.program.state.ProjectChanged);
    apptest::ProcessEvents();
    EXPECT_TRUE(tool.isNull());
}

TEST(FrameClose, UnloadsEveryOtherWindow) {
    FrameFixture f;
    // A window the frame did not make, registered in the program's list only.
    QPointer<ui::Form> help = new ui::Form("frmHelp");
    help->SetTag("frmHelp");
    f.t.program.forms.Add(help);
    EXPECT_TRUE(f.frame->Unload());
    apptest::ProcessEvents();
    // Closing the frame unloads every registered window, this one included.
    EXPECT_TRUE(help.isNull());
}

}  // namespace

#include "frame_test.moc"
