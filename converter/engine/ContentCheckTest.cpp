#include "ContentCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

using namespace std::string_literals;

std::string Repeat(const std::string& bytes, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += bytes;
    }
    return repeated;
}

const std::string Gb = "\xD6\xD0\xCE\xC4";           // 中文
const std::string Big5 = "\xA4\xA4\xA4\xE5";         // 中文
const std::string Utf8 = "\xE4\xB8\xAD\xE6\x96\x87"; // 中文
const std::string Mark = "\xEF\xBB\xBF";
const std::string GbUserDefined = "\xAA\xA1";   // first of the GB user-defined area
const std::string Big5UserDefined = "\xFA\x40"; // first of the BIG5 user-defined area

struct CheckCase {
    const char* name;
    std::string content;
    EncodingId source;
    FailureReason expected;
};

TEST(ContentCheck, ContentMustFitItsSourceEncoding) {
    const std::vector<CheckCase> cases{
        {"GB page", "<p>" + Gb + "</p>", EncGb, FailureReason::None},
        {"BIG5 page", "<p>" + Big5 + "</p>", EncBig5, FailureReason::None},
        {"UTF-8 page", "<p>" + Utf8 + "</p>", EncUtf8, FailureReason::None},
        {"ASCII fits every source", "<p>hello</p>\r\n", EncGb, FailureReason::None},
        {"empty", "", EncBig5, FailureReason::None},
        {"marked page as GB is UTF-8", Mark + Utf8, EncGb, FailureReason::None},
        {"page already converted, read as GB", "<p>" + Utf8 + "</p>", EncGb,
         FailureReason::AlreadyUtf8},
        {"page already converted, read as BIG5", Utf8, EncBig5, FailureReason::AlreadyUtf8},
        {"GB page read as UTF-8", Gb, EncUtf8, FailureReason::NotUtf8},
        {"marked file with malformed UTF-8", Mark + Gb, EncBig5, FailureReason::NotUtf8},
        {"GB18030 four-byte sequence", Gb + "\x81\x30\x81\x30", EncGb, FailureReason::NotGb2312},
        {"lead byte before a space", "\xB0\x20head" + Gb, EncGb, FailureReason::NotGb2312},
        {"lead byte at the end", Gb + "\xD6", EncGb, FailureReason::NotGb2312},
        {"lead byte without its trail", Big5 + "\xA4 ", EncBig5, FailureReason::NotBig5},
        {"NUL in a GB file", Gb + "\0"s + Gb, EncGb, FailureReason::BinaryFile},
        {"NUL in a UTF-8 file", Utf8 + "\0"s, EncUtf8, FailureReason::BinaryFile},
        {"database named like a page", "\0\x01\0\0Standard Jet DB\0"s + Gb, EncGb,
         FailureReason::BinaryFile},
        {"a few custom glyphs in a GB page", Repeat(GbUserDefined, 2) + Gb, EncGb,
         FailureReason::None},
        {"user-defined share at the limit", Repeat(GbUserDefined, 3) + Repeat("\xD6\xD0", 147),
         EncGb, FailureReason::None},
        {"user-defined share above the limit", Repeat(GbUserDefined, 3) + Repeat("\xD6\xD0", 146),
         EncGb, FailureReason::NotGb2312},
        {"BIG5 user-defined share above the limit", Repeat(Big5UserDefined, 10) + Repeat(Big5, 20),
         EncBig5, FailureReason::NotBig5},
        // 한국어 한국어 ... in EUC-KR: 한 lands in the BIG5 user-defined area.
        {"EUC-KR text in a BIG5 tree", Repeat("\xC7\xD1\xB1\xB9\xBE\xEE ", 20), EncBig5,
         FailureReason::NotBig5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckContent(c.content, c.source), c.expected);
    }
}

} // namespace
} // namespace veltran
