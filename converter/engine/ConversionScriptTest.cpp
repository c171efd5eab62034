#include "FileConversion.h"
#include "PageCodec.h"
#include "Utf8Codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veltran {
namespace {

const char* Name(EncodingId id) {
    return id == EncGb ? "GB" : id == EncBig5 ? "BIG5" : "UTF-8";
}

// Fixtures are written as text and stored in the encoding by the page tables alone, with
// no script step, so that only the conversion under test maps anything.
Bytes Encode(std::u16string_view text, EncodingId encoding) {
    switch (encoding) {
    case EncGb:
        return EncodeCodePage(CodePage::Gbk936, text);
    case EncBig5:
        return EncodeCodePage(CodePage::Big5950, text);
    default:
        return Utf8EncodeMapped(text, ScriptTable(ScriptStep::Unchanged));
    }
}

std::optional<std::u16string> Convert(std::u16string_view text, EncodingId source,
                                      EncodingId target, const RuleTable* rules = nullptr) {
    const ConvertedContent converted =
        ConvertContent(Encode(text, source), {.Source = source,
                                              .Target = target,
                                              .ApplyRules = rules != nullptr,
                                              .Rules = rules ? *rules : RuleTable{}});
    if (!converted.Result.Ok()) {
        return std::nullopt;
    }
    switch (target) {
    case EncGb:
        return DecodeCodePage(CodePage::Gbk936, converted.Output);
    case EncBig5:
        return DecodeCodePage(CodePage::Big5950, converted.Output);
    default:
        return Utf8DecodeMapped(converted.Output, ScriptTable(ScriptStep::Unchanged));
    }
}

struct PhraseCase {
    EncodingId source;
    EncodingId target;
    std::u16string text;
    std::u16string expected;
};

// Taiwanese text: each of these came back with another character when it went through
// the simplified script (製 to 制, 曆 to 歷, 台 to 臺, 乾 to 幹, 里 to 裡, 鶿 to 鷀 ...).
const std::u16string Taiwanese =
    u"製造 註冊 複製 日曆 週末 關係 鐘錶 台灣 發佈 採用 乾淨 鄰里 鶿瘺錼";
// Simplified text whose characters of GB2312 the full simplified mapping would rewrite.
const std::u16string Simplified = u"乾隆 哪吒 蒜薹 於 甯 後 徵 夥 菸 摺 麴 醣 麽 榘 捱";

TEST(ConversionScript, EachPairKeepsWhatIsAlreadyInItsTargetsScript) {
    const std::vector<PhraseCase> cases{
        {EncBig5, EncUtf8, Taiwanese, Taiwanese},
        {EncBig5, EncBig5, Taiwanese, Taiwanese},
        {EncBig5, EncGb, u"製造 註冊 頭髮 乾淨", u"制造 注册 头发 干净"},
        {EncGb, EncUtf8, Simplified, Simplified},
        {EncGb, EncGb, Simplified, Simplified},
        // The traditional forms GBK adds beyond GB2312 are still simplified.
        {EncGb, EncUtf8, u"頭髮飛揚 國語", u"头发飞扬 国语"},
        {EncGb, EncGb, u"頭髮飛揚 國語", u"头发飞扬 国语"},
        {EncGb, EncBig5, u"乾隆 於是 後來 头脑 頭腦", u"乾隆 於是 後來 頭腦 頭腦"},
        // A UTF-8 page keeps the full mapping through the simplified script.
        {EncUtf8, EncUtf8, u"乾隆 頭髮 中国", u"干隆 头发 中国"},
        {EncUtf8, EncGb, u"乾隆 頭髮 中国", u"干隆 头发 中国"},
        {EncUtf8, EncBig5, u"头脑 中国 頭腦", u"頭腦 中國 頭腦"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.source)) + " to " + Name(c.target));
        EXPECT_EQ(Convert(c.text, c.source, c.target), c.expected);
    }
}

TEST(ConversionScript, WithRulesThePageKeepsItsCharactersAndTheRulesTextTakesTheTargetsScript) {
    RuleTable rules;
    rules[0] = {InsertHead, u"", u"<!-- 注释：简体字 -->"};
    // The rules see the page in the simplified script: 注册 finds the page's 註冊.
    rules[1] = {Replace, u"注册", u"登记"};
    rules[2] = {AppendTail, u"", u"乾"};
    const std::vector<PhraseCase> cases{
        {EncBig5, EncUtf8, u"註冊 製造 台灣", u"<!-- 注釋：簡體字 -->登記 製造 台灣乾"},
        {EncBig5, EncBig5, u"註冊 製造 台灣", u"<!-- 注釋：簡體字 -->登記 製造 台灣乾"},
        {EncBig5, EncGb, u"註冊 製造 台灣", u"<!-- 注释：简体字 -->登记 制造 台湾乾"},
        {EncGb, EncUtf8, u"註冊 乾隆 於", u"<!-- 注释：简体字 -->登记 乾隆 於乾"},
        {EncGb, EncBig5, u"註冊 乾隆 於", u"<!-- 注釋：簡體字 -->登記 乾隆 於乾"},
        {EncUtf8, EncUtf8, u"註冊 乾隆", u"<!-- 注释：简体字 -->登记 干隆乾"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.source)) + " to " + Name(c.target));
        EXPECT_EQ(Convert(c.text, c.source, c.target, &rules), c.expected);
    }
}

TEST(ConversionScript, RulesFindThePagesTextOnlyInTheSimplifiedScript) {
    RuleTable rules;
    rules[0] = {Replace, u"乾隆", u"X"};
    rules[1] = {Replace, u"干隆", u"Y"};
    rules[2] = {Replace, u"製造", u"Z"};
    EXPECT_EQ(Convert(u"乾隆 製造", EncGb, EncUtf8, &rules), u"Y 制造");
    EXPECT_EQ(Convert(u"乾隆 製造", EncBig5, EncUtf8, &rules), u"Y 製造");
}

} // namespace
} // namespace veltran
