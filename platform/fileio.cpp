/*
 * POSIX file helpers. They read a whole file under a size limit with a status for each kind of
 * failure, describe directory entries for messages, create private folders, and replace a file
 * atomically through a temporary sibling that is fsynced, renamed over it and followed by a folder
 * sync. They also resolve symbolic links. For lines there are two models: LineArray owns each line
 * with its own ending, so JoinLines gives back the original bytes, while TextLines keeps the bytes
 * and an index of line starts and cuts views on demand. Both split a UTF-8 BOM off into a flag,
 * which JoinLines writes back.
 */
#include "platform/fileio.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace platform {
namespace {

// Reads errno when called, so it must follow the failing call before anything else can change
// errno; a null why stores nothing.
void SetWhy(std::string* why, const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
}

}  // namespace

// write may take only part of the data, so it loops on the rest; EINTR retries, any other error
// returns false with errno left set. Empty data returns true without writing.
bool WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// out is cleared first and again on any failure, so it holds bytes only on Ok. The checks run in
// order: stat, type, size, then open and the same checks again on the opened descriptor.
ReadStatus ReadFileBytes(const std::string& path, std::string& out, std::uint64_t limit) {
    out.clear();
    // A missing path or a component that is not a folder gives Missing, a permission error gives
    // Denied, anything else Failed.
    const auto failure = [](int e) {
        if (e == ENOENT || e == ENOTDIR) return ReadStatus::Missing;
        if (e == EACCES || e == EPERM) return ReadStatus::Denied;
        return ReadStatus::Failed;
    };
    // Only a regular file is opened at all; the open does not wait (a FIFO put in its place since
    // is seen by the fstat below, before anything is read).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return failure(errno);
    if (!S_ISREG(st.st_mode)) return ReadStatus::NotRegular;
    // With limit 1000, a file of 1001 bytes is TooLarge without being opened; one of exactly 1000
    // bytes is read.
    if (static_cast<std::uint64_t>(st.st_size) > limit) return ReadStatus::TooLarge;
    // O_NONBLOCK keeps the open from waiting on a FIFO swapped in after the stat; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure(errno);
    ReadStatus status = ReadStatus::Ok;
    if (::fstat(fd, &st) != 0) status = ReadStatus::Failed;
    else if (!S_ISREG(st.st_mode)) status = ReadStatus::NotRegular;
    else if (static_cast<std::uint64_t>(st.st_size) > limit) status = ReadStatus::TooLarge;
    if (status == ReadStatus::Ok) {
        // The size only reserves room; reading goes on until read returns 0, so a file that shrank
        // gives fewer bytes.
        out.reserve(static_cast<std::size_t>(st.st_size));
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                status = failure(errno);
                break;
            }
            if (n == 0) break;
            // Checked against the running total: with limit 100 and 80 bytes read, 30 more make it
            // TooLarge.
            if (out.size() + static_cast<std::size_t>(n) > limit) {  // it grew while being read
                status = ReadStatus::TooLarge;
                break;
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (status != ReadStatus::Ok) out.clear();
    return status;
}

// Classifies the path as ReadFileBytes does, without opening it; stat follows links, so a link to
// a regular file is Ok.
ReadStatus ProbeFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == EACCES || errno == EPERM) return ReadStatus::Denied;
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    }
    return S_ISREG(st.st_mode) ? ReadStatus::Ok : ReadStatus::NotRegular;
}

// UINT64_MAX as the limit means no file is too large; only success or failure is reported.
bool ReadFileBytes(const std::string& path, std::string& out) {
    return ReadFileBytes(path, out, UINT64_MAX) == ReadStatus::Ok;
}

// The texts read after a path in a message; Failed gets the generic text.
const char* ReadStatusText(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok: return "was read";
        case ReadStatus::Missing: return "does not exist";
        case ReadStatus::NotRegular: return "is not a regular file";
        case ReadStatus::TooLarge: return "is too large";
        case ReadStatus::Denied: return "cannot be read (permission denied)";
        case ReadStatus::Failed: break;
    }
    return "cannot be read";
}

namespace {

const char* KindOf(mode_t m) {
    if (S_ISREG(m)) return "a regular file";
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a FIFO";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISLNK(m)) return "a symbolic link";
    return "not a regular file";
}

}  // namespace

