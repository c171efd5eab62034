#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Where a page's server code, its strings and its comments stand, as far as the charset
// declarations need to know: a declaration in a comment declares nothing, and the server
// code's strings are where other uses of a charset name hide. Server code is ASP, JSP and
// ASP.NET <% ... %> (directives <%@ ... %> included), PHP <?php ... ?> and <? ... ?>, and
// <script runat="server">. The lexing is deliberately shallow: strings and comments of
// VBScript (" with "" inside, ' and REM comments) and of the C family (" and ' with
// backslash escapes, // and /* */ comments, # in PHP).
namespace veltran {

/** Whether text[at...] starts with the lower-case ASCII word, in any letter case. */
bool StartsWithAsciiWord(std::u16string_view text, size_t at, std::string_view word);

/** Where the lower-case ASCII word next occurs in text[from, to), in any letter case; npos if not.
 */
size_t FindAsciiWord(std::u16string_view text, std::string_view word, size_t from, size_t to);

struct TextSpan {
    size_t begin = 0; // in UTF-16 units
    size_t end = 0;   // one past the last

    bool Holds(size_t at) const { return at >= begin && at < end; }
};

class PageSyntax {
  public:
    explicit PageSyntax(std::u16string_view text);

    /** Inside server code, between its opener and closer. */
    bool InServerCode(size_t at) const { return InAny(server_, at); }
    /** Inside a comment of the server code, or a <%-- ... --%> block. */
    bool InServerComment(size_t at) const { return InAny(serverComments_, at); }
    /** Inside an HTML or XML comment <!-- ... --> outside server code. */
    bool InMarkupComment(size_t at) const { return InAny(markupComments_, at); }
    /** The contents of the server code's strings, without their quotes, in text order. */
    const std::vector<TextSpan>& ServerStrings() const { return serverStrings_; }

  private:
    // The spans begin in text order.
    static bool InAny(const std::vector<TextSpan>& spans, size_t at);

    std::vector<TextSpan> server_;
    std::vector<TextSpan> serverComments_;
    std::vector<TextSpan> markupComments_;
    std::vector<TextSpan> serverStrings_;
};

} // namespace veltran
