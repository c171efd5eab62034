#pragma once

#include "Encoding.h"
#include "ScriptMapping.h"

#include <string_view>
#include <vector>

// The characters a conversion would turn into "?": those the target's code page lacks.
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
 * Whether converting content to target gave output with a character the target could not
 * hold: more "?" in the output than in the content ("?" is never part of a multi-byte
 * character in 936, 950 or UTF-8); never for EncUtf8. Cheap, so that only such content is
 * searched again.
 */
bool LostSomething(std::string_view content, std::string_view output, EncodingId target);

} // namespace veltran
