// frmQuillet: the tool project commands (New, Open, Save, Save As, the recent list's open) with
// their dialogs and questions, and the choices the tool project carries shown in the window (the
// snippet selection and the line-numbering settings). The file itself is the document's
// (ToolProjectDocument).

#include <tovcore/IniFiles.h>
#include <tovcore/clsTovcore.h>

#include "app/core/Program.h"
#include "app/forms/FormServices.h"
#include "app/frame/FrameRules.h"
#include "app/toolwindow/SnippetPanel.h"
#include "app/toolwindow/SnippetStore.h"
#include "app/toolwindow/ToolProjectFile.h"
#include "app/toolwindow/frmQuillet.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace quillet::toolwindow {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void frmQuillet::NewProjectInformation() {
    const WindowStack::Scope onStack(program_.stack);
    // Unsaved changes of the current tool project are offered for saving first; one that could
    // not be saved keeps the current tool project.
    if (document_.NeedsSaving()) {
        const std::int32_t answer =
            program_.services.messageBox->Show("Do you want to save this project?", vbYesNoCancel | vbQuestion,
                                               tovcore::Global().GetVersion(), align::kCenter);
        if (answer == kYes) {
            if (!SaveProjectInformation(true)) return;
        } else if (answer != kNo) {
            return;
        }
    }
    GetProjectInformation(ToolProjectChoice::New);
}

void frmQuillet::OpenQuilletProject() {
    const WindowStack::Scope onStack(program_.stack);
    if (!SaveProjectInformation(true)) return;
    GetProjectInformation(ToolProjectChoice::Picked);
}

std::string frmQuillet::DialogProjectBrowse(ToolProjectChoice how, bool openDialog) {
    return BrowseToolProject(how, openDialog, "");
}

std::string frmQuillet::BrowseToolProject(ToolProjectChoice how, bool openDialog, const std::string& forProject,
                                          std::string* chosenProject) {
    const WindowStack::Scope onStack(program_.stack);
    ProgramState& s = program_.state;
    FileDialogRequest request;
    request.title = openDialog ? "Open Project" : how == ToolProjectChoice::New ? "New Project" : "Save Project As";
    request.folder = s.LastProjectFolder;
    if (!request.folder.empty() && request.folder.back() != '/') request.folder += '/';
    if (!forProject.empty()) {
        // A new tool project for a Visual Basic project is offered beside it, under its name.
        const std::string suggested = SuggestedToolProject(forProject);
        request.title = "New Project for " + platform::NameOf(forProject);
        request.folder = platform::FolderOf(suggested);
        request.fileName = platform::NameOf(suggested);
    }
    request.filter = "Projects |*.qlp";
    std::string path;
    for (;;) {
        const auto chosen = openDialog ? program_.services.dialogs->OpenFile(this, request)
                                       : program_.services.dialogs->SaveFile(this, request);
        if (!chosen || chosen->empty() || chosen->back() == '/') return "";
        path = *chosen;
        if (openDialog) break;
        path = WithToolProjectExtension(path);
        // The dialog asked about the name it was given; a name that gained ".qlp" is asked about here.
        if (!MayReplaceWrittenName(program_, *chosen, path, request.title)) return "";
        // Nothing is written into a file that is not a tool project (the dialog's "replace?" does
        // not make one of it): a name of its own is offered beside it.
        const std::string why = WhyNoToolProjectGoesInto(path, s.IniFileName);
        if (why.empty()) break;
        const std::string offered = SuggestedToolProject(path);
        const ToolProjectCheck kind = CheckToolProjectFile(path, s.IniFileName);
        const bool vbProject = kind == ToolProjectCheck::VisualBasicProject && platform::IsRegularFile(path);
        program_.services.messageBox->Show(
            path + "\n\n" + why + ", so no tool project is written into it and it is left as it is.\n\nChoose a " +
                "name for the tool project: " + platform::NameOf(offered) + " beside it is offered.",
            vbOKOnly | vbExclamation, request.title, align::kCenter);
        // New Project given a Visual Basic project makes the tool project for it.
        if (chosenProject && how == ToolProjectChoice::New) *chosenProject = vbProject ? path : "";
        request.folder = platform::FolderOf(offered);
        request.fileName = platform::NameOf(offered);
    }
    std::string folder = platform::FolderOf(path);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty()) s.LastProjectFolder = folder;
    if (how == ToolProjectChoice::New) {
        if (const std::string why = MakeEmptyToolProject(path); !why.empty()) {
            program_.services.messageBox->Show("The tool project " + path + " cannot be made: " + why, vbOKOnly, "",
                                               align::kCenter);
            return "";
        }
    }
    return path;
}

