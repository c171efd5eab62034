#pragma once

#include "Encoding.h"
#include "ScriptMapping.h"
#include "Utf8Codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The double-byte code pages, from ICU's copies of Microsoft's tables
// (windows-936-2000, windows-950-2000), read out once into lookup tables.
namespace veltran {

enum class CodePage {
    Gbk936,
    Big5950,
};

/**
 * One code page with one script step folded in, as lookup tables: decoding gives the
 * mapped character and encoding maps before it looks up the bytes, one lookup per
 * character. ICU decided every entry.
 */
class PageCodec {
  public:
    /** The mapped character at in[i], advancing i past it; false when the bytes form none. */
    bool Next(const unsigned char* in, size_t n, size_t& i, char32_t& c) const {
        char32_t character = single[in[i]];
        if (character != NoCharacter) {
            i += 1;
        } else if (i + 1 < n && (character = pair[in[i] << 8 | in[i + 1]]) != NoCharacter) {
            i += 2;
        } else {
            return false;
        }
        c = character;
        return true;
    }

    /**
     * Writes the mapped characters of two bytes from in[i] on as UTF-8 while out stays at
     * or before last (each takes at most four bytes), advancing i; stops before anything
     * else (ASCII, a single byte, a character beyond the BMP, bytes that form none).
     * Counts the characters of the user-defined area.
     */
    char* PairsAsUtf8(const unsigned char* in, size_t n, size_t& i, char* out, const char* last,
                      size_t& userDefined) const {
        const Utf8Form* forms = pairUtf8.data();
        // Each pair stores four bytes and moves on at most three: the pairs that fit at once.
        const size_t room = out <= last ? static_cast<size_t>(last - out) / 3 + 1 : 0;
        // Kept in locals: the output may alias anything, the caller's variables included.
        const unsigned char* at = in + i;
        const unsigned char* const end = at + 2 * std::min((n - i) / 2, room);
        char* const start = out;
        size_t infoSum = 0;
        while (at != end) {
            const Utf8Form form = forms[PairKey(at)];
            const unsigned size = form.info & Utf8Form::SizeBits;
            // A byte that is ASCII or a character alone leads no pair: size 0.
            if (size == 0) {
                break;
            }
            // One four-byte store; the byte past the form is written over next.
            std::memcpy(out, &form, sizeof form);
            out += size;
            infoSum += form.info;
            at += 2;
        }
        i = static_cast<size_t>(at - in);
        // The sizes summed are the bytes written; what is left counts the user-defined marks.
        userDefined += (infoSum - static_cast<size_t>(out - start)) >> 7;
        return out;
    }

    /**
     * Writes the mapped character at in[i] as UTF-8 (at most four bytes), advancing i;
     * nullptr when the bytes form none. What Next then Utf8Put give. Counts it when it is
     * of the user-defined area.
     */
    char* NextAsUtf8(const unsigned char* in, size_t n, size_t& i, char* out,
                     size_t& userDefined) const {
        const Utf8Form form = singleUtf8[in[i]];
        userDefined += form.info >> 7;
        if ((form.info & Utf8Form::SizeBits) != 0) {
            std::memcpy(out, &form, sizeof form);
            i += 1;
            return out + (form.info & Utf8Form::SizeBits);
        }
        // A pair that maps beyond the BMP: never one of the user-defined area, which no
        // step maps.
        char32_t c = 0;
        return Next(in, n, i, c) ? Utf8Put(out, c) : nullptr;
    }

    /** Writes the mapped character's one or two bytes, or one "?" when the page lacks it. */
    char* Put(char* out, char32_t c) const {
        const std::uint16_t code = c < 0x10000 ? encoded[c] : EncodeSupplementary(c);
        if (code == NoBytes) {
            *out++ = '?';
        } else if (code > 0xFF) {
            *out++ = static_cast<char>(code >> 8);
            *out++ = static_cast<char>(code & 0xFF);
        } else {
            *out++ = static_cast<char>(code);
        }
        return out;
    }

    /** Whether Put writes the mapped character's bytes rather than "?". */
    bool Holds(char32_t c) const {
        if (c < encoded.size()) {
            return encoded[c] != NoBytes;
        }
        const char32_t mapped = map ? map->Map(c) : c;
        return mapped < 0x10000 && unmappedEncoded && (*unmappedEncoded)[mapped] != NoBytes;
    }

