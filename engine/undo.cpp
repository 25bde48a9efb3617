// Undo of the last change and the recovery of a change that was cut short (undo.h): each file the
// change replaced gets its old version back, while it still holds what the change wrote; what the
// change put in the backup folder is taken back. A change cut short is completed or rolled back as
// the user decides. The commit itself is in commit.cpp; the file steps both use in changefiles.cpp.
#include "engine/undo.h"

#include <algorithm>
#include <set>

#include "engine/changefiles.h"
#include "engine/changelock.h"
#include "engine/loader.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace engine {

using detail::AddProblem;
using detail::BackupFolderFor;
using detail::BackupFolderOf;
using detail::CheckedJournal;
using detail::CheckJournal;
using detail::FlushFolders;
using detail::Holds;
using detail::MakeBackup;
using detail::OlderContent;
using detail::OlderNotReplaced;
using detail::RemoveMarkedPendingCopies;
using detail::SameFile;
using detail::ShownPath;
using platform::WithoutSlash;

namespace {

// Removes the folders of `folders` (made by a change that is gone) that are empty, the deepest
// first; `flush` (when given) gets the folders whose entries changed. The lock file of the project's
// lock (held in `lock`) goes with the backup folder, as the last thing in it: the lock is let go
// for that.
void RemoveEmptyFolders(FileOps& files, const std::string& backupFolder, const std::vector<std::string>& folders,
                        ChangeLock& lock, std::set<std::string>* flush = nullptr) {
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        FileStat st;
        if (!IsMadeFolderOf(backupFolder, *it) || !files.Stat(*it, st) || !st.directory) continue;
        if (lock.IsHeld() && *it == WithoutSlash(backupFolder)) {
            std::vector<std::string> names;
            if (files.List(*it, names) && names == std::vector<std::string>{kLockName}) lock.Release();
        }
        if (!files.Remove(*it)) continue;
        if (flush) {
            flush->erase(*it + "/");
            flush->insert(platform::FolderOf(*it));
        }
    }
}

// What the change put in the backup folder besides the backups that went back to their files: the
// copies of files it left as they were (while they hold what it copied) and the folders it made
// (those left empty; the others keep what is in them). Called once the journal is gone.
void TakeBackTheRest(FileOps& files, const std::string& backupFolder, const std::vector<JournalEntry>& entries,
                     const std::vector<std::string>& madeFolders, ChangeLock& lock) {
    std::set<std::string> flush;
    for (const JournalEntry& e : entries)
        if (!e.replace && Holds(files, e.backupPath, e.before) && files.Remove(e.backupPath))
            flush.insert(platform::FolderOf(e.backupPath));
    RemoveEmptyFolders(files, backupFolder, madeFolders, lock, &flush);
    for (const std::string& f : flush)
        if (files.Exists(WithoutSlash(f))) files.Flush(WithoutSlash(f));
}

bool IsUndoCopy(const ChangeJournal& j, const JournalEntry& e) {
    return std::find(j.undoCopies.begin(), j.undoCopies.end(), e.pendingPath) != j.undoCopies.end();
}

