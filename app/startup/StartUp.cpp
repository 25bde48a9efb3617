/*
 * Runs the program's start-up in Main, together with the helpers Main decides with. Main sets up
 * the library, which gives the settings file name; an empty name ends start-up with a message.
 * After that it reads the language and the update switch, and it may hand over to the updater and
 * return without a window. Otherwise it seeds the snippets, writes diagnostic paths, and reports
 * an unwritable data folder or an unusable file at most once each. It then finds the logs and
 * shows the frame. program.state is filled step by step, and later steps read the fields that
 * earlier ones set.
 */
#include "app/startup/StartUp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <tovcore/IniFiles.h>
#include <tovcore/clsTovcore.h>

#include "app/core/Program.h"
#include "app/core/Settings.h"
#include "app/core/ToolWindowFactory.h"
#include "app/frame/frmBackGround.h"
#include "app/language/Language.h"
#include "app/startup/AppIdentity.h"
#include "app/toolwindow/SnippetStore.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace quillet {

namespace {
tovcore::clsTovcore& Lib() { return tovcore::Global(); }
}  // namespace

bool NoUpdateRequested(const std::string& commandLine) {
    const std::string line(platform::Trim(commandLine));
    // An empty or blank command line never turns the updater off.
    if (line.empty()) return false;
    // Each piece must be only the switch after trimming: "a.qlp /NoUpdate" gives the pieces "a.qlp
    // " and "NoUpdate", and the second lower-cases to "noupdate". A line "a.qlp --noupdate" with
    // no "/" stays one piece and does not match.
    for (const std::string_view raw : platform::Split(line, "/")) {
        const std::string piece = platform::LCase(platform::Trim(raw));
        if (piece == "noupdate" || piece == "--noupdate") return true;
    }
    return false;
}

std::string UpdaterProgram(const tovcore::clsSpecialFolders& folders) {
    // No separator is added, so this relies on CommonFilesFolder ending in one.
    return folders.CommonFilesFolder + "Tovell Systems/Kestrup";
}

std::string UpdaterArgument(const tovcore::AppObject& app, const std::string& versionTypeString,
                            const std::string& programFolder, const tovcore::clsSpecialFolders& folders) {
    char revision[16];
    // "%02d" pads to two digits: revision 5 gives "05" and 123 gives "123". Sixteen bytes hold any
    // int.
    std::snprintf(revision, sizeof revision, "%02d", app.Revision);
    const std::string updaterFolder = folders.CommonFilesFolder + "Tovell Systems/";
    return app.EXEName + "," + versionTypeString + "," + std::to_string(app.Major) + "." + std::to_string(app.Minor) +
           "." + revision + "," + Lib().FixPath(programFolder) + "," + updaterFolder + "," +
           folders.ApplicationDataFolderLocal;
}

UpdaterState CheckUpdater(const std::string& path) {
    // An empty or relative path, or one that is missing or not a regular file, counts as Missing.
    // access() then checks execute permission.
    if (path.empty() || path[0] != '/') return UpdaterState::Missing;
    if (!platform::IsRegularFile(path)) return UpdaterState::Missing;
    return ::access(path.c_str(), X_OK) == 0 ? UpdaterState::Ready : UpdaterState::NotExecutable;
}

