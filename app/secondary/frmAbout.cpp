#include "app/secondary/frmAbout.h"

#include <cstdio>

#include <QFont>

#include <tovcore/Types.h>
#include <tovcore/clsTovcore.h>
#include <tovcore/registry.h>

#include "app/core/Program.h"
#include "app/core/WindowSeams.h"
#include "app/forms/FormServices.h"
#include "app/language/Language.h"
#include "app/secondary/WindowLife.h"
#include "app/startup/AppIdentity.h"
#include "platform/paths.h"

namespace quillet {

namespace ui = tovcore::ui;
namespace reg = tovcore::registry;

namespace {

// Registry value types as the registry reports them: a string and a 32-bit number.
constexpr std::int32_t kRegSz = 1, kRegDword = 4;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Every label shares the same left edge and width, so only top and height differ; a bold one is
// also half again as large, so a 10-point font becomes 15 points.
ui::Label* AboutLabel(ui::Form* form, const char* name, int top, int height, bool bold = false) {
    auto* label = new ui::Label(form, name);
    label->SetBackStyle(ui::vbTransparent);
    label->SetWordWrap(true);
    label->Move(360, top, 6240, height);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.5);
        label->setFont(font);
    }
    return label;
}

}  // namespace

// Clears value first, so it is empty on every false return, and closes the key before looking at
// the type. Returns false for a missing key or value and for any type other than the two handled.
bool GetKeyValue(std::int32_t keyRoot, const std::string& keyName, const std::string& valueName, std::string& value) {
    value.clear();
    std::int32_t key = 0;
    if (reg::OpenKey(keyRoot, keyName, key) != reg::ERROR_SUCCESS) return false;
    std::int32_t type = 0;
    std::string data;
    const bool read = reg::QueryValue(key, valueName, type, data) == reg::ERROR_SUCCESS;
    reg::CloseKey(key);
    if (!read) return false;
    if (type == kRegSz) {
        // A string value stops at its first NUL, dropping the terminator and anything after it.
        const std::size_t nul = data.find('\0');
        value = nul == std::string::npos ? data : data.substr(0, nul);
        return true;
    }
    if (type == kRegDword) {
        // The number's bytes are read last to first, so the stored bytes 2A 00 00 00 become
        // "&h0000002A".
        value = "&h";
        for (auto it = data.rbegin(); it != data.rend(); ++it) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*it));
            value += hex;
        }
        return true;
    }
    return false;
}

frmAbout::frmAbout(Program& program) : ui::Form("frmAbout"), program_(program) {
    SetTag("frmAbout");
    const tovcore::AppObject app = QuilletAppObject();
    // The program's caption first, so that a language file's caption wins over it.
    SetCaption(Q("About " + app.Title));
    lblTitle_ = AboutLabel(this, "lblTitle", 240, 480, true);
    lblVersion_ = AboutLabel(this, "lblVersion", 780, 300);
    lblDescription_ = AboutLabel(this, "lblDescription", 1140, 300);
    lblComment_ = AboutLabel(this, "lblComment", 1500, 660);
    lblDisclaimer_ = AboutLabel(this, "lblDisclaimer", 2280, 300);
    cmdOk_ = new ui::MyButton(this, "cmdOk");
    cmdOk_->setAutoDefault(true);  // it only closes the window: Return on it does too
    cmdOk_->SetCaption("OK");
    cmdOk_->Move(5160, 2820, 1440, 375);
    cmdSysInfo_ = new ui::MyButton(this, "cmdSysInfo");
    cmdSysInfo_->SetCaption("&System Info...");
    cmdSysInfo_->Move(3600, 2820, 1440, 375);
    Move(0, 0, 7080, 3600);  // the buttons with a margin below them as above the title
    setFixedSize(size());

    LoadLanguage(program_, this);
    // The labels say what this program is, whatever a language file holds for them.
    lblTitle_->SetCaption(Q(app.Title));
    lblVersion_->SetCaption(Q(tovcore::Global().GetVersion()));
    lblDescription_->SetCaption(Q(app.FileDescription));
    lblDisclaimer_->SetCaption(Q(app.LegalCopyright + " by " + app.CompanyName));
    lblComment_->SetCaption(Q(app.Comments));
    NameControlsForAccessibility(this);
    RestoreFormPosition(this, program_.state.IniFileName);
    connect(this, &Form::FormShown, this, [this] {
        // Only the first showing centres the window; later showings of the same window keep
        // wherever it was moved.
        if (!centred_) {
            centred_ = true;
            tovcore::Global().CenterObject(this);
        }
        HideFrameLogo();
    });
    connect(this, &Form::FormUnload, this, [this](int& cancel) {
        // A cancelled unload leaves the window open, so the logo stays hidden.
        if (cancel == 0) ShowFrameLogoAgain();
    });
    program_.gate.Connect(cmdSysInfo_, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    program_.gate.Connect(cmdOk_, &QPushButton::clicked, this, [this] { program_.forms.Unload(this); },
                          CommandGate::Kind::Close);
    ManageSecondaryWindow(program_, this, true);
}

frmAbout::~frmAbout() {
    // Puts the logo back even when the window goes without an unload; after an unload this does
    // nothing, since the logo reference was already cleared.
    ShowFrameLogoAgain();
    program_.forms.Remove(this);
}

// The frame's logo gives way to the about window while the frame holds no tool window; it comes
// back when the about window goes, unless a tool window has come meanwhile (which covers it).
void frmAbout::HideFrameLogo() {
    if (!program_.frame || IsFormLoaded(program_, "frmQuillet")) return;
    for (QObject* c : ui::Controls(program_.frame->Window())) {
        if (c->objectName() != QLatin1String("Picture1")) continue;
        // Only a logo that was visible is recorded, so the window never shows one it did not hide;
        // the search stops at the first control with that name.
        if (auto* logo = qobject_cast<QWidget*>(c); logo && !logo->isHidden()) {
            logo->hide();
            hiddenLogo_ = logo;
        }
        break;
    }
}

void frmAbout::ShowFrameLogoAgain() {
    if (!hiddenLogo_) return;
    QWidget* logo = hiddenLogo_;
    // Cleared before showing, so a second call, from unload and then the destructor, does nothing.
    hiddenLogo_.clear();
    if (!IsFormLoaded(program_, "frmQuillet")) logo->show();
}

void frmAbout::StartSysInfo() {
    std::string program;
    std::string found;
    // The first key holds the program's full path, used as it is; the second holds a folder, and
    // the file in it is used only if it exists.
    if (GetKeyValue(tovcore::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", found) &&
        !found.empty()) {
        program = found;
    } else if (GetKeyValue(tovcore::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                           found) &&
               !found.empty()) {
        while (!found.empty() && (found.back() == '/' || found.back() == '\\')) found.pop_back();
        // Trailing slashes or backslashes were trimmed first, so "C:\Tools\" gives
        // "C:\Tools/MSINFO32.EXE".
        const std::string candidate = found + "/MSINFO32.EXE";
        if (platform::IsRegularFile(candidate)) program = candidate;
    }
    // One message covers both a program not found and a start that fails.
    if (program.empty() || !program_.services.launcher->StartDetached(program, {}))
        program_.services.messageBox->Show("System Information Is Unavailable At This Time", vbOKOnly, "",
                                           align::kCenter);
}

frmAbout* ShowAbout(Program& program) {
    // An about window already loaded is brought forward rather than a second one made.
    auto* about = qobject_cast<frmAbout*>(program.forms.FindByTag("frmAbout"));
    if (!about) about = new frmAbout(program);
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

}  // namespace quillet
