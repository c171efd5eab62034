#include "DoubleByteSample.h"

#include "CharacterCosts.h"
#include "Transcode.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace veltran {
namespace {

constexpr int32_t DetectionConfidence = 50;

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

bool IsSingleByteCharset(std::string_view name) {
    return name.starts_with("ISO-8859-") || name.starts_with("windows-125") || name == "KOI8-R";
}

bool IsDoubleByteCharset(std::string_view name) {
    return name == "GB18030" || name == "Big5" || name == "EUC-JP" || name == "EUC-KR" ||
           name == "Shift_JIS";
}

// The screen for plain Chinese text. ICU's detector scores each double-byte encoding by how
// many of its hundred most frequent characters the sample holds, so the screen passes only
// what lies far inside Chinese text's usual layout of rows, where the named page scores
// highest by a wide margin (at least 30 points over the best other encoding, where that
// one reaches 50, over the real and generated texts the shares were chosen on).

// Below this many characters the detector's scores swing with a few characters (real Chinese
// text of 150 characters is now and then taken for EUC-KR); it is cheap there anyway.
constexpr size_t PlainChineseMinCharacters = 256;

// GB: pairs outside GB2312's area (a byte below A1) are BIG5 trail bytes or Shift_JIS lead
// bytes; real GB pages hold a few GBK characters at most.
constexpr size_t GbOutsideShare = 64;
// GB: rows A4/A5 hold kana, the core of EUC-JP text and rare in Chinese.
constexpr size_t GbKanaShare = 64;
// GB: rows A1-A3 hold the full-width punctuation of Chinese prose (，。：); lists of names
// without it are where the detector's EUC-KR score comes close.
constexpr size_t GbPunctuationShare = 16;
// GB: rows D0-D7 end GB2312's frequent characters (在 D4DA, 一 D2BB, 这 D5E2, 中 D6D0), about
// a fifth of Chinese text, while EUC-KR puts Hangul in B0-C8 and JIS's frequent kanji end at
// CF.
constexpr size_t GbD0ToD7Share = 16;
// GB: rows D8 and up hold GB2312's rare characters (about 1% of Chinese text), but also
// JIS's second level and EUC-KR's hanja, which kanji text and Korean text with hanja fill.
constexpr size_t GbLevel2Share = 32;
// GB: JIS's second level spreads kanji over D0-F4, more beyond D7 than within, while Chinese
// text has several times more characters in D0-D7 than beyond.
constexpr size_t GbLevel2ToD0Ratio = 4;

// BIG5: lead bytes below A1 are Shift_JIS or the code page's user-defined area.
constexpr size_t Big5ForeignLeadShare = 64;
// BIG5: trail bytes 40-7E, about 40% of BIG5 text, occur in no EUC encoding and no GB2312
// text.
constexpr size_t Big5LowTrailShare = 5;
// BIG5: rows A4-C6 hold its 5,401 frequent characters, nearly all of Chinese text but for
// the punctuation and symbols in A1-A3.
constexpr size_t Big5FrequentPercent = 70;

// The frequency judges. Costs are in CostUnitsPerBit units of a bit (CharacterCosts.h).
// Rare: beyond the 4,000 or so most common characters, together under 1% of Chinese text.
constexpr unsigned RareCost = 18 * CostUnitsPerBit;
// Single-byte letters beside ASCII ones: at most one character in this many of the sample
// escapes the rule (an accented letter read with its neighbour may land on a common one).
constexpr size_t BesideLettersShare = 3;
// Greek and Cyrillic words are letters of the upper half only, with no ASCII letter beside
// them: from this many characters, rare ones on average tell them (real text, even of two
// or three characters, costs at most 13.4 bits a character over the corpus).
constexpr size_t RareOnAverageMin = 3;
// What ICU's single-byte detection is asked about: characters not common on average, at
// least this many, and nearly all of two bytes C0-FF (the letters of 1251, KOI8-R and
// ISO-8859-7, which read as Chinese characters of every frequency).
constexpr size_t UpperHalfMin = 4;
constexpr std::uint64_t NotCommonMeanCost = 14 * CostUnitsPerBit;
constexpr size_t UpperHalfShare = 4;

// The other code page is likelier when it reads the sample for this many bits less: 9 for
// one character, 3 less for each more, 2 from four on. Over the corpus, one real character
// reads at most 2.2 bits cheaper in the wrong page and two at most as cheap; from three on,
// real text reads at least 4.8 bits cheaper in its own page than in the other.
constexpr unsigned OtherPageMarginFirst = 12 * CostUnitsPerBit;
constexpr unsigned OtherPageMarginStep = 3 * CostUnitsPerBit;
constexpr unsigned OtherPageMarginLeast = 2 * CostUnitsPerBit;
// Chinese text, names, addresses and menus included, costs at most this many bits a
// character on average (13.3 the dearest of the corpus's pages of 5 characters and more,
// 14.3 in GBK's traditional forms). Korean text in Hangul read in code page 936 costs about
// as much, but its characters all fall in the rows of the Hangul (B0-C8), where Chinese text
// has at most two thirds of them; Japanese text holds kana (rows A4 and A5). Read in code
// page 950 they cost more, but no such rows tell them: the bar is lower.
constexpr std::uint64_t CommonChineseMeanCostGb = 15 * CostUnitsPerBit;
constexpr std::uint64_t CommonChineseMeanCostBig5 = 14 * CostUnitsPerBit;
constexpr size_t CommonChineseMinCharacters = 5;
constexpr size_t BeyondHangulRowsShare = 8;
constexpr size_t KanaShare = 16;

// How the sample's characters fall into the rows the screen weighs.
struct SampleRows {
    size_t outsideGb2312 = 0; // lead or trail byte below A1
    size_t kana = 0;          // lead A4 or A5
    size_t punctuation = 0;   // lead A1-A3
    size_t gbD0ToD7 = 0;      // lead D0-D7
    size_t gbLevel2 = 0;      // lead D8 and up
    size_t beyondHangul = 0;  // lead C9 and up
    size_t belowA1Lead = 0;   // lead below A1
    size_t lowTrail = 0;      // trail 40-7E
    size_t frequentBig5 = 0;  // lead A4-C6
};

SampleRows CountRows(std::string_view sample) {
    const auto* pair = reinterpret_cast<const unsigned char*>(sample.data());
    const auto* const end = pair + sample.size() / 2 * 2;
    SampleRows rows;
    for (; pair != end; pair += 2) {
        const unsigned lead = pair[0];
        const unsigned trail = pair[1];
        rows.outsideGb2312 += lead < 0xA1 || trail < 0xA1;
        rows.kana += lead == 0xA4 || lead == 0xA5;
        rows.punctuation += lead >= 0xA1 && lead <= 0xA3;
        rows.gbD0ToD7 += lead >= 0xD0 && lead <= 0xD7;
        rows.gbLevel2 += lead >= 0xD8;
        rows.beyondHangul += lead >= 0xC9;
        rows.belowA1Lead += lead < 0xA1;
        rows.lowTrail += trail >= 0x40 && trail <= 0x7E;
        rows.frequentBig5 += lead >= 0xA4 && lead <= 0xC6;
    }
    return rows;
}

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The sample read in one code page: the characters' costs added up (CharacterCosts.h).
struct Reading {
    std::uint64_t cost = 0;
    size_t rareBesideLetters = 0;
    // The same without the page's user-defined characters, custom glyphs of real pages.
    std::uint64_t definedCost = 0;
    size_t defined = 0;
};

Reading ReadIn(const DoubleByteSample& sample, EncodingId page) {
    const auto* pair = reinterpret_cast<const unsigned char*>(sample.Pairs().data());
    Reading reading;
    for (size_t i = 0; i < sample.Size(); ++i, pair += 2) {
        const unsigned cost = CharacterCost(page, pair[0], pair[1]);
        reading.cost += cost;
        reading.rareBesideLetters += cost >= RareCost && sample.BesideLetters(i);
        if (cost != PrivateUseCost) {
            reading.definedCost += cost;
            ++reading.defined;
        }
    }
    return reading;
}

EncodingId OtherPage(EncodingId source) {
    return source == EncBig5 ? EncGb : EncBig5;
}

} // namespace

