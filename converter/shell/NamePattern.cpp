#include "NamePattern.h"

#include <unicode/uchar.h>

namespace veltran {

namespace {

// Marks that Matches has passed no star yet, so a mismatch fails outright.
constexpr size_t NoStar = std::u32string_view::npos;

// Stand-in code points for bytes that are not UTF-8: the low surrogates U+DC80..U+DCFF,
// which no decoded name can contain, so such a byte matches only "?", "*" and itself.
char32_t UndecodableByte(unsigned char byte) {
    return 0xDC00 + byte;
}

std::u32string CodePointsFromUtf16(std::u16string_view text) {
    std::u32string points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate passes through as it is.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            points += char32_t(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            points += unit;
        }
    }
    return points;
}

std::u32string CodePointsFromUtf8(std::string_view bytes) {
    std::u32string points;
    points.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's high bits give the length: 110xxxxx means two bytes, 1110xxxx three and
        // 11110xxx four. A continuation byte, or 0xF8 and above, gives 0, which is invalid.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        char32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // Rejects overlong forms by the smallest code point each length may carry; for example, C0
        // 80 decodes to 0, which is below 0x80. Values past U+10FFFF and surrogates are rejected
        // too.
        static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid &&
            (point < Smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)))
            valid = false;
        if (valid) {
            points += point;
            i += length;
        } else {
            points += UndecodableByte(lead);
            ++i;
        }
    }
    return points;
}

// Windows spells names in UTF-16, other systems in bytes that are UTF-8 by convention.
template <typename Char>
std::u32string CodePointsFromNative(const std::basic_string<Char>& native) {
    if constexpr (sizeof(Char) == 1)
        return CodePointsFromUtf8(native);
    else
        return CodePointsFromUtf16(std::u16string(native.begin(), native.end()));
}

std::u32string ToUpper(std::u32string points) {
    // Each code point is replaced by exactly one, so the upper-cased name has as many code points
    // as the original.
    for (char32_t& c : points)
        c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    return points;
}

} // namespace

std::u32string UpperCaseName(std::u16string_view name) {
    return ToUpper(CodePointsFromUtf16(name));
}

std::u32string UpperCaseName(const std::filesystem::path& name) {
    return ToUpper(CodePointsFromNative(name.native()));
}

NamePattern::Token NamePattern::MakeToken(TokenKind kind, char32_t character) {
    Token token;
    token.Kind = kind;
    token.Character = character;
    return token;
}

NamePattern::NamePattern(std::u16string_view pattern) {
    // Upper-casing the pattern the same way as names is what makes '*.asp' match 'b.ASP'.
    const std::u32string upper = UpperCaseName(pattern);
    for (size_t at = 0; at < upper.size() && !Malformed;) {
        const char32_t c = upper[at++];
        switch (c) {
        case U'?':
            Tokens.push_back(MakeToken(TokenKind::AnyOne));
            break;
        case U'*':
            // A run of stars means no more than one star.
            if (Tokens.empty() || Tokens.back().Kind != TokenKind::AnyRun)
                Tokens.push_back(MakeToken(TokenKind::AnyRun));
            break;
        case U'#':
            Tokens.push_back(MakeToken(TokenKind::Digit));
            break;
        case U'[':
            // ParseList moves at past the closing ']'; a failure ends the loop and marks the whole
            // pattern malformed.
            Malformed = !ParseList(upper, at);
            break;
        default:
            Tokens.push_back(MakeToken(TokenKind::Literal, c));
        }
    }
    if (Malformed)
        Tokens.clear();
}

bool NamePattern::ParseList(std::u32string_view pattern, size_t& at) {
    Token list = MakeToken(TokenKind::List);
    if (at < pattern.size() && pattern[at] == U'!') {
        list.Negated = true;
        ++at;
    }
    const size_t first = at;
    while (at < pattern.size() && pattern[at] != U']') {
        const char32_t low = pattern[at++];
        // A "-" first or last in the list stands for itself.
        const bool range = low != U'-' || at - 1 > first;
        if (range && at + 1 < pattern.size() && pattern[at] == U'-' && pattern[at + 1] != U']') {
            const char32_t high = pattern[at + 1];
            // A reversed range such as '[Z-A]' makes the pattern malformed.
            if (high < low)
                return false;
            list.Ranges.emplace_back(low, high);
            at += 2;
        } else {
            list.Ranges.emplace_back(low, low);
        }
    }
    if (at == pattern.size())
        return false; // no closing "]"
    ++at;
    // "[]" is an empty run and matches no character at all.
    if (list.Negated || !list.Ranges.empty())
        Tokens.push_back(std::move(list));
    return true;
}

bool NamePattern::Token::MatchesOne(char32_t c) const {
    switch (Kind) {
    case TokenKind::Literal:
        return c == Character;
    case TokenKind::AnyOne:
        return true;
    case TokenKind::Digit:
        return c >= U'0' && c <= U'9';
    case TokenKind::List: {
        bool inList = false;
        for (const auto& [low, high] : Ranges)
            inList = inList || (c >= low && c <= high);
        return inList != Negated;
    }
    case TokenKind::AnyRun:
        // A star never takes a single character here; Matches handles it before MatchesOne is
        // asked.
        break;
    }
    return false;
}

bool NamePattern::Matches(std::u32string_view upperName) const {
    if (Malformed)
        return false;
    // Every token but "*" takes exactly one character, so going back to the last "*"
    // and letting it take one more character is enough; no deeper backtracking is needed.
    size_t token = 0;
    size_t at = 0;
    size_t starToken = NoStar;
    size_t starAt = 0;
    while (at < upperName.size()) {
        // A star first takes nothing, and its position in the tokens and in the name is kept for
        // going back.
        if (token < Tokens.size() && Tokens[token].Kind == TokenKind::AnyRun) {
            starToken = token++;
            starAt = at;
        } else if (token < Tokens.size() && Tokens[token].MatchesOne(upperName[at])) {
            ++token;
            ++at;
        } else if (starToken != NoStar) {
            token = starToken + 1;
            at = ++starAt;
        } else {
            return false;
        }
    }
    // Stars left at the end can take nothing, so 'A*' matches 'A'.
    while (token < Tokens.size() && Tokens[token].Kind == TokenKind::AnyRun)
        ++token;
    return token == Tokens.size();
}

bool NameMatchesPattern(std::u16string_view name, std::u16string_view pattern) {
    // The pattern is compiled again on each call; PatternList keeps compiled patterns for repeated
    // use.
    return NamePattern(pattern).Matches(UpperCaseName(name));
}

} // namespace veltran
