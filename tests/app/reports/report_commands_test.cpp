// The report commands of the tool window: Save writes each tab's text where the user says, Print
// and Print All go to the printer or, with none installed, to a PDF file; the pop-up menu of the
// report boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextEdit>

#include <tovcore/controls.h>

#include "app/reports/ReportBoxes.h"
#include "app/reports/ReportCommands.h"
#include "reports/output.h"
#include "tests/app/support/AppTestEnv.h"
#include "tests/app/support/ReportFixture.h"
#include "tests/support/testsupport.h"

namespace {

using namespace quillet;

// Each test gets a fresh program and report project. `tabs` is built from `t.program`,
// `project.state` and `project.reports`, so `t` and `project` must stay declared above it. The
// constructor body runs only after all three members exist, so the procedures are matched after
// the tabs are built and before any test uses them.
struct Fixture {
    Fixture() { project.MatchProcedures(); }
    apptest::TestProgram t;
    apptest::ReportProject project;
    ReportTabs tabs{t.program, project.state, project.reports, nullptr};
};

// Counts page objects by matching "/Type /Page" followed by any character other than 's', so
// "/Type /Pages" tree nodes are skipped. For example, a file with one "/Type /Pages" and two
// "/Type /Page" entries gives 2.
int PdfPages(const std::string& path) {
    const std::string pdf = testsupport::ReadBytes(path);
    const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(SaveReport, EachTabWritesItsTextWhereTheUserSaysInTheProjectFolder) {
    Fixture f;
    const reports::ReportStamp stamp = ReportStampNow(f.t.program);
    // Walks every tab number from the first constant to the last one, inclusive.
    for (int tab = reports::kTabProject; tab <= reports::kTabAPIs; ++tab) {
        const std::string path = f.project.Path("saved " + std::to_string(tab) + ".txt");
        // One save answer is queued and the old requests are cleared on each pass, so
        // `requests[0]` is always this tab's dialog and the size check proves exactly one dialog
        // per save.
        f.t.fakes.dialogs.saveResults = {path};
        f.t.fakes.dialogs.requests.clear();
        cmdSave_Click(f.tabs, tab);
        ASSERT_EQ(f.t.fakes.dialogs.requests.size(), 1u) << tab;
        const FileDialogRequest& asked = f.t.fakes.dialogs.requests[0].file;
        EXPECT_EQ(asked.folder, f.project.state.ProjectFolder) << tab;
        EXPECT_EQ(asked.fileName, reports::DefaultReportFileName("G.vbg", tab)) << tab;
        EXPECT_EQ(asked.filter, "Xref Files |*.txt");
        // The saved file must be the tab's save text plus one CRLF. The expected text uses the
        // stamp taken once before the loop, so it matches only while the save writes that same
        // stamp.
        EXPECT_EQ(testsupport::ReadBytes(path),
                  reports::TabSaveText(f.project.state, f.project.reports, tab, stamp) + "\r\n")
            << tab;
    }
    // No save in the loop may raise a message box.
    EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());
    // The trees' texts hold what the user sees.
    const std::string routines = testsupport::ReadBytes(f.project.Path("saved 1.txt"));
    // "saved 1.txt" is the file written for tab number 1; the tree's heading and a module name
    // must appear in it.
    EXPECT_NE(routines.find("G.vbg Project Called Routines"), std::string::npos);
    EXPECT_NE(routines.find("Util.bas"), std::string::npos);
}

TEST(SaveReport, AStaleCancelFlagDoesNotShortenTheText) {
    Fixture f;
    const std::string path = f.project.Path("routines.txt");
    // The cancel flag is left set on both the host and the program before the save; the routines
    // text must still reach "Helper".
    f.project.host.SetCancelRequested(true);
    f.t.program.state.CancelRequested = true;
    f.t.fakes.dialogs.saveResults = {path};
    cmdSave_Click(f.tabs, reports::kTabRoutines);
    EXPECT_NE(testsupport::ReadBytes(path).find("Helper"), std::string::npos);
}

TEST(SaveReport, ACancelledDialogWritesNothingAndAFailedWriteKeepsTheOldFile) {
    Fixture f;
    // With no answer queued, the fake dialog returns as cancelled: nothing is written and no
    // message is shown.
    cmdSave_Click(f.tabs, reports::kTabModules);  // no answer queued: cancelled
    EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());

