/*
 * Tests FindLostCharacters against hand-worked lines and columns and against the number of "?" the
 * encoder actually writes, and tests FindNonStandardCharacters for each source page, for UTF-8 and
 * for content with the UTF-8 mark. Helpers turn each result into a short text so that a failure
 * shows its position, bytes and code point.
 */
#include "LostCharacters.h"

#include "ContentCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace veltran {
namespace {

std::u16string Utf8Decode(std::string_view bytes) {
    // Test text is written as UTF-8 literals and decoded to UTF-16 with no script step.
    return DecodeContent(bytes, EncUtf8, ScriptStep::Unchanged);
}

// "LINE:COLUMN:U+XXXX" for each lost character.
std::vector<std::string> Lost(const std::string& utf8, EncodingId target) {
    std::vector<std::string> lines;
    for (const auto& l : FindLostCharacters(Utf8Decode(utf8), target)) {
        char code[16];
        // At least four uppercase hex digits; a code point beyond the BMP prints five.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(l.codePoint));
        lines.push_back(std::to_string(l.line) + ":" + std::to_string(l.column) + ":" + code);
    }
    return lines;
}

// Each case lists the expected "LINE:COLUMN:U+XXXX" entries in text order.
TEST(LostCharacters, NamesWhatTheTargetCannotHoldWhereItStands) {
    struct Case {
        const char* what;
        std::string text;
        EncodingId target;
        std::vector<std::string> lost;
    };
    const std::vector<Case> cases{
        {"Korean in GB", "中文한국", EncGb, {"1:3:U+D55C", "1:4:U+AD6D"}},
        {"columns count characters, not bytes", "中文\n中文 😀", EncGb, {"2:4:U+1F600"}},
        {"a character beyond the BMP takes one column",
         "𠮷a한",
         EncBig5,
         {"1:1:U+20BB7", "1:3:U+D55C"}},
        {"simplified characters in BIG5", "中国", EncBig5, {"1:2:U+56FD"}},
        {"traditional characters fit GBK", "中國", EncGb, {}},
        {"CR LF ends a line once", "a\r\nb\r\n한", EncGb, {"3:1:U+D55C"}},
        {"a byte-order mark inside the text", "a\xEF\xBB\xBF", EncGb, {"1:2:U+FEFF"}},
        {"UTF-8 holds everything", "한국😀", EncUtf8, {}},
        {"a question mark is not lost", "?", EncBig5, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lost(c.text, c.target), c.lost) << c.what;
    }
}

// The text holds no "?" of its own, so every "?" in the encoded bytes is a lost character and the
// two counts must be equal.
TEST(LostCharacters, AgreesWithTheEncoderOnEveryQuestionMark) {
    const std::u16string text = Utf8Decode("简体中文，繁體中文，한국어，日本語の文章，😀🀄，¥€™");
    for (const EncodingId target : {EncGb, EncBig5}) {
        const Bytes encoded = EncodeContent(text, target, ScriptStep::Unchanged);
        const auto questionMarks =
            static_cast<size_t>(std::count(encoded.begin(), encoded.end(), '?'));
        EXPECT_EQ(FindLostCharacters(text, target).size(), questionMarks) << target;
    }
}

// "LINE:COLUMN:BYTES:U+XXXX" for each character without a standard one.
std::vector<std::string> NonStandard(const std::string& content, EncodingId source) {
    std::vector<std::string> lines;
    for (const auto& c : FindNonStandardCharacters(content, source)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.codePoint));
        std::string bytes;
        for (const char byte : c.bytes) {
            char hex[4];
            // Two uppercase hex digits per byte, as the file holds them.
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(byte));
            bytes += hex;
        }
        lines.push_back(std::to_string(c.line) + ":" + std::to_string(c.column) + ":" + bytes +
                        ":" + code);
    }
    return lines;
}

// Covers user-defined code points, undecodable bytes, a lead byte cut off at the end, malformed
// UTF-8 and the mark overriding the source.
TEST(LostCharacters, NamesTheBytesThatGiveNoStandardCharacter) {
    struct Case {
        const char* what;
        std::string content;
        EncodingId source;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases{
        {"a Hong Kong character in BIG5", "\xA4\xA4\x88\x62", EncBig5, {"1:2:8862:U+F325"}},
        {"BIG5 user-defined rows",
         "a\n\xFA\x40 \x8E\x40",
         EncBig5,
         {"2:1:FA40:U+E000", "2:3:8E40:U+E311"}},
        {"GB18030's characters read as GBK: U+4DAE and the euro",
         "\xFE\x9F\xA2\xE3",
         EncGb,
         {"1:1:FE9F:U+E863", "1:2:A2E3:U+E76C"}},
        {"GBK's single euro byte is standard", "\x80", EncGb, {}},
        {"a four-byte GB18030 character forms none",
         "a\x95\x32\x82\x36",
         EncGb,
         {"1:2:95:U+FFFD", "1:4:82:U+FFFD"}},
        {"a lead byte at the end", "\xD6\xD0\xD6", EncGb, {"1:2:D6:U+FFFD"}},
        {"malformed UTF-8", "a\xE4\xB8 b\xFF", EncUtf8, {"1:2:E4B8:U+FFFD", "1:5:FF:U+FFFD"}},
        {"private use written in UTF-8 stands for itself", "\xEE\x80\x80", EncUtf8, {}},
        {"marked content is UTF-8 whatever the source",
         "\xEF\xBB\xBF\xA4\xA4",
         EncBig5,
         {"1:1:A4:U+FFFD", "1:2:A4:U+FFFD"}},
        {"clean text", "\xA4\xA4\xB0\xEA", EncBig5, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NonStandard(c.content, c.source), c.found) << c.what;
    }
}

} // namespace
} // namespace veltran
