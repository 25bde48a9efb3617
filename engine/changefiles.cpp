/*
 * Carries out the file steps that commit and undo share: checking that a file still holds a known
 * fingerprint, placing backups by way of a checked temporary name and a rename, sorting journal
 * entries into those that may be acted on and those refused, and removing pending copies left by
 * an undo or an interrupted run. Holds is the check beneath several of them: a file counts only
 * when it is regular, its size matches and the fingerprint of its bytes matches. None of these
 * functions keeps state between calls; each reads the journal or marker it is given and the disk
 * through FileOps.
 */
#include "engine/changefiles.h"

#include <algorithm>

#include "engine/loader.h"
#include "engine/model.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace engine::detail {

bool Holds(FileOps& files, const std::string& path, const Fingerprint& f) {
    FileStat st;
    std::string bytes;
    // The size is compared before the read, so a file of another size is turned down without
    // reading its bytes; a missing path, a folder or a failed read all count as not holding f.
    if (!files.Stat(path, st) || !st.regular || st.size != f.size || !files.Read(path, bytes)) return false;
    return FingerprintOf(bytes) == f;
}

std::string BackupFolderFor(const std::string& projectPath) { return BackupFolderIn(platform::FolderOf(projectPath)); }

std::string BackupFolderOf(const LoadedProject& project) {
    // A backup folder recorded in the model wins; only an empty one falls back to the folder
    // beside the project file.
    if (!project.model.BackupFolder.empty()) return project.model.BackupFolder;
    return BackupFolderFor(project.ProjectPath);
}

bool SameFile(const std::string& a, const std::string& b) {
    return platform::NormalizePath(a) == platform::NormalizePath(b);
}

bool FlushFolders(FileOps& files, const std::set<std::string>& folders) {
    bool ok = true;
    // An empty folder name stands for the current folder, and putting ok last keeps flushing the
    // remaining folders after one fails.
    for (const std::string& f : folders) ok = files.Flush(f.empty() ? std::string(".") : platform::WithoutSlash(f)) && ok;
    return ok;
}

bool MakeBackup(FileOps& files, const std::string& path, const std::string& backupPath, const std::string& backupTemp,
                const Fingerprint& before, const Fingerprint& replaces) {
    // A temporary name left by an earlier attempt is cleared first; if it cannot be removed, no
    // backup is made.
    if (files.Exists(backupTemp) && !files.Remove(backupTemp)) return false;
    if (!files.LinkOrCopy(path, backupTemp)) return false;
    // Just before the rename, once more: only our own older backup is replaced, never a file that
    // came into the backup folder meanwhile.
    const bool free = replaces.known ? Holds(files, backupPath, replaces) || !files.Exists(backupPath)
                                     : !files.Exists(backupPath);
    // The temporary copy is checked against before, so a file that changed after the caller read
    // it is not kept as the backup; any failure here removes the temporary name.
    if (!free || !Holds(files, backupTemp, before) || !files.Rename(backupTemp, backupPath)) {
        files.Remove(backupTemp);
        return false;
    }
    // Where the old backup was a second name of this very file (a copy an earlier commit linked and
    // nothing has replaced since), the rename does nothing and the temporary name stays.
    if (files.Exists(backupTemp)) files.Remove(backupTemp);
    return true;
}

Fingerprint OlderContent(const ChangeJournal& journal, const std::string& path) {
    // Paths are compared as strings, not through SameFile, so two spellings of one file do not
    // match; the first match wins.
    for (const OlderBackup& o : journal.older)
        if (o.path == path) return o.content;
    return {};
}

std::vector<OlderBackup> OlderNotReplaced(const ChangeJournal& journal) {
    std::vector<OlderBackup> out;
    for (const OlderBackup& o : journal.older)
        if (std::none_of(journal.entries.begin(), journal.entries.end(), [&](const JournalEntry& e) {
                // An older backup counts as in use when any entry names it as its backup path or
                // as its temporary backup name.
                return e.backupPath == o.path || e.backupTemp == o.path;
            }))
            out.push_back(o);
    return out;
}

