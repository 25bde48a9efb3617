/*
 * Writes, reads and removes the two records a project keeps in its backup folder: the change
 * journal and the pending-copies marker. Each is tab-separated text with percent-escaped fields, a
 * header line first and a check line last that holds a fingerprint of everything above it. Records
 * are written through WriteAtomically and vouched for by RecordProofs: the new text's proof is
 * registered before the write, and the replaced text's proof is dropped after it. FindRecord
 * decides whether a file found there is ours, including one written in another backup folder
 * before the project was moved or copied; ReadJournal and ReadPendingMarker then rewrite its paths
 * with Relocation. JournalEntryProblem and BackupPathProblem check where a parsed entry's names
 * lead before anything acts on them.
 */
#include "engine/journal.h"

#include <algorithm>
#include <string_view>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace engine {
namespace {

using platform::WithoutSlash;

// Must be the first line of a journal's body exactly; ParseJournal refuses any other first line.
constexpr std::string_view kHeader = "Quillet change journal 1";

// Fields are tab-separated; bytes that could break a line or a field are written as %XX.
std::string Escape(std::string_view s) { return platform::PercentEscape(s); }
bool Unescape(std::string_view s, std::string& out) { return platform::PercentUnescape(s, out); }

std::vector<std::string_view> Fields(std::string_view line) { return platform::Split(line, "\t"); }

// Undoing, and any value outside the three listed, gives "undoing".
const char* StateWord(ChangeJournal::State s) {
    switch (s) {
        case ChangeJournal::State::Committing: return "committing";
        case ChangeJournal::State::Committed: return "committed";
        case ChangeJournal::State::Undoing: break;
    }
    return "undoing";
}

// `path` names something below `folder`: it starts with the folder and the rest has no empty,
// "." or ".." component.
bool Inside(const std::string& folder, const std::string& path) {
    // Example with folder "/p/bk/": "/p/bk/x/y" is inside; "/p/bk/../z" and "/p/bk//x" are
    // refused; "/p/bk/" itself is refused because the path must be longer than the folder.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    for (std::string_view part : platform::Split(std::string_view(path).substr(folder.size()), "/"))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// `body` followed by its own check line.
std::string WithCheck(std::string body) {
    // The fingerprint covers every body byte, including its final newline, so a record cut short
    // or changed anywhere fails CheckedBody.
    body += "check\t" + FingerprintText(FingerprintOf(body)) + '\n';
    return body;
}

// The body of a text that ends in a check line that matches it; nothing for anything else.
std::optional<std::string_view> CheckedBody(const std::string& text) {
    // The last "check\t" is taken; it must start a line and the text must end in a newline.
    const std::size_t checkAt = text.rfind("check\t");
    if (checkAt == std::string::npos || text.empty() || text.back() != '\n') return std::nullopt;
    if (checkAt != 0 && text[checkAt - 1] != '\n') return std::nullopt;
    const std::string_view body = std::string_view(text).substr(0, checkAt);
    // The field runs from just after "check\t" (6 bytes) to just before the final newline.
    const std::string_view checkField = std::string_view(text).substr(checkAt + 6, text.size() - 1 - (checkAt + 6));
    if (checkField != FingerprintText(FingerprintOf(body))) return std::nullopt;
    return body;
}

// Calls f with the fields of each line of `body` after its first, which must be `header`; false when
// it is not, or when f refuses a line.
template <class F>
bool ForEachRecord(std::string_view body, std::string_view header, F&& f) {
    // CheckedBody cuts the body just before a line start, so every line ends in '\n' and find
    // never returns npos here.
    bool first = true;
    for (std::size_t pos = 0; pos < body.size();) {
        const std::size_t nl = body.find('\n', pos);
        const std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        if (first) {
            if (line != header) return false;
            first = false;
        } else if (!f(Fields(line))) {
            return false;
        }
    }
    // An empty body has no header line, so it is refused.
    return !first;
}

constexpr std::string_view kMarkerHeader = "Quillet pending copies 1";

std::string RecordPath(const std::string& backupFolder, RecordKind kind) { return backupFolder + RecordName(kind); }

// The record `old` (ours, found in `folder`) has been replaced by `text` or removed (nullptr): its
// proof goes. One that was written in another backup folder (a moved or copied project folder)
// keeps its proof there while that folder still holds it (the original of a copy).
void ForgetReplaced(FileOps& files, RecordProofs& proofs, const std::string& folder, RecordKind kind,
                    const FoundRecord& old, const std::string* text) {
    // Rewriting the same text leaves its proof alone: the proof just registered for the new text
    // is that same proof.
    if (old.trust != RecordTrust::Own || (text && *text == old.text)) return;
    if (!old.writtenIn.empty()) {
        std::string there;
        FileStat st;
        const std::string original = RecordPath(old.writtenIn, kind);
        // The original in the folder where the record was written still holds this text, so the
        // proof there still vouches for it.
        if (files.Stat(original, st) && st.regular && files.Read(original, there) && there == old.text) return;
    }
    // The proof is forgotten in the folder it was registered for: the folder where the record was
    // written, if that differs from where it was found.
    proofs.Forget(old.writtenIn.empty() ? folder : old.writtenIn, kind, old.text);
}

// Writes `text` as the record `kind`, its proof first; the proof of the record it replaces goes.
bool WriteRecord(FileOps& files, RecordProofs& proofs, const std::string& folder, RecordKind kind,
                 const std::string& text) {
    // The record being replaced is looked up first, while it is still on disk.
    const FoundRecord old = FindRecord(files, proofs, folder, kind);
    // The proof comes before the file, so a crash between the two leaves a record that is still
    // recognised as ours. A failed write leaves the old proof in place.
    if (!proofs.Expect(folder, kind, text) || !WriteAtomically(files, RecordPath(folder, kind), text, 0644))
        return false;
    ForgetReplaced(files, proofs, folder, kind, old, &text);
    return true;
}

bool RemoveRecord(FileOps& files, RecordProofs& proofs, const std::string& folder, RecordKind kind) {
    const std::string path = RecordPath(folder, kind);
    const FoundRecord old = FindRecord(files, proofs, folder, kind);
    // Its proof goes only once it is gone: a record still there stays ours.
    if (!files.Remove(path) && files.Exists(path)) return false;
    if (!files.Flush(WithoutSlash(folder))) return false;
    ForgetReplaced(files, proofs, folder, kind, old, nullptr);
    return true;
}

// Takes the names of a record written in the backup folder `from` over into `to`: names in the
// old backup folder go to the new one, names below the old project folder (the backup folder's
// parent) below the new one; others (outside the project folder) stay as they are.
class Relocation {
public:
    // Example: from "/old/p/bk/", to "/new/p/bk/". "/old/p/bk/j" becomes "/new/p/bk/j",
    // "/old/p/bk" becomes "/new/p/bk", and "/old/p/src/f" becomes "/new/p/src/f". The backup
    // folder is tested first because it lies inside the project folder.
    Relocation(const std::string& from, const std::string& to)
        : from_(from), to_(to), oldProject_(platform::FolderOf(WithoutSlash(from))),
          newProject_(platform::FolderOf(WithoutSlash(to))) {}
    void operator()(std::string& path) const {
        if (path.compare(0, from_.size(), from_) == 0) path = to_ + path.substr(from_.size());
        else if (path == WithoutSlash(from_)) path = WithoutSlash(to_);
        else if (!oldProject_.empty() && path.compare(0, oldProject_.size(), oldProject_) == 0)
            path = newProject_ + path.substr(oldProject_.size());
    }

private:
    std::string from_, to_, oldProject_, newProject_;
};

// The backup folder that a record says it was written in: the journal's own; for the marker, the
// folder of its project with the backup folder's name (a folder moves with the name it has).
std::optional<std::string> WrittenIn(RecordKind kind, const std::string& text, const std::string& backupFolder);

}  // namespace

// ---- finding our records ----------------------------------------------------------------------

FoundRecord FindRecord(FileOps& files, RecordProofs& proofs, const std::string& backupFolder, RecordKind kind) {
    // Returns with only the path set when the backup folder is not a real folder (lstat, so a link
    // counts as missing) or nothing stands at the record's name. Anything found there is Foreign
    // until a proof vouches for its text.
    FoundRecord found;
    found.path = RecordPath(backupFolder, kind);
    FileStat st;
    if (!files.Stat(WithoutSlash(backupFolder), st) || !st.directory) return found;
    if (!files.Stat(found.path, st)) return found;
    found.trust = RecordTrust::Foreign;
    if (!st.regular) {
        found.what = platform::EntryKindText(found.path);
        return found;
    }
    if (!files.Read(found.path, found.text)) {
        found.what = "cannot be read";
        return found;
    }
    // A proof registered for this folder is checked first; after that, one registered for the
    // folder the text says it was written in.
    if (proofs.IsOwn(backupFolder, kind, found.text)) {
        found.trust = RecordTrust::Own;
    } else if (const std::optional<std::string> at = WrittenIn(kind, found.text, backupFolder);
               at && *at != backupFolder) {
        // Ours, written before the project folder was moved, renamed or copied to where it is now;
        // or a copy of a record of ours that has been settled where it was written.
        if (proofs.IsOwn(*at, kind, found.text)) {
            found.trust = RecordTrust::Own;
            found.writtenIn = *at;
        } else if (proofs.WasSettled(*at, kind, found.text)) {
            found.settledIn = *at;
        }
    }
    return found;
}

namespace {

// A journal names its backup folder itself. A marker names only its project, so its folder is
// derived. With project "/old/p/m" and backupFolder "/new/p/bk/", the marker claims "/old/p/bk/".
std::optional<std::string> WrittenIn(RecordKind kind, const std::string& text, const std::string& backupFolder) {
    if (kind == RecordKind::Journal) {
        const std::optional<ChangeJournal> j = ParseJournal(text);
        if (!j) return std::nullopt;
        return j->backupFolder;
    }
    const std::optional<PendingMarker> m = ParsePendingMarker(text);
    if (!m) return std::nullopt;
    return platform::FolderOf(m->project) + platform::NameOf(WithoutSlash(backupFolder)) + "/";
}

}  // namespace

// Looks at the ".tmp" files left by an interrupted WriteAtomically of either record. Only those
// that are regular files, not listed by the project, and ours are removed. Returns the names it
// removed; the folder is flushed once when there are any.
std::vector<std::string> RemoveStaleRecordTemps(FileOps& files, RecordProofs& proofs, const std::string& backupFolder,
                                                const std::set<std::string>& listed) {
    std::vector<std::string> removed;
    FileStat st;
    if (!files.Stat(WithoutSlash(backupFolder), st) || !st.directory) return removed;
    for (RecordKind kind : {RecordKind::Journal, RecordKind::Marker}) {
        const std::string temp = RecordPath(backupFolder, kind) + ".tmp";
        std::string text;
        if (!files.Stat(temp, st) || !st.regular || !files.Read(temp, text)) continue;
        // A listed file is the user's, however the project names it (a listed folder may be a link).
        const std::string real = platform::AbsolutePath(temp);
        if (std::any_of(listed.begin(), listed.end(),
                        [&](const std::string& l) { return l == temp || platform::AbsolutePath(l) == real; }))
            continue;
        const std::string_view header = kind == RecordKind::Journal ? kHeader : kMarkerHeader;
        // Ours means empty, vouched for by a proof, or starting like the record's header. A
        // temporary cut short within its header line still counts: "Quillet ch" matches the first
        // 10 bytes of the journal's header.
        const bool ours = text.empty() || proofs.IsOwn(backupFolder, kind, text) ||
                          text.compare(0, std::min(text.size(), header.size()), header, 0,
                                       std::min(text.size(), header.size())) == 0;
        if (ours && files.Remove(temp)) removed.push_back(platform::NameOf(temp));
    }
    if (!removed.empty()) files.Flush(WithoutSlash(backupFolder));
    return removed;
}

// True for the backup folder itself, given without its slash, or any path below it that has no
// empty, "." or ".." part.
bool IsMadeFolderOf(const std::string& backupFolder, const std::string& folder) {
    return folder == WithoutSlash(backupFolder) || Inside(backupFolder, folder);
}

// Lines in order: header, project, one per file, then an optional id. "-" stands for an unknown
// fingerprint.
std::string PendingMarkerText(const PendingMarker& m) {
    std::string body;
    body += kMarkerHeader;
    body += '\n';
    body += "project\t" + Escape(m.project) + '\n';
    for (const PendingMarker::File& f : m.files)
        body +=
            "file\t" + Escape(f.path) + '\t' + (f.before.known ? FingerprintText(f.before) : std::string("-")) + '\n';
    if (!m.id.empty()) body += "id\t" + Escape(m.id) + '\n';
    return WithCheck(std::move(body));
}

std::optional<PendingMarker> ParsePendingMarker(const std::string& text) {
    const std::optional<std::string_view> body = CheckedBody(text);
    if (!body) return std::nullopt;
    PendingMarker m;
    bool haveProject = false;
    const bool read = ForEachRecord(*body, kMarkerHeader, [&](const std::vector<std::string_view>& f) {
        // A second project line, or a second id line, falls through to the file test and fails the
        // whole parse. An id must not be empty.
        if (f[0] == "project" && f.size() == 2 && !haveProject) return haveProject = Unescape(f[1], m.project);
        if (f[0] == "id" && f.size() == 2 && m.id.empty()) return Unescape(f[1], m.id) && !m.id.empty();
        if (f[0] != "file" || f.size() != 3) return false;
        PendingMarker::File file;
        if (!Unescape(f[1], file.path) || file.path.empty() || !ParseFingerprint(f[2], file.before)) return false;
        m.files.push_back(std::move(file));
        return true;
    });
    if (!read || !haveProject) return std::nullopt;
    return m;
}

bool WritePendingMarker(FileOps& files, RecordProofs& proofs, const std::string& backupFolder,
                        const PendingMarker& marker) {
    return WriteRecord(files, proofs, backupFolder, RecordKind::Marker, PendingMarkerText(marker));
}

// Only a record proven ours is read. One written in another backup folder gets its project and
// file paths rewritten to this folder, and movedFrom names the old folder.
std::optional<PendingMarker> ReadPendingMarker(FileOps& files, RecordProofs& proofs, const std::string& backupFolder) {
    const FoundRecord found = FindRecord(files, proofs, backupFolder, RecordKind::Marker);
    if (found.trust != RecordTrust::Own) return std::nullopt;
    std::optional<PendingMarker> m = ParsePendingMarker(found.text);
    if (m && !found.writtenIn.empty()) {
        const Relocation move(found.writtenIn, backupFolder);
        move(m->project);
        for (PendingMarker::File& f : m->files) move(f.path);
        m->movedFrom = found.writtenIn;
    }
    return m;
}

bool RemovePendingMarker(FileOps& files, RecordProofs& proofs, const std::string& backupFolder) {
    return RemoveRecord(files, proofs, backupFolder, RecordKind::Marker);
}

// Each file line has ten fields: "file", replace/keep, done/open, path, pending copy, backup,
// backup temp, before, after and name. ParseJournal expects exactly these ten.
std::string JournalText(const ChangeJournal& j) {
    std::string body;
    body += kHeader;
    body += '\n';
    body += "project\t" + Escape(j.project) + '\n';
    // Written second, before every line that needs it: ParseJournal refuses older, copy, folder
    // and file lines until a backup line has been read.
    body += "backup\t" + Escape(j.backupFolder) + '\n';
    body += std::string("state\t") + StateWord(j.state) + '\n';
    for (const JournalEntry& e : j.entries) {
        body += "file\t";
        body += e.replace ? "replace\t" : "keep\t";
        body += e.done ? "done\t" : "open\t";
        body += Escape(e.path) + '\t' + Escape(e.pendingPath) + '\t' + Escape(e.backupPath) + '\t' +
                Escape(e.backupTemp) + '\t' + FingerprintText(e.before) + '\t' + FingerprintText(e.after) + '\t' +
                Escape(e.name) + '\n';
    }
    for (const std::string& folder : j.madeFolders) body += "folder\t" + Escape(folder) + '\n';
    for (const OlderBackup& o : j.older) body += "older\t" + Escape(o.path) + '\t' + FingerprintText(o.content) + '\n';
    if (j.undoUnfinished) body += "undo\tunfinished\n";
    if (!j.id.empty()) body += "id\t" + Escape(j.id) + '\n';
    for (const std::string& c : j.undoCopies) body += "copy\t" + Escape(c) + '\n';
    return WithCheck(std::move(body));
}

std::optional<ChangeJournal> ParseJournal(const std::string& text) {
    const std::optional<std::string_view> checked = CheckedBody(text);
    if (!checked) return std::nullopt;
    const std::string_view body = *checked;

    ChangeJournal j;
    bool haveState = false, haveProject = false, haveBackup = false;
    const bool read = ForEachRecord(body, kHeader, [&](const std::vector<std::string_view>& f) {
        if (f[0] == "project" && f.size() == 2) return haveProject = Unescape(f[1], j.project);
        // The backup folder must be non-empty and end in "/", as Inside and Relocation expect.
        if (f[0] == "backup" && f.size() == 2)
            return haveBackup =
                       Unescape(f[1], j.backupFolder) && !j.backupFolder.empty() && j.backupFolder.back() == '/';
        if (f[0] == "state" && f.size() == 2) {
            if (f[1] == "committing") j.state = ChangeJournal::State::Committing;
            else if (f[1] == "committed") j.state = ChangeJournal::State::Committed;
            else if (f[1] == "undoing") j.state = ChangeJournal::State::Undoing;
            else return false;
            return haveState = true;
        }
        if (f[0] == "older" && f.size() == 3 && haveBackup) {
            OlderBackup o;
            if (!Unescape(f[1], o.path) || o.path.empty() || !ParseFingerprint(f[2], o.content) || !o.content.known)
                return false;
            j.older.push_back(std::move(o));
            return true;
        }
        if (f[0] == "id" && f.size() == 2 && j.id.empty()) return Unescape(f[1], j.id) && !j.id.empty();
        if (f[0] == "undo" && f.size() == 2 && f[1] == "unfinished" && !j.undoUnfinished)
            return j.undoUnfinished = true;
        if (f[0] == "copy" && f.size() == 2 && haveBackup) {
            std::string copy;
            if (!Unescape(f[1], copy) || copy.empty()) return false;
            j.undoCopies.push_back(std::move(copy));
            return true;
        }
        if (f[0] == "folder" && f.size() == 2 && haveBackup) {
            std::string folder;
            if (!Unescape(f[1], folder) || folder.empty()) return false;
            j.madeFolders.push_back(std::move(folder));
            return true;
        }
        if (f[0] != "file" || f.size() != 10 || !haveBackup) return false;
        JournalEntry e;
        if ((f[1] != "replace" && f[1] != "keep") || (f[2] != "done" && f[2] != "open")) return false;
        e.replace = f[1] == "replace";
        e.done = f[2] == "done";
        if (!Unescape(f[3], e.path) || !Unescape(f[4], e.pendingPath) || !Unescape(f[5], e.backupPath) ||
            !Unescape(f[6], e.backupTemp) || !ParseFingerprint(f[7], e.before) || !ParseFingerprint(f[8], e.after) ||
            !Unescape(f[9], e.name))
            return false;
        // Where the names lead is checked before anything is done (JournalEntryProblem).
        if (e.path.empty() || !e.before.known || (e.replace && !e.after.known)) return false;
        j.entries.push_back(std::move(e));
        return true;
    });
    if (!read || !haveState || !haveProject || !haveBackup) return std::nullopt;
    return j;
}

// The journal goes to the backup folder it names itself.
bool WriteJournal(FileOps& files, RecordProofs& proofs, const ChangeJournal& journal) {
    return WriteRecord(files, proofs, journal.backupFolder, RecordKind::Journal, JournalText(journal));
}

std::optional<ChangeJournal> ReadJournal(FileOps& files, RecordProofs& proofs, const std::string& backupFolder) {
    const FoundRecord found = FindRecord(files, proofs, backupFolder, RecordKind::Journal);
    if (found.trust != RecordTrust::Own) return std::nullopt;
    std::optional<ChangeJournal> j = ParseJournal(found.text);
    // The journal must name the folder it was found in, or, for a moved one, the folder where it
    // was written; a mismatch refuses it.
    if (!j || j->backupFolder != (found.writtenIn.empty() ? backupFolder : found.writtenIn)) return std::nullopt;
    if (!found.writtenIn.empty()) {
        const Relocation move(found.writtenIn, backupFolder);
        move(j->project);
        for (JournalEntry& e : j->entries)
            for (std::string* p : {&e.path, &e.pendingPath, &e.backupPath, &e.backupTemp}) move(*p);
        for (std::string& f : j->madeFolders) move(f);
        for (OlderBackup& o : j->older) move(o.path);
        for (std::string& c : j->undoCopies) move(c);
        j->backupFolder = backupFolder;
        j->movedFrom = found.writtenIn;
    }
    return j;
}

// Returns an empty string when the entry may be acted on; otherwise a phrase saying what is wrong.
std::string JournalEntryProblem(FileOps& files, const std::set<std::string>& listed, const std::string& backupFolder,
                                const JournalEntry& e) {
    if (!listed.count(e.path)) return "is not a file this project lists";
    if (e.pendingPath != PendingPathOf(e.path)) return "its pending copy is not the file's own";
    if (listed.count(e.pendingPath)) return "its pending copy would be a file this project lists";
    for (const std::string* backup : {&e.backupPath, &e.backupTemp})
        if (std::string why = BackupPathProblem(files, listed, backupFolder, *backup); !why.empty()) return why;
    return {};
}

std::string BackupPathProblem(FileOps& files, const std::set<std::string>& listed, const std::string& backupFolder,
                              const std::string& backup) {
    if (!Inside(backupFolder, backup)) return "its backup lies outside the backup folder";
    if (listed.count(backup)) return "its backup would be a file this project lists";
    // Every folder on the way must be a real folder of the backup folder, or not yet there.
    for (std::size_t slash = backup.find('/', backupFolder.size()); slash != std::string::npos;
         slash = backup.find('/', slash + 1)) {
        FileStat st;
        if (files.Stat(backup.substr(0, slash), st) && !st.directory)
            return "its backup lies behind a symbolic link or a file in the backup folder";
    }
    return {};
}

bool RemoveJournal(FileOps& files, RecordProofs& proofs, const std::string& backupFolder) {
    return RemoveRecord(files, proofs, backupFolder, RecordKind::Journal);
}

}  // namespace engine