bool frmQuillet::GetProjectInformation(ToolProjectChoice how) {
    const WindowStack::Scope onStack(program_.stack);
    ProgramState& s = program_.state;
    tovcore::Global().AppCancel(false);
    std::string path;
    // A Visual Basic project the user chose to open (or to make a new tool project in): the new
    // tool project is made for it.
    std::string forProject;
    if (how == ToolProjectChoice::New)
        path = BrowseToolProject(how, false, "", &forProject);
    else if (how == ToolProjectChoice::Named)
        path = document_.FileName();
    else
        path = DialogProjectBrowse(how, true);
    // A cancelled dialog leaves the current tool project, its trees and reports as they were.
    if (path.empty()) return false;
    if (how != ToolProjectChoice::New) {
        if (!platform::IsRegularFile(path)) {
            program_.services.messageBox->Show("Project does not exist - " + path, vbOKOnly, "", align::kCenter);
            return false;
        }
        // Nothing is ever written into a file that is not known to be a tool project.
        switch (CheckToolProjectFile(path, s.IniFileName)) {
            case ToolProjectCheck::ToolProject: break;
            case ToolProjectCheck::VisualBasicProject:
                // What the user meant: work on that project. The tool project that remembers it is
                // a new file, named as New Project names one; the Visual Basic project is only read.
                forProject = path;
                path = BrowseToolProject(ToolProjectChoice::New, false, forProject);
                if (path.empty()) return false;
                break;
            case ToolProjectCheck::NotAToolProject:
                program_.services.messageBox->Show(
                    path +
                        "\n\nis not a Quillet tool project (a .qlp file), so it is not opened. To work on a Visual "
                        "Basic project, choose New Project and then the project with the \"...\" button.",
                    vbOKOnly | vbExclamation, "Open Project", align::kCenter);
                return false;
            case ToolProjectCheck::Unusable:
                program_.services.messageBox->Show(
                    path + "\n\n" + tovcore::IniFileStateText(tovcore::CheckIniFile(path)) +
                        ", so it is no Quillet tool project. It is not opened and is left as it is.",
                    vbOKOnly | vbExclamation, "Open Project", align::kCenter);
                return false;
        }
    }

    ClearTreesAndReports();
    show();
    document_.Open(path);
    host_.HourGlassOn();
    if (program_.frame) {
        program_.frame->Window()->SetCaption(Q(" - " + path));
        program_.frame->EnableSelections();
        program_.frame->ProcessMenuList();
    }
    InitializeProject();
    // The path box takes the tool project's Visual Basic project (found beside the tool project
    // when the file names it relative to itself, so that a copied or moved folder keeps working on
    // its own project); a different path marks the tool project changed, as any edit of the box
    // does.
    const std::string vbProject = document_.ReadProjectName(forProject);
    if (txtProject_->text() != Q(vbProject)) txtProject_->SetText(Q(vbProject));
    host_.HourGlassOff();
    UpdateControls();
    if (vbProject.empty() && how != ToolProjectChoice::New) {
        program_.services.messageBox->Show(
            "The tool project " + path + " names no Visual Basic project.\n\nChoose one with the \"...\" button.",
            vbOKOnly | vbInformation, "Open Project", align::kCenter);
    }
    LoadProject(true);
    // The new tool project names its Visual Basic project at once.
    if (!forProject.empty() && !Busy()) SaveProjectInformation(true);
    return true;
}

void frmQuillet::InitializeProject() {
    const ProgramState& s = program_.state;
    const bool haveProject = document_.Exists();
    for (SnippetPanel* side : {pre_, post_}) {
        const SnippetKind kind = side->Kind();
        tovcore::Global().WriteLog(Side(kind).logText);
        // Snippets that older versions kept in the settings file or the tool project move into files.
        MoveLegacySnippets(host_, host_, s.IniFileName, s.objSpecialFolders.ApplicationDataFolderLocal, kind, true);
        if (haveProject) side->SetSelected(document_.ReadSelection(kind));
        side->RefreshAvailable();
    }
    if (haveProject) RetrieveOtherInfo();
    UpdateControls();
}

void frmQuillet::RetrieveOtherInfo() {
    tovcore::Global().WriteLog("Retrieving Other Info");
    const ToolProject p = document_.Read();
    ProgramState& s = program_.state;
    if (program_.frame) {
        program_.frame->SetResequenceIndex(p.ResequenceIndex);
        program_.frame->SetLineIncrementIndex(p.LineIncrementIndex);
    } else {
        s.ResequenceIndex = p.ResequenceIndex;
        s.LineIncrementIndex = p.LineIncrementIndex;
        s.LineIncrement = IncrementOfIndex(p.LineIncrementIndex).value_or(10);
    }
}

bool frmQuillet::SaveProjectInformation(bool force) {
    if (!document_.NeedsSaving()) return true;
    const WindowStack::Scope onStack(program_.stack);
    host_.HourGlassOn();
    DisplayMessage(program_, "Saving Settings... Please Wait", true, align::kCenter);
    if (program_.frame) program_.frame->SaveIniInformation(true, true);
    ClearMessage(program_);
    if (!force) {
        const std::int32_t answer =
            program_.services.messageBox->Show("Save Project?", vbYesNo, "Open Project", align::kCenter);
        if (answer != kYes) {
            host_.HourGlassOff();
            return false;
        }
    }
    DisplayMessage(program_, "Saving Project... Please Wait", true, align::kCenter);
    std::string failure;
    const bool saved =
        document_.Save(txtProject_->text().toStdString(), pre_->Selected(), post_->Selected(), &failure);
    ClearMessage(program_);
    host_.HourGlassOff();
    if (!saved) {
        // The change stays marked, so closing asks again.
        program_.services.messageBox->Show(failure, vbOKOnly, "", align::kCenter);
        return false;
    }
    if (program_.frame) program_.frame->Window()->SetCaption(Q(" - " + document_.FileName()));
    return true;
}

}  // namespace quillet::toolwindow
