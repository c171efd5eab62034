/*
 * Builds matching simplified and traditional Chinese test text from OpenCC's phrase dictionary.
 * Phrase pairs that both GB2312 and BIG5 can hold are shuffled into paragraphs until the text is
 * large enough. The result is then encoded with iconv, with the traditional UTF-8 kept as well.
 */
#include "Corpus.h"

#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

std::string Iconv(const char* to, const char* from, const std::string& bytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // Output room is twice the input plus 16 bytes, filled by one iconv call, and only the written
    // part is kept; empty input also gives an empty result.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // inLeft above zero means iconv stopped before the end of the input.
    if (result == static_cast<size_t>(-1) || inLeft != 0) {
        return {};
    }
    out.resize(out.size() - outLeft);
    return out;
}

namespace {

struct PhrasePair {
    std::string simplified;
    std::string traditional;
};

// Pairs whose simplified side is GB2312 and whose traditional side is BIG5, so that
// both corpora hold the same text and iconv accepts every byte.
std::vector<PhrasePair> ReadPhrasePairs() {
    std::vector<PhrasePair> pairs;
    std::FILE* file = std::fopen(BENCH_OPENCC_DATA_DIR "/STPhrases.ocd2", "rb");
    if (!file) {
        return pairs;
    }
    const auto dictionary = opencc::MarisaDict::NewFromFile(file);
    std::fclose(file);
    // A key is the simplified phrase and its default value the traditional one; the pair is kept
    // only when both sides encode.
    for (const auto& entry : *dictionary->GetLexicon()) {
        PhrasePair pair{entry->Key(), entry->GetDefault()};
        if (!Iconv("GB2312", "UTF-8", pair.simplified).empty() &&
            !Iconv("BIG5", "UTF-8", pair.traditional).empty()) {
            pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

} // namespace

Corpus BuildCorpus(std::size_t minBytes) {
    std::vector<PhrasePair> pairs = ReadPhrasePairs();
    if (pairs.empty()) {
        return {};
    }
    // Paragraphs of a dozen phrases in web-page markup, in a new order on each pass.
    std::string simplified;
    std::string traditional;
    // A fixed seed gives the same corpus on every run.
    std::mt19937 random(20261212);
    // Grows by whole passes until the UTF-8 simplified text reaches 1.6 times minBytes, e.g.
    // 1,600,000 bytes for 1,000,000; each pass reshuffles the previous order.
    while (simplified.size() < minBytes * 16 / 10) {
        std::shuffle(pairs.begin(), pairs.end(), random);
        for (size_t i = 0; i < pairs.size(); ++i) {
            const bool opens = i % 12 == 0;
            // With 30 pairs, paragraphs hold 12, 12 and 6 phrases, the last one closed early.
            const bool closes = i % 12 == 11 || i + 1 == pairs.size();
            const char* separator = closes ? "。</p>\n" : "，";
            if (opens) {
                simplified += "<p>";
                traditional += "<p>";
            }
            simplified += pairs[i].simplified + separator;
            traditional += pairs[i].traditional + separator;
        }
    }
    Corpus corpus;
    corpus.gb2312 = Iconv("GB2312", "UTF-8", simplified);
    // big5 is encoded before the traditional text is moved out below.
    corpus.big5 = Iconv("BIG5", "UTF-8", traditional);
    corpus.utf8Traditional = std::move(traditional);
    return corpus;
}
