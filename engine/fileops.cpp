/*
 * Implements FileOps with POSIX calls (SystemOps, reached through SystemFileOps) and builds the
 * shared helpers on top of it: folder listing, an flock-based lock on a lock file, making folders
 * below a base, and atomic replacement through a ".tmp" file, a rename and a folder flush.
 * WriteFile serves both Write and the copy fallback of LinkOrCopy; it opens with O_NOFOLLOW and
 * writes only into a regular file. Lock and Unlock share the FileLock's descriptor and path. Lock
 * releases any lock the FileLock already holds, and Unlock removes the lock file only while the
 * name still leads to the locked, empty file.
 */
#include "engine/fileops.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace engine {
namespace {

// `exclusive` picks O_EXCL, which fails when the name exists (the copy in LinkOrCopy), over
// O_TRUNC, which empties an existing file. The umask still trims the bits of a new file, which the
// fchmod below puts right. Any failed step makes the result false, including close, so a write
// error that only close reports is not lost.
bool WriteFile(const std::string& path, std::string_view data, std::uint32_t mode, bool exclusive, bool flush = false) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode & 07777));
    if (fd < 0) return false;
    struct stat st {};
    // O_NOFOLLOW makes the open fail on a symbolic link at the final name; fstat then refuses a
    // folder, device or FIFO before anything is written.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && platform::WriteAll(fd, data);
    // An existing file keeps its own bits through O_TRUNC; give it the ones asked for.
    if (ok && (st.st_mode & 07777) != (mode & 07777)) ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
    // Only the copy made by LinkOrCopy asks for this flush; Write leaves flushing to the caller.
    if (ok && flush) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

class SystemOps : public FileOps {
public:
    // lstat, so a symbolic link counts as existing even when its target is missing.
    bool Exists(const std::string& path) override {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    bool Stat(const std::string& path, FileStat& out) override {
        struct stat st {};
        out = FileStat{};
        // `out` is reset first, so a failed Stat leaves every flag false and every number zero.
        if (::lstat(path.c_str(), &st) != 0) return false;
        out.regular = S_ISREG(st.st_mode);
        out.directory = S_ISDIR(st.st_mode);
        out.symlink = S_ISLNK(st.st_mode);
        out.mode = st.st_mode & 07777;
        out.size = static_cast<std::uint64_t>(st.st_size);
        out.owner = static_cast<std::uint32_t>(st.st_uid);
        return true;
    }
    bool Read(const std::string& path, std::string& out) override { return platform::ReadFileBytes(path, out); }
    bool Write(const std::string& path, std::string_view data, std::uint32_t mode) override {
        return WriteFile(path, data, mode, false);
    }
    bool Flush(const std::string& path) override {
        // An empty path means the current folder. A read-only open also works on a folder, and
        // fsync on it flushes the folder's list of entries.
        const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        return ::close(fd) == 0 && ok;
    }
    bool FlushAll(const std::vector<std::string>& paths) override {
        // One syncfs per disk flushes everything written to it: far quicker than one fsync per
        // file when a rewrite wrote hundreds of them.
        std::set<dev_t> done;
        // Example: 300 rewritten files on two disks cost 300 opens and fstats but only two syncfs
        // calls. The first path that cannot be opened ends the call with false, and later disks
        // are then left unsynced.
        for (const std::string& p : paths) {
            const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) return false;
            struct stat st {};
            bool ok = ::fstat(fd, &st) == 0;
            // insert(...).second is true only for the first file seen on a given device, so each
            // disk is synced once.
            if (ok && done.insert(st.st_dev).second) ok = ::syncfs(fd) == 0;
            ::close(fd);
            if (!ok) return false;
        }
        return true;
    }
    bool LinkOrCopy(const std::string& from, const std::string& to) override {
        // A hard link needs no copy and no flush of content. Any failure other than EEXIST, such
        // as a disk without links or a cross-device link, falls through to copying.
        if (::link(from.c_str(), to.c_str()) == 0) return true;
        if (errno == EEXIST) return false;
        struct stat st {};
        std::string data;
        // Only a regular file is copied; its permission bits go to the copy.
        if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !platform::ReadFileBytes(from, data))
            return false;
        // Exclusive, so an existing `to` is never overwritten, and flushed, as the interface
        // promises. On failure the half-written copy is removed.
        if (WriteFile(to, data, st.st_mode & 07777, true, true)) return true;
        ::unlink(to.c_str());
        return false;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool Exchange(const std::string& a, const std::string& b) override {
        // RENAME_EXCHANGE swaps both names atomically; a filesystem without it makes the call
        // fail, and callers fall back to renaming.
        return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
    }
    bool Remove(const std::string& path) override { return ::remove(path.c_str()) == 0; }
    bool MakeFolder(const std::string& path) override {
        // 0777 is trimmed by the umask. EEXIST counts as success only when a real folder stands
        // there; a symbolic link to a folder fails the lstat check.
        if (::mkdir(path.c_str(), 0777) == 0) return true;
        struct stat st {};
        return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    bool SetMode(const std::string& path, std::uint32_t mode) override {
        // AT_SYMLINK_NOFOLLOW keeps a symbolic link at `path` from being followed to its target.
        return ::fchmodat(AT_FDCWD, path.c_str(), static_cast<mode_t>(mode & 07777), AT_SYMLINK_NOFOLLOW) == 0;
    }
};

}  // namespace

