// The tool window as a screen reader meets it, over Qt's accessibility interface with the events it
// sends recorded as the bus carries them: the ticks of the project tree, read-only text read line by
// line, the report pop-up by keyboard, where the keyboard goes after a command, and results that
// are only drawn in the status panel.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <filesystem>

#include <QTimer>

#include <tovcore/controls.h>

#include "app/forms/FormServices.h"
#include "app/services/QtServices.h"
#include "app/toolwindow/SnippetPanel.h"
#include "app/secondary/frmHelp.h"
#include "app/secondary/frmView.h"
#include "app/views/TreeModel.h"
#include "tests/app/support/ScreenReader.h"
#include "tests/app/support/ToolFixture.h"

namespace {

using apptest::ScreenReader;
using apptest::ToolFixture;
using quillet::DisplayMessage;
using quillet::ShowFileInViewer;
using quillet::ShowHelp;
using quillet::frmHelp;
using quillet::frmView;

// The accessible node a screen reader meets where the view draws `index`.
QAccessibleInterface* NodeAt(QTreeView* view, const QModelIndex& index) {
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
    const QPoint centre = view->viewport()->mapToGlobal(view->visualRect(index).center());
    QAccessibleInterface* node = tree ? tree->childAt(centre.x(), centre.y()) : nullptr;
    return node && node->isValid() ? node : nullptr;
}

TEST(ScreenReaderHears, EveryTickOfTheProjectTreeAndEachChangeThatSpaceMakesAboveAndBelow) {
    ToolFixture f;
    f.Browse();
    auto* view = f.w->treProject();
    auto* model = f.w->ProjectModel();
    view->expandAll();
    view->setFocus();
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    const char* const keys[] = {"Group.vbg",
                                "Main.vbp",
                                "Main.vbp_Modules",
                                "Main.vbp_modMain.bas",
                                "Main.vbp_modMain.bas_Main_Sub_3",
                                "Main.vbp_modMain.bas_DoWork_Function_7",
                                "Main.vbp_modTrace.bas",
                                "Lib.vbp",
                                "Lib.vbp_modLib.bas",
                                "Lib.vbp_modLib.bas_LibWork_Sub_1"};
    // Each node reads as a check box in the state it is drawn in, and its words tell partly ticked
    // from not ticked.
    auto readsAsDrawn = [&](const std::string& when) {
        for (const char* key : keys) {
            SCOPED_TRACE(when + ": " + key);
            const QModelIndex index = model->IndexOf(f.Node(key));
            ASSERT_TRUE(index.isValid());
            view->scrollTo(index);
            QAccessibleInterface* node = NodeAt(view, index);
            ASSERT_NE(node, nullptr);
            const auto drawn = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
            EXPECT_TRUE(node->state().checkable);
            EXPECT_EQ(node->state().checked, drawn == Qt::Checked);
            EXPECT_EQ(node->text(QAccessible::Description), quillet::views::TreeModel::CheckWords(drawn));
        }
    };
    readsAsDrawn("as loaded");

    const struct {
        const char* space;                 // the node Space is pressed on
        std::map<std::string, const char*> heard;  // every node whose tick changed, with its words
    } steps[] = {
        {"Main.vbp_modMain.bas_DoWork_Function_7",
         {{"Main.vbp_modMain.bas_DoWork_Function_7", "not ticked"},
          {"Main.vbp_modMain.bas", "partly ticked"},
          {"Main.vbp_Modules", "partly ticked"},
          {"Main.vbp", "partly ticked"},
          {"Group.vbg", "partly ticked"}}},
        {"Main.vbp_modMain.bas",  // partly ticked: Space ticks it and what is below it
         {{"Main.vbp_modMain.bas_DoWork_Function_7", "ticked"},
          {"Main.vbp_modMain.bas", "ticked"},
          {"Main.vbp_Modules", "ticked"},
          {"Main.vbp", "ticked"},
          {"Group.vbg", "ticked"}}},
        {"Lib.vbp",  // with its empty folders, ticked as loaded
         {{"Lib.vbp", "not ticked"},
          {"Lib.vbp_Modules", "not ticked"},
          {"Lib.vbp_Forms", "not ticked"},
          {"Lib.vbp_Classes", "not ticked"},
          {"Lib.vbp_modLib.bas", "not ticked"},
          {"Lib.vbp_modLib.bas_LibWork_Sub_1", "not ticked"},
          {"Group.vbg", "partly ticked"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("Space on ") + step.space);
        const QModelIndex pressed = model->IndexOf(f.Node(step.space));
        view->setCurrentIndex(pressed);
        view->scrollTo(pressed);
        reader.Clear();
        QTest::keyClick(view, Qt::Key_Space);
        // Each changed node is heard once, as itself (a node of the tree, read by its text), in its
        // new state; a node that did not change is not heard.
        std::map<std::string, int> changes;
        for (const ScreenReader::Heard& h : reader.Of(QAccessible::StateChanged)) {
            if (!h.changed.checked) continue;
            EXPECT_EQ(h.role, QAccessible::TreeItem) << h.name.toStdString();
            EXPECT_TRUE(h.state.checkable);
            EXPECT_EQ(h.state.checked, h.description == "ticked") << h.name.toStdString();
            changes[h.name.toStdString() + " / " + h.description.toStdString()]++;
        }
        std::map<std::string, int> expected;
        for (const auto& [key, words] : step.heard) {
            const QModelIndex index = model->IndexOf(f.Node(key));
            expected[index.data(Qt::DisplayRole).toString().toStdString() + " / " + words]++;
            EXPECT_EQ(quillet::views::TreeModel::CheckWords(static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt())),
                      words) << key;
        }
        EXPECT_EQ(changes, expected);
        readsAsDrawn(std::string("after Space on ") + step.space);
    }
}

// ---- read-only text -------------------------------------------------------------------------

// The caret of a text box, a QTextEdit or a QPlainTextEdit.
QTextCursor CaretOf(QWidget* box) {
    if (auto* edit = qobject_cast<QTextEdit*>(box)) return edit->textCursor();
    return static_cast<QPlainTextEdit*>(box)->textCursor();
}

QRect CaretRect(QWidget* box) {
    if (auto* edit = qobject_cast<QTextEdit*>(box)) return edit->cursorRect();
    return static_cast<QPlainTextEdit*>(box)->cursorRect();
}

QWidget* ViewportOf(QWidget* box) { return static_cast<QAbstractScrollArea*>(box)->viewport(); }

// Whether the box draws a caret where it has one: the caret's column, drawn with the focus in the
// box, differs from the same column without the focus.
bool CaretDrawn(QWidget* box) {
    const QRect caret = CaretRect(box);
    box->setFocus();
    apptest::ProcessEvents();
    const QImage with = ViewportOf(box)->grab().toImage();
    box->clearFocus();
    apptest::ProcessEvents();
    const QImage without = ViewportOf(box)->grab().toImage();
    box->setFocus();
    apptest::ProcessEvents();
    const double scale = with.devicePixelRatio();
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x <= caret.left() + 1; ++x) {
            const QPoint at(static_cast<int>(x * scale), static_cast<int>(y * scale));
            if (with.valid(at) && without.valid(at) && with.pixel(at) != without.pixel(at)) return true;
        }
    return false;
}

// Read-only text of every kind the program shows (the viewer, a report box, the help text, the
// status panel) can be read line by line and selected by keyboard: a visible caret that the keys
// move, its moves heard by a screen reader, and Shift selecting.
TEST(ScreenReaderHears, ReadOnlyTextLineByLineWithAVisibleCaretThatTheKeysMoveAndSelectWith) {
    apptest::FramedTool f;
    f.ShowWithProject(f.dir.path() + "Caret.qlp");
    auto* tool = f.Tool();
    ASSERT_NE(tool, nullptr);
    QGuiApplication::styleHints()->setCursorFlashTime(0);  // a steady caret, for the picture
    testsupport::WriteBytes(f.dir.path() + "Lines.bas",
                            testsupport::CrLf({"Attribute VB_Name = \"Lines\"", "Option Explicit", "Public Sub Go()",
                                               "    Beep", "End Sub"}));
    frmView* viewer = ShowFileInViewer(f.t.program, f.dir.path() + "Lines.bas", 3);
    ASSERT_NE(viewer, nullptr);
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } helpFile{f.t.program.state.ProgramFolder + "Instructions.html"};
    testsupport::WriteBytes(helpFile.path, testsupport::ReadBytes(std::string(QUILLET_SHIPPED_DIR) + "Instructions.html"));
    frmHelp* help = ShowHelp(f.t.program);
    ASSERT_NE(help, nullptr);
    const struct {
        const char* what;
        std::function<QWidget*()> box;
    } boxes[] = {
        {"the viewer", [&] { return static_cast<QWidget*>(viewer->rtfView()); }},
        {"a report box",
         [&] {
             tool->SSTab1()->SetTab(quillet::toolwindow::frmQuillet::kModules);
             return static_cast<QWidget*>(tool->ReportBox(quillet::toolwindow::frmQuillet::kModules));
         }},
        {"the help text", [&] { return static_cast<QWidget*>(help->rtfHelp()); }},
        {"the status panel",
         [&] {
             DisplayMessage(f.t.program, "Printed 4 pages to the printer Office\nsecond line\nthird line", false,
                            quillet::align::kLeft);
             return static_cast<QWidget*>(tool->rtfMsg());
         }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        QWidget* box = b.box();
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        box->setFocus();
        apptest::ProcessEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTextCursor start = CaretOf(box);
        start.movePosition(QTextCursor::Start);
        if (auto* edit = qobject_cast<QTextEdit*>(box)) edit->setTextCursor(start);
        else static_cast<QPlainTextEdit*>(box)->setTextCursor(start);
        const QString text = CaretOf(box).document()->toPlainText();

        ScreenReader reader;
        ASSERT_TRUE(reader.Listening());
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::function<int()> at;  // where the caret is then
        } moves[] = {
            {Qt::Key_Down, Qt::NoModifier, [&] { return CaretOf(box).document()->findBlockByNumber(1).position(); }},
            {Qt::Key_End, Qt::NoModifier, [&] {
                 const QTextBlock line = CaretOf(box).document()->findBlockByNumber(1);
                 return line.position() + line.length() - 1;
             }},
            {Qt::Key_Home, Qt::NoModifier, [&] { return CaretOf(box).document()->findBlockByNumber(1).position(); }},
            {Qt::Key_End, Qt::ControlModifier, [&] { return static_cast<int>(CaretOf(box).document()->characterCount() - 1); }},
            {Qt::Key_Home, Qt::ControlModifier, [] { return 0; }},
        };
        for (const auto& m : moves) {
            SCOPED_TRACE(QKeySequence(m.key | m.modifiers).toString().toStdString());
            reader.Clear();
            const int before = CaretOf(box).position();
            QTest::keyClick(box, m.key, m.modifiers);
            const int at = m.at();
            EXPECT_EQ(CaretOf(box).position(), at);
            EXPECT_FALSE(CaretOf(box).hasSelection());
            const auto moved = reader.Matching([&](const ScreenReader::Heard& h) {
                return h.type == QAccessible::TextCaretMoved && h.object == box;
            });
            if (at == before) continue;  // an empty line has nowhere to go
            ASSERT_FALSE(moved.empty()) << "the caret's move is heard";
            EXPECT_EQ(moved.back().cursor, at);
        }
        // The Page keys move it a page along (a text shorter than a page: to its end and back).
        QTest::keyClick(box, Qt::Key_PageDown);
        EXPECT_GT(CaretOf(box).position(), 0);
        QTest::keyClick(box, Qt::Key_PageUp);
        EXPECT_EQ(CaretOf(box).block().blockNumber(), 0);
        // Shift selects: the first line, then the text is still there.
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(CaretOf(box).selectedText(), CaretOf(box).document()->firstBlock().text() + QChar::ParagraphSeparator);
        EXPECT_EQ(CaretOf(box).document()->toPlainText(), text) << "read only";
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_A);
        EXPECT_EQ(CaretOf(box).document()->toPlainText(), text) << "read only";
        // The caret shows.
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_TRUE(CaretDrawn(box));
    }
}

