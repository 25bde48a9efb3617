/*
 * Saves a report tab's text and prints one tab, or every tab with content, into a single job. The
 * job goes to the printing service's default printer or, when there is none, to a PDF file.
 * PrintReport and PrintAll call OpenPrinter, then RunJob prints each tab through PrintTab, and
 * FinishPrinter closes the target. For a PDF, the job writes to a temporary file beside the chosen
 * name, and FinishPrinter renames it into place. ReportPopup watches the report boxes and their
 * viewports for right clicks and menu keys, and remembers which box the menu's Copy item acts on.
 */
#include "app/reports/ReportCommands.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QTextEdit>

#include <tovcore/clsTovcore.h>

#include "app/core/Program.h"
#include "app/forms/FormServices.h"
#include "app/reports/ReportPrinting.h"
#include "platform/fileio.h"
#include "platform/text.h"
#include "reports/output.h"
#include "reports/xref.h"

namespace quillet {

namespace {

void Message(Program& program, const std::string& text) {
    program.services.messageBox->Show(text, vbOKOnly, "", align::kCenter);
}

// The tab's default file name with ".pdf" for ".txt" ("" for the API tab).
std::string PdfName(const std::string& projectFileTitle, int tab) {
    std::string name = reports::DefaultReportFileName(projectFileTitle, tab);
    // Only the last four characters are swapped, so "a.txt" becomes "a.pdf", and a name of four
    // characters or fewer (including "") is returned unchanged.
    if (name.size() > 4) name.replace(name.size() - 4, 4, ".pdf");
    return name;
}

// One tab into the job: tree tabs as their header and indented lines, report tabs as rich text.
bool PrintTab(PrintJob& job, ReportTabs& tabs, int tab, const reports::ReportStamp& stamp) {
    const engine::LoadedProject& st = tabs.project;
    // The project tab prints its header, then only the tree under the first root; with no roots it
    // prints the header alone.
    if (tab == reports::kTabProject) {
        std::vector<PrintLine> lines = TextPrintLines(reports::TreeHeader(st, tab, stamp));
        if (!st.treProject.Roots().empty()) {
            std::vector<PrintLine> tree = TreePrintLines(st.treProject, st.treProject.Roots().front());
            lines.insert(lines.end(), std::make_move_iterator(tree.begin()), std::make_move_iterator(tree.end()));
        }
        return job.PrintLines(lines);
    }
    if (tab == reports::kTabRoutines) {
        std::string text = reports::TreeHeader(st, tab, stamp);
        reports::EnumNodes(st.treRoutines, reports::RoutinesRootNode(st.treRoutines), text, 0);
        return job.PrintLines(TextPrintLines(text));
    }
    // A tab with no box counts as printed, so the job goes on to the next tab.
    const reports::ReportBox* box = tabs.reports.Box(tab);
    return box ? job.PrintReport(*box) : true;
}

// Where a job goes, as the status line names it.
std::string Destination(const PrintTarget& target) {
    // A non-empty pdfPath marks a PDF target; otherwise the printer's name is used.
    if (!target.pdfPath.empty()) return "the PDF file " + target.pdfPath;
    return "the printer " + target.printer->printerName().toStdString();
}

// Prints `tabsToPrint` into one job on `target`; one message when it fails. The status line says
// where the job goes while it prints, and where it went once it is done.
bool RunJob(ReportTabs& tabs, PrintTarget& target, const std::vector<int>& tabsToPrint) {
    Program& program = tabs.program;
    const reports::ReportStamp stamp = ReportStampNow(program);
    DisplayMessage(program, "Printing to " + Destination(target) + " ...", false, align::kLeft);
    // Paint the line now; the job itself does not serve the event loop, and no click may reach
    // the window while it runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    tovcore::Global().HourGlassOn();
    bool printed;
    int pages = 0;
    std::string why;
    {
        // The sink and job end with this block, so they are gone before FinishPrinter renames or
        // removes the output file.
        PrinterSink sink(*target.printer);
        PrintJob job(sink);
        printed = true;
        // The loop stops at the first tab that fails, but Finish is still called to close the job.
        for (int tab : tabsToPrint)
            if (!PrintTab(job, tabs, tab, stamp)) {
                printed = false;
                break;
            }
        if (!job.Finish()) printed = false;
        if (!printed) why = job.Error();
        pages = job.Pages();
    }
    std::string placed;
    // FinishPrinter runs even after a failed job, so a temporary PDF is removed. Its reason
    // replaces why only when the job itself succeeded, so a print error is not overwritten.
    if (!FinishPrinter(target, printed, &placed) && printed) {
        printed = false;
        why = placed;
    }
    tovcore::Global().HourGlassOff();
    if (!printed) {
        ClearMessage(program);
        Message(program, "Unable To Print - " + why);
        return false;
    }
    // For example, 1 gives "1 page" and 3 gives "3 pages". A printer job reads "Sent 3 pages to
    // the printer …" and a PDF reads "Printed …".
    const std::string count = std::to_string(pages) + (pages == 1 ? " page" : " pages");
    DisplayMessage(program, (target.pdfPath.empty() ? "Sent " : "Printed ") + count + " to " + Destination(target),
                   true, align::kLeft);
    return true;
}

}  // namespace

PrintTarget::PrintTarget() = default;
PrintTarget::PrintTarget(PrintTarget&&) noexcept = default;
PrintTarget::~PrintTarget() {
    // A temporary path is still set here only when FinishPrinter never ran for this target, so its
    // unfinished file is deleted.
    printer.reset();
    if (!tempPath.empty()) std::remove(tempPath.c_str());
}

reports::ReportStamp ReportStampNow(Program& program) {
    // The time comes from the program's clock service and is turned into local time. The stamp is
    // that date text plus the version.
    const std::time_t now = std::chrono::system_clock::to_time_t(program.services.clock->Now());
    std::tm local{};
    localtime_r(&now, &local);
    return {reports::ReportDateText(local), tovcore::Global().GetVersion()};
}

bool TabHasContent(const ReportTabs& tabs, int tab) {
    // Tree tabs have content when their tree is non-empty; the other tabs need a box with
    // non-empty text.
    if (tab == reports::kTabProject) return !tabs.project.treProject.empty();
    if (tab == reports::kTabRoutines) return !tabs.project.treRoutines.empty();
    const reports::ReportBox* box = tabs.reports.Box(tab);
    return box && !box->text.empty();
}

void cmdSave_Click(ReportTabs& tabs, int tab) {
    Program& program = tabs.program;
    const std::string text = reports::TabSaveText(tabs.project, tabs.reports, tab, ReportStampNow(program));
    FileDialogRequest request;
    request.title = "Save As";
    request.folder = tabs.project.ProjectFolder;
    request.fileName = reports::DefaultReportFileName(tabs.project.ProjectFileTitle, tab);
    request.filter = "Xref Files |*.txt";
    const std::optional<std::string> path = program.services.dialogs->SaveFile(tabs.owner, request);
    // A cancelled dialog or an empty path does nothing; a failed write is reported with its
    // reason.
    if (!path || path->empty()) return;
    std::string why;
    if (!reports::SaveReportText(*path, text, &why)) Message(program, "Unable To Save " + *path + " - " + why);
}

std::optional<PrintTarget> OpenPrinter(Program& program, QWidget* owner, const std::string& folder,
                                       const std::string& pdfName, bool dialog, std::string* why) {
    PrintTarget target;
    target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    target.printer->setPageOrientation(QPageLayout::Landscape);
    target.printer->setDocName(QStringLiteral("Quillet"));
    // Having no printing service is treated like having no default printer, so the job falls
    // through to a PDF file.
    const std::string name = program.services.printing ? program.services.printing->DefaultPrinter() : "";
    if (!name.empty()) {
        target.printer->setPrinterName(QString::fromStdString(name));
        // A cancelled printer dialog returns nothing and leaves why empty, so callers show no
        // message.
        if (dialog && !program.services.printing->PrinterDialog(owner, *target.printer)) return std::nullopt;
        return target;
    }

    // No printer: a PDF file.
    FileDialogRequest request;
    request.title = "Print To PDF File";
    request.folder = folder;
    request.fileName = pdfName;
    request.filter = "PDF Files |*.pdf";
    const std::optional<std::string> path = program.services.dialogs->SaveFile(owner, request);
    // Cancelling the file dialog also returns nothing with why untouched.
    if (!path || path->empty()) return std::nullopt;
    target.pdfPath = *path;
    // ".pdf" is added only when the file name part has no dot: "report" becomes "report.pdf",
    // while "report.v2" stays as it is.
    if (platform::NameOf(target.pdfPath).find('.') == std::string::npos) target.pdfPath += ".pdf";
    // The dialog asked about the name typed; the finished file replaces the one that gained ".pdf".
    if (!MayReplaceWrittenName(program, *path, target.pdfPath, request.title)) return std::nullopt;
    // The job writes beside the file, under a name of its own; made with 0666, the system takes the
    // user's umask off, so the finished file gets the permissions a new file of the user gets.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    // Each try builds a name from the process id and a counter shared by every call in the
    // process. O_EXCL never reuses an existing file; only EEXIST leads to a retry, up to 100
    // tries, and any other error stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target.pdfPath + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // errno still holds the error of the last open.
        if (why) *why = "The file " + target.pdfPath + " could not be written: " + std::strerror(errno) + ".";
        return std::nullopt;
    }
    ::close(fd);
    // The file was only made to reserve the name; it is closed, and the printer writes to it by
    // name.
    target.tempPath = temp;
    target.printer->setOutputFormat(QPrinter::PdfFormat);
    target.printer->setOutputFileName(QString::fromStdString(temp));
    return target;
}

