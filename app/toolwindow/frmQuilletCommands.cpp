// frmQuillet: the commands that run the engine (load, Add Code, undo, line numbering, the Called
// Routines build), each with the window busy: every control off but Cancel, the frame's menus off,
// the event loop served on a time budget by the engine.
#include <tovcore/clsTovcore.h>

#include "app/core/Program.h"
#include "app/forms/FormServices.h"
#include "app/reports/ReportBoxes.h"
#include "app/startup/AppIdentity.h"
#include "app/toolwindow/SnippetPanel.h"
#include "app/toolwindow/frmQuillet.h"
#include "app/views/TreeModel.h"
#include "engine/addcode.h"
#include "engine/commit.h"
#include "engine/linenumbers.h"
#include "engine/loader.h"
#include "engine/undo.h"
#include "reports/xref.h"

namespace quillet::toolwindow {

namespace ui = tovcore::ui;

namespace {

// Shows a tree the engine has filled: one reset, its expanded nodes expanded, the view shown or
// hidden as the engine left the tree.
void ShowTree(ui::TreeView* view, views::TreeModel* model) {
    model->EndFill();
    views::ApplyExpanded(view, *model);
    view->SetVisible(model->tree().visible);  // a tree on a tab not shown takes it when its tab is
}

}  // namespace

engine::RewriteOptions frmQuillet::RewriteChoices() const {
    const ProgramState& s = program_.state;
    engine::RewriteOptions options;
    options.dataFolder = s.objSpecialFolders.ApplicationDataFolderLocal;
    options.preCode = pre_->Selected();
    options.postCode = post_->Selected();
    options.referenceLine = referenceLine_;
    options.increment = s.LineIncrement;
    options.scope = static_cast<engine::NumberingScope>(s.ResequenceIndex);
    return options;
}

bool frmQuillet::CanUndo() {
    return engine::ChangeCanBeUndone(project_, program_.state.objSpecialFolders.ApplicationDataFolderLocal,
                                     host_.Files());
}

void frmQuillet::ClearTreesAndReports() {
    projectModel_->BeginFill();
    routinesModel_->BeginFill();
    project_.treProject.Clear();
    project_.treRoutines.Clear();
    project_.model.Loaded = false;
    routinesMatched_ = false;
    reports_ = {};
    FillReportBoxes();
    ShowTrees();
}

void frmQuillet::ShowTrees() {
    ShowTree(treProject_, projectModel_);
    ShowTree(treRoutines_, routinesModel_);
}

void frmQuillet::FillReportBoxes() {
    for (int tab = kModules; tab <= kAPIs; ++tab) {
        const reports::ReportBox* report = reports_.Box(tab);
        FillReportBox(ReportBox(tab), report ? *report : reports::ReportBox{});
        if (Busy()) host_.ProcessEvents();  // a large report takes a while: the window stays alive
    }
}

void frmQuillet::LoadProject(bool showElapsedTime) {
    if (project_.LoadBusy) return;
    const WindowStack::Scope onStack(program_.stack);
    // The windows that show the old project's files go.
    for (const char* tag : {"frmHelp", "frmAbout", "frmView"})
        if (ui::Form* f = program_.forms.FindByTag(tag)) program_.forms.Unload(f);
    for (int i = 0; i < kLogSwitchCount; ++i) chkLog_Click(i);

    BeginBusy();
    const double start = host_.Seconds();
    const std::string path = txtProject_->text().toStdString();
    ClearTreesAndReports();
    projectModel_->BeginFill();
    routinesModel_->BeginFill();
    // The window stays alive while the old reports go; a close asked for meanwhile stops the load
    // before it starts.
    auto closing = [this] { return exitPending_ || (program_.frame && program_.frame->ClosePending()); };
    bool loaded = false;
    if (!closing()) {
        const engine::LoadOutcome outcome = engine::LoadProject(
            project_, path, program_.state.objSpecialFolders.ApplicationDataFolderLocal, host_, host_, false);
        loaded = outcome.loaded;
        undoAvailable_ = outcome.undoAvailable;
    }
    // The change flag stays as it was, cancelled or not: a load that is stopped takes none of the
    // user's unsaved choices with it (and a close that stopped it asks about them).
    // Cancel stops the load either while the files are read (nothing is loaded) or while the
    // reports are made (the project is loaded; the reports not finished say so).
    bool cancelled = !loaded && host_.CancelRequested();
    if (loaded) {
        for (SnippetPanel* side : {pre_, post_}) side->RefreshAvailable();
        cancelled = !reports::CreateDefinitionReports(project_.model, reports_, host_,
                                                      reports::CurrentReportStamp(tovcore::Global().GetVersion()));
    }
    FillReportBoxes();
    ShowTrees();
    EndBusy();

    if (loaded) {
        if (sstab_->Tab() != kAppFunctions)
            ShowTab(kAppFunctions);  // raises SSTab1_Click
        else
            SSTab1_Click(kAppFunctions);
    }
    const std::string elapsed = engine::ElapsedTimeText(host_.Seconds() - start);
    ClearMessage(program_);
    if (cancelled && !closing()) {
        // Said whatever the caller asked for: a load the user stopped is never passed over in silence.
        const std::string first = "Project Load Canceled - " + elapsed;
        DisplayMessage(program_, first, true, align::kCenter);
        host_.MyMsgBox(first + (loaded ? "\r\n\r\nThe project is loaded; the definition reports marked incomplete were "
                                         "stopped before their end."
                                       : "\r\n\r\nThe project is not loaded."),
                       vbOKOnly, "", align::kCenter);
    } else if (loaded && showElapsedTime && !cancelled && !closing()) {
        host_.MyMsgBox("Reports Creation Elapsed Time - " + elapsed, vbOKOnly, "", align::kCenter);
    }
    UpdateControls();
}

void frmQuillet::RunEngineCommand(const std::function<void()>& command) {
    const WindowStack::Scope onStack(program_.stack);
    BeginBusy();
    {
        // The command, its reload and its closing message write through one open log.
        const engine::HeldLogs held(host_);
        command();
    }
    EndBusy();
}

void frmQuillet::cmdAddCode_Click() {
    if (Busy() || !ProjectLoaded()) return;
    const WindowStack::Scope onStack(program_.stack);
    const engine::RewriteOptions options = RewriteChoices();
    RunEngineCommand([&] {
        const engine::CommandOutcome outcome = engine::AddCode(project_, options, host_, host_.Files());
        if (outcome.ran) {
            // Cancelled or not: the tool project saved, the project read again (tree and reports
            // show the files as they are now), then the closing message.
            SaveToolProject();
            LoadProject(false);
            host_.ProcessEvents();
            undoAvailable_ = CanUndo();
        }
        engine::ShowOutcome(host_, outcome, QuilletAppObject().Title);
    });
    SkinForm(program_, this);
    UpdateControls();
}

void frmQuillet::cmdUndoLastChange_Click() {
    if (Busy()) return;
    const std::string dataFolder = program_.state.objSpecialFolders.ApplicationDataFolderLocal;
    RunEngineCommand([&] {
        const engine::CommandOutcome outcome = engine::UndoLastChange(project_, dataFolder, host_, host_.Files());
        undoAvailable_ = false;
        if (outcome.reload) LoadProject(true);
        undoAvailable_ = CanUndo();
        engine::ShowOutcome(host_, outcome, QuilletAppObject().Title);
    });
}

void frmQuillet::rtnAddLineNumbers() {
    // Line numbers go only into a project that is completely loaded and shown.
    if (Busy() || !ProjectLoaded()) return;
    const engine::RewriteOptions options = RewriteChoices();
    RunEngineCommand([&] {
        const engine::CommandOutcome outcome = engine::NumberLines(project_, options, host_, host_.Files());
        if (outcome.ran) undoAvailable_ = CanUndo();
        engine::ShowOutcome(host_, outcome, QuilletAppObject().Title);
    });
}

void frmQuillet::rtnRemoveLineNumbers() {
    if (Busy() || !ProjectLoaded()) return;
    const std::string dataFolder = program_.state.objSpecialFolders.ApplicationDataFolderLocal;
    RunEngineCommand([&] {
        const engine::CommandOutcome outcome = engine::RemoveLineNumbers(project_, dataFolder, host_, host_.Files());
        if (outcome.ran) undoAvailable_ = CanUndo();
        engine::ShowOutcome(host_, outcome, QuilletAppObject().Title);
    });
}

void frmQuillet::MatchProcedures() {
    const WindowStack::Scope onStack(program_.stack);
    BeginBusy();
    routinesModel_->BeginFill();
    reports::XrefOptions options;
    options.logSearches = chkLog_[kRunLog]->Value() == ui::vbChecked;
    routinesMatched_ = reports::MatchProcedures(project_, host_, options);
    ShowTree(treRoutines_, routinesModel_);
    EndBusy();
}

void frmQuillet::RestartLogs() {
    ProgramState& s = program_.state;
    tovcore::clsTovcore& lib = tovcore::Global();
    s.LogFile = lib.InitLog("");
    s.DebugLogFile = lib.InitDebugLog(s.DebugLogFile);
    s.ErrorLogFile = lib.InitErrorLog(s.ErrorLogFile);
    if (program_.frame) program_.frame->UpdateMenus();
}

void frmQuillet::SaveToolProject() {
    if (program_.frame)
        program_.frame->mnuSaveProject_Click();
    else
        SaveProjectInformation(true);
}

}  // namespace quillet::toolwindow
