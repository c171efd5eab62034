#include "RuleTable.h"

#include "CaseFolding.h"

#include <algorithm>
#include <utility>

namespace veltran {
namespace {

// The text as a Replace compares it: the page's characters as the view maps them, then
// case folded, unit for unit so that a match lies at the same positions in the text.
std::u16string MatchView(const MarkedText& marked, const CharacterTable& pageView) {
    std::u16string view = marked.Text();
    const auto fold = [&](const CharacterTable& map) {
        return [&](size_t begin, size_t end) {
            FoldCaseInPlace(view.data() + begin, end - begin, map);
        };
    };
    ForEachOrigin(marked, fold(pageView), fold(ScriptTable(ScriptStep::Unchanged)));
    return view;
}

// Non-overlapping, left to right; the inserted text is never searched again.
void ReplaceIgnoringCase(MarkedText& marked, const CharacterTable& pageView,
                         std::u16string_view oldText, std::u16string_view newText) {
    const std::u16string foldedOld = FoldCaseKeepingPositions(oldText);
    // The view maps Han characters to Han characters: text of ASCII alone (a charset
    // name, markup) finds the same matches in the page as it is, without the mapping.
    const bool ascii =
        std::all_of(foldedOld.begin(), foldedOld.end(), [](char16_t unit) { return unit < 0x80; });
    const std::u16string view =
        MatchView(marked, ascii ? ScriptTable(ScriptStep::Unchanged) : pageView);
    size_t found = view.find(foldedOld);
    if (found == std::u16string::npos) {
        return;
    }
    MarkedText result;
    result.Reserve(marked.Text().size());
    size_t copiedUpTo = 0;
    while (found != std::u16string::npos) {
        result.AppendPart(marked, copiedUpTo, found);
        result.AppendRuleText(newText);
        copiedUpTo = found + foldedOld.size();
        found = view.find(foldedOld, copiedUpTo);
    }
    result.AppendPart(marked, copiedUpTo, marked.Text().size());
    marked = std::move(result);
}

} // namespace

void ApplyTextRules(MarkedText& text, const RuleTable& rules, const CharacterTable& pageView) {
    for (const TextRule& rule : rules) {
        switch (rule.Kind) {
        case Replace:
            if (!rule.OldText.empty()) {
                ReplaceIgnoringCase(text, pageView, rule.OldText, rule.NewText);
            }
            break;
        case InsertHead:
            if (!rule.NewText.empty()) {
                text.PrependRuleText(rule.NewText);
            }
            break;
        case AppendTail:
            text.AppendRuleText(rule.NewText);
            break;
        default:
            break;
        }
    }
}

} // namespace veltran
