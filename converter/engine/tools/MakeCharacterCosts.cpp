// Writes the C++ source of CharacterCosts.h's tables: for every byte pair of code pages 936
// and 950, how common the character it decodes to is in Chinese text, as the bits of its
// share, taken from a Chinese segmenter's dictionary of words with their frequencies.
//
//   make_character_costs DICTIONARY T2S_CONFIG OUTPUT
//
// DICTIONARY holds one word a line: the word, its frequency and its part of speech. A
// character's count is the sum of the frequencies of the words that hold it. A BIG5 page
// is traditional text, so a character of code page 950 counts as its simplified form
// (T2S_CONFIG, an OpenCC configuration); a GB page is simplified text and counts as is,
// but GBK's traditional forms, which some GB pages are written in, cost no more than their
// simplified forms and a little.

#include "../CharacterCosts.h"

#include <opencc/opencc.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr unsigned LeadFirst = 0x81;
constexpr unsigned LeadLast = 0xFE;
constexpr unsigned TrailFirst = 0x40;
constexpr unsigned TrailCount = 0x100 - TrailFirst;
using veltran::CostUnitsPerBit;
constexpr unsigned NoCharacter = veltran::NoCharacterCost;

// Costs in bits of what the dictionary does not count. Punctuation and symbols (full-width
// letters and digits, box drawing, stars and arrows, numbers in circles) cost about what
// punctuation costs in Chinese text, all alike: both pages hold such rows, and a page of
// stars or of box drawing read in the other page gives other symbols, which must not weigh
// for either reading. The letters of other scripts (kana, Greek, Cyrillic, bopomofo, pinyin)
// are uncommon in a Chinese page, and are what the other page's frequent characters become.
// An ideograph the dictionary never uses, or a private-use one, is rarer than any it does.
constexpr double SymbolBits = 10;
constexpr double LetterBits = 16;
constexpr double RarestCountedBits = 24;
constexpr double UncountedIdeographBits = 26;
constexpr double PrivateUseBits = double{veltran::PrivateUseCost} / veltran::CostUnitsPerBit;
// A traditional form in a GB page: a page in that script, or a rare character.
constexpr double TraditionalInGbBits = 4;

std::vector<char32_t> CodePoints(const std::string& utf8) {
    std::vector<char32_t> out;
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(utf8.data(), at, length, c);
        if (c >= 0) {
            out.push_back(static_cast<char32_t>(c));
        }
    }
    return out;
}

std::string Utf8(char32_t c) {
    UChar units[2];
    int32_t unitCount = 0;
    U16_APPEND_UNSAFE(units, unitCount, static_cast<UChar32>(c));
    char out[8];
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8(out, sizeof out, &length, units, unitCount, &error);
    return std::string(out, U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
}

bool IsIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

struct Counts {
    std::map<char32_t, double> ofCharacter;
    double total = 0;
};

Counts ReadDictionary(const char* path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    Counts counts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        double frequency = 0;
        if (!(fields >> word >> frequency) || frequency <= 0) {
            continue;
        }
        for (const char32_t c : CodePoints(word)) {
            if (IsIdeograph(c)) {
                counts.ofCharacter[c] += frequency;
                counts.total += frequency;
            }
        }
    }
    if (counts.total == 0) {
        throw std::runtime_error(std::string("no words in ") + path);
    }
    return counts;
}

