#include "ScriptMapping.h"

#include "PageCodec.h"
#include "Transcode.h"
#include "Utf16.h"

#include "OpenccDictionaries.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace veltran {

void CharacterTable::Set(char32_t from, char32_t to) {
    auto& page = pages_[from >> PageBits];
    if (!page) {
        page = std::make_unique<Page>();
        const char32_t first = from & ~char32_t{PageSize - 1};
        for (size_t i = 0; i < PageSize; ++i) {
            (*page)[i] = first + static_cast<char32_t>(i);
        }
    }
    (*page)[from & (PageSize - 1)] = to;
}

namespace {

using CharacterPairs = std::vector<std::pair<char32_t, char32_t>>;

// A character with its single-character candidates, in the dictionary's order.
using CharacterEntries = std::vector<std::pair<char32_t, std::vector<char32_t>>>;

// What a conversion of a configuration does to a character that starts no phrase: the
// entries of its dictionaries that map one character to one (the others hold phrases). An
// earlier dictionary's entry wins, as in the conversion.
CharacterEntries CharacterEntriesOf(const DictionarySource& conversion) {
    CharacterEntries characters;
    std::unordered_set<char32_t> seen;
    for (const std::string& file : DictionaryFiles(conversion)) {
        const DictionaryEntries entries = ReadDictionary(file);
        const auto singleCharacter = [](const DictionaryEntry& entry) {
            return entry.Key.size() == 1 && entry.Values.front().size() == 1;
        };
        if (entries.empty() || !std::all_of(entries.begin(), entries.end(), singleCharacter)) {
            continue;
        }
        for (const DictionaryEntry& entry : entries) {
            if (!seen.insert(entry.Key[0]).second) {
                continue;
            }
            std::vector<char32_t> candidates;
            for (const std::u32string& value : entry.Values) {
                if (value.size() == 1) {
                    candidates.push_back(value[0]);
                }
            }
            characters.emplace_back(entry.Key[0], std::move(candidates));
        }
    }
    return characters;
}

// The character entries of one conversion of a configuration (of its normalization, or
// of its conversions); empty when the configuration cannot be read or has no such step.
CharacterEntries ConfigurationEntries(const std::optional<OpenccConfiguration>& configuration,
                                      bool normalization, size_t conversion) {
    if (!configuration) {
        return {};
    }
    const auto& conversions = normalization ? configuration->Normalization : configuration->Chain;
    return conversion < conversions.size() ? CharacterEntriesOf(conversions[conversion])
                                           : CharacterEntries{};
}

// Each character with its first candidate, as a conversion takes it, or with each of them.
CharacterPairs Pairs(const CharacterEntries& entries, bool everyCandidate = false) {
    CharacterPairs pairs;
    for (const auto& [from, candidates] : entries) {
        for (const char32_t to : candidates) {
            pairs.emplace_back(from, to);
            if (!everyCandidate) {
                break;
            }
        }
    }
    return pairs;
}

CharacterTable ToPairsTable(const CharacterPairs& pairs) {
    CharacterTable table;
    for (const auto& [from, to] : pairs) {
        table.Set(from, to);
    }
    return table;
}

// The mappings that replaced these tables never left the script's code page, so a
// character the page holds is only mapped to one the page holds as well.
void SetKeepingCodePage(CharacterTable& table, CodePage page, char32_t from, char32_t to) {
    if (to != from && (!CodePageHolds(page, from) || CodePageHolds(page, to))) {
        table.Set(from, to);
    }
}

struct ScriptTables {
    CharacterTable toSimplified;
    CharacterTable toTraditional;
    CharacterTable toTraditionalViaSimplified;
    CharacterTable toSimplifiedOutsideGb2312;
    CharacterTable toTraditionalViaSimplifiedOutsideGb2312;
    // The traditional ones for BIG5 output (see Big5OutputTable).
    CharacterTable big5ToTraditional;
    CharacterTable big5ToTraditionalViaSimplified;
    CharacterTable big5ToTraditionalViaSimplifiedOutsideGb2312;
    bool available = false;
};

ScriptTables BuildScriptTables() {
    ScriptTables tables;
    // The characters of OpenCC's configurations t2s and s2tw, without their phrases.
    const auto toSimplifiedConfiguration = ReadConfiguration("t2s");
    const auto toTaiwanConfiguration = ReadConfiguration("s2tw");
    const auto traditionalToSimplified =
        Pairs(ConfigurationEntries(toSimplifiedConfiguration, false, 0));
    const auto toTraditionalEntries = ConfigurationEntries(toTaiwanConfiguration, false, 0);
    const auto simplifiedToTraditional = Pairs(toTraditionalEntries);
    const auto taiwanPairs = Pairs(ConfigurationEntries(toTaiwanConfiguration, false, 1));
    // Both normalize the compatibility ideographs (U+F900 and on) before anything else.
    const auto toSimplifiedNormalization =
        Pairs(ConfigurationEntries(toSimplifiedConfiguration, true, 0));
    const auto toTaiwanNormalization = Pairs(ConfigurationEntries(toTaiwanConfiguration, true, 0));
    tables.available = !traditionalToSimplified.empty() && !simplifiedToTraditional.empty() &&
                       !taiwanPairs.empty() && !toSimplifiedNormalization.empty() &&
                       !toTaiwanNormalization.empty();

    std::vector<char32_t> mappedSomewhere;
    for (const auto& [from, to] : traditionalToSimplified) {
        SetKeepingCodePage(tables.toSimplified, CodePage::Gbk936, from, to);
        // Simplified Chinese writes these as they are: 乾隆 is not 干隆, nor 於 于.
        if (!Gb2312Holds(from)) {
            SetKeepingCodePage(tables.toSimplifiedOutsideGb2312, CodePage::Gbk936, from, to);
        }
        mappedSomewhere.push_back(from);
    }

    // The Taiwan variants act on every character of the first step's result, also on
    // characters that step leaves alone (爲 becomes 為, which BIG5 holds).
    const CharacterTable firstStep = ToPairsTable(simplifiedToTraditional);
    const CharacterTable taiwanVariants = ToPairsTable(taiwanPairs);
    std::vector<char32_t> traditionalSources;
    for (const auto& pair : simplifiedToTraditional) {
        traditionalSources.push_back(pair.first);
    }
    for (const auto& pair : taiwanPairs) {
        traditionalSources.push_back(pair.first);
    }
    for (const char32_t from : traditionalSources) {
        const char32_t first = firstStep.Map(from);
        const char32_t taiwan = taiwanVariants.Map(first);
        // When the Taiwan form leaves code page 950, the plain traditional form may not.
        const bool taiwanAllowed =
            !CodePageHolds(CodePage::Big5950, from) || CodePageHolds(CodePage::Big5950, taiwan);
        for (CharacterTable* table : {&tables.toTraditional, &tables.big5ToTraditional}) {
            SetKeepingCodePage(*table, CodePage::Big5950, from, taiwanAllowed ? taiwan : first);
        }
        mappedSomewhere.push_back(from);
    }

    // For BIG5 output, a few simplified characters whose first traditional form BIG5 lacks
    // take another form BIG5 holds: a later candidate (镎 has 鎿 first, then 錼) or a
    // traditional character that maps to them (鶿 to 鹚, whose first form is 鷀). Such
    // BIG5 characters then survive their way through the simplified script.
    const auto holdsBig5 = [](char32_t c) { return CodePageHolds(CodePage::Big5950, c); };
    std::vector<std::pair<char32_t, char32_t>> big5Alternatives;
    for (const auto& [from, to] : Pairs(toTraditionalEntries, true)) {
        big5Alternatives.emplace_back(from, taiwanVariants.Map(to));
    }
    for (const auto& [traditional, simplified] : traditionalToSimplified) {
        big5Alternatives.emplace_back(simplified, traditional);
    }
    // The first alternative BIG5 holds wins: after it the character is no longer lacking.
    for (const auto& [from, to] : big5Alternatives) {
        if (!holdsBig5(tables.big5ToTraditional.Map(from)) && holdsBig5(to)) {
            tables.big5ToTraditional.Set(from, to);
            mappedSomewhere.push_back(from);
        }
    }

    // A compatibility ideograph takes the way of the character it normalizes to.
    for (const auto& [from, to] : toSimplifiedNormalization) {
        SetKeepingCodePage(tables.toSimplified, CodePage::Gbk936, from,
                           tables.toSimplified.Map(to));
        SetKeepingCodePage(tables.toSimplifiedOutsideGb2312, CodePage::Gbk936, from,
                           tables.toSimplifiedOutsideGb2312.Map(to));
        mappedSomewhere.push_back(from);
    }
    for (const auto& [from, to] : toTaiwanNormalization) {
        for (CharacterTable* table : {&tables.toTraditional, &tables.big5ToTraditional}) {
            SetKeepingCodePage(*table, CodePage::Big5950, from, table->Map(to));
        }
        mappedSomewhere.push_back(from);
    }

    // Outside the keys of both tables the composition is the identity.
    const auto compose = [&](CharacterTable& composed, const CharacterTable& first,
                             const CharacterTable& second) {
        for (const char32_t from : mappedSomewhere) {
            if (const char32_t to = second.Map(first.Map(from)); to != from) {
                composed.Set(from, to);
            }
        }
    };
    compose(tables.toTraditionalViaSimplified, tables.toSimplified, tables.toTraditional);
    compose(tables.big5ToTraditionalViaSimplified, tables.toSimplified, tables.big5ToTraditional);
    compose(tables.toTraditionalViaSimplifiedOutsideGb2312, tables.toSimplifiedOutsideGb2312,
            tables.toTraditional);
    compose(tables.big5ToTraditionalViaSimplifiedOutsideGb2312, tables.toSimplifiedOutsideGb2312,
            tables.big5ToTraditional);
    return tables;
}

const ScriptTables& Tables() {
    // Built on first use; the language makes this initialisation thread-safe.
    static const ScriptTables tables = BuildScriptTables();
    return tables;
}

} // namespace

