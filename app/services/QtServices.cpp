/*
 * Puts each service interface into effect with Qt or the process environment. Each dialog turns a
 * FileDialogRequest into Qt's start path and filter form, runs a modal Qt dialog, and gives
 * keyboard focus back to the owner's window. An empty or invalid result becomes an empty optional.
 * The launcher starts programs without a shell and tries, in turn, the editor setting, $VISUAL,
 * $EDITOR and then the desktop's handler. QtServices owns one object of each kind and fills its
 * Services bundle with pointers to them, so the bundle's pointers are valid only while that
 * QtServices object lives.
 */
#include "app/services/QtServices.h"

#include <cstdlib>

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QUrl>

#include <tovcore/clsTovcore.h>
#include <tovcore/controls.h>

#include "platform/text.h"

namespace quillet {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Where a file dialog opens: the folder, with the suggested name in it.
QString StartPath(const FileDialogRequest& request) {
    QString start = Q(request.folder);
    // With no folder the start is the bare name: folder "" and name "a.qlp" give "a.qlp", while
    // folder "/home/u" gives "/home/u/a.qlp". With no name the folder is used alone.
    if (!request.fileName.empty()) start = start.isEmpty() ? Q(request.fileName) : start + "/" + Q(request.fileName);
    return start;
}

}  // namespace

std::string QtFilter(const std::string& filter) {
    // Pairs of (description, patterns) separated by "|".
    const std::vector<std::string_view> parts = platform::Split(filter, "|");
    std::string out;
    // The loop takes two parts at a time and stops when no pattern part follows, so a trailing
    // description on its own is dropped. "VB Project |*.vbp;*.vbg" gives "VB Project (*.vbp
    // *.vbg)": RTrim removes the blank before "|", and ";" becomes a blank because Qt separates
    // the patterns of one filter with spaces.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!out.empty()) out += ";;";
        out += std::string(platform::RTrim(parts[i])) + " (" + platform::ReplaceAll(parts[i + 1], ";", " ") + ")";
    }
    return out;
}

std::int32_t QtMessageBox::Show(const std::string& prompt, std::int32_t style, const std::string& title,
                                std::int32_t alignment) {
    return tovcore::Global().MyMsgBox(prompt, style, title, alignment);
}

namespace {

// The keyboard goes back to the window the dialog stood over once it has closed (a window manager
// does that; without one the keys would go nowhere).
void GiveKeyboardBack(QWidget* owner) {
    // A null owner is skipped, and only a visible window is activated.
    if (owner && owner->window()->isVisible()) owner->window()->activateWindow();
}

}  // namespace

std::optional<std::string> QtDialogs::OpenFile(QWidget* owner, const FileDialogRequest& request) {
    const QString path =
        QFileDialog::getOpenFileName(owner, Q(request.title), StartPath(request), Q(QtFilter(request.filter)));
    GiveKeyboardBack(owner);
    // Qt returns an empty path when the user cancels, and that becomes nullopt.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDialogs::SaveFile(QWidget* owner, const FileDialogRequest& request) {
    const QString path =
        QFileDialog::getSaveFileName(owner, Q(request.title), StartPath(request), Q(QtFilter(request.filter)));
    GiveKeyboardBack(owner);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::int32_t> QtDialogs::ChooseColor(QWidget* owner, const std::string& title, std::int32_t current) {
    // The Windows colour value is converted to a QColor for the dialog and back again. Qt returns
    // an invalid colour on cancel.
    const QColor chosen = QColorDialog::getColor(tovcore::ui::ToQColor(current), owner, Q(title));
    GiveKeyboardBack(owner);
    if (!chosen.isValid()) return std::nullopt;
    return tovcore::ui::FromQColor(chosen);
}

std::optional<std::string> QtDialogs::ChooseFolder(QWidget* owner, const std::string& title,
                                                   const std::string& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(owner, Q(title), Q(startFolder));
    GiveKeyboardBack(owner);
    if (folder.isEmpty()) return std::nullopt;
    std::string out = folder.toStdString();
    // The folder is not empty here, so back() has a character to read. The appended "/" keeps the
    // interface's promise of a trailing slash.
    if (out.back() != '/') out += '/';
    return out;
}

bool QtLauncher::StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    // An empty program name gives false without asking QProcess.
    if (program.empty()) return false;
    QStringList args;
    for (const std::string& a : arguments) args << Q(a);
    // The arguments go to the process as a list, so blanks and quotes in them are not interpreted
    // by a shell.
    return QProcess::startDetached(Q(program), args);
}

bool QtLauncher::OpenUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(Q(url))); }

bool QtLauncher::OpenDocument(const std::string& path) {
    // fromLocalFile makes a file URL, so the desktop opens the path with the program for its kind.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

std::vector<std::string> EditorCommand(const std::string& command, const std::string& file) {
    std::vector<std::string> words = platform::SplitCommandLine(command);
    // A blank command gives an empty vector, and OpenInEditor treats that as "skip this
    // candidate".
    if (words.empty()) return {};
    words.push_back(file);
    return words;
}

bool QtLauncher::OpenInEditor(const std::string& path) {
    std::vector<std::string> candidates;
    // The setting is asked on every call. An empty setting splits to nothing and is skipped below.
    if (editorSetting_) candidates.push_back(editorSetting_());
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (value) candidates.emplace_back(value);
    }
    // Candidates are tried in the order setting, VISUAL, EDITOR. The first one whose process
    // starts wins; success means only that it started, not that the editor opened the file.
    for (const std::string& candidate : candidates) {
        std::vector<std::string> command = EditorCommand(candidate, path);
        if (command.empty()) continue;
        const std::string program = command.front();
        // The first word is the program and the rest, ending with the file, are its arguments.
        command.erase(command.begin());
        if (StartDetached(program, command)) return true;
    }
    // This is reached when no candidate is given or none could be started.
    return OpenDocument(path);
}

namespace {
QScreen* PrimaryScreen() {
    // This is null when there is no application object or it is not a QGuiApplication, and the
    // sizes are then 0.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}
}  // namespace

int QtScreen::WidthTwips() {
    QScreen* s = PrimaryScreen();
    // The available geometry leaves out areas the desktop reserves, such as panels. Its pixels are
    // converted to twips by the library.
    return s ? tovcore::ui::PixelsToTwips(s->availableGeometry().width()) : 0;
}

int QtScreen::HeightTwips() {
    QScreen* s = PrimaryScreen();
    return s ? tovcore::ui::PixelsToTwips(s->availableGeometry().height()) : 0;
}

bool QtScreen::ResolutionChanged() { return tovcore::Global().CheckIfResolutionChanged(); }

QtServices::QtServices(std::function<std::string()> editorSetting) : launcher_(std::move(editorSetting)) {
    bundle_.messageBox = &messageBox_;
    bundle_.dialogs = &dialogs_;
    bundle_.launcher = &launcher_;
    bundle_.clock = &clock_;
    bundle_.screen = &screen_;
    bundle_.printing = &printing_;
}

std::string QtPrinting::DefaultPrinter() { return QPrinterInfo::defaultPrinterName().toStdString(); }

bool QtPrinting::PrinterDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    // exec() blocks until the dialog closes. Only Accepted counts as true.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace quillet
