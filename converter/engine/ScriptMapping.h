#pragma once

#include <string>
#include <string_view>

// Simplified/traditional mapping, one character for one, by tables built once
// from OpenCC's character dictionaries.
namespace veltran {

enum class Script { Simplified, Traditional };

/** The text with each character mapped to the script; characters without an entry stay. */
std::u16string MapToScript(Script script, std::u16string_view text);

/**
 * The composition "to simplified, then to traditional" in one pass; the same as
 * MapToScript(Traditional, MapToScript(Simplified, text)).
 */
std::u16string MapToTraditionalViaSimplified(std::u16string_view text);

/** False when the dictionaries could not be read: the mapping would then change nothing. */
bool ScriptMappingAvailable();

} // namespace veltran
