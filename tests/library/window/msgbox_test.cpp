// The library's message box: its layout arithmetic, buttons and answers by style, closing,
// Escape, the default button, the caption, plain-text prompts, wrapping and the remembered skin.
// Every box is answered from a timer while its call waits. Also where the library's own messages
// go: the box on the GUI thread, the error log and standard error elsewhere.
#include <thread>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <tovcore/clsTovcore.h>

#include "library/src/LibraryState.h"
#include "library/window/modMsgBox.h"
#include "tests/library/library_test_util.h"
#include "tests/library/window/window_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using tovcore::detail::frmMsgBox;
using tovcore::detail::LayoutMsgBox;
using tovcore::detail::State;

// Predicate for wintest::WhenShown that picks out a shown widget by its dynamic type, so only a
// message box window triggers the action.
bool IsBox(QWidget* w) { return dynamic_cast<frmMsgBox*>(w) != nullptr; }

// Shows a box and runs `act` on it once it is up; returns the box's answer.
std::int32_t Ask(const std::string& prompt, std::int32_t style, const std::function<void(frmMsgBox*)>& act,
                 const std::string& title = "Test", std::int32_t align = 2) {
    // Registered before the call because MyMsgBox only returns once the box has ended; `act` is
    // what ends it, usually by clicking a button. `act` is captured by value so it is still there
    // when the box shows.
    wintest::WhenShown(IsBox, [act](QWidget* w) { act(static_cast<frmMsgBox*>(w)); });
    // The answer is whatever the box's ending produced. Most tests keep the default title "Test"
    // and alignment 2.
    return tovcore::Global().MyMsgBox(prompt, style, title, align);
}

// Presses the button whose caption is given.
std::function<void(frmMsgBox*)> Press(const QString& caption) {
    // The caption is copied into the returned action, so the action can be used after the argument
    // is gone.
    return [caption](frmMsgBox* box) {
        // Buttons are searched in order, and the first one whose caption matches exactly is
        // clicked. The '&' accelerator marker is part of the caption, as in "&No".
        for (auto* b : box->Buttons())
            if (b->Caption() == caption) return b->click();
        // Reached only when no caption matched: a failure is recorded and nothing is clicked.
        ADD_FAILURE() << "no button " << caption.toStdString();
    };
}

