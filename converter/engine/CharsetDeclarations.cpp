/*
 * Finds where web pages, server code and Apache configuration name a character set, and rewrites,
 * adds or reports those names. FindCharsetDeclarations builds a PageSyntax of the text and has a
 * Scanner collect each declared name as an offset and length. It then sorts them, drops repeats
 * and fills in line numbers. FixCharsetDeclarations and DeclareUtf8 edit the text from that list,
 * and FindCharsetMentions reports other Chinese charset names that lie outside it. PageSyntax
 * tells where comments, server code and server strings lie, so names inside comments are not
 * taken.
 */
#include "CharsetDeclarations.h"

#include "PageSyntax.h"

#include <algorithm>
#include <array>
#include <set>

namespace veltran {
namespace {

constexpr size_t NotFound = std::u16string_view::npos;

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Characters a charset name may contain; a quote, space, semicolon or slash ends it.
bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_' || c == u'.' || c == u':';
}

// What may stand right before a keyword without making it part of a longer word.
bool IsWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.';
}

bool IsQuote(char16_t c) {
    return c == u'"' || c == u'\'';
}

size_t SkipSpaces(std::u16string_view text, size_t at, size_t to) {
    while (at < to && IsSpace(text[at])) {
        ++at;
    }
    return at;
}

// The length check plus a match at offset 0 make this a whole-name comparison: gbk matches gbk but
// not gbk2.
bool SameName(std::u16string_view name, std::string_view lower) {
    return name.size() == lower.size() && StartsWithAsciiWord(name, 0, lower);
}

struct Scanner {
    std::u16string_view text;
    PageKind kind;
    const PageSyntax& syntax;
    std::vector<CharsetDeclaration>& found;

    // Markup the browser sees: not inside a comment, of the page or of its server code.
    bool IsLiveMarkup(size_t at) const {
        return !syntax.InMarkupComment(at) && !syntax.InServerComment(at);
    }
    bool IsLiveServerCode(size_t at) const {
        return syntax.InServerCode(at) && !syntax.InServerComment(at);
    }
    // A keyword counts only when the unit before it is no word character, so xcharset= or
    // my.charset= is not taken.
    bool StartsWord(size_t at) const { return at == 0 || !IsWordCharacter(text[at - 1]); }

    // A name at text[at...], bare or quoted, ending before `to`. The quote may be written
    // as server code writes it inside its own string: \" in PHP, "" in VBScript.
    void TakeName(size_t at, size_t to, bool quoted, bool codePage) {
        at = SkipSpaces(text, at, to);
        // A PHP-escaped quote: the backslash is skipped so the quote after it counts as the
        // opening one.
        if (at + 1 < to && text[at] == u'\\' && IsQuote(text[at + 1])) {
            ++at;
        }
        const bool hasQuote = at < to && IsQuote(text[at]);
        if (quoted && !hasQuote) {
            return;
        }
        const char16_t quote = hasQuote ? text[at] : u'\0';
        size_t start = hasQuote ? at + 1 : at;
        // VBScript doubles a quote inside its strings, so the name starts after the second quote.
        if (quote == u'"' && start < to && text[start] == u'"') {
            ++start;
        }
        size_t end = start;
        while (end < to && IsNameCharacter(text[end])) {
            ++end;
        }
        // An empty name, as in charset=; adds nothing.
        if (end == start) {
            return;
        }
        // A quoted name must end at its own quote, which may follow a backslash; otherwise nothing
        // is taken. Example: charset=\"gbk\" skips the first backslash, reads gbk and finds the
        // quote after the second backslash.
        if (hasQuote) {
            const size_t close = end < to && text[end] == u'\\' ? end + 1 : end;
            if (close >= to || text[close] != quote) {
                return;
            }
        }
        found.push_back({0, start, end - start, codePage});
    }

    // keyword, spaces, "=", then a name, each occurrence within [from, to) that starts a word.
    void TakeAssignments(std::string_view keyword, size_t from, size_t to, bool quoted,
                         bool codePage) {
        // Each occurrence is tried in turn; spaces may stand between the keyword and the equals
        // sign, and TakeName skips those after it.
        for (size_t at = FindAsciiWord(text, keyword, from, to); at != NotFound;
             at = FindAsciiWord(text, keyword, at + keyword.size(), to)) {
            const size_t equals = SkipSpaces(text, at + keyword.size(), to);
            if (StartsWord(at) && equals < to && text[equals] == u'=') {
                TakeName(equals + 1, to, quoted, codePage);
            }
        }
    }

