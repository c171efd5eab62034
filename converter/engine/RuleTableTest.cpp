/*
 * Checks ApplyTextRules: a default table changes nothing, and a list of cases covers
 * case-insensitive and non-ASCII replacement, non-overlap, deletion, head and tail insertion,
 * ignored kinds and slot order.
 */
#include "RuleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

struct RuleCase {
    const char* name;
    // Copied into the front of a fresh table, so nine entries reach slot 9, and empty entries
    // stand for untouched default slots.
    std::vector<TextRule> rules; // slots from 1 on; the rest stay empty
    std::u16string text;
    std::u16string expected;
};

// Default slots are Replace with an empty OldText, which ApplyTextRules skips, so a new table
// leaves text as it was.
TEST(RuleTable, NewTableHasNineEmptyReplaceSlotsThatChangeNothing) {
    const RuleTable table;
    for (const TextRule& rule : table) {
        EXPECT_EQ(rule.Kind, Replace);
        EXPECT_TRUE(rule.OldText.empty());
        EXPECT_TRUE(rule.NewText.empty());
    }
    std::u16string text = u"unchanged";
    ApplyTextRules(text, table);
    EXPECT_EQ(text, u"unchanged");
}

TEST(RuleTable, SlotsApplyInOrderWithTheirOwnEffects) {
    const std::vector<RuleCase> cases{
        {"replace ignores case", {{Replace, u"abc", u"x"}}, u"abc ABC Abc", u"x x x"},
        {"replace is non-overlapping", {{Replace, u"aa", u"b"}}, u"aaa", u"ba"},
        {"inserted text is not scanned again", {{Replace, u"a", u"aa"}}, u"aba", u"aabaa"},
        {"empty new text deletes", {{Replace, u"<br>", u""}}, u"a<BR>b<br>", u"ab"},
        {"empty old text does nothing", {{Replace, u"", u"x"}}, u"abc", u"abc"},
        {"Chinese", {{Replace, u"简体", u"繁體"}}, u"简体中文", u"繁體中文"},
        {"non-ASCII case", {{Replace, u"ärger", u"x"}}, u"ÄRGER", u"x"},
        {"insert at head", {{InsertHead, u"ignored", u"<%@ %>"}}, u"body", u"<%@ %>body"},
        {"append at tail", {{AppendTail, u"", u"<!-- end -->"}}, u"body", u"body<!-- end -->"},
        {"empty insert does nothing", {{InsertHead, u"", u""}}, u"body", u"body"},
        {"unset does nothing", {{Unset, u"body", u"x"}}, u"body", u"body"},
        {"unknown kind does nothing",
         {{static_cast<RuleKind>(7), u"body", u"x"}},
         u"body",
         u"body"},
        {"later replace acts on inserted head",
         {{InsertHead, u"", u"charset=GBK "}, {Replace, u"CHARSET=gbk", u"charset=utf-8"}},
         u"page",
         u"charset=utf-8 page"},
        {"rule in slot 9",
         {{}, {}, {}, {}, {}, {}, {}, {}, {AppendTail, u"", u"!"}},
         u"end",
         u"end!"},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.name);
        RuleTable table;
        // Each case must list at most nine rules, since the copy writes into the nine-slot array
        // from its start.
        std::copy(c.rules.begin(), c.rules.end(), table.begin());
        std::u16string text = c.text;
        ApplyTextRules(text, table);
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
} // namespace veltran
