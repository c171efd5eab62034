#pragma once

#include "MarkedText.h"
#include "ScriptMapping.h"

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

/**
 * Applies the nine slots to the text in place, slot 1 first. What a rule puts in is
 * marked as the rules', and a Replace finds OldText in the page's own characters as
 * pageView maps them, so that the rules see one script whatever the page is written in.
 * The rules' own text is seen as it is.
 */
void ApplyTextRules(MarkedText& text, const RuleTable& rules, const CharacterTable& pageView);

} // namespace veltran
