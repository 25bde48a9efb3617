// The form services: the list of loaded windows, window places in the settings file, the colour
// dialog, the close question, and the lenient settings readers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <tovcore/clsTovcore.h>
#include <tovcore/controls.h>

#include "app/core/Settings.h"
#include "app/forms/FormServices.h"
#include "app/services/QtServices.h"
#include "tests/app/support/AppTestEnv.h"
#include "tests/support/testsupport.h"

namespace {

using namespace quillet;
namespace ui = tovcore::ui;

// A window that can be told to refuse its unload.
class TestForm : public ui::Form {
public:
    // Registers the form in program.forms as it is built, and the destructor removes it, so the
    // loaded-window list follows each form's lifetime. The FormQueryUnload handler sets cancel to
    // 1 while refuse is true.
    TestForm(Program& program, const QString& name, const QString& tag) : ui::Form(name), program_(program) {
        SetTag(tag);
        program_.forms.Add(this);
        // The handler reads refuse when the query arrives, not when it is connected, so a test may
        // set refuse after building the form. Using this as the context object ties the connection
        // to the form's life.
        connect(this, &ui::Form::FormQueryUnload, this, [this](int& cancel, int) { cancel = refuse ? 1 : 0; });
    }
    ~TestForm() override { program_.forms.Remove(this); }
    bool refuse = false;

private:
    // Held by reference, so the Program must outlive the form, because the destructor removes the
    // form from program.forms.
    Program& program_;
};

// "FRMHELP" is not found while "frmHelp" is, so the tag lookup is case-sensitive. List returns
// forms in the order they were added.
TEST(LoadedWindows, AreListedInLoadOrderAndFoundByExactTag) {
    apptest::TestProgram t;
    auto* a = new TestForm(t.program, "frmBackGround", "frmBackGround");
    auto* b = new TestForm(t.program, "frmHelp", "frmHelp");
    std::vector<ui::Form*> expected{a, b};
    EXPECT_EQ(t.program.forms.List(), expected);
    EXPECT_TRUE(IsFormLoaded(t.program, "frmHelp"));
    EXPECT_FALSE(IsFormLoaded(t.program, "FRMHELP"));
    // Deleting b runs ~TestForm, which removes it from the list, so the lookup below fails.
    delete b;
    EXPECT_FALSE(IsFormLoaded(t.program, "frmHelp"));
    delete a;
}

// frame and help share the tag "shared", yet help is unloaded and frame is kept, so the kept
// window is chosen by pointer, not by tag.
TEST(LoadedWindows, UnloadAllFormsKeepsTheGivenWindowAndTheOnesThatRefuse) {
    apptest::TestProgram t;
    auto* frame = new TestForm(t.program, "frmBackGround", "shared");
    // A QPointer turns null once its form is destroyed, so the test can see which forms were
    // unloaded without touching freed memory.
    QPointer<TestForm> help = new TestForm(t.program, "frmHelp", "shared");
    QPointer<TestForm> stubborn = new TestForm(t.program, "frmView", "frmView");
    stubborn->refuse = true;
    QPointer<TestForm> about = new TestForm(t.program, "frmAbout", "frmAbout");

    UnloadAllForms(t.program, frame);
    // Deletions queued by the unload run only when events are processed, so the null checks below
    // must come after this call.
    apptest::ProcessEvents();

    EXPECT_TRUE(t.program.forms.Contains(frame));
    EXPECT_TRUE(help.isNull());
    EXPECT_TRUE(about.isNull());
    ASSERT_FALSE(stubborn.isNull());
    EXPECT_TRUE(t.program.forms.Contains(stubborn));
    // stubborn refused its unload and frame was spared, so the test deletes both itself.
    delete stubborn.data();
    delete frame;
}

// ---- window places ---------------------------------------------------------------------------

struct PlaceCase {
    // A null string means that key is not written at all. When moved is false, the four expect
    // fields are ignored and the form's starting place is checked instead.
    const char* name;
    const char* top;
    const char* left;
    const char* height;
    const char* width;
    bool moved;
    int expectLeft, expectTop, expectWidth, expectHeight;
};

// Gives gtest the case name for failure output instead of a dump of the struct's bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// The primary screen's available area in twips.
QSize ScreenTwips() {
    // Makes sure the application exists before the primary screen is asked for. This function runs
    // while the parameter list is built, which can be before any test body runs.
    apptest::App();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {ui::PixelsToTwips(area.width()), ui::PixelsToTwips(area.height())};
}

class WindowPlace : public ::testing::TestWithParam<PlaceCase> {};

// The form starts at left 1500, top 1200, width 6000, height 4500. The "moved" cases expect
// RestoreFormPosition to change that, and the others expect it to stay as it is.
TEST_P(WindowPlace, IsRestoredFromTheSettingsFileOnlyWhenAWidthIsStored) {
    const PlaceCase& c = GetParam();
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    ui::Form form("frmHelp");
    form.Move(1500, 1200, 6000, 4500);
    auto& lib = tovcore::Global();
    // Writes the frmHelp section empty first, so only the keys this case supplies are present.
    lib.WriteIniSection("frmHelp", "", ini);
    if (c.top) lib.WriteIniString("frmHelp", "Top", c.top, ini);
    if (c.left) lib.WriteIniString("frmHelp", "Left", c.left, ini);
    if (c.height) lib.WriteIniString("frmHelp", "Height", c.height, ini);
    if (c.width) lib.WriteIniString("frmHelp", "Width", c.width, ini);

    RestoreFormPosition(&form, ini);

    if (c.moved) {
        EXPECT_EQ(form.Left(), c.expectLeft);
        EXPECT_EQ(form.Top(), c.expectTop);
        EXPECT_EQ(form.Width(), c.expectWidth);
        EXPECT_EQ(form.Height(), c.expectHeight);
    } else {
        EXPECT_EQ(form.Left(), 1500);
        EXPECT_EQ(form.Top(), 1200);
        EXPECT_EQ(form.Width(), 6000);
        EXPECT_EQ(form.Height(), 4500);
    }
}

// Worked cases: for "FractionsRoundHalfToEven", left 451.5 becomes 452 and top 300.5 becomes 300.
// A 15-twip size grows to 1350. With a 7500-wide window, left -6300 leaves 1200 twips on screen
// and is kept, while -7200 leaves 300 and is moved to 0. With a height of 3000, top -2400 is kept
// and top -2700 is moved to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlace,
    ::testing::Values(PlaceCase{"NeverSaved", nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0},
                      PlaceCase{"Stored", "300", "450", "3000", "7500", true, 450, 300, 7500, 3000},
                      PlaceCase{"NegativeLeftAndTopApplied", "-600", "-900", "3000", "7500", true, -900, -600, 7500, 3000},
                      PlaceCase{"WidthZero", "300", "450", "3000", "0", false, 0, 0, 0, 0},
                      PlaceCase{"WidthNotANumber", "300", "450", "3000", "wide", false, 0, 0, 0, 0},
                      PlaceCase{"TopNotANumberKeepsTheWindowsTop", "high", "450", "3000", "7500", true, 450, 1200, 7500,
                                3000},
                      PlaceCase{"FractionsRoundHalfToEven", "300.5", "451.5", "3000", "7500", true, 452, 300, 7500,
                                3000},
                      PlaceCase{"SizeLargerThanTheScreenIsFitted", "0", "0", "2000000000", "2000000000", true, 0, 0,
                                ScreenTwips().width(), ScreenTwips().height()},
                      PlaceCase{"TinySizeIsMadeUsable", "0", "0", "15", "15", true, 0, 0, 1350, 1350},
                      // A place off every screen (one since removed) comes back onto the screen.
                      PlaceCase{"OffEveryScreenAboveAndLeftComesBack", "-300000", "-300000", "3000", "7500", true, 0,
                                0, 7500, 3000},
                      PlaceCase{"OffEveryScreenBelowAndRightComesBack", "900000", "900000", "3000", "7500", true,
                                ScreenTwips().width() - 7500, ScreenTwips().height() - 3000, 7500, 3000},
                      PlaceCase{"AGripOnTheScreenIsReachableAndStays", "-2400", "-6300", "3000", "7500", true, -6300,
                                -2400, 7500, 3000},
                      PlaceCase{"LessThanAGripComesBack", "-2700", "-7200", "3000", "7500", true, 0, 0, 7500, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the normal size and then maximises. WriteFormPosition must store the normal Width and
// Height rather than the maximised ones, together with WindowState 2 and Visible True.
TEST(WindowPlace, IsWrittenFromTheNormalPlaceWhileMaximised) {
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    ui::Form form("frmHelp");
    form.show();
    form.Move(1500, 1200, 6000, 4500);
    // Lets the shown window take its geometry before Width and Height are read as the expected
    // normal size.
    apptest::ProcessEvents();
    const int width = form.Width(), height = form.Height();
    form.SetWindowState(2);
    apptest::ProcessEvents();

    WriteFormPosition(&form, ini);

    auto& lib = tovcore::Global();
    EXPECT_EQ(lib.GetIniString("frmHelp", "Width", "", ini), std::to_string(width));
    EXPECT_EQ(lib.GetIniString("frmHelp", "Height", "", ini), std::to_string(height));
    EXPECT_EQ(lib.GetIniString("frmHelp", "WindowState", "", ini), "2");
    EXPECT_EQ(lib.GetIniString("frmHelp", "Visible", "", ini), "True");
}

// ---- colour dialog and close question ----------------------------------------------------------

TEST(SelectColor, ConfirmedColourMarksTheProjectChangedAndCancelKeepsBoth) {
    apptest::TestProgram t;
    // Answers are queued in call order: the first call gets 0x123456, and the second gets nullopt,
    // which the fake treats as a cancel.
    t.fakes.dialogs.colorResults = {0x123456, std::nullopt};
    // The request title is built from the passed name ("Form" gives "Select Form Color"), and the
    // current colour is passed to the dialog as its starting value.
    EXPECT_EQ(SelectColor(t.program, nullptr, "Form", 32896), 0x123456);
    EXPECT_TRUE(t.program.state.ProjectChanged);
    ASSERT_EQ(t.fakes.dialogs.requests.size(), 1u);
    EXPECT_EQ(t.fakes.dialogs.requests[0].title, "Select Form Color");
    EXPECT_EQ(t.fakes.dialogs.requests[0].color, 32896);

    t.program.state.ProjectChanged = false;
    // After a cancel, the colour passed in comes back unchanged and ProjectChanged stays false.
    EXPECT_EQ(SelectColor(t.program, nullptr, "DisplayColor", 8454143), 8454143);
    EXPECT_FALSE(t.program.state.ProjectChanged);
}

// asked says whether a message box is expected, closes is the expected return value of
// AskSaveOnClose, and changedAfter is the expected ProjectChanged flag afterwards.
struct CloseCase {
    const char* name;
    bool changed;
    std::int32_t answer;
    bool asked;
    bool closes;
    bool changedAfter;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseQuestion : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseQuestion, DecidesWhetherTheWindowClosesAndWhatIsSaved) {
    const CloseCase& c = GetParam();
    apptest::TestProgram t;
    t.program.state.ProjectChanged = c.changed;
    t.fakes.messageBox.answers = {c.answer};
    EXPECT_EQ(AskSaveOnClose(t.program), c.closes);
    EXPECT_EQ(t.program.state.ProjectChanged, c.changedAfter);
    // The message box count is checked with ASSERT so that shown[0] is never read when nothing was
    // shown.
    ASSERT_EQ(t.fakes.messageBox.shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(t.fakes.messageBox.shown[0].prompt, "Do you want to save this project?");
        EXPECT_EQ(t.fakes.messageBox.shown[0].style, 35);
        EXPECT_EQ(t.fakes.messageBox.shown[0].title, tovcore::Global().GetVersion());
    }
}

// An unchanged project closes without a question. Yes closes and keeps the flag set, and No closes
// and clears it. Cancel and a dismissed box both keep the window open and the flag set.
INSTANTIATE_TEST_SUITE_P(Cases, CloseQuestion,
                         ::testing::Values(CloseCase{"Unchanged", false, kYes, false, true, false},
                                           CloseCase{"Yes", true, kYes, true, true, true},
                                           CloseCase{"No", true, kNo, true, true, false},
                                           CloseCase{"Cancel", true, kCancel, true, false, true},
                                           CloseCase{"Dismissed", true, kAnswerNone, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- settings readers ------------------------------------------------------------------------

TEST(SettingsReaders, TakeTheDefaultForValuesThatAreNoNumberOrBoolean) {
    struct Row {
        const char* text;
        std::optional<std::int32_t> number;
        std::optional<bool> boolean;
    };
    // Surrounding spaces are trimmed, fractions round half to even (2.5 gives 2, 3.5 gives 4), and
    // a whole number also reads as a boolean (0 is false). Hex, exponent and trailing-unit forms
    // are rejected, as is 99999999999, which exceeds int32.
    const Row rows[] = {
        {"12", 12, true},         {" 12 ", 12, true},       {"-3", -3, true},       {"0", 0, false},
        {"2.5", 2, true},         {"3.5", 4, true},         {"True", {}, true},     {"false", {}, false},
        {"", {}, {}},             {"abc", {}, {}},          {"12px", {}, {}},       {"0x10", {}, {}},
        {"1e3", {}, {}},          {"99999999999", {}, {}}, {".", {}, {}},          {"-", {}, {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ParseWholeNumber(r.text), r.number) << '"' << r.text << '"';
        EXPECT_EQ(ParseBoolean(r.text), r.boolean) << '"' << r.text << '"';
    }
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    WriteIniText("Quillet", "FormColor", "green", ini);
    EXPECT_EQ(ReadIniNumber("Quillet", "FormColor", 32896, ini), 32896);
    WriteIniText("Quillet", "CheckForUpdates", "sometimes", ini);
    // A value that is not a boolean yields whichever default is passed, as the two calls with
    // opposite defaults show.
    EXPECT_FALSE(ReadIniBool("Quillet", "CheckForUpdates", false, ini));
    EXPECT_TRUE(ReadIniBool("Quillet", "CheckForUpdates", true, ini));
}

// Every write replaces the file (a new inode); a read or write that changes nothing must not.
ino_t Inode(const std::string& file) {
    struct stat st {};
    // Returns 0 when stat fails, for example when the file does not exist.
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Comparing inodes detects a rewrite. A read, or a write of the same value under "formcolor" in a
// different case, must leave the file alone, so key matching is case-insensitive.
TEST(SettingsReaders, WriteTheFileOnlyWhenItsContentChanges) {
    apptest::TestProgram t;
    const std::string& ini = t.program.state.IniFileName;
    WriteIniText("Quillet", "FormColor", "255", ini);
    const ino_t before = Inode(ini);
    EXPECT_EQ(ReadIniText("Quillet", "FormColor", "32896", ini), "255");
    EXPECT_EQ(ReadIniText("Projects", "Project1", "", ini), "");
    WriteIniText("Quillet", "formcolor", "255", ini);
    EXPECT_EQ(Inode(ini), before);
    // Getting the "?" default back shows that the empty-default read did not create the key.
    EXPECT_EQ(tovcore::Global().GetIniString("Projects", "Project1", "?", ini), "?") << "the empty read left no key";

    // A missing key read with a default is written, as the engine does; a changed value is written.
    EXPECT_EQ(ReadIniText("Quillet", "DisplayColor", "8454143", ini), "8454143");
    std::string body;
    // Fills body with the raw text of the section, so the test can see that the default was stored
    // as a line.
    tovcore::Global().GetIniSection("Quillet", body, ini);
    EXPECT_NE(body.find("DisplayColor=8454143"), std::string::npos);
    WriteIniText("Quillet", "FormColor", "65280", ini);
    EXPECT_EQ(ReadIniText("Quillet", "FormColor", "", ini), "65280");
}

TEST(QtServicesHelpers, FiltersAndEditorCommandsAreSplitAsWritten) {
    // Pipe-separated name and pattern pairs become Qt filter syntax: the space before a pipe is
    // dropped, semicolons between patterns become spaces, and pairs are joined with ";;".
    EXPECT_EQ(QtFilter("Projects |*.qlp"), "Projects (*.qlp)");
    EXPECT_EQ(QtFilter("VB Project |*.vbp;*.vbg|All|*.*"), "VB Project (*.vbp *.vbg);;All (*.*)");
    using V = std::vector<std::string>;
    // The command is split on whitespace, with double quotes keeping a path that contains spaces
    // whole. The file is appended as one argument even when it contains spaces, and a blank
    // command gives an empty vector.
    EXPECT_EQ(EditorCommand("gedit", "/a b/x.log"), (V{"gedit", "/a b/x.log"}));
    EXPECT_EQ(EditorCommand("  code --wait ", "f"), (V{"code", "--wait", "f"}));
    EXPECT_EQ(EditorCommand("\"/opt/My Editor/ed\" -n", "f"), (V{"/opt/My Editor/ed", "-n", "f"}));
    EXPECT_EQ(EditorCommand("   ", "f"), V{});
}

}  // namespace