    // A file in a folder that does not exist cannot be written: one message.
    f.t.fakes.dialogs.saveResults = {f.project.Path("missing/x.txt")};
    // The folder "missing" was never created, so the write fails with exactly one message that
    // names the chosen path.
    cmdSave_Click(f.tabs, reports::kTabModules);
    ASSERT_EQ(f.t.fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(f.t.fakes.messageBox.shown[0].prompt.find("missing/x.txt"), std::string::npos);

    // A read-only folder: the old file stays as it was.
    const std::string folder = f.project.Path("locked/");
    // Removing write permission from the folder (0555) makes the save fail there. Permission is
    // given back (0755) before any check, so the temporary folder can still be deleted.
    testsupport::WriteBytes(folder + "old.txt", "old");
    ::chmod(folder.c_str(), 0555);
    f.t.fakes.dialogs.saveResults = {folder + "old.txt"};
    cmdSave_Click(f.tabs, reports::kTabModules);
    ::chmod(folder.c_str(), 0755);
    // A root process is not stopped by folder permissions, so the unchanged file and the second
    // message are checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(testsupport::ReadBytes(folder + "old.txt"), "old");
        EXPECT_EQ(f.t.fakes.messageBox.shown.size(), 2u);
    }
}

TEST(PrintCommand, WithNoPrinterTheReportGoesIntoThePdfFileTheUserNames) {
    // No printer is set in the fakes, so the report goes to a PDF. The suggested name comes from
    // "G.vbg" with its dot turned into a space, plus the tab's title.
    Fixture f;
    const std::string pdf = f.project.Path("modules.pdf");
    f.t.fakes.dialogs.saveResults = {pdf};
    EXPECT_TRUE(PrintReport(f.tabs, reports::kTabModules));
    ASSERT_EQ(f.t.fakes.dialogs.requests.size(), 1u);
    EXPECT_EQ(f.t.fakes.dialogs.requests[0].file.fileName, "G vbg Module Definitions.pdf");
    EXPECT_EQ(f.t.fakes.dialogs.requests[0].file.folder, f.project.state.ProjectFolder);
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());
    // Nothing is left beside it.
    int files = 0;
    // Any entry whose name starts with "modules.pdf" is counted, so a leftover file named after
    // the PDF would make the count exceed one.
    for (const auto& e : std::filesystem::directory_iterator(f.project.dir.path()))
        files += e.path().filename().string().rfind("modules.pdf", 0) == 0;
    EXPECT_EQ(files, 1);

    // A name without an extension gets ".pdf".
    f.t.fakes.dialogs.saveResults = {f.project.Path("tree")};
    // The dialog returned "tree"; the job is checked in "tree.pdf".
    EXPECT_TRUE(PrintReport(f.tabs, reports::kTabProject));
    EXPECT_EQ(PdfPages(f.project.Path("tree.pdf")), 1);
}

// The finished file has the permissions any new file of the user gets, whatever the umask.
TEST(PrintCommand, ThePdfFileGetsThePermissionsOfANewFileOfTheUser) {
    // For each umask the mode must be 0666 with the masked bits cleared: 022 gives 0644, 027 gives
    // 0640, 077 gives 0600.
    Fixture f;
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const std::string pdf = f.project.Path("masked" + std::to_string(mask) + ".pdf");
        f.t.fakes.dialogs.saveResults = {pdf};
        const mode_t was = ::umask(mask);
        // The old umask is put back right after the call and before the ASSERT, so a failed print
        // cannot leave the process with a changed umask.
        const bool printed = PrintReport(f.tabs, reports::kTabModules);
        ::umask(was);
        ASSERT_TRUE(printed);
        struct stat st {};
        ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
        // `07777` keeps only the permission bits of `st_mode` and drops the file-type bits.
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    }
}

TEST(PrintCommand, ACancelledPdfDialogPrintsNothingAndAnUnwritablePdfGivesOneMessage) {
    Fixture f;
    // No queued answer cancels the PDF dialog: the result is false and no message is shown.
    EXPECT_FALSE(PrintReport(f.tabs, reports::kTabModules));
    EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());

    f.t.fakes.dialogs.saveResults = {f.project.Path("no/such/folder/x.pdf")};
    EXPECT_FALSE(PrintReport(f.tabs, reports::kTabModules));
    ASSERT_EQ(f.t.fakes.messageBox.shown.size(), 1u);
    // `rfind(prefix, 0) == 0` tests that the prompt starts with the prefix.
    EXPECT_EQ(f.t.fakes.messageBox.shown[0].prompt.rfind("Unable To Print - ", 0), 0u);
}

TEST(PrintCommand, AnExistingPdfIsReplacedOnlyByACompleteJob) {
    Fixture f;
    const std::string pdf = f.project.Path("old.pdf");
    testsupport::WriteBytes(pdf, "old bytes");
    f.t.fakes.dialogs.saveResults = {pdf};
    ASSERT_TRUE(PrintReport(f.tabs, reports::kTabAPIs));
    // The old bytes must be gone: the file now starts with the PDF header "%PDF".
    EXPECT_EQ(testsupport::ReadBytes(pdf).rfind("%PDF", 0), 0u);
}

