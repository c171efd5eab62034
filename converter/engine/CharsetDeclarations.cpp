#include "CharsetDeclarations.h"

#include <algorithm>
#include <array>

namespace veltran {
namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_' || c == u'.' || c == u':';
}

// Whether text[at...] starts with the lower-case ASCII word, in any letter case.
bool StartsWithWord(std::u16string_view text, size_t at, std::string_view word) {
    if (text.size() - std::min(at, text.size()) < word.size()) {
        return false;
    }
    for (size_t k = 0; k < word.size(); ++k) {
        if (AsciiLower(text[at + k]) != static_cast<char16_t>(word[k])) {
            return false;
        }
    }
    return true;
}

// Where the lower-case ASCII word next occurs in text[from, to), in any letter case.
size_t FindWord(std::u16string_view text, std::string_view word, size_t from, size_t to) {
    for (size_t at = from; at + word.size() <= to; ++at) {
        if (StartsWithWord(text, at, word)) {
            return at;
        }
    }
    return std::u16string_view::npos;
}

size_t SkipSpaces(std::u16string_view text, size_t at, size_t to) {
    while (at < to && IsSpace(text[at])) {
        ++at;
    }
    return at;
}

struct Scanner {
    std::u16string_view text;
    std::vector<CharsetDeclaration>& found;

    // A name at text[at...], bare or in quotes, ending before `to`. quoted: only a quoted
    // name counts.
    void TakeName(size_t at, size_t to, bool quoted, bool codePage) {
        at = SkipSpaces(text, at, to);
        const bool hasQuote = at < to && (text[at] == u'"' || text[at] == u'\'');
        if (quoted && !hasQuote) {
            return;
        }
        const size_t start = hasQuote ? at + 1 : at;
        size_t end = start;
        while (end < to && IsNameCharacter(text[end])) {
            ++end;
        }
        if (end == start || (hasQuote && (end >= to || text[end] != text[at]))) {
            return;
        }
        found.push_back({0, start, end - start, codePage});
    }

    // keyword, spaces, "=", then a name, each occurrence within [from, to).
    void TakeAssignments(std::string_view keyword, size_t from, size_t to, bool quoted,
                         bool codePage) {
        for (size_t at = FindWord(text, keyword, from, to); at != std::u16string_view::npos;
             at = FindWord(text, keyword, at + keyword.size(), to)) {
            const size_t equals = SkipSpaces(text, at + keyword.size(), to);
            if (equals < to && text[equals] == u'=') {
                TakeName(equals + 1, to, quoted, codePage);
            }
        }
    }

    // Every span from an opener to its closer; the closer's end, or the text's end.
    template <typename Inside>
    void EachBlock(std::string_view opener, std::string_view closer, Inside inside) {
        for (size_t at = FindWord(text, opener, 0, text.size()); at != std::u16string_view::npos;
             at = FindWord(text, opener, at + opener.size(), text.size())) {
            const size_t begin = at + opener.size();
            const size_t end = std::min(FindWord(text, closer, begin, text.size()), text.size());
            inside(begin, end);
        }
    }

    void Scan() {
        // <meta charset=...> and the charset inside <meta ... content="text/html; charset=...">.
        EachBlock("<meta", ">", [&](size_t begin, size_t end) {
            if (begin < end && (IsSpace(text[begin]) || text[begin] == u'/')) {
                TakeAssignments("charset", begin, end, false, false);
            }
        });
        EachBlock("<?xml", "?>", [&](size_t begin, size_t end) {
            TakeAssignments("encoding", begin, end, true, false);
        });
        EachBlock("@charset", ";", [&](size_t begin, size_t end) {
            if (begin < end && IsSpace(text[begin])) {
                TakeName(begin, end, true, false);
            }
        });
        EachBlock("<%@", "%>", [&](size_t begin, size_t end) {
            TakeAssignments("codepage", begin, end, false, true);
        });
        EachBlock("response.charset", "\n", [&](size_t begin, size_t end) {
            const size_t equals = SkipSpaces(text, begin, end);
            if (equals < end && text[equals] == u'=') {
                TakeName(equals + 1, end, true, false);
            }
        });
        // header('Content-Type: text/html; charset=...'): the charset inside the string.
        EachBlock("header", ")", [&](size_t begin, size_t end) {
            const size_t paren = SkipSpaces(text, begin, end);
            const size_t quote =
                paren < end && text[paren] == u'(' ? SkipSpaces(text, paren + 1, end) : end;
            if (quote >= end || (text[quote] != u'"' && text[quote] != u'\'') ||
                !StartsWithWord(text, quote + 1, "content-type:")) {
                return;
            }
            const size_t close = std::min(text.find(text[quote], quote + 1), end);
            TakeAssignments("charset", quote + 1, close, false, false);
        });
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.offset < b.offset; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const auto& a, const auto& b) { return a.offset == b.offset; }),
                    found.end());
        size_t line = 1;
        size_t at = 0;
        for (auto& declaration : found) {
            for (; at < declaration.offset; ++at) {
                line += text[at] == u'\n';
            }
            declaration.line = line;
        }
    }
};

bool SameName(std::u16string_view name, std::string_view lower) {
    return name.size() == lower.size() && StartsWithWord(name, 0, lower);
}

} // namespace

std::vector<CharsetDeclaration> FindCharsetDeclarations(std::u16string_view text) {
    std::vector<CharsetDeclaration> found;
    Scanner{text, found}.Scan();
    return found;
}

std::optional<EncodingId> EncodingOfCharsetName(std::u16string_view name) {
    struct Known {
        std::string_view name;
        EncodingId encoding;
    };
    static constexpr std::array<Known, 17> Names{{
        {"gb2312", EncGb},
        {"gbk", EncGb},
        {"gb18030", EncGb},
        {"x-gbk", EncGb},
        {"cp936", EncGb},
        {"windows-936", EncGb},
        {"euc-cn", EncGb},
        {"936", EncGb},
        {"big5", EncBig5},
        {"big-5", EncBig5},
        {"x-big5", EncBig5},
        {"cp950", EncBig5},
        {"windows-950", EncBig5},
        {"950", EncBig5},
        {"utf-8", EncUtf8},
        {"utf8", EncUtf8},
        {"65001", EncUtf8},
    }};
    for (const Known& known : Names) {
        if (SameName(name, known.name)) {
            return known.encoding;
        }
    }
    return std::nullopt;
}

std::u16string_view CharsetNameFor(EncodingId target, bool codePage) {
    switch (target) {
    case EncGb:
        return codePage ? u"936" : u"GB2312";
    case EncBig5:
        return codePage ? u"950" : u"BIG5";
    default:
        return codePage ? u"65001" : u"UTF-8";
    }
}

std::vector<CharsetRewrite> FixCharsetDeclarations(std::u16string& text, EncodingId target) {
    std::vector<CharsetDeclaration> stale;
    for (const auto& declaration : FindCharsetDeclarations(text)) {
        if (EncodingOfCharsetName(std::u16string_view(text).substr(declaration.offset,
                                                                   declaration.length)) != target) {
            stale.push_back(declaration);
        }
    }
    std::vector<CharsetRewrite> rewrites;
    for (const auto& declaration : stale) {
        rewrites.push_back({declaration.line, text.substr(declaration.offset, declaration.length),
                            std::u16string(CharsetNameFor(target, declaration.codePage))});
    }
    // From the end, so that the places still to rewrite keep their offsets.
    for (size_t k = stale.size(); k-- > 0;) {
        text.replace(stale[k].offset, stale[k].length, rewrites[k].to);
    }
    return rewrites;
}

} // namespace veltran