// lstat first so that a link is reported as a link; stat then tells what it leads to. With
// followLinks false, a link to a folder gives "is a symbolic link to a folder" and a link to a
// regular file just "is a symbolic link"; with followLinks true, the target's kind alone. Any
// lstat failure other than a long name or denied permission reads as "does not exist".
std::string EntryKindText(const std::string& path, bool followLinks) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENAMETOOLONG) return "has a name longer than the system allows";
        return errno == EACCES || errno == EPERM ? "cannot be reached (permission denied)" : "does not exist";
    }
    if (!S_ISLNK(st.st_mode)) return std::string("is ") + KindOf(st.st_mode);
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return "is a symbolic link that leads nowhere";
    if (followLinks) return std::string("is ") + KindOf(target.st_mode);
    if (S_ISREG(target.st_mode)) return "is a symbolic link";
    return std::string("is a symbolic link to ") + KindOf(target.st_mode);
}

// Creates each prefix of the path in turn. The search starts at index 1 so a leading slash gives
// no empty step: "/home/u/x" makes "/home", "/home/u", then "/home/u/x". A trailing slash ends the
// loop after its folder. The result is whether the whole path is a folder at the end.
bool MakePrivateFolders(const std::string& folder) {
    if (folder.empty()) return false;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string step = folder.substr(0, slash);
        // mkdir fails on a folder that already exists, and that is ignored; only a folder made
        // here gets chmod 0700, which undoes the umask; existing folders keep their mode.
        if (!step.empty() && ::mkdir(step.c_str(), 0700) == 0) ::chmod(step.c_str(), 0700);
        if (slash == std::string::npos || slash + 1 >= folder.size()) break;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// fsync of the folder makes a rename in it durable; an empty folder means the current one; any
// failure is ignored.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

// The temporary name of a write of `name`: "." & name & ".tmp-" & process id & "-" & a number.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

// Removes what writes of `name` in `folder` that were cut short (a process killed midway) left:
// files named TemporaryPrefix(name) & PID & "-" & N of a process that is no longer running, this
// user's regular files. Nothing else is touched. Done once for each file while the program runs:
// what a killed process left is met at the next write of the file.
void RemoveLeftTemporaryFiles(const std::string& folder, const std::string& name) {
    // Static guard and set: the scan runs once per folder and name for the whole process, across
    // threads; the '\0' separator keeps two different pairs from joining into the same key.
    static std::mutex guard;
    static std::set<std::string> done;
    {
        const std::lock_guard<std::mutex> hold(guard);
        if (!done.insert(folder + '\0' + name).second) return;
    }
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* d = ::fdopendir(dir);
    if (!d) {
        ::close(dir);
        return;
    }
    const std::string prefix = TemporaryPrefix(name);
    std::vector<std::string> left;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        // Only names longer than the prefix that start with it are looked at.
        if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = entry.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        // The rest must be a PID of 1 to 9 digits, a dash and a nonempty run of digits:
        // ".f.tmp-1234-7" passes, ".f.tmp-12-" and ".f.tmp-x-1" do not. Nine digits always fit
        // stol.
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 9 ||
            rest.find_first_not_of("0123456789", dash + 1) != std::string::npos ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        // kill with signal 0 only probes; EPERM means the process exists under another user, so
        // its file stays.
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        // A running process may be writing it now (this one too).
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM) continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW makes a link not regular, so links are skipped; only files owned by
        // the effective user go.
        if (::fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Names are collected and removed after the scan, so the folder being read does not change
        // under readdir.
        left.push_back(entry);
    }
    // unlinkat works relative to the folder descriptor opened for the scan.
    for (const std::string& entry : left) ::unlinkat(dir, entry.c_str(), 0);
    ::closedir(d);
}

}  // namespace

