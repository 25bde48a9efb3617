// The start-up: the command line, the update switch and the updater, the first settings file,
// the snippet seeding, the language name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include <tovcore/IniFiles.h>
#include <tovcore/clsTovcore.h>

#include "app/core/Settings.h"
#include "app/frame/frmBackGround.h"
#include "app/language/Language.h"
#include "app/startup/AppIdentity.h"
#include "app/startup/StartUp.h"
#include "platform/fileio.h"
#include "tests/app/support/AppTestEnv.h"
#include "tests/app/support/FullDisk.h"
#include "tests/app/support/FakeToolWindow.h"
#include "tests/support/testsupport.h"

namespace {

using namespace quillet;
namespace fs = std::filesystem;

// Returns the process-wide library object, which the tests use to read and write settings files
// directly rather than through the program's own code.
tovcore::clsTovcore& Lib() { return tovcore::Global(); }

// Each row is one command line and whether it should count as a request to skip the update. Upper
// or lower case, a leading slash or double dash, surrounding blanks and a following switch all
// still count. A near spelling does not, nor a name buried in a longer path piece such as
// "noupdate.qlp", nor one split by a blank.
TEST(CommandLine, NoUpdateIsAnyPieceBetweenSlashesInAnyCase) {
    struct Row {
        const char* line;
        bool noUpdate;
    };
    const Row rows[] = {
        {"", false},
        {"/noupdate", true},
        {"/NoUpdate", true},
        {"noupdate", true},
        {"/noupdate /x", true},  // the piece's trailing blank does not hide it
        {"/x /noupdate", true},
        {"--noupdate", true},
        {"  --NOUPDATE  ", true},
        {"/nonupdate", false},
        {"/home/me/noupdate.qlp", false},
        {"/no update", false},
    };
    // The quotes in the failure message make the empty line and the blank-padded line readable.
    for (const Row& r : rows) EXPECT_EQ(NoUpdateRequested(r.line), r.noUpdate) << '"' << r.line << '"';
}

// The expected argument joins six fields with commas: program name, edition, major.minor.revision,
// install folder, a company subfolder of the common files folder, and the local data folder.
TEST(Updater, ArgumentCarriesTheEditionAndATwoDigitRevision) {
    tovcore::AppObject app;
    app.EXEName = "Quillet";
    app.Major = 2;
    app.Minor = 0;
    tovcore::clsSpecialFolders folders;
    folders.CommonFilesFolder = "/usr/share/";
    folders.ApplicationDataFolderLocal = "/home/u/.local/share/Tovell Systems/Quillet/";
    // With revision 5 the version field reads "2.0.05". The install folder "/opt/q" comes back
    // with a slash added.
    app.Revision = 5;
    EXPECT_EQ(UpdaterArgument(app, "Release", "/opt/q", folders),
              "Quillet,Release,2.0.05,/opt/q/,/usr/share/Tovell Systems/,/home/u/.local/share/Tovell Systems/Quillet/");
    // Revision 123 keeps all three digits, so the padding sets a minimum width and cuts nothing.
    // Only the first 24 characters are compared: "Quillet,Release,2.0.123," is exactly that long.
    // This install folder already ends in a slash.
    app.Revision = 123;
    EXPECT_EQ(UpdaterArgument(app, "Release", "/opt/q/", folders).substr(0, 24), "Quillet,Release,2.0.123,");
    // The updater program is looked for in the same company subfolder of the common files folder
    // that the argument names.
    EXPECT_EQ(UpdaterProgram(folders), "/usr/share/Tovell Systems/Kestrup");
}

// ---- the start-up table ---------------------------------------------------------------------

enum class Updater { Present, Absent, NotExecutable, Relative, FailsToStart };

// One start-up case: the command line, the update setting written before the start, how the
// updater file is prepared, and whether the start should end with the updater launched.
struct StartRow {
    const char* name;
    const char* commandLine;
    const char* checkForUpdates;  // nullptr: the key is missing
    // Chooses which branch of the switch below prepares the file at the updater path.
    Updater updater;
    // True when Main should hand over to the updater and show no frame.
    bool updaterStarted;
};

// GoogleTest prints a parameter through this overload. Printing only the row name keeps failure
// output short.
void PrintTo(const StartRow& r, std::ostream* os) { *os << r.name; }

class StartUpTable : public ::testing::TestWithParam<StartRow> {};

// The outcome is checked against the fake launcher's record of calls as well as against Main's
// result.
TEST_P(StartUpTable, StartsTheUpdaterOnlyWhenAllowedAndReadyElseShowsTheFrame) {
    const StartRow& r = GetParam();
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    // For the missing-key row nothing is written, so start-up falls back on its default for the
    // setting.
    if (r.checkForUpdates) Lib().WriteIniString("Quillet", "CheckForUpdates", r.checkForUpdates, ini);
    // A fake tool window lets the frame be shown without a real tool window behind it.
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    testsupport::TempDir dir;
    StartOptions options;
    options.commandLine = r.commandLine;
    options.programFolder = t.program.state.ProgramFolder;
    // The updater path sits in a fresh temporary folder, so it is absolute and nothing is there
    // until the switch writes it.
    options.updater = dir.path() + "Kestrup";
    switch (r.updater) {
        case Updater::Present:
        // The failing row also gets a real executable file, so every check before the launch
        // passes and only the fake launcher's failure stops it.
        case Updater::FailsToStart:
            testsupport::WriteBytes(options.updater, "#!/bin/sh\n");
            ::chmod(options.updater.c_str(), 0755);
            break;
        case Updater::NotExecutable:
            // Mode 0644 leaves the file readable but not executable.
            testsupport::WriteBytes(options.updater, "#!/bin/sh\n");
            ::chmod(options.updater.c_str(), 0644);
            break;
        // A bare name with no folder, which the start should not try to run.
        case Updater::Relative: options.updater = "Kestrup"; break;
        case Updater::Absent: break;
    }
    // The fake launcher reports failure only in the row that asks for it.
    t.fakes.launcher.succeed = r.updater != Updater::FailsToStart;

    const StartResult result = Main(t.program, QuilletAppObject(), options);

    // Whether the launcher should have been called at all: either it started the updater, or it
    // was called and failed.
    const bool tried = r.updaterStarted || r.updater == Updater::FailsToStart;
    // The guard keeps a missing call from indexing an empty list; the count checks below report
    // that case instead.
    if (tried && !t.fakes.launcher.calls.empty()) {
        const auto& call = t.fakes.launcher.calls[0];
        EXPECT_EQ(call.kind, apptest::FakeLauncher::Kind::Program);
        EXPECT_EQ(call.target, options.updater);
        ASSERT_EQ(call.arguments.size(), 1u);
        // rfind from position 0 is a prefix test: the single argument must begin with the program
        // name and edition.
        EXPECT_EQ(call.arguments[0].rfind("Quillet,Release,", 0), 0u) << call.arguments[0];
    }
    if (r.updaterStarted) {
        // After the updater has started, Main makes no frame.
        EXPECT_EQ(result.outcome, StartOutcome::UpdaterStarted);
        EXPECT_EQ(result.frame, nullptr);
        EXPECT_EQ(t.fakes.launcher.calls.size(), 1u);
    } else {
        EXPECT_EQ(result.outcome, StartOutcome::FrameShown);
        ASSERT_NE(result.frame, nullptr);
        EXPECT_TRUE(result.frame->isVisible());
        // A failed launch still leaves exactly one call and then falls back to showing the frame.
        EXPECT_EQ(t.fakes.launcher.calls.size(), tried ? 1u : 0u);
        // The frame belongs to the caller, so the test deletes it.
        delete result.frame;
    }
}

// The "perhaps" row shows a value that is neither True nor False behaving like the missing key,
// which starts the updater. The last row fails for two reasons at once. The lambda names each
// instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartUpTable,
    ::testing::Values(StartRow{"KeyMissingUpdaterReady", "", nullptr, Updater::Present, true},
                      StartRow{"OnUpdaterReady", "", "True", Updater::Present, true},
                      StartRow{"OnNoUpdate", "/noupdate", "True", Updater::Present, false},
                      StartRow{"OnNoUpdateThenAnotherSwitch", "/noupdate /x", "True", Updater::Present, false},
                      StartRow{"OnDoubleDashNoUpdate", "--noupdate", "True", Updater::Present, false},
                      StartRow{"Off", "", "False", Updater::Present, false},
                      StartRow{"HandEditedValueIsTheDefault", "", "perhaps", Updater::Present, true},
                      StartRow{"OnUpdaterAbsent", "", "True", Updater::Absent, false},
                      StartRow{"OnUpdaterNotExecutable", "", "True", Updater::NotExecutable, false},
                      StartRow{"OnUpdaterPathRelative", "", "True", Updater::Relative, false},
                      StartRow{"OnUpdaterFailsToStart", "", "True", Updater::FailsToStart, false},
                      StartRow{"OffUpdaterAbsent", "", "False", Updater::Absent, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The updater lies in a folder that does not exist. The start goes on to the frame, and the run
// log must hold a line naming that path as not installed.
TEST(StartUp, AnUpdaterThatCannotRunLeavesOneRunLogLine) {
    apptest::TestProgram t;
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.programFolder = t.program.state.ProgramFolder;
    options.updater = "/nowhere/Kestrup";
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    ASSERT_EQ(result.outcome, StartOutcome::FrameShown);
    const std::string log = testsupport::ReadBytes(t.program.state.LogFile);
    EXPECT_NE(log.find("Updater not started: /nowhere/Kestrup is not installed"), std::string::npos) << log;
    delete result.frame;
}

// Main with fake services and no tool window, as the command line "--noupdate" starts it.
StartResult StartWithFakes(Program& program, apptest::FakeServices& fakes, const tovcore::AppObject& app) {
    // Fake services record every message box, so the tests below can count and read them.
    program.services = fakes.Bundle();
    program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    // The double-dash switch keeps any updater from launching. The program folder and updater path
    // stay at their defaults.
    options.commandLine = "--noupdate";
    return Main(program, app, options);
}

TEST(StartUp, ThatCannotSetUpItsDataFolderSaysWhyAndShowsNoFrame) {
    // Skipped once the library has been set up in this process, because the test needs Main to do
    // the first set-up under the XDG_DATA_HOME it sets below.
    if (apptest::LibraryInitialised()) GTEST_SKIP() << "needs a process whose library is not set up yet";
    apptest::App();
    testsupport::TempDir dir;
    // A plain file stands where a folder would have to be made, so no data folder can be created
    // beneath it.
    testsupport::WriteBytes(dir.file("plain-file"), "x");
    ::setenv("XDG_DATA_HOME", (dir.path() + "plain-file/data").c_str(), 1);
    apptest::FakeServices fakes;
    Program program;
    const StartResult result = StartWithFakes(program, fakes, QuilletAppObject());
    EXPECT_EQ(result.outcome, StartOutcome::Failed);
    EXPECT_EQ(result.frame, nullptr);
    // Exactly one message box is shown, and its prompt names the folder that could not be made.
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].prompt.find("plain-file/data"), std::string::npos)
        << fakes.messageBox.shown[0].prompt;
}

TEST(StartUp, ThatFindsItsSettingsFileReadOnlySaysSoAndWhatToDo) {
    if (apptest::LibraryInitialised()) GTEST_SKIP() << "needs a process whose library is not set up yet";
    apptest::App();
    testsupport::TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const tovcore::AppObject app = QuilletAppObject();
    // The settings path is built from the data home, the company name and the program name, and
    // the prompt must name exactly this path.
    const std::string settings = dir.path() + app.CompanyName + "/" + app.EXEName + "/" + app.EXEName + ".ini";
    // Content with CRLF line ends, compared byte for byte at the end to show the file was not
    // touched.
    const std::string kept = "[Quillet]\r\nLanguage=Deutsch\r\n";
    testsupport::WriteBytes(settings, kept);
    // Read-only for everyone, the owner included.
    fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    apptest::FakeServices fakes;
    Program program;
    const StartResult result = StartWithFakes(program, fakes, app);
    EXPECT_EQ(result.outcome, StartOutcome::Failed);
    EXPECT_EQ(result.frame, nullptr);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    const std::string& prompt = fakes.messageBox.shown[0].prompt;
    EXPECT_NE(prompt.find("settings file " + settings + " is read-only"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("chmod u+w"), std::string::npos) << prompt;
    // The message must describe the file case and not the read-only folder case tested next.
    EXPECT_EQ(prompt.find("settings folder"), std::string::npos) << prompt;
    EXPECT_EQ(testsupport::ReadBytes(settings), kept);
    // Gives the owner full rights back before the temporary folder goes away.
    fs::permissions(settings, fs::perms::owner_all);
}

// Every write of the settings makes a new file beside the old one: a writable settings file in a
// folder where no file may be made would drop each of them. The start-up says so once, as for a
// read-only file, and leaves the file as it is.
TEST(StartUp, ThatFindsItsSettingsFolderReadOnlySaysSoOnceAndWhatToDo) {
    if (apptest::LibraryInitialised()) GTEST_SKIP() << "needs a process whose library is not set up yet";
    apptest::App();
    testsupport::TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const tovcore::AppObject app = QuilletAppObject();
    const std::string folder = dir.path() + app.CompanyName + "/" + app.EXEName + "/";
    const std::string settings = folder + app.EXEName + ".ini";
    const std::string kept = "[Quillet]\r\nLanguage=Deutsch\r\n";
    testsupport::WriteBytes(settings, kept);
    // Read and search rights without write rights let the existing file be opened but forbid
    // making any new file in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The library's own check sees this state before Main runs, so the test knows which case the
    // start-up meets.
    EXPECT_EQ(tovcore::CheckIniFile(settings), tovcore::IniFileState::FolderReadOnly);
    apptest::FakeServices fakes;
    Program program;
    const StartResult result = StartWithFakes(program, fakes, app);
    EXPECT_EQ(result.outcome, StartOutcome::Failed);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    const std::string& prompt = fakes.messageBox.shown[0].prompt;
    EXPECT_NE(prompt.find("settings folder " + folder + " may not be written"), std::string::npos) << prompt;
    // The suggested command quotes the folder path, so a path containing blanks still works when
    // pasted.
    EXPECT_NE(prompt.find("chmod u+w \"" + folder + "\""), std::string::npos) << prompt;
    // Write rights are given back first, then the file is checked to be unchanged.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(testsupport::ReadBytes(settings), kept);
}

// Each row prepares its own numbered subfolder ("0/", "1/" and so on) and checks both the reason
// text and that the folder is named in it.
TEST(StartUp, ASettingsSetUpThatFailedNamesWhatIsWrong) {
    testsupport::TempDir dir;
    struct Row {
        const char* name;
        std::function<void(const std::string& file)> make;
        const char* says;
    };
    const Row rows[] = {
        {"a read-only file",
         [](const std::string& f) {
             testsupport::WriteBytes(f, "[Quillet]\r\n");
             fs::permissions(f, fs::perms::owner_read);
         },
         "is read-only"},
        {"a folder in its place", [](const std::string& f) { testsupport::MakeFolders(f); }, "is not a file"},
        {"a writable file in a folder where no file may be made",
         [](const std::string& f) {
             testsupport::WriteBytes(f, "[Quillet]\r\n");
             // Read and search rights only on the folder that holds the file.
             fs::permissions(platform::FolderOf(f), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "settings folder"},
        {"no folder", [](const std::string&) {}, "settings folder"},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string folder = dir.path() + std::to_string(n++) + "/";
        // Every row except the one without a folder gets its folder made before the row's setup
        // runs.
        if (std::string(r.name) != "no folder") testsupport::MakeFolders(folder);
        r.make(folder + "Quillet.ini");
        const std::string why = SettingsSetUpFailure(folder, "Quillet.ini");
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
        EXPECT_NE(why.find(folder), std::string::npos) << why;
    }
    // Rows 0 and 2 were left without write rights on the file and the folder, so these are
    // restored.
    fs::permissions(dir.path() + "0/Quillet.ini", fs::perms::owner_all);
    fs::permissions(dir.path() + "2/", fs::perms::owner_all);
}

// A Linux user's settings: kept in a dotfiles folder, linked into place, written with LF.
TEST(StartUp, ReadsSettingsAndLanguageFilesWrittenWithLinuxLineEndsAndKeepsALinkedSettingsFile) {
    // The settings file lives in a separate folder and is reached through a symbolic link at the
    // program's settings name. Every line ends in LF alone, and one value holds non-ASCII bytes.
    apptest::TestProgram t;
    testsupport::TempDir dotfiles;
    const std::string ini = dotfiles.path() + "Quillet.ini";
    testsupport::WriteBytes(
        ini, "[Quillet]\nLanguage=Deutsch\nCheckForUpdates=False\nLastProjectFolder=/home/jos\xC3\xA9/vb\n");
    // The test program's own settings file is removed first, because create_symlink fails when the
    // name is already taken.
    fs::remove(t.program.state.IniFileName);
    fs::create_symlink(ini, t.program.state.IniFileName);
    // A language file with LF line ends that gives one menu caption.
    testsupport::WriteBytes(t.program.state.LanguagesFolder + "Deutsch.ist", "[frmBackGround]\nmnuFile=&Datei\n");
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.programFolder = t.program.state.ProgramFolder;
    // The updater path does not exist, although the setting already turns updates off.
    options.updater = "/nowhere/Kestrup";
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    ASSERT_EQ(result.outcome, StartOutcome::FrameShown);
    // Each value must come through without a stray carriage return: False is read as off, and the
    // language name and folder match exactly.
    EXPECT_FALSE(t.program.state.CheckForUpdates);
    EXPECT_EQ(t.program.state.LanguageFile, t.program.state.LanguagesFolder + "Deutsch.ist");
    EXPECT_TRUE(t.program.state.LanguageFileExists);
    EXPECT_EQ(result.frame->MenuItem("mnuFile")->text(), "&Datei");
    // The non-ASCII bytes of the folder value must survive unchanged.
    EXPECT_EQ(t.program.state.LastProjectFolder, "/home/jos\xC3\xA9/vb");
    // Writes the settings back while the link is still in place.
    result.frame->SaveIniInformation(true, true);
    delete result.frame;
    // The write must go through the link and not replace it with a plain file.
    EXPECT_TRUE(fs::is_symlink(t.program.state.IniFileName)) << "the link was replaced";
    const std::string text = testsupport::ReadBytes(ini);
    // The BScreen section turns up in the linked file, which proves the save reached it.
    EXPECT_NE(text.find("[BScreen]"), std::string::npos) << "nothing was written through the link";
    // The first and last find agree, so the program's section appears only once: it was updated in
    // place, not added a second time.
    EXPECT_EQ(text.find("[Quillet]"), text.rfind("[Quillet]")) << text;
    // The kept keys still end in LF alone, so the file's line ends were not changed.
    EXPECT_NE(text.find("\nLanguage=Deutsch\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCheckForUpdates=False\n"), std::string::npos) << text;
}

TEST(StartUp, OwnFilesPastTheSizeLimitAreSaidOnceAndLeftAsTheyAre) {
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    // A comment line as long as the size limit pushes the file past the limit whatever comes
    // before it.
    const std::string big =
        "[Quillet]\r\nLanguage=Deutsch\r\n; " + std::string(tovcore::kIniFileSizeLimit, 'x') + "\r\n";
    testsupport::WriteBytes(ini, big);
    const std::string language = t.program.state.LanguagesFolder + "Default.ist";
    testsupport::WriteBytes(
        language, "[frmBackGround]\r\nfrmBackGround=Gro\xC3\x9F\r\n" + std::string(tovcore::kIniFileSizeLimit, ';'));
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.commandLine = "/noupdate";
    options.programFolder = t.program.state.ProgramFolder;
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    ASSERT_EQ(result.outcome, StartOutcome::FrameShown);
    const std::vector<std::string> prompts = t.fakes.messageBox.Prompts();
    // One message per file, the settings file first and the language file second.
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[0].find("settings file " + ini + " is larger than 4 MB"), std::string::npos) << prompts[0];
    EXPECT_NE(prompts[1].find("language file " + language + " is larger than 4 MB"), std::string::npos) << prompts[1];
    EXPECT_EQ(t.program.state.LanguageFile, language);  // "Default": the big file was not read
    // The over-size language file counts as not present.
    EXPECT_FALSE(t.program.state.LanguageFileExists);
    // The caption from the over-size file was not applied.
    EXPECT_NE(result.frame->Caption().toStdString(), "Gro\xC3\x9F");
    result.frame->SaveIniInformation(true, true);
    delete result.frame;
    // Byte-for-byte equal after a save, so an over-size settings file is never written back.
    EXPECT_TRUE(testsupport::ReadBytes(ini) == big) << "the settings file was changed";
}

// ---- the first settings file -----------------------------------------------------------------

TEST(StartUp, FirstStartWritesTheSettingsFileWithEveryKeyItAsksFor) {
    // Every key the start-up asks for must be in the settings file afterwards, with its default
    // value.
    apptest::TestProgram t;
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.commandLine = "/noupdate";
    options.programFolder = t.program.state.ProgramFolder;
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    ASSERT_EQ(result.outcome, StartOutcome::FrameShown);
    const std::string& ini = t.program.state.IniFileName;
    // The home folder is the default for the last project folder and is also logged in the
    // Diagnostic section.
    const std::string home = t.program.state.objSpecialFolders.UserProfileFolder;
    struct Key {
        const char* section;
        const char* key;
        std::string value;
    };
    const Key keys[] = {
        {"Quillet", "Language", "Default"},
        {"Quillet", "CheckForUpdates", "True"},
        {"Quillet", "FormColor", "32896"},
        {"Quillet", "DisplayColor", "8454143"},
        {"Quillet", "ButtonTabColor", "32896"},
        {"Quillet", "ButtonTabTextColor", "0"},
        {"Quillet", "LastProjectFolder", home},
        {"Errors", "ErrorNo", "0"},
        {"Projects", "RecentProjectMax", "10"},
        {"BScreen", "WindowState", "0"},
        {"Diagnostic", "ApplicationInstallFolder", t.program.state.ProgramFolder},
        {"Diagnostic", "ApplicationDataFolderLocal", t.program.state.objSpecialFolders.ApplicationDataFolderLocal},
        {"Diagnostic", "UserProfileFolder", home},
        {"Diagnostic", "UsingAppData", "False"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(Lib().GetIniString(k.section, k.key, "?", ini), k.value) << k.section << "/" << k.key;
    EXPECT_EQ(t.program.state.LanguageFile, t.program.state.LanguagesFolder + "Default.ist");
    // With the default language no language file needs to exist.
    EXPECT_FALSE(t.program.state.LanguageFileExists);
    // The start-up must have chosen a log file name.
    EXPECT_NE(t.program.state.LogFile, "");
    delete result.frame;
}

// A saved project folder must survive both reading at start-up and the next save.
TEST(StartUp, TheLastProjectFolderSurvivesARestart) {
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    Lib().WriteIniString("Quillet", "LastProjectFolder", "/work/projects", ini);
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.commandLine = "/noupdate";
    options.programFolder = t.program.state.ProgramFolder;
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    EXPECT_EQ(t.program.state.LastProjectFolder, "/work/projects");
    EXPECT_EQ(Lib().GetIniString("Quillet", "LastProjectFolder", "", ini), "/work/projects");
    // After a save the stored value is still the one read in, not reset to the home folder.
    result.frame->SaveIniInformation(true, true);
    EXPECT_EQ(Lib().GetIniString("Quillet", "LastProjectFolder", "", ini), "/work/projects");
    delete result.frame;
}

// ---- snippet seeding -----------------------------------------------------------------------

TEST(Seeding, CopiesTheShippedSnippetsOnceAndNeverOverwritesTheUsers) {
    // The shipped PreCode folder holds two snippets, whose extensions differ in case, and one file
    // that is not a snippet. PostCode holds one snippet.
    testsupport::TempDir install, data;
    testsupport::WriteBytes(install.file("PreCode/Trace.PreCode"), "    WriteTraceLog \"~Procedure~\", 1\r\n");
    testsupport::WriteBytes(install.file("PreCode/Loud.PRECODE"), "' loud\r\n");
    testsupport::WriteBytes(install.file("PreCode/readme.txt"), "not a snippet");
    testsupport::WriteBytes(install.file("PostCode/Trace.PostCode"), "    WriteTraceLog \"~Procedure~\", 2\r\n");

    SeedSnippets(install.path(), data.path());
    EXPECT_EQ(testsupport::ReadBytes(data.path() + "PreCode/Trace.PreCode"), "    WriteTraceLog \"~Procedure~\", 1\r\n");
    // The upper-case extension is copied as well, so the snippet test ignores case.
    EXPECT_TRUE(testsupport::PathExists(data.path() + "PreCode/Loud.PRECODE"));
    // Files without a snippet extension are not copied.
    EXPECT_FALSE(testsupport::PathExists(data.path() + "PreCode/readme.txt"));
    EXPECT_TRUE(testsupport::PathExists(data.path() + "PostCode/Trace.PostCode"));

    // The user edits a snippet and removes another; a new shipped snippet appears. A restart keeps
    // the edit and does not refill a folder that still holds a snippet.
    testsupport::WriteBytes(data.path() + "PreCode/Trace.PreCode", "' mine\r\n");
    // The user removes a snippet they were given.
    fs::remove(data.path() + "PreCode/Loud.PRECODE");
    // A new snippet is shipped after the first seeding.
    testsupport::WriteBytes(install.file("PreCode/New.PreCode"), "' new\r\n");
    SeedSnippets(install.path(), data.path());
    EXPECT_EQ(testsupport::ReadBytes(data.path() + "PreCode/Trace.PreCode"), "' mine\r\n");
    EXPECT_FALSE(testsupport::PathExists(data.path() + "PreCode/Loud.PRECODE"));
    EXPECT_FALSE(testsupport::PathExists(data.path() + "PreCode/New.PreCode"));

    // A folder emptied of snippets is refilled, without writing through a link that stands at a
    // snippet's name and points outside.
    fs::remove(data.path() + "PreCode/Trace.PreCode");
    // A dangling link at a shipped snippet's name, pointing at a file that does not exist yet.
    fs::create_symlink(data.path() + "outside.txt", data.path() + "PreCode/New.PreCode");
    SeedSnippets(install.path(), data.path());
    // Trace was the folder's last snippet, so the folder counts as empty and is refilled.
    EXPECT_EQ(testsupport::ReadBytes(data.path() + "PreCode/Trace.PreCode"), "    WriteTraceLog \"~Procedure~\", 1\r\n");
    // The link is left as it is and is not written through: its target never appears.
    EXPECT_TRUE(fs::is_symlink(data.path() + "PreCode/New.PreCode"));
    EXPECT_FALSE(testsupport::PathExists(data.path() + "outside.txt"));
}

// A seed that could not be written whole (a full disk) leaves nothing at its name, so the next
// start seeds it again instead of keeping an empty snippet for ever.
TEST(Seeding, ASeedThatCannotBeWrittenWholeLeavesNothingAndIsSeededAtTheNextStart) {
    // While the FullDisk guard lives, file writes fail, and SeedSnippets reports the failure
    // through its reason string.
    testsupport::TempDir install, data;
    const std::string text = "    WriteTraceLog \"~Procedure~\", 1\r\n";
    testsupport::WriteBytes(install.file("PreCode/Trace.PreCode"), text);
    testsupport::WriteBytes(install.file("PostCode/Trace.PostCode"), text);
    {
        const apptest::FullDisk full;
        std::string why;
        // The call returns false and fills the reason.
        EXPECT_FALSE(SeedSnippets(install.path(), data.path(), &why));
        EXPECT_NE(why.find(apptest::kFullDiskReason), std::string::npos) << why;
    }
    // The folders were made but hold no file at all, not even an empty or partial one.
    for (const char* folder : {"PreCode", "PostCode"}) {
        ASSERT_TRUE(fs::is_directory(data.path() + folder));
        EXPECT_TRUE(fs::is_empty(data.path() + folder)) << folder;
    }
    // Once the guard is gone, the next call seeds both snippets whole.
    EXPECT_TRUE(SeedSnippets(install.path(), data.path()));
    EXPECT_EQ(testsupport::ReadBytes(data.path() + "PreCode/Trace.PreCode"), text);
    EXPECT_EQ(testsupport::ReadBytes(data.path() + "PostCode/Trace.PostCode"), text);
}

// The first start on a full disk: the frame shows, start-up says once that the data folder cannot
// be written (and why), and no empty snippet is left behind.
TEST(StartUp, OnAFullDiskSaysOnceThatTheDataFolderCannotBeWrittenAndLeavesNoEmptySnippet) {
    if (apptest::LibraryInitialised()) GTEST_SKIP() << "needs a process whose library is not set up yet";
    apptest::App();
    testsupport::TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    apptest::FakeServices fakes;
    Program program;
    program.services = fakes.Bundle();
    program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.commandLine = "--noupdate";
    // The shipped folder gives real snippets to seed.
    options.programFolder = QUILLET_SHIPPED_DIR;
    StartResult result;
    {
        const apptest::FullDisk full;
        result = Main(program, QuilletAppObject(), options);
        apptest::ProcessEvents();
    }
    EXPECT_EQ(result.outcome, StartOutcome::FrameShown);
    const std::string data = program.state.objSpecialFolders.ApplicationDataFolderLocal;
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    // The prompt is exactly the text DataFolderNotWritten builds from the data folder and the
    // reason.
    EXPECT_EQ(fakes.messageBox.shown[0].prompt, DataFolderNotWritten(data, apptest::kFullDiskReason));
    // In words, the reason reads as "File too large".
    EXPECT_NE(fakes.messageBox.shown[0].prompt.find("cannot write into its data folder " + data + " (File too large)"),
              std::string::npos);
    // Any entry left in a snippet folder fails the test, and its size is reported so an empty file
    // is easy to spot.
    for (const char* folder : {"PreCode", "PostCode"})
        for (const auto& e : fs::directory_iterator(data + folder))
            ADD_FAILURE() << e.path() << " was left behind (" << fs::file_size(e.path()) << " bytes)";
    delete result.frame;
}

// The snippet folders are the user's alone whatever the umask: what is in them goes into the user's
// code.
TEST(Seeding, TheSnippetFoldersAreTheUsersAloneWhateverTheUmask) {
    testsupport::TempDir install, data;
    testsupport::WriteBytes(install.file("PreCode/Trace.PreCode"), "' pre\r\n");
    // With umask 000, new folders would otherwise get whatever modes the seeding code passes, with
    // no bits masked off.
    const mode_t was = ::umask(000);
    // The "Quillet/" folder does not exist yet, so seeding must create the top folder as well as
    // its two subfolders.
    SeedSnippets(install.path(), data.path() + "Quillet/");
    ::umask(was);
    for (const char* folder : {"Quillet", "Quillet/PreCode", "Quillet/PostCode"}) {
        struct stat st {};
        ASSERT_EQ(::stat((data.path() + folder).c_str(), &st), 0) << folder;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits. Each folder
        // must be exactly 0700.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
    EXPECT_EQ(testsupport::ReadBytes(data.path() + "Quillet/PreCode/Trace.PreCode"), "' pre\r\n");
}

// An install folder with no shipped snippet folders still leaves the user with both empty folders.
TEST(Seeding, MissingShippedFoldersStillMakeTheUsersFolders) {
    testsupport::TempDir install, data;
    SeedSnippets(install.path(), data.path());
    EXPECT_TRUE(fs::is_directory(data.path() + "PreCode"));
    EXPECT_TRUE(fs::is_directory(data.path() + "PostCode"));
}

// A start from the shipped folder must place at least one snippet in each user folder.
TEST(Seeding, TheShippedSnippetsReachTheUserAtStartUp) {
    apptest::TestProgram t;
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.commandLine = "/noupdate";
    options.programFolder = QUILLET_SHIPPED_DIR;
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    const std::string data = t.program.state.objSpecialFolders.ApplicationDataFolderLocal;
    std::size_t pre = 0, post = 0;
    // Here the extension must match in exact case, so only entries named like the shipped ones are
    // counted.
    for (const auto& e : fs::directory_iterator(data + "PreCode")) pre += e.path().extension() == ".PreCode";
    for (const auto& e : fs::directory_iterator(data + "PostCode")) post += e.path().extension() == ".PostCode";
    EXPECT_GE(pre, 1u);
    EXPECT_GE(post, 1u);
    delete result.frame;
}

// ---- language name -----------------------------------------------------------------------------

TEST(LanguageName, ThatCouldLeaveTheFolderIsRefused) {
    // Each row is a language name and the file it should map to under "/L/".
    struct Row {
        const char* name;
        const char* file;
    };
    // Only a plain name maps to its own file; a name with a slash, a backslash, "..", nothing,
    // only blanks or a line break falls back to Default.ist. Non-ASCII letters are kept.
    const Row rows[] = {
        {"Deutsch", "/L/Deutsch.ist"},     {"Default", "/L/Default.ist"},   {"../../etc/passwd", "/L/Default.ist"},
        {"sub/Deutsch", "/L/Default.ist"}, {"..\\x", "/L/Default.ist"},     {"..", "/L/Default.ist"},
        {"", "/L/Default.ist"},            {"   ", "/L/Default.ist"},      {"a\nb", "/L/Default.ist"},
        {"Español", "/L/Español.ist"},
    };
    for (const Row& r : rows) EXPECT_EQ(LanguageFilePath("/L/", r.name), r.file) << r.name;
}

// A language setting that climbs out of the folder is stored before the start and must come back
// as the default file's path.
TEST(LanguageName, AHostileSettingIsRefusedAtStartUp) {
    apptest::TestProgram t;
    Lib().WriteIniString("Quillet", "Language", "../../../tmp/evil", t.program.state.IniFileName);
    t.program.makeToolWindow = apptest::FakeToolWindowFactory();
    StartOptions options;
    options.commandLine = "/noupdate";
    options.programFolder = t.program.state.ProgramFolder;
    const StartResult result = Main(t.program, QuilletAppObject(), options);
    EXPECT_EQ(t.program.state.LanguageFile, t.program.state.LanguagesFolder + "Default.ist");
    delete result.frame;
}

}  // namespace
