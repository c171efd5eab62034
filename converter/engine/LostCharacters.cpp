/*
 * Reports the characters a conversion loses. FindNonStandardCharacters reads the content as UTF-8
 * (always when it starts with the mark) or through the source code page's codec, and lists
 * user-defined and undecodable characters with their bytes and positions. If the codec meets bytes
 * it cannot decode, the content is scanned again through ICU so the report names what ICU
 * substitutes. FindLostCharacters walks decoded UTF-16 text and lists each code point the target
 * codec cannot hold. LostSomething is the cheap "?" count used to decide whether that search is
 * needed.
 */
#include "LostCharacters.h"

#include "FileLoading.h"
#include "PageCodec.h"
#include "Utf16.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace veltran {

namespace {

// Lines and columns as FindLostCharacters counts them, over the characters as decoded.
class Position {
  public:
    void Pass(char32_t c) {
        if (c == u'\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
    NonStandardCharacter At(std::string_view bytes, char32_t c) const {
        return {line_, column_, std::string(bytes), c};
    }

  private:
    size_t line_ = 1;
    size_t column_ = 1;
};

// Malformed sequences as the decoder substitutes them: one U+FFFD for each maximal part.
std::vector<NonStandardCharacter> FindInUtf8(std::string_view utf8) {
    std::vector<NonStandardCharacter> found;
    Position position;
    const auto* in = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int64_t>(utf8.size());
    for (int64_t i = 0; i < n;) {
        const int64_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past one character, or past the maximal ill-formed part with c negative,
        // so start to i spans exactly the bytes to report.
        U8_NEXT(in, i, n, c);
        if (c < 0) {
            // One U+FFFD per ill-formed part, so the column count matches the decoded text.
            c = 0xFFFD;
            found.push_back(
                position.At(utf8.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)),
                            static_cast<char32_t>(c)));
        }
        position.Pass(static_cast<char32_t>(c));
    }
    return found;
}

// ICU's own decoding, which says where each character came from, for content with bytes
// that form no character: what it puts in their place is what the conversion writes.
std::vector<NonStandardCharacter> FindThroughIcu(CodePage page, std::string_view bytes) {
    std::vector<NonStandardCharacter> found;
    // ICU takes int32_t lengths and offsets; larger content gives an empty report.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        // Beyond what ICU's offsets can say.
        return found;
    }
    UErrorCode error = U_ZERO_ERROR;
    // A converter of its own, closed below, so no state is shared with other decoding.
    UConverter* converter =
        ucnv_open(page == CodePage::Gbk936 ? "windows-936-2000" : "windows-950-2000", &error);
    if (U_FAILURE(error)) {
        return found;
    }
    // No byte gives more than one unit, and these pages give no surrogates.
    std::u16string text(bytes.size(), u'\0');
    std::vector<int32_t> offsets(bytes.size());
    char16_t* out = text.data();
    const char* in = bytes.data();
    // Flush is true, so a lead byte left at the end is decoded as a substitute in this call;
    // offsets[k] is the source byte where unit k began.
    ucnv_toUnicode(converter, &out, text.data() + text.size(), &in, bytes.data() + bytes.size(),
                   offsets.data(), true, &error);
    ucnv_close(converter);
    const auto units = static_cast<size_t>(out - text.data());
    Position position;
    for (size_t k = 0; k < units; ++k) {
        const char32_t c = text[k];
        const auto from = static_cast<size_t>(offsets[k]);
        // A unit's bytes run up to where the next unit began; the last unit's run ends at the end
        // of the content.
        const size_t to = k + 1 < units ? static_cast<size_t>(offsets[k + 1]) : bytes.size();
        const std::string_view source = bytes.substr(from, to > from ? to - from : 0);
        // U+001A counts only when it did not come from a literal 0x1A byte, since the decoder also
        // writes it for bytes it cannot decode.
        if (IsUserDefined(c) || c == 0xFFFD || (c == 0x1A && source != "\x1A")) {
            found.push_back(position.At(source, c));
        }
        position.Pass(c);
    }
    return found;
}

std::vector<NonStandardCharacter> FindInCodePage(CodePage page, std::string_view bytes) {
    std::vector<NonStandardCharacter> found;
    Position position;
    const PageCodec& codec = CodePageCodec(page, ScriptStep::Unchanged);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const size_t start = i;
        char32_t c = 0;
        // Next returns false on bytes that form no character; what has been found so far is
        // dropped and the whole content is scanned again.
        if (!codec.Next(in, n, i, c)) {
            return FindThroughIcu(page, bytes);
        }
        if (IsUserDefined(c)) {
            found.push_back(position.At(bytes.substr(start, i - start), c));
        }
        position.Pass(c);
    }
    return found;
}

} // namespace

std::vector<NonStandardCharacter> FindNonStandardCharacters(std::string_view content,
                                                            EncodingId source) {
    // The mark overrides the source, and scanning starts after it, so the first character is at
    // column 1.
    if (HasUtf8Bom(content)) {
        return FindInUtf8(content.substr(Utf8Bom.size()));
    }
    switch (source) {
    case EncUtf8:
        return FindInUtf8(content);
    case EncBig5:
        return FindInCodePage(CodePage::Big5950, content);
    // Any other source is read as the GBK page.
    default:
        return FindInCodePage(CodePage::Gbk936, content);
    }
}

std::vector<LostCharacter> FindLostCharacters(std::u16string_view text, EncodingId target,
                                              ScriptStep step) {
    std::vector<LostCharacter> lost;
    // UTF-8 holds every code point, so nothing is lost.
    if (target == EncUtf8) {
        return lost;
    }
    // The encoder's own table, so that the report names exactly what becomes "?".
    const PageCodec& codec =
        CodePageCodec(target == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936, step);
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < text.size();) {
        // NextUtf16 takes a surrogate pair as one code point, so a character beyond the BMP takes
        // a single column.
        const char32_t c = NextUtf16(text, i);
        if (!codec.Holds(c)) {
            lost.push_back({line, column, c});
        }
        if (c == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return lost;
}

namespace {

// Question marks are rare in Chinese text: memchr leaps between them.
size_t QuestionMarks(std::string_view bytes) {
    size_t count = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // memchr returns null once no "?" is left, which ends the loop; at then steps past each match
    // found.
    while ((at = static_cast<const char*>(std::memchr(at, '?', static_cast<size_t>(end - at))))) {
        ++count;
        ++at;
    }
    return count;
}

} // namespace

bool LostSomething(std::string_view content, std::string_view output, EncodingId target) {
    // Example: content with one "?" whose output has three means at least one character became
    // "?".
    return target != EncUtf8 && QuestionMarks(output) > QuestionMarks(content);
}

} // namespace veltran
