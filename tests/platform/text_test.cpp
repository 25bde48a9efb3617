/*
 * Tests the platform text helpers by feeding fixed inputs and comparing exact outputs, so the
 * expected strings define the behaviour. The helpers cover conversion between Windows-1252 bytes
 * and UTF-8, including the fallback used when text is not valid UTF-8. They also cover
 * case-insensitive comparison, search and replacement over ASCII and Windows-1252 letters and
 * their UTF-8 forms, trimming of blanks and tabs, percent escaping, and hours-minutes-seconds
 * clock text.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Every one of the 256 byte values, including bytes Windows-1252 leaves undefined, must map to
// valid UTF-8 and back unchanged.
TEST(Encoding, EveryWindows1252ByteDecodesAndEncodesBack) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    // Starts false, so the check below proves the conversion sets the flag rather than leaving it
    // alone.
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(utf8, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Encoding, KnownCharacters) {
    struct Case {
        std::string bytes, utf8;
    };
    const Case cases[] = {
        {"\x80", "\xE2\x82\xAC"},       // euro sign
        {"\xE9", "\xC3\xA9"},           // e acute
        {"\x8A", "\xC5\xA0"},           // S caron
        {"\x81", "\xC2\x81"},           // undefined byte keeps its C1 control
        {"Caf\xE9 \x93ok\x94", "Caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D"},
    };
    // Each case is checked in both directions, so every mapping listed must be one-to-one.
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes);
    }
}

TEST(Encoding, UnencodableAndInvalidBecomeQuestionMarks) {
    // Starts true, so the first call must clear it.
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD" "b", &lossless), "a?b");  // a CJK character
    EXPECT_FALSE(lossless);
    // An invalid UTF-8 byte is replaced by a single '?', just like a character with no
    // Windows-1252 byte.
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b", &lossless), "a?b");
    EXPECT_FALSE(lossless);
}

TEST(Encoding, OwnTextFallsBackToWindows1252) {
    // DecodeOwnText keeps text that is valid UTF-8 and reads any other text as Windows-1252.
    EXPECT_EQ(DecodeOwnText("na\xC3\xAFve"), "na\xC3\xAFve");  // valid UTF-8 stays
    EXPECT_EQ(DecodeOwnText("na\xEFve"), "na\xC3\xAFve");      // a Windows file is decoded
    // The validity check rejects well-formed-looking sequences too, not only bad lead bytes.
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));                      // overlong form
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                  // surrogate
}

TEST(LetterCase, FoldsAsciiAndWindows1252Letters) {
    EXPECT_TRUE(IEquals("ModMain.BAS", "modmain.bas"));
    EXPECT_TRUE(IEquals("\xC9T\xC9", "\xE9t\xE9"));   // ÉTÉ
    EXPECT_TRUE(IEquals("\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"));
    EXPECT_FALSE(IEquals("\xD7", "\xF7"));  // multiplication and division signs are not letters
    // Comparison is on folded letters, so "apple" sorts before "Banana" although 'B' is below 'a'
    // in ASCII; an equal prefix makes the longer string greater.
    EXPECT_LT(ICompare("apple", "Banana"), 0);
    EXPECT_EQ(ICompare("ABC", "abc"), 0);
    EXPECT_GT(ICompare("abcd", "ABC"), 0);
}

TEST(LetterCase, Utf8FoldKeepsLengthAndMatchesTheSameLetters) {
    const std::string upper = Cp1252ToUtf8("\xC9T\xC9 \x8A\x8C\x8E\x9F");
    const std::string lower = Cp1252ToUtf8("\xE9t\xE9 \x9A\x9C\x9E\xFF");
    EXPECT_EQ(FoldUtf8(upper), lower);
    // Each upper-case letter here has a UTF-8 form of the same byte size as its lower-case form,
    // so folding never shifts offsets.
    EXPECT_EQ(FoldUtf8(upper).size(), upper.size());
    EXPECT_TRUE(IEqualsUtf8(upper, lower));
    // The result is a byte offset: "Section [" is 9 bytes, so the match starts at 9.
    EXPECT_EQ(IFindUtf8("Section [\xC3\x89t\xC3\xA9]", "\xC3\xA9T\xC3\x89"), 9u);
}

TEST(LetterCase, Find) {
    struct Case {
        std::string text, needle;
        std::size_t from, expected;
    };
    // The second case shows an empty needle is found at from. The fourth shows the search begins
    // at from, skipping the "Ab" at 1 and finding "ab" at 4. A needle longer than the text, or a
    // from past the end, gives npos.
    const Case cases[] = {
        {"ErrorLog=False", "log=", 0, 5},
        {"abc", "", 1, 1},
        {"abc", "ABCD", 0, std::string::npos},
        {"xAbxab", "AB", 2, 4},
        {"abc", "c", 4, std::string::npos},
    };
    for (const auto& c : cases) EXPECT_EQ(IFind(c.text, c.needle, c.from), c.expected) << c.text;
}

TEST(Trimming, SpacesOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    // Trim removes only blanks, so tabs stay; TrimWhite below removes both.
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("    "), "");
    // Blanks and tabs, for the white space inside a line of code.
    EXPECT_EQ(TrimWhite(" \t a\tb \t"), "a\tb");
    EXPECT_EQ(LTrimWhite("\t a "), "a ");
    EXPECT_EQ(TrimWhite(" \t "), "");
    EXPECT_EQ(TrimWhite(""), "");
}

TEST(Replace, AllOccurrencesLeftToRight) {
    EXPECT_EQ(ReplaceAll("~Sub~ ~Sub~", "~Sub~", "Function"), "Function Function");
    // The scan resumes after each replaced match, so "aaa" yields "ba", and an empty pattern
    // leaves the text unchanged.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    // Matching ignores case; the last "~Sub" lacks its closing tilde and is kept.
    EXPECT_EQ(IReplaceAll("~sub~ ~SUB~ ~Sub", "~Sub~", "Property"), "Property Property ~Sub");
    EXPECT_EQ(IReplaceAll("\xC9t\xE9", "\xE9", "e"), "ete");  // É and é, Windows-1252
}

}  // namespace

namespace {

TEST(PercentEscaping, RoundTripsEveryByteAndRefusesBrokenEscapes) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    // The extra characters passed here, backslash and TAB, are escaped along with control bytes,
    // blank and DEL; the loop below checks that none of these remain.
    const std::string escaped = platform::PercentEscape(all, "\\\t");
    for (unsigned char c : escaped) EXPECT_TRUE(c > 0x20 && c != 0x7F && c != 0x5C) << int(c);
    std::string back;
    ASSERT_TRUE(platform::PercentUnescape(escaped, back));
    EXPECT_EQ(back, all);
    // '%' itself is escaped as %25, so every '%' in the output starts an escape and unescaping is
    // unambiguous.
    EXPECT_EQ(platform::PercentEscape("a b%\\", "\\"), "a%20b%25%5C");
    // A truncated escape or non-hex digits make PercentUnescape return false.
    EXPECT_FALSE(platform::PercentUnescape("a%2", back));
    EXPECT_FALSE(platform::PercentUnescape("a%zz", back));
}

TEST(ClockText, HoursMinutesSeconds) {
    const std::pair<long long, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {90000, "25:00:00"}, {-5, "00:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(platform::ClockText(seconds), text) << seconds;
}

}  // namespace