bool FinishPrinter(PrintTarget& target, bool printed, std::string* why) {
    // A printer target has no file to move, so the job's result passes through unchanged.
    if (target.tempPath.empty()) return printed;
    // tempPath is moved out and cleared so the destructor won't remove the file again after it has
    // been renamed.
    const std::string temp = std::move(target.tempPath);
    target.tempPath.clear();
    if (!printed) {
        std::remove(temp.c_str());
        return false;
    }
    // The temporary file sits in the same folder, so rename replaces any existing file at pdfPath
    // in one step.
    if (std::rename(temp.c_str(), target.pdfPath.c_str()) != 0) {
        if (why) *why = "The file " + target.pdfPath + " could not be written: " + std::strerror(errno) + ".";
        std::remove(temp.c_str());
        return false;
    }
    platform::SyncFolder(platform::FolderOf(target.pdfPath));
    return true;
}

bool PrintReport(ReportTabs& tabs, int tab) {
    // An empty tab returns false without a message.
    if (!TabHasContent(tabs, tab)) return false;
    ClearMessage(tabs.program);  // where an earlier job went is no longer news
    std::string why;
    std::optional<PrintTarget> target = OpenPrinter(tabs.program, tabs.owner, tabs.project.ProjectFolder,
                                                    PdfName(tabs.project.ProjectFileTitle, tab), false, &why);
    if (!target) {
        if (!why.empty()) Message(tabs.program, "Unable To Print - " + why);
        return false;
    }
    return RunJob(tabs, *target, {tab});
}

