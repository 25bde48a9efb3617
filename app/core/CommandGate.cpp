#include "app/core/CommandGate.h"

namespace quillet {

bool CommandGate::Run(Kind kind, const std::function<void()>& command) {
    if (!Admits(kind)) return false;
    // A close or a Cancel is no command of its own on the stack: a close decides itself whether it
    // must wait, and a Cancel only sets the flag the running command polls.
    if (kind != Kind::Command) {
        command();
        return true;
    }
    // A change made by the running command's own code raised this one: it is part of that command.
    // What it runs in turn (and any event loop it serves) meets the gate as it stands.
    struct OwnPaused {
        int& own;
        int saved;
        ~OwnPaused() { own = saved; }
    } paused{own_, std::exchange(own_, 0)};
    const WindowStack::Scope onStack(stack_);
    command();
    return true;
}

}  // namespace quillet
