// Every change that a rewrite, a commit, an undo or a recovery makes on disk goes through this one
// small interface, so that tests can make any single operation fail (or stop the "process" after
// it) and check that no line of the user's code is lost. The system implementation is plain POSIX;
// none of its operations follows a symbolic link where it creates or replaces something.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileStat {
    bool regular = false;  // a regular file (a symbolic link counts as neither)
    bool directory = false;
    bool symlink = false;    // a symbolic link (not followed)
    std::uint32_t mode = 0;  // permission bits (07777)
    std::uint64_t size = 0;
    std::uint32_t owner = 0;  // the user who owns it
};

// The user this program runs as (the owner of what it makes).
std::uint32_t CurrentUser();

// An exclusive advisory lock on a file, held through its own open of the file: a second lock of
// the same file, in another process or through another FileLock of this one, is refused while it
// is held, and the system lets it go when the process ends, however it ends.
struct FileLock {
    int fd = -1;       // the open file that holds the lock; -1 while none is held
    std::string path;  // the lock file
};

enum class LockOutcome {
    Taken,        // the lock is held now
    Held,         // someone else holds it
    Unsupported,  // the disk keeps no locks
    Failed,       // the lock file cannot be made or opened (a folder that may not be written, ...)
};

class FileOps {
public:
    virtual ~FileOps() = default;

    // Whether anything (file, folder, link) stands at the path.
    virtual bool Exists(const std::string& path) = 0;
    // The entry itself (links are not followed). False when nothing is there or it cannot be read.
    virtual bool Stat(const std::string& path, FileStat& out) = 0;
    // The whole content of a regular file.
    virtual bool Read(const std::string& path, std::string& out) = 0;
    // Creates the file with permission bits `mode`, or empties an existing one, and writes `data`.
    // Not flushed: call Flush before anything relies on the content.
    virtual bool Write(const std::string& path, std::string_view data, std::uint32_t mode) = 0;
    // Flushes a file's content, or a folder's list of entries, to disk.
    virtual bool Flush(const std::string& path) = 0;
    // Flushes several files; true when every one of them is on disk. The system's files do it in
    // one step per disk; the default flushes them one by one.
    virtual bool FlushAll(const std::vector<std::string>& paths) {
        bool ok = true;
        for (const std::string& p : paths) ok = Flush(p) && ok;
        return ok;
    }
    // Gives the file `from` the second name `to` (a hard link); where the disk cannot link, copies
    // it with its permission bits and flushes the copy. Fails when `to` exists. Either way the new
    // name is on disk once its folder is flushed.
    virtual bool LinkOrCopy(const std::string& from, const std::string& to) = 0;
    // Renames in one atomic step, replacing `to` when it exists.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Swaps the two names in one atomic step (both must exist). False, with nothing changed, where
    // the disk cannot do that; callers then rename.
    virtual bool Exchange(const std::string& a, const std::string& b) {
        (void)a, (void)b;
        return false;
    }
    // Removes a file (or an empty folder).
    virtual bool Remove(const std::string& path) = 0;
    // Makes one folder; true when it exists already as a folder.
    virtual bool MakeFolder(const std::string& path) = 0;
    // Sets the permission bits of a file or folder, whatever the umask; a symbolic link is not
    // followed (false).
    virtual bool SetMode(const std::string& path, std::uint32_t mode) = 0;
    // The names in a folder (a symbolic link is not followed). False when it cannot be read. The
    // default lists the system's folder.
    virtual bool List(const std::string& folder, std::vector<std::string>& names);
    // Takes the exclusive lock of the file at `path` without waiting: the file is made (empty)
    // when it is missing, never through a symbolic link, and must be a regular file. A lock file
    // that its holder removed (or replaced) while this one waited for it is not taken: the file now
    // at the name is tried instead. The default locks the system's file.
    virtual LockOutcome Lock(const std::string& path, FileLock& lock);
    // Lets the lock go (nothing when none is held). The lock file goes first, while it is still
    // the one locked and still empty (a file at that name that holds anything is not ours).
    virtual void Unlock(FileLock& lock);
};

// The system's files.
FileOps& SystemFileOps();

// Makes `folder` and the folders on the way to it, below `base` (a folder ending in "/" that must
// exist); `folder` (with or without its final "/") must lie in `base` or be it. False when one of
// them cannot be made or is not a folder.
bool MakeFolders(FileOps& files, const std::string& base, const std::string& folder);

// Writes `text` as `path` in one atomic step: a temporary file beside it, path & ".tmp" (one in the
// way is removed only when it is a regular file), flushed, renamed over `path`, and the folder
// flushed.
bool WriteAtomically(FileOps& files, const std::string& path, const std::string& text, std::uint32_t mode);

}  // namespace engine
