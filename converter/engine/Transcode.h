#pragma once

#include <cstddef>
#include <optional>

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

} // namespace veltran