// Moves the backup of an entry back over its file; where it cannot be moved (another disk), copies
// it beside the file, as the file's pending copy, and renames the copy over it. That pending copy
// must be Undo's own (`own`: the journal names it, ChangeJournal::undoCopies): one that an Undo cut
// short left is completed or written again; a file of that name that this program did not write
// blocks the file, and `why` says so (or what else blocked it).
bool RestoreBackup(FileOps& files, const JournalEntry& e, bool own, std::string& why, std::string& until) {
    if (files.Rename(e.backupPath, e.path)) return true;
    const std::string copy = platform::NameOf(e.pendingPath);
    if (files.Exists(e.pendingPath)) {
        // What stands at the name blocks the file; the message names it.
        FileStat st;
        if (!own || !files.Stat(e.pendingPath, st) || !st.regular) {
            const std::string what = platform::EntryKindText(e.pendingPath);
            why = "could not be given its old version back: it is copied back through " + copy +
                  " (the backup folder is on another disk), where " + copy + ", which Quillet did not write, stands" +
                  (what == "is a regular file" ? std::string() : " (it " + what + ")");
            until = " once " + copy + " is moved or renamed";
            return false;
        }
        if (!Holds(files, e.pendingPath, e.before) && !files.Remove(e.pendingPath)) {
            why = "could not be given its old version back: " + copy + ", which an earlier Undo left, cannot be removed";
            return false;
        }
    }
    if ((!files.Exists(e.pendingPath) && !files.LinkOrCopy(e.backupPath, e.pendingPath)) ||
        !Holds(files, e.pendingPath, e.before) || !files.Rename(e.pendingPath, e.path)) {
        files.Remove(e.pendingPath);
        why = "could not be given its old version back now";
        return false;
    }
    files.Remove(e.backupPath);
    return true;
}

// The journal once nothing of its change is left to undo, or only `entries` are: written with them
// (the copies of files it left as they were stay with them), as an unfinished Undo that no new
// change may overtake; without any, it goes, unless older backups of ours are left in the backup
// folder, which the next change may still replace (a journal with nothing to undo keeps them).
// False when it could not be written or removed.
bool SettleJournal(FileOps& files, RecordProofs& proofs, ChangeJournal j, const std::vector<JournalEntry>& entries) {
    const std::vector<OlderBackup> older = OlderNotReplaced(j);
    j.state = ChangeJournal::State::Committed;
    j.older = older;
    if (!entries.empty()) {
        std::vector<std::string> copies;
        for (const JournalEntry& e : entries)
            if (IsUndoCopy(j, e)) copies.push_back(e.pendingPath);
        std::vector<JournalEntry> kept = entries;
        for (const JournalEntry& e : j.entries)
            if (!e.replace) kept.push_back(e);
        j.entries = std::move(kept);
        j.undoUnfinished = true;
        j.undoCopies = std::move(copies);
        return WriteJournal(files, proofs, j);
    }
    j.undoUnfinished = false;
    j.undoCopies.clear();
    if (older.empty()) return RemoveJournal(files, proofs, j.backupFolder);
    j.entries.clear();
    j.madeFolders.clear();
    return WriteJournal(files, proofs, j);
}

// Before an Undo (or the completion of one cut short) touches a file: the journal, in state
// "undoing", names the entries it takes back and the pending copies that are Undo's own, those
// it named before and those free now, so that whatever stands there later is known as its own.
bool StartUndo(FileOps& files, RecordProofs& proofs, ChangeJournal& j, const std::vector<JournalEntry>& entries) {
    std::vector<std::string> copies;
    for (const JournalEntry& e : entries)
        if (e.replace && e.done && (IsUndoCopy(j, e) || !files.Exists(e.pendingPath))) copies.push_back(e.pendingPath);
    j.state = ChangeJournal::State::Undoing;
    j.entries = entries;
    j.undoCopies = std::move(copies);
    return WriteJournal(files, proofs, j);
}

}  // namespace

bool ChangeCanBeUndone(const LoadedProject& project, const std::string& dataFolder, FileOps& files) {
    if (project.ProjectPath.empty()) return false;
    RecordProofs proofs(files, dataFolder);
    const std::optional<ChangeJournal> j = ReadJournal(files, proofs, BackupFolderOf(project));
    if (!j || j->state != ChangeJournal::State::Committed || !SameFile(j->project, project.ProjectPath)) return false;
    const CheckedJournal c = CheckJournal(files, *j, project.ProjectPath);
    return std::any_of(c.accepted.begin(), c.accepted.end(), [](const JournalEntry& e) { return e.replace && e.done; });
}

