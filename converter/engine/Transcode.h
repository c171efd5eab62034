#pragma once

#include "Encoding.h"
#include "PlatformMemory.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace veltran {

/**
 * One pass over the input: read a code point, write it. read(i, c) takes the
 * code point at position i (advancing i) and returns false on input that forms none;
 * write(out, c) writes at most maxUnits. The output starts at guess units and grows
 * only when the guess was short. nullopt when read refused.
 */
template <typename Output, std::size_t maxUnits, typename Read, typename Write>
std::optional<Output> Transcode(std::size_t inputSize, std::size_t guess, Read read, Write write) {
    Output output(guess + maxUnits, {});
    auto* out = output.data();
    auto* last = output.data() + output.size() - maxUnits; // room for one more code point
    std::size_t i = 0;
    char32_t c = 0;
    while (i < inputSize) {
        if (!read(i, c)) {
            return std::nullopt;
        }
        if (out > last) {
            const auto used = static_cast<std::size_t>(out - output.data());
            output.resize(output.size() * 2);
            out = output.data() + used;
            last = output.data() + output.size() - maxUnits;
        }
        out = write(out, c);
    }
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

/** The index of the first byte with its high bit set in an 8-byte word, given that bit alone. */
inline std::size_t FirstHighByte(std::uint64_t highBits) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(highBits)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(highBits)) / 8;
    }
}

/**
 * Copies the ASCII bytes from in[i] on to out, advancing both; stops before the first
 * byte of 0x80 or more, at the input's end or at outEnd. Web pages are mostly markup,
 * so the runs are long: they go 16 bytes at a time.
 */
inline void CopyAsciiRun(const unsigned char* in, std::size_t n, std::size_t& i, char*& out,
                         const char* outEnd) {
    constexpr std::uint64_t High = 0x8080808080808080;
    while (n - i >= 16 && outEnd - out >= 16) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::memcpy(&first, in + i, 8);
        std::memcpy(&second, in + i + 8, 8);
        // Stored whole before looking: only the ASCII part counts, the rest is written over.
        std::memcpy(out, in + i, 16);
        if (((first | second) & High) != 0) {
            const std::size_t run = (first & High) != 0 ? FirstHighByte(first & High)
                                                        : 8 + FirstHighByte(second & High);
            i += run;
            out += run;
            return;
        }
        i += 16;
        out += 16;
    }
    while (i < n && out < outEnd && in[i] < 0x80) {
        *out++ = static_cast<char>(in[i++]);
    }
}

/** Advances i past the ASCII bytes from in[i] on, 16 at a time. */
inline void SkipAscii(const unsigned char* in, std::size_t n, std::size_t& i) {
    constexpr std::uint64_t High = 0x8080808080808080;
    while (n - i >= 16) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::memcpy(&first, in + i, 8);
        std::memcpy(&second, in + i + 8, 8);
        if (((first | second) & High) != 0) {
            i += (first & High) != 0 ? FirstHighByte(first & High)
                                     : 8 + FirstHighByte(second & High);
            return;
        }
        i += 16;
    }
    while (i < n && in[i] < 0x80) {
        ++i;
    }
}

/**
 * Bytes to bytes in one pass. step(in, n, i, out, last) converts the character at in[i]
 * and as many after it as it likes while out stays at or before last, advancing i; each
 * character takes at most maxUnits bytes. It returns the new end of the output, or nullptr
 * when the bytes form no character. Where asciiStays (every ASCII byte is a character
 * that the target writes as the same byte), runs of ASCII are copied whole. The output
 * starts at guess bytes and grows only when the guess was short. nullopt when step refused.
 */
template <std::size_t maxUnits, typename Step>
std::optional<Bytes> TranscodeBytes(std::string_view input, std::size_t guess, bool asciiStays,
                                    Step step) {
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    const std::size_t n = input.size();
    Bytes output = ZeroedBuffer(guess + maxUnits);
    char* out = output.data();
    char* last = output.data() + output.size() - maxUnits; // room for one more character
    std::size_t i = 0;
    while (i < n) {
        // Text between the markup is mostly characters of two bytes: look before copying.
        if (asciiStays && in[i] < 0x80) {
            CopyAsciiRun(in, n, i, out, output.data() + output.size());
            if (i == n) {
                break;
            }
        }
        if (out > last) {
            const auto used = static_cast<std::size_t>(out - output.data());
            output.resize(output.size() * 2);
            out = output.data() + used;
            last = output.data() + output.size() - maxUnits;
        }
        out = step(in, n, i, out, last);
        if (out == nullptr) {
            return std::nullopt;
        }
    }
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

} // namespace veltran