// Readers of path see either the old or the new content. On any failure the temporary file is
// removed, why tells the step, and path is left untouched.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* why) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    RemoveLeftTemporaryFiles(folder, name);
    // The file being replaced keeps its permission bits (whatever the umask) and its group.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    // & 07777 keeps the permission, setuid, setgid and sticky bits; a new file asks for 0644,
    // which the umask may narrow.
    mode_t mode = replacing ? old.st_mode & 07777 : 0644;

    std::string temp;
    int fd = -1;
    // O_EXCL never opens an existing file: EEXIST moves to the next counter value, for up to 100
    // tries, and any other error stops at once. Folder "d/", name "f", PID 42 and counter 3 give
    // "d/.f.tmp-42-3".
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + TemporaryPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        // Nobody else may read the new text before it takes the old file's bits.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetWhy(why, "cannot create " + temp);
        return false;
    }
    // fchmod runs after the group change and is not narrowed by the umask, so the new file gets
    // exactly the bits decided here.
    if (replacing) {
        // Where the old group cannot be given (the writer is not in it), the new group gets no
        // more than everyone else.
        struct stat now {};
        // The group bits become a copy of the other bits: 0640 becomes 0600, 0664 becomes 0644.
        if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
            mode = (mode & ~static_cast<mode_t>(070)) | ((mode & 07) << 3);
        ::fchmod(fd, mode);
    }
    // fsync before the rename, so the new name never points at data that is not yet on disk.
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        SetWhy(why, "cannot write " + temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // close can report a write error that showed up late, so it is checked too.
    if (::close(fd) != 0) {
        SetWhy(why, "cannot close " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    // The temporary file sits in the same folder, so rename replaces path in one step within one
    // file system.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetWhy(why, "cannot rename over " + path);
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself survive a crash.
    SyncFolder(folder);
    return true;
}

// Follows links for up to 40 hops and returns the first path that is not a link, or that lstat
// cannot reach. A relative target is read against the link's own folder: "/a/l" leading to "b"
// gives "/a/b". Too many hops, a readlink error or a target that fills the buffer gives "".
std::string LinkTarget(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return "";
        std::string target(buf, static_cast<std::size_t>(n));
        if (target[0] != '/') target = FolderOf(at) + target;
        at = std::move(target);
    }
    return "";
}

// None gives an empty view, so nothing is written after a last line without an ending.
std::string_view LineEndText(LineEnd end) {
    switch (end) {
        case LineEnd::Lf: return "\n";
        case LineEnd::Cr: return "\r";
        case LineEnd::CrLf: return "\r\n";
        case LineEnd::None: break;
    }
    return {};
}

void LineArray::Append(std::string line, LineEnd end) {
    lines.push_back(std::move(line));
    ends.push_back(end);
}

LineEnd LineArray::EndAfter(std::size_t i) const {
    // The line's own ending; for a last line without one, or before the first line, the nearest
    // ending there is; CR LF in a file without any.
    if (i != static_cast<std::size_t>(-1)) {
        if (i < ends.size() && ends[i] != LineEnd::None) return ends[i];
        // k counts down from min(i, size) - 1 to 0, the lines before i.
        for (std::size_t k = std::min(i, ends.size()); k-- > 0;)
            if (ends[k] != LineEnd::None) return ends[k];
    }
    for (LineEnd e : ends)
        if (e != LineEnd::None) return e;
    return LineEnd::CrLf;
}

// at is clamped to the end. With "a" (Lf) and "b" (None), inserting "c" at 2 gives b the ending Lf
// from EndAfter(1) and leaves c without one. A line put into an empty array gets none, so the file
// still has no final line break.
void LineArray::Insert(std::size_t at, std::string line) {
    at = std::min(at, lines.size());
    LineEnd end;
    if (at == 0) {
        end = lines.empty() ? LineEnd::None : EndAfter(static_cast<std::size_t>(-1));
    } else if (ends[at - 1] == LineEnd::None) {
        // After the last line, which has no ending: it gets one, the new line is the last.
        ends[at - 1] = EndAfter(at - 1);
        end = LineEnd::None;
    } else {
        // A line put in the middle takes the ending of the line before it.
        end = ends[at - 1];
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(at), end);
}

// CR LF counts as one ending, a lone CR or LF as one each. A final line break adds no empty line:
// "a\n" is one line "a" with Lf, "a\nb" adds "b" with None; empty data has no lines.
LineArray SplitLines(std::string_view data) {
    LineArray text;
    if (data.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.bom = true;
        data.remove_prefix(kUtf8Bom.size());
    }
    std::size_t pos = 0;
    const std::size_t n = data.size();
    while (pos < n) {
        std::size_t hit = pos;
        while (hit < n && data[hit] != '\r' && data[hit] != '\n') ++hit;
        if (hit == n) {
            text.Append(std::string(data.substr(pos)), LineEnd::None);
            break;
        }
        LineEnd end = data[hit] == '\n' ? LineEnd::Lf : LineEnd::Cr;
        std::size_t next = hit + 1;
        if (end == LineEnd::Cr && next < n && data[next] == '\n') {
            end = LineEnd::CrLf;
            ++next;
        }
        text.Append(std::string(data.substr(pos, hit - pos)), end);
        pos = next;
    }
    return text;
}

// starts_ holds each line's offset followed by n, so line i spans starts_[i] up to starts_[i+1],
// its ending included. Empty data, or a BOM alone, leaves starts_ empty. "a\rb\nc" gives 0, 2, 4,
// 5.
TextLines::TextLines(std::string bytes) : bytes_(std::move(bytes)) {
    std::size_t pos = 0;
    const std::size_t n = bytes_.size();
    if (std::string_view(bytes_).substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bom_ = true;
        pos = kUtf8Bom.size();
    }
    if (pos == n) return;
    starts_.reserve(n / 32 + 2);
    const char* data = bytes_.data();
    std::size_t lf = 0;  // the next LF at or after pos (n: none)
    bool lfKnown = false;
    while (pos < n) {
        starts_.push_back(static_cast<std::uint32_t>(pos));
        // The LF found is kept and looked for again only once pos has passed it, so each LF is
        // searched for only once.
        if (!lfKnown || lf < pos) {
            const void* hit = std::memchr(data + pos, '\n', n - pos);
            lf = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
            lfKnown = true;
        }
        // A CR before that LF ends the line (a CR right before the LF belongs to it).
        const void* cr = std::memchr(data + pos, '\r', lf - pos);
        // A CR followed by LF ends the line after both bytes; otherwise the line ends after the
        // LF, or at the end of the data.
        if (cr) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
            pos = at + 1 < n && data[at + 1] == '\n' ? at + 2 : at + 1;
        } else {
            pos = lf < n ? lf + 1 : n;
        }
    }
    starts_.push_back(static_cast<std::uint32_t>(n));
}

