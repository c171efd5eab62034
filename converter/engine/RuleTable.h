#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltran {

/** What a rule slot does; any other value does nothing. */
enum RuleKind : std::int16_t {
    Unset = -1,     // slot 1 before the charset header has been built
    Replace = 0,    // every OldText (case-insensitive) becomes NewText
    InsertHead = 1, // NewText goes in front of the text
    AppendTail = 2, // NewText goes after the text
};

struct TextRule {
    RuleKind Kind = Replace;
    std::u16string OldText;
    std::u16string NewText;
};

inline constexpr int RuleSlotCount = 9;

/** Nine slots, applied in order; the user numbers them 1 to 9 (slot n is element n - 1). */
using RuleTable = std::array<TextRule, RuleSlotCount>;

/** Applies the nine slots to the text in place, slot 1 first. */
void ApplyTextRules(std::u16string& text, const RuleTable& rules);

} // namespace veltran
