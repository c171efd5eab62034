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
    return DecodeContent(bytes, EncUtf8, ScriptStep::Unchanged);
}

// "LINE:COLUMN:U+XXXX" for each lost character.
std::vector<std::string> Lost(const std::string& utf8, EncodingId target) {
    std::vector<std::string> lines;
    for (const auto& l : FindLostCharacters(Utf8Decode(utf8), target)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(l.codePoint));
        lines.push_back(std::to_string(l.line) + ":" + std::to_string(l.column) + ":" + code);
    }
    return lines;
}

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

TEST(LostCharacters, AgreesWithTheEncoderOnEveryQuestionMark) {
    const std::u16string text = Utf8Decode("简体中文，繁體中文，한국어，日本語の文章，😀🀄，¥€™");
    for (const EncodingId target : {EncGb, EncBig5}) {
        const Bytes encoded = EncodeContent(text, target, ScriptStep::Unchanged);
        const auto questionMarks =
            static_cast<size_t>(std::count(encoded.begin(), encoded.end(), '?'));
        EXPECT_EQ(FindLostCharacters(text, target).size(), questionMarks) << target;
    }
}

} // namespace
} // namespace veltran