namespace {

struct UndoCount {
    std::size_t restored = 0;
    std::size_t failed = 0;
};

// Restores every file of `entries` that the journal's commit replaced while it still holds what the
// commit wrote. `lines` gets a line per file that could not be restored, and with `sayRestored` one
// for each of the others too. `left` gets the entries that were not taken back, which the journal
// keeps: their old version is kept in the backup folder, but the file could not take it back now
// (it is read-only, it changed since the change, it is missing), or the backup could not be read.
// `journal` names the pending copies that are Undo's own (StartUndo).
UndoCount UndoEntries(FileOps& files, const ChangeJournal& journal, const std::vector<JournalEntry>& entries,
                      const std::string& projectFolder, std::vector<std::string>& lines, bool sayRestored,
                      std::vector<JournalEntry>& left) {
    std::set<std::string> folders;
    UndoCount count;
    for (const JournalEntry& e : entries) {
        if (!e.replace || !e.done) continue;
        const std::string name = ShownPath(projectFolder, e.path);
        FileStat st;
        std::string why;
        if (Holds(files, e.path, e.before)) {
            if (sayRestored) AddProblem(lines, name, "had its old content already");
            continue;
        }
        // Tried again by the next undo: the backup still holds the file's old version.
        const std::string kept = "its old version is kept in " + ShownPath(projectFolder, e.backupPath) +
                                 ", and Undo can be run again to restore it";
        const auto waits = [&](const std::string& what) {
            left.push_back(e);
            return what + ", so it was left as it is; " + kept + " once the file holds what the change wrote again";
        };
        const auto later = [&](const std::string& what, const std::string& until) {
            left.push_back(e);
            return what + ", so it keeps its new content; " + kept + until;
        };
        std::string blocked, until;
        if (!Holds(files, e.backupPath, e.before)) {
            // Kept in the journal too: a backup that could not be read now may be read later.
            left.push_back(e);
            why = "its backup is missing or has changed; left as it is";
        } else if (!files.Stat(e.path, st)) why = waits("is missing");
        else if (!st.regular) why = waits(platform::EntryKindText(e.path));
        else if (!Holds(files, e.path, e.after)) why = waits("has changed since the last change");
        else if (!(st.mode & 0200)) why = later("is read-only (make it writable first)", "");
        else if (!RestoreBackup(files, e, IsUndoCopy(journal, e), blocked, until)) why = later(blocked, until);
        if (!why.empty()) {
            AddProblem(lines, name, why);
            ++count.failed;
            continue;
        }
        ++count.restored;
        if (sayRestored) AddProblem(lines, name, "got its old content back");
        folders.insert(platform::FolderOf(e.path));
        folders.insert(platform::FolderOf(e.backupPath));
    }
    if (!FlushFolders(files, folders)) {
        AddProblem(lines, "Backup", "the restored files could not be flushed to disk");
        ++count.failed;
    }
    return count;
}

// A backup that got only as far as its temporary name is put in place; the temporary name goes.
void SettleBackup(FileOps& files, const JournalEntry& e, std::set<std::string>& folders) {
    if (!Holds(files, e.backupPath, e.before) && Holds(files, e.backupTemp, e.before) &&
        files.Rename(e.backupTemp, e.backupPath))
        folders.insert(platform::FolderOf(e.backupPath));
    if (files.Exists(e.backupTemp)) files.Remove(e.backupTemp);
}

// A pending copy that this program wrote is removed: one that holds the new content the journal
// names, or the old content (left by a swap cut short) while the file or the backup holds it too.
void RemoveOwnPendingCopy(FileOps& files, const JournalEntry& e) {
    if (!e.replace) return;
    if (Holds(files, e.pendingPath, e.after) ||
        (Holds(files, e.pendingPath, e.before) &&
         (Holds(files, e.path, e.before) || Holds(files, e.backupPath, e.before))))
        files.Remove(e.pendingPath);
}

// Completes an interrupted commit as a whole: every file takes its new content, its backup made
// first where the interruption left none (a crash while the backups were being made). It first
// makes sure that every file can: where one cannot (it changed since, its new content is missing,
// its backup cannot be made), nothing is renamed, `blocker` says why, and the answer is false (the
// caller rolls the change back). `lines` gets a line per file.
bool CompleteCommit(FileOps& files, const ChangeJournal& j, std::vector<JournalEntry>& entries,
                    const std::string& projectFolder, const std::string& backupFolder, std::vector<std::string>& lines,
                    std::string& blocker) {
    std::set<std::string> folders;
    for (JournalEntry& e : entries) SettleBackup(files, e, folders);
    for (const JournalEntry& e : entries) {
        if (!e.replace || Holds(files, e.path, e.after)) continue;
        const std::string name = ShownPath(projectFolder, e.path);
        if (!Holds(files, e.path, e.before)) {
            blocker = name + ": has changed since the interrupted change";
            return false;
        }
        if (!Holds(files, e.pendingPath, e.after)) {
            blocker = name + ": its new content is missing";
            return false;
        }
    }
    // The backups the interruption left unmade (of the files still to replace, and the copy of a
    // project file the change leaves as it is).
    for (const JournalEntry& e : entries) {
        if ((e.replace && Holds(files, e.path, e.after)) || Holds(files, e.backupPath, e.before)) continue;
        if (MakeFolders(files, backupFolder, WithoutSlash(platform::FolderOf(e.backupPath))) &&
            MakeBackup(files, e.path, e.backupPath, e.backupTemp, e.before, OlderContent(j, e.backupPath))) {
            folders.insert(platform::FolderOf(e.backupPath));
            continue;
        }
        const std::string name = ShownPath(projectFolder, e.path);
        if (!e.replace) {
            AddProblem(lines, name, "no copy of it could be made in the backup folder");
            continue;
        }
        blocker = name + ": its backup could not be made";
        return false;
    }
    if (!FlushFolders(files, folders)) {
        blocker = "Backup: the backups could not be flushed to disk";
        return false;
    }
    folders.clear();
    for (JournalEntry& e : entries) {
        if (!e.replace) continue;
        const std::string name = ShownPath(projectFolder, e.path);
        e.done = false;
        if (Holds(files, e.path, e.after)) {
            e.done = true;
            AddProblem(lines, name, "had its new content already");
        } else if (files.Rename(e.pendingPath, e.path)) {
            e.done = true;
            folders.insert(platform::FolderOf(e.path));
            AddProblem(lines, name, "took its new content");
        } else {
            blocker = name + ": could not take its new content";
            return false;
        }
    }
    for (const JournalEntry& e : entries) RemoveOwnPendingCopy(files, e);
    if (!FlushFolders(files, folders))
        AddProblem(lines, "Backup", "the completed files could not be flushed to disk; the next load checks them");
    return true;
}

// Rolls an interrupted commit back: each file that took its new content gets its backup back, and
// the backups of files that had not been changed yet go (they hold what their files hold).
// `kept` receives the entries that could not be rolled back and still hold what the commit wrote
// (they stay undoable). Answers whether every file now holds its old content.
bool RollBackCommit(FileOps& files, const std::vector<JournalEntry>& entries, const std::string& projectFolder,
                    std::vector<std::string>& lines, std::vector<JournalEntry>& kept) {
    std::set<std::string> folders;
    bool all = true;
    for (const JournalEntry& e : entries) {
        SettleBackup(files, e, folders);
        if (!e.replace) continue;
        const std::string name = ShownPath(projectFolder, e.path);
        if (Holds(files, e.path, e.before)) {
            AddProblem(lines, name, "had not been changed yet; it keeps its old content");
            if (Holds(files, e.backupPath, e.before) && files.Remove(e.backupPath))
                folders.insert(platform::FolderOf(e.backupPath));
        } else if (std::string why, until; Holds(files, e.path, e.after) && Holds(files, e.backupPath, e.before) &&
                                             RestoreBackup(files, e, false, why, until)) {
            folders.insert(platform::FolderOf(e.path));
            folders.insert(platform::FolderOf(e.backupPath));
            AddProblem(lines, name, "got its old content back");
        } else {
            all = false;
            if (Holds(files, e.path, e.after) && Holds(files, e.backupPath, e.before)) {
                JournalEntry k = e;
                k.done = true;
                kept.push_back(k);
                AddProblem(lines, name,
                           "could not be rolled back; it keeps its new content, and Undo can take it back");
            } else {
                AddProblem(lines, name,
                           "has changed since the interrupted change, or its backup is missing; left as it is");
            }
        }
        RemoveOwnPendingCopy(files, e);
    }
    if (!FlushFolders(files, folders)) {
        AddProblem(lines, "Backup", "the restored files could not be flushed to disk");
        all = false;
    }
    return all;
}

}  // namespace

