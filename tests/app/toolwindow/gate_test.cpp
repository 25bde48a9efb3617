// One command of the windows at a time. While a message box or dialog of the program shows, a
// screen reader (the accessibility interface) can still press every menu item of the frame and
// every button, check box and page tab of the tool window; each such command is refused quietly,
// and only a close waits (it follows once the box has returned). The box's answer is kept, no
// window is deleted while anything is on the stack, and the sanitizer build finds no use of a
// window after it went.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include <QAbstractButton>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/core/Program.h"
#include "app/secondary/frmHelp.h"
#include "app/toolwindow/SnippetPanel.h"
#include "tests/app/support/Presses.h"
#include "tests/app/support/ToolFixture.h"

namespace {

using apptest::FakeDialogs;
using apptest::FramedTool;
using apptest::PressThroughAccessibility;
using apptest::RunTheModalLoop;
using quillet::toolwindow::frmQuillet;

constexpr const char* kMainProc = "Main.vbp_modMain.bas_Main_Sub_3";

// What a command could have changed: what the services were asked, the windows, the program's
// state, the tool window's controls and the frame's check marks.
struct Snapshot {
    std::size_t boxes = 0, dialogs = 0, launches = 0;
    int printerDialogs = 0;
    std::vector<QObject*> forms;
    std::string projectFile;
    bool projectChanged = false, checkForUpdates = false;
    int increment = 0, resequence = 0;
    std::vector<std::int32_t> colors;
    std::vector<std::string> logs;
    int tab = -1;
    std::vector<int> logBoxes;
    std::vector<std::string> pre, post;
    std::vector<bool> frameChecks;