// The viewer opens maximised with the keyboard, its caret at the start of the line it marks (also
// where no window manager maximises and activates it: run with QUILLET_TEST_PLATFORM=xcb there).
TEST(ScreenReaderHears, TheViewersCaretStartsOnTheLineItMarks) {
    apptest::FramedTool f;
    f.frame->show();
    frmView* viewer = ShowFileInViewer(f.t.program, f.dir.path() + "modMain.bas", 3);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer)) << "the viewer takes the keyboard";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return viewer->frameGeometry().size() == viewer->screen()->availableGeometry().size(); }))
        << "maximised";
    EXPECT_EQ(QApplication::focusWidget(), viewer->rtfView());
    EXPECT_EQ(viewer->rtfView()->textCursor().blockNumber(), viewer->MarkedLine());
    EXPECT_EQ(viewer->rtfView()->textCursor().positionInBlock(), 0);
    EXPECT_GE(viewer->MarkedLine(), 1);
    QTest::keyClick(viewer->rtfView(), Qt::Key_Down);
    EXPECT_EQ(viewer->rtfView()->textCursor().blockNumber(), viewer->MarkedLine() + 1);
}

// The report pop-up opens from the keyboard as from a right click, where the caret is, and its
// Copy copies what was selected by keyboard.
TEST(ScreenReaderHears, TheReportPopUpOpensOnTheMenuKeyAndShiftF10AtTheCaret) {
    apptest::FramedTool f;
    f.ShowWithProject(f.dir.path() + "Popup.qlp");
    auto* tool = f.Tool();
    ASSERT_NE(tool, nullptr);
    tool->SSTab1()->SetTab(quillet::toolwindow::frmQuillet::kModules);
    auto* box = tool->ReportBox(quillet::toolwindow::frmQuillet::kModules);
    f.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame.data()));
    box->setFocus();
    QMenu* menu = f.frame->ReportPopupMenu();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(box, k.key, k.modifiers);
        apptest::ProcessEvents();
        ASSERT_TRUE(menu->isVisible());
        const QPoint caret = box->viewport()->mapToGlobal(box->cursorRect().bottomLeft());
        EXPECT_LE((menu->pos() - caret).manhattanLength(), 2) << "below the caret";
        QAction* copy = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == "mnurtfCopy") copy = a;
        ASSERT_NE(copy, nullptr);
        menu->hide();
        QApplication::clipboard()->clear();
        copy->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), box->textCursor().selection().toPlainText());
        EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
    }
    // Another key in the box is its own: the menu stays shut.
    QTest::keyClick(box, Qt::Key_F10);
    EXPECT_FALSE(menu->isVisible());
}

