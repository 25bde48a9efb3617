/*
 * Helpers the windows share to report status, switch controls, place windows and ask common
 * questions; they reach the tool window through Program::forms by its "frmQuillet" tag, and its
 * controls by object name. DisplayMessage fills the "rtfMsg" panel, AnnounceMessage then shows a
 * zero-size notification label beside it so that a screen reader reads the text, and ClearMessage
 * hides both. Window places go to and from the settings file in twips, and RestoreFormPosition
 * fits the stored size to the screen and pulls an off-screen place back before it moves the form.
 * The colour, replace and save questions go through Program::services.
 */
#include "app/forms/FormServices.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <QWidget>

#include <tovcore/clsTovcore.h>
#include <tovcore/controls.h>

#include "app/core/Program.h"
#include "app/core/Settings.h"
#include "app/core/WindowSeams.h"
#include "platform/fileio.h"

namespace quillet {

namespace ui = tovcore::ui;

namespace {

tovcore::clsTovcore& Lib() { return tovcore::Global(); }

// Returns the first control with that object name, or null; callers skip their work when no
// control matches.
QObject* ControlNamed(const QObject* form, const QString& name) {
    for (QObject* c : ui::Controls(form))
        if (c->objectName() == name) return c;
    return nullptr;
}

// Falls back only when the control has no such property; a value that does not convert gives
// toInt's 0.
int PropertyInt(const QObject* obj, const char* name, int fallback) {
    const auto v = ui::GetProperty(obj, name);
    return v ? v->toInt() : fallback;
}

}  // namespace

void DisplayMessage(Program& program, const std::string& message, bool log, std::int32_t alignment) {
    // With no tool window loaded, only the log write at the end happens.
    ui::Form* tool = program.forms.FindByTag("frmQuillet");
    if (tool) {
        std::int32_t back = program.state.colors.DisplayColor;
        // The panel takes the colour of the controls on the tab page shown (the last one wins).
        for (QObject* c : ui::Controls(tool)) {
            const auto container = ui::GetProperty(c, "Container");
            if (!container) continue;
            const QObject* holder = container->value<QObject*>();
            if (!holder || holder->objectName() != QLatin1String("SSTab1")) continue;
            if (PropertyInt(c, "Left", 0) <= 0) continue;
            if (const auto color = ui::GetProperty(c, "BackColor")) back = color->toInt();
        }
        if (QObject* panel = ControlNamed(tool, "rtfMsg")) {
            ui::SetProperty(panel, "Enabled", true);
            ui::SetProperty(panel, "Locked", true);
            ui::SetProperty(panel, "Text", QString::fromStdString(message));
            ui::SetProperty(panel, "SelAlignment", alignment);
            ui::SetProperty(panel, "BackColor", back);
            // raise puts the panel above its siblings, and show is needed because ClearMessage
            // hides it.
            if (auto* w = qobject_cast<QWidget*>(panel)) {
                w->raise();
                if (w->isHidden()) w->show();
            }
        }
    }
    // The log write happens even when there is no tool window or no panel.
    if (log) Lib().WriteLog(message);
}

namespace {

// The notification that says a result of the status panel to a screen reader: a label of no size
// beside the panel, which screen readers meet as a notification and read as it appears.
constexpr const char* kStatusNotice = "StatusNotice";

// Gives the notice label the Notification role and reports the label's current text as its
// accessible name.
class NoticeInterface : public QAccessibleWidget {
public:
    explicit NoticeInterface(QWidget* label) : QAccessibleWidget(label, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Answers only for QLabels named StatusNotice and returns null for every other object, so other
// objects get their usual interfaces.
QAccessibleInterface* NoticeFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || label->objectName() != QLatin1String(kStatusNotice)) return nullptr;
    return new NoticeInterface(label);
}

// Looks for the notice among the direct children of the panel's parent. With make false, a missing
// notice gives null; with make true, it is created hidden at the panel's corner.
QLabel* StatusNotice(QWidget* panel, bool make) {
    QWidget* beside = panel ? panel->parentWidget() : nullptr;
    if (!beside) return nullptr;
    auto* notice = beside->findChild<QLabel*>(kStatusNotice, Qt::FindDirectChildrenOnly);
    if (notice || !make) return notice;
    // The function-local static installs the factory once per process, when the first notice is
    // made, however many panels there are.
    static const bool installed = [] {
        QAccessible::installFactory(NoticeFactory);
        return true;
    }();
    (void)installed;
    notice = new QLabel(beside);
    notice->setObjectName(kStatusNotice);
    notice->setGeometry(panel->x(), panel->y(), 0, 0);  // nothing to see: the panel shows the text
    notice->hide();
    return notice;
}

QWidget* StatusPanel(Program& program) {
    ui::Form* tool = program.forms.FindByTag("frmQuillet");
    return tool ? qobject_cast<QWidget*>(ControlNamed(tool, "rtfMsg")) : nullptr;
}

}  // namespace

void AnnounceMessage(Program& program) {
    QWidget* panel = StatusPanel(program);
    // Nothing is announced when the tool window, its panel or the panel's visibility is missing,
    // or when the trimmed text is empty.
    if (!panel || !panel->isVisible()) return;
    const QString text = ui::GetProperty(panel, "Text").value_or(QVariant()).toString().trimmed();
    if (text.isEmpty()) return;
    QLabel* notice = StatusNotice(panel, true);
    if (!notice) return;
    // It appears anew for each result, so that each is read.
    notice->hide();
    notice->setText(text);
    notice->show();
}

void ClearMessage(Program& program) {
    ui::Form* tool = program.forms.FindByTag("frmQuillet");
    if (!tool) return;
    if (QObject* panel = ControlNamed(tool, "rtfMsg")) {
        ui::SetProperty(panel, "Text", QString());
        ui::SetProperty(panel, "Visible", false);
        // make is false, so clearing never creates a notice; one already made is hidden along with
        // the panel.
        if (QLabel* notice = StatusNotice(qobject_cast<QWidget*>(panel), false)) notice->hide();
    }
}

void DisableFormControls(Program& program, QObject* form) {
    Lib().DisableAllControls(form);
    if (program.frame) program.frame->SetControlsEnabled(false);
    // The panel is enabled again after everything else is switched off, so messages still show
    // during the long operation.
    if (QObject* panel = ControlNamed(form, "rtfMsg")) ui::SetProperty(panel, "Enabled", true);
}

void EnableFormControls(Program& program, QObject* form) {
    Lib().EnableAllControls(form);
    // With true, the frame also carries out a close that was put off while the controls were off.
    if (program.frame) program.frame->SetControlsEnabled(true);
}

void UnloadAllForms(Program& program, const ui::Form* form) {
    // With no form to keep, keep is an empty name, so every listed form is unloaded except one
    // whose name is empty.
    const QString keep = form ? form->Name() : QString();
    for (ui::Form* f : program.forms.List()) {
        if (f->Name() == keep) continue;
        program.forms.Unload(f);
    }
}

namespace {

struct Place {
    int left, top, width, height;
};

// The window's normal place in twips: while it is minimised or maximised, the place it goes back to.
Place NormalPlace(ui::Form* form) {
    // A normal window, or a form that is not a top-level window, reports its own place. A
    // minimised or maximised window reports normalGeometry, which leaves out the frame, so the
    // frame's extra width and height are added back: frameGeometry 820 wide against geometry 800
    // adds 20 to the width.
    if (form->WindowState() == ui::vbNormal || !form->isWindow())
        return {form->Left(), form->Top(), form->Width(), form->Height()};
    const QRect normal = form->normalGeometry();
    const int frameW = form->frameGeometry().width() - form->geometry().width();
    const int frameH = form->frameGeometry().height() - form->geometry().height();
    return {ui::PixelsToTwips(normal.x()), ui::PixelsToTwips(normal.y()), ui::PixelsToTwips(normal.width() + frameW),
            ui::PixelsToTwips(normal.height() + frameH)};
}

}  // namespace

void SaveFormPosition(ui::Form* form, const std::string& iniFile) { WriteFormPosition(form, iniFile); }

// Each key goes through WriteIniText, so only values that differ are written; a failed write is
// not reported here.
void WriteFormPosition(ui::Form* form, const std::string& iniFile) {
    if (!form) return;
    const std::string section = form->Name().toStdString();
    const Place p = NormalPlace(form);
    WriteIniNumber(section, "Top", p.top, iniFile);
    WriteIniNumber(section, "Left", p.left, iniFile);
    WriteIniNumber(section, "Height", p.height, iniFile);
    WriteIniNumber(section, "Width", p.width, iniFile);
    WriteIniBool(section, "Visible", form->Visible(), iniFile);
    WriteIniNumber(section, "WindowState", form->WindowState(), iniFile);
}

void ReadFormPosition(clsFrmPos& pos, const std::string& iniFile, ui::Form* form) {
    // Empty defaults keep these reads from writing anything to the section of a window that was
    // never saved.
    const std::string top = ReadIniText(pos.Name, "Top", "", iniFile);
    const std::string left = ReadIniText(pos.Name, "Left", "", iniFile);
    const std::string height = ReadIniText(pos.Name, "Height", "", iniFile);
    const std::string width = ReadIniText(pos.Name, "Width", "", iniFile);
    const std::string visible = ReadIniText(pos.Name, "Visible", "", iniFile);
    const std::string state = ReadIniText(pos.Name, "WindowState", "", iniFile);
    const Place own = NormalPlace(form);
    const std::int32_t storedWidth = ParseWholeNumber(width).value_or(0);
    // A stored Width above zero marks the section as saved. Each other value that is missing or
    // not a number then takes the form's current one, as does a Height of zero or less: Width
    // "9000" with Height "abc" gives 9000 and the form's own height.
    if (storedWidth > 0) {
        pos.Width = storedWidth;
        pos.Top = ParseWholeNumber(top).value_or(own.top);
        pos.Left = ParseWholeNumber(left).value_or(own.left);
        const std::int32_t h = ParseWholeNumber(height).value_or(own.height);
        pos.Height = h > 0 ? h : own.height;
        pos.Visible = ParseWholeNumber(visible).value_or(form->Visible() ? 1 : 0) != 0;
        pos.WindowState = ParseWholeNumber(state).value_or(form->WindowState());
        pos.Tag = pos.Name;
    } else {
        // With no usable Width, every value comes from the form, and the Tag comes from the form's
        // own tag rather than from the section name.
        pos.Top = own.top;
        pos.Left = own.left;
        pos.Height = own.height;
        pos.Width = own.width;
        pos.Visible = form->Visible();
        pos.WindowState = form->WindowState();
        pos.Tag = form->Tag().toStdString();
    }
}

void FitSizeToScreen(std::int32_t& width, std::int32_t& height) {
    // 90 pixels, in twips, is the floor for both sides, even on a smaller screen.
    constexpr std::int32_t kSmallest = 90 * ui::kTwipsPerPixel;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Outside a GUI application there is no screen, so only the floor applies.
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    const std::int32_t maxWidth = screen ? ui::PixelsToTwips(screen->availableGeometry().width()) : 0;
    const std::int32_t maxHeight = screen ? ui::PixelsToTwips(screen->availableGeometry().height()) : 0;
    // The limit is the primary screen's available size, but never below the floor: on a screen
    // 1920 pixels wide, a width of 2500 pixels becomes 1920, and a width of 60 pixels is raised to
    // 90 below.
    if (maxWidth > 0) width = std::min(width, std::max(maxWidth, kSmallest));
    if (maxHeight > 0) height = std::min(height, std::max(maxHeight, kSmallest));
    width = std::max(width, kSmallest);
    height = std::max(height, kSmallest);
}

void BringOntoScreen(std::int32_t& left, std::int32_t& top, std::int32_t width, std::int32_t height) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application or any screen, the place is left as stored.
    if (!app || QGuiApplication::screens().isEmpty()) return;
    // Reachable: a piece of the window the size of a grip on its title bar lies on some screen.
    constexpr int kGripWidth = 48, kGripHeight = 24;
    const QRect place(ui::TwipsToPixels(left), ui::TwipsToPixels(top), ui::TwipsToPixels(width),
                      ui::TwipsToPixels(height));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = place.intersected(screen->availableGeometry());
        // A window smaller than the grip needs only its own size to be shared with a screen: a
        // window 30 by 20 pixels needs 30 by 20, and one of 800 by 600 needs 48 by 24.
        if (shared.width() >= std::min(kGripWidth, place.width()) &&
            shared.height() >= std::min(kGripHeight, place.height()))
            return;
    }
    // Off every screen (one that is gone, a hand-edited file): onto the primary screen, as near
    // the stored place as it fits.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // clamp keeps the left edge inside the area and, when the window fits, the right edge too; the
    // max stops the upper bound from falling below the lower one. With the area spanning 0 to
    // 1919, a window 800 wide at x 3000 moves to 1120, and one 2000 wide goes to 0.
    const int x = std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - place.width()));
    const int y = std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - place.height()));
    // Only the left and top change; the size stays as FitSizeToScreen left it.
    left = ui::PixelsToTwips(x);
    top = ui::PixelsToTwips(y);
}