void DoubleByteSample::Add(std::string_view content) {
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    if (n == 0) {
        return;
    }
    // The last piece's last character, followed by a letter.
    if (endsWithPair_ && IsAsciiLetter(in[0])) {
        besideLetters_.back() = 1;
    }
    endsWithPair_ = false;
    if (Full()) {
        return;
    }
    pairs_.reserve(DetectionSampleBytes);
    size_t i = 0;
    while (!Full()) {
        SkipAscii(in, n, i);
        if (i >= n) {
            break;
        }
        if (in[i] >= 0x81 && in[i] <= 0xFE && n - i >= 2) {
            const unsigned char before = i > 0 ? in[i - 1] : last_;
            const bool beside = IsAsciiLetter(before) || IsAsciiLetter(in[i + 1]) ||
                                (n - i > 2 && IsAsciiLetter(in[i + 2]));
            pairs_.append(content.data() + i, 2);
            besideLetters_.push_back(beside ? 1 : 0);
            i += 2;
            endsWithPair_ = i == n;
        } else {
            ++i;
        }
    }
    last_ = in[n - 1];
}

bool PlainChineseOfPage(std::string_view sample, EncodingId source) {
    const size_t n = sample.size() / 2;
    if (n < PlainChineseMinCharacters) {
        return false;
    }
    const SampleRows rows = CountRows(sample);
    if (source == EncBig5) {
        return rows.belowA1Lead * Big5ForeignLeadShare <= n &&
               rows.lowTrail * Big5LowTrailShare >= n &&
               rows.frequentBig5 * 100 >= n * Big5FrequentPercent;
    }
    return rows.outsideGb2312 * GbOutsideShare <= n && rows.kana * GbKanaShare <= n &&
           rows.punctuation * GbPunctuationShare >= n && rows.gbD0ToD7 * GbD0ToD7Share >= n &&
           rows.gbLevel2 * GbLevel2Share <= n && rows.gbLevel2 * GbLevel2ToD0Ratio <= rows.gbD0ToD7;
}

