// The snippet choice of the tool window (one class for both sides), the snippet editor, and the
// move of snippets that older versions kept in INI files into snippet files.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAccessible>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <tovcore/clsTovcore.h>

#include "app/core/Program.h"
#include "app/toolwindow/SnippetEditor.h"
#include "app/toolwindow/SnippetPanel.h"
#include "app/toolwindow/SnippetStore.h"
#include "engine/loader.h"
#include "tests/app/support/ToolFixture.h"

namespace {

using apptest::ToolFixture;
using quillet::toolwindow::SnippetKind;
using quillet::toolwindow::SnippetPanel;

// Each case starts from a fresh window whose pre side already holds "Trace", then types one name
// and checks the list, the changed flag and the message shown, if any. For example, "  Timing  "
// is trimmed to "Timing" and makes the list two long, while "trace" differs from "Trace" only in
// case and is refused with a prompt naming the PreCode side.
TEST(SnippetChoice, AddTakesATrimmedNewNameAndRefusesRepeatsAndNamesThatAreNoFileName) {
    struct Case {
        const char* name;
        std::string typed;
        bool added;
        // When this is empty, no message box may appear at all; otherwise exactly one prompt must
        // contain this text.
        std::string message;  // "" for none
    };
    const Case cases[] = {
        {"a new name, trimmed", "  Timing  ", true, ""},
        {"blanks only", "   ", false, ""},
        {"already chosen, other case", "trace", false, "trace already exists in PreCode"},
        {"a folder separator", "a/b", false, "cannot be a snippet"},
        {"a backslash", "a\\b", false, "cannot be a snippet"},
        {"dots up", "..", false, "cannot be a snippet"},
        {"a colon", "x:y", false, "cannot be a snippet"},
        {"a control character", "tab\there", false, "cannot be a snippet"},
        {"a wildcard", "all*", false, "cannot be a snippet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFixture f;
        f.Browse();
        f.ChooseSnippet(true, "Trace");
        // Both are reset after "Trace" is chosen, so the flag and the prompts seen below come only
        // from the second choice.
        f.t.program.state.ProjectChanged = false;
        f.t.fakes.messageBox.shown.clear();
        f.ChooseSnippet(true, c.typed);
        const auto& selected = f.w->PrePanel()->Selected();
        // A refused name leaves only "Trace", and an accepted one is appended after it.
        EXPECT_EQ(selected.size(), c.added ? 2u : 1u);
        if (c.added) {
            EXPECT_EQ(selected.back(), "Timing");
            EXPECT_EQ(f.w->PrePanel()->List()->count(), 2);
        }
        // The project counts as changed only when a name was really added, so blank or refused
        // input must leave the flag false.
        EXPECT_EQ(f.t.program.state.ProjectChanged, c.added);
        if (c.message.empty()) {
            EXPECT_TRUE(f.t.fakes.messageBox.shown.empty());
        } else {
            // ASSERT ends the case before shown[0] is read if no prompt, or more than one, was
            // shown.
            ASSERT_EQ(f.t.fakes.messageBox.shown.size(), 1u);
            EXPECT_NE(f.t.fakes.messageBox.shown[0].prompt.find(c.message), std::string::npos)
                << f.t.fakes.messageBox.shown[0].prompt;
        }
    }
}

// Add Code is enabled while either side has a snippet chosen, and each side's Edit button follows
// its own list.
TEST(SnippetChoice, BothSidesWorkAloneAndAddCodeNeedsOneOfThem) {
    ToolFixture f;
    f.Browse();
    auto* add = f.w->Button("cmdAddCode");
    // Right after Browse nothing is chosen on either side.
    EXPECT_FALSE(add->isEnabled());
    // Choosing on the post side alone enables Add Code and the post Edit button, while the pre
    // side stays empty and its Edit button stays disabled.
    f.ChooseSnippet(false, "Trace");
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(f.w->PrePanel()->Selected().empty());
    EXPECT_TRUE(f.w->PostPanel()->EditButton()->isEnabled());
    EXPECT_FALSE(f.w->PrePanel()->EditButton()->isEnabled());
    f.ChooseSnippet(true, "Trace");
    // Remove acts on the current row, so a row is made current on each side before its Remove is
    // clicked.
    f.w->PostPanel()->List()->setCurrentRow(0);
    QTest::mouseClick(f.w->PostPanel()->RemoveButton(), Qt::LeftButton);
    EXPECT_TRUE(add->isEnabled());  // pre code is still chosen
    f.w->PrePanel()->List()->setCurrentRow(0);
    QTest::mouseClick(f.w->PrePanel()->RemoveButton(), Qt::LeftButton);
    EXPECT_FALSE(add->isEnabled());
    // The snippet files stay.
    EXPECT_TRUE(std::filesystem::exists(apptest::DataFolder() + "PreCode/Trace.PreCode"));
}

// Snippet files are found by their suffix without regard to case, so "Alpha.postcode" counts,
// while the .txt file and a folder carrying the suffix do not; names are sorted without regard to
// case, next to the "Trace" that already exists.
TEST(SnippetChoice, TheAvailableSnippetsAreListedWithoutRegardToCase) {
    ToolFixture f;
    const std::string folder = apptest::DataFolder() + "PostCode/";
    for (const char* name : {"beta.PostCode", "Alpha.postcode", "gamma.PostCode", "not-a-snippet.txt"})
        testsupport::WriteBytes(folder + name, "x");
    // A directory named like a snippet must not be offered.
    std::filesystem::create_directories(folder + "folder.PostCode");
    // The folder is read again here; the files written above would not be listed otherwise.
    f.w->PostPanel()->RefreshAvailable();
    EXPECT_EQ(f.w->PostPanel()->Available(), (std::vector<std::string>{"Alpha", "beta", "gamma", "Trace"}));
    EXPECT_EQ(f.w->PostPanel()->Combo()->count(), 4);
    // These files are removed so that later tests see only the folder's usual contents.
    for (const char* name : {"beta.PostCode", "Alpha.postcode", "gamma.PostCode", "not-a-snippet.txt"})
        std::filesystem::remove(folder + name);
}

// Edit on a name that has no file yet opens an empty editor on the path that file would have.
// Saving writes CR LF line ends and one byte per character, and a character without such a byte is
// refused while the file is left as it was.
TEST(SnippetChoice, EditOpensTheSnippetInTheEditorWhichWritesWindowsLineEndsAndBytes) {
    ToolFixture f;
    f.ChooseSnippet(true, "Fresh");  // no file yet: the editor makes it
    auto* side = f.w->PrePanel();
    side->List()->setCurrentRow(0);
    QTest::mouseClick(side->EditButton(), Qt::LeftButton);
    // OpenEditor returns the editor that the Edit click opened, or null when none is open.
    quillet::toolwindow::SnippetEditor* editor = side->OpenEditor();
    ASSERT_NE(editor, nullptr);
    // The program state records which snippet is being edited.
    EXPECT_EQ(f.t.program.state.EditedSnippetName, "Fresh");
    const std::string path = apptest::DataFolder() + "PreCode/Fresh.PreCode";
    EXPECT_EQ(editor->Path(), path);
    EXPECT_TRUE(editor->Editor()->toPlainText().isEmpty());
    // The text mixes an accented letter, a no-break space and one inner line feed, and its last
    // line has no end.
    editor->Editor()->setPlainText(QString::fromUtf8("    WriteTraceLog \"~Procedure~ café\u00a0\", ~ProcStart~\n' two"));
    ASSERT_TRUE(editor->Save());
    // Traced: é is written as the byte E9, the no-break space as A0, the inner line feed as CR LF,
    // and a CR LF is added after the last line.
    EXPECT_EQ(testsupport::ReadBytes(path), "    WriteTraceLog \"~Procedure~ caf\xE9\xA0\", ~ProcStart~\r\n' two\r\n");
    // The saved file is offered at once, next to "Trace", with no call to refresh the list.
    EXPECT_EQ(side->Available().size(), 2u);  // the new snippet is offered at once
    // A character a Visual Basic file cannot hold is refused; the file stays.
    editor->Editor()->setPlainText(QString::fromUtf8("x = \"\u4e2d\""));
    // This character has no single byte, so Save returns false, shows a "cannot hold" prompt and
    // leaves the bytes written earlier unchanged.
    EXPECT_FALSE(editor->Save());
    EXPECT_NE(f.t.fakes.messageBox.shown.back().prompt.find("cannot hold"), std::string::npos);
    EXPECT_EQ(testsupport::ReadBytes(path), "    WriteTraceLog \"~Procedure~ caf\xE9\xA0\", ~ProcStart~\r\n' two\r\n");
    std::filesystem::remove(path);
    // Clearing the modified flag lets close proceed without asking about unsaved text.
    editor->Editor()->document()->setModified(false);
    editor->close();
}

// A snippet that is a symbolic link (to a file shared by a team, say) is written through the link,
// as the INI files are: the link stays, the file it leads to takes the text.
TEST(SnippetEditor, SavesThroughASymbolicLinkToTheSnippet) {
    ToolFixture f;
    testsupport::TempDir shared;
    const std::string target = shared.path() + "team/Shared.PreCode";
    testsupport::WriteBytes(target, "' old\r\n");
    const std::string link = apptest::DataFolder() + "PreCode/Shared.PreCode";
    // The snippet in the data folder is only a link to a file outside it.
    std::filesystem::create_symlink(target, link);
    f.ChooseSnippet(true, "Shared");
    auto* side = f.w->PrePanel();
    // The last row is the one that "Shared" was just added to, so Edit opens that snippet.
    side->List()->setCurrentRow(static_cast<int>(side->Selected().size()) - 1);
    QTest::mouseClick(side->EditButton(), Qt::LeftButton);
    ASSERT_NE(side->OpenEditor(), nullptr);
    // Reading follows the link, and the file's CR LF is shown as a plain line end.
    EXPECT_EQ(side->OpenEditor()->Editor()->toPlainText().toStdString(), "' old\n");
    side->OpenEditor()->Editor()->setPlainText("' new");
    ASSERT_TRUE(side->OpenEditor()->Save());
    // After Save the link is still a link with the same target, and only the target receives the
    // new text, with CR LF added.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), target);
    EXPECT_EQ(testsupport::ReadBytes(target), "' new\r\n");
    side->OpenEditor()->close();
    // The closed editor's queued events are run before the link is removed.
    apptest::ProcessEvents();
    std::filesystem::remove(link);
}

// The steps the help gives for a new snippet: type a new name, press Add, press Edit. The editor
// opens on the new name, whatever was selected before; Remove leaves a neighbour selected.
TEST(SnippetChoice, TypeANewNameAddAndEditStartsThatSnippet) {
    ToolFixture f;
    f.Browse();
    auto* side = f.w->PostPanel();
    f.ChooseSnippet(false, "Trace");
    // "Brand New" is added after "Trace", and Edit must open the newly added name rather than the
    // row that was current before.
    f.ChooseSnippet(false, "Brand New");
    ASSERT_TRUE(side->EditButton()->isEnabled());
    QTest::mouseClick(side->EditButton(), Qt::LeftButton);
    ASSERT_NE(side->OpenEditor(), nullptr);
    const std::string path = apptest::DataFolder() + "PostCode/Brand New.PostCode";
    EXPECT_EQ(side->OpenEditor()->Path(), path);
    // No file exists for the new name yet, so the editor starts empty.
    EXPECT_TRUE(side->OpenEditor()->Editor()->toPlainText().isEmpty());
    side->OpenEditor()->Editor()->setPlainText("    Debug.Print \"~Procedure~ done\"");
    ASSERT_TRUE(side->OpenEditor()->Save());
    EXPECT_EQ(testsupport::ReadBytes(path), "    Debug.Print \"~Procedure~ done\"\r\n");
    side->OpenEditor()->close();
    apptest::ProcessEvents();
    std::filesystem::remove(path);

    // Remove the new name: Trace is selected, and Edit opens it.
    QTest::mouseClick(side->RemoveButton(), Qt::LeftButton);
    // Removing the current row, "Brand New", leaves "Trace" as the only entry and makes it
    // current, so Edit opens "Trace" next.
    ASSERT_EQ(side->Selected(), std::vector<std::string>{"Trace"});
    QTest::mouseClick(side->EditButton(), Qt::LeftButton);
    ASSERT_NE(side->OpenEditor(), nullptr);
    EXPECT_EQ(side->OpenEditor()->Path(), apptest::DataFolder() + "PostCode/Trace.PostCode");
    side->OpenEditor()->close();
    // A selection read from a tool project starts with its first name selected.
    side->SetSelected({"One", "Two"});
    // The first row is made current, so Edit works on it without a click in the list.
    EXPECT_EQ(side->List()->currentRow(), 0);
}

// Every line is saved with its end, the last one too, so that Add Code puts the next snippet on a
// line of its own.
TEST(SnippetEditor, ShowsEveryLineEndingAsALineAndEndsEveryLineItSaves) {
    // Each case decodes stored bytes into the text shown and encodes that text back into the bytes
    // saved.
    struct Case {
        const char* name;
        std::string bytes;
        const char* shown;
        std::string saved;
    };
    // For example, "a\rb" holds a lone CR, which is shown as a line break and saved as
    // "a\r\nb\r\n"; empty input stays empty, with no line end added.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
        {"LF from a Linux editor", "a\nb", "a\nb", "a\r\nb\r\n"},
        {"a lone CR", "a\rb", "a\nb", "a\r\nb\r\n"},
        {"no final line end", "one line", "one line", "one line\r\n"},
        {"nothing", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions are static, so this runs without a window.
        EXPECT_EQ(quillet::toolwindow::SnippetEditor::DecodeSnippet(c.bytes).toStdString(), c.shown);
        std::string bytes;
        ASSERT_TRUE(quillet::toolwindow::SnippetEditor::EncodeSnippet(QString::fromUtf8(c.shown), bytes));
        EXPECT_EQ(bytes, c.saved);
    }
}

// ---- snippets kept in INI files by older versions ------------------------------------------------

TEST(LegacySnippets, MoveFromTheSettingsFileIntoFilesOnceWithoutOverwritingAFile) {
    // The move runs while the window loads inside the fixture, so the INI sections and the
    // existing file are set up in the callback, before the window exists.
    const std::string data = apptest::DataFolder();
    tovcore::clsTovcore& lib = tovcore::Global();
    std::string ini;
    ToolFixture f([&](apptest::TestProgram& t) {
        ini = t.program.state.IniFileName;
        // Each name tests one rule: Moved has no file yet, Edited already has a file with
        // different text, and "../Escape" would point outside the PreCode folder.
        lib.WriteIniSection("PreCode", "CodeType1=Moved\r\nCodeType2=Edited\r\nCodeType3=../Escape", ini);
        lib.WriteIniSection("Moved PreCode", "    Debug.Print \"moved\"", ini);
        lib.WriteIniSection("Edited PreCode", "    Debug.Print \"old\"", ini);
        lib.WriteIniSection("../Escape PreCode", "    Bad", ini);
        // This file exists before the move and holds text other than the section's.
        testsupport::WriteBytes(data + "PreCode/Edited.PreCode", "    Debug.Print \"edited by the user\"");
    });  // the window loads: the move happens
    // Moved gets the section's text byte for byte, while the existing Edited file keeps the user's
    // text.
    EXPECT_EQ(testsupport::ReadBytes(data + "PreCode/Moved.PreCode"), "    Debug.Print \"moved\"");
    EXPECT_EQ(testsupport::ReadBytes(data + "PreCode/Edited.PreCode"), "    Debug.Print \"edited by the user\"");
    // The "../" name gives no file outside PreCode.
    EXPECT_FALSE(std::filesystem::exists(data + "Escape.PreCode"));
    std::string body;
    lib.GetIniSection("PreCode", body, ini);
    // After the move the list no longer names any CodeType entry.
    EXPECT_TRUE(body.find("CodeType") == std::string::npos) << body;
    body.clear();
    lib.GetIniSection("Moved PreCode", body, ini);
    // The moved snippet's section is emptied, since its text now lives in a file.
    EXPECT_EQ(body, "");
    body.clear();
    lib.GetIniSection("Edited PreCode", body, ini);
    EXPECT_NE(body.find("old"), std::string::npos);  // kept: its file holds other text
    // The user's later edit survives the next load.
    testsupport::WriteBytes(data + "PreCode/Moved.PreCode", "    Debug.Print \"mine\"");
    // Loading runs again, and the Moved file written just above must keep its new text.
    f.w->InitializeProject();
    EXPECT_EQ(testsupport::ReadBytes(data + "PreCode/Moved.PreCode"), "    Debug.Print \"mine\"");
    for (const char* n : {"Moved", "Edited"}) std::filesystem::remove(data + "PreCode/" + n + ".PreCode");
}

// Opening an old .qlp project reads its PostCode list into the post side, moves section text into
// snippet files and empties that section in the project file.
TEST(LegacySnippets, AToolProjectKeepsItsSelectionAndGivesUpItsSnippetTexts) {
    apptest::FramedTool f;
    const std::string data = apptest::DataFolder();
    const std::string qlp = f.dir.path() + "Old.qlp";
    // The values are Closing, then closing (a repeat differing only in case), an empty value and
    // Late; only Closing is kept, and Late lies beyond the empty value.
    testsupport::WriteBytes(qlp, "[Quillet]\r\nProjectName=" + f.group +
                                     "\r\n\r\n[PostCode]\r\nCodeType1=Closing\r\nCodeType2=closing\r\nCodeType3=\r\n"
                                     "CodeType4=Late\r\n\r\n[Closing PostCode]\r\n    Debug.Print \"bye\"\r\n");
    // The open dialog returns this path when the menu command runs.
    f.t.fakes.dialogs.openResults.push_back(qlp);
    f.Click("mnuOpenProject");
    ASSERT_NE(f.Tool(), nullptr);
    // The list ends at the first empty value; a repeat is held once.
    EXPECT_EQ(f.Tool()->PostPanel()->Selected(), std::vector<std::string>{"Closing"});
    // The section text becomes the snippet file, with no line end added.
    EXPECT_EQ(testsupport::ReadBytes(data + "PostCode/Closing.PostCode"), "    Debug.Print \"bye\"");
    std::string body;
    tovcore::Global().GetIniSection("Closing PostCode", body, qlp);
    // The section is emptied in the .qlp file itself.
    EXPECT_EQ(body, "");
    std::filesystem::remove(data + "PostCode/Closing.PostCode");
}

}  // namespace

namespace {

// Each case gives a different answer to the save prompt that closing the program raises for an
// editor with unsaved text.
TEST(SnippetChoice, ClosingTheProgramAsksAboutAnEditedSnippetFirst) {
    struct Case {
        const char* name;
        std::int32_t answer;
        bool closes, written;
    };
    // Yes closes the program and writes the file, No closes it without a file, and Cancel keeps
    // the program open and writes nothing.
    for (const Case c : {Case{"Yes saves it", quillet::kYes, true, true}, Case{"No drops it", quillet::kNo, true, false},
                         Case{"Cancel keeps the program", quillet::kCancel, false, false}}) {
        SCOPED_TRACE(c.name);
        apptest::FramedTool f;
        f.NewProjectOnGroup(f.dir.path() + "Edit.qlp");
        // The project is saved both before and after the name is added, so the project itself has
        // no unsaved changes when Unload runs.
        f.Click("mnuSaveProject");
        auto* side = f.Tool()->PostPanel();
        side->Combo()->setEditText("Unsaved");
        QTest::mouseClick(side->AddButton(), Qt::LeftButton);
        f.Click("mnuSaveProject");
        side->List()->setCurrentRow(0);
        QTest::mouseClick(side->EditButton(), Qt::LeftButton);
        ASSERT_NE(side->OpenEditor(), nullptr);
        side->OpenEditor()->Editor()->insertPlainText("    Debug.Print \"typed\"");  // as typed: a change
        const std::string path = apptest::DataFolder() + "PostCode/Unsaved.PostCode";
        // The message box answers the next question with this value.
        f.t.fakes.messageBox.answers = {c.answer};
        // Unload returns whether the program actually closes.
        EXPECT_EQ(f.frame->Unload(), c.closes);
        apptest::ProcessEvents();
        // The last prompt asks about the snippet file by its full file name.
        EXPECT_EQ(f.t.fakes.messageBox.shown.back().prompt, "Save the changes to Unsaved.PostCode?");
        EXPECT_EQ(std::filesystem::exists(path), c.written);
        if (c.written) {
            EXPECT_EQ(testsupport::ReadBytes(path), "    Debug.Print \"typed\"\r\n");
        }
        std::filesystem::remove(path);
        // After Cancel the editor is still open with changed text; clearing the flag stops a later
        // close from asking again.
        if (!c.closes) side->OpenEditor()->Editor()->document()->setModified(false);
    }
}

}  // namespace

namespace {

// The editor is a window named for what it is, and Escape closes it as its Close button does:
// unsaved text is asked about first, and Cancel keeps it open.
TEST(SnippetEditorKeys, EscapeClosesTheEditorAskingAboutUnsavedText) {
    apptest::ToolFixture f;
    // The tool window is shown so the editor opened from it can become the active window.
    f.w->show();
    auto* side = f.w->PrePanel();
    side->Combo()->setEditText("Keys");
    QTest::mouseClick(side->AddButton(), Qt::LeftButton);
    QTest::mouseClick(side->EditButton(), Qt::LeftButton);
    // A QPointer turns null once the editor is deleted, which lets the test tell whether Escape
    // closed it.
    QPointer<quillet::toolwindow::SnippetEditor> editor = side->OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->show();
    // The title joins the file name with "Snippet Editor", and the accessible name is the same
    // text.
    EXPECT_EQ(editor->windowTitle(), "Keys.PreCode - Snippet Editor");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(editor.data())->text(QAccessible::Name),
              "Keys.PreCode - Snippet Editor");
    editor->activateWindow();
    // Key clicks are sent only after the editor has really become the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.data()));
    apptest::ProcessEvents();
    // The typed text leaves the editor with unsaved changes, so Escape has to ask.
    editor->Editor()->insertPlainText("    Debug.Print 1");
    f.t.fakes.messageBox.answers = {quillet::kCancel};
    // The first Escape gets Cancel, so the editor must stay open.
    QTest::keyClick(editor->Editor(), Qt::Key_Escape);
    apptest::ProcessEvents();
    ASSERT_FALSE(editor.isNull()) << "Cancel keeps the editor";
    EXPECT_EQ(f.t.fakes.messageBox.shown.back().prompt, "Save the changes to Keys.PreCode?");
    f.t.fakes.messageBox.answers = {quillet::kNo};
    // The second Escape gets No, which closes and deletes the editor without saving.
    QTest::keyClick(editor->Editor(), Qt::Key_Escape);
    apptest::ProcessEvents();
    EXPECT_TRUE(editor.isNull()) << "No closes it";
    // Since nothing was saved and No was chosen, the snippet file was never made.
    EXPECT_FALSE(std::filesystem::exists(apptest::DataFolder() + "PreCode/Keys.PreCode"));
}

}  // namespace