void RestoreFormPosition(ui::Form* form, const std::string& iniFile) {
    if (!form) return;
    clsFrmPos pos;
    pos.Name = form->Name().toStdString();
    ReadFormPosition(pos, iniFile, form);
    // Both branches of ReadFormPosition set Width, so it is 0 here only when the form's own width
    // is 0, and then the form is not moved.
    if (pos.Width == 0) return;
    FitSizeToScreen(pos.Width, pos.Height);
    BringOntoScreen(pos.Left, pos.Top, pos.Width, pos.Height);
    form->Move(pos.Left, pos.Top, pos.Width, pos.Height);
}

bool IsFormLoaded(const Program& program, const std::string& tag) {
    return program.forms.FindByTag(QString::fromStdString(tag)) != nullptr;
}

std::int32_t SelectColor(Program& program, QWidget* owner, const std::string& word, std::int32_t current) {
    // With no dialog service, or a cancelled dialog, the current colour comes back and
    // ProjectChanged is untouched; any chosen colour marks the project changed, even one equal to
    // the current colour.
    if (!program.services.dialogs) return current;
    const auto chosen = program.services.dialogs->ChooseColor(owner, "Select " + word + " Color", current);
    if (!chosen) return current;
    program.state.ProjectChanged = true;
    return *chosen;
}

