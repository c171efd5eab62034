/*
 * Converts between UTF-16 text and code page 936 or BIG5 (950) bytes and UTF-8, and maps between
 * simplified and traditional characters. Each function is a thin call into the page codec or the
 * UTF-8 codec. UTF-8 goes through the unchanged script table, so no character is mapped on the
 * way. The two BIG5 functions pair one page's encoder with the other's decoder.
 */
#include "CodePages.h"

#include "CodePage.h"
#include "ScriptMapping.h"
#include "Utf8Codec.h"

#include <algorithm>

namespace veltran {
namespace {

const CharacterTable& Unchanged() {
    return ScriptTable(ScriptStep::Unchanged);
}

} // namespace

std::optional<Bytes> TextToAnsiBytes(std::u16string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return EncodeCodePage(CodePage::Gbk936, text);
}

std::u16string AnsiBytesToText(std::string_view bytes, std::int32_t count) {
    // Clamped in 64 bits so that neither a negative count nor the size is narrowed: count -1 takes
    // no bytes, and count 10 over 4 bytes takes all 4.
    const auto length = std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(bytes.size()));
    return DecodeCodePage(CodePage::Gbk936, bytes.substr(0, static_cast<size_t>(length)));
}

Bytes Utf8Encode(std::u16string_view text) {
    return Utf8EncodeMapped(text, Unchanged());
}

std::u16string Utf8Decode(std::string_view bytes) {
    return Utf8DecodeMapped(bytes, Unchanged());
}

std::u16string ToSimplified(std::u16string_view text) {
    return MapText(ScriptTable(ScriptStep::ToSimplified), text);
}

std::u16string ToTraditional(std::u16string_view text) {
    return MapText(ScriptTable(ScriptStep::ToTraditional), text);
}

std::u16string Big5TextToSimplified(std::u16string_view text) {
    // Encoding in 936 gives back the bytes the text was misread from. Those bytes are then decoded
    // as BIG5, mapped to simplified on the way.
    const Bytes big5 = EncodeCodePage(CodePage::Gbk936, text);
    return DecodeCodePage(CodePage::Big5950, big5, ScriptStep::ToSimplified);
}

std::u16string SimplifiedToBig5Text(std::u16string_view text) {
    // Encoded into BIG5 with the traditional mapping. The bytes are then read as 936, so that
    // writing the result in 936 yields those BIG5 bytes.
    const Bytes big5 = EncodeCodePage(CodePage::Big5950, text, ScriptStep::ToTraditional);
    return DecodeCodePage(CodePage::Gbk936, big5);
}

} // namespace veltran
