/*
 * Walks the accessibility tree of a menu bar and a window, presses each reachable command through
 * its action interface and collects the accessible names pressed; it can also press one control,
 * or one direct child item by name. Menu items come before window controls in the returned list,
 * and spared names are skipped. RunTheModalLoop first waits until no button still shows itself
 * down, then processes what is queued.
 */
#include "tests/app/support/Presses.h"

#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/app/support/AppTestEnv.h"

namespace apptest {

namespace {

// Prefers the press action and falls back to toggle; an interface with neither, or with no action
// interface, is left alone.
void Press(QAccessibleInterface* face) {
    QAccessibleActionInterface* actions = face->actionInterface();
    if (!actions) return;
    const QStringList names = actions->actionNames();
    if (names.contains(QAccessibleActionInterface::pressAction()))
        actions->doAction(QAccessibleActionInterface::pressAction());
    else if (names.contains(QAccessibleActionInterface::toggleAction()))
        actions->doAction(QAccessibleActionInterface::toggleAction());
}

// Menu items: a leaf is pressed, an item with a sub-menu is entered.
void PressMenuItems(QAccessibleInterface* menu, const QStringList& spared, QStringList& pressed) {
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (!item) continue;
        // An item with children is taken as one with a sub-menu: only its first child is walked,
        // and the item itself is neither pressed nor listed.
        if (item->childCount() > 0) {
            PressMenuItems(item->child(0), spared, pressed);
            continue;
        }
        const QString name = item->text(QAccessible::Name);
        if (spared.contains(name)) continue;
        Press(item);
        // The name is listed even when Press found no action to do.
        pressed << name;
    }
}

// Controls: buttons, check boxes and page tabs are pressed; containers are entered (not the
// contents of trees, lists and text boxes).
void PressControls(QAccessibleInterface* face, const QStringList& spared, QStringList& pressed) {
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (!child) continue;
        switch (child->role()) {
            case QAccessible::PushButton:
            case QAccessible::CheckBox:
            case QAccessible::PageTab: {
                const QString name = child->text(QAccessible::Name);
                if (spared.contains(name)) break;
                Press(child);
                pressed << name;
                break;
            }
            // Containers are walked recursively, so the pressed list follows the tree in
            // depth-first order.
            case QAccessible::Window:
            case QAccessible::Dialog:
            case QAccessible::Client:
            case QAccessible::Grouping:
            case QAccessible::Pane:
            case QAccessible::PageTabList:
            case QAccessible::ToolBar:
                PressControls(child, spared, pressed);
                break;
            default:
                break;
        }
    }
}

}  // namespace

void PressThroughAccessibility(QObject* object, const QString& item) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    ASSERT_NE(face, nullptr);
    if (!item.isEmpty()) {
        QAccessibleInterface* found = nullptr;
        // Only direct children are searched, and the first whose name matches exactly wins.
        for (int i = 0; i < face->childCount() && !found; ++i)
            if (QAccessibleInterface* child = face->child(i); child && child->text(QAccessible::Name) == item)
                found = child;
        // A failed ASSERT returns from this function, so nothing is pressed when the item is
        // missing.
        ASSERT_NE(found, nullptr) << item.toStdString();
        face = found;
    }
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

QStringList PressEveryCommand(QWidget* menuBar, QWidget* window, const QStringList& spared) {
    QStringList pressed;
    if (menuBar)
        if (QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(menuBar))
            PressMenuItems(bar, spared, pressed);
    if (window)
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window))
            PressControls(face, spared, pressed);
    return pressed;
}

void WaitForButtonsPressedByTheirKeys() {
    // Such a button shows itself down until its click comes.
    const auto noneDown = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isDown()) return false;
        return true;
    };
    // QTest::qWaitFor processes events between its checks and gives up after its default timeout,
    // which fails the expectation.
    EXPECT_TRUE(QTest::qWaitFor(noneDown)) << "a pressed button never clicked";
}

void RunTheModalLoop() {
    // The wait comes first so that the delayed clicks have fired before the work they queue is
    // processed.
    WaitForButtonsPressedByTheirKeys();
    ProcessEvents();
}

}  // namespace apptest
