/*
 * Tests the Lexer's token kinds, token offsets and helper functions. Tokens runs Next until it
 * returns false and renders each token as a short kind tag plus its text, so whole statements can
 * be compared in one line. Further tests cover BeforeComment, FindOutsideBrackets and its single
 * pass over unmatched brackets, ForEachWordRun's word runs, and PairTable's prefix-suffix pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lexer.h"

using namespace engine;

namespace {

// The tokens of a text as "kind:text" items.
std::vector<std::string> Tokens(std::string_view text) {
    // Indexed by the integer value of TokenKind, so these tags must stay in the enum's declaration
    // order.
    static const char* const kNames[] = {"W", "B", "N", "S", "O", "Sep", "C", "Rem", "Cont"};
    std::vector<std::string> out;
    Lexer lexer(text);
    for (Token t; lexer.Next(t);) out.push_back(std::string(kNames[static_cast<int>(t.kind)]) + ":" + std::string(t.text));
    return out;
}

struct TokenCase {
    const char* name;
    const char* text;
    std::vector<std::string> tokens;
};

// Rem starts a comment token only where a statement starts: at the line start, after ":", or after
// a leading line number; elsewhere it is a word. ":=" is one operator, and a quote inside "[...]"
// means the bracket opens no name.
TEST(Lexer, TokensOfStatements) {
    const TokenCase cases[] = {
        {"words and operators", "x = a+b", {"W:x", "O:=", "W:a", "O:+", "W:b"}},
        {"member access", "p.X = 1", {"W:p", "O:.", "W:X", "O:=", "N:1"}},
        {"string with doubled quotes", "s = \"say \"\"hi\"\"\" & t", {"W:s", "O:=", "S:\"say \"\"hi\"\"\"", "O:&", "W:t"}},
        {"unclosed string runs to the end", "x = \"abc", {"W:x", "O:=", "S:\"abc"}},
        {"apostrophe in a string is no comment", "x = \"it's\" ' note", {"W:x", "O:=", "S:\"it's\"", "C:' note"}},
        {"comment", "Foo ' calls Bar", {"W:Foo", "C:' calls Bar"}},
        {"Rem at the start", "Rem Dim x", {"Rem:Rem Dim x"}},
        {"Rem after a separator", "a = 1: rem b", {"W:a", "O:=", "N:1", "Sep::", "Rem:rem b"}},
        {"Rem alone", "Rem", {"Rem:Rem"}},
        {"Rem after a line number", "000010 Rem Dim x", {"N:000010", "Rem:Rem Dim x"}},
        {"a number later in a statement does not start one", "x 10 Rem", {"W:x", "N:10", "W:Rem"}},
        {"Rem inside a statement is a word", "x = Rem + 1", {"W:x", "O:=", "W:Rem", "O:+", "N:1"}},
        {"a longer word is not Rem", "Remark = 1", {"W:Remark", "O:=", "N:1"}},
        {"separator", "Dim d As Double: d = 2", {"W:Dim", "W:d", "W:As", "W:Double", "Sep::", "W:d", "O:=", "N:2"}},
        {"named argument is no separator", "Foo a:=1", {"W:Foo", "W:a", "O::=", "N:1"}},
        {"type characters", "s$ = Padded$(n%) & x&", {"W:s$", "O:=", "W:Padded$", "O:(", "W:n%", "O:)", "O:&", "W:x&"}},
        {"an operator between names is no type character", "a&b = rs!Field", {"W:a", "O:&", "W:b", "O:=", "W:rs", "O:!", "W:Field"}},
        {"bracketed names", "For i = K.[_First] To [_Count]", {"W:For", "W:i", "O:=", "W:K", "O:.", "B:[_First]", "W:To", "B:[_Count]"}},
        {"a bracket with a quote is no name", "x = [a\"b]\"", {"W:x", "O:=", "O:[", "W:a", "S:\"b]\""}},
        {"numbers", "x = 1.5E+3 + &HFF& - &O17 + 2#", {"W:x", "O:=", "N:1.5E+3", "O:+", "N:&HFF&", "O:-", "N:&O17", "O:+", "N:2#"}},
        {"comparison operators", "If a <= b Or a <> c Then", {"W:If", "W:a", "O:<=", "W:b", "W:Or", "W:a", "O:<>", "W:c", "W:Then"}},
        {"continuation", "Dim a As Long, _", {"W:Dim", "W:a", "W:As", "W:Long", "O:,", "Cont:_"}},
        {"an underscore in a name is no continuation", "x_ = a _b", {"W:x_", "O:=", "W:a", "W:_b"}},
        {"tabs are blanks", "\tx\t=\t1", {"W:x", "O:=", "N:1"}},
        {"letters above 0x7F", "Dim \xe9t\xe9 As Long", {"W:Dim", "W:\xe9t\xe9", "W:As", "W:Long"}},
        {"empty", "", {}},
    };
    for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.name;
}

// Offset is the token's position in the text ("Foo$" at 2, the string at 7); WordName drops the
// type character; IsWord matches regardless of case, and only for Word tokens.
TEST(Lexer, OffsetsAndWordNames) {
    const std::string_view text = "  Foo$ \"x\"";
    Lexer lexer(text);
    Token t;
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(lexer.Offset(t), 2u);
    EXPECT_EQ(WordName(t.text), "Foo");
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(lexer.Offset(t), 7u);
    EXPECT_FALSE(lexer.Next(t));
    EXPECT_TRUE(IsWord(Token{TokenKind::Word, "SUB"}, "Sub"));
    EXPECT_FALSE(IsWord(Token{TokenKind::String, "Sub"}, "Sub"));
}

TEST(Lexer, RemCanBeSwitchedOff) {
    // Options{false} switches Rem recognition off, so a leading "Rem" is read as a plain word.
    Lexer lexer("Rem x", Lexer::Options{false});
    Token t;
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(t.kind, TokenKind::Word);
}

// BeforeComment trims blanks at both ends, keeps an apostrophe inside a string, and leaves a Rem
// comment in place.
TEST(Lexer, BeforeCommentKeepsStringsWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"Dim a As Long ' count", "Dim a As Long"},
        {"  Const S = \"it's\" ' note  ", "Const S = \"it's\""},
        {"x = 1: Rem kept", "x = 1: Rem kept"},
        {"' all", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(BeforeComment(in), out) << in;
}

// A place inside a bracketed name is no place of the text: the name is one name.
TEST(Lexer, FindOutsideBracketsPassesOverBracketedNames) {
    // The search returns the index of the first match that is not inside a bracketed name, or
    // npos; in "[a b][c d] e" the blanks at 2 and 7 are passed over, giving 10.
    const struct {
        const char* text;
        const char* what;
        std::size_t from, at;
    } cases[] = {
        {"[a b] c", " ", 0, 5},
        {"[a = b] = 1", " = ", 0, 7},
        {"[a] [b c] d", " ", 1, 3},
        {"[a b][c d] e", " ", 0, 10},
        {"x [y", " ", 0, 1},          // no "]": no bracket
        {"[a\"b] c", " ", 0, 5},      // a quote before the "]": no bracket
        {"[a b]", " ", 0, std::string::npos},
        {"p [q(1)](2)", "(", 0, 8},
        {"a = b", " = ", 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FindOutsideBrackets(c.text, c.what, c.from), c.at) << c.text;
}

// A line of "[" without a "]" (anyone may send such a file) is read in one pass: a "[" is not
// searched again for its "]" from each "[" after it (that took hours for a line of a million).
TEST(Lexer, OpeningBracketsWithoutAnEndAreReadInOnePass) {
    const std::string text = "x = " + std::string(1 << 20, '[') + " y";
    std::size_t tokens = 0;
    Lexer lexer(text);
    for (Token t; lexer.Next(t);) ++tokens;
    // Each of the 1,048,576 "[" is its own token, plus x, "=" and y.
    EXPECT_EQ(tokens, (1u << 20) + 3);
    EXPECT_EQ(FindOutsideBrackets(text, " y"), text.size() - 2);
    // (A quote ends the search for the "]": the "[" before it are no brackets, "[b c]" is one.)
    const std::string names = "[a] " + std::string(1 << 20, '[') + "\"[b c] d";
    EXPECT_EQ(FindOutsideBrackets(names, " ", 4), names.size() - 2);
}

// Runs split at "@", "=", ".", "(" and ")"; letters, digits, "_" and bytes above 0x7F belong to a
// run, and the callback gets each run as a half-open range [i, j).
TEST(WordRuns, MaximalRunsOfWordCharacters) {
    std::vector<std::string> runs;
    const std::string_view text = "@x=ab1.c_d(\xe9)@";
    ForEachWordRun(text, [&](std::size_t i, std::size_t j) { runs.emplace_back(text.substr(i, j - i)); });
    EXPECT_EQ(runs, (std::vector<std::string>{"x", "ab1", "c_d", "\xe9"}));
}

// A pair is allowed only when both characters sit at the same index of the two lists: ' ' is both
// a prefix and a suffix, yet (' ', ' ') is refused because those indices are 1 and 2. The
// static_assert shows Allows can be used at compile time.
TEST(PairTable, AllowsExactlyTheWrittenPairs) {
    static constexpr std::array<std::string_view, 3> kPrefixes = {"(", " ", "@"};
    static constexpr std::array<std::string_view, 3> kSuffixes = {")", ".", " "};
    constexpr PairTable table(kPrefixes, kSuffixes);
    static_assert(table.Allows('(', ')'));
    EXPECT_TRUE(table.Allows(' ', '.'));
    EXPECT_TRUE(table.Allows('@', ' '));
    EXPECT_FALSE(table.Allows('(', '.'));
    EXPECT_FALSE(table.Allows(' ', ' '));
    EXPECT_FALSE(table.Allows('x', ' '));
    EXPECT_FALSE(table.Allows('@', '#'));
}

}  // namespace
