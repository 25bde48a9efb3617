// A screen reader listening to the test program: Qt's accessibility is switched on and every event
// the windows send over it is recorded, as the accessibility bus would carry it to a screen reader.
//
//     apptest::ScreenReader reader;       // listening from here
//     QTest::keyClick(view, Qt::Key_Space);
//     EXPECT_EQ(reader.Count(QAccessible::StateChanged), 3);
//
// Qt sends these events only while a screen reader has asked for them; on the offscreen platform
// nobody ever asks, so the listener switches them on itself, as Qt's own accessibility tests do
// (the platform's accessibility object, reached by its exported name: its header is not installed).
#pragma once

#include <functional>
#include <vector>

#include <QAccessible>
#include <QPointer>
#include <QString>

namespace apptest {

class ScreenReader {
public:
    // One event as a screen reader gets it: what it is about, and what that object says of itself
    // at that moment.
    struct Heard {
        QAccessible::Event type = QAccessible::InvalidEvent;
        QPointer<QObject> object;  // the widget (null for a part of one made on its own, such as a tree's node)
        int child = -1;            // a part of the widget the event names (a node of a tree), else -1
        QString name;
        QString description;
        QAccessible::Role role = QAccessible::NoRole;
        QAccessible::State state;    // the object's state when the event was sent
        QAccessible::State changed;  // StateChanged: the states that changed
        int cursor = -1;             // TextCaretMoved: the caret's position
    };

    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Whether the events could be switched on (a Qt without the platform's switch: none are heard).
    bool Listening() const { return listening_; }
    const std::vector<Heard>& Events() const { return heard_; }
    std::vector<Heard> Of(QAccessible::Event type) const;
    std::vector<Heard> Matching(const std::function<bool(const Heard&)>& which) const;
    void Clear() { heard_.clear(); }

private:
    static void Record(QAccessibleEvent* event);
    bool listening_ = false;
    std::vector<Heard> heard_;
    QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace apptest
