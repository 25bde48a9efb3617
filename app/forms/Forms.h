// The list of loaded windows, in the order they were loaded (the frame first). A window joins when
// it is made and leaves when it unloads or is destroyed; walks work on a copy, so a window that
// unloads during a walk does not disturb it.
//
// No window is deleted while anything of the windows is on the window stack (a command, a message
// box or a dialog: each may still use it further down the call stack). Unloading a window takes it
// off the list at once (it is no longer found), and its deletion waits until the stack is empty.
#pragma once

#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <tovcore/controls.h>

namespace quillet {

class WindowStack;

class Forms {
public:
    explicit Forms(WindowStack& stack);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // A window joins the list (once). It leaves by itself as it is destroyed.
    void Add(tovcore::ui::Form* form);
    // A window leaves the list (it stays alive; the caller decides about it).
    void Remove(const QObject* form);
    // The loaded windows in load order.
    std::vector<tovcore::ui::Form*> List() const;
    bool Contains(const QObject* form) const;
    // The first loaded window whose Tag equals `tag` exactly, or null.
    tovcore::ui::Form* FindByTag(const QString& tag) const;
    // The first loaded window named `name` (its control name), or null.
    tovcore::ui::Form* FindByName(const QString& name) const;

    // Unloads a window as code does: its query-unload and unload handlers run and may keep it.
    // A window that went leaves the list and is deleted (Dispose). A window whose unload is
    // already under way (its close question shows) is left to that unload. Returns whether it went.
    bool Unload(tovcore::ui::Form* form);
    // A window that went (or was never shown) leaves the list and is deleted once nothing of the
    // windows is on the stack, from the event loop. Safe to call more than once.
    void Dispose(QObject* form);
    // Windows unloaded and waiting for the stack to unwind before they are deleted.
    int DisposalsWaiting() const;

private:
    void DeleteDisposed();

    struct Entry {
        // Held as QObject: a window's entry goes when it starts being destroyed, so no entry is
        // ever read as a window that is half gone.
        QObject* form;
        QMetaObject::Connection onDestroyed;
    };
    WindowStack& stack_;
    std::vector<Entry> forms_;
    std::vector<const QObject*> unloading_;   // windows whose Unload is running
    std::vector<QPointer<QObject>> disposed_;  // to delete once the stack is empty
    QMetaObject::Connection onUnwound_;
};

}  // namespace quillet
