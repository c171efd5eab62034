#include "ScriptMapping.h"

#include "PageCodec.h"
#include "Transcode.h"
#include "Utf16.h"

#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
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

// The single code point of a UTF-8 string, or nothing when it holds more or less.
std::optional<char32_t> SingleCodePoint(const std::string& utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    if (n == 1 && s[0] < 0x80) {
        return s[0];
    }
    if (n == 2 && (s[0] & 0xE0) == 0xC0) {
        return char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
    }
    if (n == 3 && (s[0] & 0xF0) == 0xE0) {
        return char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
    }
    if (n == 4 && (s[0] & 0xF8) == 0xF0) {
        return char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 |
               char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
    }
    return std::nullopt;
}

using CharacterPairs = std::vector<std::pair<char32_t, char32_t>>;

// Each single-character key with its first single-character candidate, or with each of
// its single-character candidates in the dictionary's order.
CharacterPairs ReadCharacterDictionary(const char* name, bool everyCandidate = false) {
    CharacterPairs pairs;
    const auto file = std::filesystem::path(VELTRAN_OPENCC_DATA_DIR) / name;
    std::FILE* stream = std::fopen(file.string().c_str(), "rb");
    if (!stream) {
        return pairs;
    }
    try {
        const auto dictionary = opencc::MarisaDict::NewFromFile(stream);
        std::fclose(stream);
        stream = nullptr;
        for (const auto& entry : *dictionary->GetLexicon()) {
            const auto from = SingleCodePoint(entry->Key());
            const auto candidates =
                everyCandidate ? entry->Values() : std::vector{entry->GetDefault()};
            for (const std::string& candidate : candidates) {
                const auto to = SingleCodePoint(candidate);
                if (from && to) {
                    pairs.emplace_back(*from, *to);
                }
            }
        }
    } catch (...) {
        if (stream) {
            std::fclose(stream);
        }
        pairs.clear();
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
    // The same two for BIG5 output (see Big5OutputTable).
    CharacterTable big5ToTraditional;
    CharacterTable big5ToTraditionalViaSimplified;
    bool available = false;
};

ScriptTables BuildScriptTables() {
    ScriptTables tables;
    const auto traditionalToSimplified = ReadCharacterDictionary("TSCharacters.ocd2");
    const auto simplifiedToTraditional = ReadCharacterDictionary("STCharacters.ocd2");
    const auto taiwanPairs = ReadCharacterDictionary("TWVariants.ocd2");
    tables.available = !traditionalToSimplified.empty() && !simplifiedToTraditional.empty() &&
                       !taiwanPairs.empty();

    std::vector<char32_t> mappedSomewhere;
    for (const auto& [from, to] : traditionalToSimplified) {
        SetKeepingCodePage(tables.toSimplified, CodePage::Gbk936, from, to);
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
    for (const auto& [from, to] : ReadCharacterDictionary("STCharacters.ocd2", true)) {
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

    // Outside the keys of both tables the composition is the identity.
    for (const char32_t from : mappedSomewhere) {
        const char32_t simplified = tables.toSimplified.Map(from);
        if (const char32_t to = tables.toTraditional.Map(simplified); to != from) {
            tables.toTraditionalViaSimplified.Set(from, to);
        }
        if (const char32_t to = tables.big5ToTraditional.Map(simplified); to != from) {
            tables.big5ToTraditionalViaSimplified.Set(from, to);
        }
    }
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
