/*
 * Keeps the depth count that WindowStack::Scope raises and Leave lowers, and wraps the installed
 * services so that each box and dialog raises it while it shows. When the count reaches zero,
 * Leave emits Unwound from the event loop through a single-shot timer, and at most one such timer
 * is pending at a time. CountedServices::operator= keeps the installed bundle and points each
 * counted pointer at a wrapper that forwards to installed_ inside a Scope.
 */
#include "app/core/WindowStack.h"

#include <QTimer>

namespace quillet {

void WindowStack::Leave() {
    // The guard keeps a Leave with no matching Scope from driving the depth below zero.
    if (depth_ > 0) --depth_;
    // An inner scope that ends returns at once, and a timer that is already posted needs no second
    // one, because it checks the depth when it fires.
    if (depth_ > 0 || posted_) return;
    // Not from here: the code that held the last scope is still returning.
    posted_ = true;
    // If a new scope began before the timer fires, the depth is above zero and Unwound is not
    // emitted; the next Leave that reaches zero posts again. With this as the context, the timer
    // is dropped if the stack is destroyed.
    QTimer::singleShot(0, this, [this] {
        posted_ = false;
        if (depth_ == 0) emit Unwound();
    });
}

CountedServices::CountedServices(WindowStack& stack) : stack_(stack) {}

CountedServices& CountedServices::operator=(const Services& installed) {
    installed_ = installed;
    // A service left null in the bundle stays null here, so callers' null checks still see it as
    // missing; a service that is set is routed through its counting wrapper.
    messageBox = installed.messageBox ? &box_ : nullptr;
    dialogs = installed.dialogs ? &dialogs_ : nullptr;
    printing = installed.printing ? &printing_ : nullptr;
    launcher = installed.launcher;
    clock = installed.clock;
    screen = installed.screen;
    return *this;
}

std::int32_t CountedServices::Box::Show(const std::string& prompt, std::int32_t style, const std::string& title,
                                        std::int32_t alignment) {
    // The scope lasts across Show's own event loop, so Active stays true and the gate refuses
    // commands while the box is up.
    const WindowStack::Scope shown(owner_.stack_);
    return owner_.installed_.messageBox->Show(prompt, style, title, alignment);
}

std::optional<std::string> CountedServices::Dialogs::OpenFile(QWidget* owner, const FileDialogRequest& request) {
    const WindowStack::Scope shown(owner_.stack_);
    return owner_.installed_.dialogs->OpenFile(owner, request);
}

std::optional<std::string> CountedServices::Dialogs::SaveFile(QWidget* owner, const FileDialogRequest& request) {
    const WindowStack::Scope shown(owner_.stack_);
    return owner_.installed_.dialogs->SaveFile(owner, request);
}

std::optional<std::int32_t> CountedServices::Dialogs::ChooseColor(QWidget* owner, const std::string& title,
                                                                   std::int32_t current) {
    const WindowStack::Scope shown(owner_.stack_);
    return owner_.installed_.dialogs->ChooseColor(owner, title, current);
}

std::optional<std::string> CountedServices::Dialogs::ChooseFolder(QWidget* owner, const std::string& title,
                                                                  const std::string& startFolder) {
    const WindowStack::Scope shown(owner_.stack_);
    return owner_.installed_.dialogs->ChooseFolder(owner, title, startFolder);
}

// Unlike PrinterDialog, this call runs without a scope, so it does not mark the stack active.
std::string CountedServices::Printing::DefaultPrinter() { return owner_.installed_.printing->DefaultPrinter(); }

bool CountedServices::Printing::PrinterDialog(QWidget* owner, QPrinter& printer) {
    const WindowStack::Scope shown(owner_.stack_);
    return owner_.installed_.printing->PrinterDialog(owner, printer);
}

}  // namespace quillet
