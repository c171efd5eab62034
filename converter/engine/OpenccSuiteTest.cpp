// OpenCC's own test suite (its testcases.json: an input and, per configuration, the answer)
// through the phrase mapping, for every configuration the product uses. The suite is read
// from the shared folder beside the repository.
#include "ContentCodec.h"
#include "PhraseMapping.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace veltran {
namespace {

// The suite is written with commas before closing brackets, which JSON does not allow:
// those outside strings are dropped.
std::string WithoutTrailingCommas(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == ',') {
            const size_t next = text.find_first_not_of(" \t\r\n", i + 1);
            if (next != std::string::npos && (text[next] == ']' || text[next] == '}')) {
                continue;
            }
        }
        out += c;
    }
    return out;
}

TEST(OpenccSuite, TrailingCommasAreDroppedOutsideStrings) {
    EXPECT_EQ(WithoutTrailingCommas("{\"a\": [1, 2,\n ],}"), "{\"a\": [1, 2\n ]}");
    EXPECT_EQ(WithoutTrailingCommas("[\"x,]\", \"\\\",]\",]"), "[\"x,]\", \"\\\",]\"]");
}

std::string Map(PhraseConversion conversion, const std::string& utf8) {
    const auto text = DecodeContent(utf8, EncUtf8, ScriptStep::Unchanged);
    return EncodeContent(MapPhrases(conversion, text), EncUtf8, ScriptStep::Unchanged);
}

// Cases whose answer needs the dictionary OpenCC leaves out by default, since fonts may lack
// what it gives (TSCharactersExt); OpenCC's own command fails them too without it.
const std::set<std::pair<std::string, std::string>> NeedTofuRiskDictionary{
    {"BYVoid_OpenCC_PR_1228_existing_behaviors", "t2s"},
    {"BYVoid_OpenCC_PR_1229_existing_behaviors", "t2s"},
    {"BYVoid_OpenCC_PR_464_xi_vs_xi", "t2s"},
};

TEST(OpenccSuite, EveryCaseOfTheConfigurationsInUseGivesItsAnswer) {
    std::ifstream in(VELTRAN_OPENCC_TESTCASES, std::ios::binary);
    ASSERT_TRUE(in) << "OpenCC's test suite is missing: " << VELTRAN_OPENCC_TESTCASES
                    << " (the shared folder beside the repository holds it)";
    std::ostringstream text;
    text << in.rdbuf();
    const auto suite = nlohmann::json::parse(WithoutTrailingCommas(text.str()));

    const std::map<std::string, PhraseConversion> inUse{
        {"t2s", PhraseConversion::ToSimplified}, {"s2t", PhraseConversion::ToTraditional},
        {"s2tw", PhraseConversion::ToTaiwan},    {"s2twp", PhraseConversion::ToTaiwanVocabulary},
        {"tw2s", PhraseConversion::FromTaiwan},  {"tw2sp", PhraseConversion::FromTaiwanVocabulary},
    };
    std::map<std::string, std::pair<int, int>> passed; // per configuration: passed, run
    for (const auto& testCase : suite.at("cases")) {
        const std::string input = testCase.at("input").get<std::string>();
        for (const auto& [name, expected] : testCase.at("expected").items()) {
            const auto conversion = inUse.find(name);
            const std::string id = testCase.at("id").get<std::string>();
            if (conversion == inUse.end() || NeedTofuRiskDictionary.contains({id, name})) {
                continue;
            }
            const std::string mapped = Map(conversion->second, input);
            auto& [good, run] = passed[name];
            ++run;
            if (mapped == expected.get<std::string>()) {
                ++good;
            } else {
                ADD_FAILURE() << id << " " << name << "\n  input    " << input << "\n  expected "
                              << expected.get<std::string>() << "\n  mapped   " << mapped;
            }
        }
    }
    for (const auto& [name, counts] : passed) {
        std::printf("%-6s %3d of %3d\n", name.c_str(), counts.first, counts.second);
    }
    EXPECT_EQ(passed.size(), inUse.size());
}

} // namespace
} // namespace veltran