// Checks LayoutMsgBox on worked cases with a 1215 by 495 twip button. The row is the buttons plus
// 200 twips before, between and after them: one button gives 1215+400=1615, two give
// 2430+600=3030, three give 3645+800=4445.
TEST(MsgBoxLayout, ExamplesInTwips) {
    // What the case is about, shown by SCOPED_TRACE when a check in it fails.
    struct Case {
        const char* what;
        // The measured prompt size in twips that the layout is given.
        double labelWidth, labelHeight;
        // The number of buttons, and the value passed as the last argument of LayoutMsgBox (405 in
        // the one case that sets it).
        int buttons, frame;
        // The expected content width, first-button gap, window size and button top, all in twips.
        int content, gap, width, height, top;
        // The expected left of each button, in order. In every case the first one equals the gap.
        std::vector<int> lefts;
    } cases[] = {
        {"empty prompt, OK alone", 0, 0, 1, 0, 1615, 200, 1777, 1238, 728, {200}},
        {"two buttons, narrow prompt", 1000, 300, 2, 0, 3030, 300, 3333, 1538, 1022, {300, 1815}},
        {"prompt wider than the row spreads the buttons", 5000.4, 300, 2, 0, 5000, 1285, 5500, 1538, 1022, {1285, 3785}},
        {"three buttons", 0, 300, 3, 0, 4445, 267, 4890, 1538, 1022, {267, 1749, 3231}},
        {"a single button is centred in a wide prompt", 4000, 600, 1, 405, 4000, 1392, 4400, 1838, 919, {1392}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 1215 and 495 are the button width and height in twips. The look test below expects the
        // same 1215 as each button's pixel width.
        const auto l = LayoutMsgBox(c.labelWidth, c.labelHeight, 1215, 495, c.buttons, c.frame);
        EXPECT_EQ(l.rowWidth, c.buttons * 1215 + (c.buttons + 1) * 200);
        // The content width is the wider of the row and the prompt. For example, the 5000.4-wide
        // prompt yields 5000, while a 1000-wide prompt leaves the 3030 row.
        EXPECT_EQ(l.contentWidth, c.content);
        EXPECT_EQ(l.gap, c.gap);
        EXPECT_EQ(l.windowWidth, c.width);
        EXPECT_EQ(l.windowHeight, c.height);
        EXPECT_EQ(l.buttonTop, c.top);
        EXPECT_EQ(l.buttonLefts, c.lefts);
        // The label always starts at 100,100 and is as wide as the content, whatever the button
        // count.
        EXPECT_EQ(l.labelLeft, 100);
        EXPECT_EQ(l.labelTop, 100);
        EXPECT_EQ(l.labelWidth, c.content);
    }
}

// ButtonSet gives the answer values of the buttons in order, and CloseAnswer gives the answer for
// closing the window, where 0 means closing gives no answer. The last rows show added bits leaving
// the set unchanged: 35 acts as 3, 64+4096 as 0, and 0x104 as 4.
TEST(MsgBoxButtons, SetsAndCloseAnswersByStyle) {
    using tovcore::detail::ButtonSet;
    using tovcore::detail::CloseAnswer;
    struct Case {
        std::int32_t style;
        std::vector<std::int32_t> buttons;
        std::int32_t onClose;
    } cases[] = {
        {0, {1}, 1},           {1, {1, 2}, 2},          {2, {3, 4, 5}, 0}, {3, {6, 7, 2}, 2},
        {4, {6, 7}, 0},        {5, {4, 2}, 2},          {6, {1}, 1},       {7, {1}, 1},
        {35, {6, 7, 2}, 2},    {64 + 4096, {1}, 1},     {0x104, {6, 7}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonSet(c.style), c.buttons) << c.style;
        EXPECT_EQ(CloseAnswer(c.style), c.onClose) << c.style;
    }
}

// Opens a fresh box for every button of every style, clicks the i-th button and records all
// captions shown, so both the caption order and each button's answer are checked.
TEST(MsgBoxAnswers, EachButtonAnswersItsValue) {
    struct Case {
        std::int32_t style;
        std::vector<const char*> captions;
        std::vector<std::int32_t> answers;
    } cases[] = {
        {0, {"&Ok"}, {1}},
        {1, {"&Ok", "&Cancel"}, {1, 2}},
        {2, {"&Abort", "&Retry", "&Ignore"}, {3, 4, 5}},
        {3, {"&Yes", "&No", "&Cancel"}, {6, 7, 2}},
        {4, {"&Yes", "&No"}, {6, 7}},
        {5, {"&Retry", "&Cancel"}, {4, 2}},
        {64, {"&Ok"}, {1}},  // the icon bits change nothing
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.captions.size(); ++i) {
            std::vector<QString> shown;
            // Captures `i` and `shown` by reference. The lambda runs while Ask waits, so both are
            // still alive.
            const std::int32_t answer = Ask("Question?", c.style, [&](frmMsgBox* box) {
                for (auto* b : box->Buttons()) shown.push_back(b->Caption());
                // Clicks by position, so the order of Buttons() must match the caption and answer
                // lists.
                box->Buttons()[i]->click();
            });
            EXPECT_EQ(answer, c.answers[i]) << "style " << c.style << " button " << i;
            ASSERT_EQ(shown.size(), c.captions.size()) << c.style;
            for (std::size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], c.captions[k]);
        }
    }
}

// Two boxes in a row. The second must hold only its own single button, with none of the first
// box's three left behind.
TEST(MsgBoxAnswers, ButtonsMadeForACallGoWithTheWindow) {
    Ask("Three", 3, Press("&No"));
    int buttons = 0;
    Ask("One", 0, [&](frmMsgBox* box) {
        buttons = static_cast<int>(box->Buttons().size());
        box->Buttons()[0]->click();
    });
    EXPECT_EQ(buttons, 1);
}

