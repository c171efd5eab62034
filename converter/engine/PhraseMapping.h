#pragma once

#include <string>
#include <string_view>

// Simplified/traditional mapping by phrase, as OpenCC's configurations of the same names
// map (see OpenccDictionaries.h): the text's compatibility ideographs are normalized first;
// then its longest phrases cut it into segments, and each segment goes through the
// configuration's conversions in turn, each taking the longest entry of its dictionaries at
// every place of the segment and leaving what no entry matches as it is.
namespace veltran {

enum class PhraseConversion {
    ToSimplified,         // t2s
    ToTraditional,        // s2t
    ToTaiwan,             // s2tw: Taiwan's forms of the characters
    ToTaiwanVocabulary,   // s2twp: also Taiwan's words (软件 to 軟體)
    FromTaiwan,           // tw2s
    FromTaiwanVocabulary, // tw2sp: also the mainland's words (軟體 to 软件)
};

/** OpenCC's name of the conversion's configuration ("t2s"...). */
const char* ConfigurationName(PhraseConversion conversion);

/**
 * The text mapped by phrase; equal, after encoding, to what OpenCC's `opencc` command gives
 * for the same text with the matching configuration. The dictionaries are read on first use
 * of each conversion and kept for the life of the program; safe from any thread. A text is
 * returned unchanged when the dictionaries cannot be read (see PhraseMappingAvailable).
 */
std::u16string MapPhrases(PhraseConversion conversion, std::u16string_view text);

/** False when the conversion's configuration or dictionaries could not be read. */
bool PhraseMappingAvailable(PhraseConversion conversion);

} // namespace veltran
