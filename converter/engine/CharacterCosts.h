#pragma once

#include "Encoding.h"

#include <cstdint>

// How common each character of code pages 936 and 950 is in Chinese text: the bits of its
// share (a character of one text in 2^n costs n), in units of a quarter bit. The build
// makes the tables from a Chinese segmenter's dictionary of word frequencies
// (tools/MakeCharacterCosts.cpp); a BIG5 character counts as its simplified form.
namespace veltran {

inline constexpr unsigned CostUnitsPerBit = 4;
/** The cost of a byte pair that is no character of the page. */
inline constexpr std::uint8_t NoCharacterCost = 255;
/** The cost of a character of the page's user-defined area (private use in Unicode). */
inline constexpr std::uint8_t PrivateUseCost = 30 * CostUnitsPerBit;

// Indexed by (lead - 0x81) * 192 + (trail - 0x40), for leads 81-FE and trails 40-FF.
extern const std::uint8_t GbCharacterCosts[126 * 192];
extern const std::uint8_t Big5CharacterCosts[126 * 192];

/** The cost of the character of two bytes in the page (EncGb: 936, EncBig5: 950). */
inline std::uint8_t CharacterCost(EncodingId page, unsigned char lead, unsigned char trail) {
    if (lead < 0x81 || lead > 0xFE || trail < 0x40) {
        return NoCharacterCost;
    }
    const unsigned index = (lead - 0x81u) * 192u + (trail - 0x40u);
    return page == EncBig5 ? Big5CharacterCosts[index] : GbCharacterCosts[index];
}

} // namespace veltran
