/*
 * Builds the small project group and the "Trace" snippets that the tool window tests share, and
 * two fixtures over them. ToolFixture makes a bare tool window straight on the test program,
 * records node clicks through its viewer callback, and drives Browse by queuing the fake open
 * dialog's answer before clicking. FramedTool loads the whole frame with the default tool-window
 * factory, so a tool window exists only after a menu command such as New Project; Tool() looks it
 * up on each call. Each destructor removes the windows and then spins the event loop, so deferred
 * deletions run while the fixture's program still exists.
 */
#include "tests/app/support/ToolFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QTest>

#include "app/core/ToolWindowFactory.h"
#include "app/toolwindow/SnippetPanel.h"

namespace apptest {

using testsupport::CrLf;
using testsupport::Lf;
using testsupport::WriteBytes;

const char* const kTracePre = "    WriteTraceLog \"~Procedure~\", ~ProcStart~";
const char* const kTracePost = "    WriteTraceLog \"~Procedure~\", ~ProcEnd~";

std::string WriteSmallGroup(const std::string& f) {
    // Main.vbp and its files use CR LF while Sub/Lib.vbp and modLib.bas use LF, so both line-end
    // styles are on disk; the group names the sub-project with a backslash though it is written
    // under "Sub/".
    WriteBytes(f + "Group.vbg", CrLf({"VBGROUP 5.0", "StartupProject=Main.vbp", "Project=Sub\\Lib.vbp"}));
    WriteBytes(f + "Main.vbp", CrLf({"Type=Exe", "Startup=\"Sub Main\"", "Module=modMain; modMain.bas",
                                     "Module=modTrace; modTrace.bas", "Class=clsThing; clsThing.cls",
                                     "Name=\"Main\""}));
    WriteBytes(f + "modMain.bas", CrLf({"Attribute VB_Name = \"modMain\"", "Option Explicit", "",
                                        "Public Sub Main()", "    DoWork 1", "End Sub", "",
                                        "Private Function DoWork(ByVal n As Long) As Long", "    DoWork = n + 1",
                                        "End Function"}));
    WriteBytes(f + "modTrace.bas", CrLf({"Attribute VB_Name = \"modTrace\"", "Public Sub TraceIt()", "End Sub"}));
    WriteBytes(f + "clsThing.cls",
               CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                     "Attribute VB_Name = \"clsThing\"", "Option Explicit", "Public Property Get Name() As String",
                     "    Name = \"thing\"", "End Property"}));
    WriteBytes(f + "Sub/Lib.vbp", Lf({"Type=Exe", "Module=modLib; modLib.bas", "Name=\"Lib\""}));
    WriteBytes(f + "Sub/modLib.bas",
               Lf({"Attribute VB_Name = \"modLib\"", "Public Sub LibWork()", "    Debug.Print \"lib\"", "End Sub"}));
    return f + "Group.vbg";
}

void WriteTraceSnippets() {
    const std::string data = DataFolder();
    WriteBytes(data + "PreCode/Trace.PreCode", kTracePre);
    WriteBytes(data + "PostCode/Trace.PostCode", kTracePost);
}

ToolFixture::ToolFixture(const std::function<void(TestProgram&)>& before) {
    group = WriteSmallGroup(dir.path());
    WriteTraceSnippets();
    if (before) before(t);
    // The window is made only after `before` ran, so whatever the callback set in the test program
    // is in place when the window is constructed.
    w = std::make_unique<quillet::toolwindow::frmQuillet>(t.program);
    // Each node click the window would open in a viewer is appended to `viewed` as a path and line
    // instead.
    w->SetViewer([this](const std::string& path, int line) { viewed.emplace_back(path, line); });
    w->resize(1000, 700);
    w->show();
    ProcessEvents();
}

ToolFixture::~ToolFixture() {
    // The window goes before the loop is spun, and the body runs before any member is destroyed,
    // so posted deletions and events are handled while `t` and `dir` still exist.
    w.reset();
    ProcessEvents();
}

void ToolFixture::Browse(const std::string& path) {
    // An empty path queues the group; the fake open dialog answers the Browse click with whatever
    // is queued.
    t.fakes.dialogs.openResults.push_back(path.empty() ? group : path);
    QTest::mouseClick(w->Button("cmdBrowse"), Qt::LeftButton);
    ProcessEvents();
}

engine::NodeId ToolFixture::Node(const std::string& key) const { return w->State().treProject.Find(key); }

bool ToolFixture::Checked(const std::string& key) const {
    const engine::NodeId n = Node(key);
    // A key with no node counts as unchecked rather than reaching Node() with kNoNode.
    return n != engine::kNoNode && w->State().treProject.Node(n).checked;
}

void ToolFixture::ChooseSnippet(bool pre, const std::string& name) {
    quillet::toolwindow::SnippetPanel* side = pre ? w->PrePanel() : w->PostPanel();
    // The name is typed into the combo's edit text rather than picked from its list; Add then
    // takes that text.
    side->Combo()->setEditText(QString::fromStdString(name));
    QTest::mouseClick(side->AddButton(), Qt::LeftButton);
}

FramedTool::FramedTool() {
    group = WriteSmallGroup(dir.path());
    WriteTraceSnippets();
    // The factory is set before the frame loads, so New, Open or a recent project can make the
    // real tool window.
    t.program.makeToolWindow = quillet::DefaultToolWindowFactory();
    frame = new quillet::frmBackGround(t.program);
    frame->Load();
    ProcessEvents();
}

FramedTool::~FramedTool() {
    // The QPointer is null if the frame already went during the test, so it is never deleted
    // twice.
    if (frame) {
        // Whatever the test left open goes without questions.
        t.program.state.ProjectChanged = false;
        delete frame.data();
    }
    ProcessEvents();
}

quillet::toolwindow::frmQuillet* FramedTool::Tool() const {
    // Null both when the frame is gone and when the loaded tool window is not a frmQuillet.
    return frame ? dynamic_cast<quillet::toolwindow::frmQuillet*>(frame->LoadedToolWindow()) : nullptr;
}

void FramedTool::Click(const char* name, int index) {
    tovcore::ui::Menu* item = frame->MenuItem(name, index);
    // A missing item throws with its name instead of dereferencing null.
    if (!item) throw std::runtime_error(std::string("no menu item ") + name);
    item->trigger();
    ProcessEvents();
}

void FramedTool::NewProjectOnGroup(const std::string& path) {
    // Answers are queued in the order the dialogs ask: New Project's save dialog first, then
    // Browse's open dialog.
    t.fakes.dialogs.saveResults.push_back(path);
    Click("mnuNewProject");
    t.fakes.dialogs.openResults.push_back(group);
    QTest::mouseClick(Tool()->Button("cmdBrowse"), Qt::LeftButton);
    ProcessEvents();
}

void FramedTool::ShowWithProject(const std::string& path) {
    frame->resize(1024, 740);
    frame->show();
    frame->activateWindow();
    NewProjectOnGroup(path);
    // EXPECT rather than ASSERT: a frame that never becomes active fails the test, but the caller
    // still goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.data()));
}

}  // namespace apptest
