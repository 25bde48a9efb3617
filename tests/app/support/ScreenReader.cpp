/*
 * Listens to Qt's accessibility events as a screen reader would. The constructor switches
 * accessibility on through the platform and installs Record as the update handler. Record appends
 * a Heard for each event to the live reader, and Of and Matching filter that record. The
 * destructor switches accessibility off and puts the previous handler back.
 */
#include "tests/app/support/ScreenReader.h"

#include <dlfcn.h>

namespace apptest {

namespace {

// The handler Qt calls is a plain function, so it reaches the reader through this pointer. A newer
// reader replaces it, and the destruction of any reader clears it.
ScreenReader* g_listening = nullptr;

// QPlatformAccessibility::setActive on the platform's accessibility object, which the offscreen
// platform takes from QPlatformIntegration's own accessibility() (one object for the process).
bool SwitchAccessibility(bool on) {
    using AccessibilityOf = void* (*)(const void* integration);
    using SetActive = void (*)(void* accessibility, bool active);
    // Each of the three symbols is looked up by name in the running process; if any is missing,
    // the switch reports false instead of calling through a null pointer.
    auto* integration = static_cast<void**>(dlsym(RTLD_DEFAULT, "_ZN22QGuiApplicationPrivate20platform_integrationE"));
    auto accessibilityOf = reinterpret_cast<AccessibilityOf>(dlsym(RTLD_DEFAULT, "_ZNK20QPlatformIntegration13accessibilityEv"));
    auto setActive = reinterpret_cast<SetActive>(dlsym(RTLD_DEFAULT, "_ZN22QPlatformAccessibility9setActiveEb"));
    if (!integration || !*integration || !accessibilityOf || !setActive) return false;
    void* accessibility = accessibilityOf(*integration);
    if (!accessibility) return false;
    setActive(accessibility, on);
    // Success means Qt now reports the wanted state.
    return QAccessible::isActive() == on;
}

// The events whose object a screen reader reads at once; others are only counted (asking Qt for the
// interface of a widget being made or destroyed is not safe).
bool ReadsTheObject(QAccessible::Event type) {
    switch (type) {
        case QAccessible::StateChanged:
        case QAccessible::Focus:
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
        case QAccessible::ObjectShow:
        case QAccessible::NameChanged:
        case QAccessible::DescriptionChanged:
        case QAccessible::Alert:
            return true;
        default:
            return false;
    }
}

}  // namespace

ScreenReader::ScreenReader() {
    g_listening = this;
    // g_listening is set first so that events raised while accessibility switches on are already
    // recorded; listening_ is false if the switch failed.
    previous_ = QAccessible::installUpdateHandler(&ScreenReader::Record);
    listening_ = SwitchAccessibility(true);
}

ScreenReader::~ScreenReader() {
    SwitchAccessibility(false);
    QAccessible::installUpdateHandler(previous_);
    g_listening = nullptr;
}

void ScreenReader::Record(QAccessibleEvent* event) {
    if (!g_listening) return;
    Heard heard;
    heard.type = event->type();
    heard.object = event->object();
    heard.child = event->child();
    if (ReadsTheObject(event->type())) {
        // Only valid interfaces are read; otherwise the Heard keeps just its type, object and
        // child.
        if (QAccessibleInterface* face = event->accessibleInterface(); face && face->isValid()) {
            heard.name = face->text(QAccessible::Name);
            heard.description = face->text(QAccessible::Description);
            heard.role = face->role();
            heard.state = face->state();
        }
    }
    if (event->type() == QAccessible::StateChanged)
        heard.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    if (event->type() == QAccessible::TextCaretMoved)
        heard.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    g_listening->heard_.push_back(heard);
}

std::vector<ScreenReader::Heard> ScreenReader::Of(QAccessible::Event type) const {
    return Matching([type](const Heard& h) { return h.type == type; });
}

std::vector<ScreenReader::Heard> ScreenReader::Matching(const std::function<bool(const Heard&)>& which) const {
    std::vector<Heard> out;
    for (const Heard& h : heard_)
        if (which(h)) out.push_back(h);
    return out;
}

}  // namespace apptest