    // The charset=... inside the quoted string that starts at text[at...] (after spaces).
    void TakeCharsetInString(size_t at, size_t to) {
        at = SkipSpaces(text, at, to);
        if (at >= to || !IsQuote(text[at])) {
            return;
        }
        // The string ends at the next matching quote, or at to when none comes first; names inside
        // it are taken bare.
        const size_t close = std::min(text.find(text[at], at + 1), to);
        TakeAssignments("charset", at + 1, close, false, false);
    }

    // Every span from an opener to its closer; the closer's start, or the text's end.
    template <typename Inside>
    void EachBlock(std::string_view opener, std::string_view closer, Inside inside) {
        // A block without a closer runs to the end of the text; the next opener is searched just
        // past this one, not past its closer.
        for (size_t at = FindAsciiWord(text, opener, 0, text.size()); at != NotFound;
             at = FindAsciiWord(text, opener, at + opener.size(), text.size())) {
            const size_t begin = at + opener.size();
            const size_t end =
                std::min(FindAsciiWord(text, closer, begin, text.size()), text.size());
            inside(at, begin, end);
        }
    }

    // Server code's object.Property = VALUE or object.Property(VALUE), to the line's end.
    template <typename Value> void EachProperty(std::string_view property, Value value) {
        // The line's end closes the block, so the value must be on the property's line; the
        // property must start a word and lie in live server code.
        EachBlock(property, "\n", [&](size_t at, size_t begin, size_t end) {
            const size_t equals = SkipSpaces(text, begin, end);
            if (StartsWord(at) && IsLiveServerCode(at) && equals < end &&
                (text[equals] == u'=' || text[equals] == u'(')) {
                value(equals + 1, end);
            }
        });
    }

    void ScanMarkup() {
        // <meta charset=...> and the charset inside <meta ... content="text/html; charset=...">.
        EachBlock("<meta", ">", [&](size_t at, size_t begin, size_t end) {
            // The unit after <meta must be a space or '/', so a longer tag name such as <metadata
            // is not read as meta.
            if (begin < end && (IsSpace(text[begin]) || text[begin] == u'/') && IsLiveMarkup(at)) {
                TakeAssignments("charset", begin, end, false, false);
            }
        });
        EachBlock("<?xml", "?>", [&](size_t at, size_t begin, size_t end) {
            if (IsLiveMarkup(at)) {
                // An XML encoding is taken only when quoted.
                TakeAssignments("encoding", begin, end, true, false);
            }
        });
        EachBlock("@charset", ";", [&](size_t at, size_t begin, size_t end) {
            // @charset needs a space after it and a quoted name before the semicolon.
            if (begin < end && IsSpace(text[begin]) && IsLiveMarkup(at)) {
                TakeName(begin, end, true, false);
            }
        });
        // web.config: how ASP.NET reads the requests and files and writes the responses.
        EachBlock("<globalization", ">", [&](size_t at, size_t begin, size_t end) {
            if (begin < end && IsSpace(text[begin]) && IsLiveMarkup(at)) {
                for (const std::string_view attribute :
                     {"requestencoding", "responseencoding", "fileencoding"}) {
                    TakeAssignments(attribute, begin, end, true, false);
                }
            }
        });
    }

