#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// OpenCC's simplified/traditional dictionaries and the configurations that combine them, as
// the build copies them from OpenCC's release: beside the programs in
// ../share/veltran/opencc. Both the character mapping and the phrase mapping take theirs
// from here.
namespace veltran {

/** One key of a dictionary with its candidates; the first is the one a conversion takes. */
struct DictionaryEntry {
    std::u32string Key;
    std::vector<std::u32string> Values;
};

using DictionaryEntries = std::vector<DictionaryEntry>;

/** Where the dictionaries and configurations are. */
std::filesystem::path OpenccDataFolder();

/** Every entry of one dictionary file (".ocd2"); empty when it cannot be read. */
DictionaryEntries ReadDictionary(const std::string& file);

/**
 * One dictionary of a configuration: a file, or a group of them. A group either takes the
 * first member that matches at a place (short circuit) or the longest match of all its
 * members, the earlier member on a tie (union).
 */
struct DictionarySource {
    std::string File; // empty for a group
    bool Union = false;
    std::vector<DictionarySource> Members;
};

/**
 * A configuration: its normalization (conversions over the whole text, before anything
 * else), the dictionary whose longest matches cut the text into segments (none: the whole
 * text is one), and the conversions each segment goes through in order.
 */
struct OpenccConfiguration {
    std::vector<DictionarySource> Normalization;
    std::optional<DictionarySource> Segmentation;
    std::vector<DictionarySource> Chain;
};

/**
 * The configuration of that name ("t2s", "s2twp"...); nullopt when it cannot be read or
 * holds what is not understood. Dictionaries marked as possibly giving characters that
 * fonts lack are left out of the conversions, as OpenCC leaves them out by default.
 */
std::optional<OpenccConfiguration> ReadConfiguration(const std::string& name);

/** The files of a dictionary source, in the order its groups consult them. */
std::vector<std::string> DictionaryFiles(const DictionarySource& source);

} // namespace veltran
