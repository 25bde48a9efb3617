/*
 * Finds, names and lists the snippet files of the two sides, reads and writes a side's selection
 * as numbered CodeType entries of an INI section, and moves snippet texts kept in per-snippet INI
 * sections into snippet files. Side() supplies each kind's folder, extension and section to every
 * other function here. ReadSelection and MoveLegacySnippets both read the list through
 * ListedNames, which stops at the first gap. IsAcceptableSnippetName filters every name, whether
 * it comes from a folder, a file or the user.
 */
#include "app/toolwindow/SnippetStore.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include <tovcore/clsTovcore.h>

#include "app/core/Settings.h"
#include "engine/addcode.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace quillet::toolwindow {

namespace {

// Indexed by the kind's integer value, so the entries keep the enum's order. Each folder ends in
// '/' because it is appended straight to the data folder.
constexpr SnippetSide kSides[] = {
    {"PreCode/", ".PreCode", "PreCode", "Retrieving Pre-Code Names", " already exists in PreCode"},
    {"PostCode/", ".PostCode", "PostCode", "Retrieving Post-Code Names", " already exists in PostCode"},
};

// Shared by the reader and by WriteSelection, so a written list reads back.
constexpr std::string_view kKey = "CodeType";

// CodeType<n>=<value> lines of a section body, by n. The key must open the line (blanks before it
// allowed), so a name that happens to hold "CodeType2=" cannot stand in for the second entry.
std::map<int, std::string> CodeTypeValues(const std::vector<std::string>& lines) {
    // Worked example: "CodeType12=Foo" gives n=12 and "Foo". "CodeType=Foo" (no digits) and
    // "CodeType3 =x" (a blank before '=') are skipped. The n<100000 cap stops the digit loop
    // early: in "CodeType1234567=x" it halts at n=123456 with '7' next, not '=', so the line is
    // skipped and n cannot overflow.
    std::map<int, std::string> values;
    for (const std::string& raw : lines) {
        const std::string_view line = platform::Trim(raw);
        if (!platform::IStartsWith(line, kKey)) continue;
        std::size_t i = kKey.size();
        int n = 0;
        const std::size_t digits = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && n < 100000) n = n * 10 + (line[i++] - '0');
        if (i == digits || i >= line.size() || line[i] != '=') continue;
        values.emplace(n, std::string(platform::Trim(line.substr(i + 1))));  // the first line of a key wins
    }
    return values;
}

// The list of names up to the first missing or empty entry.
std::vector<std::string> ListedNames(const std::string& iniFile, SnippetKind kind, bool* exists) {
    // `exists` tells whether the section is there at all, even when it is empty. Entries 1, 2 and
    // 4 give only the first two names.
    const IniSectionReader section(iniFile, Side(kind).section);
    *exists = section.Found();
    const auto values = CodeTypeValues(section.Lines());
    std::vector<std::string> names;
    for (int n = 1;; ++n) {
        const auto it = values.find(n);
        if (it == values.end() || it->second.empty()) break;
        names.push_back(it->second);
    }
    return names;
}

}  // namespace

const SnippetSide& Side(SnippetKind kind) { return kSides[static_cast<int>(kind)]; }

// After the engine's check, also refuses a leading or trailing blank, control characters, DEL, and
// the characters Windows forbids in file names.
bool IsAcceptableSnippetName(std::string_view name) {
    if (!engine::IsSnippetName(name)) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) return false;
    }
    return true;
}

// The data folder must end in a separator, since the side's folder is joined to it without one.
std::string SnippetFolder(const std::string& dataFolder, SnippetKind kind) { return dataFolder + Side(kind).folder; }

std::string SnippetPath(const std::string& dataFolder, SnippetKind kind, const std::string& name) {
    return engine::SnippetFilePath(engine::SystemFileOps(), SnippetFolder(dataFolder, kind), name, Side(kind).extension);
}