void SkinForm(Program& program, QObject* form) {
    const ColorScheme& c = program.state.colors;
    Lib().SkinIt(form, c.ButtonTabColor, c.ButtonTabTextColor, 0xFFFFFF, c.FormColor, 0xFFFFFF, c.DisplayColor,
                 tovcore::cVertical);
}

bool MayReplaceWrittenName(Program& program, const std::string& chosen, const std::string& written,
                           const std::string& title) {
    // There is no question when the written name is the chosen one or nothing exists there;
    // otherwise only Yes in the box allows the replacement.
    if (written == chosen || platform::EntryKindText(written) == "does not exist") return true;
    return program.services.messageBox->Show(written + " already exists.\nDo you want to replace it?",
                                             vbYesNo | vbQuestion, title, align::kCenter) == kYes;
}

bool AskSaveOnClose(Program& program) {
    // An unchanged project closes without a question.
    if (!program.state.ProjectChanged) return true;
    const std::int32_t answer = program.services.messageBox->Show(
        "Do you want to save this project?", vbYesNoCancel | vbQuestion, Lib().GetVersion(), align::kCenter);
    // Yes leaves ProjectChanged set, so the unload that follows saves; No clears it, so nothing is
    // saved; Cancel, or any other answer, returns false and the window is kept.
    if (answer == kYes) {
        program.state.ProjectChanged = true;
        return true;
    }
    if (answer == kNo) {
        program.state.ProjectChanged = false;
        return true;
    }
    return false;
}

}  // namespace quillet