// Closing the window and Escape both give CloseAnswer: 2 where Cancel exists (styles 1 and 3) and
// 1 for the lone OK.
TEST(MsgBoxClosing, CloseAndEscapeAnswerCancelOrOkAndNothingElse) {
    const auto closeIt = [](frmMsgBox* box) { box->close(); };
    // Escape is sent to the first button, so the box has to act on it from a focused child.
    const auto escape = [](frmMsgBox* box) { QTest::keyClick(box->Buttons()[0], Qt::Key_Escape); };
    EXPECT_EQ(Ask("OK and Cancel", 1, closeIt), 2);
    EXPECT_EQ(Ask("Yes, No and Cancel", 3, escape), 2);
    EXPECT_EQ(Ask("OK only", 0, closeIt), 1);
    EXPECT_EQ(Ask("OK only", 0, escape), 1);

    // Yes and No without Cancel: only a button answers; the box stays up after close and Escape.
    for (const auto& attempt : {std::function<void(frmMsgBox*)>(closeIt), std::function<void(frmMsgBox*)>(escape)}) {
        // Style 4's close answer is 0, so the attempt must leave the box visible. The second
        // button (No, answer 7) then ends it.
        bool stillShown = false;
        const std::int32_t answer = Ask("Yes or No", 4, [&](frmMsgBox* box) {
            attempt(box);
            stillShown = box->isVisible();
            box->Buttons()[1]->click();
        });
        EXPECT_TRUE(stillShown);
        EXPECT_EQ(answer, 7);
    }
}

// Shows that the answer is reset at each call.
TEST(MsgBoxClosing, EveryCallStartsWithoutAnAnswer) {
    EXPECT_EQ(Ask("First", 4, Press("&Yes")), 6);
    // Ended by other means than a button or a close: no answer, not the previous one.
    EXPECT_EQ(Ask("Second", 4, [](frmMsgBox* box) { box->hide(); }), 0);
}

// The bits above the button set pick the focused default: 0x100 the second and 0x200 the third.
// 0x300, or a bit that names a button the set lacks (4+0x200 has only two), falls back to the
// first.
TEST(MsgBoxFocus, DefaultButtonByStyleIgnoringOnesTheSetLacks) {
    struct Case {
        std::int32_t style;
        int focused;
    } cases[] = {{3, 0}, {3 + 0x100, 1}, {3 + 0x200, 2}, {3 + 0x300, 0}, {4 + 0x200, 0}, {1 + 0x100, 1}};
    for (const Case& c : cases) {
        int focused = -1;
        Ask("Focus", c.style, [&](frmMsgBox* box) {
            for (std::size_t i = 0; i < box->Buttons().size(); ++i)
                if (box->focusWidget() == box->Buttons()[i]) focused = static_cast<int>(i);
            // Clicks the last button only to end the box; `focused` was read before it.
            box->Buttons().back()->click();
        });
        EXPECT_EQ(focused, c.focused) << c.style;
    }
}

// Return answers with the button that has the focus: the default one that the style names.
TEST(MsgBoxKeys, ReturnAnswersWithTheButtonThatHasTheFocus) {
    // Each row gives the answer that Return on the focused default must give. For example, 4+0x100
    // focuses the second button, No, which answers 7.
    const struct {
        std::int32_t style;
        std::int32_t answer;
    } rows[] = {{0, 1}, {4, 6}, {4 + 0x100, 7}, {3 + 0x200, 2}, {5 + 0x100, 2}};
    for (const auto& r : rows) {
        // The key goes to the box's focus widget, so this also checks that the default button
        // really holds the focus.
        EXPECT_EQ(Ask("Return?", r.style, [](frmMsgBox* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }),
                  r.answer)
            << r.style;
    }
}

