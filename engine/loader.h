// The project loader: a .vbp project or a .vbg group into the project model and the project tree;
// also the reload that follows a command that changed the project's files.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/context.h"
#include "engine/host.h"
#include "engine/project.h"
#include "engine/usage.h"

namespace engine {

// The steps of the write side that a load takes (undo.h implements them with the change journal):
// a change cut short is finished before the project's files are read, and afterwards the load asks
// whether the loaded project has a change that undo can take back.
class ChangeRecovery {
public:
    virtual ~ChangeRecovery() = default;
    // `dataFolder`: the per-user data folder, which holds the proof of the journals and markers
    // this program wrote (RewriteOptions::dataFolder).
    virtual void FinishInterruptedChange(const std::string& projectPath, const std::string& dataFolder) = 0;
    virtual bool ChangeCanBeUndone(const LoadedProject& project, const std::string& dataFolder) = 0;
};

struct LoadOptions {
    UsageSearch search = UsageSearch::Indexed;
    LoadStats* stats = nullptr;  // receives the time of each phase and the counts, when given
};

// Reads the project or group file `path` into project.model and project.treProject (and its path
// and names). `Loaded` comes back true only when the whole load ran to its end. A cancel (the host's flag) ends
// the load where it is, the tree hidden and the usage checks not run. An unexpected error (a group
// that lists one project twice, a project that lists one file twice, an unknown extension, a file
// that cannot be read) abandons the load: its message is shown through the host's message box and
// written to the error log, the model is marked not loaded, and the call returns normally.
void LoadProjectTree(LoadedProject& project, const std::string& path, Host& host, bool& Loaded,
                     const LoadOptions& options = {});

// What a load answers: whether the project is loaded, and whether it has a committed change that
// Undo can take back (the window's Undo button follows it).
struct LoadOutcome {
    bool loaded = false;
    bool undoAvailable = false;
};

// The parts of a load that are not the window's, for the project or group file `path` as the user
// gave it: turns away a second load into `project` while one runs, clears the cancel flag, checks
// that the file exists ("Project does not exist - " and the path), has `recovery` finish a commit
// or an undo that was cut short (with the proofs in `dataFolder`), runs LoadProjectTree, asks
// `recovery` whether the project has a change to undo (also after a load that failed), and with
// `ShowElapsedTime` shows "Reports Creation Elapsed Time - " and hh:mm:ss. The tool window wraps it
// with its control states and the rebuild of the reports.
LoadOutcome LoadProject(LoadedProject& project, const std::string& path, const std::string& dataFolder, Host& host,
                        ChangeRecovery& recovery, bool ShowElapsedTime, const LoadOptions& options = {});

// A .vbp line split into its key (up to and including the first "=") and its value (after the
// first ";" when there is one, trimmed, without double quotes). False for a line without "=".
bool SplitProjectLine(std::string_view line, std::string& key, std::string& value);

// A member project of a .vbg: "StartupProject=" or "Project=" lines (key without regard to case);
// the value splits at its last "\" into the sub-folder (relative to the group's folder, "" when
// there is none) and the project file name.
struct GroupMember {
    std::string subFolder;
    std::string projectFile;
    bool startup = false;
    std::size_t line = 0;  // its line in the group file, counted from 1
};
std::vector<GroupMember> ReadGroupMembers(const std::vector<std::string>& lines);

// Why a listed name cannot be taken as a file name, or "" when it can: it is empty, or it holds a
// control character (a NUL byte would end the name early wherever the system reads it).
std::string ListedNameProblem(std::string_view name);

// A listed name for a message: control characters shown as "\xNN".
std::string ShownName(std::string_view name);

// The native paths of everything the project or group at `projectPath` (absolute) lists, as a load
// resolves them: the file itself, its member projects, and every module, form and class of each.
// Names that a load refuses are left out; a file that cannot be read lists nothing more.
std::set<std::string> ListedPaths(const std::string& projectPath);

// "hh:mm:ss" of a number of seconds.
std::string ElapsedTimeText(double seconds);

}  // namespace engine
