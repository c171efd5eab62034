/*
 * Checks the script tables and GB2312 membership against fixed strings: each case maps its text
 * through MapText with the table of one step, or asks Gb2312Holds about one code point, and
 * compares the result. Cases sit in vectors and run under SCOPED_TRACE, so a failure names its
 * case.
 */
#include "ScriptMapping.h"
#include "PageCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

// One MapText check: the step whose table maps text, the text it must give, and a name that labels
// a failure.
struct StepCase {
    const char* name;
    ScriptStep step;
    std::u16string text;
    std::u16string expected;
};

TEST(ScriptMapping, StepsOutsideGb2312KeepWhatSimplifiedChineseWritesAsItIs) {
    // Each of 乾吒薹於後徵夥菸摺麴醣麽榘捱 has a simplified form in the full mapping.
    const std::u16string gb2312Kept = u"乾隆哪吒蒜薹於後徵夥菸摺麴醣麽榘捱";
    // The last case shows why the GB2312 steps exist: the full mapping takes 乾 to 干 and back to 幹,
    // so 乾隆 comes out 幹隆.
    const std::vector<StepCase> cases{
        {"full mapping rewrites them", ScriptStep::ToSimplified, gb2312Kept,
         u"干隆哪咤蒜苔于后征伙烟折曲糖么矩挨"},
        {"GB2312 characters stay", ScriptStep::ToSimplifiedOutsideGb2312, gb2312Kept, gb2312Kept},
        {"traditional forms GBK adds are mapped", ScriptStep::ToSimplifiedOutsideGb2312,
         u"頭髮飛揚，國語", u"头发飞扬，国语"},
        {"simplified text stays", ScriptStep::ToSimplifiedOutsideGb2312, u"头发飞扬", u"头发飞扬"},
        {"to traditional keeps them too", ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312,
         u"乾隆於後", u"乾隆於後"},
        {"to traditional maps the rest", ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312,
         u"头發后于", u"頭發後於"},
        {"full mapping to traditional goes astray", ScriptStep::ToTraditionalViaSimplified, u"乾隆",
         u"幹隆"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapText(ScriptTable(c.step), c.text), c.expected);
    }
}

// The character tables follow OpenCC's configurations: compatibility ideographs are
// normalized before they are mapped. U+F9B1 is 鈴, U+F91D 欄.
TEST(ScriptMapping, CompatibilityIdeographsTakeTheWayOfWhatTheyNormalizeTo) {
    const std::vector<StepCase> cases{
        {"to simplified", ScriptStep::ToSimplified, u"\uF9B1\uF91D", u"铃栏"},
        {"outside GB2312", ScriptStep::ToSimplifiedOutsideGb2312, u"\uF9B1", u"铃"},
        {"to traditional", ScriptStep::ToTraditional, u"\uF9B1", u"鈴"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapText(ScriptTable(c.step), c.text), c.expected);
    }
}

TEST(ScriptMapping, Big5OutputOfTheGbStepTakesFormsBig5Holds) {
    // 鹚瘘镎 are GB2312 characters whose first traditional forms BIG5 lacks.
    const auto& table = Big5OutputTable(ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312);
    // Each character is mapped to a traditional form that BIG5 holds, not to the first one the
    // step gives.
    EXPECT_EQ(MapText(table, u"鹚瘘镎"), u"鶿瘺錼");
    // GB2312's 乾 and the already traditional 頭 have nothing to map and pass unchanged.
    EXPECT_EQ(MapText(table, u"乾隆頭"), u"乾隆頭");
}

TEST(PageCodec, Gb2312IsTheEucCnPartOfCodePage936) {
    struct Case {
        const char* name;
        char32_t codePoint;
        bool held;
    };
    // Each name gives the character's code page 936 bytes. Only GB2312's part counts, including
    // its symbols and 後 at E1E1; GBK's extension, the user-defined area and ASCII do not.
    const std::vector<Case> cases{
        {"first hanzi B0A1", U'啊', true},
        {"last hanzi F7FE", U'齄', true},
        {"symbol A1A2", U'、', true},
        {"traditional form E1E1", U'後', true},
        {"GBK extension 87F8", U'國', false},
        {"GBK extension EE5E", U'頭', false},
        {"user-defined AAA1", U'\uE000', false},
        {"ASCII", U'a', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Gb2312Holds(c.codePoint), c.held);
    }
}

} // namespace
} // namespace veltran
