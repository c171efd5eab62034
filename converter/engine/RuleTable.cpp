#include "RuleTable.h"

#include "CaseFolding.h"
#include "Utf16.h"

#include <utility>

namespace veltran {
namespace {

// The text as a Replace compares it: the page's characters as the view maps them, then
// case folded, unit for unit so that a match lies at the same positions in the text.
std::u16string MatchView(const MarkedText& marked, const CharacterTable& pageView) {
    std::u16string view = marked.text;
    size_t i = 0;
    while (i < view.size()) {
        const size_t start = i;
        const char32_t c = NextUtf16(view, i);
        const char32_t seen = pageView.Map(c);
        // A mapping that would change the unit count is left out to keep positions.
        if (!marked.fromRule[start] && seen != c && (seen < 0x10000) == (c < 0x10000)) {
            AppendUtf16(view.data() + start, seen);
        }
    }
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
    result.text.reserve(marked.text.size());
    result.fromRule.reserve(marked.fromRule.size());
    const auto copy = [&](size_t from, size_t to) {
        result.text.append(marked.text, from, to - from);
        result.fromRule.insert(result.fromRule.end(), marked.fromRule.begin() + from,
                               marked.fromRule.begin() + to);
    };
    const auto insert = [&] {
        result.text.append(newText);
        result.fromRule.insert(result.fromRule.end(), newText.size(), true);
    };
    size_t copiedUpTo = 0;
    while (found != std::u16string::npos) {
        copy(copiedUpTo, found);
        insert();
        copiedUpTo = found + foldedOld.size();
        found = view.find(foldedOld, copiedUpTo);
    }
    copy(copiedUpTo, marked.text.size());
    marked = std::move(result);
}

} // namespace

RuleTable& ProgramRuleTable() {
    static RuleTable table;
    return table;
}

void ApplyTextRules(std::u16string& text, const RuleTable& rules) {
    MarkedText marked{std::move(text), {}};
    marked.fromRule.assign(marked.text.size(), false);
    ApplyTextRules(marked, rules, ScriptTable(ScriptStep::Unchanged));
    text = std::move(marked.text);
}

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
                text.text.insert(0, rule.NewText);
                text.fromRule.insert(text.fromRule.begin(), rule.NewText.size(), true);
            }
            break;
        case AppendTail:
            text.text.append(rule.NewText);
            text.fromRule.insert(text.fromRule.end(), rule.NewText.size(), true);
            break;
        default:
            break;
        }
    }
}

} // namespace veltran
