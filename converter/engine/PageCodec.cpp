/*
 * Builds lookup tables for code pages 936 and 950 by asking ICU, once, what each byte, each byte
 * pair and each BMP character maps to, then decodes and encodes pages through those tables one
 * lookup per character. The unmapped tables come straight from strict ICU converters; each script
 * step's tables are derived from them by folding the step's character table into every entry, and
 * both kinds are kept in function statics built on first use. Decoding falls back to ICU's own
 * decoder, with its substitutions, whenever the tables meet bytes that form no character. The file
 * also answers which code points a page holds (round trip, and GB2312's rows) and where a byte
 * buffer may be cut without splitting a character.
 */
#include "PageCodec.h"

#include "Transcode.h"
#include "Utf16.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace veltran {
namespace {

// Deleters, so each converter and set is closed when its owning pointer goes away, exceptions
// included.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

struct SetCloser {
    void operator()(USet* set) const { uset_close(set); }
};
using SetPtr = std::unique_ptr<USet, SetCloser>;

ConverterPtr OpenConverter(CodePage page) {
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(
        ucnv_open(page == CodePage::Gbk936 ? "windows-936-2000" : "windows-950-2000", &error));
    if (U_FAILURE(error)) {
        throw std::runtime_error("ICU lacks the code page table");
    }
    return converter;
}

// A converter that reports instead of substituting, so that the tables hold only what
// the page really maps. ICU's usual "?" would skip default-ignorable characters
// (U+FEFF, U+200B, U+00AD, ...); the tables give them "?" like any other.
ConverterPtr OpenStrictConverter(CodePage page) {
    ConverterPtr converter = OpenConverter(page);
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &error);
    return converter;
}

// The reset keeps state from one probe out of the next; a result of more than one UTF-16 unit, or
// any error from the stop callback, counts as no character.
char32_t DecodeStrictly(UConverter* converter, const char* bytes, int32_t length) {
    UChar out[4];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(converter);
    const int32_t units = ucnv_toUChars(converter, out, 4, bytes, length, &error);
    return U_SUCCESS(error) && units == 1 ? out[0] : PageCodec::NoCharacter;
}

// One byte comes back as itself and two as lead << 8 | trail, e.g. B0 A1 gives 0xB0A1; longer
// results count as the page lacking the character.
std::uint16_t EncodeStrictly(UConverter* converter, char16_t character) {
    char out[8];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(converter);
    const UChar in[1] = {character};
    const int32_t length = ucnv_fromUChars(converter, out, 8, in, 1, &error);
    if (U_FAILURE(error) || length < 1 || length > 2) {
        return PageCodec::NoBytes;
    }
    const auto first = static_cast<unsigned char>(out[0]);
    return length == 1
               ? first
               : static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(out[1]));
}

// Characters beyond the BMP, and NoCharacter, keep size 0 so the fast UTF-8 paths fall back to
// Next. The user-defined mark follows the decoded character, not the mapped one: U+E000 gives info
// 3 | 0x80 = 0x83.
PageCodec::Utf8Form Utf8FormOf(char32_t mapped, char32_t decoded) {
    PageCodec::Utf8Form form{};
    if (mapped < 0x10000) {
        form.info = static_cast<std::uint8_t>(Utf8Put(form.bytes, mapped) - form.bytes);
    }
    if (IsUserDefined(decoded)) {
        form.info |= 0x80;
    }
    return form;
}

// The tables that let ASCII and UTF-8 output take the short ways, from the finished ones
// and the page's own decoding.
void AddShortcuts(PageCodec& codec, const PageCodec& unmapped) {
    std::transform(codec.single.begin(), codec.single.end(), unmapped.single.begin(),
                   codec.singleUtf8.begin(), Utf8FormOf);
    // pairUtf8 is indexed by PairKey, the bytes as the host loads them, not by lead << 8 | trail,
    // so each entry is moved to that key.
    codec.pairUtf8.resize(codec.pair.size());
    for (size_t index = 0; index < codec.pair.size(); ++index) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(index >> 8),
                                        static_cast<unsigned char>(index & 0xFF)};
        codec.pairUtf8[PageCodec::PairKey(bytes)] =
            Utf8FormOf(codec.pair[index], unmapped.pair[index]);
    }
    codec.asciiDecodesToItself = true;
    codec.asciiEncodesToItself = true;
    // Each flag stays true only if all 128 ASCII entries map to themselves.
    for (char32_t c = 0; c < 0x80; ++c) {
        codec.asciiDecodesToItself = codec.asciiDecodesToItself && codec.single[c] == c;
        codec.asciiEncodesToItself = codec.asciiEncodesToItself && codec.encoded[c] == c;
    }
}

