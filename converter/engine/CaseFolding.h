#pragma once

#include "ScriptMapping.h"

#include <string>
#include <string_view>

namespace veltran {

/**
 * The text with each character replaced by its simple case folding, unit for unit:
 * a match found in the folded text lies at the same positions in the original.
 */
std::u16string FoldCaseKeepingPositions(std::u16string_view text);

/**
 * The same in place, each character mapped by the table before it is folded. A mapping
 * or folding that would change the unit count is left out.
 */
void FoldCaseInPlace(char16_t* text, size_t length, const CharacterTable& map);

} // namespace veltran
