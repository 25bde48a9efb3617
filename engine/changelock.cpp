/*
 * Takes the project's change lock through FileOps and words the messages about it; the process
 * remembers which backup folders it has already warned about, so the no-locks warning appears once
 * for each folder.
 */
#include "engine/changelock.h"

#include <mutex>
#include <set>

namespace engine {

LockOutcome ChangeLock::Take(const std::string& backupFolder) {
    // The lock path is the folder and kLockName joined directly, so backupFolder must end in "/".
    return files_.Lock(backupFolder + kLockName, lock_);
}

std::string LockHeldText(const std::string& backupFolder) {
    return "Another Quillet is changing this project now (it holds the lock " + backupFolder + kLockName + ")";
}

void TellNoLocksOnce(Host& host, const std::string& backupFolder) {
    // The mutex guards the set against engine states in one process calling at once; it is let go
    // before the message box, so an open dialog does not hold up other callers.
    static std::mutex guard;
    static std::set<std::string> told;
    {
        const std::lock_guard<std::mutex> hold(guard);
        if (!told.insert(backupFolder).second) return;
    }
    const std::string text = "Quillet cannot lock the backup folder " + backupFolder +
                             " (the disk it lies on keeps no locks), so it cannot tell whether another Quillet is "
                             "changing this project at the same time. Make sure that only one Quillet changes it at a "
                             "time.";
    host.WriteLog(text);
    host.MyMsgBox(text, msgbox::kOKOnly, "", align::kCenter);
}

}  // namespace engine
