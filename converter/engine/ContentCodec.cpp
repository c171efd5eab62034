#include "ContentCodec.h"

#include "FileLoading.h"
#include "PageCodec.h"
#include "Transcode.h"
#include "Utf16.h"
#include "Utf8Codec.h"

namespace veltran {
namespace {

// Readers and writers of one encoding each, so that every pair of them compiles into
// its own loop. The script step rides with the code page's tables where there is one.
struct Utf8Reader {
    const CharacterTable& map;
    bool operator()(const unsigned char* in, size_t n, size_t& i, char32_t& c) const {
        const bool ok = Utf8Next(in, n, i, c);
        c = map.Map(c);
        return ok;
    }
};

// Into a code page the step rides with the page's tables and the reader maps nothing.
struct Utf8PlainReader {
    bool operator()(const unsigned char* in, size_t n, size_t& i, char32_t& c) const {
        return Utf8Next(in, n, i, c);
    }
};

// Reads with the page's own decoding (no step), so it sees the user-defined area as is.
struct PageReader {
    const PageCodec& codec;
    PageCounts& counts;
    bool operator()(const unsigned char* in, size_t n, size_t& i, char32_t& c) const {
        const size_t start = i;
        if (!codec.Next(in, n, i, c)) {
            return false;
        }
        counts.doubleByte += i - start == 2 ? 1 : 0;
        counts.userDefined += IsUserDefined(c) ? 1 : 0;
        return true;
    }
};

struct Utf8Writer {
    char* operator()(char* out, char32_t c) const { return Utf8Put(out, c); }
};

struct PageWriter {
    const PageCodec& codec;
    char* operator()(char* out, char32_t c) const { return codec.Put(out, c); }
};

// Characters after the first are taken in the same call until the next ASCII byte, which
// goes back to the copying of runs.
template <typename Read, typename Write> struct ReadThenWrite {
    Read read;
    Write write;
    char* operator()(const unsigned char* in, size_t n, size_t& i, char* out,
                     const char* last) const {
        do {
            char32_t c = 0;
            if (!read(in, n, i, c)) {
                return nullptr;
            }
            out = write(out, c);
        } while (i < n && out <= last && in[i] >= 0x80);
        return out;
    }
};

// A code page's characters to UTF-8 straight from its tables: the most common way.
struct PageToUtf8 {
    const PageCodec& codec;
    PageCounts& counts;
    char* operator()(const unsigned char* in, size_t n, size_t& i, char* out,
                     const char* last) const {
        const size_t start = i;
        out = codec.PairsAsUtf8(in, n, i, out, last, counts.userDefined);
        if (i == start) {
            out = codec.NextAsUtf8(in, n, i, out, counts.userDefined);
        }
        // Runs of pairs, or one character of one or two bytes.
        counts.doubleByte += i - start == 1 ? 0 : (i - start) / 2;
        return out;
    }
};

CodePage PageOf(EncodingId encoding) {
    return encoding == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936;
}

bool MapsAsciiToItself(const CharacterTable& map) {
    for (char32_t c = 0; c < 0x80; ++c) {
        if (map.Map(c) != c) {
            return false;
        }
    }
    return true;
}

template <typename Read>
std::optional<Bytes> TranscodeFrom(std::string_view content, Read read, bool asciiReadsAsItself,
                                   size_t guessForUtf8, EncodingId target, ScriptStep targetStep) {
    if (target == EncUtf8) {
        return TranscodeBytes<4>(content, guessForUtf8, asciiReadsAsItself,
                                 ReadThenWrite<Read, Utf8Writer>{read, {}});
    }
    const PageCodec& codec = CodePageCodec(PageOf(target), targetStep);
    // No character has fewer code-page bytes than source bytes, "?" aside.
    return TranscodeBytes<2>(content, content.size(),
                             asciiReadsAsItself && codec.asciiEncodesToItself,
                             ReadThenWrite<Read, PageWriter>{read, {codec}});
}

} // namespace

std::u16string DecodeContent(std::string_view content, EncodingId source, ScriptStep step) {
    if (HasUtf8Bom(content)) {
        return Utf8DecodeMapped(content.substr(Utf8Bom.size()), ScriptTable(step));
    }
    switch (source) {
    case EncUtf8:
        return Utf8DecodeMapped(content, ScriptTable(step));
    case EncBig5:
        return DecodeCodePage(CodePage::Big5950, content, step);
    default:
        return DecodeCodePage(CodePage::Gbk936, content, step);
    }
}

Bytes EncodeContent(std::u16string_view text, EncodingId target, ScriptStep step) {
    switch (target) {
    case EncUtf8:
        return Utf8EncodeMapped(text, ScriptTable(step));
    case EncBig5:
        return EncodeCodePage(CodePage::Big5950, text, step);
    default:
        return EncodeCodePage(CodePage::Gbk936, text, step);
    }
}

std::optional<Bytes> TranscodeContent(std::string_view content, EncodingId source,
                                      EncodingId target, ScriptStep step, PageCounts* counts) {
    const bool marked = HasUtf8Bom(content);
    if (marked) {
        content.remove_prefix(Utf8Bom.size());
    }
    return TranscodePiece(content, source, marked, target, step, counts);
}

std::optional<Bytes> TranscodePiece(std::string_view content, EncodingId source, bool marked,
                                    EncodingId target, ScriptStep step, PageCounts* counts) {
    PageCounts unused;
    PageCounts& seen = counts != nullptr ? *counts : unused;
    const size_t n = content.size();
    // To a code page the step goes with the target's tables, which for BIG5 map as only
    // encoding into BIG5 does; to UTF-8 it goes with the reader.
    const bool toPage = target != EncUtf8;
    const ScriptStep readStep = toPage ? ScriptStep::Unchanged : step;
    const ScriptStep writeStep = toPage ? step : ScriptStep::Unchanged;
    if (marked || source == EncUtf8) {
        if (readStep == ScriptStep::Unchanged) {
            return TranscodeFrom(content, Utf8PlainReader{}, true, n, target, writeStep);
        }
        const CharacterTable& map = ScriptTable(readStep);
        return TranscodeFrom(content, Utf8Reader{map}, MapsAsciiToItself(map), n, target,
                             writeStep);
    }
    const PageCodec& codec = CodePageCodec(PageOf(source), readStep);
    if (!toPage) {
        // A double-byte character takes three bytes in UTF-8; the output grows if need be.
        return TranscodeBytes<4>(content, n + n / 2, codec.asciiDecodesToItself,
                                 PageToUtf8{codec, seen});
    }
    return TranscodeFrom(content, PageReader{codec, seen}, codec.asciiDecodesToItself, n + n / 2,
                         target, writeStep);
}

std::optional<std::u16string> DecodePiece(std::string_view piece, EncodingId source, bool marked,
                                          PageCounts* counts) {
    PageCounts unused;
    PageCounts& seen = counts != nullptr ? *counts : unused;
    const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
    const size_t n = piece.size();
    // No character gives more UTF-16 units than it has bytes.
    if (marked || source == EncUtf8) {
        return Transcode<std::u16string, 2>(
            n, n, [&](size_t& i, char32_t& c) { return Utf8Next(in, n, i, c); }, AppendUtf16);
    }
    const PageCodec& codec = CodePageCodec(PageOf(source), ScriptStep::Unchanged);
    return Transcode<std::u16string, 2>(
        n, n,
        [&](size_t& i, char32_t& c) {
            return PageReader{codec, seen}(in, n, i, c);
        },
        AppendUtf16);
}

} // namespace veltran
