#include "Corpus.h"

#include "WebPages.h"

#include <iconv.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

std::string Iconv(const char* to, const char* from, const std::string& bytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // The same large pages as the engine's own output buffer gets, so that both sides pay
    // the same for fresh memory and the ratio compares the conversions. Four bytes a byte is
    // the most any of the benchmarks' conversions needs (to UTF-32).
    const size_t room = bytes.size() * 4 + 16;
    std::string out;
    out.reserve(room);
    madvise(reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(out.data()) + 4095) &
                                    ~std::uintptr_t{4095}),
            out.capacity() > 4096 ? out.capacity() - 4096 : 0, MADV_HUGEPAGE);
    out.resize(room);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0) {
        return {};
    }
    out.resize(out.size() - outLeft);
    return out;
}

namespace {

Corpus Encode(const TwoScripts& text) {
    Corpus corpus;
    corpus.gb2312 = Iconv("GB2312", "UTF-8", text.simplified);
    corpus.big5 = Iconv("BIG5", "UTF-8", text.traditional);
    corpus.utf8Traditional = text.traditional;
    return corpus;
}

} // namespace

Corpus BuildPhraseCorpus(std::size_t minBytes) {
    std::vector<TwoScripts> pairs = ReadPhrasePairs();
    if (pairs.empty()) {
        return {};
    }
    // Paragraphs of a dozen phrases in web-page markup, in a new order on each pass.
    TwoScripts text;
    std::mt19937 random(20261212);
    while (text.simplified.size() < minBytes * 16 / 10) {
        std::shuffle(pairs.begin(), pairs.end(), random);
        for (size_t i = 0; i < pairs.size(); ++i) {
            const bool opens = i % 12 == 0;
            const bool closes = i % 12 == 11 || i + 1 == pairs.size();
            const char* separator = closes ? "。</p>\n" : "，";
            if (opens) {
                text.simplified += "<p>";
                text.traditional += "<p>";
            }
            text.simplified += pairs[i].simplified + separator;
            text.traditional += pairs[i].traditional + separator;
        }
    }
    return Encode(text);
}

Corpus BuildWebPageCorpus(std::size_t minBytes) {
    std::vector<TwoScripts> pairs = ReadPhrasePairs();
    if (pairs.empty()) {
        return {};
    }
    WebPageWriter writer(std::move(pairs), 20261212);
    TwoScripts text;
    // UTF-8 takes about 1.2 times GB2312's bytes on these pages.
    while (text.simplified.size() < minBytes * 12 / 10) {
        TwoScripts page = writer.Next();
        text.simplified += page.simplified;
        text.traditional += page.traditional;
    }
    return Encode(text);
}

bool CorpusReady(const Corpus& corpus) {
    return !corpus.gb2312.empty() && !corpus.big5.empty() && !corpus.utf8Traditional.empty();
}
