/*
 * Applies the user's nine text rules in slot order, each slot acting on the text the earlier slots
 * left: case-insensitive replacement, insertion at the head, or appending at the tail.
 */
#include "RuleTable.h"

#include "CaseFolding.h"

namespace veltran {
namespace {

// Non-overlapping, left to right; the inserted text is never searched again.
void ReplaceIgnoringCase(std::u16string& text, std::u16string_view oldText,
                         std::u16string_view newText) {
    const std::u16string foldedText = FoldCaseKeepingPositions(text);
    const std::u16string foldedOld = FoldCaseKeepingPositions(oldText);
    // Matches are sought in the case-folded copies but spliced from the original text, so folded
    // positions must match original ones.
    size_t found = foldedText.find(foldedOld);
    if (found == std::u16string::npos) {
        return;
    }
    std::u16string result;
    result.reserve(text.size());
    size_t copiedUpTo = 0;
    while (found != std::u16string::npos) {
        result.append(text, copiedUpTo, found - copiedUpTo);
        result.append(newText);
        // Resuming after the match keeps matches non-overlapping: "aaa" with "aa" to "b" gives
        // "ba".
        copiedUpTo = found + foldedOld.size();
        found = foldedText.find(foldedOld, copiedUpTo);
    }
    result.append(text, copiedUpTo);
    text = std::move(result);
}

} // namespace

void ApplyTextRules(std::u16string& text, const RuleTable& rules) {
    for (const TextRule& rule : rules) {
        switch (rule.Kind) {
        case Replace:
            // An empty OldText would match at every position without advancing.
            if (!rule.OldText.empty()) {
                ReplaceIgnoringCase(text, rule.OldText, rule.NewText);
            }
            break;
        case InsertHead:
            if (!rule.NewText.empty()) {
                text.insert(0, rule.NewText);
            }
            break;
        case AppendTail:
            text.append(rule.NewText);
            break;
        default:
            break;
        }
    }
}

} // namespace veltran
