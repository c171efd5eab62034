#pragma once

#include "Encoding.h"
#include "ScriptMapping.h"

#include <array>
#include <cstdint>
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

    static constexpr char32_t NoCharacter = 0xFFFFFFFF; // a lead byte alone, or nothing
    static constexpr std::uint16_t NoBytes = 0xFFFF;    // the page lacks the character

    std::array<char32_t, 256> single{}; // byte -> mapped character
    std::vector<char32_t> pair;         // lead << 8 | trail -> mapped character
    std::vector<std::uint16_t> encoded; // BMP character -> bytes of its mapped form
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

/** Whether the page holds the code point both ways (no best-fit mappings). */
bool CodePageHolds(CodePage page, char32_t codePoint);

} // namespace veltran
