/*
 * Answers whether a window manager is running. An answer set for tests wins. Otherwise, on X11
 * reached through Qt's native interface, it follows the EWMH supporting-check property from the
 * root window to the window it names, and that window must name itself. Every other case answers
 * true.
 */
#include "library/window/windowsystem.h"

#include <cstdlib>

#include <QGuiApplication>

#if TOVCORE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tovcore::detail {

namespace {

// A function-local static, so the answer exists before its first use; empty means the window
// system is asked.
std::optional<bool>& TestAnswer() {
    static std::optional<bool> answer;
    return answer;
}

#if TOVCORE_HAVE_XCB
// The window that a window property of `window` names, or none.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    // Asks for one 32-bit item of type WINDOW at offset 0, without deleting the property.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    // Only a reply of the asked type and format holding at least four bytes is read; a failed
    // request or any other reply gives XCB_WINDOW_NONE.
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

bool X11WindowManagerRunning(xcb_connection_t* connection) {
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    // only_if_exists is 1, so the atom is never created here and XCB_ATOM_NONE means no client
    // ever interned the name.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t check = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;  // nobody ever said it: no manager since the server started
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Without a screen there is nothing to check, so a manager is assumed.
    if (!screen) return true;
    // A manager that went leaves the property on the root window naming a window that is gone.
    const xcb_window_t named = WindowProperty(connection, screen->root, check);
    // For a window that is gone, the second query fails and gives none, which never equals the
    // named window.
    return named != XCB_WINDOW_NONE && WindowProperty(connection, named, check) == named;
}
#endif

}  // namespace

bool WindowManagerRunning() {
    if (TestAnswer()) return *TestAnswer();
#if TOVCORE_HAVE_XCB
    // The interface exists only on the xcb platform; offscreen and other platforms fall through to
    // true.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t* connection = x11->connection()) return X11WindowManagerRunning(connection);
#endif
    return true;
}

void SetWindowManagerRunningForTests(std::optional<bool> running) { TestAnswer() = running; }

}  // namespace tovcore::detail
