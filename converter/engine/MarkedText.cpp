/*
 * MarkedText keeps its text together with ruleStretches_, the half-open ranges of text added by
 * rules, sorted, not overlapping and merged when they touch. Each method that adds text keeps
 * those ranges in step with it.
 */
#include "MarkedText.h"

#include <algorithm>

namespace veltran {

void MarkedText::AppendRuleText(std::u16string_view text) {
    const size_t begin = text_.size();
    text_.append(text);
    AddRuleStretch(begin, text_.size());
}

void MarkedText::PrependRuleText(std::u16string_view text) {
    // In place: a large page is moved within its buffer rather than copied to a new one.
    text_.insert(0, text);
    // Every range moves right by the inserted length.
    for (Stretch& stretch : ruleStretches_) {
        stretch.begin += text.size();
        stretch.end += text.size();
    }
    // A range that started at the old start now touches the inserted text and is stretched to 0;
    // for example {0,3} becomes {2,5} and then {0,5}.
    if (!ruleStretches_.empty() && ruleStretches_.front().begin == text.size()) {
        ruleStretches_.front().begin = 0;
    } else if (!text.empty()) {
        ruleStretches_.insert(ruleStretches_.begin(), {0, text.size()});
    }
}

void MarkedText::AppendPart(const MarkedText& other, size_t begin, size_t end) {
    const size_t offset = text_.size();
    text_.append(other.text_, begin, end - begin);
    // The ranges are sorted, so this finds the first one ending after begin, which is the first
    // that can overlap the part.
    auto stretch =
        std::upper_bound(other.ruleStretches_.begin(), other.ruleStretches_.end(), begin,
                         [](size_t position, const Stretch& s) { return position < s.end; });
    for (; stretch != other.ruleStretches_.end() && stretch->begin < end; ++stretch) {
        // Clipped to the part and moved to where the part lands; other's {5,10} with part [7,12]
        // appended at 20 becomes {20,23}.
        AddRuleStretch(offset + std::max(stretch->begin, begin) - begin,
                       offset + std::min(stretch->end, end) - begin);
    }
}

void MarkedText::AddRuleStretch(size_t begin, size_t end) {
    // Empty ranges are dropped so none has zero length.
    if (begin == end) {
        return;
    }
    // A range that starts where the last one ends extends it, which keeps the ranges merged.
    if (!ruleStretches_.empty() && ruleStretches_.back().end == begin) {
        ruleStretches_.back().end = end;
    } else {
        ruleStretches_.push_back({begin, end});
    }
}

} // namespace veltran
