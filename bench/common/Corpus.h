#pragma once

#include <cstddef>
#include <string>

// Chinese text for the benchmarks, made from the phrase pairs of OpenCC's dictionary: the
// same text in simplified script (GB2312) and in traditional script (BIG5 and UTF-8).
struct Corpus {
    std::string gb2312;          // simplified text, GB2312
    std::string big5;            // traditional text, BIG5
    std::string utf8Traditional; // the BIG5 text as UTF-8
};

/** Paragraphs of phrases with little markup, at least minBytes of GB2312. */
Corpus BuildPhraseCorpus(std::size_t minBytes);

/** Web pages one after another (WebPages.h), at least minBytes of GB2312. */
Corpus BuildWebPageCorpus(std::size_t minBytes);

/** False when the dictionary could not be read: the builders then give empty strings. */
bool CorpusReady(const Corpus& corpus);

/** Converts with iconv in one call; empty when iconv refuses a byte. */
std::string Iconv(const char* to, const char* from, const std::string& bytes);
