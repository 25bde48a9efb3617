// The tool project the tool window works on, as a document: its file, whether the work differs
// from that file, the Visual Basic project as the file names it and as the window shows it, and
// the reads and the save of the file. No widget: the window shows what the document holds, asks
// the user's questions and says what failed.
//
// The file's name and the change flag are the program's (ProgramState::ProjectFileName and
// ProjectChanged): the frame's Save As and recent list, the colour and line-numbering choices and
// the close question read and set them too, so the document keeps no copy of them and works on
// them in place. The Visual Basic project's two names are the document's own.
#pragma once

#include <string>
#include <vector>

#include "app/toolwindow/SnippetStore.h"
#include "app/toolwindow/ToolProjectFile.h"
#include "engine/host.h"
#include "engine/settings.h"

namespace quillet {
struct ProgramState;
}

namespace quillet::toolwindow {

class ToolProjectDocument {
public:
    // `host` and `settings` take the move of snippets that older versions kept inside a tool
    // project (its failures go to the error log).
    ToolProjectDocument(ProgramState& state, engine::Host& host, engine::Settings& settings);

    // The tool project's file, which saves write ("" for none).
    const std::string& FileName() const;
    // Whether the work differs from the file.
    bool Changed() const;
    // The Visual Basic project's path, a snippet choice or a line-numbering choice changed.
    void MarkChanged();
    // A save has something to do: a change, and a file to write it into.
    bool NeedsSaving() const;
    // A file is named and is there to be read.
    bool Exists() const;

    // Makes `path` the tool project, with nothing changed yet; the reads below read it.
    void Open(const std::string& path);
    // Names the file the next save writes (the close question's Yes without a file); the change
    // stays to be saved.
    void SetFileName(const std::string& path);

    // One side's snippet selection as the file keeps it; snippet texts that an older version kept
    // in the file move into snippet files first (an existing snippet file is never overwritten).
    std::vector<std::string> ReadSelection(SnippetKind kind);
    // The whole file as it is now: the line-numbering indexes checked against the menus.
    ToolProject Read() const;
    // The Visual Basic project the file names, or `forProject` for a tool project made for that
    // project, as the window shows it: a name relative to the tool project (written on Windows as
    // "Sub\App.vbp", or brought in an archive with the project) is found beside the tool project.
    // Saves write the name back as the file gave it while the window shows where it leads.
    std::string ReadProjectName(const std::string& forProject = "");

    // Writes the whole tool project: the Visual Basic project the window shows (`shownProject`),
    // the program's line-numbering choices and the two selections; then nothing is changed. False
    // when the file does not hold it afterwards: the change stays, and `failure` holds what to
    // tell the user (the file, and why: read-only, too large, or the system's reason).
    bool Save(const std::string& shownProject, const std::vector<std::string>& preCode,
              const std::vector<std::string>& postCode, std::string* failure);

    // The tool project closes with the tool window: no file, no change, no names.
    void Close();

private:
    ProgramState& state_;
    engine::Host& host_;
    engine::Settings& settings_;
    // The Visual Basic project as the file names it (it may be relative to the file) and as the
    // window shows it.
    std::string storedProjectName_, shownProjectName_;
};

}  // namespace quillet::toolwindow