CommandOutcome UndoLastChange(const LoadedProject& project, const std::string& dataFolder, Host& host, FileOps& files) {
    const HeldLogs held(host);
    host.WriteLog("Undoing Last Change");
    host.HourGlassOn();
    const std::string backupFolder = BackupFolderOf(project);
    RecordProofs proofs(files, dataFolder);
    ChangeLock lock(files);
    std::optional<ChangeJournal> j;
    std::vector<std::string> problems;
    std::string first = "Last Changes Undone";
    std::size_t restored = 0;
    const double start = host.Seconds();
    // The journal is read under the project's lock: another Quillet may be changing it now.
    // (Without a real backup folder there is no journal to read.)
    FileStat folder;
    const bool there = files.Stat(WithoutSlash(backupFolder), folder) && folder.directory;
    const LockOutcome locked = there ? lock.Take(backupFolder) : LockOutcome::Failed;
    if (!there) {
        first = "There is no change to undo";
    } else if (locked == LockOutcome::Held) {
        first = LockHeldText(backupFolder) + "; nothing was undone. Try again once it has finished.";
    } else if (!ChangeCanBeUndone(project, dataFolder, files)) {
        first = "There is no change to undo";
    } else if (locked == LockOutcome::Failed) {
        first = "The backup folder " + backupFolder + " cannot be written (its lock file " + kLockName +
                " cannot be made); nothing was undone";
    } else {
        if (locked == LockOutcome::Unsupported) TellNoLocksOnce(host, backupFolder);
        j = ReadJournal(files, proofs, backupFolder);
        if (!j) first = "There is no change to undo";
    }
    if (j) {
        const CheckedJournal checked = CheckJournal(files, *j, project.ProjectPath);
        problems = checked.refused;
        if (!StartUndo(files, proofs, *j, checked.accepted)) {
            first = "The change journal cannot be written; nothing was undone";
        } else {
            std::vector<JournalEntry> left;
            const UndoCount count = UndoEntries(files, *j, j->entries, project.ProjectFolder, problems, false, left);
            restored = count.restored;
            // Every entry that was read and not taken back is named below this line.
            if (restored == 0) first = "Nothing was undone:";
            else if (count.failed > 0 || !checked.refused.empty()) first = "Last Changes Undone only in part:";
            if (!SettleJournal(files, proofs, *j, left))
                AddProblem(problems, "Backup",
                           left.empty() ? "the change journal could not be removed"
                                        : "the change journal could not be brought up to date; the next load asks "
                                          "whether to complete the undo");
            else if (left.empty())
                TakeBackTheRest(files, backupFolder, j->entries, j->madeFolders, lock);
        }
    }
    lock.Release();
    CommandOutcome outcome;
    outcome.ran = true;
    outcome.reload = j.has_value();  // the files may have changed under the model
    outcome.filesChanged = restored;
    outcome.stats.commitSeconds = host.Seconds() - start;
    outcome.stats.filesReplaced = restored;
    outcome.message = OutcomeMessage(first, problems);
    outcome.problems = std::move(problems);
    outcome.beep = true;
    host.HourGlassOff();
    return outcome;
}

