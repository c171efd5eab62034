#include "PhraseMapping.h"

#include "ScriptMapping.h"
#include "Utf16.h"

#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace veltran {
namespace {

std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = s[i];
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = c << 6 | (s[i + k] & 0x3F);
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

struct Entry {
    std::u32string key;
    std::u32string value; // the dictionary's first candidate, as OpenCC takes it
};

// Every entry of one of OpenCC's dictionaries; empty when it cannot be read.
std::vector<Entry> ReadDictionary(const char* name) {
    std::vector<Entry> entries;
    const auto file = std::filesystem::path(VELTRAN_OPENCC_DATA_DIR) / name;
    std::FILE* stream = std::fopen(file.string().c_str(), "rb");
    if (!stream) {
        return entries;
    }
    try {
        const auto dictionary = opencc::MarisaDict::NewFromFile(stream);
        std::fclose(stream);
        stream = nullptr;
        for (const auto& entry : *dictionary->GetLexicon()) {
            entries.push_back({CodePoints(entry->Key()), CodePoints(entry->GetDefault())});
        }
    } catch (...) {
        if (stream) {
            std::fclose(stream);
        }
        entries.clear();
    }
    return entries;
}

/**
 * Phrases keyed by code points, for the longest match at a place in the text. The first
 * step from the root is a flat table, since most places in a text start no phrase and
 * that lookup decides them; the steps after it go through a hash of (node, code point).
 */
class PhraseTrie {
  public:
    static constexpr std::uint32_t None = 0;

    void Insert(std::u32string_view key, std::u16string_view value) {
        std::uint32_t node = Root;
        for (const char32_t c : key) {
            std::uint32_t& child = ChildSlot(node, c);
            if (child == None) {
                child = static_cast<std::uint32_t>(values_.size());
                values_.push_back({NoValue, 0});
            }
            node = child;
        }
        values_[node] = {static_cast<std::uint32_t>(pool_.size()),
                         static_cast<std::uint32_t>(value.size())};
        pool_ += value;
    }

    /**
     * The length in UTF-16 units of the longest phrase that text[at...] starts with, 0 for
     * none; value is then its mapped form.
     */
    size_t LongestMatch(std::u16string_view text, size_t at, std::u16string_view& value) const {
        size_t i = at;
        char32_t c = NextUtf16(text, i);
        std::uint32_t node = c < rootChildren_.size() ? rootChildren_[c] : Child(Root, c);
        size_t matched = 0;
        while (node != None) {
            if (const Value& v = values_[node]; v.offset != NoValue) {
                matched = i - at;
                value = std::u16string_view(pool_).substr(v.offset, v.length);
            }
            if (i >= text.size()) {
                break;
            }
            node = Child(node, NextUtf16(text, i));
        }
        return matched;
    }

  private:
    static constexpr std::uint32_t Root = 0;
    static constexpr std::uint32_t NoValue = 0xFFFFFFFF;

    // Where a node's mapped phrase lies in pool_; NoValue for a node that ends no phrase.
    struct Value {
        std::uint32_t offset;
        std::uint32_t length;
    };

    static std::uint64_t EdgeKey(std::uint32_t node, char32_t c) {
        return std::uint64_t{node} << 21 | c;
    }

    std::uint32_t& ChildSlot(std::uint32_t node, char32_t c) {
        if (node == Root && c < rootChildren_.size()) {
            return rootChildren_[c];
        }
        return children_[EdgeKey(node, c)];
    }

    std::uint32_t Child(std::uint32_t node, char32_t c) const {
        const auto found = children_.find(EdgeKey(node, c));
        return found == children_.end() ? None : found->second;
    }

    std::vector<std::uint32_t> rootChildren_ = std::vector<std::uint32_t>(0x10000, None);
    std::unordered_map<std::uint64_t, std::uint32_t> children_;
    std::vector<Value> values_{{NoValue, 0}}; // per node, the root first
    std::u16string pool_;
};

struct PhraseTables {
    PhraseTrie phrases;
    CharacterTable characters; // the character dictionary, then the variants when there are
    bool available = false;
};

std::u16string ToUtf16(std::u32string_view text, const CharacterTable& map) {
    std::u16string out(text.size() * 2, u'\0');
    char16_t* end = out.data();
    for (const char32_t c : text) {
        end = AppendUtf16(end, map.Map(c));
    }
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

PhraseTables BuildTables(const char* phraseFile, const char* characterFile,
                         const char* variantFile) {
    PhraseTables tables;
    const auto phrases = ReadDictionary(phraseFile);
    const auto characters = ReadDictionary(characterFile);
    const auto variants = variantFile ? ReadDictionary(variantFile) : std::vector<Entry>{};
    tables.available =
        !phrases.empty() && !characters.empty() && (!variantFile || !variants.empty());
    if (!tables.available) {
        return tables;
    }
    // Both character dictionaries map one code point to one, so the variants, which act on
    // every character of the first step's result, fold into one table with it.
    CharacterTable characterTable;
    CharacterTable variantTable;
    std::vector<char32_t> keys;
    for (const auto& [dictionary, table] :
         {std::pair{&characters, &characterTable}, std::pair{&variants, &variantTable}}) {
        for (const auto& [key, value] : *dictionary) {
            if (key.size() == 1 && value.size() == 1) {
                table->Set(key[0], value[0]);
                keys.push_back(key[0]);
            }
        }
    }
    for (const char32_t key : keys) {
        tables.characters.Set(key, variantTable.Map(characterTable.Map(key)));
    }
    for (const auto& [key, value] : phrases) {
        tables.phrases.Insert(key, ToUtf16(value, variantTable));
    }
    return tables;
}

const PhraseTables& Tables(PhraseConversion conversion) {
    // Each built on first use; the language makes these initialisations thread-safe.
    switch (conversion) {
    case PhraseConversion::ToSimplified: {
        static const PhraseTables tables =
            BuildTables("TSPhrases.ocd2", "TSCharacters.ocd2", nullptr);
        return tables;
    }
    case PhraseConversion::ToTraditional: {
        static const PhraseTables tables =
            BuildTables("STPhrases.ocd2", "STCharacters.ocd2", nullptr);
        return tables;
    }
    default: {
        static const PhraseTables tables =
            BuildTables("STPhrases.ocd2", "STCharacters.ocd2", "TWVariants.ocd2");
        return tables;
    }
    }
}

} // namespace

std::u16string MapPhrases(PhraseConversion conversion, std::u16string_view text) {
    const PhraseTables& tables = Tables(conversion);
    std::u16string out(text.size() + 2, u'\0');
    char16_t* end = out.data();
    std::u16string_view phrase;
    for (size_t i = 0; i < text.size();) {
        // Grow only when a phrase or a character could outrun the room left.
        if (static_cast<size_t>(out.data() + out.size() - end) < 64) {
            const auto used = static_cast<size_t>(end - out.data());
            out.resize(out.size() * 2 + 64);
            end = out.data() + used;
        }
        if (const size_t length = tables.phrases.LongestMatch(text, i, phrase); length > 0) {
            if (phrase.size() > static_cast<size_t>(out.data() + out.size() - end)) {
                const auto used = static_cast<size_t>(end - out.data());
                out.resize(out.size() * 2 + phrase.size());
                end = out.data() + used;
            }
            end = std::copy(phrase.begin(), phrase.end(), end);
            i += length;
        } else {
            end = AppendUtf16(end, tables.characters.Map(NextUtf16(text, i)));
        }
    }
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

bool PhraseMappingAvailable(PhraseConversion conversion) {
    return Tables(conversion).available;
}

} // namespace veltran
