#pragma once

#include "Encoding.h"
#include "ScriptMapping.h"

#include <string>
#include <string_view>
#include <vector>

// The characters a conversion would turn into "?": those the target's code page lacks; and
// those the source's bytes give no standard character for.
namespace veltran {

struct LostCharacter {
    size_t line = 0;   // from 1; lines end at LF
    size_t column = 0; // from 1, in characters (code points), not bytes
    char32_t codePoint = 0;
};

/**
 * Every character of the text that EncodeContent(text, target, step) turns into "?", in
 * text order: those whose form after the step the target cannot hold. Empty for EncUtf8,
 * which holds every character.
 */
std::vector<LostCharacter> FindLostCharacters(std::u16string_view text, EncodingId target,
                                              ScriptStep step = ScriptStep::Unchanged);

/**
 * A character of the file that decodes to no standard character: one of a code page's
 * user-defined area (a private-use code point, which another font or system shows as
 * something else or nothing: the Hong Kong characters in BIG5 pages), or bytes that form
 * no character (U+FFFD, or U+001A where the code page's decoder puts that).
 */
struct NonStandardCharacter {
    size_t line = 0; // as LostCharacter counts them
    size_t column = 0;
    std::string bytes; // as the file holds them
    char32_t codePoint = 0;
};

/**
 * Every such character of the content read as the source (with the UTF-8 mark, as UTF-8),
 * in file order. In UTF-8 a private-use character stands for itself and is not listed.
 */
std::vector<NonStandardCharacter> FindNonStandardCharacters(std::string_view content,
                                                            EncodingId source);

/**
 * Whether converting content to target gave output with a character the target could not
 * hold: more "?" in the output than in the content ("?" is never part of a multi-byte
 * character in 936, 950 or UTF-8); never for EncUtf8. Cheap, so that only such content is
 * searched again.
 */
bool LostSomething(std::string_view content, std::string_view output, EncodingId target);

} // namespace veltran
