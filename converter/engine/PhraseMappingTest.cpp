#include "PhraseMapping.h"

#include "ContentCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veltran {
namespace {

Bytes Utf8Encode(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

std::u16string Utf8Decode(std::string_view bytes) {
    return DecodeContent(bytes, EncUtf8, ScriptStep::Unchanged);
}

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(VELTRAN_PHRASE_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Map(PhraseConversion conversion, const std::string& utf8) {
    return Utf8Encode(MapPhrases(conversion, Utf8Decode(utf8)));
}

const char* Name(PhraseConversion conversion) {
    return ConfigurationName(conversion);
}

TEST(PhraseMapping, DictionariesAreThere) {
    for (const auto conversion :
         {PhraseConversion::ToSimplified, PhraseConversion::ToTraditional,
          PhraseConversion::ToTaiwan, PhraseConversion::ToTaiwanVocabulary,
          PhraseConversion::FromTaiwan, PhraseConversion::FromTaiwanVocabulary}) {
        EXPECT_TRUE(PhraseMappingAvailable(conversion)) << Name(conversion);
    }
}

// What the dictionaries of OpenCC's Debian release (1.1.6, 2022) got wrong, as a reader
// sees it, with the answers of OpenCC's own test suite.
TEST(PhraseMapping, WordsThatOlderDictionariesGotWrong) {
    struct Case {
        PhraseConversion conversion;
        std::string input;
        std::string expected; // the older dictionaries gave what the comment says
    };
    const std::vector<Case> cases{
        {PhraseConversion::ToTraditional, "去干扰", "去干擾"},        // 去幹擾
        {PhraseConversion::ToTaiwan, "妆发", "妝髮"},                 // 妝發
        {PhraseConversion::ToTaiwan, "抑制胚胎发育", "抑制胚胎發育"}, // 胚胎髮育
        {PhraseConversion::ToTraditional, "跳梁小丑", "跳樑小丑"},    // 跳樑小醜
        {PhraseConversion::ToTaiwan, "香蕉干", "香蕉乾"},             // 香蕉幹
        {PhraseConversion::ToSimplified, "乾安縣", "乾安县"},         // 干安县
        {PhraseConversion::FromTaiwan, "什么", "什么"},               // 什幺
        {PhraseConversion::ToTaiwanVocabulary, "软件和鼠标", "軟體和滑鼠"},
        {PhraseConversion::FromTaiwanVocabulary, "軟體和滑鼠", "软件和鼠标"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Map(c.conversion, c.input), c.expected) << Name(c.conversion) << " " << c.input;
    }
}

// Rules of OpenCC's configurations and conversions beyond their dictionaries.
TEST(PhraseMapping, KeepsTheRulesOfOpencc) {
    struct Case {
        PhraseConversion conversion;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases{
        // A character told by its parts keeps them; an unfinished description does not.
        {PhraseConversion::ToSimplified, "⿰氵發頭髮", "⿰氵發头发"},
        {PhraseConversion::ToSimplified, "頭⿱髮", "头⿱发"},
        {PhraseConversion::ToTaiwan, "头⿰发发", "頭⿰发发"},
        // Compatibility ideographs are normalized first: U+F9B1 is 鈴.
        {PhraseConversion::ToSimplified, "\xEF\xA6\xB1", "铃"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Map(c.conversion, c.input), c.expected) << Name(c.conversion) << " " << c.input;
    }
}

TEST(PhraseMapping, WordsThatCharacterMappingGetsWrong) {
    struct Case {
        PhraseConversion conversion;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases{
        {PhraseConversion::ToTaiwan, "头发", "頭髮"},
        {PhraseConversion::ToTaiwan, "干净", "乾淨"},
        {PhraseConversion::ToTaiwan, "皇后", "皇后"},
        {PhraseConversion::ToTraditional, "头发干净", "頭髮乾淨"},
        // Simplified text keeps the characters it uses as they are.
        {PhraseConversion::ToSimplified, "乾隆", "乾隆"},
        {PhraseConversion::ToSimplified, "哪吒", "哪吒"},
        {PhraseConversion::ToSimplified, "頭髮乾淨", "头发干净"},
        // Around phrases, characters map one by one; what is neither stays.
        {PhraseConversion::ToSimplified, "<p>乾隆與國家</p>", "<p>乾隆与国家</p>"},
        {PhraseConversion::ToTaiwan, "", ""},
        {PhraseConversion::ToTaiwan, "a\xF0\xA0\xAE\xB7z", "a\xF0\xA0\xAE\xB7z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Map(c.conversion, c.input), c.expected) << Name(c.conversion) << " " << c.input;
    }
}

// The fixtures are the opencc command's output (scripts/make-phrase-fixtures.sh).
TEST(PhraseMapping, GivesWhatTheOpenccCommandGives) {
    struct Case {
        const char* input;
        PhraseConversion conversion;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"traditional.txt", PhraseConversion::ToSimplified, "traditional.t2s.txt"},
        {"simplified.txt", PhraseConversion::ToSimplified, "simplified.t2s.txt"},
        {"simplified.txt", PhraseConversion::ToTraditional, "simplified.s2t.txt"},
        {"simplified.txt", PhraseConversion::ToTaiwan, "simplified.s2tw.txt"},
        {"simplified.txt", PhraseConversion::ToTaiwanVocabulary, "simplified.s2twp.txt"},
        {"traditional.txt", PhraseConversion::FromTaiwanVocabulary, "traditional.tw2sp.txt"},
    };
    for (const auto& c : cases) {
        const std::string input = ReadFixture(c.input);
        const std::string expected = ReadFixture(c.expected);
        ASSERT_FALSE(input.empty()) << c.input;
        const std::string mapped = Map(c.conversion, input);
        if (mapped != expected) {
            // Name the first line that differs rather than two 40 KB strings.
            std::istringstream got(mapped);
            std::istringstream want(expected);
            std::string a;
            std::string b;
            for (int line = 1; std::getline(want, b); ++line) {
                std::getline(got, a);
                ASSERT_EQ(a, b) << c.expected << " line " << line;
            }
            FAIL() << c.expected << ": output differs in length";
        }
    }
}

} // namespace
} // namespace veltran