namespace {

bool RecoverFromJournal(const std::string& projectPath, RecordProofs& proofs, Host& host, FileOps& files,
                        ChangeLock& lock, std::vector<std::string>& emptied);

// Something of ours may wait in the backup folder: a journal, a marker, or what a write of one left.
bool HasRecords(FileOps& files, const std::string& backupFolder) {
    FileStat st;
    if (!files.Stat(WithoutSlash(backupFolder), st) || !st.directory) return false;
    for (RecordKind kind : {RecordKind::Journal, RecordKind::Marker})
        if (files.Exists(backupFolder + RecordName(kind)) || files.Exists(backupFolder + RecordName(kind) + ".tmp"))
            return true;
    return false;
}

// A journal or a marker in the backup folder that this program did not write for this user is left
// as it is; the user is told once which file was ignored and why.
void TellForeignRecords(const std::string& projectPath, RecordProofs& proofs, Host& host, FileOps& files) {
    const std::string backupFolder = BackupFolderFor(projectPath);
    const std::string projectFolder = platform::FolderOf(projectPath);
    const RecordKind kinds[] = {RecordKind::Journal, RecordKind::Marker};
    std::vector<FoundRecord> found;
    for (RecordKind kind : kinds) found.push_back(FindRecord(files, proofs, backupFolder, kind));
    // (Known once the proofs were looked at.)
    if (const std::string& why = proofs.StoreProblem(); !why.empty()) {
        // Said once while the program runs: no proof can be kept of having said it.
        static std::set<std::string> told;
        if (!told.insert(proofs.DataFolder() + '\n' + why).second) return;
        const std::string text =
            "Quillet trusts none of its records of changes for now: " + why +
            ".\r\nUntil then no change journal or pending-copy marker is trusted, in any project: Undo and the "
            "recovery of an interrupted change are not offered, and no change is made.";
        host.WriteLog(text);
        host.MyMsgBox(text, msgbox::kOKOnly, "", align::kCenter);
        return;
    }
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < found.size(); ++k) {
        const RecordKind kind = kinds[k];
        const FoundRecord& record = found[k];
        if (record.trust == RecordTrust::Own && !record.writtenIn.empty())
            host.WriteLog(ShownPath(projectFolder, record.path) + " was written when the backup folder was " +
                          ShownName(record.writtenIn) + "; the project folder was moved, renamed or copied since");
        if (record.trust != RecordTrust::Foreign) continue;
        const std::string identity =
            std::string(RecordName(kind)) + '\n' + (record.what.empty() ? record.text : record.what);
        if (proofs.Told(backupFolder, identity)) continue;
        const std::string why =
            !record.what.empty()      ? record.what
            : !record.settledIn.empty() ? "Quillet wrote it for you, but for another folder, " +
                                              ShownName(record.settledIn) +
                                              ", where that change has been undone or replaced since (this folder is a "
                                              "copy of that one)"
                                        : "Quillet did not write it for you (it may have come with the project from "
                                          "someone else)";
        AddProblem(lines, ShownPath(projectFolder, record.path),
                   why + "; it was ignored: " +
                       (kind == RecordKind::Journal
                            ? "no file was restored, renamed or deleted because of it, and Undo does not offer it"
                            : "no pending copy was deleted because of it"));
        proofs.MarkTold(backupFolder, identity);
    }
    if (lines.empty()) return;
    const std::string text =
        OutcomeMessage("Quillet ignored a record in the backup folder of " + platform::NameOf(projectPath) +
                           " that it cannot trust as one it wrote for this folder and for you:",
                       lines);
    host.WriteLog(text);
    host.MyMsgBox(text, msgbox::kOKOnly, "", align::kCenter);
}

}  // namespace