// Client state is set so that an empty title is replaced by a caption built from it, expected
// below as "Tester Version 2.3  Build 45".
TEST(MsgBoxText, CaptionPromptAlignmentAndLayoutOnScreen) {
    State().client.app = libtest::TestApp();
    State().client.exeName = "Tester";
    State().client.versionType = 3;
    QString caption, prompt;
    // Starts as RichText so the check below proves the box switched the label to plain text,
    // leaving '&' and tags literal.
    Qt::TextFormat format = Qt::RichText;
    Qt::Alignment alignment;
    int buttonLeft = 0, labelWidth = 0;
    Ask(
        "Save & close <b>now</b>?", 1,
        [&](frmMsgBox* box) {
            caption = box->windowTitle();
            prompt = box->PromptLabel()->text();
            format = box->PromptLabel()->textFormat();
            alignment = box->PromptLabel()->alignment();
            buttonLeft = box->Buttons()[0]->Left();
            labelWidth = box->PromptLabel()->Width();
            box->Buttons()[0]->click();
        },
        "", 0);
    EXPECT_EQ(caption, "Tester Version 2.3  Build 45");
    EXPECT_EQ(prompt, "Save & close <b>now</b>?");  // shown as it stands
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(alignment & Qt::AlignLeft);
    EXPECT_GT(labelWidth, 0);
    // The buttons stand where the layout puts them for the measured label.
    const auto l = LayoutMsgBox(std::max(labelWidth, 0), 0, 1215, 495, 2, 0);
    EXPECT_EQ(buttonLeft, l.buttonLefts[0]);
}

TEST(MsgBoxText, AVeryLongLineWrapsInsteadOfWideningTheBoxOffTheScreen) {
    // Converted to twips, because MaxPromptWidth and the box and label widths are all in twips.
    const int screenWidth = tovcore::ui::PixelsToTwips(QGuiApplication::primaryScreen()->geometry().width());
    // Two hard prompts: 200 short words, and 400 characters with no space at which to break.
    const std::string words = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "word" + std::to_string(i) + " ";
        return s;
    }();
    const std::string unbroken(400, 'x');
    for (const std::string& prompt : {words, unbroken}) {
        int boxWidth = 0, labelWidth = 0, lastButtonRight = 0, lines = 0;
        Ask(prompt, 3, [&](frmMsgBox* box) {
            boxWidth = box->Width();
            labelWidth = box->PromptLabel()->Width();
            lastButtonRight = box->Buttons().back()->Left() + box->Buttons().back()->Width();
            // Lines are counted by '\n' in the label text, so a wrapped prompt must carry explicit
            // line breaks in its text.
            lines = static_cast<int>(box->PromptLabel()->text().count('\n')) + 1;
            box->Buttons()[0]->click();
        });
        EXPECT_GT(lines, 1);
        // The label may exceed the width cap by at most 30 twips.
        EXPECT_LE(labelWidth, tovcore::detail::MaxPromptWidth(screenWidth) + 30);
        EXPECT_LE(boxWidth, screenWidth);
        EXPECT_LE(lastButtonRight, boxWidth);
    }
}

