// The one level of undo and the recovery of a change that was cut short (undo.cpp): each file the
// last commit replaced gets its old version back, while it still holds what the commit wrote, and
// what the commit put in the backup folder is taken back; a commit or an undo cut short is completed
// or rolled back as the user decides. The commit itself is in commit.h.
//
// A failed undo stays undoable: the journal keeps the entries it could not take back, and a second
// undo restores them; until then no new change may replace what it keeps. A project folder that
// was moved, renamed or copied keeps its journal: names are taken over to the new place, and only
// files inside the project folder that hold what the journal recorded are touched. Undo and the
// recovery hold the project's lock (changelock.h).
#pragma once

#include <string>

#include "engine/commit.h"
#include "engine/fileops.h"
#include "engine/host.h"
#include "engine/project.h"

namespace engine {

// Removes the pending copies that a run cut short left beside the files of the project at
// `projectPath`, as its marker names them (only those the run wrote, and only when the marker is
// our own: `dataFolder` holds the proofs), unless an interrupted change still needs them.
// RecoverInterruptedChange ends with it.
void RemoveLeftPendingCopies(const std::string& projectPath, const std::string& dataFolder, Host& host,
                             FileOps& files);

// Undoes the last commit of the loaded project (the proofs of its journal in `dataFolder`): each
// file it replaced gets its old version back, but only while it still holds what the commit wrote;
// the backups are moved back (or copied, from another disk, through a pending copy the journal
// names as Undo's own). The outcome (command.h) asks for a reload once a journal was read, for the
// bell, and says "Last Changes Undone" ("Last Changes Undone only in part:" or "Nothing was
// undone:" when a file was left). Every file not taken back (read-only, a folder that may not be
// written, changed since the change, missing) stays in the journal with its backup: the message
// names it, where its old version is, and that Undo can be run again. The journal goes once nothing
// of the change is left to undo. Nothing is done while another Quillet holds the project's lock.
CommandOutcome UndoLastChange(const LoadedProject& project, const std::string& dataFolder, Host& host, FileOps& files);

// Whether the loaded project has a committed change that undo can take back (the proofs of its
// journal in `dataFolder`).
bool ChangeCanBeUndone(const LoadedProject& project, const std::string& dataFolder, FileOps& files);

// A commit or an undo that was cut short, from the journal in the backup folder beside
// `projectPath`. Only a journal this program wrote for this user is acted on (its proof is kept in
// `dataFolder`, the per-user data folder); a foreign journal or marker is left as it is, and the
// user is told once which file was ignored and why. Even our own journal is checked: only entries
// of files the project lists, with backups in the real backup folder, are acted on; the others are
// named and left alone. The host asks first: a commit is completed (Yes: every file takes its new
// content, its backup made where the interruption left none; where one file cannot, the whole
// change is rolled back), rolled back (No) or left as it is (Cancel, asked again at the next load);
// an undo is completed (Yes) or left. The closing message says for each file what was done. When
// no proof can be trusted (RecordProofs::StoreProblem) every record is foreign; the user is told
// once why and what to set right. Then
// the temporary files of our records and the pending copies that a run cut short left are removed
// (RemoveLeftPendingCopies). True when something was completed or rolled back.
bool RecoverInterruptedChange(const std::string& projectPath, const std::string& dataFolder, Host& host,
                              FileOps& files);

}  // namespace engine