bool SeedSnippets(const std::string& programFolder, const std::string& dataFolder, std::string* why) {
    // whole stays true until the first failed write, and only that first failure sets *why.
    bool whole = true;
    for (const toolwindow::SnippetKind kind : {toolwindow::SnippetKind::Pre, toolwindow::SnippetKind::Post}) {
        const toolwindow::SnippetSide& side = toolwindow::Side(kind);
        std::error_code ec;
        const fs::path target = toolwindow::SnippetFolder(dataFolder, kind);
        // Names are compared case-insensitively. An entry whose type cannot be read counts as not
        // matching.
        auto matches = [&side](const fs::directory_entry& e) {
            std::error_code ignored;
            return e.is_regular_file(ignored) && platform::IEndsWith(e.path().filename().string(), side.extension);
        };
        bool hasSnippet = false;
        // One matching file is enough to count the kind as seeded, and then nothing is copied. A
        // missing or unreadable folder counts as holding none.
        if (fs::is_directory(target, ec))
            for (const auto& e : fs::directory_iterator(target, ec))
                if (matches(e)) {
                    hasSnippet = true;
                    break;
                }
        if (hasSnippet) continue;
        // Private, as the data folder is: the snippets go into the user's code.
        platform::MakePrivateFolders(target.string() + "/");
        std::vector<fs::path> shipped;
        // Because of the error code, a missing shipped folder gives no entries instead of
        // throwing.
        for (const auto& e : fs::directory_iterator(toolwindow::SnippetFolder(programFolder, kind), ec))
            if (matches(e)) shipped.push_back(e.path());
        // The names are sorted, so the copies happen in a fixed order and the reported first
        // failure is the same each run.
        std::sort(shipped.begin(), shipped.end());
        for (const fs::path& from : shipped) {
            const fs::path to = target / from.filename();
            // Whatever is at that name stays (a file, a folder, a link).
            if (fs::exists(fs::symlink_status(to, ec))) continue;
            // Whole or not at all: a seed cut short (a full disk) would be an empty snippet that
            // is never seeded again.
            std::string bytes, failed;
            // A shipped file that cannot be read is skipped and does not change the result.
            if (!platform::ReadFileBytes(from.string(), bytes)) continue;
            if (!platform::WriteFileAtomic(to.string(), bytes, &failed)) {
                if (whole && why) *why = failed;
                whole = false;
            }
        }
    }
    return whole;
}

std::string DataFolderNotWritten(const std::string& dataFolder, const std::string& why) {
    return "Quillet cannot write into its data folder " + dataFolder + " (" + SystemReason(why) +
           "), so it keeps none of its settings, snippets and logs there.\n\nMake room on that disk (or make the "
           "folder writable), then start Quillet again.";
}

std::string ShippedFolder() {
    // The installed layout is checked first. weakly_canonical resolves the "..", so the returned
    // path names the share folder itself.
    const std::string exe = ExecutableFolder();
    std::error_code ec;
    const std::string installed = exe + "../share/quillet/";
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string() + "/";
    return exe;
}

std::string SettingsSetUpFailure(const std::string& dataFolder, const std::string& settingsName) {
    const std::string file = dataFolder + settingsName;
    struct stat st {};
    // "there" is true for anything at that name, including a folder. An empty data folder counts
    // as no file with state Missing, which leads to the last message.
    const bool there = !dataFolder.empty() && ::stat(file.c_str(), &st) == 0;
    // Read-only as the library sees it (it never writes such a file, whoever runs the program).
    const tovcore::IniFileState state = dataFolder.empty() ? tovcore::IniFileState::Missing : tovcore::CheckIniFile(file);
    // The order of checks matters. A read-only folder is reported first because it blocks even a
    // new file. Then come a read-only file, something that is not a regular file, and any other
    // existing file; anything else is a folder that could not be made.
    if (state == tovcore::IniFileState::FolderReadOnly)
        return "Quillet cannot start: its settings folder " + dataFolder +
               " may not be written, and Quillet keeps its settings there" +
               (there ? " (every change of a setting writes the settings file " + file + " anew, beside the old one)"
                      : "") +
               ".\n\nMake the folder writable again (for instance with: chmod u+w \"" + dataFolder +
               "\"), then start Quillet again.";
    if (there && state == tovcore::IniFileState::ReadOnly)
        return "Quillet cannot start: its settings file " + file +
               " is read-only, and Quillet keeps its settings there.\n\nMake the file writable again (for instance "
               "with: chmod u+w \"" +
               file + "\"), or move it away to start with new settings, then start Quillet again.";
    if (there && !S_ISREG(st.st_mode))
        return "Quillet cannot start: its settings file " + file +
               " is not a file.\n\nMove it away, then start Quillet again.";
    if (there)
        return "Quillet cannot start: its settings file " + file +
               " cannot be written.\n\nCheck its owner and permissions, then start Quillet again.";
    return "Quillet cannot start: its settings folder " + dataFolder +
           " could not be set up.\n\nCheck that the folder can be made and written, then start Quillet again.";
}