double Bits(char32_t c, const Counts& counts) {
    if (IsIdeograph(c)) {
        const auto found = counts.ofCharacter.find(c);
        if (found == counts.ofCharacter.end()) {
            return UncountedIdeographBits;
        }
        return std::min(RarestCountedBits, std::log2(counts.total / found->second));
    }
    if (c >= 0xE000 && c <= 0xF8FF) {
        return PrivateUseBits;
    }
    const bool fullWidth = c >= 0xFF00 && c <= 0xFFEF;
    return u_isalpha(static_cast<UChar32>(c)) && !fullWidth ? LetterBits : SymbolBits;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The character the pair decodes to alone, or nothing when it is no character of the page.
bool DecodePair(UConverter* converter, unsigned lead, unsigned trail, char32_t& c) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    UChar out[4];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(converter);
    const int32_t length = ucnv_toUChars(converter, out, 4, bytes, 2, &error);
    if (U_FAILURE(error) || length < 1 || length > 2) {
        return false;
    }
    UChar32 decoded = 0;
    int32_t at = 0;
    U16_NEXT(out, at, length, decoded);
    if (at != length || decoded == 0xFFFD || decoded == 0x1A || decoded < 0x80) {
        return false;
    }
    c = static_cast<char32_t>(decoded);
    return true;
}

char32_t Simplified(opencc_t converter, char32_t c) {
    const std::string in = Utf8(c);
    char* out = opencc_convert_utf8(converter, in.data(), in.size());
    if (out == nullptr) {
        return c;
    }
    const std::vector<char32_t> mapped = CodePoints(out);
    opencc_convert_utf8_free(out);
    return mapped.size() == 1 ? mapped[0] : c;
}

enum class Script { Simplified, Traditional };

std::vector<unsigned> PageCosts(const char* icuName, Script script, const Counts& counts,
                                opencc_t toSimplified) {
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(icuName, &error));
    if (U_FAILURE(error)) {
        throw std::runtime_error(std::string("no ICU converter ") + icuName);
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    std::vector<unsigned> costs;
    for (unsigned lead = LeadFirst; lead <= LeadLast; ++lead) {
        for (unsigned trail = TrailFirst; trail < TrailFirst + TrailCount; ++trail) {
            char32_t c = 0;
            if (!DecodePair(converter.get(), lead, trail, c)) {
                costs.push_back(NoCharacter);
                continue;
            }
            const char32_t simplified = Simplified(toSimplified, c);
            const double bits =
                script == Script::Traditional
                    ? Bits(simplified, counts)
                    : std::min(Bits(c, counts), Bits(simplified, counts) + TraditionalInGbBits);
            const double units = std::round(bits * CostUnitsPerBit);
            costs.push_back(static_cast<unsigned>(std::min(units, double{NoCharacter - 1})));
        }
    }
    return costs;
}

void WriteTable(std::ostream& out, const char* name, const std::vector<unsigned>& costs) {
    out << "const std::uint8_t " << name << "[" << costs.size() << "] = {";
    for (size_t i = 0; i < costs.size(); ++i) {
        out << (i % 24 == 0 ? "\n    " : " ") << costs[i] << ",";
    }
    out << "\n};\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_character_costs DICTIONARY T2S_CONFIG OUTPUT\n";
        return 2;
    }
    try {
        const Counts counts = ReadDictionary(argv[1]);
        const opencc_t toSimplified = opencc_open(argv[2]);
        if (toSimplified == reinterpret_cast<opencc_t>(-1)) {
            throw std::runtime_error(std::string("cannot open ") + argv[2]);
        }
        const std::vector<unsigned> gb =
            PageCosts("windows-936-2000", Script::Simplified, counts, toSimplified);
        const std::vector<unsigned> big5 =
            PageCosts("windows-950-2000", Script::Traditional, counts, toSimplified);
        opencc_close(toSimplified);
        std::ostringstream text;
        text << "// Made by make_character_costs from " << argv[1] << "; do not edit.\n"
             << "#include \"CharacterCosts.h\"\n\nnamespace veltran {\n\n";
        WriteTable(text, "GbCharacterCosts", gb);
        WriteTable(text, "Big5CharacterCosts", big5);
        text << "\n} // namespace veltran\n";
        std::ofstream out(argv[3]);
        out << text.str();
        if (!out.flush()) {
            throw std::runtime_error(std::string("cannot write ") + argv[3]);
        }
    } catch (const std::exception& e) {
        std::cerr << "make_character_costs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