bool RecoverInterruptedChange(const std::string& projectPath, const std::string& dataFolder, Host& host,
                              FileOps& files) {
    RecordProofs proofs(files, dataFolder);
    const std::string backupFolder = BackupFolderFor(projectPath);
    // Nothing is done (or asked) while another Quillet is changing the project: its journal and
    // its pending copies are in use.
    ChangeLock lock(files);
    if (HasRecords(files, backupFolder)) {
        const LockOutcome locked = lock.Take(backupFolder);
        if (locked == LockOutcome::Held) {
            const std::string text = LockHeldText(backupFolder) +
                                     ". This load has changed nothing in it and asked nothing: no interrupted "
                                     "change was completed or rolled back, and no file was removed. Open the project "
                                     "again once the other Quillet has finished.";
            host.WriteLog(text);
            host.MyMsgBox(text, msgbox::kOKOnly, "", align::kCenter);
            return false;
        }
        // (A lock file that cannot be made: a folder this program cannot write, which it does not
        // change either; what the recovery could not do, it says.)
        if (locked == LockOutcome::Unsupported) TellNoLocksOnce(host, backupFolder);
    }
    const std::vector<std::string> temps = RemoveStaleRecordTemps(files, proofs, backupFolder, ListedPaths(projectPath));
    for (const std::string& t : temps) host.WriteLog("A temporary file that an interrupted write left was removed: " + t);
    TellForeignRecords(projectPath, proofs, host, files);
    std::vector<std::string> emptied;
    const bool recovered = RecoverFromJournal(projectPath, proofs, host, files, lock, emptied);
    RemoveLeftPendingCopies(projectPath, dataFolder, host, files);
    // A change rolled back takes back the folders it made, once its marker is gone too.
    RemoveEmptyFolders(files, backupFolder, emptied, lock);
    return recovered;
}

