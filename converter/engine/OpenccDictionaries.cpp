/*
 * Reads OpenCC's JSON configurations and its ".ocd2" dictionaries from the data folder beside the
 * program into plain structures that the mappings build their own tables from. ReadConfiguration
 * parses a configuration's normalization, segmentation and conversion chain into nested
 * DictionarySource trees, dropping dictionaries flagged "may_output_tofu" from the conversions but
 * not from segmentation. ReadDictionary opens one file through OpenCC's MarisaDict and turns each
 * key and value into code points. DictionaryFiles flattens a source tree back into its file names,
 * which the caller then reads one by one.
 */
#include "OpenccDictionaries.h"

#include "PlatformFile.h"

#include <nlohmann/json.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <cstdio>
#include <fstream>

namespace veltran {
namespace {

// Decodes UTF-8 by the lead byte alone: for "é" (C3 A9) the lead 0xC3 gives length 2, masked by
// 0xFF >> 3 to 0x03, then 0x03 << 6 | 0x29 = 0xE9.
std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = s[i];
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        // A sequence cut short by the string's end keeps the bits read so far rather than reading
        // past the data.
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = c << 6 | (s[i + k] & 0x3F);
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// Throws nlohmann::json's errors on what it does not understand.
std::optional<DictionarySource> ParseDictionary(const nlohmann::json& dictionary,
                                                bool withTofuRisk) {
    // Returns before the type is read, so a flagged dictionary drops out even if its type is one
    // this code rejects.
    if (!withTofuRisk && dictionary.value("may_output_tofu", false)) {
        return std::nullopt;
    }
    const std::string type = dictionary.at("type").get<std::string>();
    DictionarySource source;
    if (type == "ocd2") {
        source.File = dictionary.at("file").get<std::string>();
        return source;
    }
    if (type != "group") {
        throw std::invalid_argument("dictionary type " + type);
    }
    const std::string policy = dictionary.value("match_policy", std::string("short_circuit"));
    if (policy != "short_circuit" && policy != "union") {
        throw std::invalid_argument("match policy " + policy);
    }
    source.Union = policy == "union";
    // Members are parsed with the same tofu setting, so a group can lose some members and keep the
    // rest in their order.
    for (const auto& member : dictionary.at("dicts")) {
        if (auto parsed = ParseDictionary(member, withTofuRisk)) {
            source.Members.push_back(std::move(*parsed));
        }
    }
    // A group whose members all dropped out counts as no dictionary, so its parent or the chain
    // skips it too.
    if (source.Members.empty()) {
        return std::nullopt;
    }
    return source;
}

std::vector<DictionarySource> ParseChain(const nlohmann::json& chain) {
    std::vector<DictionarySource> conversions;
    for (const auto& conversion : chain) {
        // Conversions never take flagged dictionaries; a conversion left with none is skipped
        // rather than kept empty.
        if (auto parsed = ParseDictionary(conversion.at("dict"), false)) {
            conversions.push_back(std::move(*parsed));
        }
    }
    return conversions;
}

// Depth-first, a group's members in order, which is the order a group consults them.
void AppendFiles(const DictionarySource& source, std::vector<std::string>& files) {
    if (!source.File.empty()) {
        files.push_back(source.File);
    }
    for (const auto& member : source.Members) {
        AppendFiles(member, files);
    }
}

} // namespace

std::filesystem::path OpenccDataFolder() {
    return ProgramFolder() / ".." / "share" / "veltran" / "opencc";
}

DictionaryEntries ReadDictionary(const std::string& file) {
    DictionaryEntries entries;
    std::FILE* stream = std::fopen((OpenccDataFolder() / file).string().c_str(), "rb");
    if (!stream) {
        return entries;
    }
    try {
        const auto dictionary = opencc::MarisaDict::NewFromFile(stream);
        // Closed at once and nulled, so the catch below does not close it a second time.
        std::fclose(stream);
        stream = nullptr;
        for (const auto& entry : *dictionary->GetLexicon()) {
            DictionaryEntry read{CodePoints(entry->Key()), {}};
            for (const std::string& value : entry->Values()) {
                read.Values.push_back(CodePoints(value));
            }
            // Keys without any value are skipped, so every entry has a first candidate to convert
            // to.
            if (!read.Values.empty()) {
                entries.push_back(std::move(read));
            }
        }
    } catch (...) {
        if (stream) {
            std::fclose(stream);
        }
        // Any failure while reading gives no entries at all, never a partial dictionary.
        entries.clear();
    }
    return entries;
}

std::optional<OpenccConfiguration> ReadConfiguration(const std::string& name) {
    try {
        std::ifstream in(OpenccDataFolder() / (name + ".json"));
        if (!in) {
            return std::nullopt;
        }
        const nlohmann::json document = nlohmann::json::parse(in);
        OpenccConfiguration configuration;
        if (document.contains("normalization")) {
            configuration.Normalization = ParseChain(document.at("normalization"));
        }
        if (document.contains("segmentation")) {
            const auto& segmentation = document.at("segmentation");
            if (segmentation.at("type").get<std::string>() != "mmseg") {
                return std::nullopt;
            }
            // The segments are cut by every dictionary, also those left out of conversions.
            configuration.Segmentation = ParseDictionary(segmentation.at("dict"), true);
        }
        // "conversion_chain" is required: if it is absent, at() throws and the catch returns
        // nullopt.
        configuration.Chain = ParseChain(document.at("conversion_chain"));
        return configuration;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> DictionaryFiles(const DictionarySource& source) {
    std::vector<std::string> files;
    AppendFiles(source, files);
    return files;
}

} // namespace veltran
