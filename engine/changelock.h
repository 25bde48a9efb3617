// One process changes a project at a time. A rewrite (from before its first pending copy until its
// commit is over), Undo and the recovery of an interrupted change hold an exclusive lock on
// "Quillet.lock" in the project's backup folder: a second Quillet (another window, the command line,
// a second engine state in one process) that finds it held changes nothing and says that another
// Quillet is changing this project. The lock is the system's advisory lock, held by an open file,
// so a holder that dies leaves no lock behind; the empty lock file goes when its holder lets go.
// Several projects in one folder share its backup folder, its journal and so its lock.
#pragma once

#include <string>

#include "engine/fileops.h"
#include "engine/host.h"

namespace engine {

inline constexpr const char* kLockName = "Quillet.lock";

class ChangeLock {
public:
    explicit ChangeLock(FileOps& files) : files_(files) {}
    ~ChangeLock() { Release(); }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // Takes the lock of `backupFolder` (ending in "/"; a real folder that exists). Taken: held
    // until Release. Held: another Quillet is changing the project. Unsupported: the disk keeps no
    // locks (TellNoLocksOnce). Failed: the lock file cannot be made (the folder may not be written).
    LockOutcome Take(const std::string& backupFolder);
    void Release() { files_.Unlock(lock_); }
    bool IsHeld() const { return lock_.fd >= 0; }

private:
    FileOps& files_;
    FileLock lock_;
};

// What a command that found the lock held says first: "Another Quillet is changing this project
// now ..." (the caller adds what it did not do).
std::string LockHeldText(const std::string& backupFolder);

// Where the disk keeps no locks: told once while the program runs for each backup folder, in the run
// log and a message box, that the program cannot tell whether another Quillet changes the project
// at the same time. The command goes on without the lock.
void TellNoLocksOnce(Host& host, const std::string& backupFolder);

}  // namespace engine