// ---- where the keyboard goes after a command ---------------------------------------------------

// Answers each of the library's message boxes that shows with Return, as a keyboard user does, and
// keeps their prompts.
class ReturnAnswersBoxes {
public:
    ReturnAnswersBoxes() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "frmMsgBox" || !w->isVisible() || !w->focusWidget()) continue;
                QString prompt;
                for (QObject* c : tovcore::ui::Controls(w))
                    if (c->objectName() == "Label1") prompt = tovcore::ui::GetProperty(c, "Caption")->toString();
                prompts.push_back(prompt.toStdString());
                QTest::keyClick(w->focusWidget(), Qt::Key_Return);
                return;
            }
        });
        timer_.start();
    }
    std::vector<std::string> prompts;

private:
    QTimer timer_;
};

struct KeyboardTool : apptest::FramedTool {
    quillet::QtMessageBox box;  // the library's own boxes, answered from the keyboard
    KeyboardTool() {
        ShowWithProject(dir.path() + "Keys.qlp");
        t.program.services.messageBox = &box;
        auto* pre = Tool()->PrePanel();
        pre->Combo()->setEditText("Trace");
        pre->Add();
    }
    // The names of the tool window's controls that the keyboard went to, as a screen reader heard.
    std::vector<std::string> FocusHeard(const ScreenReader& reader) {
        std::vector<std::string> out;
        for (const ScreenReader::Heard& h : reader.Of(QAccessible::Focus))
            if (auto* w = qobject_cast<QWidget*>(h.object.data()); w && h.child < 0 && Tool()->isAncestorOf(w))
                out.push_back(w->objectName().toStdString());
        return out;
    }
};

