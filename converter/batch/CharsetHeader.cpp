/*
 * Builds the charset header block, keeps it as rule slot 1 of a RuleTable, and fits it to each
 * page before the rules run. PrepareCharsetHeader fills slot 1 once while it is Unset;
 * IsCharsetHeaderRule recognises a header this code built by its fixed start and end for any
 * target; RefreshCharsetHeader rebuilds only such a header. CharsetHeaderForPage turns the slot's
 * rule into what one page takes, going by the page's extension and its first bytes.
 */
#include "CharsetHeader.h"
#include "CharsetDeclarations.h"

#include "Credits.h"
#include "RulePlaceholders.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

namespace veltran {

namespace {

struct CharsetNames {
    std::u16string_view CodePage;
    std::u16string_view Charset;
};

// Any value other than EncGb or EncBig5 falls through to the UTF-8 names.
CharsetNames NamesFor(EncodingId target) {
    switch (target) {
    case EncGb:
        return {u"936", u"GB2312"};
    case EncBig5:
        return {u"950", u"BIG5"};
    case EncUtf8:
        break;
    }
    return {u"65001", u"UTF-8"};
}

constexpr std::u16string_view CommentStart = u"<!-- (注释)此文件由 Veltran 1.3 生成于 ";

std::u16string CommentEnd() {
    return u"，软件作者：" + std::u16string(AuthorCredit) + u" -->\r\n";
}

// Lines 1 and 2, the ASP declarations.
std::u16string AspLines(const CharsetNames& names) {
    std::u16string lines;
    lines.append(u"<%@ CODEPAGE=").append(names.CodePage).append(u" %>\r\n");
    lines.append(u"<%Response.Charset=\"").append(names.Charset).append(u"\"%>\r\n");
    return lines;
}

std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// The page's own <%@ … %> directive, if it has one in plain ASCII.
std::optional<std::string> PageDirective(std::string_view head) {
    // Only the first opener counts; the closing pair is searched after its three characters, so
    // "<%@%>" still closes.
    const size_t start = head.find("<%@");
    if (start == std::string_view::npos)
        return std::nullopt;
    const size_t end = head.find("%>", start + 3);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view directive = head.substr(start, end + 2 - start);
    if (std::any_of(directive.begin(), directive.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\0'; }))
        return std::nullopt;
    return std::string(directive);
}

// The directive with its CODEPAGE set to codePage: the value replaced where it has one,
// the attribute added before its "%>" where it has none.
std::string WithCodePage(const std::string& directive, std::u16string_view codePage) {
    const std::string page(codePage.begin(), codePage.end());
    // Group 1 keeps the attribute name, spacing and any opening quote, and only the digits are
    // replaced: codepage="936" becomes codepage="950", the closing quote staying in the suffix.
    static const std::regex attribute(R"((\bCODEPAGE\s*=\s*"?)[0-9]*)", std::regex::icase);
    std::smatch found;
    if (std::regex_search(directive, found, attribute))
        return found.prefix().str() + found[1].str() + page + found.suffix().str();
    // The directive must end in "%>", as PageDirective ensures; that pair is cut and trailing
    // spaces dropped, so <%@LANGUAGE=VBScript%> becomes <%@LANGUAGE=VBScript CODEPAGE=950 %>.
    std::string opening = directive.substr(0, directive.size() - 2);
    while (!opening.empty() && std::isspace(static_cast<unsigned char>(opening.back())))
        opening.pop_back();
    return opening + " CODEPAGE=" + page + " %>";
}

} // namespace

std::u16string CharsetHeader(EncodingId target, std::u16string_view generalDateText) {
    std::u16string header = AspLines(NamesFor(target));
    header.append(u"\r\n");
    header.append(CommentStart).append(generalDateText).append(CommentEnd());
    return header;
}

bool PrepareCharsetHeader(RuleTable& rules, EncodingId target,
                          std::u16string_view generalDateText) {
    // Slot 1 is index 0; any Kind but Unset means it was built or set already, and it is left as
    // it is.
    TextRule& slot1 = rules[0];
    if (slot1.Kind != Unset) {
        return false;
    }
    slot1.Kind = InsertHead;
    slot1.OldText = NoOldTextPlaceholder;
    slot1.NewText = CharsetHeader(target, generalDateText);
    return true;
}

bool IsCharsetHeaderRule(const TextRule& rule) {
    if (rule.Kind != InsertHead)
        return false;
    const std::u16string_view text = rule.NewText;
    // The three start texts differ in their code page, so at most one target can match; the first
    // that does decides the result.
    for (const EncodingId target : {EncUtf8, EncGb, EncBig5}) {
        const std::u16string start =
            AspLines(NamesFor(target)) + u"\r\n" + std::u16string(CommentStart);
        const std::u16string end = CommentEnd();
        // The size check keeps start and end from overlapping before the moment between them is
        // cut out.
        if (text.size() < start.size() + end.size() || !text.starts_with(start) ||
            !text.ends_with(end))
            continue;
        const std::u16string_view moment =
            text.substr(start.size(), text.size() - start.size() - end.size());
        // A text with extra lines between the comment's start and end is not taken for the
        // program's header.
        return moment.find_first_of(u"\r\n") == std::u16string_view::npos;
    }
    return false;
}

bool RefreshCharsetHeader(RuleTable& rules, EncodingId target,
                          std::u16string_view generalDateText) {
    // Only a header this code built is rebuilt, so an edited or unbuilt slot keeps its text.
    if (!IsCharsetHeaderRule(rules[0]))
        return false;
    rules[0].NewText = CharsetHeader(target, generalDateText);
    return true;
}

bool IsAspPage(const std::filesystem::path& page) {
    std::string extension = page.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compared in lower case, so .ASA and .Inc count too; a path without an extension gives an
    // empty string and false.
    return extension == ".asp" || extension == ".asa" || extension == ".inc";
}

TextRule CharsetHeaderForPage(const TextRule& header, EncodingId target, bool declarationsFixed,
                              const std::filesystem::path& page, std::string_view pageHead) {
    const std::u16string aspLines = AspLines(NamesFor(target));
    // What follows the declarations: the empty line and the comment.
    const std::u16string rest =
        header.NewText.starts_with(aspLines) ? header.NewText.substr(aspLines.size()) : u"";
    if (!IsAspPage(page)) {
        // Pages that are not ASP keep only the comment onward; without the comment the rule
        // inserts nothing.
        const size_t comment = rest.find(CommentStart);
        return {InsertHead, header.OldText,
                comment == std::u16string::npos ? u"" : rest.substr(comment)};
    }
    // An ASP page with no "<%@" anywhere in its head takes the slot's rule unchanged.
    if (pageHead.find("<%@") == std::string_view::npos)
        return header;
    const std::optional<std::string> directive = PageDirective(pageHead);
    if (!directive) // a directive this cannot rewrite must not get a second one before it
        return {InsertHead, header.OldText, u""};
    // The page's own line end follows the directive, so the block ends without one.
    std::u16string after = aspLines.substr(aspLines.find(u"\r\n") + 2) + rest;
    after.resize(after.size() - 2);
    std::u16string found = Ascii(*directive);
    // The fixing runs on the page before the rules, so OldText must be the directive as the fixing
    // left it, or the Replace would not find it.
    if (declarationsFixed)
        FixCharsetDeclarations(found, target, PageKind::Page);
    // The page's directive keeps its own attributes with only CODEPAGE set, followed by CR LF and
    // the rest of the header.
    return {Replace, found,
            Ascii(WithCodePage(*directive, NamesFor(target).CodePage)) + u"\r\n" + after};
}

} // namespace veltran