// The dialog asked about "report"; the file written is "report.pdf": that name is asked about
// before an existing file of it is replaced. No keeps the user's file and prints nothing.
TEST(PrintCommand, ANameThatGainsPdfOverAnExistingFileIsAskedAboutFirst) {
    Fixture f;
    const std::string pdf = f.project.Path("report.pdf");
    testsupport::WriteBytes(pdf, "the user's own report");
    // The dialog answers "report" while "report.pdf" already exists, and No is queued for the
    // overwrite question.
    f.t.fakes.dialogs.saveResults = {f.project.Path("report")};
    f.t.fakes.messageBox.answers = {quillet::kNo};
    EXPECT_FALSE(PrintReport(f.tabs, reports::kTabModules));
    ASSERT_EQ(f.t.fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(f.t.fakes.messageBox.shown[0].prompt, pdf + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(f.t.fakes.messageBox.shown[0].title, "Print To PDF File");
    EXPECT_EQ(testsupport::ReadBytes(pdf), "the user's own report");
    // Only the user's own "report.pdf" may start with "report"; a second entry would be a file
    // left over from the refused job.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(f.project.dir.path()))
        files += e.path().filename().string().rfind("report", 0) == 0;
    EXPECT_EQ(files, 1) << "a temporary file was left";

    // Yes replaces it; a name the dialog itself asked about is not asked again.
    f.t.fakes.dialogs.saveResults = {f.project.Path("report")};
    // Yes lets "report.pdf" be replaced (second message). The next pass answers with the full
    // "report.pdf" name, which the dialog itself already covered, so the message count stays at 2.
    f.t.fakes.messageBox.answers = {quillet::kYes};
    EXPECT_TRUE(PrintReport(f.tabs, reports::kTabModules));
    EXPECT_EQ(PdfPages(pdf), 1);
    f.t.fakes.dialogs.saveResults = {pdf};
    EXPECT_TRUE(PrintReport(f.tabs, reports::kTabModules));
    EXPECT_EQ(f.t.fakes.messageBox.shown.size(), 2u);
}

TEST(PrintCommand, APrinterThatCannotBeOpenedGivesOneMessageAndTheProgramGoesOn) {
    Fixture f;
    f.t.fakes.printing.printer = "No Such Printer";
    // The printing system may or may not accept an unknown printer name, so the single message is
    // checked only when printing failed.
    const bool printed = PrintReport(f.tabs, reports::kTabForms);
    if (!printed) {
        ASSERT_EQ(f.t.fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(f.t.fakes.messageBox.shown[0].prompt.rfind("Unable To Print - ", 0), 0u);
    }
    EXPECT_TRUE(f.t.fakes.dialogs.requests.empty()) << "a printer is there: no PDF file is asked for";
    EXPECT_EQ(f.t.fakes.printing.dialogs, 0) << "Print prints at once";
}

TEST(PrintAll, EveryTabWithContentGoesIntoOneJobEachFromANewPage) {
    Fixture f;
    // Each tab is printed to its own PDF and the pages are summed; the single Print All job must
    // have the same total because every tab starts on a new page.
    int separate = 0;
    for (int tab = reports::kTabProject; tab <= reports::kTabAPIs; ++tab) {
        const std::string pdf = f.project.Path("tab" + std::to_string(tab) + ".pdf");
        f.t.fakes.dialogs.saveResults = {pdf};
        ASSERT_TRUE(PrintReport(f.tabs, tab)) << tab;
        separate += PdfPages(pdf);
    }
    const std::string all = f.project.Path("all.pdf");
    // Requests are cleared so that `at(0)` is Print All's own dialog, named "G vbg Reports.pdf".
    f.t.fakes.dialogs.requests.clear();
    f.t.fakes.dialogs.saveResults = {all};
    ASSERT_TRUE(PrintAll(f.tabs));
    EXPECT_EQ(f.t.fakes.dialogs.requests.at(0).file.fileName, "G vbg Reports.pdf");
    EXPECT_EQ(PdfPages(all), separate);

    // A tab without content is left out: the Called Routines tree not built.
    f.project.state.treRoutines.Clear();
    // With the routines tree cleared, tab 1 is skipped, and the total drops by exactly the pages
    // "tab1.pdf" had.
    f.t.fakes.dialogs.saveResults = {all};
    ASSERT_TRUE(PrintAll(f.tabs));
    EXPECT_EQ(PdfPages(all), separate - PdfPages(f.project.Path("tab1.pdf")));

    // With a printer, Print All shows the printer dialog; cancelling it prints nothing.
    f.t.fakes.printing.printer = "Office";
    // With a printer named, the fake printer dialog is shown once, and with no answer it returns
    // as cancelled: false, and no message.
    EXPECT_FALSE(PrintAll(f.tabs));
    EXPECT_EQ(f.t.fakes.printing.dialogs, 1);
    EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());
}

TEST(TabContent, TreesWithNodesAndReportsWithText) {
    Fixture f;
    // In the full fixture, every tab has content. Clearing a tree or a report text empties its
    // tab, and tab number 6 has no content either.
    for (int tab = reports::kTabProject; tab <= reports::kTabAPIs; ++tab) EXPECT_TRUE(TabHasContent(f.tabs, tab)) << tab;
    f.project.state.treRoutines.Clear();
    f.project.reports.rtfClasses.Clear();
    EXPECT_FALSE(TabHasContent(f.tabs, reports::kTabRoutines));
    EXPECT_FALSE(TabHasContent(f.tabs, reports::kTabClasses));
    EXPECT_FALSE(TabHasContent(f.tabs, 6));
}

// ---- the pop-up menu ---------------------------------------------------------------------------

QAction* NamedAction(QMenu& menu, const char* caption, const char* name) {
    // Gives the item the object name the frame uses, so the menu matches the frame's own.
    QAction* action = menu.addAction(caption);
    action->setObjectName(name);
    return action;
}

// The frame's pop-up menu as the frame names its items, and four filled report boxes.
struct PopupFixture {
    // Every box gets the same two lines. CRLF shows as one line end, so "Name One" spans positions
    // 0–7, the line end is at 8, and "Name Two" spans 9–16.
    PopupFixture() {
        for (QTextEdit* box : {&modules, &forms, &classes, &apis}) {
            InitReportBox(box);
            FillReportBox(box, reports::ReportBox{"Name One\r\nName Two\r\n", {}});
        }
    }
    // `app` is declared first, so the application exists before the menu and text boxes below it
    // are constructed.
    QApplication& app = apptest::App();
    QMenu menu;
    QAction* search = NamedAction(menu, "Search", "mnurtfSearch");
    QAction* copy = NamedAction(menu, "Copy", "mnurtfCopy");
    QTextEdit modules, forms, classes, apis;
    // Only the modules, forms and classes boxes are handed to the popup; `apis` is left out so the
    // test can show that no menu appears over it.
    ReportPopup popup{&menu, {&modules, &forms, &classes}};
};

TEST(ReportPopupMenu, TheRulesOfTheRightButton) {
    const struct {
        const char* name;
        int button;
        const char* activeControl;
        bool shown;
    } cases[] = {
        {"right button over a report box", 2, "rtfModules", true},
        {"left button", 1, "rtfModules", false},
        {"the tab strip is the active control", 2, "SSTab1", false},
        {"the tab strip in other letter case", 2, "sstab1", false},
        {"no active control", 2, "", true},
    };
    // Each case uses a fresh fixture, so a menu left visible or an active box from an earlier case
    // cannot leak into it. Button 2 is the right button and 1 the left. The tab-strip name blocks
    // the menu in either letter case, and an empty active control does not.
    for (const auto& c : cases) {
        PopupFixture f;
        f.popup.HandleReportMouseButton(&f.forms, c.button, c.activeControl, QPoint(10, 10));
        EXPECT_EQ(f.menu.isVisible(), c.shown) << c.name;
        // `ActiveBox` holds the box only when the menu was shown, and is null otherwise.
        EXPECT_EQ(f.popup.ActiveBox(), c.shown ? &f.forms : nullptr) << c.name;
        f.menu.hide();
    }
}

TEST(ReportPopupMenu, ARightClickPopsItUpOverTheModuleFormAndClassBoxesOnly) {
    PopupFixture f;
    for (QTextEdit* box : {&f.modules, &f.forms, &f.classes, &f.apis}) {
        // The release is sent to the viewport, which is where a `QTextEdit` receives its mouse
        // events.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &release);
        EXPECT_EQ(f.menu.isVisible(), box != &f.apis);
        f.menu.hide();
    }
    // The boxes turn off Qt's own context menu, so only the frame's menu can appear.
    EXPECT_EQ(f.modules.contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(ReportPopupMenu, CopyCopiesTheSelectionOfTheBoxAndSearchDoesNothing) {
    PopupFixture f;
    QTextCursor cursor(f.classes.document());
    // Positions 9 to 17 select exactly "Name Two", as traced in the fixture.
    cursor.setPosition(9);
    cursor.setPosition(17, QTextCursor::KeepAnchor);
    f.classes.setTextCursor(cursor);
    QApplication::clipboard()->setText("before");
    f.popup.HandleReportMouseButton(&f.classes, 2, "rtfClasses", QPoint());
    // Search must leave both the clipboard and the selection unchanged; Copy then puts the
    // selected text of the box the menu was opened over onto the clipboard.
    f.search->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(f.classes.textCursor().selectedText(), "Name Two");
    f.copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Name Two");
}

}  // namespace
