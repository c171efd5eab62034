#pragma once

#include "Encoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The charset declarations a page carries, so that they can follow a conversion: HTML
// <meta charset=...> and <meta http-equiv="Content-Type" content="...; charset=...">,
// the XML declaration's encoding="...", CSS @charset "...";, ASP <%@ ... CODEPAGE=... %>
// and Response.Charset = "...", PHP header('Content-Type: ...; charset=...'). Keywords
// are found in any letter case; text outside these forms is never a declaration.
namespace veltran {

struct CharsetDeclaration {
    size_t line = 0;       // from 1; lines end at LF
    size_t offset = 0;     // where the name stands in the text, in UTF-16 units
    size_t length = 0;     // of the name, without its quotes
    bool codePage = false; // an ASP CODEPAGE, which takes a number (65001, 936, 950)
};

/** Every declaration in the text, in text order. */
std::vector<CharsetDeclaration> FindCharsetDeclarations(std::u16string_view text);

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
    std::u16string from; // the name as the page had it
    std::u16string to;
};

/**
 * Rewrites every declaration that does not already name the target so that it names the
 * target; the quoting and everything around the name stay. Returns the rewrites in text
 * order; the text is unchanged when it is empty.
 */
std::vector<CharsetRewrite> FixCharsetDeclarations(std::u16string& text, EncodingId target);

} // namespace veltran