// SplitPrompt cuts the lines into a head and a tail that stay in view and a list between them that
// scrolls, given how many lines fit. The cases show listShown as fitting minus head minus tail,
// for example 20-1-4=15.
TEST(MsgBoxSize, WhichLinesStayInViewAndWhichScroll) {
    auto lines = [](std::initializer_list<const char*> parts) {
        QStringList out;
        for (const char* p : parts) {
            const QString text = QString::fromLatin1(p);
            // A part "*N" stands for N indented file lines, so lists can be written compactly.
            if (text.startsWith(QLatin1Char('*'))) {
                for (int i = 0; i < text.mid(1).toInt(); ++i) out << QString("    file%1.bas").arg(i);
            } else {
                out << text;
            }
        }
        return out;
    };
    struct Case {
        const char* what;
        QStringList lines;
        int fitting;
        int head, list, tail, listShown;
    } cases[] = {
        {"a prompt that fits is all in view", lines({"Question?", "", "Yes: this"}), 3, 3, 0, 0, 0},
        {"the question and the answers stay, the files scroll",
         lines({"It concerns:", "*40", "", "Yes: complete", "No: roll back", "Cancel: leave it"}), 20, 1, 40, 4, 15},
        {"a heading and its list", lines({"Code Processing Done", "*30"}), 10, 1, 30, 0, 9},
        {"the longest paragraph is the list",
         lines({"Intro", "two", "", "Heading:", "*12", "", "Closing one", "closing two"}), 10, 4, 12, 3, 3},
        {"no room beside the rest: everything scrolls", lines({"Heading:", "*20", "", "a", "b", "c", "d", "e"}), 7, 0,
         27, 0, 7},
        {"one line per paragraph: everything scrolls", lines({"a", "", "b", "", "c", "", "d"}), 4, 0, 7, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When the head and tail leave no room for the list, everything scrolls. In the fifth case
        // head and tail are 0 and the list is all 27 lines.
        const tovcore::detail::PromptParts parts = tovcore::detail::SplitPrompt(c.lines, c.fitting);
        EXPECT_EQ(parts.head, c.head);
        EXPECT_EQ(parts.list, c.list);
        EXPECT_EQ(parts.tail, c.tail);
        EXPECT_EQ(parts.listShown, c.listShown);
        // The three parts always cover every line, none dropped or counted twice.
        EXPECT_EQ(parts.head + parts.list + parts.tail, c.lines.size());
    }
}

// The box is made directly rather than through Ask, so the predicate matches this box by its
// address.
TEST(MsgBoxSize, ANewBoxShowsItsButtonsWholeOnceItHasItsFrame) {
    // A box made afresh does not know its frame until it is shown.
    for (const std::string prompt : {"Short", "Two\r\nlines", ""}) {
        SCOPED_TRACE(prompt);
        frmMsgBox box;
        QRect client;
        std::vector<QRect> buttons;
        wintest::WhenShown([&box](QWidget* w) { return w == &box; },
                           [&](QWidget*) {
                               // Lets the frame arrive and the layout follow before any geometry
                               // is read.
                               QCoreApplication::processEvents();
                               client = box.Client()->rect();
                               for (auto* b : box.Buttons()) buttons.push_back(b->geometry());
                               box.Buttons()[0]->click();
                           });
        // Style 3 gives three buttons, each of which must lie inside the client rectangle.
        box.MsgBox(prompt, 3, "Test", 2);
        ASSERT_EQ(buttons.size(), 3u);
        for (const QRect& b : buttons) EXPECT_TRUE(client.contains(b)) << b.bottom() << " in " << client.height();
    }
}

TEST(MsgBoxSize, AFiveHundredLineListScrollsInsideABoxThatFitsTheScreen) {
    // The skin is set before the box so it is in force when the box shows.
    State().skin = {0x804000, 0xFFFFFF, 0xC0C0C0, 0xC08000};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::string prompt = "The last change was interrupted before it was complete. It concerns:";
    // 500 indented file lines form the list part, between the question and the explanation of the
    // answers.
    for (int i = 0; i < 500; ++i) prompt += "\r\n    Modules\\Module" + std::to_string(i) + ".bas";
    prompt += "\r\n\r\nYes: complete the change (these files take their new content)."
              "\r\nNo: roll the change back (these files get back the content they had before it)."
              "\r\nCancel: leave everything as it is now; you are asked again when the project is next opened.";
    struct Seen {
        QRect box, client, area, head, tail;
        std::vector<QRect> buttons;
        QString headText, tailText, listText;
        bool areaShown = false, tailShown = false;
        int scrollMaximum = 0;
        bool lastLineReached = false;
    } seen;
    const std::int32_t answer = Ask(prompt, 3 | 32, [&](frmMsgBox* box) {
        // Serves pending events so the geometry read below is the settled layout.
        QCoreApplication::processEvents();
        seen.box = box->frameGeometry();
        seen.client = box->Client()->rect();
        seen.area = box->ListArea()->geometry();
        seen.head = box->PromptLabel()->geometry();
        seen.tail = box->TailLabel()->geometry();
        for (auto* b : box->Buttons()) seen.buttons.push_back(b->geometry());
        seen.headText = box->PromptLabel()->text();
        seen.tailText = box->TailLabel()->text();
        seen.listText = box->ListLabel()->text();
        seen.areaShown = box->ListArea()->isVisible();
        seen.tailShown = box->TailLabel()->isVisible();
        QScrollBar* bar = box->ListArea()->verticalScrollBar();
        seen.scrollMaximum = bar->maximum();
        // After scrolling to the maximum, the list label's bottom must be within the viewport
        // height, with one pixel of slack.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        // The last file is in view once scrolled to the end.
        const QRect label = box->ListLabel()->geometry();
        seen.lastLineReached = label.bottom() <= box->ListArea()->viewport()->height() + 1;
        // QUILLET_SCREENSHOT_DIR comes from the build. The screenshot is taken scrolled back to
        // the top.
        const QString folder = QStringLiteral(QUILLET_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        bar->setValue(0);
        QCoreApplication::processEvents();
        box->grab().save(folder + "/message_box_500_line_list.png");
        // Press builds the action and it is run at once on this box.
        Press("&No")(box);
    });
    EXPECT_EQ(answer, tovcore::detail::kNo);
    // The box lies on the screen.
    EXPECT_TRUE(screen.contains(seen.box)) << seen.box.height() << " of " << screen.height();
    // The question above the list and the explanation of the answers below it are in view, whole.
    EXPECT_EQ(seen.headText, "The last change was interrupted before it was complete. It concerns:");
    EXPECT_TRUE(seen.tailShown);
    EXPECT_TRUE(seen.tailText.trimmed().startsWith("Yes: complete the change"));
    EXPECT_TRUE(seen.tailText.contains("Cancel: leave everything as it is now"));
    EXPECT_TRUE(seen.client.contains(seen.head));
    EXPECT_TRUE(seen.client.contains(seen.tail));
    // The list scrolls between them and holds every file.
    EXPECT_TRUE(seen.areaShown);
    EXPECT_GT(seen.scrollMaximum, 0);
    EXPECT_TRUE(seen.lastLineReached);
    // 500 lines joined by '\n' contain 499 breaks.
    EXPECT_EQ(seen.listText.count('\n') + 1, 500);
    EXPECT_TRUE(seen.listText.endsWith("Module499.bas"));
    // Head, list area and tail must stand one below the other without overlapping.
    EXPECT_LE(seen.head.bottom(), seen.area.top());
    EXPECT_LE(seen.area.bottom(), seen.tail.top());
    // Every button is whole, below the text.
    ASSERT_EQ(seen.buttons.size(), 3u);
    for (const QRect& b : seen.buttons) {
        EXPECT_TRUE(seen.client.contains(b));
        EXPECT_GE(b.top(), seen.tail.bottom());
    }

    // The next box that fits shows its prompt whole again.
    QString prompt2;
    bool listShown = true;
    Ask("Short question?", 4, [&](frmMsgBox* box) {
        prompt2 = box->PromptLabel()->text();
        // A box that fits has no list area and no tail label, so nothing of the long box carries
        // over.
        listShown = box->ListArea() != nullptr || box->TailLabel() != nullptr;
        Press("&Yes")(box);
    });
    EXPECT_EQ(prompt2, "Short question?");
    EXPECT_FALSE(listShown);
}

// The skin is read from State on every show, so changing it between calls changes the button
// colours. The first value is the button back colour and the second its fore colour.
TEST(MsgBoxSkin, TheRememberedSkinOnEveryShow) {
    for (std::int32_t buttonColour : {0x804000, 0x123456}) {
        State().skin = {buttonColour, 0x00FFFF, 0xC0C0C0, 0xC08000};
        std::int32_t back = 0, fore = 0;
        bool gradient = false;
        Ask("Skinned", 0, [&](frmMsgBox* box) {
            back = box->Buttons()[0]->BackColor();
            fore = box->Buttons()[0]->ForeColor();
            gradient = box->HasBackgroundGradient();
            box->Buttons()[0]->click();
        });
        EXPECT_EQ(back, buttonColour);
        EXPECT_EQ(fore, 0x00FFFF);
        EXPECT_TRUE(gradient);
    }
}

// What a box showed: its caption and its prompt as shown (line breaks as "\n").
struct Shown {
    // How many boxes were answered, so a message shown twice or not at all is caught.
    int boxes = 0;
    QString caption, prompt;
};

// Answers the next box with its first button, recording what it showed.
void AnswerNextBox(Shown& shown) {
    // `shown` is captured by reference and must outlive the call that shows the box.
    wintest::WhenShown(IsBox, [&shown](QWidget* w) {
        auto* box = static_cast<frmMsgBox*>(w);
        ++shown.boxes;
        shown.caption = box->Caption();
        // The label's Caption, which the Shown comment gives with line breaks as "\n".
        shown.prompt = box->PromptLabel()->Caption();
        box->Buttons()[0]->click();
    });
}

TEST(LibraryMessages, AFailedStartShowsTheBoxOnTheGuiThread) {
    Shown shown;
    AnswerNextBox(shown);
    // A program path that does not exist makes the start fail, and the failure message is shown as
    // a box.
    tovcore::Global().ShellAndWait("/no/such/program arg", 1);
    EXPECT_EQ(shown.boxes, 1);
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.prompt, "Error starting task /no/such/program arg\nNo such file or directory");
}

TEST(LibraryMessages, TheResolutionWarningShowsTheBoxOnTheGuiThread) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    State().client.exeName = "Tester";
    // One pixel wider and higher than the screen, so CheckScreenSize returns false and shows its
    // warning.
    const auto w = static_cast<std::int16_t>(screen.width() + 1), h = static_cast<std::int16_t>(screen.height() + 1);
    Shown shown;
    AnswerNextBox(shown);
    EXPECT_FALSE(tovcore::Global().CheckScreenSize(w, h));
    EXPECT_EQ(shown.boxes, 1);
    EXPECT_EQ(shown.caption, "Tester Video Display");
    EXPECT_EQ(shown.prompt, QString("To properly display this application, your video \nresolution should be set to "
                                    "%1x%2 or greater.")
                                .arg(w)
                                .arg(h));
}