bool FileOps::List(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    // O_DIRECTORY with O_NOFOLLOW refuses a symbolic link or a non-folder. On success fdopendir
    // takes over the descriptor and closedir closes it; only a failed fdopendir leaves it to close
    // here.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    // Names come in the folder's own order, not sorted; "." and ".." are dropped.
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return true;
}

LockOutcome FileOps::Lock(const std::string& path, FileLock& lock) {
    // A FileLock that is reused for another path first gives up the lock and descriptor it already
    // holds.
    Unlock(lock);
    // A holder that lets go removes the file: the name may then lead to a new file, or to none.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // O_NONBLOCK keeps the open from waiting when a FIFO stands at the name; the fstat check
        // below then refuses it.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        // Another user's lock file of a shared project can be locked through a read-only open.
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return LockOutcome::Failed;
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return LockOutcome::Failed;
        }
        // LOCK_NB returns EWOULDBLOCK at once instead of waiting for the holder.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return LockOutcome::Held;
            // These errors come from a disk or filesystem that keeps no locks, as opposed to a
            // lock held by someone else.
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == EBADF)
                return LockOutcome::Unsupported;
            return LockOutcome::Failed;
        }
        struct stat now {};
        // The holder may have unlinked the file (Unlock) between this open and the flock, leaving
        // this process with a lock on an orphaned file. Only when the name still leads to the same
        // device and inode is the lock real; otherwise the next pass opens whatever is at the name
        // now.
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
            lock.fd = fd;
            lock.path = path;
            return LockOutcome::Taken;
        }
        ::close(fd);
    }
    return LockOutcome::Held;
}

// The file is unlinked while the lock is still held. Anyone who locks it after the close then sees
// that the name has changed, and Lock retries. A file that is not empty, or is no longer the
// locked one, is left alone.
void FileOps::Unlock(FileLock& lock) {
    if (lock.fd < 0) return;
    struct stat held {}, now {};
    if (::fstat(lock.fd, &held) == 0 && held.st_size == 0 && ::lstat(lock.path.c_str(), &now) == 0 &&
        now.st_dev == held.st_dev && now.st_ino == held.st_ino)
        ::unlink(lock.path.c_str());
    ::close(lock.fd);
    // -1 marks the FileLock as holding nothing, so a second Unlock does nothing.
    lock.fd = -1;
}

std::uint32_t CurrentUser() { return static_cast<std::uint32_t>(::geteuid()); }

FileOps& SystemFileOps() {
    // A function-local static: one instance, built on the first call and shared by every caller.
    static SystemOps ops;
    return ops;
}

// Trace with base "/p/" and folder "/p/a/b": f becomes "/p/a/b/", and the loop handles step "/p/a"
// (pos 3, slash 5), then "/p/a/b" (pos 6, slash 8), and stops at pos 9. A folder equal to the base
// makes no step and returns true.
bool MakeFolders(FileOps& files, const std::string& base, const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    // The folder must start with the whole base, trailing "/" included, so "/pX" is not taken as
    // lying in "/p/".
    if (f.size() < base.size() || f.compare(0, base.size(), base) != 0) return false;
    for (std::size_t pos = base.size(); pos < f.size();) {
        const std::size_t slash = f.find('/', pos);
        const std::string step = f.substr(0, slash);
        FileStat st;
        // Stat does not follow links, so a symbolic link on the way is not a directory. MakeFolder
        // then also refuses it, and the call fails.
        if (!(files.Stat(step, st) && st.directory) && !files.MakeFolder(step)) return false;
        pos = slash + 1;
    }
    return true;
}

bool WriteAtomically(FileOps& files, const std::string& path, const std::string& text, std::uint32_t mode) {
    // The temporary lies beside `path` so the rename stays within one folder and one disk.
    const std::string temp = path + ".tmp";
    FileStat st;
    // A leftover temporary is removed only when it is a regular file; a folder or link at that
    // name makes the write fail instead.
    if (files.Stat(temp, st) && (!st.regular || !files.Remove(temp))) return false;
    // The content is flushed before the rename, so `path` never names unflushed content. On any
    // failure the temporary is removed and `path` keeps its old content.
    if (!files.Write(temp, text, mode) || !files.Flush(temp) || !files.Rename(temp, path)) {
        files.Remove(temp);
        return false;
    }
    // Flushing the folder makes the rename itself durable.
    return files.Flush(platform::WithoutSlash(platform::FolderOf(path)));
}

}  // namespace engine
