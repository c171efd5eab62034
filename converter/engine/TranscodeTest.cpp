#include "ContentCodec.h"
#include "FileConversion.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

using namespace std::string_literals;
using test::Repeat;

// ASCII is copied in blocks of 16 bytes; these cases put a character that is not ASCII
// at every offset of runs that cross the block edges, so that a run cut one byte early
// or late shows as a wrong byte.
struct Direction {
    const char* name;
    EncodingId source;
    EncodingId target;
    std::string character; // one character in the source, not ASCII
    std::string converted; // the same character in the target
};

const std::vector<Direction>& Directions() {
    static const std::vector<Direction> directions{
        {"GB to UTF-8", EncGb, EncUtf8, "\xD6\xD0", "\xE4\xB8\xAD"},
        {"GB single byte to UTF-8", EncGb, EncUtf8, "\x80", "\xE2\x82\xAC"},
        {"BIG5 to UTF-8", EncBig5, EncUtf8, "\xA4\xA4", "\xE4\xB8\xAD"},
        {"UTF-8 to BIG5", EncUtf8, EncBig5, "\xE4\xB8\xAD", "\xA4\xA4"},
        {"UTF-8 mapped to GB", EncUtf8, EncGb, "\xE5\x9C\x8B", "\xB9\xFA"},
        {"UTF-8 to UTF-8", EncUtf8, EncUtf8, "\xC3\xA9", "\xC3\xA9"},
        {"GB to BIG5", EncGb, EncBig5, "\xB9\xFA", "\xB0\xEA"},
        {"BIG5 to GB", EncBig5, EncGb, "\xB0\xEA", "\xB9\xFA"},
    };
    return directions;
}

Bytes Convert(const std::string& input, EncodingId source, EncodingId target) {
    return ConvertContent(input, {.Source = source, .Target = target}).Output;
}

// Every ASCII byte value over the length but NUL (a NUL makes a binary file), DEL included.
std::string Ascii(size_t length) {
    std::string ascii;
    for (size_t i = 0; i < length; ++i) {
        ascii += static_cast<char>(1 + (i * 37 + 11) % 0x7F);
    }
    return ascii;
}

TEST(ContentCodec, CharacterAtEveryOffsetOfAnAsciiRunKeepsItsPlace) {
    for (const Direction& d : Directions()) {
        for (size_t length = 0; length <= 40; ++length) {
            const std::string ascii = Ascii(length);
            for (size_t at = 0; at <= length; ++at) {
                SCOPED_TRACE(std::string(d.name) + ", run of " + std::to_string(length) +
                             ", character at " + std::to_string(at));
                const std::string input = ascii.substr(0, at) + d.character + ascii.substr(at);
                const std::string expected = ascii.substr(0, at) + d.converted + ascii.substr(at);
                ASSERT_EQ(Convert(input, d.source, d.target), expected);
            }
        }
    }
}

TEST(ContentCodec, AsciiRunsBetweenCharactersStayWhole) {
    for (const Direction& d : Directions()) {
        for (size_t length = 0; length <= 40; ++length) {
            SCOPED_TRACE(std::string(d.name) + ", runs of " + std::to_string(length));
            const std::string ascii = Ascii(length);
            std::string input;
            std::string expected;
            for (int repeat = 0; repeat < 5; ++repeat) {
                input += ascii + d.character + d.character;
                expected += ascii + d.converted + d.converted;
            }
            ASSERT_EQ(Convert(input, d.source, d.target), expected);
        }
    }
}

// GB's single byte 0x80 takes three bytes in UTF-8, more than the first guess of the
// output's size; the output then grows, wherever in a run of ASCII it fills up.
TEST(ContentCodec, OutputGrowsAtEveryPointOfAnAsciiRun) {
    const std::string ascii = Ascii(40);
    for (size_t euros = 0; euros <= 100; ++euros) {
        SCOPED_TRACE(std::to_string(euros) + " euro signs first");
        std::string input(euros, '\x80');
        std::string expected;
        for (size_t i = 0; i < euros; ++i) {
            expected += "\xE2\x82\xAC";
        }
        input += ascii + ascii + "\x80";
        expected += ascii + ascii + "\xE2\x82\xAC";
        ASSERT_EQ(Convert(input, EncGb, EncUtf8), expected);
    }
}

