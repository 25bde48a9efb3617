/*
 * Tests how declaration statements become definition records. GetDefinitions parses one statement
 * against a shared file record and a line-type mask, and DefinitionSearchName reduces a record to
 * the name code uses. ScannedFile runs the scanner over a whole module, so Type and Enum blocks,
 * continued lines and owning procedures can be checked. Parse wraps GetDefinitions and turns each
 * record into an Expected, which the local operator== compares and operator<< prints on failure.
 * Masks are written in hexadecimal, and the cases show 0x20000 added to the given mask for an
 * array (0x124 becomes 0x20124).
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/definitions.h"
#include "tests/engine/scan_fixture.h"

using namespace engine;
using enginetest::ScannedFile;
using testsupport::CrLf;

namespace {

// Only these three fields are compared between records; line, file name and procedure name are
// checked inside Parse, the same for every case.
struct Expected {
    std::string variable, defined;
    std::int32_t defType;
};

// The file record that the parsed records point to.
const clsFileInfo& File() {
    // Built once, on the first call, by the lambda and kept for the life of the program, so the
    // reference handed to GetDefinitions stays valid after each Parse returns.
    static const clsFileInfo file = [] {
        clsFileInfo f;
        f.fFilename = "a.bas";
        f.fProject = "P.vbp";
        f.fOffset = 1;
        f.fLoadFolder = "/p/";
        return f;
    }();
    return file;
}

// Every record must come back with line index 7 as passed, the file name from File(), and an empty
// ProcName, since GetDefinitions alone assigns no procedure; a failed check here is reported but
// parsing goes on.
std::vector<Expected> Parse(const std::string& statement, std::int32_t m) {
    DefinitionList defs;
    GetDefinitions(defs, File(), 7, statement, m, "");
    std::vector<Expected> out;
    for (const auto& d : defs) {
        EXPECT_EQ(d.LineNo, 7);
        EXPECT_EQ(d.Filename(), "a.bas");
        EXPECT_EQ(d.ProcName, "");
        out.push_back({d.Variable, d.Defined, d.DefType});
    }
    return out;
}

// These overloads let EXPECT_EQ compare and print vectors of Expected; the mask is printed in
// hexadecimal to match how the cases write it, and std::dec restores the stream afterwards.
bool operator==(const Expected& a, const Expected& b) {
    return a.variable == b.variable && a.defined == b.defined && a.defType == b.defType;
}
std::ostream& operator<<(std::ostream& o, const Expected& e) {
    return o << "{" << e.variable << ", " << e.defined << ", 0x" << std::hex << e.defType << std::dec << "}";
}

TEST(GetDefinitions, StatementKinds) {
    struct Case {
        const char* statement;
        std::int32_t mask;
        std::vector<Expected> records;
    };
    // "Dim x", with no As clause, yields no record; "As New Collection" records the class without
    // New; each Const records the text "Const" as its type; the comma inside the string of B
    // separates nothing; the comma in the comment after the apostrophe is ignored.
    const Case cases[] = {
        {"Dim a As Long, b As String", 0x124, {{"a", "Long", 0x124}, {"b", "String", 0x124}}},
        {"Private Const MAX_BUFFER_SIZE = 1024", 0x144, {{"MAX_BUFFER_SIZE", "Const", 0x144}}},
        {"Const N = 5", 0x144, {{"N", "Const", 0x144}}},
        {"Public Const A = 1, B = \"x, y\"", 0x244, {{"A", "Const", 0x244}, {"B", "Const", 0x244}}},
        {"Dim a(10) As Long", 0x124, {{"a(10)", "Long", 0x20124}}},
        {"Dim grid(10, 10) As Long, n As Integer", 0x124, {{"grid(10, 10)", "Long", 0x20124}, {"n", "Integer", 0x124}}},
        {"Dim x", 0x124, {}},
        {"Dim sDim As String ' a Dim comment, with a comma", 0x124, {{"sDim", "String", 0x124}}},
        {"Dim c As New Collection", 0x124, {{"c", "Collection", 0x124}}},
        {"Private m As Long", 0x124, {{"m", "Long", 0x124}}},
        {"Public g As String", 0x224, {{"g", "String", 0x224}}},
        // A name in brackets is one name, whatever it holds (blanks, separators, "=", "As", type
        // characters): its record holds the whole name, and the type after it.
        {"Dim [Big Value] As Long", 0x124, {{"[Big Value]", "Long", 0x124}}},
        {"Dim [Plain] As Long", 0x124, {{"[Plain]", "Long", 0x124}}},
        {"Private [My Var] As Long, [Other As Var] As String", 0x124,
         {{"[My Var]", "Long", 0x124}, {"[Other As Var]", "String", 0x124}}},
        {"Dim [a, b] As Long, n As [My Type]", 0x124, {{"[a, b]", "Long", 0x124}, {"n", "[My Type]", 0x124}}},
        {"Dim [arr x](2, 3) As Long", 0x124, {{"[arr x](2, 3)", "Long", 0x20124}}},
        {"Dim c As New [My Class]", 0x124, {{"c", "[My Class]", 0x124}}},
        {"Dim [cost$ total] As Currency", 0x124, {{"[cost$ total]", "Currency", 0x124}}},
        {"Private Const [My Const] = 5", 0x144, {{"[My Const]", "Const", 0x144}}},
        {"Const [a = b] = 5, [c] = 6", 0x144, {{"[a = b]", "Const", 0x144}, {"[c]", "Const", 0x144}}},
    };
    // The statement is streamed as the failure message, so a failing row names itself.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.statement, c.mask), c.records) << c.statement;
}

// A declaration full of "[" without "]" is taken apart in one pass over it.
TEST(GetDefinitions, OpeningBracketsWithoutAnEndAreTakenApartInOnePass) {
    // 200,000 copies of "[ " with no "]" anywhere, so none of them opens a bracketed name;
    // repeating a search for "]" from every "[" would cost on the order of 200,000 squared steps.
    std::string flood;
    for (int i = 0; i < 200000; ++i) flood += "[ ";
    const std::vector<Expected> records = Parse("Dim x As " + flood + "Long", 0x124);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].variable, "x");
    // With no closing bracket, the type taken after As is just the first "[" token.
    EXPECT_EQ(records[0].defined, "[");
}

TEST(GetDefinitions, ApiDeclarationKeepsItsText) {
    DefinitionList defs;
    // 0x1112 is the mask given for the Declare line; the record keeps the whole statement in Line,
    // without its trailing comment, and leaves Variable empty.
    std::int32_t m = 0x1112;
    GetDefinitions(defs, File(), 3, "Private Declare Function GetTickCount Lib \"kernel32\" () As Long ' ms", m, "");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].Variable, "");
    EXPECT_EQ(defs[0].Line, "Private Declare Function GetTickCount Lib \"kernel32\" () As Long");
    EXPECT_EQ(defs[0].DefType, 0x1112);
    // With Variable empty, the search name is still the declared procedure's name, the same one
    // DeclaredApiName reads from a Declare text.
    EXPECT_EQ(DefinitionSearchName(defs[0]), "GetTickCount");
    EXPECT_EQ(DeclaredApiName("Public Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)"), "Sleep");
    // Keywords in any letter case, as the language reads them.
    EXPECT_EQ(DeclaredApiName("Declare function GetTickCount Lib \"kernel32\" () As Long"), "GetTickCount");
}

// Array bounds are dropped ("a(10)" and "b()" give "a" and "b"); a Type member record ("Pt.X",
// mask 0x8104) gives the part after the dot, while the Type's own record "Pt" is kept whole.
TEST(DefinitionSearchName, NamesAsTheyAreUsed) {
    clsDefinitions d;
    d.Variable = "a(10)";
    d.DefType = 0x20124;
    EXPECT_EQ(DefinitionSearchName(d), "a");
    d.Variable = "b()";
    EXPECT_EQ(DefinitionSearchName(d), "b");
    d.Variable = "Pt.X";
    d.Defined = "Long";
    d.DefType = 0x8104;
    EXPECT_EQ(DefinitionSearchName(d), "X");
    d.Variable = "Pt";
    d.Defined = "Type";
    EXPECT_EQ(DefinitionSearchName(d), "Pt");
}

// A scanned file's records: name, type text, line index and line-type mask.
using Record = std::tuple<std::string, std::string, LineIndex, std::int32_t>;
// The tuple order lets one vector equality check all four fields in the order f.defs holds the
// records.
std::vector<Record> RecordsOf(const ScannedFile& f) {
    std::vector<Record> records;
    for (const auto& d : f.defs) records.emplace_back(d.Variable, d.Defined, d.LineNo, d.DefType);
    return records;
}

TEST(TypeAndEnumBlocks, MembersValuesLinesAndScope) {
    ScannedFile f("a.bas", CrLf({
                               "Attribute VB_Name = \"a\"",  // 0
                               "Option Explicit",            // 1
                               "Private Type Pt",            // 2
                               "    X As Long",              // 3
                               "",                           // 4
                               "    Y As Long ' the Y",      // 5
                               "    Name As String * 10",    // 6
                               "End Type",                   // 7
                               "Public Enum Colors",         // 8
                               "    A",                      // 9
                               "    B = &H10 ' sixteen",     // 10
                               "    C",                      // 11
                               "    D = 7",                  // 12
                               "    E",                      // 13
                               "End Enum",                   // 14
                           }));
    const std::vector<Record> got = RecordsOf(f);
    // Records appear from the last line up, the order the scan stores them; the Private block's
    // masks hold 0x100 where the Public block's hold 0x200, as with the 0x124 and 0x224 masks of
    // Private and Public variables above.
    const std::vector<Record> expected = {
        {"Colors.E", "8", 13, 0x10204},  {"Colors.D", "7", 12, 0x10204},   {"Colors.C", "&H11", 11, 0x10204},
        {"Colors.B", "&H10", 10, 0x10204}, {"Colors.A", "0", 9, 0x10204},  {"Colors", "Enum", 8, 0x10204},
        {"Pt.Name", "String", 6, 0x8104}, {"Pt.Y", "Long", 5, 0x8104},     {"Pt.X", "Long", 3, 0x8104},
        {"Pt", "Type", 2, 0x8104},
    };
    EXPECT_EQ(got, expected);
    // Records at module level carry "_None_", not the empty name that a direct GetDefinitions call
    // leaves.
    for (const auto& d : f.defs) EXPECT_EQ(d.ProcName, "_None_");
    EXPECT_TRUE(f.dataOnly);
}

// Bracketed names in a module: variables at module level, Type and Enum blocks and their members
// (values written and counted on), parameters and API declarations; each record has the whole name.
TEST(TypeAndEnumBlocks, BracketedNamesInEveryDeclaration) {
    // Counted values run on past brackets: [Small] after 1 gets 2, and [x = y] after &H10 gets
    // &H11. The array member of the Type gets 0x20000 on top of 0x8204, giving 0x28204. The
    // parameter [my param] produces no record.
    ScannedFile f("a.bas", CrLf({
                               "Attribute VB_Name = \"a\"",                                                       // 0
                               "Private Enum E",                                                                  // 1
                               "    [Big Value] = 1",                                                             // 2
                               "    [Small]",                                                                     // 3
                               "    Plain = &H10 ' sixteen",                                                      // 4
                               "    [x = y]",                                                                     // 5
                               "    [Odd-Name!] = 7",                                                             // 6
                               "End Enum",                                                                        // 7
                               "Public Type [My Type]",                                                           // 8
                               "    [Big Field] As Long",                                                         // 9
                               "    [Arr Field](3) As [Other Type]",                                              // 10
                               "End Type",                                                                        // 11
                               "Public Enum [Public Kinds]",                                                      // 12
                               "    [Private Kind]",                                                              // 13
                               "End Enum",                                                                        // 14
                               "Private [My Var] As Long, [Other Var] As String",                                 // 15
                               "Private Declare Function [Tick Count] Lib \"k\" Alias \"GetTickCount\" () As Long",  // 16
                               "Sub S(ByVal [my param] As Long)",                                                 // 17
                               "    Dim [loc al] As Long",                                                        // 18
                               "End Sub",                                                                         // 19
                           }));
    const std::vector<Record> got = RecordsOf(f);
    const std::vector<Record> expected = {
        {"[loc al]", "Long", 18, 0x124},
        {"", "", 16, 0x1112},
        {"[My Var]", "Long", 15, 0x124},
        {"[Other Var]", "String", 15, 0x124},
        {"[Public Kinds].[Private Kind]", "0", 13, 0x10204},
        {"[Public Kinds]", "Enum", 12, 0x10204},
        {"[My Type].[Arr Field](3)", "[Other Type]", 10, 0x28204},
        {"[My Type].[Big Field]", "Long", 9, 0x8204},
        {"[My Type]", "Type", 8, 0x8204},
        {"E.[Odd-Name!]", "7", 6, 0x10104},
        {"E.[x = y]", "&H11", 5, 0x10104},
        {"E.Plain", "&H10", 4, 0x10104},
        {"E.[Small]", "2", 3, 0x10104},
        {"E.[Big Value]", "1", 2, 0x10104},
        {"E", "Enum", 1, 0x10104},
    };
    EXPECT_EQ(got, expected);
    ASSERT_EQ(f.defs.size(), expected.size());
    // Index 1 is the Declare, 6 the Type's array member, and 13 E.[Big Value]; the search names
    // lose the brackets, the owner and the bounds, and the Declare gives its declared name, not
    // its Alias.
    EXPECT_EQ(DefinitionSearchName(f.defs[1]), "Tick Count");
    EXPECT_EQ(DefinitionSearchName(f.defs[6]), "Arr Field");
    EXPECT_EQ(DefinitionSearchName(f.defs[13]), "Big Value");
}

// A member after the largest Long (code no compiler takes) gets the next value round the range,
// not an overflow.
TEST(TypeAndEnumBlocks, ValuePastTheLargestLongWrapsRound) {
    // A = 2147483647 makes B = -2147483648, one past the largest Long wrapped to the smallest; C
    // is written in hexadecimal, so D follows it as "&H80000000".
    ScannedFile f("a.bas", CrLf({"Attribute VB_Name = \"a\"", "Enum E", "    A = 2147483647", "    B",
                                 "    C = &H7FFFFFFF", "    D", "End Enum"}));
    std::map<std::string, std::string> values;
    for (const auto& d : f.defs) values[d.Variable] = d.Defined;
    EXPECT_EQ(values["E.B"], "-2147483648");
    EXPECT_EQ(values["E.D"], "&H80000000");
}

// The value of each Enum member: written in hexadecimal, octal, decimal with a sign, a fraction
// or an exponent, or the one before plus one (in hexadecimal after a hexadecimal value).
TEST(TypeAndEnumBlocks, EnumValuesOfEveryLiteralForm) {
    // &O17 is read as 15 and recorded in decimal; &HFFFFFFFF is kept as written and its successor
    // wraps to "&H0"; "Oct + 1" is an expression, not a number, so it records 0.
    ScannedFile f("a.bas", CrLf({
                               "Attribute VB_Name = \"a\"",
                               "Enum E",
                               "    Oct = &O17",
                               "    NextOfOct",
                               "    Neg = -1",
                               "    NextOfNeg",
                               "    Half = 2.5",       // halves round to even
                               "    Exp = 1E3",
                               "    AllBits = &HFFFFFFFF",
                               "    NextOfAllBits",
                               "    Garbage = Oct + 1",  // no number: 0
                               "End Enum",
                           }));
    std::map<std::string, std::string> values;
    for (const auto& d : f.defs) values[d.Variable] = d.Defined;
    const std::map<std::string, std::string> expected = {
        {"E", "Enum"},         {"E.Oct", "15"},      {"E.NextOfOct", "16"},    {"E.Neg", "-1"},
        {"E.NextOfNeg", "0"},  {"E.Half", "2"},      {"E.Exp", "1000"},        {"E.AllBits", "&HFFFFFFFF"},
        {"E.NextOfAllBits", "&H0"}, {"E.Garbage", "0"},
    };
    EXPECT_EQ(values, expected);
}

// Names declared after a "_" continuation are still found; each record takes the enclosing
// procedure as ProcName, or "_None_" outside any, and takes Offset, Project and the load folder
// from the scanned file.
TEST(Definitions, ContinuedStatementsAndOwningProcedures) {
    ScannedFile f("a.bas", CrLf({
                               "Attribute VB_Name = \"a\"",  // 0
                               "Dim a As Long, _",           // 1
                               "    b As Long",              // 2
                               "Private Sub One()",          // 3
                               "    Dim x As Long, _",       // 4
                               "        y As String",        // 5
                               "    x = 1",                  // 6
                               "End Sub",                    // 7
                               "Private Sub Two()",          // 8
                               "    Const K = 2",            // 9
                               "End Sub",                    // 10
                           }));
    ASSERT_TRUE(f.Def("a") && f.Def("b") && f.Def("x") && f.Def("y") && f.Def("K"));
    EXPECT_EQ(f.Def("a")->ProcName, "_None_");
    EXPECT_EQ(f.Def("b")->ProcName, "_None_");
    EXPECT_EQ(f.Def("a")->LineNo, 1);
    EXPECT_EQ(f.Def("x")->ProcName, "One");
    EXPECT_EQ(f.Def("y")->ProcName, "One");
    EXPECT_EQ(f.Def("x")->LineNo, 4);
    EXPECT_EQ(f.Def("K")->ProcName, "Two");
    EXPECT_EQ(f.Def("K")->Offset(), 1);
    EXPECT_EQ(f.Def("K")->LoadFolder(), f.dir.path());
    EXPECT_EQ(f.Def("K")->Project(), "P.vbp");
}

// Working back from the end, SetDefinitionProcName labels records with an empty ProcName and stops
// at the first one already labelled, so defs[0] stays empty behind "Earlier"; an empty list is
// left as it is.
TEST(SetDefinitionProcName, LabelsTheTrailingUnlabelledRecords) {
    DefinitionList defs(4);
    defs[1].ProcName = "Earlier";
    SetDefinitionProcName(defs, "Now");
    EXPECT_EQ(defs[0].ProcName, "");
    EXPECT_EQ(defs[1].ProcName, "Earlier");
    EXPECT_EQ(defs[2].ProcName, "Now");
    EXPECT_EQ(defs[3].ProcName, "Now");
    DefinitionList none;
    SetDefinitionProcName(none, "x");
    EXPECT_TRUE(none.empty());
}

}  // namespace