const CharacterTable& ScriptTable(ScriptStep step) {
    static const CharacterTable unchanged;
    if (step == ScriptStep::Unchanged) {
        return unchanged;
    }
    const ScriptTables& tables = Tables();
    switch (step) {
    case ScriptStep::ToSimplified:
        return tables.toSimplified;
    case ScriptStep::ToTraditional:
        return tables.toTraditional;
    case ScriptStep::ToTraditionalViaSimplified:
        return tables.toTraditionalViaSimplified;
    case ScriptStep::ToSimplifiedOutsideGb2312:
        return tables.toSimplifiedOutsideGb2312;
    case ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312:
        return tables.toTraditionalViaSimplifiedOutsideGb2312;
    default:
        return unchanged;
    }
}

const CharacterTable& Big5OutputTable(ScriptStep step) {
    const ScriptTables& tables = Tables();
    switch (step) {
    case ScriptStep::ToTraditional:
        return tables.big5ToTraditional;
    case ScriptStep::ToTraditionalViaSimplified:
        return tables.big5ToTraditionalViaSimplified;
    case ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312:
        return tables.big5ToTraditionalViaSimplifiedOutsideGb2312;
    default:
        return ScriptTable(step);
    }
}

std::u16string MapText(const CharacterTable& table, std::u16string_view text) {
    return *Transcode<std::u16string, 2>(
        text.size(), text.size(),
        [&](size_t& i, char32_t& c) {
            c = table.Map(NextUtf16(text, i));
            return true;
        },
        AppendUtf16);
}

bool ScriptMappingAvailable() {
    return Tables().available;
}

} // namespace veltran