// Today's fault: after Add Code (or a box) the keyboard stayed on Add Code, and the Return that closed
// the box plus one more ran it again. Return presses no button of the window; Space does; after the
// command and its box the keyboard is on the page shown; a screen reader hears the keyboard go to
// Cancel while the command runs and to the page after it, and to nothing in between.
TEST(KeyboardAfterCommands, ReturnNeverRunsAddCodeAgainAndTheKeyboardEndsOnThePageShown) {
    KeyboardTool f;
    auto* tool = f.Tool();
    ASSERT_NE(tool, nullptr);
    const std::string before = f.Read("modMain.bas");
    ReturnAnswersBoxes answers;
    ScreenReader reader;
    auto* addCode = tool->Button("cmdAddCode");
    ASSERT_TRUE(addCode->isEnabled());
    addCode->setFocus(Qt::TabFocusReason);
    QTest::keyClick(addCode, Qt::Key_Return);
    apptest::ProcessEvents();
    EXPECT_TRUE(answers.prompts.empty()) << "Return on a button of the window runs nothing";
    EXPECT_EQ(f.Read("modMain.bas"), before);

    reader.Clear();
    QTest::keyClick(addCode, Qt::Key_Space);
    apptest::ProcessEvents();
    ASSERT_EQ(answers.prompts.size(), 1u);
    EXPECT_EQ(answers.prompts[0].rfind("Code Processing Done", 0), 0u) << answers.prompts[0];
    const std::string added = f.Read("modMain.bas");
    EXPECT_NE(added, before);
    EXPECT_EQ(QApplication::focusWidget(), tool->treProject());
    EXPECT_EQ(f.FocusHeard(reader), (std::vector<std::string>{"cmdCancel", "treProject"}));

    // One more Return, where the keyboard is, runs no second Add Code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    apptest::ProcessEvents();
    EXPECT_EQ(answers.prompts.size(), 1u);
    EXPECT_EQ(f.Read("modMain.bas"), added);
}