// LF first, then CR, so CR LF, LF and a lone CR are all cut off the text.
std::string_view TextLines::operator[](std::size_t i) const {
    std::size_t b = starts_[i], e = starts_[i + 1];
    // The text of a line holds no CR or LF: what ends it is its ending.
    if (e > b && bytes_[e - 1] == '\n') --e;
    if (e > b && bytes_[e - 1] == '\r') --e;
    return std::string_view(bytes_).substr(b, e - b);
}

// CrLf only when both bytes lie inside the line's span; a lone CR at the end gives Cr.
LineEnd TextLines::End(std::size_t i) const {
    const std::size_t b = starts_[i], e = starts_[i + 1];
    if (e > b && bytes_[e - 1] == '\n') return e - 1 > b && bytes_[e - 2] == '\r' ? LineEnd::CrLf : LineEnd::Lf;
    if (e > b && bytes_[e - 1] == '\r') return LineEnd::Cr;
    return LineEnd::None;
}

// The bytes of lines first to last - 1, endings included; last may be the line count; empty when
// first is not below last.
std::string_view TextLines::Bytes(std::size_t first, std::size_t last) const {
    if (first >= last) return {};
    return std::string_view(bytes_).substr(starts_[first], starts_[last] - starts_[first]);
}

LineArray TextLines::ToLineArray() const {
    LineArray text;
    text.bom = bom_;
    text.lines.reserve(size());
    text.ends.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) text.Append(std::string((*this)[i]), End(i));
    return text;
}

// Reserves two bytes per line, the longest ending; a line with no entry in ends gets no ending.
std::string JoinLines(const LineArray& text) {
    std::size_t size = text.bom ? kUtf8Bom.size() : 0;
    for (std::size_t i = 0; i < text.lines.size(); ++i) size += text.lines[i].size() + 2;
    std::string out;
    out.reserve(size);
    if (text.bom) out += kUtf8Bom;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        out += text.lines[i];
        if (i < text.ends.size()) out += LineEndText(text.ends[i]);
    }
    return out;
}

// A UTF-16 byte order mark, either order, answers true at once. Otherwise the first 64 bytes at
// most, an even count, are checked pair by pair: "A\0B\0" is little-endian. Fewer than 4 such
// bytes answer false.
bool LooksLikeUtf16(std::string_view data) {
    if (data.size() >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF')))
        return true;
    // Without a mark: the first characters are ASCII with a zero byte beside each (either order).
    const std::size_t n = std::min<std::size_t>(data.size() & ~std::size_t{1}, 64);
    if (n < 4) return false;
    bool le = true, be = true;
    for (std::size_t i = 0; i < n; i += 2) {
        const bool lowZero = data[i] == '\0', highZero = data[i + 1] == '\0';
        le = le && !lowZero && highZero;
        be = be && lowZero && !highZero;
    }
    return le || be;
}

// The trailing slash is kept, so FolderOf(p) + NameOf(p) gives p again: "/a/b" splits into "/a/"
// and "b". A path without a slash gives "", which the folder calls above read as the current
// folder.
std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash + 1));
}

std::string NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace platform
