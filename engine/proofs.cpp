/*
 * Keeps, per backup folder, a proof file under the data folder's "Changes" folder that lists
 * HMAC-SHA256 digests of the journal and pending-marker texts this program wrote, digests of
 * records already settled and of foreign records already reported. The digests use a random
 * 32-byte key stored as hex in "Changes/key", loaded or made on first need by Key. Every public
 * call first asks Key and then reads the whole proof with Load; the writers (Expect, Forget,
 * MarkTold) rewrite it whole through Save. A problem found by Safe is kept in problem_ and makes
 * every later call of the object fail.
 */
#include "engine/proofs.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/fingerprint.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace engine {
namespace {

using platform::WithoutSlash;

// Load takes a file as a proof only when its first line is exactly this text.
constexpr std::string_view kProofHeader = "Quillet record proofs 1";
// Digests kept of each kind in a folder's proof (see RecordProofs::Expect).
constexpr std::size_t kKeptDigests = 32;

// A path for a shell command in a message: quoted when it holds anything but plain characters.
std::string ShellWord(const std::string& path) {
    // A path made only of these characters is shown as it is.
    if (path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") ==
        std::string::npos)
        return path;
    // Otherwise single-quoted, each "'" written as "'\''": it's becomes 'it'\''s'.
    return "'" + platform::ReplaceAll(path, "'", "'\\''") + "'";
}

std::string ModeText(std::uint32_t mode) {
    char text[8];
    // Keeps the permission and special bits: a mode of 0100644 gives "0644".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

const char* RecordName(RecordKind kind) { return kind == RecordKind::Journal ? kJournalName : kPendingMarkerName; }

RecordProofs::RecordProofs(FileOps& files, std::string dataFolder) : files_(files), dataFolder_(std::move(dataFolder)) {
    // The trailing "/" lets "Changes" be appended as a child; an empty folder stays empty, and Key
    // then has no store.
    if (!dataFolder_.empty() && dataFolder_.back() != '/') dataFolder_ += '/';
}

bool RecordProofs::Safe(const std::string& path, const FileStat& st, bool folder) {
    const std::string away = "; move it out of the way (for example: mv " + ShellWord(path) + " " +
                             ShellWord(path + ".old") +
                             ") and Quillet makes a new one (the changes recorded in the old one can then no longer be "
                             "undone)";
    // A folder must be a directory and a file a regular file; otherwise the message names what was
    // found.
    if (folder ? !st.directory : !st.regular)
        problem_ = path + (st.symlink ? " is a symbolic link" : folder ? " is not a folder" : " is not a regular file") +
                   away;
    else if (st.owner != CurrentUser())
        problem_ = path + " belongs to another user" + away;
    else if (st.mode & 022)
        problem_ = path + " can be written by other users (its permissions are " + ModeText(st.mode) +
                   "); let only yourself write it: chmod " + (folder ? "700 " : "600 ") + ShellWord(path);
    if (!problem_.empty()) return false;
    // Ours and written by no one else: read by no one else either, as ssh and gpg keep theirs.
    if (st.mode & 077) files_.SetMode(path, folder ? 0700 : 0600);
    return true;
}

const std::string& RecordProofs::StoreProblem() {
    // Reads the key without making anything, so a store that is already unsafe is reported before
    // any write.
    if (key_.empty() && problem_.empty()) Key(false);
    return problem_;
}

namespace {

std::string RandomBytes(std::size_t n) {
    std::random_device random;
    std::string bytes;
    while (bytes.size() < n) {
        const unsigned v = random();
        // Each value gives up to four bytes, lowest first; 16 bytes take four values.
        for (int b = 0; b < 4 && bytes.size() < n; ++b) bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    return bytes;
}

}  // namespace

std::string NewRecordId() { return HexOf(RandomBytes(16)); }

// Cached after the first success. With `make` false, a missing folder or key file gives false and
// nothing is made; with `make` true, the folder is made at 0700 and a new key is written at 0600.
bool RecordProofs::Key(bool make) {
    if (!key_.empty()) return problem_.empty();
    // A problem already found stays: no later call tries again.
    if (dataFolder_.empty() || !problem_.empty()) return false;
    const std::string folder = dataFolder_ + "Changes";
    const std::string path = folder + "/key";
    FileStat st;
    if (files_.Stat(folder, st)) {
        if (!Safe(folder, st, true)) return false;
    } else {
        if (!make) return false;
        // The data folder itself is made when it is missing (its parent must be there); what is
        // made here is this user's alone, whatever the umask.
        const std::string data = WithoutSlash(dataFolder_);
        // Whether the data folder is missing before MakeFolders runs, so that only a folder made
        // now has its mode set.
        const bool madeData = !files_.Stat(data, st);
        const std::string dataParent = platform::FolderOf(data);
        if (!MakeFolders(files_, dataParent.empty() ? dataFolder_ : dataParent, folder)) return false;
        if (madeData) files_.SetMode(data, 0700);
        if (!files_.SetMode(folder, 0700) || !files_.Stat(folder, st) || !Safe(folder, st, true)) return false;
    }
    std::string hex;
    if (files_.Stat(path, st)) {
        if (!Safe(path, st, false)) return false;
        // The file must hold exactly 64 lowercase hex characters; anything else counts as no key,
        // and with `make` a new key replaces it, after which digests in existing proofs no longer
        // match.
        if (files_.Read(path, hex) && hex.size() == 64 &&
            hex.find_first_not_of("0123456789abcdef") == std::string::npos) {
            // Each pair of hex characters gives one byte.
            for (std::size_t i = 0; i < 64; i += 2)
                key_ += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
            return true;
        }
    }
    if (!make) return false;
    const std::string key = RandomBytes(32);
    if (!WriteAtomically(files_, path, HexOf(key), 0600)) return false;
    key_ = key;
    return true;
}

std::string RecordProofs::Digest(const std::string& backupFolder, std::string_view what, std::string_view text) const {
    // A command reads, writes and forgets the same record a few times: its digest is worked out
    // once.
    for (const Digested& d : digested_)
        if (d.folder == backupFolder && d.what == what && d.text == text) return d.digest;
    std::string message(what);
    message += '\n';
    message += backupFolder;
    message += '\n';
    // The kind and the folder go into the message, so the same text under another kind or folder
    // gives another digest.
    message += text;
    std::string digest = HexOf(HmacSha256(key_, message));
    if (text.size() > 4096) {
        if (digested_.size() >= 4) digested_.erase(digested_.begin());
        digested_.push_back(Digested{backupFolder, std::string(what), std::string(text), digest});
    }
    return digest;
}

std::string RecordProofs::PathFor(const std::string& backupFolder) const {
    // The file name is the first 32 hex characters (16 bytes) of the SHA-256 of the backup folder.
    return dataFolder_ + "Changes/" + HexOf(Sha256(backupFolder)).substr(0, 32) + ".proof";
}

RecordProofs::Proof RecordProofs::Load(const std::string& backupFolder) {
    Proof proof;
    std::string text;
    FileStat st;
    const std::string path = PathFor(backupFolder);
    // A missing, unsafe or unreadable file gives an empty proof; Safe may have set problem_, which
    // the writers check.
    if (!files_.Stat(path, st) || !Safe(path, st, false) || !files_.Read(path, text)) return proof;
    bool first = true, ours = false;
    for (std::string_view line : platform::Split(text, "\n")) {
        if (first) {
            if (line != kProofHeader) return {};
            first = false;
            continue;
        }
        const std::vector<std::string_view> f = platform::Split(line, "\t");
        // Lines without exactly two tab-separated fields, and unknown tags, are skipped.
        if (f.size() != 2) continue;
        std::string folder;
        // The last "folder" line decides.
        if (f[0] == "folder") ours = platform::PercentUnescape(f[1], folder) && folder == backupFolder;
        else if (f[0] == "journal") proof.journal.emplace_back(f[1]);
        else if (f[0] == "marker") proof.marker.emplace_back(f[1]);
        else if (f[0] == "settled") proof.settled.emplace_back(f[1]);
        else if (f[0] == "told") proof.told.emplace_back(f[1]);
    }
    // A proof whose folder line does not name this backup folder, or that has none, counts as
    // empty.
    return ours ? proof : Proof{};
}

bool RecordProofs::Save(const std::string& backupFolder, const Proof& proof) {
    std::string text(kProofHeader);
    text += "\nfolder\t" + platform::PercentEscape(backupFolder) + '\n';
    for (const std::string& d : proof.journal) text += "journal\t" + d + '\n';
    for (const std::string& d : proof.marker) text += "marker\t" + d + '\n';
    for (const std::string& d : proof.settled) text += "settled\t" + d + '\n';
    for (const std::string& d : proof.told) text += "told\t" + d + '\n';
    // saveFailed_ keeps the outcome of the last write.
    saveFailed_ = !WriteAtomically(files_, PathFor(backupFolder), text, 0600);
    return !saveFailed_;
}

bool RecordProofs::Expect(const std::string& backupFolder, RecordKind kind, const std::string& text) {
    if (!Key(true)) return false;
    Proof proof = Load(backupFolder);
    if (!problem_.empty()) return false;
    std::vector<std::string>& digests = proof.Of(kind);
    const std::string d = Digest(backupFolder, RecordName(kind), text);
    // A digest already listed needs no write.
    if (std::find(digests.begin(), digests.end(), d) != digests.end()) return true;
    // The digests of the other records written here stay: the record on disk now until the new
    // one replaces it, and those of records that went with their folder elsewhere. Normally a
    // digest goes when its record is replaced (Forget); a write cut short leaves one behind, so the
    // oldest go once there are many.
    digests.push_back(d);
    // Example: with 33 digests the first is dropped, keeping the latest 32.
    if (digests.size() > kKeptDigests) digests.erase(digests.begin(), digests.end() - kKeptDigests);
    return Save(backupFolder, proof);
}

bool RecordProofs::Forget(const std::string& backupFolder, RecordKind kind, const std::string& text) {
    if (!Key(false)) return false;
    Proof proof = Load(backupFolder);
    if (!problem_.empty()) return false;
    std::vector<std::string>& digests = proof.Of(kind);
    const std::string d = Digest(backupFolder, RecordName(kind), text);
    const auto it = std::find(digests.begin(), digests.end(), d);
    // A text that is not listed is nothing to forget and counts as done.
    if (it == digests.end()) return true;
    digests.erase(it);
    // The settled entry is a digest of the removed digest under "<kind> settled", which WasSettled
    // works out again from the text.
    proof.settled.push_back(Digest(backupFolder, std::string(RecordName(kind)) + " settled", d));
    if (proof.settled.size() > kKeptDigests) proof.settled.erase(proof.settled.begin(), proof.settled.end() - kKeptDigests);
    return Save(backupFolder, proof);
}

bool RecordProofs::IsOwn(const std::string& backupFolder, RecordKind kind, const std::string& text) {
    if (!Key(false)) return false;
    const Proof proof = Load(backupFolder);
    // No problem_ check: an unsafe proof file loads as empty, so the answer is false.
    const std::vector<std::string>& digests = kind == RecordKind::Journal ? proof.journal : proof.marker;
    return std::find(digests.begin(), digests.end(), Digest(backupFolder, RecordName(kind), text)) != digests.end();
}

bool RecordProofs::WasSettled(const std::string& backupFolder, RecordKind kind, const std::string& text) {
    if (!Key(false)) return false;
    const Proof proof = Load(backupFolder);
    const std::string d =
        Digest(backupFolder, std::string(RecordName(kind)) + " settled", Digest(backupFolder, RecordName(kind), text));
    return std::find(proof.settled.begin(), proof.settled.end(), d) != proof.settled.end();
}

bool RecordProofs::Told(const std::string& backupFolder, const std::string& what) {
    if (!Key(false)) return false;
    const Proof proof = Load(backupFolder);
    return std::find(proof.told.begin(), proof.told.end(), Digest(backupFolder, "told", what)) != proof.told.end();
}

void RecordProofs::MarkTold(const std::string& backupFolder, const std::string& what) {
    if (!Key(true)) return;
    Proof proof = Load(backupFolder);
    if (!problem_.empty()) return;
    proof.told.push_back(Digest(backupFolder, "told", what));
    // The last few are enough: each names one foreign record met in this backup folder.
    if (proof.told.size() > 16) proof.told.erase(proof.told.begin(), proof.told.end() - 16);
    Save(backupFolder, proof);
}

}  // namespace engine