// A missing or unreadable folder ends the loop quietly and gives an empty list. A file named only
// by the extension is skipped by the size test. is_regular_file follows symbolic links, so a link
// to a snippet file is listed.
std::vector<std::string> AvailableSnippets(const std::string& dataFolder, SnippetKind kind) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    const std::string_view ext = Side(kind).extension;
    std::error_code ec;
    for (fs::directory_iterator it(SnippetFolder(dataFolder, kind), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string file = it->path().filename().string();
        if (file.size() <= ext.size() || !platform::IEndsWith(file, ext)) continue;
        std::string name = file.substr(0, file.size() - ext.size());
        if (IsAcceptableSnippetName(name)) names.push_back(std::move(name));
    }
    // The sort is case-insensitive, and byte order breaks ties. "Mine" and "mine" therefore both
    // stay, while exact repeats sit side by side for unique to drop.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = platform::ICompareUtf8(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    // "Mine.PreCode" and "Mine.precode" are one name (the first is its file).
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Drops unacceptable names and any name that equals an earlier one ignoring case, keeping the
// first spelling.
std::vector<std::string> ReadSelection(const std::string& iniFile, SnippetKind kind) {
    bool exists = false;
    std::vector<std::string> names;
    for (std::string& name : ListedNames(iniFile, kind, &exists)) {
        if (!IsAcceptableSnippetName(name)) continue;
        const bool repeat = std::any_of(names.begin(), names.end(),
                                        [&](const std::string& n) { return platform::IEqualsUtf8(n, name); });
        if (!repeat) names.push_back(std::move(name));
    }
    return names;
}

// Numbers from 1, as ListedNames reads them, with CR LF between entries and none after the last.
// An empty list writes an empty body.
void WriteSelection(const std::string& iniFile, SnippetKind kind, const std::vector<std::string>& names) {
    std::string body;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) body += "\r\n";
        body += std::string(kKey) + std::to_string(i + 1) + "=" + names[i];
    }
    tovcore::Global().WriteIniSection(Side(kind).section, body, iniFile);
}

// Returns how many snippet files were newly written; 0 when there is no file or no section. A
// snippet's own section is emptied only once its text is in a file, either written now or already
// there byte for byte. An existing file with other text is never overwritten, and its section
// stays.
int MoveLegacySnippets(engine::Host& host, engine::Settings& settings, const std::string& iniFile, const std::string& dataFolder,
                       SnippetKind kind, bool settingsFile) {
    if (iniFile.empty() || !platform::IsRegularFile(iniFile)) return 0;
    bool exists = false;
    const std::vector<std::string> names = ListedNames(iniFile, kind, &exists);
    if (!exists) return 0;
    const SnippetSide& side = Side(kind);
    const std::string folder = SnippetFolder(dataFolder, kind);
    std::error_code ec;
    platform::MakePrivateFolders(folder);
    int written = 0;
    bool allDone = true;
    for (const std::string& name : names) {
        if (!IsAcceptableSnippetName(name)) {
            host.WriteErrorLog("Snippet name refused: " + name);
            continue;
        }
        const std::string kept = kind == SnippetKind::Pre ? engine::GetIniPreCode(settings, name, iniFile)
                                                          : engine::GetIniPostCode(settings, name, iniFile);
        // An empty text makes no file and keeps its section; it does not count as a failure.
        if (platform::Trim(kept).empty()) continue;
        // Our INI files are UTF-8 (or Windows-1252 from Windows); snippets are Windows-1252 bytes.
        // A section's body ends with a line end or not depending only on whether another section
        // follows it; the INI layout cannot hold a snippet's final line end, so none is taken.
        std::string text = platform::Utf8ToCp1252(platform::DecodeOwnText(kept));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const std::string path = SnippetPath(dataFolder, kind, name);
        const std::string legacySection = name + " " + side.section;
        if (std::filesystem::exists(path, ec)) {
            std::string current;
            if (platform::ReadFileBytes(path, current) && current == text)
                tovcore::Global().WriteIniSection(legacySection, "", iniFile);
            continue;
        }
        std::string why;
        if (!platform::WriteFileAtomic(path, text, &why)) {
            host.WriteErrorLog("Snippet " + path + " could not be written: " + why);
            allDone = false;
            continue;
        }
        ++written;
        tovcore::Global().WriteIniSection(legacySection, "", iniFile);
    }
    // The list section is cleared only for a settings file and only when no write failed. Refused
    // names and empty texts do not stop it.
    if (settingsFile && allDone) tovcore::Global().WriteIniSection(side.section, "", iniFile);
    return written;
}

}  // namespace quillet::toolwindow
