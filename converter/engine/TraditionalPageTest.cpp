#include "TraditionalPage.h"

#include "ContentCodec.h"
#include "FileConversion.h"
#include "PageCodec.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

std::string Utf8(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

std::string Big5(std::u16string_view text) {
    return EncodeContent(text, EncBig5, ScriptStep::Unchanged);
}

TEST(TraditionalPage, OnlyACharacterThatTheMappingBringsIntoBig5AsksForIt) {
    struct Case {
        std::u16string text;
        bool traditional;
    };
    const std::vector<Case> cases{
        {u"週末 製造 日曆 皇后 乾隆", true},
        {u"台灣 裡面 著作 於是 後來 干涉", true}, // BIG5 holds these simplified forms too
        {u"<p>plain markup</p>", true},
        {u"", true},
        {u"한국어 😀", true}, // BIG5 lacks them, but no mapping brings them into it
        {u"這是週末", true},
        {u"这是週末", false}, // 这 is simplified only
        {u"我们", false},
        {u"爲", false}, // a variant BIG5 lacks, written 為
        {u"週末 製造 日曆 皇后 乾隆 国", false},
    };
    for (const auto& c : cases) {
        const std::string utf8 = Utf8(c.text);
        SCOPED_TRACE(utf8);
        EXPECT_EQ(IsTraditionalForBig5(utf8, ScriptStep::ToTraditionalViaSimplified),
                  c.traditional);
        // In pieces cut between characters, as a large file is read.
        TraditionalPageCheck pieces(ScriptStep::ToTraditionalViaSimplified);
        const size_t half = c.text.size() / 2;
        pieces.Add(Utf8(std::u16string_view(c.text).substr(0, half)));
        pieces.Add(Utf8(std::u16string_view(c.text).substr(half)));
        EXPECT_EQ(pieces.Traditional(), c.traditional);
    }
}

// BIG5 to UTF-8 and back: each page comes back byte for byte, a page of one word as well
// as a file of them all.
TEST(TraditionalPage, Big5PageThroughUtf8ComesBackAsItWas) {
    const std::vector<std::u16string> words{
        u"週末", u"製造", u"日曆", u"皇后", u"乾隆", u"於是", u"後來", u"台灣", u"裡面",
        u"著作", u"鍾情", u"麵包", u"瞭解", u"乾淨", u"頭髮", u"發現", u"一隻", u"範圍",
        u"系統", u"衝突", u"準確", u"嚮往", u"徵收", u"餘下", u"藉口", u"遊戲", u"甚麼"};
    std::string all;
    for (const bool phrases : {false, true}) {
        for (const auto& word : words) {
            const std::string big5 = "<p>" + Big5(word) + "</p>\n";
            SCOPED_TRACE(Utf8(word) + (phrases ? " by phrase" : ""));
            const ConvertedContent utf8 =
                ConvertContent(big5, {.Source = EncBig5, .Target = EncUtf8, .Phrases = phrases});
            EXPECT_EQ(utf8.Output, "<p>" + Utf8(word) + "</p>\n");
            EXPECT_EQ(ConvertContent(utf8.Output,
                                     {.Source = EncUtf8, .Target = EncBig5, .Phrases = phrases})
                          .Output,
                      big5);
            all += phrases ? big5 : "";
        }
    }
    TempFolder folder;
    const auto page = folder / "page.htm";
    for (const bool phrases : {false, true}) {
        SCOPED_TRACE(phrases ? "a file, by phrase" : "a file");
        WriteBytes(page, all);
        ASSERT_TRUE(
            ConvertFile(page, {.Source = EncBig5, .Target = EncUtf8, .Phrases = phrases}).Ok());
        ASSERT_TRUE(
            ConvertFile(page, {.Source = EncUtf8, .Target = EncBig5, .Phrases = phrases}).Ok());
        EXPECT_EQ(ReadBytes(page), all);
    }
}

// Every character of BIG5 that its code page reads and writes back the same, in pages of
// fifty: none changes on the way through UTF-8 and back. Runs of every character, the
// rarest included, are no text a person wrote: the content check is not asked about them.
TEST(TraditionalPage, EveryCleanBig5PageComesBackThroughUtf8) {
    const PageCodec& codec = CodePageCodec(CodePage::Big5950, ScriptStep::Unchanged);
    std::vector<std::string> pages(1);
    size_t characters = 0;
    for (int lead = 0xA1; lead <= 0xF9; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char32_t c = codec.pair[static_cast<size_t>(lead << 8 | trail)];
            if (c == PageCodec::NoCharacter || IsUserDefined(c) ||
                codec.encoded[c] != (lead << 8 | trail)) {
                continue;
            }
            if (characters % 50 == 0) {
                pages.back() += "</p>\n";
                pages.emplace_back("<p>");
            }
            pages.back() += static_cast<char>(lead);
            pages.back() += static_cast<char>(trail);
            ++characters;
        }
    }
    EXPECT_GT(characters, 13000u);
    for (const bool phrases : {false, true}) {
        size_t changed = 0;
        for (const std::string& page : pages) {
            const ConvertedContent utf8 = ConvertContent(
                page, {.Source = EncBig5, .Target = EncUtf8, .Force = true, .Phrases = phrases});
            const ConvertedContent back = ConvertContent(
                utf8.Output,
                {.Source = EncUtf8, .Target = EncBig5, .Force = true, .Phrases = phrases});
            changed += back.Output == page ? 0 : 1;
        }
        EXPECT_EQ(changed, 0u) << "of " << pages.size() << " pages"
                               << (phrases ? " by phrase" : "");
    }
}

// A page with a simplified-only character goes through the mapping as it always has.
TEST(TraditionalPage, APageWithSimplifiedCharactersIsMappedWhole) {
    EXPECT_EQ(ConvertContent(Utf8(u"这是週末"), {.Source = EncUtf8, .Target = EncBig5}).Output,
              Big5(u"這是周末"));
    EXPECT_EQ(ConvertContent(Utf8(u"我们"), {.Source = EncUtf8, .Target = EncBig5, .Phrases = true})
                  .Output,
              Big5(u"我們"));
}

} // namespace
} // namespace veltran
