#pragma once

#include "Encoding.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The charset declarations a page carries, so that they can follow a conversion: HTML
// <meta charset=...> and <meta http-equiv="Content-Type" content="...; charset=...">,
// the XML declaration's encoding="...", CSS @charset "...";, web.config's <globalization
// requestEncoding= responseEncoding= fileEncoding=>; in server code the directive
// <%@ ... CODEPAGE= ResponseEncoding= RequestEncoding= pageEncoding= contentType=... %>,
// Response.Charset = "...", Response.ContentType = "...; charset=...", Response.AddHeader
// "Content-Type", "...", Response.CodePage = and Session.CodePage =, JSP's
// response.setContentType("..."), PHP header('Content-Type: ...; charset=...'); in an
// .htaccess, AddDefaultCharset, AddCharset, AddType "...; charset=..." and php_value
// default_charset. Keywords are found in any letter
// case; text outside these forms is never a declaration, nor is one in a comment, nor
// server code's in text that is not server code (a sample shown on a page).
namespace veltran {

/** Which declarations a file can hold, told by its name. */
enum class PageKind : std::uint8_t {
    NotAPage,     // a script, a text: its declarations are left alone by default
    Page,         // .htm .html .shtml .asp .aspx .asa .inc .php .jsp .css .xml, web.config
    ApacheConfig, // .htaccess: its directives are the declarations
};

PageKind PageKindOf(const std::filesystem::path& path);

struct CharsetDeclaration {
    size_t line = 0;       // from 1; lines end at LF
    size_t offset = 0;     // where the name stands in the text, in UTF-16 units
    size_t length = 0;     // of the name, without its quotes
    bool codePage = false; // an ASP CODEPAGE, which takes a number (65001, 936, 950)
};

/** Every declaration in the text, in text order. */
std::vector<CharsetDeclaration> FindCharsetDeclarations(std::u16string_view text,
                                                        PageKind kind = PageKind::Page);

/**
 * The encoding a charset name or code page number stands for, regardless of case: the
 * names of GB2312 and its supersets (GBK, GB18030, CP936, 936), of BIG5 (CP950, 950) and
 * of UTF-8 (65001). nullopt for any other name.
 */
std::optional<EncodingId> EncodingOfCharsetName(std::u16string_view name);

/** The name a declaration gets for the target: UTF-8, GB2312, BIG5, or 65001, 936, 950. */
std::u16string_view CharsetNameFor(EncodingId target, bool codePage);

struct CharsetRewrite {
    size_t line = 0;
    std::u16string from; // the name as the page had it; empty where none was declared
    std::u16string to;
};

/**
 * Rewrites every declaration that does not already name the target so that it names the
 * target; the quoting and everything around the name stay. Returns the rewrites in text
 * order; the text is unchanged when it is empty.
 */
std::vector<CharsetRewrite> FixCharsetDeclarations(std::u16string& text, EncodingId target,
                                                   PageKind kind = PageKind::Page);

/**
 * For a page about to be UTF-8 without the mark: a full document (it has a <head>) that
 * declares no charset gets <meta charset="utf-8"> as the first element of its head, since
 * a browser would otherwise read it in its locale's legacy encoding. A fragment (no
 * <head>), a page that declares a charset anywhere (a code page alone is no charset), and
 * a page of ASCII alone (it reads the same in every encoding) stay as they are. Returns
 * the insertion, its line that of the head's tag, or nullopt.
 */
std::optional<CharsetRewrite> DeclareUtf8(std::u16string& text);

/** A name of GB2312 or BIG5 in server code that is no declaration (data, a database). */
struct CharsetMention {
    size_t line = 0;
    std::u16string name; // as the page writes it
};

/**
 * Every name of an encoding other than the target in the strings of the server code
 * (gb2312, GBK, big5, cp936, ... as a word; 936 and 950 as the whole string) that is not
 * part of a declaration, in text order: what the conversion cannot rewrite and a
 * maintainer should look at. 楷体_GB2312 is a font, not a name.
 */
std::vector<CharsetMention> FindCharsetMentions(std::u16string_view text, EncodingId target);

/** Whether the text is ASCII alone, which every one of the three encodings holds alike. */
bool IsAsciiText(std::u16string_view text);

} // namespace veltran