void AddProblem(std::vector<std::string>& problems, const std::string& name, const std::string& what) {
    problems.push_back(name + ": " + what);
}

std::string ShownPath(const std::string& projectFolder, const std::string& path) {
    // A plain prefix test: with projectFolder "/p/", the path "/p/Forms/a.frm" goes to ShownName
    // as "Forms/a.frm", while a path outside the folder goes whole.
    if (!projectFolder.empty() && path.compare(0, projectFolder.size(), projectFolder) == 0)
        return ShownName(path.substr(projectFolder.size()));
    return ShownName(path);
}

CheckedJournal CheckJournal(FileOps& files, const ChangeJournal& j, const std::string& projectPath) {
    CheckedJournal c;
    // Entries are judged against the files the project at projectPath lists now.
    const std::set<std::string> listed = ListedPaths(projectPath);
    const std::string projectFolder = platform::FolderOf(projectPath);
    for (const JournalEntry& e : j.entries) {
        std::string why = JournalEntryProblem(files, listed, j.backupFolder, e);
        // A journal that came with a moved or copied folder touches nothing outside that folder,
        // also not through a linked folder in it.
        if (why.empty() && !j.movedFrom.empty() && platform::AbsolutePath(e.path).rfind(projectFolder, 0) != 0)
            why = "lies outside the project folder, which was moved or copied since the change";
        if (why.empty()) c.accepted.push_back(e);
        else c.refused.push_back(ShownName(e.path) + ": " + why + "; left alone");
    }
    return c;
}

std::vector<JournalEntry> WaitingForUndo(FileOps& files, const ChangeJournal& j) {
    std::vector<JournalEntry> waiting;
    // Only a committed journal whose undo was left unfinished has anything waiting; any other
    // state gives an empty list.
    if (j.state != ChangeJournal::State::Committed || !j.undoUnfinished) return waiting;
    for (const JournalEntry& e : CheckJournal(files, j, j.project).accepted)
        if (e.replace && e.done && Holds(files, e.backupPath, e.before)) waiting.push_back(e);
    return waiting;
}

bool RemoveUndoCopies(FileOps& files, const ChangeJournal& j, const CheckedJournal& checked) {
    bool all = true;
    for (const JournalEntry& e : checked.accepted) {
        // Only pending paths recorded in undoCopies are touched, and of those only the ones of
        // accepted entries.
        if (std::find(j.undoCopies.begin(), j.undoCopies.end(), e.pendingPath) == j.undoCopies.end()) continue;
        FileStat st;
        // A missing or non-regular path is skipped without counting as a failure; only a failed
        // removal makes the result false.
        if (files.Stat(e.pendingPath, st) && st.regular && !files.Remove(e.pendingPath)) all = false;
    }
    return all;
}

bool RemoveMarkedPendingCopies(FileOps& files, const PendingMarker& marker, const std::set<std::string>& listed,
                               std::string* removed) {
    bool all = true;
    const std::string projectFolder = platform::FolderOf(marker.project);
    for (const PendingMarker::File& f : marker.files) {
        const std::string pending = PendingPathOf(f.path);
        // A file the project does not list is skipped, and so is a pending path that the project
        // itself lists, so a listed file is never removed as a pending copy.
        if (!listed.count(f.path) || listed.count(pending)) continue;
        // A marker that came with a moved or copied folder touches nothing outside it.
        if (!marker.movedFrom.empty() && platform::AbsolutePath(pending).rfind(projectFolder, 0) != 0) continue;
        FileStat st;
        if (!files.Stat(pending, st) || !st.regular) continue;
        if (f.before.known && Holds(files, pending, f.before)) continue;  // there before the run
        // Each name added to removed starts with CR LF and four spaces, ready to be appended to a
        // message.
        if (!files.Remove(pending)) all = false;
        else if (removed) *removed += "\r\n    " + ShownName(pending);
    }
    return all;
}

}  // namespace engine::detail