TEST(LibraryMessages, OffTheGuiThreadTheyGoToTheErrorLogAndStandardError) {
    testsupport::TempDir dir;
    libtest::EnvGuard env;
    // Points XDG_DATA_HOME into the temporary directory, where the error log written below is read
    // from.
    env.Set("XDG_DATA_HOME", dir.path() + "data");
    std::string errorLog, stderrText;
    std::thread worker([&] {
        // The worker thread initialises the library first; an empty result fails the test before
        // the failing call is made.
        const std::string ini = tovcore::Global().InitializeDll(libtest::TestApp(), 5);
        ASSERT_FALSE(ini.empty());
        ::testing::internal::CaptureStderr();
        tovcore::Global().ShellAndWait("/no/such/program arg", 1);
        stderrText = ::testing::internal::GetCapturedStderr();
        errorLog = testsupport::ReadBytes(State().logs.error.path);
    });
    worker.join();
    // The message must not have opened a modal box on the GUI thread.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(stderrText, "Error: Error starting task /no/such/program arg\nNo such file or directory\n");
    // In the log, the two lines of the message are joined by a space and the entry ends in "\r\n".
    EXPECT_NE(errorLog.find(" - Error: Error starting task /no/such/program arg No such file or directory\r\n"),
              std::string::npos)
        << errorLog;
}