PageCodec BuildUnmappedCodec(CodePage page) {
    const ConverterPtr strict = OpenStrictConverter(page);
    PageCodec codec;
    // Only lead bytes that decode to nothing alone get their 256 pairs probed; the rows of bytes
    // that are characters by themselves stay NoCharacter.
    codec.pair.assign(size_t{1} << 16, PageCodec::NoCharacter);
    for (int lead = 0; lead < 256; ++lead) {
        const char one[1] = {static_cast<char>(lead)};
        codec.single[lead] = DecodeStrictly(strict.get(), one, 1);
        if (codec.single[lead] != PageCodec::NoCharacter) {
            continue;
        }
        for (int trail = 0; trail < 256; ++trail) {
            const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            codec.pair[lead << 8 | trail] = DecodeStrictly(strict.get(), two, 2);
        }
    }
    codec.encoded.assign(size_t{1} << 16, PageCodec::NoBytes);
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogate code units are never probed and stay NoBytes.
        if (c < 0xD800 || c > 0xDFFF) {
            codec.encoded[c] = EncodeStrictly(strict.get(), static_cast<char16_t>(c));
        }
    }
    // The unmapped codec is its own page decoding, so it gives itself to AddShortcuts as both the
    // finished tables and the source of the user-defined marks.
    codec.map = &ScriptTable(ScriptStep::Unchanged);
    AddShortcuts(codec, codec);
    return codec;
}

// Decoding maps by the step; encoding into BIG5 by the step's table for BIG5 output.
PageCodec BuildMappedCodec(const PageCodec& unmapped, CodePage page, ScriptStep step) {
    const CharacterTable& decodeMap = ScriptTable(step);
    const CharacterTable& map = page == CodePage::Big5950 ? Big5OutputTable(step) : decodeMap;
    PageCodec codec;
    // NoCharacter passes through unmapped, so the derived tables still report bytes that form no
    // character.
    const auto mapDecoded = [&](char32_t c) {
        return c == PageCodec::NoCharacter ? c : decodeMap.Map(c);
    };
    std::transform(unmapped.single.begin(), unmapped.single.end(), codec.single.begin(),
                   mapDecoded);
    codec.pair.resize(unmapped.pair.size());
    std::transform(unmapped.pair.begin(), unmapped.pair.end(), codec.pair.begin(), mapDecoded);
    codec.encoded.resize(unmapped.encoded.size());
    // Each BMP character is mapped first, then looked up in the page's own table; a mapping that
    // leads beyond the BMP gives NoBytes.
    for (char32_t c = 0; c < codec.encoded.size(); ++c) {
        const char32_t mapped = map.Map(c);
        codec.encoded[c] = mapped < 0x10000 ? unmapped.encoded[mapped] : PageCodec::NoBytes;
    }
    codec.map = &map;
    // Set only here, for Put and Holds on characters beyond the BMP.
    codec.unmappedEncoded = &unmapped.encoded;
    // The marks come from the unmapped codec, so a user-defined character keeps its mark even when
    // the step maps it elsewhere.
    AddShortcuts(codec, unmapped);
    return codec;
}

// GB2312 is the part of code page 936 that EUC-CN encodes; reading it out of 936 keeps
// it from disagreeing with the table the pages are decoded by.
SetPtr Gb2312Set() {
    const ConverterPtr strict = OpenStrictConverter(CodePage::Gbk936);
    SetPtr set(uset_openEmpty());
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char32_t c = DecodeStrictly(strict.get(), two, 2);
            // Keeps a character only if it decodes, is not private use and encodes back to the
            // very bytes it came from, so best-fit and duplicate decodings drop out.
            if (c != PageCodec::NoCharacter &&
                u_charType(static_cast<UChar32>(c)) != U_PRIVATE_USE_CHAR &&
                EncodeStrictly(strict.get(), static_cast<char16_t>(c)) == (lead << 8 | trail)) {
                uset_add(set.get(), static_cast<UChar32>(c));
            }
        }
    }
    // Frozen once built: the set is only read after this, and contains checks on a frozen set are
    // faster.
    uset_freeze(set.get());
    return set;
}

SetPtr RoundTripSet(CodePage page) {
    SetPtr set(uset_openEmpty());
    UErrorCode error = U_ZERO_ERROR;
    // The converter is a temporary, closed at the end of this statement once the set is filled.
    ucnv_getUnicodeSet(OpenConverter(page).get(), set.get(), UCNV_ROUNDTRIP_SET, &error);
    uset_freeze(set.get());
    return set;
}

} // namespace

