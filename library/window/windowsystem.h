// What the window system does for a window, asked where the control layer has to do it itself when
// nobody else will: on X11 without a window manager no window is maximised or given the keyboard
// unless the program does it.
#pragma once

#include <optional>

namespace tovcore::detail {

// Whether a window manager places, maximises and activates the windows: on X11, whether one runs
// (the root window names a window that names itself, the EWMH check). Other platforms, and the
// offscreen one, do that themselves: true.
bool WindowManagerRunning();

// Tests: answer `running` from now on (nothing: ask the window system again).
void SetWindowManagerRunningForTests(std::optional<bool> running);

}  // namespace tovcore::detail
