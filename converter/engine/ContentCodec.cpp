#include "ContentCodec.h"

#include "FileLoading.h"
#include "PageCodec.h"
#include "Transcode.h"
#include "Utf8Codec.h"

namespace veltran {
namespace {

// Readers and writers of one encoding each, so that every pair of them compiles into
// its own loop. The script step rides with the code page's tables where there is one.
struct Utf8Reader {
    const unsigned char* in;
    size_t n;
    const CharacterTable& map;
    bool operator()(size_t& i, char32_t& c) const {
        const bool ok = Utf8Next(in, n, i, c);
        c = map.Map(c);
        return ok;
    }
};

struct PageReader {
    const PageCodec& codec;
    const unsigned char* in;
    size_t n;
    bool operator()(size_t& i, char32_t& c) const { return codec.Next(in, n, i, c); }
};

struct PageWriter {
    const PageCodec& codec;
    char* operator()(char* out, char32_t c) const { return codec.Put(out, c); }
};

CodePage PageOf(EncodingId encoding) {
    return encoding == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936;
}

template <typename Read>
std::optional<Bytes> TranscodeFrom(Read read, size_t n, size_t guessForUtf8, EncodingId target,
                                   ScriptStep targetStep) {
    if (target == EncUtf8) {
        return Transcode<Bytes, 4>(n, guessForUtf8, read, Utf8Put);
    }
    // No character has fewer code-page bytes than source bytes, "?" aside.
    return Transcode<Bytes, 2>(n, n, read, PageWriter{CodePageCodec(PageOf(target), targetStep)});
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
                                      EncodingId target, ScriptStep step) {
    const bool marked = HasUtf8Bom(content);
    if (marked) {
        content.remove_prefix(Utf8Bom.size());
    }
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    // To a code page the step goes with the target's tables, which for BIG5 map as only
    // encoding into BIG5 does; to UTF-8 it goes with the reader.
    const bool toPage = target != EncUtf8;
    const ScriptStep readStep = toPage ? ScriptStep::Unchanged : step;
    const ScriptStep writeStep = toPage ? step : ScriptStep::Unchanged;
    if (marked || source == EncUtf8) {
        return TranscodeFrom(Utf8Reader{in, n, ScriptTable(readStep)}, n, n, target, writeStep);
    }
    // A double-byte character takes three bytes in UTF-8; the output grows if need be.
    return TranscodeFrom(PageReader{CodePageCodec(PageOf(source), readStep), in, n}, n, n + n / 2,
                         target, writeStep);
}

} // namespace veltran
