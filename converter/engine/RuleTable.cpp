#include "RuleTable.h"

#include "CaseFolding.h"
#include "Utf16.h"

#include <utility>

namespace veltran {
namespace {

// The text as a Replace compares it: the page's characters as the view maps them, then
// case folded, unit for unit so that a match lies at the same positions in the text.
std::u16string MatchView(const MarkedText& marked, const CharacterTable& pageView) {
    std::u16string view = marked.Text();
    const auto mapPage = [&](size_t begin, size_t end) {
        const std::u16string_view page(view.data() + begin, end - begin);
        size_t i = 0;
        while (i < page.size()) {
            const size_t start = i;
            const char32_t c = NextUtf16(page, i);
            const char32_t seen = pageView.Map(c);
            // A mapping that would change the unit count is left out to keep positions.
            if (seen != c && (seen < 0x10000) == (c < 0x10000)) {
                AppendUtf16(view.data() + begin + start, seen);
            }
        }
    };
    ForEachOrigin(marked, mapPage, [](size_t, size_t) {});
    return FoldCaseKeepingPositions(view);
}

// Non-overlapping, left to right; the inserted text is never searched again.
void ReplaceIgnoringCase(MarkedText& marked, const CharacterTable& pageView,
                         std::u16string_view oldText, std::u16string_view newText) {
    const std::u16string view = MatchView(marked, pageView);
    const std::u16string foldedOld = FoldCaseKeepingPositions(oldText);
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
                MarkedText result;
                result.Reserve(rule.NewText.size() + text.Text().size());
                result.AppendRuleText(rule.NewText);
                result.AppendPart(text, 0, text.Text().size());
                text = std::move(result);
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
