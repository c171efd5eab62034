/*
 * Builds, in one forward scan of a page's UTF-16 text, sorted lists of spans for server-code
 * blocks, server comments, markup comments and server-string contents. The constructor finds each
 * block opener and passes the block's interior to Lex, which records strings and comments
 * according to a Lexis chosen per block. Directives and PHP have fixed rules, runat="server"
 * scripts follow their language attribute, and other <% blocks use AspLexis for the whole page.
 * InAny answers point queries by binary search, which relies on the spans being appended in
 * increasing begin order. All keyword matching is ASCII case-insensitive.
 */
#include "PageSyntax.h"

#include <algorithm>
#include <iterator>

namespace veltran {
namespace {

constexpr size_t NotFound = std::u16string_view::npos;

// How Lex reads one block of server code.
enum class Lexis {
    VisualBasic, // " with "" inside; ' and REM comments
    CFamily,     // " and ' with backslash escapes; // and /* */ comments
    Php,         // the C family, and # comments
    Directive,   // <%@ ... %>: quoted values only
};

// ASCII whitespace only; a non-breaking or other Unicode space does not count.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Used only to make REM start a word, so "xrem " is not a comment.
bool IsWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// The next newline at or after `at`, or `end` when there is none or it lies beyond; min turns npos
// into end.
size_t LineEnd(std::u16string_view text, size_t at, size_t end) {
    return std::min(text.find(u'\n', at), end);
}

// Returns `end` instead of npos, so an unclosed block runs to the end of its range. For example,
// "<% x" with no "%>" gives a server span reaching the text's end.
size_t FindIn(std::u16string_view text, std::string_view word, size_t from, size_t end) {
    const size_t at = FindAsciiWord(text, word, from, end);
    return at == NotFound ? end : at;
}

// The language of <% ... %> blocks: a page's first directive names it; without one, a page
// whose directive is a JSP page directive holds Java, any other classic ASP's VBScript.
Lexis AspLexis(std::u16string_view text) {
    // Only the first "<%@" in the whole text is consulted, wherever it stands.
    const size_t directive = FindAsciiWord(text, "<%@", 0, text.size());
    if (directive == NotFound) {
        return Lexis::VisualBasic;
    }
    const size_t end = FindIn(text, "%>", directive, text.size());
    const size_t language = FindAsciiWord(text, "language", directive, end);
    if (language != NotFound) {
        // "vb" is searched only from the "language" attribute to the end of that line within the
        // directive. language="VBScript" gives VisualBasic; language="C#" or "JScript" gives
        // CFamily.
        const size_t vb = FindAsciiWord(text, "vb", language, LineEnd(text, language, end));
        return vb != NotFound ? Lexis::VisualBasic : Lexis::CFamily;
    }
    // Attributes found only in JSP page directives mark the page as Java.
    for (const std::string_view javaOnly : {"pageencoding", "import", "contenttype"}) {
        if (FindAsciiWord(text, javaOnly, directive, end) != NotFound) {
            return Lexis::CFamily;
        }
    }
    return Lexis::VisualBasic;
}

// Holds references to the constructor's vectors, so Lex appends straight into them.
struct Lexed {
    std::vector<TextSpan>& strings;
    std::vector<TextSpan>& comments;
};

// Declared here because the constructor uses it before its definition.
void Lex(std::u16string_view text, TextSpan code, Lexis lexis, Lexed out);

} // namespace

// The word must already be lower case; only the text's ASCII capitals are folded. The `at > size`
// test comes first so that `size - at` cannot underflow.
bool StartsWithAsciiWord(std::u16string_view text, size_t at, std::string_view word) {
    if (at > text.size() || text.size() - at < word.size()) {
        return false;
    }
    for (size_t k = 0; k < word.size(); ++k) {
        char16_t c = text[at + k];
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (c != static_cast<char16_t>(word[k])) {
            return false;
        }
    }
    return true;
}

size_t FindAsciiWord(std::u16string_view text, std::string_view word, size_t from, size_t to) {
    to = std::min(to, text.size());
    if (word.empty()) {
        // An empty word matches at once, at `from`, if that lies within range.
        return from <= to ? from : NotFound;
    }
    // The first letter alone rules out most places; pages are searched for many words.
    const char16_t lower = static_cast<char16_t>(word[0]);
    const char16_t upper =
        lower >= u'a' && lower <= u'z' ? static_cast<char16_t>(lower - u'a' + u'A') : lower;
    // The bound keeps the whole word inside [from, to).
    for (size_t at = from; at + word.size() <= to; ++at) {
        if ((text[at] == lower || text[at] == upper) && StartsWithAsciiWord(text, at, word)) {
            return at;
        }
    }
    return NotFound;
}

PageSyntax::PageSyntax(std::u16string_view text) {
    const size_t n = text.size();
    const Lexis asp = AspLexis(text);
    const Lexed lexed{serverStrings_, serverComments_};
    size_t at = 0;
    // Each step jumps to the next '<'; every branch moves `at` forward, so the scan ends.
    while ((at = text.find(u'<', at)) != NotFound) {
        // Tested before "<%", which it also starts with. The server span holds the interior; the
        // comment span covers opener through "--%>", clamped to the text for an unclosed block.
        if (StartsWithAsciiWord(text, at, "<%--")) {
            const size_t close = FindIn(text, "--%>", at + 4, n);
            server_.push_back({at + 2, close});
            serverComments_.push_back({at, std::min(close + 4, n)});
            at = close;
        } else if (StartsWithAsciiWord(text, at, "<%")) {
            const size_t open = at + 2;
            const size_t close = FindIn(text, "%>", open, n);
            server_.push_back({open, close});
            // A '@' right after "<%" makes the block a directive. The `open < n` test guards a
            // "<%" at the very end of the text.
            const bool directive = open < n && text[open] == u'@';
            Lex(text, {open, close}, directive ? Lexis::Directive : asp, lexed);
            at = close;
        } else if (StartsWithAsciiWord(text, at, "<?php") || StartsWithAsciiWord(text, at, "<?=") ||
                   (at + 2 < n && text[at + 1] == u'?' && IsSpace(text[at + 2]))) {
            const size_t open = at + 2;
            const size_t close = FindIn(text, "?>", open, n);
            server_.push_back({open, close});
            Lex(text, {open, close}, Lexis::Php, lexed);
            at = close;
        } else if (StartsWithAsciiWord(text, at, "<script") && at + 7 < n &&
                   IsSpace(text[at + 7])) {
            // "runat" and "server" are searched only between "<script" and the tag's first '>'. A
            // script without them is skipped past its tag only, and its body is scanned like
            // markup.
            const size_t tagEnd = FindIn(text, ">", at, n);
            const size_t runat = FindAsciiWord(text, "runat", at, tagEnd);
            if (runat == NotFound || FindAsciiWord(text, "server", runat, tagEnd) == NotFound) {
                at = tagEnd;
                continue;
            }
            const size_t language = FindAsciiWord(text, "language", at, tagEnd);
            // Without a language attribute the script is read as VBScript.
            const bool vb =
                language == NotFound || FindAsciiWord(text, "vb", language, tagEnd) != NotFound;
            // Clamped so that a tag cut off by the text's end gives an empty block.
            const size_t open = std::min(tagEnd + 1, n);
            const size_t close = FindIn(text, "</script", open, n);
            server_.push_back({open, close});
            Lex(text, {open, close}, vb ? Lexis::VisualBasic : Lexis::CFamily, lexed);
            at = close;
        } else if (StartsWithAsciiWord(text, at, "<!--")) {
            // Server code inside it still runs: the scan goes on inside.
            const size_t close = FindIn(text, "-->", at + 4, n);
            markupComments_.push_back({at, std::min(close + 3, n)});
            // Only the opener is skipped, so server blocks inside the comment are still found and
            // lexed.
            at += 4;
        } else {
            ++at;
        }
    }
}

namespace {

// One pass over [code.begin, code.end); each branch consumes a string, a comment or one unit.
void Lex(std::u16string_view text, TextSpan code, Lexis lexis, Lexed out) {
    const bool vb = lexis == Lexis::VisualBasic;
    // Directive has neither flag: double- and single-quoted values with no escapes, and no
    // comments.
    const bool escapes = lexis == Lexis::CFamily || lexis == Lexis::Php;
    const auto comment = [&](size_t from, size_t to) {
        out.comments.push_back({from, to});
        return to;
    };
    size_t i = code.begin;
    while (i < code.end) {
        const char16_t c = text[i];
        const char16_t next = i + 1 < code.end ? text[i + 1] : u'\0';
        if (c == u'"' || (c == u'\'' && !vb)) {
            size_t j = i + 1;
            while (j < code.end) {
                // A backslash skips the following unit too; this can step past the block's end,
                // which the clamp below undoes.
                if (escapes && text[j] == u'\\') {
                    j += 2;
                } else if (text[j] == c && vb && j + 1 < code.end && text[j + 1] == u'"') {
                    j += 2; // "" stands for one quote
                } else if (text[j] == c || (vb && text[j] == u'\n')) {
                    break;
                } else {
                    ++j;
                }
            }
            j = std::min(j, code.end);
            // The span excludes the quotes, and `i = j + 1` steps over the closing one. For an
            // unclosed string the span reaches code.end and the loop ends.
            out.strings.push_back({i + 1, j});
            i = j + 1;
        } else if (vb && (c == u'\'' || (StartsWithAsciiWord(text, i, "rem") &&
                                         (i == code.begin || !IsWordCharacter(text[i - 1])) &&
                                         i + 3 < code.end && IsSpace(text[i + 3])))) {
            // REM counts only as a whole word followed by whitespace; ' always starts a comment
            // here, since in VBScript it cannot open a string.
            i = comment(i, LineEnd(text, i, code.end));
        } else if (escapes && c == u'/' && next == u'/') {
            i = comment(i, LineEnd(text, i, code.end));
        } else if (escapes && c == u'/' && next == u'*') {
            const size_t close = FindIn(text, "*/", i + 2, code.end);
            i = comment(i, std::min(close + 2, code.end));
        } else if (lexis == Lexis::Php && c == u'#') {
            i = comment(i, LineEnd(text, i, code.end));
        } else {
            ++i;
        }
    }
}

} // namespace

// upper_bound finds the first span beginning after `at`, so only the span before it can hold `at`.
// For spans {2,5} and {8,10}: at 9 lands in {8,10}, which holds it; at 6 falls back to {2,5},
// which does not.
bool PageSyntax::InAny(const std::vector<TextSpan>& spans, size_t at) {
    const auto after = std::upper_bound(spans.begin(), spans.end(), at,
                                        [](size_t a, const TextSpan& s) { return a < s.begin; });
    return after != spans.begin() && std::prev(after)->Holds(at);
}

} // namespace veltran
