#include "RuleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

struct RuleCase {
    const char* name;
    std::vector<TextRule> rules; // slots from 1 on; the rest stay empty
    std::u16string text;
    std::u16string expected;
};

// The text after the rules, the page seen as it is.
std::u16string Applied(const RuleTable& table, std::u16string text) {
    MarkedText marked(std::move(text));
    ApplyTextRules(marked, table, ScriptTable(ScriptStep::Unchanged));
    return marked.Text();
}

TEST(RuleTable, NewTableHasNineEmptyReplaceSlotsThatChangeNothing) {
    const RuleTable table;
    for (const TextRule& rule : table) {
        EXPECT_EQ(rule.Kind, Replace);
        EXPECT_TRUE(rule.OldText.empty());
        EXPECT_TRUE(rule.NewText.empty());
    }
    EXPECT_EQ(Applied(table, u"unchanged"), u"unchanged");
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
        SCOPED_TRACE(c.name);
        RuleTable table;
        std::copy(c.rules.begin(), c.rules.end(), table.begin());
        EXPECT_EQ(Applied(table, c.text), c.expected);
    }
}

// The text with the rules' stretches in brackets.
std::u16string ShowOrigins(const MarkedText& marked) {
    std::u16string shown;
    const std::u16string_view text = marked.Text();
    ForEachOrigin(
        marked, [&](size_t begin, size_t end) { shown += text.substr(begin, end - begin); },
        [&](size_t begin, size_t end) {
            shown += u"[";
            shown += text.substr(begin, end - begin);
            shown += u"]";
        });
    return shown;
}

TEST(RuleTable, WhatTheRulesPutInIsKnownAsTheirs) {
    const CharacterTable& simplifiedView = ScriptTable(ScriptStep::ToSimplified);
    const std::vector<RuleCase> cases{
        {"head and tail",
         {{InsertHead, u"", u"H"}, {AppendTail, u"", u"T"}},
         u"page",
         u"[H]page[T]"},
        {"head after tail moves the tail",
         {{AppendTail, u"", u"T"}, {InsertHead, u"", u"H"}},
         u"page",
         u"[H]page[T]"},
        {"replaced in the page", {{Replace, u"a", u"b"}}, u"xax", u"x[b]x"},
        {"deleted leaves no stretch", {{Replace, u"a", u""}}, u"xax", u"xx"},
        {"replaced inside inserted text",
         {{InsertHead, u"", u"charset=GBK "}, {Replace, u"gbk", u"utf-8"}},
         u"p",
         u"[charset=utf-8 ]p"},
        {"replaced across page and rule text",
         {{AppendTail, u"", u"cd"}, {Replace, u"bc", u"X"}},
         u"ab",
         u"a[Xd]"},
        {"touching stretches are one",
         {{InsertHead, u"", u"a"}, {InsertHead, u"", u"b"}},
         u"p",
         u"[ba]p"},
        {"the page is seen through the view, the rules' text as it is",
         {{InsertHead, u"", u"註冊"}, {Replace, u"注册", u"y"}},
         u"註冊",
         u"[註冊y]"},
        {"a match in the view keeps the page's own text around it",
         {{Replace, u"国", u"x"}},
         u"中國語",
         u"中[x]語"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuleTable table;
        std::copy(c.rules.begin(), c.rules.end(), table.begin());
        MarkedText marked(c.text);
        ApplyTextRules(marked, table, simplifiedView);
        EXPECT_EQ(ShowOrigins(marked), c.expected);
    }
}

} // namespace
} // namespace veltran
