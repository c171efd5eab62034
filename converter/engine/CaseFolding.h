#pragma once

#include <string>
#include <string_view>

namespace veltran {

/**
 * The text with each character replaced by its simple case folding, unit for unit:
 * a match found in the folded text lies at the same positions in the original.
 */
std::u16string FoldCaseKeepingPositions(std::u16string_view text);

} // namespace veltran
