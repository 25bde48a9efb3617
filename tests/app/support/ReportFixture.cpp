/*
 * Builds the report fixture. WriteReportGroup writes a group file, two project files and three
 * source files under a folder. ReportProject loads that group from its own temporary folder and
 * builds the definition reports, and MatchProcedures is a separate later step.
 */
#include "tests/app/support/ReportFixture.h"

#include <stdexcept>

#include "engine/loader.h"
#include "reports/xref.h"

namespace apptest {

using testsupport::CrLf;
using testsupport::Lf;
using testsupport::WriteBytes;

std::string WriteReportGroup(const std::string& folder) {
    // Plain concatenation, so `folder` must end in a separator: "/tmp/x/" and "App/App.vbp" give
    // "/tmp/x/App/App.vbp".
    auto file = [&folder](const std::string& relative) { return folder + relative; };
    // The group names its projects with backslash paths, while the files themselves are written
    // with forward slashes.
    WriteBytes(file("G.vbg"), CrLf({"VBGROUP 5.0", "StartupProject=App\\App.vbp", "Project=Lib\\Sub\\Lib.vbp"}));
    WriteBytes(file("App/App.vbp"), CrLf({"Type=Exe", "Module=Main; Main.bas", "Form=Form1.frm"}));
    WriteBytes(file("App/Main.bas"), CrLf({"Attribute VB_Name = \"Main\"",
                                               "Public gUsed As Long",    // 1
                                               "Public gUnused As String",  // 2
                                               "Public Sub Start()",      // 3
                                               "    gUsed = 1",           // 4
                                               "    Helper 2",            // 5
                                               "End Sub"}));              // 6
    WriteBytes(file("App/Form1.frm"), CrLf({"VERSION 5.00",
                                                "Begin VB.Form Form1",
                                                "   Caption         =   \"Form1\"",
                                                "End",
                                                "Attribute VB_Name = \"Form1\"",
                                                "Attribute VB_GlobalNameSpace = False",
                                                "Option Explicit",                // 1
                                                "Private mCount As Integer",      // 2
                                                "Private Sub Form_Load()",        // 3
                                                "    mCount = 0",                 // 4
                                                "    Start",                      // 5
                                                "End Sub"}));                     // 6
    WriteBytes(file("Lib/Sub/Lib.vbp"), CrLf({"Type=Exe", "Module=Util; Util.bas"}));
    // Util.bas alone is joined with LF, so the loader meets both line-end styles in one group.
    WriteBytes(file("Lib/Sub/Util.bas"), Lf({"Attribute VB_Name = \"Util\"",
                                                 "Public Sub Helper(ByVal n As Long)",  // 1
                                                 "    Dim lost As Integer",            // 2
                                                 "End Sub",                            // 3
                                                 "Sub Caller()",                       // 4
                                                 "    Helper 1",                       // 5
                                                 "End Sub"}));                         // 6
    return folder + "G.vbg";
}

ReportProject::ReportProject() {
    // dir is declared before state and reports, so the folder exists when the body writes into it.
    // A load that fails throws, so no test runs on a half-loaded project.
    if (!engine::LoadProject(state, WriteReportGroup(dir.path()), "", host, host, false).loaded)
        throw std::runtime_error("the fixture project did not load");
    // The reports are built with the fixed stamp held by the fixture rather than one made at run
    // time.
    reports::CreateDefinitionReports(state.model, reports, host, stamp);
}

void ReportProject::MatchProcedures() {
    reports::XrefOptions options;
    // Search logging is turned off; the other options keep their defaults.
    options.logSearches = false;
    reports::MatchProcedures(state, host, options);
}

}  // namespace apptest
