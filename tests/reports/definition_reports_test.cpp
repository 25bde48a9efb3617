/*
 * Tests the definition reports: the per-file Definition report for modules, forms and classes, the
 * API report of Declare lines, the call that makes all four, and the stamp's date text. Records
 * are built by hand with Def and Declare, or loaded from a small project through
 * engine::LoadProject. Each report is written into a ReportBox through a FakeHost. Tests compare
 * the box's exact text and its formatting runs, given as start, length, colour and bold and
 * counted in characters. Cancel is simulated through the host, either by setting it before a
 * report starts or by triggering it when a given run-log line is logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "reports/definition_reports.h"
#include "engine/loader.h"
#include "engine/project.h"
#include "tests/engine/fake_host.h"
#include "tests/support/testsupport.h"

using namespace engine;
using enginetest::FakeHost;
using reports::CharCount;
using reports::ReportBox;
using reports::ReportFormatRun;

namespace {

// A fixed stamp keeps the header text the same on every run.
const reports::ReportStamp kStamp{"Jan 02, 2025 - 03:04:05 pm", "Version 1.0  Build 7  Freeware"};

std::string S(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
const std::string kCrLf = "\r\n";

// A file record for test records: each (file name, folder) once, kept for the whole run.
const clsFileInfo* FileRecord(const std::string& name, const std::string& folder = "/p/") {
    // A deque keeps earlier records in place as new ones are added, so the pointers handed out
    // stay valid; being static, each record outlives the test that made it.
    static std::deque<clsFileInfo> files;
    for (const clsFileInfo& f : files)
        if (f.fFilename == name && f.fLoadFolder == folder) return &f;
    clsFileInfo& f = files.emplace_back();
    f.fFilename = name;
    f.fProject = "P.vbp";
    f.fOffset = 1;
    f.fLoadFolder = folder;
    return &f;
}

// Each record made here is a Dim definition in /p/M.bas, and the line number string is parsed with
// std::stoi.
clsDefinitions Def(std::string variable, std::string defined, std::string proc, std::string lineNo, bool used) {
    clsDefinitions d;
    d.file = FileRecord("M.bas");
    d.Variable = std::move(variable);
    d.Defined = std::move(defined);
    d.ProcName = std::move(proc);
    d.LineNo = std::stoi(lineNo);
    d.Used = used;
    d.DefType = mask::kDefinition | mask::kDim;
    return d;
}

// The list as the loader leaves it: the report reads it from the last record to the first.
DefinitionList InReportOrder(DefinitionList l) {
    // Tests list the rows in the order they appear in the report and reverse them here to match
    // the loader's order.
    std::reverse(l.begin(), l.end());
    return l;
}

// Header of a module, form or class report: 469 characters.
const std::string kRule130 = S(130, '=') + kCrLf;
// The header's 469 characters are a 73-character stamp line with its blank line, then three
// 132-character lines: a rule, the column headings and a rule.
const std::string kDefinitionHeader = "\t\tJan 02, 2025 - 03:04:05 pm - Quillet Version 1.0  Build 7  Freeware\r\n\r\n" +
                                      kRule130 + S(8, ' ') + "Name" + S(66, ' ') + "Definition" + S(29, ' ') +
                                      S(5, ' ') + "Line No " + kCrLf + kRule130;

std::string FileHeading(int lead, const std::string& heading, int trail) {
    const std::string u = S(130, '_');
    // The lead and trail blanks pad the heading to 130 characters; for example, 56 + 16 + 58 = 130
    // for "/p/M.bas - P.vbp".
    return kCrLf + u + "\r\n\r\n" + S(lead, ' ') + heading + S(trail, ' ') + kCrLf + u + "\r\n\r\n";
}

TEST(DefinitionReport, GoldenTextAndRuns) {
    DefinitionList list = InReportOrder({
        Def("Counter", "Long", "_None_", "3", true),
        Def("Pt", "Type", "_None_", "4", true),
        Def("Pt.X", "Long", "_None_", "5", true),     // a member of the Type
        Def("Pt.Y", "", "_None_", "6", false),        // no type: Variant; unused: red
        Def("Total", "Double", "Compute", "10", true),
        Def(S(80, 'N'), S(45, 'T'), "Compute", "12", false),  // cut at both column ends
    });
    FakeHost host;
    ReportBox box;
    box.text = "the previous project's report";
    reports::CreateDefinitionReport(list, box, host, kStamp);

    // Each row is 132 characters with its CR LF. The name is padded with dots to column 78, the
    // type is padded to 39 characters, and the line number ends at column 125 and is followed by
    // five blanks. For example, "Counter   " is 10 characters plus 68 dots, giving 78. Members of
    // a Type are shown indented by two blanks without the Type's name. The 80-character name is
    // cut to 78 and the 45-character type is cut to 39. Module-level names follow a heading
    // holding only a TAB.
    const std::string expected =
        kDefinitionHeader + FileHeading(56, "/p/M.bas - P.vbp", 58) + "\r\n\t\r\n\r\n" +
        "Counter   " + S(68, '.') + "Long" + S(35, '.') + S(7, '.') + "3     " + kCrLf +
        "Pt   " + S(73, '.') + "Type" + S(35, '.') + S(7, '.') + "4     " + kCrLf +
        "  X   " + S(72, '.') + "Long" + S(35, '.') + S(7, '.') + "5     " + kCrLf +
        "  Y   " + S(72, '.') + "Variant" + S(32, '.') + S(7, '.') + "6     " + kCrLf +
        "\r\n\tCompute\r\n\r\n" +
        "Total   " + S(70, '.') + "Double" + S(33, '.') + S(6, '.') + "10     " + kCrLf +
        S(78, 'N') + S(39, 'T') + S(6, '.') + "12     " + kCrLf;
    EXPECT_EQ(box.text, expected);

    // The file heading's 402 characters come from three 130-character lines with their line
    // breaks, for example 2 + 130 + 4 + 130 + 2 + 130 + 4. Rows begin at 871 + 7 = 878, so Pt.Y,
    // the fourth row, starts at 878 + 3 × 132. The Compute heading starts at 878 + 4 × 132 = 1406
    // and is 14 characters long. Only unused rows get a run: red, not bold.
    const std::vector<ReportFormatRun> runs = {
        {0, 469, 0, true},       // header and column headings
        {469, 402, 0, true},     // file heading
        {871, 7, 0, true},       // module level: a TAB alone
        {878 + 3 * 132, 132, 255, false},  // Pt.Y
        {1406, 14, 0, true},     // Compute
        {1420 + 132, 132, 255, false},     // the long name
    };
    EXPECT_EQ(box.runs, runs);
    // After reversal, index 2 holds Pt.Y; the report writes Variant into the record whose type was
    // empty.
    EXPECT_EQ(list[2].Defined, "Variant");  // the record itself now says Variant
    EXPECT_EQ(host.runLog.front(), "Processing Definition Report for ");
    // The formatting line is logged once for each file, not once per row.
    EXPECT_EQ(std::count(host.runLog.begin(), host.runLog.end(), "Formatting Definition Report for M.bas"), 1);
}

TEST(DefinitionReport, FileHeadingsAreCentredOrStartTheLine) {
    const struct {
        int length;  // of the heading
        int lead;    // blanks before it
    } cases[] = {{16, 56}, {17, 55}, {127, 1}, {128, 0}, {129, 0}, {130, 0}, {180, 0}};
    for (const auto& c : cases) {
        clsDefinitions d = Def("x", "Long", "_None_", "2", true);
        // The folder's c.length - 15 letters plus two slashes, followed by the 13 characters of
        // "M.bas - P.vbp", make a heading of exactly c.length.
        d.file = FileRecord("M.bas", "/" + S(c.length - 15, 'f') + "/");  // "/.../" & "M.bas" & " - " & "P.vbp"
        const std::string heading = d.LoadFolder() + "M.bas - P.vbp";
        ASSERT_EQ(static_cast<int>(heading.size()), c.length);
        DefinitionList list = {d};
        FakeHost host;
        ReportBox box;
        reports::CreateDefinitionReport(list, box, host, kStamp);
        // A heading of 130 characters or more starts the line and is not cut; std::max keeps the
        // trail from going negative.
        const std::string line = S(c.lead, ' ') + heading + S(std::max(0, 130 - c.lead - c.length), ' ');
        EXPECT_NE(box.text.find("\r\n\r\n" + line + "\r\n"), std::string::npos) << c.length;
    }
}

// The name is stored in Windows-1252 but appears in the box as UTF-8.
TEST(DefinitionReport, NamesFromTheFilesAreDecodedAndCountedInCharacters) {
    DefinitionList list = {Def("Gr\xF6\xDF" "e", "Long", "_None_", "2", false)};  // Windows-1252
    FakeHost host;
    ReportBox box;
    reports::CreateDefinitionReport(list, box, host, kStamp);
    const std::string row = "Gr\xC3\xB6\xC3\x9F" "e   " + S(70, '.') + "Long" + S(35, '.') + S(7, '.') + "2     \r\n";
    ASSERT_TRUE(box.text.ends_with(row));
    // The row holds more bytes than characters, yet it still counts 132 characters, and its run is
    // placed by character count rather than by byte offset.
    EXPECT_EQ(CharCount(row), 132);
    EXPECT_EQ(box.runs.back(), (ReportFormatRun{CharCount(box.text) - 132, 132, 255, false}));
}

TEST(DefinitionReport, EmptyListGivesTheHeaderAlone) {
    DefinitionList list;
    FakeHost host;
    ReportBox box;
    box.text = "the previous project's report";
    box.runs = {{0, 3, 255, false}};
    reports::CreateDefinitionReport(list, box, host, kStamp);
    // The earlier text and runs are replaced, not added to.
    EXPECT_EQ(box.text, kDefinitionHeader);
    EXPECT_EQ(box.runs, (std::vector<ReportFormatRun>{{0, 469, 0, true}}));
}

TEST(DefinitionReport, CancelEndsTheReportWithALineSayingSo) {
    DefinitionList list = InReportOrder({Def("a", "Long", "_None_", "2", true), Def("b", "Long", "_None_", "3", true),
                                         Def("c", "Long", "_None_", "4", true)});
    FakeHost host;
    // Cancel is pressed on seeing the file's heading made: the first row is the last.
    host.cancelOnLog = "Formatting Definition Report for M.bas";
    ReportBox box;
    reports::CreateDefinitionReport(list, box, host, kStamp);
    // The closing line gets its own run, which is red and bold, unlike the red, non-bold runs of
    // unused rows.
    const std::string incomplete = "\r\n*** This report is incomplete: it was stopped by Cancel. ***\r\n";
    EXPECT_TRUE(box.text.ends_with("a   " + S(74, '.') + "Long" + S(35, '.') + S(7, '.') + "2     \r\n" + incomplete));
    EXPECT_EQ(box.runs.back(), (ReportFormatRun{CharCount(box.text) - CharCount(incomplete), CharCount(incomplete),
                                                255, true}));

    // With the flag set before it starts, the report is not made and its box is emptied.
    reports::CreateDefinitionReport(list, box, host, kStamp);
    EXPECT_TRUE(box.text.empty());
    EXPECT_TRUE(box.runs.empty());
}

// ---- API report --------------------------------------------------------------------------------

const std::string kRule85 = S(85, '=') + kCrLf;
// Unlike the Definition header, the API header has no leading tabs and uses 85-character rules.
const std::string kApiHeader = "Jan 02, 2025 - 03:04:05 pm - Quillet Version 1.0  Build 7  Freeware\r\n\r\n" + kRule85 +
                               "\tLine No \t\tDefinition\r\n" + kRule85;

// The Declare bits in DefType mark the record for the API report, and Line holds the statement
// text printed there.
clsDefinitions Declare(std::string line, std::string lineNo, bool used, std::string file = "M.bas") {
    clsDefinitions d = Def("F", "Long", "_None_", std::move(lineNo), used);
    d.DefType = mask::kDeclareBits | mask::kFunction | mask::kPrivate;
    d.Line = std::move(line);
    d.file = FileRecord(file);
    return d;
}

// A row is a TAB, then the line number padded with dots to 10 characters, then the statement cut
// into pieces of 200 characters. Each later piece goes on its own line after a TAB and 10 blanks.
// Records without Declare bits, or without statement text, are left out. Module files come before
// form files.
TEST(ApiReport, LongDeclareLinesInPiecesOf200) {
    ProjectModel model;
    const std::string line = S(200, 'a') + S(200, 'b') + S(50, 'c');
    model.ModuleDefinitions() = InReportOrder({
        Declare(line, "14", false),
        Def("NotADeclare", "Long", "_None_", "15", true),
        Declare("", "16", true),  // a Declare record without its text is left out
    });
    model.FormDefinitions() = {Declare("Private Declare Sub Beep Lib \"k\" ()", "9", true, "F.frm")};
    FakeHost host;
    ReportBox box;
    reports::CreateAPIReport(model, box, host, kStamp);

    // Each underline is as long as its heading, and both headings here are 16 characters; the
    // headings are not centred.
    const std::string u1 = S(16, '_'), u2 = S(16, '_');
    const std::string heading1 = kCrLf + u1 + "\r\n\r\n/p/M.bas - P.vbp\r\n" + u1 + "\r\n\r\n";
    const std::string row1 = "\t14........" + S(200, 'a') + "\r\n\t" + S(10, ' ') + S(200, 'b') + "\r\n\t" +
                             S(10, ' ') + S(50, 'c') + kCrLf;
    const std::string heading2 = kCrLf + u2 + "\r\n\r\n/p/F.frm - P.vbp\r\n" + u2 + "\r\n\r\n";
    const std::string row2 = "\t9.........Private Declare Sub Beep Lib \"k\" ()\r\n";
    EXPECT_EQ(box.text, kApiHeader + heading1 + row1 + heading2 + row2);

    const std::int32_t h = CharCount(kApiHeader), h1 = CharCount(heading1), r1 = CharCount(row1),
                       h2 = CharCount(heading2), r2 = CharCount(row2);
    // Unlike the Definition report, a used Declare row still gets a run, with colour 0 and not
    // bold, while the unused row is red.
    const std::vector<ReportFormatRun> runs = {
        {0, h, 0, true}, {h, h1, 0, true}, {h + h1, r1, 255, false}, {h + h1 + r1, h2, 0, true},
        {h + h1 + r1 + h2, r2, 0, false},
    };
    EXPECT_EQ(box.runs, runs);
}

TEST(ApiReport, ProjectWithoutDeclaresGivesTheHeaderAlone) {
    ProjectModel model;
    // A record without Declare bits gives no API row, so only the header remains.
    model.ModuleDefinitions() = {Def("x", "Long", "_None_", "2", false)};
    FakeHost host;
    ReportBox box;
    reports::CreateAPIReport(model, box, host, kStamp);
    EXPECT_EQ(box.text, kApiHeader);
    EXPECT_EQ(box.runs, (std::vector<ReportFormatRun>{{0, CharCount(kApiHeader), 0, true}}));
}

TEST(DefinitionReports, AllFourAndACancelledLoad) {
    ProjectModel model;
    model.ModuleDefinitions() = {Def("m", "Long", "_None_", "2", true), Declare("Declare Sub S Lib \"k\" ()", "3", true)};
    model.ClassDefinitions() = {Def("c", "Long", "_None_", "2", true)};
    FakeHost host;
    reports::DefinitionReports boxes;
    reports::CreateDefinitionReports(model, boxes, host, kStamp);
    // The Definition reports fill the module, form and class boxes, and the API report fills the
    // fourth; an empty form list leaves the header alone.
    EXPECT_NE(boxes.rtfModules.text.find("m   ..."), std::string::npos);
    EXPECT_EQ(boxes.rtfForms.text, kDefinitionHeader);
    EXPECT_NE(boxes.rtfClasses.text.find("c   ..."), std::string::npos);
    EXPECT_NE(boxes.rtfAPIs.text.find("\t3.........Declare Sub S"), std::string::npos);

    host.SetCancelRequested(true);
    reports::CreateDefinitionReports(model, boxes, host, kStamp);
    // Box looks a box up by tab number, and tabs 2 to 5 cover all four boxes.
    for (int tab = 2; tab <= 5; ++tab) EXPECT_TRUE(boxes.Box(tab)->text.empty()) << tab;
}

// Cancel during the reports of a load: the report it stops and every later one say that they are
// incomplete (a report not begun holds its header and that line); the earlier ones are whole.
TEST(DefinitionReports, ACancelMarksTheReportItStopsAndEveryLaterOne) {
    const std::string incomplete = "\r\n*** This report is incomplete: it was stopped by Cancel. ***\r\n";
    ProjectModel model;
    model.ModuleDefinitions() = {Def("m", "Long", "_None_", "2", true), Declare("Declare Sub S Lib \"k\" ()", "3", true)};
    model.FormDefinitions() = {Def("f", "Long", "_None_", "2", true)};
    model.FormDefinitions()[0].file = FileRecord("F.frm");
    model.ClassDefinitions() = InReportOrder({Def("c", "Long", "_None_", "2", true), Def("d", "Long", "_None_", "3", true)});
    for (clsDefinitions& d : model.ClassDefinitions()) d.file = FileRecord("C.cls");
    // The reports run in the order modules, forms, classes, then APIs. Cancelling at M.bas
    // therefore marks all four, and cancelling at C.cls leaves modules and forms whole.
    // CreateDefinitionReports returns true only when nothing was cut, which in these rows matches
    // the classes column.
    const struct {
        const char* cancelOn;  // the run-log line at which Cancel is pressed ("" never)
        bool modules, forms, classes;  // complete
    } rows[] = {
        {"", true, true, true},
        {"Formatting Definition Report for M.bas", false, false, false},
        {"Formatting Definition Report for C.cls", true, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cancelOn);
        FakeHost host;
        host.cancelOnLog = r.cancelOn;
        reports::DefinitionReports boxes;
        const bool complete = reports::CreateDefinitionReports(model, boxes, host, kStamp);
        EXPECT_EQ(complete, r.classes);
        // True when the box's text ends with the incomplete line.
        const auto ends = [&](const ReportBox& b) { return b.text.size() >= incomplete.size() &&
                                                           b.text.compare(b.text.size() - incomplete.size(), incomplete.size(), incomplete) == 0; };
        EXPECT_EQ(ends(boxes.rtfModules), !r.modules);
        EXPECT_EQ(ends(boxes.rtfForms), !r.forms);
        EXPECT_EQ(ends(boxes.rtfClasses), !r.classes);
        EXPECT_EQ(ends(boxes.rtfAPIs), !r.classes);
        if (r.forms) {
            EXPECT_NE(boxes.rtfForms.text.find("f   ..."), std::string::npos);
        }
        if (!r.modules) {
            EXPECT_EQ(boxes.rtfForms.text, kDefinitionHeader + incomplete);  // never begun
        }
        // The class records are reversed, so "c" is the first row, and "d" is never written.
        if (!r.classes && r.forms) {  // stopped after its first row
            EXPECT_NE(boxes.rtfClasses.text.find("c   ..."), std::string::npos);
            EXPECT_EQ(boxes.rtfClasses.text.find("d   ..."), std::string::npos);
        }
        if (!r.classes) {
            EXPECT_EQ(boxes.rtfAPIs.text, kApiHeader + incomplete);
            // The line that says so is red and bold.
            const ReportFormatRun last = boxes.rtfAPIs.runs.back();
            // The run starts right after the header and covers only the closing line.
            EXPECT_EQ(last, (ReportFormatRun{CharCount(kApiHeader), CharCount(incomplete), reports::kRunRed, true}));
        }
    }
}

TEST(ReportStamp, DateText) {
    const struct {
        int hour;
        const char* text;
    } cases[] = {{0, "Mar 07, 2024 - 12:05:09 am"}, {9, "Mar 07, 2024 - 09:05:09 am"},
                 {12, "Mar 07, 2024 - 12:05:09 pm"}, {23, "Mar 07, 2024 - 11:05:09 pm"}};
    for (const auto& c : cases) {
        // std::tm counts years from 1900 and months from zero. The text uses a 12-hour clock, so
        // hour 0 shows as 12 am and hour 12 as 12 pm.
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 2;
        t.tm_mday = 7;
        t.tm_hour = c.hour;
        t.tm_min = 5;
        t.tm_sec = 9;
        EXPECT_EQ(reports::ReportDateText(t), c.text);
    }
}

// The names of the red (unused) rows of a report, in report order.
std::vector<std::string> RedNames(const ReportBox& box) {
    std::vector<std::string> names;
    for (const ReportFormatRun& r : box.runs) {
        // Unused rows have red, non-bold runs; the red, bold run of the incomplete line is
        // skipped.
        if (r.Color != reports::kRunRed || r.Bold) continue;
        const std::string row = box.text.substr(static_cast<std::size_t>(r.Start), static_cast<std::size_t>(r.Length));
        // The name ends at the first three blanks, so a Type member keeps its two-blank indent, as
        // in "  Y".
        names.push_back(row.substr(0, row.find("   ")));
    }
    return names;
}

// A small project whose names are used in every way a statement can use them: the reports mark
// exactly the names that nothing uses.
TEST(DefinitionReports, RedRowsAreTheNamesNothingUses) {
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.file("P.vbp"), testsupport::CrLf({"Type=Exe", "Module=a; a.bas", "Module=b; b.bas",
                                                                  "Class=C; c.cls"}));
    testsupport::WriteBytes(dir.file("a.bas"), testsupport::CrLf({
        "Attribute VB_Name = \"a\"",
        "Private Const QS_MOUSE = &H6",                    // used by another declaration
        "Private Const QS_KEY = &H1",
        "Private Const QS_INPUT = (QS_MOUSE Or QS_KEY)",   // nothing uses it: red
        "Private mShadowed As Long",                       // only its locals' namesake is used: red
        "Private mInString As Long",                       // only in a string: red
        "Private mParam As Long",                          // only a parameter's namesake is used: red
        "Public gCount As Long",                           // used by the class
        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
        "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",  // red
        "Private Type PtType",
        "    X As Long",
        "    Y As Long",                                   // never after a dot: red
        "End Type",
        "Public Enum Kinds",
        "    [_First] = 0",
        "    Small",
        "    [_Count]",                                    // red
        "End Enum",
        "Public Sub Work(Optional ByVal k As Kinds = Small)",
        "    Dim cTransform As Object, okToLoad As Boolean, exporterGUID(15) As Byte",
        "    Dim d As Double:    d = (GetTickCount() - 1)",
        "    Dim pt As PtType, unused As Long",           // unused: red
        "    Dim mShadowed As Long",
        "    cTransform.ApplyTranslation 1, 2",
        "    If (okToLoad And QS_INPUT_READY) Then k = Kinds.[_First]",
        "    Debug.Print VarPtr(exporterGUID(0)); \"mInString\"",
        "    mShadowed = 1",
        "    With pt",
        "        .X = d",
        "    End With",
        "End Sub",
        "Private Sub Take(ByVal mParam As Long)",
        "    Debug.Print mParam",
        "End Sub",
    }));
    testsupport::WriteBytes(dir.file("b.bas"), testsupport::CrLf({
        "Attribute VB_Name = \"b\"",
        "Private fields As Collection",
        "Private Sub Fill()",
        "    fields.Add2",
        "End Sub",
    }));
    testsupport::WriteBytes(dir.file("c.cls"), testsupport::CrLf({
        "VERSION 1.0 CLASS", "BEGIN", "END", "Attribute VB_Name = \"C\"",
        "Public Function F() As Long",
        "    F = gCount",
        "End Function",
    }));
    FakeHost host;
    LoadedProject st;
    ASSERT_TRUE(engine::LoadProject(st, dir.path() + "P.vbp", "", host, host, false).loaded);
    reports::DefinitionReports boxes;
    reports::CreateDefinitionReports(st.model, boxes, host, kStamp);
    // The names appear in report order, which follows their order in a.bas.
    EXPECT_EQ(RedNames(boxes.rtfModules),
              (std::vector<std::string>{"QS_INPUT", "mShadowed", "mInString", "mParam", "  Y", "  [_Count]", "unused"}));
    // The class report has no red rows.
    EXPECT_EQ(RedNames(boxes.rtfClasses), std::vector<std::string>{});
    // The API report: the unused declaration is red.
    std::vector<std::string> apiRed;
    for (const ReportFormatRun& r : boxes.rtfAPIs.runs)
        if (r.Color == reports::kRunRed) apiRed.push_back(boxes.rtfAPIs.text.substr(static_cast<std::size_t>(r.Start), 40));
    ASSERT_EQ(apiRed.size(), 1u);
    EXPECT_NE(apiRed[0].find("Declare Sub Sleep"), std::string::npos);
}

}  // namespace
