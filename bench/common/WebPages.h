#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

// Web pages as Chinese sites serve them: mostly ASCII markup (head, scripts, navigation,
// links) with Chinese text between, built from OpenCC's phrase pairs.

/** The same text in both scripts, as UTF-8. */
struct TwoScripts {
    std::string simplified;
    std::string traditional;
};

/**
 * OpenCC's phrase pairs whose simplified side GB2312 holds and whose traditional side
 * BIG5 holds, so that both scripts encode without a loss; empty when the dictionary
 * cannot be read.
 */
std::vector<TwoScripts> ReadPhrasePairs();

class WebPageWriter {
  public:
    /** pairs must not be empty; the same seed gives the same pages. */
    WebPageWriter(std::vector<TwoScripts> pairs, unsigned seed);

    /** The next page, about 4 to 10 KB in GB2312 (6.6 KB on average), in both scripts with the same
     * markup. */
    TwoScripts Next();

  private:
    void Both(const std::string& markup);
    void Phrase();
    void Phrases(int count, const char* separator);
    size_t Pick(size_t count);

    std::vector<TwoScripts> pairs_;
    std::mt19937 random_;
    TwoScripts page_;
    unsigned pageNumber_ = 0;
};