    void ScanServerCode() {
        // <%@ ... %> and <% @ ... %>: ASP, ASP.NET and JSP directives.
        EachBlock("<%", "%>", [&](size_t at, size_t begin, size_t end) {
            const size_t directive = SkipSpaces(text, begin, end);
            // Only directives, with @ as the first non-space after <%, are read; the live-code
            // check is made just past the two-unit opener.
            if (directive >= end || text[directive] != u'@' || !IsLiveServerCode(at + 2)) {
                return;
            }
            // A codepage value is marked codePage, so a rewrite puts a number there too.
            TakeAssignments("codepage", directive + 1, end, false, true);
            for (const std::string_view attribute :
                 {"responseencoding", "requestencoding", "pageencoding"}) {
                TakeAssignments(attribute, directive + 1, end, false, false);
            }
            for (size_t type = FindAsciiWord(text, "contenttype", directive, end); type != NotFound;
                 type = FindAsciiWord(text, "contenttype", type + 1, end)) {
                // 11 is the length of contenttype, so the search for '=' starts just after the
                // word.
                const size_t equals = SkipSpaces(text, type + 11, end);
                if (StartsWord(type) && equals < end && text[equals] == u'=') {
                    TakeCharsetInString(equals + 1, end);
                }
            }
        });
        EachProperty("response.charset",
                     [&](size_t at, size_t end) { TakeName(at, end, true, false); });
        EachProperty("response.contenttype",
                     [&](size_t at, size_t end) { TakeCharsetInString(at, end); });
        for (const std::string_view property : {"response.codepage", "session.codepage"}) {
            EachProperty(property, [&](size_t at, size_t end) { TakeName(at, end, false, true); });
        }
        // ASP: Response.AddHeader "Content-Type", "text/html; charset=...".
        EachBlock("response.addheader", "\n", [&](size_t at, size_t begin, size_t end) {
            const size_t quote =
                SkipSpaces(text, begin < end && text[begin] == u'(' ? begin + 1 : begin, end);
            // The first argument must be a quoted content-type: the opening quote plus 12 units
            // puts its closing quote at quote + 13, and the charset is read from the string after
            // the following comma.
            if (!StartsWord(at) || !IsLiveServerCode(at) || quote >= end || !IsQuote(text[quote]) ||
                !StartsWithAsciiWord(text, quote + 1, "content-type") || quote + 13 >= end ||
                text[quote + 13] != text[quote]) {
                return;
            }
            const size_t comma = SkipSpaces(text, quote + 14, end);
            if (comma < end && text[comma] == u',') {
                TakeCharsetInString(comma + 1, end);
            }
        });
        // JSP: response.setContentType("text/html; charset=...").
        EachProperty("response.setcontenttype",
                     [&](size_t at, size_t end) { TakeCharsetInString(at, end); });
        // PHP: header('Content-Type: text/html; charset=...').
        EachBlock("header", ")", [&](size_t at, size_t begin, size_t end) {
            // The block ends at the first ')', which also bounds the string search.
            const size_t paren = SkipSpaces(text, begin, end);
            const size_t quote =
                paren < end && text[paren] == u'(' ? SkipSpaces(text, paren + 1, end) : end;
            if (!StartsWord(at) || !IsLiveServerCode(at) || quote >= end || !IsQuote(text[quote]) ||
                !StartsWithAsciiWord(text, quote + 1, "content-type:")) {
                return;
            }
            // The whole header string, content-type prefix included, is searched for charset=.
            TakeCharsetInString(quote, end);
        });
    }

    // AddDefaultCharset NAME, AddCharset NAME .ext..., AddType "text/html; charset=NAME"
    // .ext... and php_value default_charset NAME, each at a line's start.
    void ScanApacheConfig() {
        for (size_t line = 0; line < text.size();) {
            // A last line without a newline ends at the text's end, and lineEnd + 1 then stops the
            // loop.
            const size_t lineEnd = std::min(text.find(u'\n', line), text.size());
            const size_t at = SkipSpaces(text, line, lineEnd);
            // 7, 9 and 15 are the lengths of addtype, php_value and default_charset; each must be
            // followed by a space on the same line.
            if (StartsWithAsciiWord(text, at, "addtype") && at + 7 < lineEnd &&
                IsSpace(text[at + 7])) {
                // The charset= may sit anywhere after AddType on the line, such as inside its
                // quoted type.
                TakeAssignments("charset", at + 7, lineEnd, false, false);
            }
            if (StartsWithAsciiWord(text, at, "php_value") && at + 9 < lineEnd &&
                IsSpace(text[at + 9])) {
                const size_t key = SkipSpaces(text, at + 9, lineEnd);
                if (StartsWithAsciiWord(text, key, "default_charset") && key + 15 < lineEnd &&
                    IsSpace(text[key + 15])) {
                    TakeName(key + 15, lineEnd, false, false);
                }
            }
            for (const std::string_view directive : {"adddefaultcharset", "addcharset"}) {
                const size_t value = at + directive.size();
                if (StartsWithAsciiWord(text, at, directive) && value < lineEnd &&
                    IsSpace(text[value])) {
                    // The count before the call shows whether this directive added a name to check
                    // for On or Off.
                    const size_t before = found.size();
                    TakeName(value, lineEnd, false, false);
                    // On and Off switch the header, they name no charset.
                    if (found.size() > before) {
                        const auto name = text.substr(found.back().offset, found.back().length);
                        if (SameName(name, "on") || SameName(name, "off")) {
                            found.pop_back();
                        }
                    }
                }
            }
            line = lineEnd + 1;
        }
    }