    /** The index in pairUtf8 of the two bytes at p: as one 16-bit load reads them. */
    static std::uint16_t PairKey(const unsigned char* p) {
        std::uint16_t key = 0;
        std::memcpy(&key, p, sizeof key);
        return key;
    }

    static constexpr char32_t NoCharacter = 0xFFFFFFFF; // a lead byte alone, or nothing
    static constexpr std::uint16_t NoBytes = 0xFFFF;    // the page lacks the character

    // The UTF-8 bytes of a mapped character of the BMP; size 0 where there is none, or
    // where the character lies beyond the BMP and takes the longer way. The top bit of
    // info marks the bytes of a character of the page's user-defined area (before mapping).
    struct Utf8Form {
        static constexpr std::uint8_t SizeBits = 0x07;
        char bytes[3];
        std::uint8_t info; // size | user-defined << 7
    };

    std::array<char32_t, 256> single{};     // byte -> mapped character
    std::vector<char32_t> pair;             // lead << 8 | trail -> mapped character
    std::vector<std::uint16_t> encoded;     // BMP character -> bytes of its mapped form
    std::array<Utf8Form, 256> singleUtf8{}; // single and pair as UTF-8 (the pair's lead
                                            // byte alone forms no character)
    std::vector<Utf8Form> pairUtf8;         // indexed by PairKey
    // Each ASCII byte decodes to itself; each ASCII character encodes to its own byte.
    bool asciiDecodesToItself = false;
    bool asciiEncodesToItself = false;
    // For characters beyond the BMP: the step, and the page's own encoding table (set
    // for the codecs of steps that map something).
    const CharacterTable* map = nullptr;
    const std::vector<std::uint16_t>* unmappedEncoded = nullptr;

  private:
    // Neither page holds a character beyond the BMP, but the mapping may lead back into it.
    std::uint16_t EncodeSupplementary(char32_t c) const {
        const char32_t mapped = map->Map(c);
        return mapped < 0x10000 ? (*unmappedEncoded)[mapped] : NoBytes;
    }
};

/** The tables of one page and step, built on first use; safe from any thread. */
const PageCodec& CodePageCodec(CodePage page, ScriptStep step);

/**
 * Bytes decoded as the platform decoder does (bytes that form no character become
 * U+FFFD or U+001A), each character then mapped by the step.
 */
std::u16string DecodeCodePage(CodePage page, std::string_view bytes,
                              ScriptStep step = ScriptStep::Unchanged);

/**
 * Text mapped by the step (into BIG5 by Big5OutputTable), then encoded; every character
 * the page cannot hold becomes one "?" (a surrogate pair, a default-ignorable character too).
 */
Bytes EncodeCodePage(CodePage page, std::u16string_view text,
                     ScriptStep step = ScriptStep::Unchanged);

/** Slices small enough for ICU's 32-bit lengths, with room to spare for its buffers. */
inline constexpr size_t IcuSliceBytes = size_t{1} << 28;

/**
 * Bytes decoded by ICU with its own substitutions for bytes that form no character, fed
 * in slices of at most sliceBytes: ICU carries a character cut by a slice's end over to
 * the next slice, so any length decodes as one piece would.
 */
std::u16string DecodeCodePageThroughIcu(CodePage page, std::string_view bytes,
                                        size_t sliceBytes = IcuSliceBytes);

/** Whether the character is of a page's user-defined area (both map it to private use). */
inline bool IsUserDefined(char32_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

/** Whether the page holds the code point both ways (no best-fit mappings). */
bool CodePageHolds(CodePage page, char32_t codePoint);

/**
 * Whether the code point is a character of GB2312: of code page 936's rows with lead
 * bytes A1-F7 and trail bytes A1-FE, one that the page holds both ways, the
 * user-defined area aside.
 */
bool Gb2312Holds(char32_t codePoint);

/**
 * How many of the bytes form whole characters of the page, cutting before a lead byte
 * that ends them: where a piece of the page's content may end without cutting a character.
 * Bytes that form no character are left for the conversion to find, wherever the cut falls.
 */
size_t PageCompletePrefix(std::string_view bytes, CodePage page);

} // namespace veltran
