// Our two records in a backup folder, the change journal and the marker of a run under way
// (journal.h holds their formats), and the proof, kept in the per-user data folder, that one of
// them is this program's own, written for this user: the key store, and the owner and mode checks
// that the store must pass before any proof is trusted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/fileops.h"

namespace engine {

inline constexpr const char* kJournalName = "Quillet.journal";
inline constexpr const char* kPendingMarkerName = "Quillet.pending";

enum class RecordKind { Journal, Marker };

// The name of a record in the backup folder ("Quillet.journal", "Quillet.pending").
const char* RecordName(RecordKind kind);

// A random name for a new record (32 hexadecimal digits).
std::string NewRecordId();

// The proof that a journal or a marker in a backup folder is this program's own, written for this
// user. Everything in a project folder may come from someone else, the backup folder too, and our
// record formats are no secret: a record is trusted only while its text matches a digest kept here,
// outside every project folder, in the per-user data folder ("Changes/"). The digests are keyed
// (HMAC-SHA-256 with a random key of this user's data folder) and bound to the backup folder, so a
// record that came with a project, or that another user's program wrote, or that was copied from
// another backup folder, matches none. A record's digest is added before its text is written and
// the digest of the text it replaces is dropped once it is written (or removed). A record keeps its
// proof until that record itself is replaced or removed, whatever happens at the folder it was
// written in: a project folder that was moved keeps its records' trust when another project is
// changed at its old place. The digests of records that were replaced or removed are remembered a
// while, so that a copy of such a record can be told apart from one that came from someone else.
class RecordProofs {
public:
    // `dataFolder`: the per-user data folder, ending in "/"; "" keeps and finds no proof.
    RecordProofs(FileOps& files, std::string dataFolder);

    bool Usable() const { return !dataFolder_.empty(); }
    // The proofs can be kept: the user's key is there (made on first use, "Changes/" with mode
    // 0700, the key and the proofs 0600, whatever the umask). False when the data folder cannot
    // be written, or when the proofs are not safe (StoreProblem).
    bool Ready() { return Key(true); }
    // Why no proof can be trusted now, and what to do ("" while they can be): "Changes/", the key
    // or a proof is not a real folder or file of this user's own, or someone else may write it.
    // Then every journal and marker is foreign and no proof is kept.
    const std::string& StoreProblem();
    const std::string& DataFolder() const { return dataFolder_; }
    // The last proof could not be written (the data folder is full or read-only).
    bool SaveFailed() const { return saveFailed_; }
    // Before `text` is written as the record: its digest joins those of the folder. False when the
    // proof could not be kept (then the record must not be written).
    bool Expect(const std::string& backupFolder, RecordKind kind, const std::string& text);
    // After the record `text`, written in `backupFolder`, was replaced or removed: its digest is
    // dropped (and remembered as settled); the digests of other records stay.
    bool Forget(const std::string& backupFolder, RecordKind kind, const std::string& text);
    bool IsOwn(const std::string& backupFolder, RecordKind kind, const std::string& text);
    // The record `text` was ours in `backupFolder` and has been replaced or removed there since.
    bool WasSettled(const std::string& backupFolder, RecordKind kind, const std::string& text);
    // Foreign records the user has been told about (by a text that tells one from another).
    bool Told(const std::string& backupFolder, const std::string& what);
    void MarkTold(const std::string& backupFolder, const std::string& what);

private:
    struct Proof {
        std::vector<std::string> journal, marker, settled, told;  // hexadecimal digests
        std::vector<std::string>& Of(RecordKind kind) { return kind == RecordKind::Journal ? journal : marker; }
    };
    bool Key(bool make);
    // Whether the entry at `path` (a folder or a file) is safe to trust; otherwise notes why.
    bool Safe(const std::string& path, const FileStat& st, bool folder);
    std::string Digest(const std::string& backupFolder, std::string_view what, std::string_view text) const;
    std::string PathFor(const std::string& backupFolder) const;
    Proof Load(const std::string& backupFolder);
    bool Save(const std::string& backupFolder, const Proof& proof);

    FileOps& files_;
    std::string dataFolder_;
    std::string key_;
    // The last few digests of long texts worked out (Digest).
    struct Digested {
        std::string folder, what, text, digest;
    };
    mutable std::vector<Digested> digested_;
    std::string problem_;
    bool saveFailed_ = false;
};

}  // namespace engine
