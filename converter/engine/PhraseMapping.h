#pragma once

#include <string>
#include <string_view>

// Simplified/traditional mapping by phrase, as OpenCC's configurations t2s, s2t and s2tw
// map: the longest phrase of the phrase dictionary that starts at each place wins, and the
// characters between phrases go by the character dictionary. Every entry of those
// dictionaries keeps its length, so a mapped text has as many code points as the input
// and every character stays at its place.
namespace veltran {

enum class PhraseConversion {
    ToSimplified,  // t2s: TSPhrases, then TSCharacters
    ToTraditional, // s2t: STPhrases, then STCharacters
    ToTaiwan,      // s2tw: as s2t, then TWVariants over the result
};

/**
 * The text mapped by phrase; equal, after encoding, to what the `opencc` command gives for
 * the same text with the matching configuration. The dictionaries are read on first use of
 * each conversion and kept for the life of the program; safe from any thread. A text is
 * returned unchanged when the dictionaries cannot be read (see PhraseMappingAvailable).
 */
std::u16string MapPhrases(PhraseConversion conversion, std::u16string_view text);

/** False when the conversion's dictionaries could not be read. */
bool PhraseMappingAvailable(PhraseConversion conversion);

} // namespace veltran
