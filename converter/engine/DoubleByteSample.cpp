#include "DoubleByteSample.h"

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

// How the sample's characters fall into the rows the screen weighs.
struct SampleRows {
    size_t outsideGb2312 = 0; // lead or trail byte below A1
    size_t kana = 0;          // lead A4 or A5
    size_t punctuation = 0;   // lead A1-A3
    size_t gbD0ToD7 = 0;      // lead D0-D7
    size_t gbLevel2 = 0;      // lead D8 and up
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
        rows.belowA1Lead += lead < 0xA1;
        rows.lowTrail += trail >= 0x40 && trail <= 0x7E;
        rows.frequentBig5 += lead >= 0xA4 && lead <= 0xC6;
    }
    return rows;
}

} // namespace

void AppendDoubleByteSample(std::string& sample, std::string_view content) {
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    sample.reserve(DetectionSampleBytes);
    size_t i = 0;
    while (sample.size() < DetectionSampleBytes) {
        SkipAscii(in, n, i);
        if (i >= n) {
            break;
        }
        if (in[i] >= 0x81 && in[i] <= 0xFE && n - i >= 2) {
            sample.append(content.data() + i, 2);
            i += 2;
        } else {
            ++i;
        }
    }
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

} // namespace veltran
