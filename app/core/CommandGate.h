// The one way in for the commands of the windows: every menu item of the frame, the recent
// projects, every button of the tool window (Browse, Add Code, Undo, Print, Save, the snippet
// buttons, Cancel and Exit), the log switches, the report tabs and the nodes that open the viewer
// are wired through it, whichever way they are reached (mouse, keyboard, or the accessibility
// interface, whose presses arrive as the same signals).
//
// One command at a time: while a command of the windows runs, or a message box or dialog of theirs
// is open (WindowStack::Active), a second command is refused quietly, as the mouse is by a modal
// box. A screen reader or desktop automation can press any control of any window while a box
// shows; without the gate such a press ran a command under another command's box (a load that
// unloaded the very window whose box was showing). Two kinds pass anyway:
//   - Cancel: it only asks the running command to stop;
//   - a close (Exit, the title bar): the close itself waits until the stack has unwound.
//
// A command runs on the window stack (WindowStack::Scope), so nothing it uses is deleted under it
// and a close asked for meanwhile waits for it.
//
//     gate.Connect(cmdBrowse_, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
//     gate.Connect(cmdExit_, &QPushButton::clicked, this, [this] { cmdExit_Click(); }, CommandGate::Kind::Close);
//
// A control that changes itself before it signals (a check box, a checkable menu item, a page tab)
// is given a `refused` action that puts it back. A command's own change of such a control (a page
// chosen by the code of a load) is part of that command: the code says so with CommandGate::Own,
// and the control's command then runs at once, as it would with nothing on the stack.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <QObject>

#include "app/core/WindowStack.h"

namespace quillet {

class CommandGate {
public:
    enum class Kind {
        Command,  // refused while anything of the windows is on the stack
        Cancel,   // always let through: it only asks the running command to stop
        Close,    // always let through: the close waits for the stack itself
    };

    explicit CommandGate(WindowStack& stack) : stack_(stack) {}
    CommandGate(const CommandGate&) = delete;
    CommandGate& operator=(const CommandGate&) = delete;

    // Whether a command may start now.
    bool Admits(Kind kind = Kind::Command) const { return kind != Kind::Command || own_ > 0 || !stack_.Active(); }

    // Runs `command` through the gate (a command on the window stack); false when it was refused.
    bool Run(Kind kind, const std::function<void()>& command);
    bool Run(const std::function<void()>& command) { return Run(Kind::Command, command); }

    // Wires `signal` of `sender` to `slot` through the gate. `slot` (and `refused`, run instead when
    // the command is turned away) takes the signal's arguments, or none.
    template <typename Sender, typename SignalOwner, typename... Args, typename Slot>
    QMetaObject::Connection Connect(const Sender* sender, void (SignalOwner::*signal)(Args...), const QObject* context,
                                    Slot slot, Kind kind = Kind::Command,
                                    std::type_identity_t<std::function<void(Args...)>> refused = {}) {
        return QObject::connect(sender, signal, context, [this, slot, kind, refused](Args... args) {
            const bool ran = Run(kind, [&] {
                if constexpr (std::is_invocable_v<Slot&, Args...>)
                    slot(args...);
                else
                    slot();
            });
            if (!ran && refused) refused(args...);
        });
    }

    // The running command's own change of a control: the command that change raises belongs to it
    // (it runs at once, however the stack stands). Only the first one raised meanwhile does; while
    // it runs, the gate is as it was (what it serves of the event loop is not its own).
    class Own {
    public:
        explicit Own(CommandGate& gate) : gate_(gate) { ++gate_.own_; }
        ~Own() { --gate_.own_; }
        Own(const Own&) = delete;
        Own& operator=(const Own&) = delete;

    private:
        CommandGate& gate_;
    };

private:
    WindowStack& stack_;
    int own_ = 0;
};

}  // namespace quillet
