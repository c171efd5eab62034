#pragma once

#include <cstddef>
#include <string>

// Chinese text for the benchmark, made from the phrase pairs of OpenCC's dictionary:
// paragraphs of simplified phrases and the same paragraphs in traditional script.
struct Corpus {
    std::string gb2312;          // simplified text, GB2312
    std::string big5;            // traditional text, BIG5
    std::string utf8Traditional; // the BIG5 text as UTF-8
};

/** At least minBytes in each encoding; empty strings when the dictionary cannot be read. */
Corpus BuildCorpus(std::size_t minBytes);

/** Converts with iconv in one call; empty when iconv refuses a byte. */
std::string Iconv(const char* to, const char* from, const std::string& bytes);
