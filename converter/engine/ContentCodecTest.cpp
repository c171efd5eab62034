/*
 * Tests the content codec's pure conversions through short wrappers, then its ICU slice decoding.
 * The encoding cases check that code page 936 writes one question mark for each character it
 * lacks, and that user-defined bytes round trip through private-use code points. They also check
 * that UTF-8 round trips any text and that malformed input becomes replacement characters. The
 * script cases check mapping one character for one, where only forms the target page holds are
 * taken. The last test checks that cutting content into slices of any size never changes what ICU
 * decodes.
 */
#include "ContentCodec.h"
#include "PageCodec.h"
#include "Utf8Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

using namespace std::string_literals;

// The pure conversions by their jobs, spelled as short names for the tables below.
Bytes Encode936(std::u16string_view text) {
    // Each wrapper fixes ScriptStep::Unchanged, so its cases test the encoding alone and no script
    // mapping can alter the expected text.
    return EncodeContent(text, EncGb, ScriptStep::Unchanged);
}

std::u16string Decode936(std::string_view bytes) {
    return DecodeContent(bytes, EncGb, ScriptStep::Unchanged);
}

Bytes Utf8Encode(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

std::u16string Utf8Decode(std::string_view bytes) {
    return DecodeContent(bytes, EncUtf8, ScriptStep::Unchanged);
}

// The script wrappers call MapText on the table directly, with no encoding pass, so these cases
// test the mapping alone.
std::u16string ToSimplified(std::u16string_view text) {
    return MapText(ScriptTable(ScriptStep::ToSimplified), text);
}

std::u16string ToTraditional(std::u16string_view text) {
    return MapText(ScriptTable(ScriptStep::ToTraditional), text);
}

// The name only labels a failure through SCOPED_TRACE. The text and bytes are the expected pair.
struct EncodeCase {
    const char* name;
    std::u16string text;
    std::string bytes;
};

// A surrogate pair, a lone surrogate and each format character the page lacks all give exactly one
// question mark. A NUL passes through as one byte, and private-use characters go to user-defined
// area bytes.
TEST(CodePages, EncodingTo936GivesOneQuestionMarkPerMissingCharacter) {
    const std::vector<EncodeCase> cases{
        {"simplified", u"中国语言", "\xD6\xD0\xB9\xFA\xD3\xEF\xD1\xD4"},
        {"traditional held by 936", u"國", "\x87\xF8"},
        {"hangul", u"a한b", "a?b"},
        {"surrogate pair is one character", u"x\U00020000y", "x?y"},
        {"lone surrogate", u"x\xD800y", "x?y"},
        {"byte order mark", u"\uFEFF中", "?\xD6\xD0"},
        {"zero width space", u"a\u200Bb", "a?b"},
        {"zero width joiner", u"a\u200Db", "a?b"},
        {"soft hyphen", u"a\u00ADb", "a?b"},
        {"nul carried", u"a\0b"s, "a\0b"s},
        {"user-defined area 1", u"\uE000", "\xAA\xA1"},
        {"user-defined area 3", u"\uE765", "\xA7\xA0"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to every failure reported in this iteration, so a
        // failing row can be found in the table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode936(c.text), c.bytes);
    }
}

TEST(CodePages, UserDefinedAreaRoundTripsThroughPrivateUse) {
    // Each two-byte sequence must decode to exactly one private-use character, and encoding it
    // must give the same bytes back.
    for (const std::string bytes : {"\xAA\xA1", "\xAF\xFE", "\xF8\xA1", "\xFE\xFE", "\xA1\x40"}) {
        const std::u16string text = Decode936(bytes);
        // ASSERT ends the test on a wrong length, so text[0] is never read from an empty result.
        ASSERT_EQ(text.size(), 1u);
        EXPECT_GE(text[0], u'\uE000');
        EXPECT_LE(text[0], u'\uF8FF');
        EXPECT_EQ(Encode936(text), bytes);
    }
}

TEST(CodePages, Utf8RoundTripsEveryCharacter) {
    // The s suffix keeps the embedded NUL, which would otherwise end the literal. A U+FEFF after
    // the first character must survive both ways.
    const std::u16string text = u"a中\U00020000\uFEFF\0z"s;
    const Bytes bytes = Utf8Encode(text);
    EXPECT_EQ(bytes, "a\xE4\xB8\xAD\xF0\xA0\x80\x80\xEF\xBB\xBF\0z"s);
    EXPECT_EQ(Utf8Decode(bytes), text);
    // Empty input gives empty output in both directions.
    EXPECT_EQ(Utf8Encode(u""), "");
    EXPECT_EQ(Utf8Decode(""), u"");
}

TEST(CodePages, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split because a following b would be read as part of the \xFF hex escape. The
    // single bad byte becomes exactly one U+FFFD.
    EXPECT_EQ(Utf8Decode("a\xFF"
                         "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8Encode(u"a\xDC00"
                         u"b"),
              "a\xEF\xBF\xBD"
              "b");
}

struct ScriptCase {
    const char* name;
    std::u16string text;
    std::u16string expected;
};

// Characters with no mapping, or whose simplified form 936 lacks, stay as they are. A NUL is
// carried unchanged.
TEST(ScriptMapping, ToSimplifiedMapsOneCharacterForOne) {
    const std::vector<ScriptCase> cases{
        {"common", u"這個軟體語言", u"这个软体语言"},
        {"first candidate", u"發髮", u"发发"},
        {"simplified stays", u"中国", u"中国"},
        {"outside 936 stays", u"한국\U00020000", u"한국\U00020000"},
        {"simplified form outside 936 is not taken", u"鰆", u"鰆"},
        {"nul carried", u"國\0國"s, u"国\0国"s},
        {"empty", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToSimplified(c.text), c.expected);
    }
}

// A traditional form is taken only where BIG5 holds it. Characters outside every page pass through
// unchanged.
TEST(ScriptMapping, ToTraditionalGivesTheTaiwanFormsBig5Holds) {
    const std::vector<ScriptCase> cases{
        {"common", u"这个语言", u"這個語言"},
        {"taiwan variant", u"为着", u"為著"},
        {"variant of an unmapped character", u"爲", u"為"},
        {"traditional form outside 950 is not taken", u"床峰群", u"床峰群"},
        {"outside every page stays", u"한\U0001F600", u"한\U0001F600"},
        {"nul carried", u"国\0国"s, u"國\0國"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToTraditional(c.text), c.expected);
    }
}

TEST(ScriptMapping, TraditionalThenSimplifiedGivesTheSimplifiedTextBack) {
    const std::u16string text = u"中华人民共和国的语言文字，简体与繁体之间的转换。";
    EXPECT_EQ(ToSimplified(ToTraditional(text)), text);
}

// With a step, DecodeContent maps while decoding, so BIG5 bytes come out directly in the
// simplified script.
TEST(CodePages, Big5DecodesStraightToTheSimplifiedScript) {
    EXPECT_EQ(DecodeContent("\xA4\xA4\xB0\xEA\xBB\x79\xA8\xA5", EncBig5, ScriptStep::ToSimplified),
              u"中国语言");
}

TEST(CodePages, Big5TakesTheTraditionalFormsItHolds) {
    const auto big5 = [](std::u16string_view text) {
        return EncodeContent(text, EncBig5, ScriptStep::ToTraditional);
    };
    EXPECT_EQ(big5(u"中国语言"), "\xA4\xA4\xB0\xEA\xBB\x79\xA8\xA5");
    // 鶿瘺錼: BIG5 lacks the first traditional forms of 鹚瘘镎 but holds these.
    EXPECT_EQ(big5(u"鹚瘘镎"), "\xF5\xAC\xBF\x62\xEB\xE5");
    // The literal is split because a would be read as a hex digit of \xB0. The hangul character,
    // which BIG5 lacks, becomes one question mark.
    EXPECT_EQ(big5(u"为a한"), "\xAC\xB0"
                              "a?");
}

// Content with bytes that form no character goes to ICU in slices its 32-bit lengths take.
// Small slices put a cut inside every character of these inputs; each must decode as
// the whole does in one piece.
TEST(IcuSlices, ContentCutAnywhereDecodesAsOnePiece) {
    const std::vector<std::string> pageInputs{
        "\xB0\x20head\xD6\xD0\xCE\xC4", // a lead byte before a space, then 中文
        "a\xD6\xD0\xD6",                // a lead byte at the end
        "\xA4\xA4\xB0\xEA\x81\x30\xFF\xFA\x40x",
        "\x80\x80\xFE\xFE\xA1",
    };
    for (const CodePage page : {CodePage::Gbk936, CodePage::Big5950}) {
        for (const std::string& input : pageInputs) {
            // One slice as long as the input gives the reference decoding that every smaller slice
            // size must match.
            const std::u16string whole = DecodeCodePageThroughIcu(page, input, input.size());
            // Slice sizes from 1 up to one less than the length put a cut at every position inside
            // the input.
            for (size_t slice = 1; slice < input.size(); ++slice) {
                EXPECT_EQ(DecodeCodePageThroughIcu(page, input, slice), whole)
                    << testing::PrintToString(input) << " in slices of " << slice;
            }
        }
    }
    const std::vector<std::string> utf8Inputs{
        "a\xE4\xB8\xAD\xF0\xA0\x80\x80\xFF\xC3(", // 3 and 4 bytes, then malformed
        "\xE4\xB8 \xE4\xB8\xAD\x80\x80\x80\x80\xE4",
        "\xF0\x90\x80\xF4\x90\x80\x80\xED\xA0\x80\xC2",
    };
    for (const std::string& input : utf8Inputs) {
        const std::u16string whole = Utf8DecodeThroughIcu(input, input.size());
        // Each UTF-8 input must hold at least one malformed sequence, so the slices run through
        // the replacement path.
        EXPECT_NE(whole.find(u'\uFFFD'), std::u16string::npos);
        for (size_t slice = 1; slice < input.size(); ++slice) {
            EXPECT_EQ(Utf8DecodeThroughIcu(input, slice), whole)
                << testing::PrintToString(input) << " in slices of " << slice;
        }
    }
}

} // namespace
} // namespace veltran
