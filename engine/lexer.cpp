/*
 * Splits a line of code into tokens and searches it while skipping bracketed names. Lexer::Next
 * skips blanks and picks a token kind from its first character, advancing pos_ past the token. It
 * also tracks whether the next token starts a statement, so that "Rem" counts only there, and
 * remembers failed bracket searches in noBracketBefore_. SplitStatements and BeforeComment run a
 * Lexer over a text. BracketedNames and FindOutsideBrackets find text that lies outside "[...]"
 * names.
 */
#include "engine/lexer.h"

#include <algorithm>

#include "platform/text.h"

namespace engine {
namespace {

// Upper-case letters sit 'a' - 'A' below lower-case ones, so `lower` must be given in lower case
// to match both.
bool IsFoldedChar(char c, char lower) { return c == lower || c == lower - ('a' - 'A'); }

// The end of the word run that starts at `i`.
std::size_t WordEnd(std::string_view s, std::size_t i) {
    while (i < s.size() && IsWordChar(s[i])) ++i;
    return i;
}

// A type character at `i` that belongs to the name or number before it: one that no word
// character follows ("a&b" is an operator between two names, "rs!Field" a member access).
std::size_t WithTypeChar(std::string_view s, std::size_t i) {
    // "x%" takes the "%", but "a&b" leaves "&" as an operator because "b" follows it.
    if (i < s.size() && IsTypeChar(s[i]) && (i + 1 == s.size() || !IsWordChar(s[i + 1]))) return i + 1;
    return i;
}

// For "1.5e+3", the first word run stops at ".", and the digit after "." extends the run through
// "5e". The last character "e", followed by "+" and a digit, extends it through "3".
std::size_t NumberEnd(std::string_view s, std::size_t i) {
    std::size_t j = WordEnd(s, i);
    if (j + 1 < s.size() && s[j] == '.' && IsDigitChar(s[j + 1])) j = WordEnd(s, j + 1);
    const char last = s[j - 1];
    if ((IsFoldedChar(last, 'e') || IsFoldedChar(last, 'd')) && j + 1 < s.size() && (s[j] == '+' || s[j] == '-') &&
        IsDigitChar(s[j + 1]))
        j = WordEnd(s, j + 1);
    return WithTypeChar(s, j);
}

// A "_" that stands alone after a blank with nothing but blanks after it.
bool IsContinuationAt(std::string_view s, std::size_t i) {
    // The "_" must be the first character or follow a blank, and only blanks may come after it on
    // the line.
    if (s[i] != '_' || (i > 0 && !IsBlankChar(s[i - 1]))) return false;
    for (std::size_t j = i + 1; j < s.size(); ++j)
        if (!IsBlankChar(s[j])) return false;
    return true;
}

}  // namespace

bool Lexer::Next(Token& token) {
    const std::string_view s = text_;
    const std::size_t n = s.size();
    std::size_t start = pos_;
    while (start < n && IsBlankChar(s[start])) ++start;
    pos_ = start;
    if (start >= n) return false;
    const char c = s[start];
    TokenKind kind = TokenKind::Operator;
    std::size_t end = start + 1;

    if (c == '"') {
        kind = TokenKind::String;
        // A doubled quote stays inside the string, and a string with no closing quote runs to the
        // end of the text.
        while (end < n) {
            if (s[end] == '"') {
                if (end + 1 < n && s[end + 1] == '"') {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
    } else if (c == '\'') {
        // A "'" comment takes the rest of the text.
        kind = TokenKind::Comment;
        end = n;
    } else if (c == ':') {
        if (end < n && s[end] == '=') ++end;  // ":=" names an argument
        else kind = TokenKind::Separator;
    } else if (c == '[' && start >= noBracketBefore_) {
        std::size_t stop = 0;
        if (const std::size_t j = BracketedEnd(s, start, &stop); j != start) {
            kind = TokenKind::Bracketed;
            end = j;
        } else {
            noBracketBefore_ = stop;  // no "[" before it needs the search again
        }
    } else if (IsDigitChar(c)) {
        kind = TokenKind::Number;
        end = NumberEnd(s, start);
    } else if (c == '&' && end + 1 < n && (IsFoldedChar(s[end], 'h') || IsFoldedChar(s[end], 'o')) &&
               IsWordChar(s[end + 1])) {
        kind = TokenKind::Number;
        end = WithTypeChar(s, WordEnd(s, end + 1));
    } else if (IsContinuationAt(s, start)) {
        kind = TokenKind::Continuation;
    } else if (IsWordChar(c)) {
        kind = TokenKind::Word;
        end = WithTypeChar(s, WordEnd(s, start));
        // "Rem" is a Rem only with the option on, at a statement start, exactly three characters
        // long and followed by a blank or the end. "Remark" and "Rem$" stay words.
        if (options_.rem && statementStart_ && end - start == 3 && platform::IEquals(s.substr(start, 3), "rem") &&
            (end == n || IsBlankChar(s[end]))) {
            kind = TokenKind::Rem;
            end = n;
        }
    } else if ((c == '<' || c == '>') && end < n && (s[end] == '=' || (c == '<' && s[end] == '>'))) {
        ++end;
    }
    token = Token{kind, s.substr(start, end - start)};
    pos_ = end;
    // A line number in front of a statement leaves its start where it was ("10 Rem note").
    const bool lineNumber = kind == TokenKind::Number && !started_ && end < n && IsBlankChar(s[end]) &&
                            std::all_of(token.text.begin(), token.text.end(), IsDigitChar);
    statementStart_ = kind == TokenKind::Separator || lineNumber;
    started_ = true;
    return true;
}

std::string_view WordName(std::string_view word) {
    if (!word.empty() && IsTypeChar(word.back())) word.remove_suffix(1);
    return word;
}

bool IsWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::Word && platform::IEquals(token.text, word);
}

std::vector<std::string_view> SplitStatements(std::string_view code) {
    std::vector<std::string_view> pieces;
    Lexer lexer(code);
    std::size_t start = 0, end = code.size();
    for (Token t; lexer.Next(t);) {
        // The first comment or Rem ends the last piece. For "a = 1: b = 2 ' x" the pieces are "a =
        // 1" and "b = 2", and an empty text gives one empty piece.
        if (t.kind == TokenKind::Comment || t.kind == TokenKind::Rem) {
            end = lexer.Offset(t);
            break;
        }
        if (t.kind != TokenKind::Separator) continue;
        pieces.push_back(platform::Trim(code.substr(start, lexer.Offset(t) - start)));
        start = lexer.Offset(t) + 1;
    }
    pieces.push_back(platform::Trim(code.substr(start, end - start)));
    return pieces;
}

std::string_view BeforeComment(std::string_view statement) {
    // With Rem off, only a "'" comment is cut, so a statement beginning with "Rem" is kept whole.
    Lexer lexer(statement, Lexer::Options{false});
    for (Token t; lexer.Next(t);)
        if (t.kind == TokenKind::Comment) return platform::Trim(statement.substr(0, lexer.Offset(t)));
    return platform::Trim(statement);
}

BracketedNames::BracketedNames(std::string_view text) : text_(text) {
    std::size_t noBracketBefore = 0;
    for (std::size_t b = text.find('['); b != std::string_view::npos;) {
        // Any "[" before noBracketBefore is known to open no name, so BracketedEnd is not called
        // for it.
        const std::size_t end = b < noBracketBefore ? b : BracketedEnd(text, b, &noBracketBefore);
        if (end != b) names_.emplace_back(b, end);
        b = text.find('[', end != b ? end : b + 1);
    }
}

std::size_t BracketedNames::Find(std::string_view what, std::size_t from) const {
    // The iterator only moves forward, which works because the names are stored in text order and
    // each later match lies further on.
    auto name = names_.begin();  // the first name that does not end before the place
    for (std::size_t at = text_.find(what, from); at != std::string_view::npos;) {
        while (name != names_.end() && name->second <= at) ++name;
        // A name that holds any of the place hides it: the search goes on after the name.
        if (name == names_.end() || name->first >= at + what.size()) return at;
        at = text_.find(what, name->second);
    }
    return std::string_view::npos;
}

std::size_t FindOutsideBrackets(std::string_view text, std::string_view what, std::size_t from) {
    // With no "[" at or after `from`, no name can hide a match, so the plain search suffices.
    if (text.find('[', from) == std::string_view::npos) return text.find(what, from);  // most texts
    return BracketedNames(text).Find(what, from);
}

bool IsContinuedLine(std::string_view line) {
    const std::string_view t = platform::Trim(line);
    // The line counts as continued when its trimmed text ends in a blank followed by "_".
    return t.size() >= 2 && t.substr(t.size() - 2) == " _";
}

}  // namespace engine