    void Scan() {
        ScanMarkup();
        ScanServerCode();
        if (kind == PageKind::ApacheConfig) {
            ScanApacheConfig();
        }
        // Sorting by offset puts names from the different scans in text order; a name reached by
        // two patterns is then kept once, since its copies share an offset.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.offset < b.offset; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const auto& a, const auto& b) { return a.offset == b.offset; }),
                    found.end());
        // Lines are counted in one forward pass that continues from the previous offset, which
        // relies on the sort above.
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

// Counts lines from one place to the next, front to back.
class LineCounter {
  public:
    explicit LineCounter(std::u16string_view text) : text_(text) {}
    // Offsets must not decrease between calls: an earlier offset returns the last line counted,
    // since the position never moves back.
    size_t LineAt(size_t offset) {
        for (; at_ < offset; ++at_) {
            line_ += text_[at_] == u'\n';
        }
        return line_;
    }

  private:
    std::u16string_view text_;
    size_t at_ = 0;
    size_t line_ = 1;
};

// Folds only A to Z before comparing with the lowercase name, so the same code serves narrow and
// wide path characters.
template <typename Char>
bool SameAsciiName(std::basic_string_view<Char> name, std::string_view lower) {
    if (name.size() != lower.size()) {
        return false;
    }
    for (size_t k = 0; k < name.size(); ++k) {
        const Char c = name[k];
        const Char folded = c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
        if (folded != static_cast<Char>(lower[k])) {
            return false;
        }
    }
    return true;
}

// False for empty text, so an empty candidate never counts as digits.
bool IsDigits(std::u16string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

PageKind PageKindOf(const std::filesystem::path& path) {
    // Compared unit by unit, so that a name in any encoding of the file system does.
    const auto name = path.filename().native();
    using Char = std::filesystem::path::value_type;
    const std::basic_string_view<Char> view(name);
    // web.config is a page, so its globalization element is scanned.
    if (SameAsciiName(view, "web.config")) {
        return PageKind::Page;
    }
    if (SameAsciiName(view, ".htaccess")) {
        return PageKind::ApacheConfig;
    }
    // A name whose last dot is its first unit, such as .php alone, has no extension.
    const size_t dot = view.rfind(Char('.'));
    if (dot == view.npos || dot == 0) {
        return PageKind::NotAPage;
    }
    for (const std::string_view extension : {".htm", ".html", ".shtml", ".asp", ".aspx", ".asa",
                                             ".inc", ".php", ".jsp", ".css", ".xml"}) {
        // Case is folded: INDEX.HTM is a page.
        if (SameAsciiName(view.substr(dot), extension)) {
            return PageKind::Page;
        }
    }
    return PageKind::NotAPage;
}

std::vector<CharsetDeclaration> FindCharsetDeclarations(std::u16string_view text, PageKind kind) {
    std::vector<CharsetDeclaration> found;
    const PageSyntax syntax(text);
    // The PageSyntax is built once and shared by every scan of this text.
    Scanner{text, kind, syntax, found}.Scan();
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
    // A name must match one entry whole; any other yields nullopt.
    for (const Known& known : Names) {
        if (SameName(name, known.name)) {
            return known.encoding;
        }
    }
    return std::nullopt;
}

// A code-page declaration gets the number, any other the name: a BIG5 code page becomes 950.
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

std::vector<CharsetRewrite> FixCharsetDeclarations(std::u16string& text, EncodingId target,
                                                   PageKind kind) {
    std::vector<CharsetDeclaration> stale;
    // An unknown name is stale too, since nullopt never equals the target.
    for (const auto& declaration : FindCharsetDeclarations(text, kind)) {
        if (EncodingOfCharsetName(std::u16string_view(text).substr(declaration.offset,
                                                                   declaration.length)) != target) {
            stale.push_back(declaration);
        }
    }
    std::vector<CharsetRewrite> rewrites;
    // rewrites follows stale's ascending order, so rewrites[k] belongs to stale[k].
    for (const auto& declaration : stale) {
        rewrites.push_back({declaration.line, text.substr(declaration.offset, declaration.length),
                            std::u16string(CharsetNameFor(target, declaration.codePage))});
    }
    // From the end, so that the places still to rewrite keep their offsets.
    for (size_t k = stale.size(); k-- > 0;) {
        // Rewriting big5 at offset 10 to GB2312 first would move a name at offset 50 to 52; going
        // from the end leaves it in place.
        text.replace(stale[k].offset, stale[k].length, rewrites[k].to);
    }
    return rewrites;
}

std::optional<CharsetRewrite> DeclareUtf8(std::u16string& text) {
    // Text of ASCII units only gets no declaration.
    if (IsAsciiText(text)) {
        return std::nullopt;
    }
    const auto declarations = FindCharsetDeclarations(text);
    // A declaration by name, not by code page, already exists, so the page is left as it is.
    if (std::any_of(declarations.begin(), declarations.end(),
                    [](const CharsetDeclaration& d) { return !d.codePage; })) {
        return std::nullopt;
    }
    const PageSyntax syntax(text);
    for (size_t at = FindAsciiWord(text, "<head", 0, text.size()); at != NotFound;
         at = FindAsciiWord(text, "<head", at + 5, text.size())) {
        const size_t after = at + 5;
        // <head must be followed by '>' or a space, which skips <header, and must be markup
        // outside server code and comments.
        if (after >= text.size() || !(text[after] == u'>' || IsSpace(text[after])) ||
            syntax.InServerCode(at) || syntax.InMarkupComment(at)) {
            continue;
        }
        const size_t close = text.find(u'>', after);
        // A <head without a closing '>' ends the search with no change.
        if (close == NotFound) {
            return std::nullopt;
        }
        // An XHTML document read as XML needs the element closed.
        const bool xml = FindAsciiWord(text, "<?xml", 0, at) != NotFound ||
                         FindAsciiWord(text, "xmlns", 0, close) != NotFound;
        // The meta tag goes right after the head tag's '>'; only the first suitable <head is used.
        text.insert(close + 1, xml ? u"<meta charset=\"utf-8\" />" : u"<meta charset=\"utf-8\">");
        // The line is that of <head, counted before the insertion point, so the inserted tag does
        // not shift it.
        const size_t line =
            1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, u'\n'));
        return CharsetRewrite{line, u"", u"UTF-8"};
    }
    return std::nullopt;
}