TEST(MsgBoxRouting, TheThreadsHandlerAnswersInsteadOfTheWindow) {
    std::string seen;
    // The handler answers in place of a window, with the prompt passed through as `p`.
    State().window.messageHandler = [&](const std::string& p, std::int32_t, const std::string&) {
        seen = p;
        return 7;
    };
    EXPECT_EQ(tovcore::Global().MyMsgBox("Scripted", 4), 7);
    // Cleared so that later tests get real boxes again.
    State().window.messageHandler = nullptr;
    EXPECT_EQ(seen, "Scripted");
}

}  // namespace

namespace {

// What a screen reader's review mode reads in a box: every showing object that holds nothing
// below it. Those that read nothing are listed.
std::string EmptyShownItems(QWidget* box) {
    // Walks the accessibility tree of the box recursively. A leaf that is not invisible and whose
    // trimmed name is empty is listed by its object name, or as "part" when it has no object.
    std::string out;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* face) {
        if (!face) return;
        if (face->childCount() == 0 && !face->state().invisible && face->text(QAccessible::Name).trimmed().isEmpty())
            out += (face->object() ? face->object()->objectName().toStdString() : std::string("part")) + "\n";
        for (int i = 0; i < face->childCount(); ++i) walk(face->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(box));
    return out;
}

// One box after another on the same window, as the program shows them: each holds its own buttons
// only, every one of them whole inside the box and as wide as designed, it holds nothing empty for
// a screen reader, and it is wide enough for its title. Its title bar offers only the close button.
TEST(MsgBoxLook, EachBoxHoldsItsOwnWholeButtonsNothingEmptyAndRoomForItsTitle) {
    // 400 file lines make this row's box use a list area, which the next box must no longer have.
    std::string longList = "The files:";
    for (int i = 0; i < 400; ++i) longList += "\r\n    File" + std::to_string(i) + ".bas";
    const struct {
        const char* prompt;
        std::int32_t style;
        std::size_t buttons;
        const char* title;
    } rows[] = {
        {"Do you want to save this project?", 35, 3, "Quillet"},
        {"Saved", 0, 1, "Quillet"},
        {"Reports Creation Elapsed Time - 00:00:01", 0, 1, ""},
        {"", 2, 3, "Test"},
        {longList.c_str(), 4, 2, "A title much longer than the prompt of its box is"},
        {"Reports Creation Elapsed Time - 00:00:01", 0, 1, "Quillet Version 1.0  Build 0  Freeware"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.prompt).substr(0, 40) + " / " + r.title);
        QRect client;
        std::vector<QRect> buttons;
        std::string empty;
        QString caption;
        int width = 0;
        Qt::WindowFlags flags;
        bool listLeft = true;
        Ask(
            r.prompt, r.style,
            [&](frmMsgBox* box) {
                QCoreApplication::processEvents();
                client = box->Client()->rect();
                // Finds all visible push buttons among the children, not only Buttons(), so a
                // button left over from an earlier box would be counted.
                for (QPushButton* b : box->findChildren<QPushButton*>())
                    if (b->isVisible()) buttons.push_back(b->geometry());
                empty = EmptyShownItems(box);
                caption = box->Caption();
                width = box->width();
                flags = box->windowFlags();
                box->Buttons()[0]->click();
            },
            r.title);
        // After the box: nothing of a long list stays in it.
        Ask("Next", 0, [&](frmMsgBox* box) {
            listLeft = box->ListArea() != nullptr || box->TailLabel() != nullptr;
            box->Buttons()[0]->click();
        });
        EXPECT_FALSE(listLeft);
        ASSERT_EQ(buttons.size(), r.buttons);
        for (const QRect& b : buttons) {
            EXPECT_TRUE(client.contains(b)) << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
            // Every button is exactly 1215 twips wide in pixels.
            EXPECT_EQ(b.width(), tovcore::ui::TwipsToPixels(1215));
        }
        EXPECT_EQ(empty, "") << "items that read nothing";
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The box must be at least the bold title's width plus 48 pixels.
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 48) << caption.toStdString();
        // A short title beside an icon and four buttons about as wide as the title bar is high, as a
        // window manager may draw them whatever the box asks for ("Q... t" for "Quillet" there).
        if (caption == "Quillet") {
            // For "Quillet", room for the title plus five squares, each the bold line height plus
            // 8 pixels.
            EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 5 * (QFontMetrics(bold).height() + 8))
                << caption.toStdString();
        }
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // CustomizeWindowHint makes the title bar carry only the hints the box sets: close,
        // without minimise or maximise.
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "no buttons added by the window system's defaults";
    }
}

}  // namespace

namespace {

// The keyboard goes back to the window it was in once a box is answered, also where no window
// manager gives it back.
TEST(MsgBoxFocus, TheWindowTheKeyboardWasInHasItBackAfterTheBox) {
    tovcore::ui::Form window("frmOwner");
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // The owner window must hold the keyboard before the box opens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Ask("Question?", 4, Press("&No"));
    // Waits until the owner is the active window again after the box is answered with No.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }))
        << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}

}  // namespace