// A converter holds state, so each thread opens its own.
std::u16string DecodeCodePageThroughIcu(CodePage page, std::string_view bytes, size_t sliceBytes) {
    // Opened once per thread; the reset clears anything an earlier call left, including one that
    // threw midway.
    thread_local ConverterPtr gbk = OpenConverter(CodePage::Gbk936);
    thread_local ConverterPtr big5 = OpenConverter(CodePage::Big5950);
    UConverter* converter = page == CodePage::Gbk936 ? gbk.get() : big5.get();
    ucnv_reset(converter);
    // No byte gives more than one unit, substitutions included.
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    for (bool flushed = false; !flushed;) {
        const char* sliceEnd = in + std::min(sliceBytes, static_cast<size_t>(end - in));
        const bool last = sliceEnd == end;
        const auto room = static_cast<size_t>(text.data() + text.size() - out);
        // Capping each call's output at sliceBytes + 8 keeps the lengths ICU sees within its
        // 32-bit range.
        char16_t* outLimit = out + std::min(room, sliceBytes + 8);
        UErrorCode error = U_ZERO_ERROR;
        // The flush flag is passed only with the final slice, so a character cut by a slice's end
        // waits for the next slice.
        ucnv_toUnicode(converter, &out, outLimit, &in, sliceEnd, nullptr, last, &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            // ICU keeps what did not fit and gives it first on the next call.
            if (out == text.data() + text.size()) {
                // The buffer grows only when the output has reached its end; otherwise the output
                // limit was the cap and the next call simply goes on.
                const auto used = static_cast<size_t>(out - text.data());
                text.resize(text.size() + sliceBytes + 8);
                out = text.data() + used;
            }
            continue;
        }
        if (U_FAILURE(error)) {
            // Not expected from these tables; an empty text must not become the file's content.
            throw std::length_error("content cannot be decoded");
        }
        // Done only once the final slice has been fed and all of its input consumed.
        flushed = last && in == end;
    }
    text.resize(static_cast<size_t>(out - text.data()));
    return text;
}

const PageCodec& CodePageCodec(CodePage page, ScriptStep step) {
    // The unmapped tables are built on the first call; each page and step's mapped tables are
    // built once, at slot page * ScriptStepCount + step, so for Big5950 and step s that is
    // ScriptStepCount + s.
    static const std::array<PageCodec, 2> unmapped{BuildUnmappedCodec(CodePage::Gbk936),
                                                   BuildUnmappedCodec(CodePage::Big5950)};
    static std::array<std::once_flag, 2 * ScriptStepCount> built;
    static std::array<PageCodec, 2 * ScriptStepCount> mapped;
    const auto pageIndex = static_cast<size_t>(page);
    // The unchanged step never uses a mapped slot.
    if (step == ScriptStep::Unchanged) {
        return unmapped[pageIndex];
    }
    const size_t index = pageIndex * ScriptStepCount + static_cast<size_t>(step);
    std::call_once(built[index],
                   [&] { mapped[index] = BuildMappedCodec(unmapped[pageIndex], page, step); });
    return mapped[index];
}

std::u16string DecodeCodePage(CodePage page, std::string_view bytes, ScriptStep step) {
    const PageCodec& codec = CodePageCodec(page, step);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // No character takes less than a byte.
    auto text = Transcode<std::u16string, 2>(
        n, n, [&](size_t& i, char32_t& c) { return codec.Next(in, n, i, c); }, AppendUtf16);
    // When the table pass gives no text, the whole input is decoded again by ICU with its
    // substitutions, then mapped by the step's table.
    return text ? std::move(*text)
                : MapText(ScriptTable(step), DecodeCodePageThroughIcu(page, bytes));
}

Bytes EncodeCodePage(CodePage page, std::u16string_view text, ScriptStep step) {
    const PageCodec& codec = CodePageCodec(page, step);
    // Two bytes per unit, the pages' longest character.
    return *Transcode<Bytes, 2>(
        text.size(), text.size() * 2,
        [&](size_t& i, char32_t& c) {
            c = NextUtf16(text, i);
            return true;
        },
        [&](char* out, char32_t c) { return codec.Put(out, c); });
}

bool CodePageHolds(CodePage page, char32_t codePoint) {
    // Each set is built once, on first use.
    static const SetPtr gbk = RoundTripSet(CodePage::Gbk936);
    static const SetPtr big5 = RoundTripSet(CodePage::Big5950);
    return uset_contains(page == CodePage::Gbk936 ? gbk.get() : big5.get(),
                         static_cast<UChar32>(codePoint));
}

bool Gb2312Holds(char32_t codePoint) {
    static const SetPtr gb2312 = Gb2312Set();
    return uset_contains(gb2312.get(), static_cast<UChar32>(codePoint));
}

size_t PageCompletePrefix(std::string_view bytes, CodePage page) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // A byte below 0x40 is neither lead nor trail byte in either page: a character ends
    // after it whatever came before. From the last one the characters are read forward.
    size_t i = n;
    // For "1 " followed by B0, the scan stops after the space, at index 2, and decoding starts
    // there.
    while (i > 0 && in[i - 1] >= 0x40) {
        --i;
    }
    const PageCodec& codec = CodePageCodec(page, ScriptStep::Unchanged);
    char32_t c = 0;
    while (i < n) {
        const size_t start = i;
        if (!codec.Next(in, n, i, c)) {
            // Only a failure at the last byte, such as a lone lead byte, cuts before it; for the
            // example above, 2. A failure anywhere else keeps all the bytes, leaving them for the
            // conversion.
            return start + 1 == n ? start : n;
        }
    }
    return n;
}

} // namespace veltran
