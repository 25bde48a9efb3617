/*
 * Registers each fake tool window with the program's forms and with a process-wide list. It wires
 * the form's close question to AskSaveOnClose and its unload to SaveProjectInformation, and it
 * records each project call as a string in calls. The destructor takes the window out of both
 * lists again.
 */
#include "tests/app/support/FakeToolWindow.h"

#include <algorithm>

#include "app/forms/FormServices.h"

namespace apptest {

using namespace quillet;

std::vector<FakeToolWindow*>& FakeToolWindow::Made() {
    // A function-local static, so the list exists on its first use whatever the order of static
    // initialisation.
    static std::vector<FakeToolWindow*> made;
    return made;
}

FakeToolWindow::FakeToolWindow(Program& program) : tovcore::ui::Form("frmQuillet"), program_(program) {
    SetTag("frmQuillet");
    program_.forms.Add(this);
    Made().push_back(this);
    connect(this, &tovcore::ui::Form::FormQueryUnload, this, [this](int& cancel, int) {
        // Cancelling keeps the window open when the close question says not to close.
        if (!AskSaveOnClose(program_)) cancel = 1;
    });
    connect(this, &tovcore::ui::Form::FormUnload, this, [this](int&) {
        savedOnUnload = program_.state.ProjectChanged;
        SaveProjectInformation(program_.state.ProjectChanged);
    });
    if (program_.frame) program_.frame->EnableSelections();
}

FakeToolWindow::~FakeToolWindow() {
    program_.forms.Remove(this);
    auto& made = Made();
    made.erase(std::remove(made.begin(), made.end(), this), made.end());
}

bool FakeToolWindow::GetProjectInformation(quillet::ToolProjectChoice how) {
    calls.push_back("GetProjectInformation(" + std::to_string(static_cast<int>(how)) + ")");
    return true;
}

bool FakeToolWindow::SaveProjectInformation(bool force) {
    calls.push_back(std::string("SaveProjectInformation(") + (force ? "true" : "false") + ")");
    return true;
}

std::string FakeToolWindow::DialogProjectBrowse(quillet::ToolProjectChoice how, bool openDialog) {
    calls.push_back("DialogProjectBrowse(" + std::to_string(static_cast<int>(how)) + "," + (openDialog ? "open" : "save") + ")");
    return browseResult;
}

quillet::ToolWindowFactory FakeToolWindowFactory() {
    return [](Program& program) -> IToolWindow* { return new FakeToolWindow(program); };
}

}  // namespace apptest