std::string UnusedFileWarning(const std::string& what, const std::string& path, const std::string& instead) {
    const tovcore::IniFileState state = tovcore::CheckIniFile(path);
    // Only TooLarge and Unreadable give a message. Every other state gives "", so callers test for
    // emptiness.
    if (state != tovcore::IniFileState::TooLarge && state != tovcore::IniFileState::Unreadable) return "";
    return "The " + what + " " + path + " " + tovcore::IniFileStateText(state) + ", so Quillet does not use it.\n\n" +
           instead + " and leaves the file as it is.";
}

namespace {

void WriteDiagnostics(const ProgramState& s) {
    // Each special folder path is written to the Diagnostic section of the settings file, with the
    // program folder passed through FixPath.
    const tovcore::clsSpecialFolders& f = s.objSpecialFolders;
    const std::string& ini = s.IniFileName;
    WriteIniText("Diagnostic", "ApplicationInstallFolder", Lib().FixPath(s.ProgramFolder), ini);
    WriteIniText("Diagnostic", "AllUsersAppDataFolder", f.AllUsersAppDataFolder, ini);
    WriteIniText("Diagnostic", "ApplicationDataFolderLocal", f.ApplicationDataFolderLocal, ini);
    WriteIniText("Diagnostic", "ApplicationDataFolderRoaming", f.ApplicationDataFolderRoaming, ini);
    WriteIniText("Diagnostic", "CommonFilesFolder", f.CommonFilesFolder, ini);
    WriteIniText("Diagnostic", "ProgramFilesFolder", f.ProgramFilesFolder, ini);
    WriteIniText("Diagnostic", "SystemDrive", f.SystemDrive, ini);
    WriteIniText("Diagnostic", "UserProfileFolder", f.UserProfileFolder, ini);
    WriteIniText("Diagnostic", "UserProfileTempFolder", f.UserProfileTempFolder, ini);
    WriteIniBool("Diagnostic", "UsingAppData", f.UsingAppData, ini);
    WriteIniText("Diagnostic", "WindowsFolder", f.WindowsFolder, ini);
    WriteIniText("Diagnostic", "WindowsSystemFolder", f.WindowsSystemFolder, ini);
}

// The logs the library started at its set-up, each as its switch says.
void FindStartedLogs(ProgramState& s, const std::string& exeName) {
    // The names are <local data folder>"Log/"<EXEName> plus the extension: EXEName "quillet" gives
    // ".../Log/quillet.err".
    const std::string folder = s.objSpecialFolders.ApplicationDataFolderLocal + "Log/";
    struct Log {
        const char* key;
        const char* extension;
        // A member pointer lets one loop fill the ProgramState field that matches each log.
        std::string ProgramState::*path;
    };
    for (const Log& log : {Log{"Log", ".log", &ProgramState::LogFile}, Log{"Debug", ".dbg", &ProgramState::DebugLogFile},
                           Log{"Error", ".err", &ProgramState::ErrorLogFile}}) {
        const std::string path = folder + exeName + log.extension;
        // The switches are read from the section named after the EXE, and each defaults to on.
        const bool on = ReadIniBool(exeName, log.key, true, s.IniFileName);
        // The field is set to "" when the switch is off or the file is absent, so no earlier value
        // is kept.
        s.*log.path = on && Lib().FileExists(path) ? path : "";
    }
}

}  // namespace