    bool operator==(const Snapshot&) const = default;
};

// What differs between two snapshots, for a failure message.
std::string Differences(const Snapshot& a, const Snapshot& b) {
    std::string out;
    auto note = [&out](bool same, const char* what) {
        if (!same) out += std::string(out.empty() ? "" : ", ") + what;
    };
    note(a.boxes == b.boxes, "a message box");
    note(a.dialogs == b.dialogs, "a dialog");
    note(a.launches == b.launches, "a program or document started");
    note(a.printerDialogs == b.printerDialogs, "a printer dialog");
    note(a.forms == b.forms, "the loaded windows");
    note(a.projectFile == b.projectFile && a.projectChanged == b.projectChanged, "the tool project");
    note(a.checkForUpdates == b.checkForUpdates, "Check For Updates");
    note(a.increment == b.increment && a.resequence == b.resequence, "the line-numbering choice");
    note(a.colors == b.colors, "the colours");
    note(a.logs == b.logs && a.logBoxes == b.logBoxes, "the logs");
    note(a.tab == b.tab, "the report tab");
    note(a.pre == b.pre && a.post == b.post, "the snippet choice");
    note(a.frameChecks == b.frameChecks, "the frame's check marks");
    return out;
}

Snapshot Take(FramedTool& f) {
    Snapshot s;
    const auto& fakes = f.t.fakes;
    s.boxes = fakes.messageBox.shown.size();
    s.dialogs = fakes.dialogs.requests.size();
    s.launches = fakes.launcher.calls.size();
    s.printerDialogs = fakes.printing.dialogs;
    for (auto* form : f.t.program.forms.List()) s.forms.push_back(form);
    const quillet::ProgramState& st = f.t.program.state;
    s.projectFile = st.ProjectFileName;
    s.projectChanged = st.ProjectChanged;
    s.checkForUpdates = st.CheckForUpdates;
    s.increment = st.LineIncrementIndex;
    s.resequence = st.ResequenceIndex;
    s.colors = {st.colors.FormColor, st.colors.DisplayColor, st.colors.ButtonTabColor, st.colors.ButtonTabTextColor};
    s.logs = {st.LogFile, st.DebugLogFile, st.ErrorLogFile};
    if (frmQuillet* tool = f.Tool()) {
        s.tab = tool->SSTab1()->Tab();
        for (int i = 0; i < 3; ++i) s.logBoxes.push_back(tool->chkLog(i)->Value());
        s.pre = tool->PrePanel()->Selected();
        s.post = tool->PostPanel()->Selected();
    }
    for (QAction* a : f.frame->findChildren<QAction*>())
        if (a->isCheckable()) s.frameChecks.push_back(a->isChecked());
    return s;
}

// One kind of box or dialog: how the program comes to show it, how a test knows it is the one, and
// what its answer must have done once it has returned.
struct Shown {
    const char* name;
    std::function<void(FramedTool&)> prepare;  // before: what makes the box come, its answer queued
    std::function<void(FramedTool&)> open;     // the user's step that shows it
    enum class Kind { Box, Dialog, Printer } kind;
    std::function<bool(FramedTool&, const std::string& what)> isIt;  // the box's prompt, the dialog's title
    std::function<void(FramedTool&)> answered;  // right after `open` returned: the answer took effect
};

void PrintTo(const Shown& shown, std::ostream* os) { *os << shown.name; }

void ClickButton(FramedTool& f, const char* name) { f.Tool()->Button(name)->click(); }

std::vector<Shown> Boxes() {
    using K = Shown::Kind;
    const auto title = [](const char* t) {
        return [t](FramedTool&, const std::string& what) { return what == t; };
    };
    const auto startsWith = [](const char* t) {
        return [t](FramedTool&, const std::string& what) { return what.rfind(t, 0) == 0; };
    };
    return {
        {"the save question",
         [](FramedTool& f) {
             f.Tool()->PrePanel()->Combo()->setEditText("Trace");
             ClickButton(f, "cmdAddPreCodecbo");
         },
         [](FramedTool& f) { f.frame->close(); }, K::Box, title("Do you want to save this project?"),
         [](FramedTool& f) {
             // Yes: saved (the close goes on once everything has returned).
             EXPECT_NE(f.Read("Gate.qlp").find("CodeType1=Trace\r\n"), std::string::npos) << f.Read("Gate.qlp");
         }},
        {"Save Project As",
         [](FramedTool& f) { f.t.fakes.dialogs.saveResults.push_back(f.dir.path() + "Other.qlp"); },
         [](FramedTool& f) { f.frame->MenuItem("mnuSaveProjectAs")->trigger(); }, K::Dialog, title("Save Project As"),
         [](FramedTool& f) {
             EXPECT_EQ(f.t.program.state.ProjectFileName, f.dir.path() + "Other.qlp");
             EXPECT_NE(f.Read("Other.qlp").find("ProjectName="), std::string::npos);
         }},
        {"the viewer's failure box", [](FramedTool& f) { std::remove((f.dir.path() + "modMain.bas").c_str()); },
         [](FramedTool& f) { f.Tool()->treProject_NodeClick(f.Tool()->State().treProject.Find(kMainProc)); }, K::Box,
         startsWith("File Not Found - "),
         [](FramedTool& f) { EXPECT_EQ(f.t.program.forms.FindByTag("frmView"), nullptr); }},
        {"Help's failure box",
         [](FramedTool& f) { std::remove((f.t.program.state.ProgramFolder + "Instructions.html").c_str()); },
         [](FramedTool& f) { f.frame->MenuItem("mnuInformation")->trigger(); }, K::Box,
         [](FramedTool& f, const std::string& what) {
             return what == " " + f.t.program.state.ProgramFolder + "Instructions.html";
         },
         [](FramedTool& f) { EXPECT_EQ(f.t.program.forms.FindByTag("frmHelp"), nullptr); }},
        {"the elapsed-time box of a load", [](FramedTool& f) { f.t.fakes.dialogs.openResults.push_back(f.group); },
         [](FramedTool& f) { ClickButton(f, "cmdBrowse"); }, K::Box, startsWith("Reports Creation Elapsed Time - "),
         [](FramedTool& f) { EXPECT_TRUE(f.Tool()->ProjectLoaded()); }},
        {"Open Project's dialog",
         [](FramedTool& f) {
             const std::string second = f.dir.path() + "Second.qlp";
             testsupport::WriteBytes(second, testsupport::CrLf({"[Quillet]", "ProjectName=" + f.group}));
             f.t.fakes.dialogs.openResults.push_back(second);
         },
         [](FramedTool& f) { f.frame->MenuItem("mnuOpenProject")->trigger(); }, K::Dialog, title("Open Project"),
         [](FramedTool& f) { EXPECT_EQ(f.t.program.state.ProjectFileName, f.dir.path() + "Second.qlp"); }},
        {"Browse's dialog",
         [](FramedTool& f) {
             f.t.fakes.dialogs.openResults.push_back(f.dir.path() + "Main.vbp");
         },
         [](FramedTool& f) { ClickButton(f, "cmdBrowse"); }, K::Dialog, title("VB Project"),
         [](FramedTool& f) {
             // The chosen project is taken; its load gives way to the close asked for meanwhile.
             EXPECT_EQ(f.Tool()->txtProject()->text().toStdString(), f.dir.path() + "Main.vbp");
         }},
        {"the colour dialog", [](FramedTool& f) { f.t.fakes.dialogs.colorResults.push_back(255); },
         [](FramedTool& f) { f.frame->MenuItem("mnuSelectFormColor")->trigger(); }, K::Dialog,
         title("Select Form Color"), [](FramedTool& f) { EXPECT_EQ(f.t.program.state.colors.FormColor, 255); }},
        {"Print's PDF file dialog", [](FramedTool& f) { f.t.fakes.dialogs.saveResults.push_back(f.dir.path() + "tree"); },
         [](FramedTool& f) { ClickButton(f, "cmdPrint"); }, K::Dialog, title("Print To PDF File"),
         [](FramedTool& f) { EXPECT_TRUE(testsupport::PathExists(f.dir.path() + "tree.pdf")); }},
        {"Print All's printer dialog", [](FramedTool& f) { f.t.fakes.printing.printer = "Office"; },
         [](FramedTool& f) { f.frame->MenuItem("mnuPrintAll")->trigger(); }, K::Printer, {},
         [](FramedTool& f) {
             // Cancelled: nothing was printed, and nothing said.
             EXPECT_FALSE(f.Tool()->rtfMsg()->isVisible()) << f.Tool()->rtfMsg()->toPlainText().toStdString();
         }},
    };
}

class WhileABoxShows : public testing::TestWithParam<Shown> {};

// Every command of both windows is pressed through the accessibility interface while the box or
// dialog shows, then the tool window's Exit and File > Exit. Nothing runs under the box; its answer
// is kept; the closes follow once it has returned.
TEST_P(WhileABoxShows, EveryCommandOfBothWindowsIsRefusedAndTheClosesWait) {
    const Shown& box = GetParam();
    FramedTool f;
    f.NewProjectOnGroup(f.dir.path() + "Gate.qlp");
    f.Click("mnuSaveProject");
    box.prepare(f);
    QPointer<frmQuillet> tool = f.Tool();
    ASSERT_FALSE(tool.isNull());

    bool inside = false;
    std::optional<Snapshot> before, after;
    QStringList pressed;
    bool aliveInside = false;
    auto act = [&] {
        if (inside) return;
        inside = true;
        before = Take(f);
        pressed = apptest::PressEveryCommand(f.frame->MenuBar(), tool, {"Exit"});
        // The closes: the tool window's Exit (clicks a moment later) and File > Exit.
        PressThroughAccessibility(tool->Button("cmdExit"));
        PressThroughAccessibility(f.frame->MenuItem("mnuFile")->SubMenu(), "Exit");
        RunTheModalLoop();
        after = Take(f);
        aliveInside = !tool.isNull() && f.frame->isVisible();
    };
    switch (box.kind) {
        case Shown::Kind::Box:
            f.t.fakes.messageBox.whileShown = [&](const apptest::FakeMessageBox::Shown& b) {
                if (box.isIt(f, b.prompt)) act();
            };
            break;
        case Shown::Kind::Dialog:
            f.t.fakes.dialogs.whileShown = [&](const FakeDialogs::Request& r) {
                if (box.isIt(f, r.kind == FakeDialogs::Kind::Color ? r.title : r.file.title)) act();
            };
            break;
        case Shown::Kind::Printer:
            f.t.fakes.printing.whileShown = act;
            break;
    }
    box.open(f);
    ASSERT_TRUE(inside) << "the box did not show";
    EXPECT_TRUE(aliveInside) << "a window went while the box showed";
    // Every kind of command was reached: menus of the frame, buttons, check boxes and page tabs.
    for (const char* name : {"New Project", "Open Project", "Refresh", "Check For Updates", "Form Color", "About",
                             "Add Code", "Browse", "Debug", "Called Routines", "Add Pre-Code", "Edit Post-Code"})
        EXPECT_TRUE(pressed.contains(name)) << name << " was not pressed: " << pressed.join(", ").toStdString();
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(*before == *after) << "under " << box.name << " commands changed " << Differences(*before, *after)
                                   << "\npressed: " << pressed.join(", ").toStdString();
    box.answered(f);

    // Once everything has returned, the closes are carried out: the tool project changed by the
    // load or the snippet choice is saved on the question's Yes, and the program closes.
    for (int i = 0; i < 5; ++i) apptest::ProcessEvents();
    EXPECT_TRUE(tool.isNull()) << "the tool window is still there";
    ASSERT_FALSE(f.frame.isNull());
    EXPECT_FALSE(f.frame->isVisible());
    EXPECT_EQ(f.t.program.forms.DisposalsWaiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WhileABoxShows, testing::ValuesIn(Boxes()),
                         [](const testing::TestParamInfo<Shown>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The close question shows (the frame is closing, or the tool window's own Exit was pressed) and
// the user presses a close again, through the accessibility interface: the second close is no
// close of its own. Yes saves the tool project, and the tool window goes once, after the box.
struct CloseWay {
    const char* name;
    std::function<void(FramedTool&)> close;
    bool program;  // the whole program closes
};

const CloseWay kFirstClose[] = {
    {"TheFramesTitleBar", [](FramedTool& f) { f.frame->close(); }, true},
    {"TheToolWindowsExit", [](FramedTool& f) { f.Tool()->Button("cmdExit")->click(); }, false},
};
const CloseWay kSecondClose[] = {
    {"TheToolWindowsExit", [](FramedTool& f) { PressThroughAccessibility(f.Tool()->Button("cmdExit")); }, false},
    {"FileExit", [](FramedTool& f) { PressThroughAccessibility(f.frame->MenuItem("mnuFile")->SubMenu(), "Exit"); },
     true},
    {"TheTitleBar", [](FramedTool& f) { f.frame->close(); }, true},
};

class ACloseUnderTheCloseQuestion : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ACloseUnderTheCloseQuestion, IsLeftToTheCloseThatAskedAndYesSaves) {
    const CloseWay& a = kFirstClose[std::get<0>(GetParam())];
    const CloseWay& b = kSecondClose[std::get<1>(GetParam())];
    FramedTool f;
    f.NewProjectOnGroup(f.dir.path() + "Twice.qlp");
    f.Click("mnuSaveProject");
    f.Tool()->PrePanel()->Combo()->setEditText("Trace");
    f.Tool()->PrePanel()->AddButton()->click();
    QPointer<frmQuillet> tool = f.Tool();
    f.t.fakes.messageBox.shown.clear();
    bool asked = false, aliveInside = false;
    f.t.fakes.messageBox.whileShown = [&](const apptest::FakeMessageBox::Shown& box) {
        if (asked || box.prompt != "Do you want to save this project?") return;
        asked = true;
        b.close(f);
        RunTheModalLoop();
        aliveInside = !tool.isNull();
    };
    a.close(f);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(aliveInside);
    for (int i = 0; i < 5; ++i) apptest::ProcessEvents();
    EXPECT_TRUE(tool.isNull());
    EXPECT_NE(f.Read("Twice.qlp").find("CodeType1=Trace\r\n"), std::string::npos) << f.Read("Twice.qlp");
    // Asked once (a close of the program that the second press asked for asks nothing more: the
    // tool project is saved).
    EXPECT_EQ(f.t.fakes.messageBox.Prompts(), std::vector<std::string>{"Do you want to save this project?"});
    EXPECT_EQ(f.frame->isVisible(), !(a.program || b.program));
}

INSTANTIATE_TEST_SUITE_P(FirstThenSecond, ACloseUnderTheCloseQuestion,
                         testing::Combine(testing::Range(0, 2), testing::Range(0, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kFirstClose[std::get<0>(info.param)].name) + "Then" +
                                    kSecondClose[std::get<1>(info.param)].name;
                         });

// A window unloaded while something is on the window stack leaves the list at once and is deleted
// only once the stack is empty.
TEST(UnloadingAWindow, WhileAnythingIsOnTheStackDeletesItOnlyOnceTheStackIsEmpty) {
    apptest::TestProgram t;
    testsupport::WriteBytes(t.program.state.ProgramFolder + "Instructions.html", "<html><body>Help</body></html>");
    QPointer<quillet::frmHelp> help = quillet::ShowHelp(t.program);
    ASSERT_FALSE(help.isNull());
    {
        const quillet::WindowStack::Scope box(t.program.stack);
        EXPECT_TRUE(t.program.forms.Unload(help));
        EXPECT_EQ(t.program.forms.FindByTag("frmHelp"), nullptr);
        EXPECT_FALSE(help->isVisible());
        for (int i = 0; i < 3; ++i) apptest::ProcessEvents();
        EXPECT_FALSE(help.isNull()) << "deleted while the stack was not empty";
        EXPECT_EQ(t.program.forms.DisposalsWaiting(), 1);
        // A second disposal of the same window changes nothing.
        t.program.forms.Dispose(help);
        EXPECT_EQ(t.program.forms.DisposalsWaiting(), 1);
    }
    for (int i = 0; i < 3; ++i) apptest::ProcessEvents();
    EXPECT_TRUE(help.isNull());
    EXPECT_EQ(t.program.forms.DisposalsWaiting(), 0);
}

// The help window whose help file cannot be read is closed (its OK pressed through the
// accessibility interface) while its message shows: it goes once, after the box, and the code that
// made it does not delete it again.
TEST(UnloadingAWindow, UnderItsOwnFailureBoxLeavesItToTheUnloadNotToItsMaker) {
    apptest::TestProgram t;
    std::remove((t.program.state.ProgramFolder + "Instructions.html").c_str());
    QPointer<quillet::frmHelp> help;
    bool pressed = false, aliveInside = false;
    t.fakes.messageBox.whileShown = [&](const apptest::FakeMessageBox::Shown&) {
        help = qobject_cast<quillet::frmHelp*>(t.program.forms.FindByTag("frmHelp"));
        if (pressed || help.isNull()) return;
        pressed = true;
        PressThroughAccessibility(help->cmdOk());
        RunTheModalLoop();
        aliveInside = !help.isNull();
    };
    EXPECT_EQ(quillet::ShowHelp(t.program), nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(aliveInside) << "deleted under its own box";
    EXPECT_EQ(t.program.forms.FindByTag("frmHelp"), nullptr);
    for (int i = 0; i < 3; ++i) apptest::ProcessEvents();
    EXPECT_TRUE(help.isNull());
}

// The two loads reported: Browse pressed under the viewer's and Help's failure boxes. Neither load
// runs under the box; the box returns to a window that is still there.
TEST(ALoadUnderAnotherCommandsBox, IsRefusedAndTheBoxReturnsToItsWindow) {
    for (const bool help : {false, true}) {
        SCOPED_TRACE(help ? "Help's box" : "the viewer's box");
        FramedTool f;
        f.NewProjectOnGroup(f.dir.path() + "Load.qlp");
        if (help)
            std::remove((f.t.program.state.ProgramFolder + "Instructions.html").c_str());
        else
            std::remove((f.dir.path() + "modMain.bas").c_str());
        const std::size_t dialogsBefore = f.t.fakes.dialogs.requests.size();
        f.t.fakes.dialogs.openResults.push_back(f.group);
        bool pressed = false;
        f.t.fakes.messageBox.whileShown = [&](const apptest::FakeMessageBox::Shown&) {
            if (pressed) return;
            pressed = true;
            PressThroughAccessibility(f.Tool()->Button("cmdBrowse"));
            RunTheModalLoop();
        };
        if (help)
            f.Click("mnuInformation");
        else
            f.Tool()->treProject_NodeClick(f.Tool()->State().treProject.Find(kMainProc));
        apptest::ProcessEvents();
        ASSERT_TRUE(pressed);
        EXPECT_EQ(f.t.fakes.dialogs.requests.size(), dialogsBefore) << "Browse ran under the box";
        EXPECT_EQ(f.t.program.forms.FindByTag(help ? "frmHelp" : "frmView"), nullptr);
        // Nothing is left over: Browse works again now.
        f.t.fakes.messageBox.whileShown = {};
        f.Tool()->Button("cmdBrowse")->click();
        apptest::ProcessEvents();
        EXPECT_EQ(f.t.fakes.dialogs.requests.size(), dialogsBefore + 1);
    }
}

// Cancel pressed in the last moment of a load, while the report boxes are filled (nothing polls
// the flag any more then): the load is complete and says so, and the Cancel is dropped with it. It
// never reaches the next command: Add Code adds its code, and the Called Routines are built.
TEST(ACancel, PressedWhileTheReportBoxesAreFilledIsDroppedAndNeverReachesTheNextCommand) {
    apptest::ToolFixture f;
    f.ChooseSnippet(true, "Trace");
    bool pressed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The fill serves the event loop after each box; the first one holds its report now.
        if (pressed || !f.w->Busy() || f.w->ReportBox(frmQuillet::kModules)->toPlainText().isEmpty()) return;
        pressed = true;
        f.w->Button("cmdCancel")->click();
    });
    timer.start(0);
    f.Browse();
    timer.stop();
    ASSERT_TRUE(pressed);
    const auto& shown = f.t.fakes.messageBox.shown;
    EXPECT_EQ(shown.back().prompt.rfind("Reports Creation Elapsed Time - ", 0), 0u) << shown.back().prompt;
    EXPECT_TRUE(f.w->ProjectLoaded());

    f.w->Button("cmdAddCode")->click();
    apptest::ProcessEvents();
    EXPECT_EQ(shown.back().prompt.rfind("Code Processing Done", 0), 0u) << shown.back().prompt;
    EXPECT_NE(f.Read("modMain.bas").find("WriteTraceLog \"DoWork\", 1"), std::string::npos);

    f.w->SSTab1()->SetTab(frmQuillet::kCalledRoutines);
    EXPECT_TRUE(f.w->RoutinesMatched());
    EXPECT_EQ(shown.back().prompt.rfind("Called Routines Elaspsed Time - ", 0), 0u) << shown.back().prompt;
}

// A Cancel pressed while nothing runs (Cancel is off then, but a press can still arrive) is no
// Cancel of the next command.
TEST(ACancel, PressedWhileNothingRunsIsNoCancelOfTheNextCommand) {
    apptest::ToolFixture f;
    f.Browse();
    f.w->cmdCancel_Click();
    EXPECT_FALSE(f.t.program.state.CancelRequested);
    f.w->SSTab1()->SetTab(frmQuillet::kCalledRoutines);
    EXPECT_TRUE(f.w->RoutinesMatched());
}

}  // namespace
