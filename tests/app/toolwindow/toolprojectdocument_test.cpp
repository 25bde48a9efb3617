// The tool project document without a window: what it writes and reads back, what a failed save
// leaves, and that its file and change flag are the program's, so that a change made elsewhere
// (the frame's Save As, a colour) is one it saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/Program.h"
#include "app/forms/FormServices.h"
#include "app/toolwindow/ToolHost.h"
#include "app/toolwindow/ToolProjectDocument.h"
#include "tests/app/support/AppTestEnv.h"
#include "tests/support/testsupport.h"

namespace {

using quillet::toolwindow::ToolProjectDocument;
using testsupport::CrLf;

bool Holds(const std::string& text, const std::string& line) { return text.find(line + "\r\n") != std::string::npos; }

struct NoRestart : quillet::toolwindow::ToolHostOwner {
    void RestartLogs() override {}
};

// A program, the host the document moves old snippets through, and a folder with a Visual Basic
// project in "Calc/".
struct DocumentFixture {
    apptest::TestProgram t;
    NoRestart owner;
    quillet::toolwindow::ToolHost host{t.program, owner};
    testsupport::TempDir dir;
    std::string calc = dir.path() + "Calc/Calc.vbp";

    DocumentFixture() {
        testsupport::WriteBytes(calc, CrLf({"Type=Exe", "Module=modCalc; modCalc.bas"}));
        testsupport::WriteBytes(dir.path() + "Calc/modCalc.bas", CrLf({"Attribute VB_Name = \"modCalc\""}));
    }
    ToolProjectDocument Document() { return ToolProjectDocument(t.program.state, host, host); }
};

// Saved and opened again by a document of its own: the project as the file named it, the program's
// line-numbering choices and both selections.
TEST(ToolProjectDocument, WhatASaveWritesIsWhatTheNextOpenReads) {
    struct Case {
        const char* name;
        std::string listed;   // the file's ProjectName ("" for a new tool project made for Calc.vbp)
        std::string written;  // what the save writes back
    };
    DocumentFixture f;
    const Case cases[] = {
        {"relative, as written on Linux", "Calc/Calc.vbp", "Calc/Calc.vbp"},
        {"relative, as written on Windows in another case", "calc\\CALC.VBP", "calc\\CALC.VBP"},
        {"absolute", f.calc, f.calc},
        {"a new tool project for the project", "", f.calc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = f.dir.path() + "Calc.qlp";
        testsupport::WriteBytes(file, c.listed.empty() ? "" : CrLf({"[Quillet]", "ProjectName=" + c.listed}));
        f.t.program.state.LineIncrementIndex = 9;
        f.t.program.state.ResequenceIndex = 2;
        {
            ToolProjectDocument d = f.Document();
            d.Open(file);
            const std::string shown = d.ReadProjectName(c.listed.empty() ? f.calc : "");
            EXPECT_EQ(shown, f.calc);
            d.MarkChanged();
            std::string failure;
            ASSERT_TRUE(d.Save(shown, {"Trace"}, {"Closing", "Trace"}, &failure)) << failure;
            EXPECT_FALSE(d.Changed());
        }
        const std::string text = testsupport::ReadBytes(file);
        EXPECT_TRUE(Holds(text, "ProjectName=" + c.written)) << text;

        f.t.program.state.LineIncrementIndex = f.t.program.state.ResequenceIndex = 0;
        ToolProjectDocument again = f.Document();
        again.Open(file);
        EXPECT_EQ(again.ReadSelection(quillet::toolwindow::SnippetKind::Pre), std::vector<std::string>{"Trace"});
        EXPECT_EQ(again.ReadSelection(quillet::toolwindow::SnippetKind::Post),
                  (std::vector<std::string>{"Closing", "Trace"}));
        const quillet::toolwindow::ToolProject read = again.Read();
        EXPECT_EQ(read.LineIncrementIndex, 9);
        EXPECT_EQ(read.ResequenceIndex, 2);
        EXPECT_EQ(again.ReadProjectName(), f.calc);
        // Saved again unchanged in the window: the name stays as the file gives it.
        again.MarkChanged();
        ASSERT_TRUE(again.Save(f.calc, {}, {}, nullptr));
        EXPECT_TRUE(Holds(testsupport::ReadBytes(file), "ProjectName=" + c.written));
        again.Close();
    }
}

// A save the file does not take changes nothing the document holds: the change stays to be saved,
// and the file still names the project as it did, so once the file may be written and the window
// shows that project again, it goes in under the name the file gave it.
TEST(ToolProjectDocument, AFailedSaveKeepsTheChangeAndTheNameAsTheFileGaveIt) {
    DocumentFixture f;
    const std::string file = f.dir.path() + "Calc.qlp";
    const std::string before = CrLf({"[Quillet]", "ProjectName=calc\\CALC.VBP"});
    testsupport::WriteBytes(file, before);
    ToolProjectDocument d = f.Document();
    d.Open(file);
    const std::string shown = d.ReadProjectName();
    const std::string read = testsupport::ReadBytes(file);  // the reads write missing keys back
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    d.MarkChanged();
    std::string failure;
    EXPECT_FALSE(d.Save(f.dir.path() + "Other/Other.vbp", {"Trace"}, {}, &failure));
    EXPECT_EQ(testsupport::ReadBytes(file), read);
    EXPECT_TRUE(d.Changed());
    EXPECT_TRUE(d.NeedsSaving());
    EXPECT_NE(failure.find("could not be saved - " + file), std::string::npos) << failure;
    EXPECT_NE(failure.find("is read-only: make it writable"), std::string::npos) << failure;

    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(d.Save(shown, {"Trace"}, {}, &failure)) << failure;
    const std::string text = testsupport::ReadBytes(file);
    EXPECT_TRUE(Holds(text, "ProjectName=calc\\CALC.VBP")) << text;
    EXPECT_TRUE(Holds(text, "CodeType1=Trace")) << text;
    EXPECT_FALSE(d.Changed());
}

// The document keeps no copy of the file's name or the change flag: the frame's Save As names the
// file, a colour choice marks the change, and the document saves them; once it closes, the program
// has no tool project to save into.
TEST(ToolProjectDocument, ItsFileAndChangeAreTheProgramsOwn) {
    DocumentFixture f;
    quillet::ProgramState& s = f.t.program.state;
    ToolProjectDocument d = f.Document();
    EXPECT_FALSE(d.NeedsSaving());
    d.MarkChanged();
    EXPECT_TRUE(s.ProjectChanged);
    EXPECT_FALSE(d.NeedsSaving());  // no file to write into

    const std::string file = f.dir.path() + "Named.qlp";
    s.ProjectFileName = file;  // as Save As names it
    EXPECT_EQ(d.FileName(), file);
    EXPECT_TRUE(d.NeedsSaving());
    ASSERT_TRUE(d.Save(f.calc, {}, {}, nullptr));
    EXPECT_FALSE(s.ProjectChanged);
    EXPECT_TRUE(Holds(testsupport::ReadBytes(file), "ProjectName=" + f.calc));

    f.t.fakes.dialogs.colorResults.push_back(0x00FF00);
    quillet::SelectColor(f.t.program, nullptr, "Form", 0);
    EXPECT_TRUE(d.Changed());

    d.Open(file);
    EXPECT_FALSE(s.ProjectChanged);
    d.MarkChanged();
    d.Close();
    EXPECT_EQ(s.ProjectFileName, "");
    EXPECT_FALSE(s.ProjectChanged);
    EXPECT_FALSE(d.Exists());
}

}  // namespace