namespace {

bool RecoverFromJournal(const std::string& projectPath, RecordProofs& proofs, Host& host, FileOps& files,
                        ChangeLock& lock, std::vector<std::string>& emptied) {
    const std::string backupFolder = BackupFolderFor(projectPath);
    std::optional<ChangeJournal> j = ReadJournal(files, proofs, backupFolder);
    if (!j || j->state == ChangeJournal::State::Committed) return false;
    const std::string title = platform::NameOf(projectPath);
    const std::string projectFolder = platform::FolderOf(projectPath);
    const auto tell = [&](const std::string& text) {
        host.WriteLog(text);
        host.MyMsgBox(text, msgbox::kOKOnly, "", align::kCenter);
    };
    if (!SameFile(j->project, projectPath)) {
        tell("The last change to " + ShownName(j->project) +
             " was interrupted before it was complete. Open that project to complete the change or to roll it back; "
             "until then no change can be made to " +
             title + ".");
        return false;
    }

    const bool undoing = j->state == ChangeJournal::State::Undoing;
    const std::string what = undoing ? "undo of " + title : "change to " + title;
    CheckedJournal checked = CheckJournal(files, *j, projectPath);
    if (std::none_of(checked.accepted.begin(), checked.accepted.end(),
                     [](const JournalEntry& e) { return e.replace; })) {
        tell(OutcomeMessage(
            "The change journal of an interrupted " + what + " names no file this project lists; nothing was done.",
            checked.refused));
        return false;
    }

    // The user decides; nothing is changed without an answer.
    std::string question = "The last " + what + " was interrupted before it was complete. It concerns:";
    for (const JournalEntry& e : checked.accepted)
        if (e.replace && (!undoing || e.done)) question += "\r\n    " + ShownPath(projectFolder, e.path);
    if (undoing)
        question +=
            "\r\n\r\nYes: complete the undo (these files get back the content they had before the change)."
            "\r\nNo: leave everything as it is now; you are asked again when the project is next opened.";
    else
        question +=
            "\r\n\r\nYes: complete the change (these files take their new content)."
            "\r\nNo: roll the change back (these files get back the content they had before it)."
            "\r\nCancel: leave everything as it is now; you are asked again when the project is next opened.";
    if (!checked.refused.empty())
        question += j->movedFrom.empty()
                        ? "\r\n\r\nThe change journal also names files that this project does not list; they are left "
                          "alone."
                        : "\r\n\r\nThe change journal also names files that this project does not list, or that lie "
                          "outside its folder, which was moved or copied since the change; they are left alone.";
    const int answer = host.MyMsgBox(question, (undoing ? msgbox::kYesNo : msgbox::kYesNoCancel) | msgbox::kQuestion,
                                     "", align::kCenter);
    const bool complete = answer == msgbox::kYes, rollBack = !undoing && answer == msgbox::kNo;
    if (!complete && !rollBack) {
        host.WriteLog("The interrupted " + what + " was left as it is");
        return false;
    }

    std::vector<std::string> lines;
    std::string first;
    // Rolls the change back; `why` (when given) says why it could not be completed instead.
    const auto rollBackAll = [&](const std::string& why) {
        std::vector<JournalEntry> kept;
        const bool all = RollBackCommit(files, checked.accepted, projectFolder, lines, kept);
        if (why.empty())
            first = all ? "The interrupted " + what + " has now been rolled back:"
                        : "The interrupted " + what + " was rolled back only in part:";
        else
            first = "The interrupted " + what + " could not be completed (" + why + "), so it was rolled back" +
                    (all ? ":" : " only in part:");
        if (!SettleJournal(files, proofs, *j, kept))
            AddProblem(lines, "Backup", "the change journal could not be brought up to date");
        else if (kept.empty()) {
            TakeBackTheRest(files, backupFolder, checked.accepted, j->madeFolders, lock);
            emptied = j->madeFolders;
        }
    };
    if (undoing) {
        if (!StartUndo(files, proofs, *j, checked.accepted)) {
            tell("The change journal cannot be written, so the interrupted " + what +
                 " was not completed; nothing was done.");
            return false;
        }
        std::vector<JournalEntry> left;
        const bool all = UndoEntries(files, *j, j->entries, projectFolder, lines, true, left).failed == 0;
        first = all ? "The interrupted " + what + " has now been completed:"
                    : "The interrupted " + what + " was completed only in part:";
        if (!SettleJournal(files, proofs, *j, left))
            AddProblem(lines, "Backup", "the change journal could not be brought up to date");
        else if (left.empty())
            TakeBackTheRest(files, backupFolder, checked.accepted, j->madeFolders, lock);
    } else if (complete) {
        std::string blocker;
        if (CompleteCommit(files, *j, checked.accepted, projectFolder, backupFolder, lines, blocker)) {
            first = "The interrupted " + what + " has now been completed:";
            j->entries = checked.accepted;
            j->state = ChangeJournal::State::Committed;
            j->older = OlderNotReplaced(*j);
            if (!WriteJournal(files, proofs, *j))
                AddProblem(lines, "Backup", "the change journal could not be brought up to date");
        } else {
            lines.clear();
            rollBackAll(blocker);
        }
    } else {
        rollBackAll("");
    }
    lines.insert(lines.end(), checked.refused.begin(), checked.refused.end());
    tell(OutcomeMessage(first, lines));
    return true;
}

}  // namespace

void RemoveLeftPendingCopies(const std::string& projectPath, const std::string& dataFolder, Host& host,
                             FileOps& files) {
    const std::string backupFolder = BackupFolderFor(projectPath);
    RecordProofs proofs(files, dataFolder);
    const std::optional<PendingMarker> marker = ReadPendingMarker(files, proofs, backupFolder);
    if (!marker || !SameFile(marker->project, projectPath)) return;
    // An interrupted change that waits for a decision needs its pending copies.
    if (const std::optional<ChangeJournal> j = ReadJournal(files, proofs, backupFolder);
        j && j->state != ChangeJournal::State::Committed)
        return;
    std::string removed;
    if (RemoveMarkedPendingCopies(files, *marker, ListedPaths(projectPath), &removed))
        RemovePendingMarker(files, proofs, backupFolder);
    if (!removed.empty()) host.WriteLog("Pending copies left by an interrupted run were removed:" + removed);
}


}  // namespace engine
