/*
 * Tests file loading in four groups: HasUtf8Bom on short and shifted heads, LoadFileText over a
 * table of byte contents and source encodings, nullopt for paths that are not readable files, and
 * FileContainsText with its default GB source.
 */
#include "FileLoading.h"

#include "ContentCodec.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

using namespace std::string_literals;
using test::TempFolder;
using test::WriteBytes;

TEST(FileLoading, HasUtf8BomNeedsAllThreeBytes) {
    // Only an exact three-byte prefix counts. Shorter heads, a changed last byte, and the mark
    // after another byte all give false.
    const std::vector<std::pair<std::string, bool>> cases{
        {"", false},
        {"\xEF", false},
        {"\xEF\xBB", false},
        {"\xEF\xBB\xBF", true},
        {"\xEF\xBB\xBFx", true},
        {"\xEF\xBB\xBE", false},
        {"x\xEF\xBB\xBF", false},
    };
    for (const auto& [head, expected] : cases) {
        EXPECT_EQ(HasUtf8Bom(head), expected) << testing::PrintToString(head);
    }
}

struct LoadCase {
    const char* name;
    std::string bytes;
    EncodingId source;
    std::u16string expected;
};

TEST(FileLoading, TheMarkDecidesOverTheSourceEncoding) {
    // Where a case's expected text comes from DecodeContent itself, the test checks only that
    // bytes short of a full mark reach the decoder untouched, not what the decoder makes of them.
    // The s literals keep the embedded nul.
    const std::vector<LoadCase> cases{
        {"empty", "", EncGb, u""},
        {"only the mark", "\xEF\xBB\xBF", EncBig5, u""},
        {"marked file as GB", "\xEF\xBB\xBF\xE4\xB8\xAD", EncGb, u"中"},
        {"marked file as BIG5", "\xEF\xBB\xBF\xE5\x9C\x8B", EncBig5, u"國"},
        {"one byte EF is not a mark", "\xEF", EncUtf8, u"\uFFFD"},
        {"two bytes EF BB are not a mark", "\xEF\xBB", EncGb,
         DecodeContent("\xEF\xBB", EncGb, ScriptStep::Unchanged)},
        {"GB", "\xD6\xD0\xB9\xFA", EncGb, u"中国"},
        {"BIG5 straight from its bytes", "\xA4\xA4\xB0\xEA", EncBig5, u"中國"},
        {"UTF-8 without mark", "\xE4\xB8\xAD", EncUtf8, u"中"},
        {"UTF-8 without mark read as GB", "a\xE4\xB8\xAD", EncGb,
         DecodeContent("a\xE4\xB8\xAD", EncGb, ScriptStep::Unchanged)},
        {"nul carried", "a\0b"s, EncGb, u"a\0b"s},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same name, so each read sees only that case's bytes.
        WriteBytes(folder / "page.htm", c.bytes);
        const auto text = LoadFileText(folder / "page.htm", c.source);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.expected);
    }
}

// A missing name, the folder itself, and a path below a regular file each give nullopt.
TEST(FileLoading, UnreadablePathsGiveNothing) {
    TempFolder folder;
    WriteBytes(folder / "file", "x");
    EXPECT_FALSE(LoadFileText(folder / "missing.htm", EncGb).has_value());
    EXPECT_FALSE(LoadFileText(folder.Path(), EncGb).has_value());
    EXPECT_FALSE(LoadFileText(folder / "file" / "below", EncGb).has_value());
    EXPECT_FALSE(FileContainsText(folder / "missing.htm", u"x", true).has_value());
}

struct ContainsCase {
    const char* name;
    std::string bytes;
    std::u16string search;
    bool caseSensitive;
    bool expected;
};

TEST(FileLoading, FileContainsTextSearchesTheTextReadAsGb) {
    // These cases use the default GB source, so unmarked UTF-8 Chinese decodes to other characters
    // and is not found, while its ASCII prefix is found. An empty file gives false even for an
    // empty search.
    const std::vector<ContainsCase> cases{
        {"empty file", "", u"", false, false},
        {"empty search", "x", u"", true, true},
        {"case-insensitive", "<meta CHARSET=gb2312>", u"charset", false, true},
        {"case-sensitive", "<meta CHARSET=gb2312>", u"charset", true, false},
        {"GB Chinese", "\xD6\xD0\xB9\xFA", u"国", true, true},
        {"unmarked UTF-8: ASCII found", "ab\xE4\xB8\xAD", u"ab", true, true},
        {"unmarked UTF-8: Chinese not found", "ab\xE4\xB8\xAD", u"中", true, false},
        {"marked UTF-8: Chinese found", "\xEF\xBB\xBF\xE4\xB8\xAD", u"中", true, true},
        {"non-ASCII case folding", "\xEF\xBB\xBF\xC3\x84rger", u"äRGER", false, true},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "page.htm", c.bytes);
        EXPECT_EQ(FileContainsText(folder / "page.htm", c.search, c.caseSensitive), c.expected);
    }
}

} // namespace
} // namespace veltran
