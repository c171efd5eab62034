#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltran {

/**
 * One file-name wildcard pattern: "?" any one character, "*" any run of characters
 * (the empty run too), "#" one digit 0-9, "[list]" one character of the list (ranges
 * such as A-Z included), "[!list]" one character not in it; any other character
 * stands for itself. The whole name must match the whole pattern, regardless of case.
 * A malformed pattern (an unclosed "[", a range whose ends are reversed) matches nothing.
 */
class NamePattern {
  public:
    explicit NamePattern(std::u16string_view pattern);

    /** The name must already be upper-cased by UpperCaseName. */
    bool Matches(std::u32string_view upperName) const;
    bool IsMalformed() const { return Malformed; }

  private:
    enum class TokenKind { Literal, AnyOne, AnyRun, Digit, List };
    struct Token {
        TokenKind Kind = TokenKind::Literal;
        char32_t Character = 0;                            // Literal
        bool Negated = false;                              // List
        std::vector<std::pair<char32_t, char32_t>> Ranges; // List: inclusive ends
        bool MatchesOne(char32_t c) const;
    };

    static Token MakeToken(TokenKind kind, char32_t character = 0);
    // Reads a "[...]" starting after its "["; false when it is malformed.
    bool ParseList(std::u32string_view pattern, size_t& at);

    std::vector<Token> Tokens;
    bool Malformed = false;
};

/** The code points of a name in upper case (one code point for one, so "?" still counts one). */
std::u32string UpperCaseName(std::u16string_view name);

/** The same for a file name as the file system spells it; undecodable bytes are kept apart. */
std::u32string UpperCaseName(const std::filesystem::path& name);

/** Whether the name matches the pattern; the two are compared regardless of case. */
bool NameMatchesPattern(std::u16string_view name, std::u16string_view pattern);

} // namespace veltran