bool PrintAll(ReportTabs& tabs) {
    std::vector<int> withContent;
    // Tabs are gathered in order from kTabProject to kTabAPIs; PrintAll alone shows the printer
    // dialog.
    for (int tab = reports::kTabProject; tab <= reports::kTabAPIs; ++tab)
        if (TabHasContent(tabs, tab)) withContent.push_back(tab);
    if (withContent.empty()) return false;
    ClearMessage(tabs.program);
    // Dots become spaces, so "My.Project" suggests "My Project Reports.pdf"; an empty title gives
    // "Reports.pdf".
    const std::string base = platform::ReplaceAll(tabs.project.ProjectFileTitle, ".", " ");
    std::string why;
    std::optional<PrintTarget> target = OpenPrinter(tabs.program, tabs.owner, tabs.project.ProjectFolder,
                                                    base.empty() ? "Reports.pdf" : base + " Reports.pdf", true, &why);
    if (!target) {
        if (!why.empty()) Message(tabs.program, "Unable To Print - " + why);
        return false;
    }
    return RunJob(tabs, *target, withContent);
}

// ---- the pop-up menu ---------------------------------------------------------------------------

ReportPopup::ReportPopup(QMenu* menu, std::vector<QTextEdit*> boxes, QObject* parent) : QObject(parent), menu_(menu) {
    // Null boxes are skipped. The built-in context menu is turned off, and filters go on both the
    // viewport (mouse) and the box (keys).
    for (QTextEdit* box : boxes) {
        if (!box) continue;
        boxes_.emplace_back(box);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->viewport()->installEventFilter(this);
        box->installEventFilter(this);
    }
    // Only the menu item named mnurtfCopy is connected, to Copy.
    if (menu)
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("mnurtfCopy"))
                connect(action, &QAction::triggered, this, &ReportPopup::Copy);
}

void ReportPopup::HandleReportMouseButton(QTextEdit* box, int button, const QString& activeControl,
                                          const QPoint& globalPos) {
    // Nothing happens while the focused widget is named SSTAB1 (any case), and only button 2, the
    // right button, opens the menu.
    if (activeControl.compare(QLatin1String("SSTAB1"), Qt::CaseInsensitive) == 0) return;
    if (button != 2 || !menu_) return;
    // active_ records which box Copy will act on.
    active_ = box;
    menu_->popup(globalPos);
}

void ReportPopup::PopUpAtCaret(QTextEdit* box) {
    if (!box || !menu_) return;
    active_ = box;
    const QRect caret = box->cursorRect();
    // The menu opens at the caret's bottom-left when that point is visible in the viewport,
    // otherwise at the viewport's top-left corner.
    const QPoint at = box->viewport()->rect().contains(caret.bottomLeft()) ? caret.bottomLeft() : QPoint(0, 0);
    menu_->popup(box->viewport()->mapToGlobal(at));
}

void ReportPopup::Copy() {
    // Copy does nothing until a menu has been opened on some box.
    if (active_) active_->copy();
}

bool ReportPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The keys of a context menu, as a right click opens it.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped before comparing. Either the Menu key alone or Shift+F10
        // opens the menu.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                             (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
        for (const QPointer<QTextEdit>& box : boxes_) {
            // The key is consumed only when it is a menu key on one of the watched boxes; all
            // other keys fall through.
            if (!menuKey || !box || box != watched) continue;
            PopUpAtCaret(box);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (const QPointer<QTextEdit>& box : boxes_) {
            if (!box || box->viewport() != watched) continue;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The right button maps to 2, the left to 1 and any other to 0, and only 2 opens the
            // menu.
            const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 0;
            const QWidget* focus = QApplication::focusWidget();
            HandleReportMouseButton(box, button, focus ? focus->objectName() : QString(), mouse->globalPosition().toPoint());
            break;
        }
    }
    // Mouse releases are never consumed, so the box still gets every click.
    return QObject::eventFilter(watched, event);
}

}  // namespace quillet
