/*
 * Reads, checks and writes a tool project's INI file through the library's global object, with
 * every project key under one section. The snippet lists go through ReadSelection and
 * WriteSelection. CheckToolProjectFile sorts a chosen path into a kind without writing it.
 * WhyNoToolProjectGoesInto turns that kind into a sentence fragment for save dialogs.
 * WriteToolProject writes every part and then reads the file back to report whether it holds them.
 */
#include "app/toolwindow/ToolProjectFile.h"

#include <filesystem>

#include <tovcore/IniFiles.h>
#include <tovcore/clsTovcore.h>

#include "app/toolwindow/SnippetStore.h"
#include "app/toolwindow/ToolRules.h"
#include "platform/fileio.h"
#include "platform/text.h"

namespace quillet::toolwindow {

namespace {
// Holds ProjectName and both line-numbering indexes; a file without a ".qlp" name counts as a tool
// project only when it has this section.
constexpr const char* kSection = "Quillet";
}

std::string WithToolProjectExtension(const std::string& path) {
    const std::string name = platform::NameOf(path);
    // "/src/App" gives "/src/App.qlp", while "/src/App.old" and a path with an empty name come
    // back unchanged; any dot in the name stops the extension.
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + kToolProjectExtension;
}

ToolProjectCheck CheckToolProjectFile(const std::string& path, const std::string& settingsFile) {
    std::error_code ec;
    // Resolves links, so a link "x.qlp" that leads to "y.ini" is judged as "y.ini"; when that
    // fails, as for a missing file, the name as given is used.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    const std::string name = ec ? platform::NameOf(path) : real.filename().string();
    // Decided by name before any read, so a Visual Basic project is recognised whatever it holds.
    if (platform::IEndsWith(name, ".vbp") || platform::IEndsWith(name, ".vbg"))
        return ToolProjectCheck::VisualBasicProject;
    // equivalent compares the files themselves, so the settings file reached through a link or
    // another spelling is refused too.
    if (!settingsFile.empty() && std::filesystem::equivalent(path, settingsFile, ec))
        return ToolProjectCheck::NotAToolProject;
    const tovcore::IniFileState state = tovcore::CheckIniFile(path);
    if (state == tovcore::IniFileState::TooLarge || state == tovcore::IniFileState::Unreadable)
        return ToolProjectCheck::Unusable;
    // For a usable file the extension alone suffices; any other name needs the section to exist.
    if (platform::IEndsWith(name, kToolProjectExtension)) return ToolProjectCheck::ToolProject;
    std::string body;  // reading a section writes nothing
    return tovcore::Global().GetIniSection(kSection, body, path) ? ToolProjectCheck::ToolProject
                                                                 : ToolProjectCheck::NotAToolProject;
}

std::string WhyNoToolProjectGoesInto(const std::string& path, const std::string& settingsFile) {
    constexpr const char* kNot = ", not a Quillet tool project";
    std::error_code ec;
    // A file that does not exist yet is refused only when its name is that of a Visual Basic
    // project or group.
    if (!std::filesystem::exists(path, ec)) {
        const std::string name = platform::NameOf(path);
        if (platform::IEndsWith(name, ".vbp")) return std::string("is named as a Visual Basic project") + kNot;
        if (platform::IEndsWith(name, ".vbg")) return std::string("is named as a Visual Basic project group") + kNot;
        return "";
    }
    switch (CheckToolProjectFile(path, settingsFile)) {
        case ToolProjectCheck::ToolProject: return "";
        case ToolProjectCheck::VisualBasicProject: return std::string("is a Visual Basic project file") + kNot;
        case ToolProjectCheck::NotAToolProject:
            if (!settingsFile.empty() && std::filesystem::equivalent(path, settingsFile, ec))
                return std::string("is Quillet's settings file") + kNot;
            return std::string("holds no [Quillet] section: it is some other file") + kNot;
        case ToolProjectCheck::Unusable: break;
    }
    return tovcore::IniFileStateText(tovcore::CheckIniFile(path)) + kNot;
}

std::string SuggestedToolProject(const std::string& vbProject) {
    const std::string name = platform::NameOf(vbProject);
    const std::size_t dot = name.rfind('.');
    // "/src/App.vbp" gives "/src/App.qlp"; "/src/.cfg" has its dot at 0, so the whole name stays
    // and it gives "/src/.cfg.qlp".
    return platform::FolderOf(vbProject) + (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) +
           kToolProjectExtension;
}

std::string MakeEmptyToolProject(const std::string& path) {
    std::string why;
    const tovcore::IniFileState state = tovcore::CheckIniFile(path);
    if (state == tovcore::IniFileState::ReadOnly)
        why = "the file is read-only";
    else if (state == tovcore::IniFileState::FolderReadOnly)
        why = "its folder may not be written";
    else if (const std::string target = platform::LinkTarget(path); target.empty())
        why = "its symbolic links lead round in a circle";
    else
        platform::WriteFileAtomic(target, "", &why);
    return why;
}

std::string ReadProjectName(const std::string& file) {
    return tovcore::Global().GetIniString(kSection, "ProjectName", "", file);
}

ToolProject ReadToolProject(const std::string& file) {
    tovcore::clsTovcore& lib = tovcore::Global();
    ToolProject p;
    p.ProjectName = ReadProjectName(file);
    p.ResequenceIndex = ValidResequenceIndex(lib.GetIniString(kSection, "LineNumberResequence", "0", file));
    p.LineIncrementIndex = ValidIncrementIndex(lib.GetIniString(kSection, "LineNumberIncrement", "0", file));
    p.PreCode = ReadSelection(file, SnippetKind::Pre);
    p.PostCode = ReadSelection(file, SnippetKind::Post);
    return p;
}

bool WriteToolProject(const std::string& file, const ToolProject& project) {
    tovcore::clsTovcore& lib = tovcore::Global();
    lib.WriteIniString(kSection, "ProjectName", project.ProjectName, file);
    lib.WriteIniString(kSection, "LineNumberResequence", std::to_string(project.ResequenceIndex), file);
    lib.WriteIniString(kSection, "LineNumberIncrement", std::to_string(project.LineIncrementIndex), file);
    WriteSelection(file, SnippetKind::Pre, project.PreCode);
    WriteSelection(file, SnippetKind::Post, project.PostCode);
    // The library drops a write it cannot make; read it back to know.
    std::string body;
    // No section at all means none of the writes landed.
    if (!lib.GetIniSection(kSection, body, file)) return false;
    const ToolProject back = ReadToolProject(file);
    // The name is compared in trimmed form, which is how it reads back; the indexes are not
    // compared.
    return back.ProjectName == platform::Trim(project.ProjectName) && back.PreCode == project.PreCode &&
           back.PostCode == project.PostCode;
}

}  // namespace quillet::toolwindow
