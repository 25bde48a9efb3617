/*
 * Treats the tool project as a document: its file name and change flag live in ProgramState and
 * are worked on in place, while the Visual Basic project's stored and shown names are kept here.
 * Open sets the file and clears the change. ReadProjectName records both names, and Save later
 * compares against them. Save writes through WriteToolProject and, on failure, builds the user's
 * message from the INI file's state. Close clears everything.
 */
#include "app/toolwindow/ToolProjectDocument.h"

#include <tovcore/IniFiles.h>

#include "app/core/Program.h"
#include "app/core/Settings.h"
#include "app/frame/FrameRules.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace quillet::toolwindow {

ToolProjectDocument::ToolProjectDocument(ProgramState& state, engine::Host& host, engine::Settings& settings)
    : state_(state), host_(host), settings_(settings) {}

const std::string& ToolProjectDocument::FileName() const { return state_.ProjectFileName; }

bool ToolProjectDocument::Changed() const { return state_.ProjectChanged; }

void ToolProjectDocument::MarkChanged() { state_.ProjectChanged = true; }

// A change without a file is not saved here; SetFileName must name one first.
bool ToolProjectDocument::NeedsSaving() const { return Changed() && !FileName().empty(); }

bool ToolProjectDocument::Exists() const { return !FileName().empty() && platform::IsRegularFile(FileName()); }

void ToolProjectDocument::Open(const std::string& path) {
    SetFileName(path);
    state_.ProjectChanged = false;
}

void ToolProjectDocument::SetFileName(const std::string& path) { state_.ProjectFileName = path; }

// Legacy texts move into snippet files first. The selection section is kept because `settingsFile`
// is false.
std::vector<std::string> ToolProjectDocument::ReadSelection(SnippetKind kind) {
    MoveLegacySnippets(host_, settings_, FileName(), state_.objSpecialFolders.ApplicationDataFolderLocal, kind, false);
    return toolwindow::ReadSelection(FileName(), kind);
}

ToolProject ToolProjectDocument::Read() const { return ReadToolProject(FileName()); }

// Example: a stored "Sub/App.vbp" is resolved against the tool project's folder for display, while
// the stored name stays relative. Absolute names are shown as they are.
std::string ToolProjectDocument::ReadProjectName(const std::string& forProject) {
    const std::string stored = forProject.empty() ? toolwindow::ReadProjectName(FileName()) : forProject;
    std::string shown = stored;
    if (!shown.empty() && !platform::IsAbsoluteListedPath(shown))
        shown = platform::ResolveListedPath(platform::FolderOf(FileName()), shown).path;
    storedProjectName_ = stored;
    shownProjectName_ = shown;
    return shown;
}

bool ToolProjectDocument::Save(const std::string& shownProject, const std::vector<std::string>& preCode,
                               const std::vector<std::string>& postCode, std::string* failure) {
    ToolProject p;
    // The name the file gave, while the window shows where it leads; else what the window shows.
    p.ProjectName =
        !storedProjectName_.empty() && shownProject == shownProjectName_ ? storedProjectName_ : shownProject;
    p.ResequenceIndex = state_.ResequenceIndex;
    // An index that IncrementOfIndex does not accept is saved as 0.
    p.LineIncrementIndex = IncrementOfIndex(state_.LineIncrementIndex) ? state_.LineIncrementIndex : 0;
    p.PreCode = preCode;
    p.PostCode = postCode;
    if (!WriteToolProject(FileName(), p)) {
        // The read-only advice is added only for those two states. The system's reason is used
        // only when the state gives no text. A null `failure` just returns false.
        const tovcore::IniFileState state = tovcore::CheckIniFile(FileName());
        std::string why = tovcore::IniFileStateText(state);
        if (state == tovcore::IniFileState::ReadOnly || state == tovcore::IniFileState::FolderReadOnly)
            why += ": make it writable, or save the project under another name with Save Project As";
        // A file that may be written and still was not (a full disk): the system's reason.
        else if (const std::string reason = tovcore::IniWriteFailure(FileName()); why.empty() && !reason.empty())
            why = "could not be written (" + SystemReason(reason) + ")";
        if (failure)
            *failure = "The tool project could not be saved - " + FileName() +
                       (why.empty() ? "" : "\n\nThe file " + why + ".");
        return false;
    }
    // The names just written become the base for the next save's comparison.
    storedProjectName_ = p.ProjectName;
    shownProjectName_ = shownProject;
    state_.ProjectChanged = false;
    return true;
}

void ToolProjectDocument::Close() {
    state_.ProjectFileName.clear();
    state_.ProjectChanged = false;
    storedProjectName_.clear();
    shownProjectName_.clear();
}

}  // namespace quillet::toolwindow