bool OtherCodePageLikelier(const DoubleByteSample& sample, EncodingId source) {
    const EncodingId other = OtherPage(source);
    const auto* pair = reinterpret_cast<const unsigned char*>(sample.Pairs().data());
    std::uint64_t ownCost = 0;
    std::uint64_t otherCost = 0;
    size_t n = 0;
    for (size_t i = 0; i < sample.Size(); ++i, pair += 2) {
        // The page's own glyphs are judged by their share (ContentCheck.h), not here.
        const unsigned own = CharacterCost(source, pair[0], pair[1]);
        if (own != PrivateUseCost) {
            ownCost += own;
            otherCost += CharacterCost(other, pair[0], pair[1]);
            ++n;
        }
    }
    const std::uint64_t stepped = n * OtherPageMarginStep;
    const std::uint64_t margin = stepped + OtherPageMarginLeast >= OtherPageMarginFirst
                                     ? OtherPageMarginLeast
                                     : OtherPageMarginFirst - stepped;
    return n > 0 && ownCost > otherCost + margin;
}

bool SingleByteLetters(const DoubleByteSample& sample, EncodingId source) {
    const size_t n = sample.Size();
    const Reading own = ReadIn(sample, source);
    return n > 0 &&
           (own.rareBesideLetters * BesideLettersShare >= n * (BesideLettersShare - 1) ||
            (own.defined >= RareOnAverageMin && own.definedCost >= own.defined * RareCost));
}

bool MaybeSingleByteLetters(const DoubleByteSample& sample, EncodingId source) {
    const size_t n = sample.Size();
    if (n < UpperHalfMin || ReadIn(sample, source).cost < n * NotCommonMeanCost) {
        return false;
    }
    const auto* pair = reinterpret_cast<const unsigned char*>(sample.Pairs().data());
    size_t upperHalf = 0;
    for (size_t i = 0; i < n; ++i, pair += 2) {
        upperHalf += pair[0] >= 0xC0 && pair[1] >= 0xC0;
    }
    return upperHalf * UpperHalfShare >= n * (UpperHalfShare - 1);
}

bool CommonChineseOfPage(const DoubleByteSample& sample, EncodingId source) {
    const size_t n = sample.Size();
    if (n < CommonChineseMinCharacters) {
        return false;
    }
    const std::uint64_t cost = ReadIn(sample, source).cost;
    if (source == EncBig5) {
        return cost <= n * CommonChineseMeanCostBig5;
    }
    if (cost > n * CommonChineseMeanCostGb) {
        return false;
    }
    const SampleRows rows = CountRows(sample.Pairs());
    return rows.beyondHangul * BeyondHangulRowsShare >= n && rows.kana * KanaShare <= n;
}

// Both code pages take most bytes of the other and of the EUC encodings, so only the
// characters' statistics tell them apart. Short texts give no confident answer and pass.
bool DetectedAsAnotherEncoding(std::string_view sample, EncodingId source) {
    const std::string_view named = source == EncBig5 ? "Big5" : "GB18030";
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&error));
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &error);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &error);
    if (U_FAILURE(error)) {
        return false;
    }
    int32_t namedConfidence = 0;
    int32_t otherConfidence = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view name = ucsdet_getName(matches[i], &error);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &error);
        if (name == named) {
            namedConfidence = std::max(namedConfidence, confidence);
        } else if (IsDoubleByteCharset(name)) {
            otherConfidence = std::max(otherConfidence, confidence);
        }
    }
    return U_SUCCESS(error) && otherConfidence >= DetectionConfidence &&
           otherConfidence > namedConfidence;
}

bool DetectedAsSingleByte(std::string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&error));
    // Markup's ASCII would drown the few letters.
    ucsdet_enableInputFilter(detector.get(), true);
    ucsdet_setText(detector.get(), text.data(), static_cast<int32_t>(text.size()), &error);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &error);
    if (U_FAILURE(error) || match == nullptr) {
        return false;
    }
    const std::string_view name = ucsdet_getName(match, &error);
    const int32_t confidence = ucsdet_getConfidence(match, &error);
    return U_SUCCESS(error) && confidence >= DetectionConfidence && IsSingleByteCharset(name);
}

} // namespace veltran
