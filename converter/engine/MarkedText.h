#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltran {

/**
 * Text that the rules work on, knowing which stretches they put in: the rest is the
 * page's own. Stretches are kept as ranges, not per unit, since rules put in a few
 * pieces while a page may be large.
 */
class MarkedText {
  public:
    struct Stretch {
        size_t begin;
        size_t end;
    };

    MarkedText() = default;
    explicit MarkedText(std::u16string pageText) : text_(std::move(pageText)) {}

    const std::u16string& Text() const { return text_; }

    /** The rules' stretches in order; none is empty and none touches the next. */
    const std::vector<Stretch>& RuleStretches() const { return ruleStretches_; }

    void Reserve(size_t units) { text_.reserve(units); }

    /** Appends text that a rule puts in. */
    void AppendRuleText(std::u16string_view text);

    /** Puts text that a rule puts in at the front. */
    void PrependRuleText(std::u16string_view text);

    /** Appends the units [begin, end) of other, each keeping its origin. */
    void AppendPart(const MarkedText& other, size_t begin, size_t end);

  private:
    void AddRuleStretch(size_t begin, size_t end);

    std::u16string text_;
    std::vector<Stretch> ruleStretches_;
};

/** Calls onPage(begin, end) and onRule(begin, end) for each stretch of text in order. */
template <typename OnPage, typename OnRule>
void ForEachOrigin(const MarkedText& marked, OnPage onPage, OnRule onRule) {
    size_t at = 0;
    for (const MarkedText::Stretch& stretch : marked.RuleStretches()) {
        if (at < stretch.begin) {
            onPage(at, stretch.begin);
        }
        onRule(stretch.begin, stretch.end);
        at = stretch.end;
    }
    if (at < marked.Text().size()) {
        onPage(at, marked.Text().size());
    }
}

} // namespace veltran