std::vector<CharsetMention> FindCharsetMentions(std::u16string_view text, EncodingId target) {
    const PageSyntax syntax(text);
    std::set<size_t> declared;
    for (const auto& declaration : FindCharsetDeclarations(text)) {
        declared.insert(declaration.offset);
    }
    struct Candidate {
        size_t at;
        size_t length;
        bool number; // a code page, which counts only as a number of its own
    };
    std::vector<Candidate> candidates;
    // A code page set on some other object: stm.CodePage = 936.
    for (size_t at = FindAsciiWord(text, "codepage", 0, text.size()); at != NotFound;
         at = FindAsciiWord(text, "codepage", at + 8, text.size())) {
        // 8 is the length of codepage.
        const size_t equals = SkipSpaces(text, at + 8, text.size());
        if (!syntax.InServerCode(at) || syntax.InServerComment(at) || equals >= text.size() ||
            (text[equals] != u'=' && text[equals] != u'(')) {
            continue;
        }
        const size_t number = SkipSpaces(text, equals + 1, text.size());
        size_t end = number;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') {
            ++end;
        }
        // The digits must end the text or be followed by no word character, so 936x is skipped; an
        // empty number is kept but matches no name later.
        if (end == text.size() || !IsWordCharacter(text[end])) {
            candidates.push_back({number, end - number, true});
        }
    }
    // Unlike IsNameCharacter, tokens stop at dots and colons.
    const auto isToken = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    };
    for (const TextSpan& string : syntax.ServerStrings()) {
        // A code page in a string means one only as the whole string: "936".
        const size_t first = SkipSpaces(text, string.begin, string.end);
        size_t last = string.end;
        while (last > first && IsSpace(text[last - 1])) {
            --last;
        }
        // The trimmed whole string is a number candidate at the same offset as its first token.
        candidates.push_back({first, last - first, true});
        for (size_t at = string.begin; at < string.end;) {
            if (!isToken(text[at])) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < string.end && isToken(text[end])) {
                ++end;
            }
            candidates.push_back({at, end - at, false});
            at = end;
        }
    }
    // Position order lets LineCounter count forward only; the stable sort keeps the whole-string
    // candidate before its first token.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.at < b.at; });
    std::vector<CharsetMention> mentions;
    LineCounter lines(text);
    for (const Candidate& candidate : candidates) {
        const auto name = text.substr(candidate.at, candidate.length);
        const auto encoding = EncodingOfCharsetName(name);
        // Reported when the name means GB or BIG5 but not the target, is digits exactly for a
        // number candidate, and is no declaration. Example: the string "936" gives a number
        // candidate, kept, and a token, dropped; in "cp 936" the whole string names nothing and
        // token 936 is no number candidate, so nothing is reported.
        if (encoding && *encoding != EncUtf8 && *encoding != target &&
            IsDigits(name) == candidate.number && !declared.count(candidate.at)) {
            mentions.push_back({lines.LineAt(candidate.at), std::u16string(name)});
        }
    }
    return mentions;
}

// True for empty text.
bool IsAsciiText(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

} // namespace veltran