// Bytes that form no character after a run of ASCII are not taken for ASCII: the one
// pass refuses them wherever they stand.
TEST(ContentCodec, BytesThatFormNoCharacterAreFoundAfterEveryRun) {
    const std::vector<Direction> malformed{
        {"GB lead byte at the end", EncGb, EncUtf8, "\xD6", ""},
        {"GB lead byte before ASCII", EncGb, EncUtf8, "\xD6\x20", ""},
        {"BIG5 lead byte at the end", EncBig5, EncUtf8, "\xA4", ""},
        {"UTF-8 byte that begins nothing", EncUtf8, EncBig5, "\xFF", ""},
        {"UTF-8 sequence cut short", EncUtf8, EncUtf8, "\xE4\xB8", ""},
    };
    for (const Direction& d : malformed) {
        for (size_t length = 0; length <= 40; ++length) {
            SCOPED_TRACE(std::string(d.name) + " after " + std::to_string(length));
            EXPECT_FALSE(TranscodeContent(Ascii(length) + d.character, d.source, d.target,
                                          ScriptStep::Unchanged)
                             .has_value());
        }
    }
}

// Without rules the content check takes what the one pass counted; with rules it walks
// the content itself (the charset detection runs on both ways). Both must come to the same answer,
// at the limits of the share of user-defined characters too, and whichever way the pass takes to
// the target.
TEST(ContentCodec, OnePassCountsAsTheContentCheckDoes) {
    const std::string gbUserDefined = "\xAA\xA1";
    const std::string big5UserDefined = "\xFA\x40";
    const std::string gb = "\xD6\xD0";
    const std::string big5 = "\xA4\xA4";
    const std::string gbParagraph =
        "<p>" +
        EncodeContent(
            u"本公司成立于一九九八年，是一家专业从事网站建设、软件开发和网络服务的高新技术企业。",
            EncGb, ScriptStep::Unchanged) +
        "</p>";
    const std::string big5Paragraph =
        "<p>" +
        EncodeContent(
            u"本公司成立於一九九八年，是一家專業從事網站建設、軟件開發和網絡服務的高新技術企業。",
            EncBig5, ScriptStep::Unchanged) +
        "</p>";
    struct CountCase {
        const char* name;
        std::string content;
        EncodingId source;
    };
    const std::vector<CountCase> cases{
        {"GB page", "<p>" + Repeat(gb, 40) + "</p>", EncGb},
        {"GB share at the limit", Repeat(gbUserDefined, 3) + Repeat(gb, 147), EncGb},
        {"GB share above the limit", Repeat(gbUserDefined, 3) + Repeat(gb, 146), EncGb},
        {"GB share above the limit in runs", Repeat(gbUserDefined + "a" + Repeat(gb, 20), 9),
         EncGb},
        {"GB single 0xFF of the user-defined area", Repeat("\xFF" + gb, 20), EncGb},
        {"GB two custom glyphs", Repeat(gbUserDefined, 2), EncGb},
        {"BIG5 share at the limit", Repeat(big5UserDefined, 4) + Repeat(big5, 196), EncBig5},
        {"BIG5 share above the limit", Repeat(big5UserDefined, 4) + Repeat(big5, 195), EncBig5},
        {"already UTF-8", "<p>\xE4\xB8\xAD\xE6\x96\x87</p>", EncGb},
        {"NUL in a GB page", gb + "\0"s + gb, EncGb},
        {"malformed GB", gb + "\xD6", EncGb},
        {"BIG5 paragraph run as GB", big5Paragraph, EncGb},
        {"GB paragraph run as BIG5", gbParagraph, EncBig5},
        {"UTF-8 page", "\xE4\xB8\xAD", EncUtf8},
        {"malformed UTF-8", "\xE4\xB8", EncUtf8},
    };
    const RuleTable noRules;
    for (const CountCase& c : cases) {
        for (const EncodingId target : {EncGb, EncBig5, EncUtf8}) {
            SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(target));
            EXPECT_EQ(
                ConvertContent(c.content, {.Source = c.source, .Target = target}).Result.Reason,
                ConvertContent(
                    c.content,
                    {.Source = c.source, .Target = target, .ApplyRules = true, .Rules = noRules})
                    .Result.Reason);
        }
    }
}

} // namespace
} // namespace veltran
