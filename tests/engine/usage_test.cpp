/*
 * Checks how names are found as uses in source text and how loading a project marks each
 * definition Used. The lowest tests pass single statements or blocks of lines to UseReader::Read
 * and collect every NameUse its callback receives, writing a use after "." or "!" as ".Name" and
 * keeping parameter declarations apart. The higher tests write a .vbp and its modules into a
 * temporary directory, load it under both UsageSearch::Indexed and UsageSearch::Literal, and
 * compare each definition's Used flag, keyed by file and name, with the expected answer. Both
 * searches must give the same answers; UsageProject bundles that write, load and compare cycle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "bench/generator.h"
#include "engine/loader.h"
#include "engine/source.h"
#include "engine/usage.h"
#include "tests/engine/fake_host.h"
#include "tests/support/testsupport.h"

using namespace engine;
using enginetest::FakeHost;
using testsupport::CrLf;

namespace {

// Only presence is checked, so neither the order nor repeats of a name in the list affect the
// result.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names that one line of code uses, in order, as the reader reports them; a use after "." or
// "!" as ".Name".
std::vector<std::string> NamesUsedIn(std::string_view code) {
    // Filled in the order the reader's callback is called, so this order is the reader's own.
    std::vector<std::string> names;
    // The code is read as a block of one line, with 0 as the second argument, as every call in
    // these tests passes.
    UseReader::Read(std::vector<std::string>{std::string(code)}, 0, [&](const NameUse& u) {
        // A parameter's declaration reaches the callback as a NameUse with `parameter` set; it is
        // dropped here so that the list holds only uses, and the test gathers parameters in a
        // second pass.
        if (u.parameter) return;
        // emplace_back returns a reference to the new element, so the "." prefix is written first
        // and the name appended in place: a use of Count after "obj." becomes ".Count", a bare use
        // of x stays "x".
        std::string& name = names.emplace_back(u.member ? "." : "");
        name += u.name;
    });
    return names;
}

// Statements and the names they use: "uses" must be among them, "not" must not ("." marks a use
// after a dot); "parameters" are the parameters the statement declares, in order.
TEST(NamesUsedIn, StatementsAndTheNamesTheyUse) {
    // One statement and what the reader must and must not report for it.
    struct Case {
        const char* name;
        const char* code;
        // The field is named `not_` because `not` is an alternative token for "!" in C++ and
        // cannot be a name; `parameters` defaults to empty, so most rows give only the first two
        // lists.
        std::vector<std::string> uses, not_, parameters = {};
    } cases[] = {
        {"the name at the start, then a dot", "cTransform.ApplyTranslation x, y",
         {"cTransform", ".ApplyTranslation", "x", "y"}, {}},
        {"in parentheses after an opening parenthesis", "p = VarPtr(exporterGUID(0))", {"p", "VarPtr", "exporterGUID"}, {}},
        {"after a parenthesis, before a blank", "If (okToLoad And bReady) Then", {"okToLoad", "bReady"}, {}},
        {"the initialiser of another declaration", "Const QS_INPUT = (QS_MOUSE Or QS_KEY)", {"QS_MOUSE", "QS_KEY"},
         {"QS_INPUT"}},
        {"after a statement separator", "Dim d As Double:    d = (tmpTime - startTime)",
         {"Double", "d", "tmpTime", "startTime"}, {}},
        {"alone on its line", "fields.Add2", {"fields", ".Add2"}, {}},
        {"next to operators without blanks", "x=a+b*c&d", {"x", "a", "b", "c", "d"}, {}},
        {"a string is no use", "MsgBox \"total \" & nTotal", {"MsgBox", "nTotal"}, {"total"}},
        {"a comment is no use", "x = 1 ' counter", {"x"}, {"counter"}},
        {"Rem is no use", "x = 1: Rem counter", {"x"}, {"counter"}},
        {"ReDim uses its array", "ReDim Preserve arr(n)", {"arr", "n"}, {}},
        {"With uses its object, the members follow a dot", "With pt: .X = lTotal: End With", {"pt", ".X", "lTotal"}, {}},
        {"array bounds and the type after As", "Dim grid(1 To ROWS, COLS) As PtType", {"ROWS", "COLS", "PtType"},
         {"grid"}},
        {"a default value, not the parameters", "Private Sub F(Optional ByVal n As Long = DEFAULT_N, ByRef b() As Byte)",
         {"DEFAULT_N"}, {"F", "n", "b"}, {"n", "b"}},
        {"a default value named like its parameter", "Sub F(Optional ByVal n& = n)", {"n"}, {"F"}, {"n"}},
        {"ParamArray and type characters", "Function F$(s$, ParamArray rest())", {}, {"F", "s", "rest"}, {"s", "rest"}},
        {"every item of a declaration", "Private mA As Long, mB(LIMIT) As Long, WithEvents mC As Form1",
         {"LIMIT", "Form1"}, {"mA", "mB", "mC"}},
        {"bracketed names and type characters", "For i = Kinds.[_First] To [_Count] - 1: s$ = Padded$(n%): Next",
         {"i", "Kinds", "._First", "_Count", "s", "Padded", "n"}, {}},
        {"a label and a line number declare nothing", "Retry: x = 1", {"x"}, {"Retry"}},
        {"a line number", "000010 x = y", {"x", "y"}, {}},
        {"an API declaration, whose parameters belong to no body",
         "Private Declare Function GetTickCount Lib \"kernel32\" (ByVal ms As Long) As Long", {},
         {"GetTickCount", "ms", "kernel32"}},
        {"an event", "Public Event Changed(ByVal v As Long)", {}, {"Changed", "v"}},
        {"a procedure header", "Public Function Total(ByVal a As Long) As Currency", {"Currency"}, {"Total", "a"}, {"a"}},
        {"a property header", "Property Let Value(ByVal vNew As Variant)", {}, {"Value", "vNew"}, {"vNew"}},
        {"a Property Set header", "Friend Property Set Target(ByRef [obj] As Object)", {"Object"}, {"Target", "obj"},
         {"obj"}},
        {"a name after a dot, or a bang", "rs!Field = obj.Count", {"rs", ".Field", "obj", ".Count"}, {"Field", "Count"}},
    };
    // `uses` and `not_` are checked by membership only, so a row need not list every name the
    // statement uses, nor in order.
    for (const Case& c : cases) {
        const std::vector<std::string> names = NamesUsedIn(c.code);
        for (const std::string& n : c.uses) EXPECT_TRUE(Contains(names, n)) << c.name << ": " << n;
        for (const std::string& n : c.not_) EXPECT_FALSE(Contains(names, n)) << c.name << ": " << n;
        // Unlike the names, the parameters are compared as a whole list in order, so a missing,
        // extra or reordered parameter fails the row.
        std::vector<std::string> parameters;
        // A second read of the same statement keeps only the parameter declarations that
        // NamesUsedIn drops.
        UseReader::Read(std::vector<std::string>{c.code}, 0, [&](const NameUse& u) {
            if (u.parameter) parameters.emplace_back(u.name);
        });
        EXPECT_EQ(parameters, c.parameters) << c.name;
    }
}

// Statements over several lines: continued declarations, Type and Enum blocks, a comment continued.
TEST(UseReader, BlocksContinuationsAndLineNumbers) {
    // The number beside each line is its index, the value the reader reports in NameUse::line for
    // a use on it.
    const std::vector<std::string> lines = {
        "Private Type Pt",                       // 0
        "    X As Long",                         // 1
        "    Tag As String * TAG_LEN",           // 2
        "End Type",                              // 3
        "Public Enum Colors",                    // 4
        "    Red",                               // 5
        "    Pink = Red + 1",                    // 6
        "End Enum",                              // 7
        "Dim first As Long, _",                  // 8
        "    second(LIMIT) As Long",             // 9
        "x = 1 ' a comment _",                   // 10
        "    that goes on",                      // 11
        "y = first",                             // 12
    };
    std::vector<std::string> names;
    std::vector<LineIndex> at;
    // Here no use is dropped, parameters included, and the line of each use is recorded alongside
    // it, so at[i] is the line of names[i].
    UseReader::Read(lines, 0, [&](const NameUse& u) {
        names.push_back((u.member ? "." : "") + std::string(u.name));
        at.push_back(u.line);
    });
    // These are uses: a fixed-length string's size inside a Type, an Enum member's initialiser, an
    // array bound on a continuation line, and plain uses after the blocks.
    for (const char* n : {"TAG_LEN", "Red", "LIMIT", "x", "y", "first"}) EXPECT_TRUE(Contains(names, n)) << n;
    // Declared names are no uses, and neither are the words of index 11: the comment on index 10
    // ends in " _", which carries the comment on to the next line.
    for (const char* n : {"Pt", "X", "Tag", "Colors", "Pink", "second", "that", "goes", "comment"})
        EXPECT_FALSE(Contains(names, n)) << n;
    // Red is declared at index 5 and used at index 6; only the use is reported, so it appears
    // exactly once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Red"), 1);  // its declaration is no use
    // LIMIT is written on index 9, the continuation of the Dim that starts at index 8; the reader
    // reports the physical line of the use, not the first line of its statement.
    EXPECT_EQ(at[static_cast<std::size_t>(std::find(names.begin(), names.end(), "LIMIT") - names.begin())], 9);
}

// Writes a project, loads it with both searches and answers the Used flags by name.
struct UsageProject {
    // The project lives here: tests write P.vbp and its modules through dir.file, and Load reads
    // dir.path() + "P.vbp".
    testsupport::TempDir dir;
    // used[0] holds the Indexed search's answers and used[1] the Literal's; each key is
    // "file:name", where the name is the definition's Variable or, when that is empty,
    // DefinitionSearchName of it.
    std::map<std::string, bool> used[2];

    // With `literalToo`, the literal search must give the same answers (it reads every body line
    // for every name: keep such projects small).
    void Load(bool literalToo = true) {
        // Indexes `used` in step with the search loop: 0 for Indexed, 1 for Literal.
        int n = 0;
        for (auto search : {UsageSearch::Indexed, UsageSearch::Literal}) {
            // Skipping the Literal search copies the Indexed answers instead, so the comparison at
            // the end then holds without checking anything.
            if (search == UsageSearch::Literal && !literalToo) {
                used[1] = used[0];
                break;
            }
            FakeHost host;
            LoadedProject st;
            LoadOptions o;
            o.search = search;
            // An ASSERT in a void member returns from Load only; gtest records the failure, and
            // the maps stay as far as they were filled.
            ASSERT_TRUE(engine::LoadProject(st, dir.path() + "P.vbp", "", host, host, false, o).loaded);
            // Every definition of every file kind is recorded; should two definitions share a key,
            // the map keeps the flag of the last one written.
            for (FileKind kind : kAllKinds)
                for (const auto& d : st.model.Definitions(kind))
                    used[n][d.Filename() + ":" + (d.Variable.empty() ? DefinitionSearchName(d) : d.Variable)] = d.Used;
            ++n;
        }
        // The two maps must match in keys and flags alike, so neither search may report a
        // definition the other misses.
        EXPECT_EQ(used[0], used[1]);
    }
    // A missing key is reported but does not stop the test; operator[] then inserts it as false,
    // so Used answers false for it.
    bool Used(const std::string& key) {
        EXPECT_TRUE(used[0].count(key)) << key;
        return used[0][key];
    }
};

// A local counts as used only where its name is written as a use in the body of its own procedure,
// outside strings and comments, and not in the lines of its own declaration.
TEST(LocalUsage, InItsOwnProcedureOnlyAndNotInItsDeclaration) {
    UsageProject p;
    testsupport::WriteBytes(p.dir.file("P.vbp"), CrLf({"Type=Exe", "Module=a; a.bas"}));
    testsupport::WriteBytes(p.dir.file("a.bas"),
                            CrLf({
                                "Attribute VB_Name = \"a\"",
                                "Private Sub One()",
                                "    Dim onlyDeclared As Long, usedAtStart As Long",
                                "    Dim inString As Long, inOther As Long, inComment As Long",
                                "    usedAtStart = 1",
                                "    MsgBox \"a inString b\" ' inComment",
                                "End Sub",
                                "Private Sub Two()",
                                "    inOther = 2",
                                "End Sub",
                                "Public Property Get Value() As Long",
                                "    Dim v As Long",
                                "    Value = w",
                                "End Property",
                                "Public Property Let Value(ByVal x As Long)",
                                "    Dim w As Long",
                                "    Dim v2 As Long",
                                "    v2 = v",
                                "End Property",
                                "Private Sub Three()",
                                "    Dim first As Long, _",
                                "        second As Long, _",
                                "        third As Long",
                                "    first = third",
                                "    Dim bound As Long, arr(bound) As Long",
                                "    Dim d As Double:    d = 2",
                                "End Sub",
                            }));
    // Loaded under both searches, since literalToo defaults to true.
    p.Load();
    EXPECT_FALSE(p.Used("a.bas:onlyDeclared"));
    EXPECT_TRUE(p.Used("a.bas:usedAtStart"));
    EXPECT_FALSE(p.Used("a.bas:inString"));   // strings are no uses
    EXPECT_FALSE(p.Used("a.bas:inComment"));  // nor are comments
    EXPECT_FALSE(p.Used("a.bas:inOther"));    // a use in another procedure does not count
    // Two accessors of one name: each one's locals are checked in its own body only.
    EXPECT_FALSE(p.Used("a.bas:w"));
    // v is declared in Property Get; the use "v2 = v" lies in Property Let, so it is no use of v,
    // just as "Value = w" in Get is none of Let's w.
    EXPECT_FALSE(p.Used("a.bas:v"));
    EXPECT_TRUE(p.Used("a.bas:v2"));
    // The continuation lines of a declaration are part of it, not uses of its names.
    EXPECT_TRUE(p.Used("a.bas:first"));
    // second stands only on a continuation line of its own Dim, so it has no use at all, while
    // first and third are used on a later statement.
    EXPECT_FALSE(p.Used("a.bas:second"));
    EXPECT_TRUE(p.Used("a.bas:third"));
    // Array bounds in another item of the same declaration are uses; a use after ":" counts.
    EXPECT_TRUE(p.Used("a.bas:bound"));
    // The key of arr carries its bound, as the loaded definition names it; arr itself is never
    // used, though the bound in its declaration counts as a use of bound.
    EXPECT_FALSE(p.Used("a.bas:arr(bound)"));
    // d is used after the ":" that follows its own Dim on the same line.
    EXPECT_TRUE(p.Used("a.bas:d"));
}

// A procedure's parameters take the bare uses of their names in it, as its locals do: a module-level
// or public name of the same name is not used by them. Each row is a module of its own; `name` is
// the outer definition asked about.
TEST(ModuleAndPublicUsage, ParametersTakeTheUsesOfTheirNames) {
    // One module per row: its lines, without the VB_Name attribute that is added before them, the
    // outer definition asked about, and whether it must come out used.
    struct Case {
        const char* row;
        std::vector<std::string> module;
        const char* name;
        bool used;
    } cases[] = {
        {"ByVal", {"Private mName As Long", "Sub F(ByVal mName As Long)", "    x = mName", "End Sub"}, "mName", false},
        {"ByRef with a type character",
         {"Private mText As String", "Sub F(ByRef mText$)", "    Debug.Print mText$", "End Sub"}, "mText", false},
        {"an array", {"Private mBuf() As Byte", "Sub F(mBuf() As Byte)", "    mBuf(0) = 1", "End Sub"}, "mBuf()", false},
        {"ParamArray",
         {"Private mArgs As Variant", "Sub F(ParamArray mArgs())", "    x = UBound(mArgs)", "End Sub"}, "mArgs", false},
        {"Optional",
         {"Private mLimit As Long", "Function F(Optional mLimit As Long = 3) As Long", "    F = mLimit", "End Function"},
         "mLimit", false},
        {"a public name",
         {"Public gName As Long", "Sub F(ByVal gName As Long)", "    x = gName", "End Sub"}, "gName", false},
        {"a continued header",
         {"Private mName As Long", "Sub F(ByVal a As Long, _", "      ByVal mName As Long)", "    x = mName", "End Sub"},
         "mName", false},
        {"Property Let",
         {"Private mValue As Long", "Property Let Value(ByVal mValue As Long)", "    y = mValue", "End Property"},
         "mValue", false},
        {"Property Set",
         {"Private mTarget As Object", "Property Set Target(ByVal mTarget As Object)", "    Set y = mTarget",
          "End Property"},
         "mTarget", false},
        {"a default value names the outer name",
         {"Private Const DEFAULT_LIMIT = 5", "Sub F(Optional ByVal DEFAULT_LIMIT As Long = DEFAULT_LIMIT)",
          "    x = DEFAULT_LIMIT", "End Sub"},
         "DEFAULT_LIMIT", true},
        {"a use after a dot is no parameter's",
         {"Private mName As Long", "Sub F(ByVal mName As Long)", "    x = obj.mName", "End Sub"}, "mName", true},
        {"another procedure has no such parameter",
         {"Private mName As Long", "Sub F(ByVal mName As Long)", "    x = mName", "End Sub", "Sub G()",
          "    x = mName", "End Sub"},
         "mName", true},
        {"an API declaration's parameter takes nothing",
         {"Private hWnd As Long", "Private Declare Sub Beep Lib \"k\" (ByVal hWnd As Long)", "Sub G()",
          "    Beep hWnd", "End Sub"},
         "hWnd", true},
    };
    // Each row gets a fresh project, so no row sees another row's names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        UsageProject p;
        // The attribute line comes first, then the row's lines, each ended by CRLF as CrLf gives
        // elsewhere.
        std::string text = "Attribute VB_Name = \"a\"\r\n";
        for (const std::string& line : c.module) text += line + "\r\n";
        testsupport::WriteBytes(p.dir.file("P.vbp"), CrLf({"Type=Exe", "Module=a; a.bas"}));
        testsupport::WriteBytes(p.dir.file("a.bas"), text);
        p.Load();
        // The array row asks for "mBuf()", as the key of that definition is written.
        EXPECT_EQ(p.Used(std::string("a.bas:") + c.name), c.used);
    }
}

// A Private module-level name counts only in its own file; a Public or Global one counts in any
// file of the project, a class included.
TEST(ModuleAndPublicUsage, PrivateInOwnFilePublicInEveryFileOfTheProject) {
    UsageProject p;
    testsupport::WriteBytes(p.dir.file("P.vbp"), CrLf({"Type=Exe", "Module=a; a.bas", "Module=b; b.bas", "Class=C; c.cls"}));
    testsupport::WriteBytes(p.dir.file("a.bas"),
                            CrLf({
                                "Attribute VB_Name = \"a\"",
                                "Private mUsed As Long",
                                "Private mUnused As Long",
                                "Private mUsedElsewhere As Long",
                                "Public gUsedInB As Long",
                                "Public gUnused As Long",
                                "Global Const G_USED_IN_CLASS = 1",
                                "Public Enum Colors",
                                "    Red",
                                "    Green",
                                "End Enum",
                                "Private Type Pt",
                                "    X As Long",
                                "    Y As Long",
                                "End Type",
                                "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
                                "Private Declare Function Unused Lib \"kernel32\" () As Long",
                                "Public Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",
                                "Private Sub One()",
                                "    Dim p As Pt",
                                "    mUsed = GetTickCount()",
                                "    p.X = Red",
                                "End Sub",
                            }));
    testsupport::WriteBytes(p.dir.file("b.bas"),
                            CrLf({
                                "Attribute VB_Name = \"b\"",
                                "Private Sub Two()",
                                "    gUsedInB = mUsedElsewhere",
                                "    Sleep 10",
                                "End Sub",
                            }));
    // A class file starts with its VERSION and BEGIN/END header before the attribute line.
    testsupport::WriteBytes(p.dir.file("c.cls"),
                            CrLf({
                                "VERSION 1.0 CLASS",
                                "BEGIN",
                                "END",
                                "Attribute VB_Name = \"C\"",
                                "Public Function F() As Long",
                                "    F = G_USED_IN_CLASS",
                                "End Function",
                            }));
    // Loaded under both searches; both must give the answers below.
    p.Load();
    EXPECT_TRUE(p.Used("a.bas:mUsed"));
    EXPECT_FALSE(p.Used("a.bas:mUnused"));
    // Its only use is in b.bas, and a private name counts only in its own file.
    EXPECT_FALSE(p.Used("a.bas:mUsedElsewhere"));  // private: only its own file counts
    EXPECT_TRUE(p.Used("a.bas:gUsedInB"));
    EXPECT_FALSE(p.Used("a.bas:gUnused"));
    // A Global constant is used from the class file c.cls.
    EXPECT_TRUE(p.Used("a.bas:G_USED_IN_CLASS"));
    // Enum and Type members are keyed by block and member name; Red is used in One, Green nowhere.
    EXPECT_TRUE(p.Used("a.bas:Colors.Red"));
    EXPECT_FALSE(p.Used("a.bas:Colors.Green"));
    EXPECT_TRUE(p.Used("a.bas:Pt.X"));
    EXPECT_FALSE(p.Used("a.bas:Pt.Y"));
    // Pt is used as the type in "Dim p As Pt", and X through "p.X".
    EXPECT_TRUE(p.Used("a.bas:Pt"));  // the type of a declaration
    EXPECT_TRUE(p.Used("a.bas:GetTickCount"));
    // Declared but never called anywhere.
    EXPECT_FALSE(p.Used("a.bas:Unused"));
    // Public, and called only from b.bas.
    EXPECT_TRUE(p.Used("a.bas:Sleep"));
}

// Alternative versions of procedures under #If/#Else may declare module-level names between two
// procedures: those belong to the module ("_None_"), as the names above the first procedure do,
// and are checked as such: private ones within their file, public ones in every file. Both
// searches agree, and a name marked unused is unused.
TEST(ModuleAndPublicUsage, NamesDeclaredBetweenProceduresBelongToTheModule) {
    // Loads directly rather than through UsageProject, since the owner procedure and line of each
    // definition are checked as well as its flag.
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.file("P.vbp"), CrLf({"Type=Exe", "Module=modFind; modFind.bas", "Module=modUse; modUse.bas"}));
    testsupport::WriteBytes(dir.file("modFind.bas"),
                            CrLf({
                                "Attribute VB_Name = \"modFind\"",                                        // 0
                                "Option Explicit",                                                       // 1
                                "Private mTop As Long",                                                  // 2
                                "#If UseApi Then",                                                       // 3
                                "Public Function FindIt(ByVal s As String) As Long",                     // 4
                                "    Dim n As Long",                                                     // 5
                                "    n = Len(s)",                                                        // 6
                                "    FindIt = n",                                                        // 7
                                "End Function",                                                          // 8
                                "#Else",                                                                 // 9
                                "Private sClassFind As String, sTitleFind As String, fCase As Boolean",  // 10
                                "Private sNeverUsed As String",                                          // 11
                                "Public gShared As Long",                                                // 12
                                "Public gNobody As Long",                                                // 13
                                "Private Type tFound",                                                   // 14
                                "    hWnd As Long",                                                      // 15
                                "End Type",                                                              // 16
                                "Private Enum eMode",                                                    // 17
                                "    emNone",                                                            // 18
                                "End Enum",                                                              // 19
                                "Public Function FindIt(ByVal s As String) As Long",                     // 20
                                "    Dim k As Long",                                                     // 21
                                "    sClassFind = s",                                                    // 22
                                "    k = Len(sTitleFind)",                                               // 23
                                "    FindIt = k",                                                        // 24
                                "End Function",                                                          // 25
                                "#End If",                                                               // 26
                                "Private Sub Helper()",                                                  // 27
                                "    Dim f As tFound",                                                   // 28
                                "    fCase = True",                                                      // 29
                                "    f.hWnd = emNone",                                                   // 30
                                "End Sub",                                                               // 31
                            }));
    testsupport::WriteBytes(dir.file("modUse.bas"),
                            CrLf({"Attribute VB_Name = \"modUse\"", "Private sNeverUsed As String", "Sub UseIt()",
                                  "    gShared = sNeverUsed", "End Sub"}));
    // The owner is the procedure's name, or "_None_" for the module; the line is the index given
    // beside the module text, 0 being the Attribute line.
    struct Want {
        std::string owner;
        LineIndex line;
        bool used;
        bool operator==(const Want&) const = default;
    };
    // Holds fifteen entries, locals of procedures (n, k, f) as well as module-level names, for
    // ModuleDefinitions returns both.
    const std::map<std::string, Want> expected = {
        {"modFind.bas:mTop", {"_None_", 2, false}},
        {"modFind.bas:n", {"FindIt", 5, true}},
        {"modFind.bas:sClassFind", {"_None_", 10, true}},
        {"modFind.bas:sTitleFind", {"_None_", 10, true}},
        {"modFind.bas:fCase", {"_None_", 10, true}},
        {"modFind.bas:sNeverUsed", {"_None_", 11, false}},  // modUse's own of that name is no use of it
        {"modFind.bas:gShared", {"_None_", 12, true}},      // used in modUse
        {"modFind.bas:gNobody", {"_None_", 13, false}},
        {"modFind.bas:tFound", {"_None_", 14, true}},
        {"modFind.bas:tFound.hWnd", {"_None_", 15, true}},
        {"modFind.bas:eMode", {"_None_", 17, true}},  // through its member
        {"modFind.bas:eMode.emNone", {"_None_", 18, true}},
        {"modFind.bas:k", {"FindIt", 21, true}},
        {"modFind.bas:f", {"Helper", 28, true}},
        {"modUse.bas:sNeverUsed", {"_None_", 1, true}},
    };
    // The same table is checked under each search, so the two must agree on owner, line and flag
    // too.
    for (auto search : {UsageSearch::Indexed, UsageSearch::Literal}) {
        SCOPED_TRACE(search == UsageSearch::Indexed ? "indexed" : "literal");
        FakeHost host;
        LoadedProject st;
        LoadOptions o;
        o.search = search;
        ASSERT_TRUE(engine::LoadProject(st, dir.path() + "P.vbp", "", host, host, false, o).loaded);
        std::map<std::string, Want> got;
        // The key is the file and the Variable alone, so two definitions of one name in one file
        // would share a key.
        for (const clsDefinitions& d : st.model.ModuleDefinitions())
            got[d.Filename() + ":" + d.Variable] = Want{d.ProcName, d.LineNo, d.Used};
        // With the equal sizes, every definition returned must be one of those listed, so
        // parameters such as s are not among them.
        EXPECT_EQ(got.size(), expected.size());
        for (const auto& [name, want] : expected) {
            // ASSERT here stops the test before got[name] below could insert a default entry for a
            // missing name.
            ASSERT_TRUE(got.count(name)) << name;
            EXPECT_EQ(got[name].owner, want.owner) << name;
            EXPECT_EQ(got[name].line, want.line) << name;
            EXPECT_EQ(got[name].used, want.used) << name;
        }
    }
}

// A bracketed name is one name, whatever it holds: a member of an Enum, a variable, a constant, a
// Type member, a parameter or an API declaration is used where its name is written, bare,
// qualified, in brackets or not, in any letter case. An Enum or Type whose members are used is
// used, though its own name is written nowhere; its members keep their own marks.
TEST(ModuleAndPublicUsage, BracketedNamesAndBlocksUsedThroughTheirMembers) {
    // Brackets keep a name whole, spaces and other signs included, and letter case is ignored in
    // matching.
    UsageProject p;
    testsupport::WriteBytes(p.dir.file("P.vbp"), CrLf({"Type=Exe", "Module=a; a.bas", "Module=b; b.bas"}));
    testsupport::WriteBytes(p.dir.file("a.bas"),
                            CrLf({
                                "Attribute VB_Name = \"a\"",
                                "Private Enum E",
                                "    [Big Value] = 1",
                                "    [Small] = 2",
                                "    Plain",
                                "    [Odd-Name!]",
                                "    [Never Used]",
                                "End Enum",
                                "Private Enum Unused",
                                "    [Not Used Either]",
                                "End Enum",
                                "Private Enum ByName",
                                "    [Unused Member]",
                                "End Enum",
                                "Private Type Pt",
                                "    [Big Field] As Long",
                                "    [Other Field] As Long",
                                "End Type",
                                "Private Type Lonely",
                                "    [Lone Field] As Long",
                                "End Type",
                                "Public Enum [Shared Kinds]",
                                "    [Kind One]",
                                "    [Kind Two]",
                                "End Enum",
                                "Private [My Var] As Long, [Unused Var] As Long",
                                "Private Const [My Const] = 5",
                                "Private Declare Function [Tick Count] Lib \"k\" Alias \"GetTickCount\" () As Long",
                                "Private Sub S(ByVal [my param] As Long)",
                                "    Dim [loc al] As Long, [dead local] As Long, q As ByName",
                                "    x = [big value] + [SMALL] + [Plain] + E.[Odd-Name!]",
                                "    [Loc Al] = [my const] + [Tick Count]() + [My Param] + [my var]",
                                "    y = obj.[Big Field]",
                                "End Sub",
                            }));
    // The only use of a public Enum's member from another file.
    testsupport::WriteBytes(p.dir.file("b.bas"),
                            CrLf({"Attribute VB_Name = \"b\"", "Sub T()", "    z = [kind two]", "End Sub"}));
    // Loaded under both searches, whose answers must agree.
    p.Load();
    // Keys name each definition as the loaded model does: block members as "Block.Member",
    // bracketed names with their brackets, the API declaration without them.
    const std::pair<const char*, bool> expected[] = {
        {"E.[Big Value]", true},    {"E.[Small]", true},           {"E.Plain", true},
        {"E.[Odd-Name!]", true},    {"E.[Never Used]", false},     {"E", true},
        {"Unused.[Not Used Either]", false}, {"Unused", false},
        {"ByName.[Unused Member]", false},   {"ByName", true},  // its name is used; its member is not
        {"Pt.[Big Field]", true},   {"Pt.[Other Field]", false},   {"Pt", true},
        {"Lonely.[Lone Field]", false},      {"Lonely", false},
        {"[Shared Kinds].[Kind One]", false}, {"[Shared Kinds].[Kind Two]", true}, {"[Shared Kinds]", true},
        {"[My Var]", true},         {"[Unused Var]", false},       {"[My Const]", true},
        {"Tick Count", true},       {"[loc al]", true},            {"[dead local]", false},
    };
    // Each expected key must also exist, or Used reports it missing.
    for (const auto& [name, used] : expected) EXPECT_EQ(p.Used(std::string("a.bas:") + name), used) << name;
}

// A declaration continued over 20,000 lines is one statement: every check reads it once (it used to
// be read again from each of its lines). Its names are not used by it; a use after it counts.
TEST(ModuleAndPublicUsage, DeclarationContinuedOverManyLines) {
  // 300 names are checked by both searches; 20,000 by the Indexed search only, since Load is
  // passed false at 1,000 names or more.
  for (const int kNames : {300, 20000}) {
    SCOPED_TRACE(kNames);
    UsageProject p;
    testsupport::WriteBytes(p.dir.file("P.vbp"), CrLf({"Type=Exe", "Module=a; a.bas"}));
    // Module-level declarations m0 to m(kNames-1) and mLast, all in one statement continued by "
    // _".
    std::string body = "Attribute VB_Name = \"a\"\r\nPrivate m0 As Long, _\r\n";
    for (int i = 1; i < kNames; ++i) body += "    m" + std::to_string(i) + " As Long, _\r\n";
    // The locals v0 to v(kNames-1) and vLast, declared the same way inside One.
    body += "    mLast As Long\r\nPrivate Sub One()\r\n    Dim v0 As Long, _\r\n";
    for (int i = 1; i < kNames; ++i) body += "        v" + std::to_string(i) + " As Long, _\r\n";
    // The only uses sit in a statement that is itself continued: v7 and m123 on its first line,
    // vLast on its continuation.
    body += "        vLast As Long\r\n    v7 = m123 + _\r\n        vLast\r\nEnd Sub\r\n";
    testsupport::WriteBytes(p.dir.file("a.bas"), body);
    p.Load(kNames < 1000);
    // Each list holds kNames + 1 names, so 300 gives 602 keys and 20,000 gives 40,002.
    EXPECT_EQ(p.used[0].size(), 2u * (kNames + 1));
    EXPECT_TRUE(p.Used("a.bas:v7"));
    EXPECT_TRUE(p.Used("a.bas:vLast"));
    EXPECT_TRUE(p.Used("a.bas:m123"));
    // v0 and the last numbered local, v(kNames-1), e.g. v299, appear only in their own
    // declaration.
    EXPECT_FALSE(p.Used("a.bas:v0"));
    EXPECT_FALSE(p.Used("a.bas:v" + std::to_string(kNames - 1)));
    EXPECT_FALSE(p.Used("a.bas:mLast"));
  }
}

// A generated project of twelve files, with CRLF and with LF-only line endings and a seed for
// each, must get the same Used flags from both searches.
TEST(ModuleAndPublicUsage, IndexedAndLiteralAgreeOnAGeneratedProject) {
    for (bool lf : {false, true}) {
        testsupport::TempDir dir;
        bench::GeneratorOptions o;
        o.files = 12;
        o.lines = 6000;
        o.seed = lf ? 7 : 3;
        o.lfOnly = lf;
        const auto project = bench::GenerateProject(dir.path(), o);
        // Kept in order, so the two searches must also list the definitions in the same order; the
        // key adds the procedure and line to tell apart names declared more than once.
        std::vector<std::pair<std::string, bool>> flags[2];
        std::size_t procedures[2] = {0, 0};
        int n = 0;
        for (auto search : {UsageSearch::Indexed, UsageSearch::Literal}) {
            FakeHost host;
            LoadedProject st;
            LoadOptions opt;
            opt.search = search;
            ASSERT_TRUE(engine::LoadProject(st, project.projectPath, "", host, host, false, opt).loaded);
            for (FileKind kind : kAllKinds) {
                for (const auto& d : st.model.Definitions(kind))
                    flags[n].emplace_back(d.Filename() + ":" + d.ProcName + ":" + d.Variable + ":" + std::to_string(d.LineNo), d.Used);
                for (const auto& e : st.model.Procedures(kind)) procedures[n] += e.procedures.size();
            }
            ++n;
        }
        // The Indexed load must find as many procedures as the generator reports writing.
        EXPECT_EQ(procedures[0], static_cast<std::size_t>(project.procedures));
        EXPECT_EQ(flags[0], flags[1]);
        std::size_t used = 0;
        // Each true flag adds one, so `used` counts the used definitions.
        for (const auto& f : flags[0]) used += f.second;
        // The project must hold both used and unused definitions, so the agreement is not that of
        // all-true or all-false lists.
        EXPECT_GT(used, 0u);
        EXPECT_LT(used, flags[0].size());
    }
}

}  // namespace