// Every command ends with the keyboard on the page shown, whatever started it: the Undo button, the
// numbering menu, the Print button; none ends on Add Code.
TEST(KeyboardAfterCommands, UndoNumberingAndPrintEndWithTheKeyboardOnThePageShown) {
    KeyboardTool f;
    auto* tool = f.Tool();
    ASSERT_NE(tool, nullptr);
    ReturnAnswersBoxes answers;
    tool->Button("cmdAddCode")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tool->Button("cmdAddCode"), Qt::Key_Space);
    apptest::ProcessEvents();
    const struct {
        const char* what;
        std::function<void()> run;
    } commands[] = {
        {"Undo Last Change",
         [&] {
             auto* undo = tool->Button("cmdUndoLastChange");
             ASSERT_TRUE(undo->isEnabled());
             undo->setFocus(Qt::TabFocusReason);
             QTest::keyClick(undo, Qt::Key_Space);
         }},
        {"Add Line Numbers from the menu", [&] { f.Click("mnuAddLineNumbers"); }},
        {"Print",
         [&] {
             f.t.fakes.dialogs.saveResults.push_back(f.dir.path() + "Printed.pdf");
             auto* print = tool->Button("cmdPrint");
             ASSERT_TRUE(print->isEnabled());
             print->setFocus(Qt::TabFocusReason);
             QTest::keyClick(print, Qt::Key_Space);
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        const std::size_t boxes = answers.prompts.size();
        ScreenReader reader;
        c.run();
        apptest::ProcessEvents();
        EXPECT_EQ(QApplication::focusWidget(), tool->treProject());
        for (const std::string& name : f.FocusHeard(reader)) EXPECT_NE(name, "cmdAddCode");
        if (std::string(c.what) != "Print") {
            EXPECT_GT(answers.prompts.size(), boxes) << "it ran, and its boxes were answered";
        }
    }
}

// The result of a print is drawn only in the status panel: a screen reader is told it too, as a
// notification that appears with its words.
TEST(KeyboardAfterCommands, APrintsResultInTheStatusPanelIsSaidToAScreenReader) {
    KeyboardTool f;
    auto* tool = f.Tool();
    ASSERT_NE(tool, nullptr);
    const struct {
        const char* what;
        std::function<void()> run;
    } prints[] = {
        {"the Print button", [&] { QTest::mouseClick(tool->Button("cmdPrint"), Qt::LeftButton); }},
        {"Print All", [&] { f.Click("mnuPrintAll"); }},
    };
    for (const auto& p : prints) {
        SCOPED_TRACE(p.what);
        f.t.fakes.dialogs.saveResults.push_back(f.dir.path() + "Printed.pdf");
        ScreenReader reader;
        p.run();
        apptest::ProcessEvents();
        const QString shown = tool->rtfMsg()->toPlainText();
        ASSERT_TRUE(shown.startsWith("Printed ")) << shown.toStdString();
        const auto said = reader.Matching([](const ScreenReader::Heard& h) {
            return h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification;
        });
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].name, shown);
        EXPECT_FALSE(said[0].state.invisible);
        // It goes with the message, at the user's next key.
        QTest::keyClick(tool->treProject(), Qt::Key_Down);
        apptest::ProcessEvents();
        EXPECT_FALSE(tool->rtfMsg()->isVisible());
        EXPECT_FALSE(said[0].object && static_cast<QWidget*>(said[0].object.data())->isVisible());
    }
}

// After a load the first node of the tree is the current one and selected, drawn in the selection's
// colours, not only with the faint focus band.
TEST(KeyboardAfterCommands, TheFirstNodeOfTheTreeIsSelectedAfterALoad) {
    ToolFixture f;
    f.Browse();
    auto* view = f.w->treProject();
    const QModelIndex first = f.w->ProjectModel()->index(0, 0);
    EXPECT_EQ(view->currentIndex(), first);
    EXPECT_TRUE(view->selectionModel()->isSelected(first));
    // Whatever makes a node current selects it too (the view's own choice when it takes the focus).
    const QModelIndex second = f.w->ProjectModel()->index(0, 0, first);
    view->selectionModel()->setCurrentIndex(second, QItemSelectionModel::NoUpdate);
    EXPECT_TRUE(view->selectionModel()->isSelected(second));
    EXPECT_FALSE(view->selectionModel()->isSelected(first));
}

}  // namespace