StartResult Main(Program& program, const tovcore::AppObject& app, const StartOptions& options) {
    ProgramState& s = program.state;
    StartResult result;
    // The library returns the settings file path, and "" means its set-up failed.
    s.IniFileName = Lib().InitializeDll(app, tovcore::Freeware);
    // The folders are fetched before the check because the failure message needs the local data
    // folder.
    s.objSpecialFolders = Lib().GetSpecialFolders();
    if (s.IniFileName.empty()) {
        const std::string why =
            SettingsSetUpFailure(s.objSpecialFolders.ApplicationDataFolderLocal, app.EXEName + ".ini");
        // The reason also goes to stderr, so it can be seen where no box appears.
        std::fprintf(stderr, "%s\n", why.c_str());
        program.services.messageBox->Show(why, vbOKOnly | vbCritical, "", align::kCenter);
        // outcome is still Failed and frame is null.
        return result;
    }
    const std::string& ini = s.IniFileName;
    // A settings file that the library will not read is said once; the program goes on with its
    // defaults and leaves that file alone.
    if (const std::string why = UnusedFileWarning("settings file", ini, "Quillet starts with its default settings");
        !why.empty())
        program.services.messageBox->Show(why, vbOKOnly | vbExclamation, "", align::kCenter);
    s.ProgramFolder = Lib().FixPath(options.programFolder);
    s.LanguagesFolder = s.objSpecialFolders.ApplicationDataFolderLocal + "Languages/";
    s.LanguageFile = LanguageFilePath(s.LanguagesFolder, ReadIniText("Quillet", "Language", "Default", ini));
    s.CheckForUpdates = ReadIniBool("Quillet", "CheckForUpdates", true, ini);

    // Both the setting and the command line must allow the updater.
    if (s.CheckForUpdates && !NoUpdateRequested(options.commandLine)) {
        // The edition text is set by GetVersion: ask for it before the argument is built.
        Lib().GetVersion();
        // A non-empty options.updater replaces the installed path.
        const std::string updater = options.updater.empty() ? UpdaterProgram(s.objSpecialFolders) : options.updater;
        const UpdaterState state = CheckUpdater(updater);
        if (state == UpdaterState::Ready &&
            program.services.launcher->StartDetached(
                updater, {UpdaterArgument(app, Lib().VersionTypeString(), s.ProgramFolder, s.objSpecialFolders)})) {
            // The caller ends the program, and no frame is made.
            result.outcome = StartOutcome::UpdaterStarted;
            return result;
        }
        // When the state is Ready but StartDetached failed, the log says "could not be started".
        Lib().WriteLog("Updater not started: " + updater +
                       (state == UpdaterState::Missing         ? " is not installed"
                        : state == UpdaterState::NotExecutable ? " may not be executed"
                                                               : " could not be started"));
    }

    std::string seedFailure;
    // The snippets go into the per-user local data folder, and the reason of the first failed copy
    // is kept.
    const bool seeded = SeedSnippets(s.ProgramFolder, s.objSpecialFolders.ApplicationDataFolderLocal, &seedFailure);
    WriteDiagnostics(s);
    // A data folder that takes no writes although it may be written (a full disk) is said once;
    // the program goes on with what it has. (A settings file the library will not write at all
    // was said above.)
    const tovcore::IniFileState iniState = tovcore::CheckIniFile(ini);
    // Only a usable or missing settings file is asked for a write failure. In the other states
    // only a failed seeding can bring the message below.
    const bool iniWritable = iniState == tovcore::IniFileState::Usable || iniState == tovcore::IniFileState::Missing;
    if (const std::string iniFailure = iniWritable ? tovcore::IniWriteFailure(ini) : std::string();
        !seeded || !iniFailure.empty())
        program.services.messageBox->Show(DataFolderNotWritten(s.objSpecialFolders.ApplicationDataFolderLocal,
                                                               iniFailure.empty() ? seedFailure : iniFailure),
                                          vbOKOnly | vbExclamation, "", align::kCenter);
    s.LanguageFileExists = Lib().FileExists(s.LanguageFile);
    if (s.LanguageFileExists) {
        const std::string why = UnusedFileWarning("language file", s.LanguageFile, "Quillet shows its own texts");
        if (!why.empty()) {
            // The flag is cleared, so the program uses its own texts and not the unusable file.
            s.LanguageFileExists = false;
            program.services.messageBox->Show(why, vbOKOnly | vbExclamation, "", align::kCenter);
        }
    }
    FindStartedLogs(s, app.EXEName);
    // A factory set beforehand, for example in a test, is kept.
    if (!program.makeToolWindow) program.makeToolWindow = DefaultToolWindowFactory();

    auto* frame = new frmBackGround(program);
    // The frame deletes itself when it closes. The caller must not delete it, and result.frame is
    // no longer valid after the close.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->Load();
    result.outcome = StartOutcome::FrameShown;
    result.frame = frame;
    return result;
}

}  // namespace quillet
