// The project the last load read: its path and the names derived from it, the project model, the
// project tree and the cross reference's tree. A load fills it (loader.h); the rewrites read it
// (addcode.h, linenumbers.h: numbering moves on the fingerprints of the files it replaced, as no
// line moved), and so do Undo and the reports. Nothing here is the window's: the window keeps its
// own flags (tool project changed, busy, undo available, cross reference built) and its choices,
// and hands a command the choices it needs (command.h).
#pragma once

#include <string>

#include "engine/model.h"
#include "engine/tree.h"

namespace engine {

struct LoadedProject {
    // ---- set by a load that found the project file (native paths, "/") ------------------------
    std::string ProjectPath;       // the project or group file, absolute
    std::string ProjectFolder;     // ProjectPath up to and including its last "/"
    std::string ProjectFileTitle;  // ProjectPath after its last "/"

    // ---- the project model and the two trees --------------------------------------------------
    ProjectModel model;
    Tree treProject;   // "App Functions": projects, kinds, files, procedures with check boxes
    Tree treRoutines;  // "Called Routines": built by the cross reference (reports/xref.h)

    // A load into this project runs: a second one (from the event loop it serves) is turned away.
    bool LoadBusy = false;
};

}  // namespace engine
