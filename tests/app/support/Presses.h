// Pressing the windows' controls through the accessibility interface, as a screen reader's user or
// desktop automation does: it reaches any control of any window, also while a modal box shows.
#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace apptest {

// Presses a control, or the item `item` of a menu, through the accessibility interface (a button
// clicks a moment later, as a real press does; a menu item at once).
void PressThroughAccessibility(QObject* object, const QString& item = {});

// Presses every menu item of `menuBar` (into every sub-menu) and every button, check box and page
// tab of `window` through the accessibility interface, but those whose accessible name is in
// `spared`. Returns the names pressed.
QStringList PressEveryCommand(QWidget* menuBar, QWidget* window, const QStringList& spared);

// Waits until every button pressed by its access key or through the accessibility interface has
// clicked (such a button shows itself pressed a moment first).
void WaitForButtonsPressedByTheirKeys();

// What a box's or dialog's own event loop does while it shows: whatever is queued runs, the clicks
// of buttons pressed a moment before too.
void RunTheModalLoop();

}  // namespace apptest
