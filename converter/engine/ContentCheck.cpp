#include "ContentCheck.h"

#include "FileLoading.h"
#include "PageCodec.h"
#include "Transcode.h"
#include "Utf8Codec.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace veltran {
namespace {

struct Utf8Shape {
    bool valid = true;
    bool multiByte = false; // at least one sequence of two bytes or more
};

Utf8Shape ShapeAsUtf8(std::string_view content) {
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    Utf8Shape shape;
    size_t i = 0;
    char32_t c = 0;
    while (i < n) {
        if (in[i] < 0x80) {
            SkipAscii(in, n, i);
            continue;
        }
        if (!Utf8Next(in, n, i, c)) {
            shape.valid = false;
            return shape;
        }
        shape.multiByte = true;
    }
    return shape;
}

bool UserDefinedShareFits(const PageCounts& counts) {
    return counts.userDefined < UserDefinedCountLimit ||
           counts.userDefined * UserDefinedShareLimit <= counts.doubleByte;
}

FailureReason NotOfPage(EncodingId source) {
    return source == EncBig5 ? FailureReason::NotBig5 : FailureReason::NotGb2312;
}

bool FitsCodePage(std::string_view content, CodePage page) {
    const PageCodec& codec = CodePageCodec(page, ScriptStep::Unchanged);
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    PageCounts counts;
    size_t i = 0;
    char32_t c = 0;
    while (i < n) {
        const size_t start = i;
        if (!codec.Next(in, n, i, c)) {
            return false;
        }
        if (i - start == 2) {
            ++counts.doubleByte;
        }
        if (IsUserDefined(c)) {
            ++counts.userDefined;
        }
    }
    return UserDefinedShareFits(counts);
}

// ICU's detector decides by the double-byte characters alone: markup and other ASCII give
// it nothing, yet cost as much per byte. So it sees only the characters of two bytes, and
// only as many as make it sure (a few pages' worth of text), which keeps the check far
// cheaper than the conversion itself.
constexpr size_t DetectionSampleBytes = 4 * 1024;
constexpr int32_t DetectionConfidence = 50;

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

bool IsDoubleByteCharset(std::string_view name) {
    return name == "GB18030" || name == "Big5" || name == "EUC-JP" || name == "EUC-KR" ||
           name == "Shift_JIS";
}

// The content's double-byte characters side by side, up to the sample's size. The content
// is known to decode in the page, so the pairs are whole.
std::string DoubleByteSample(std::string_view content, CodePage page) {
    const PageCodec& codec = CodePageCodec(page, ScriptStep::Unchanged);
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    std::string sample;
    size_t i = 0;
    char32_t c = 0;
    while (i < n && sample.size() < DetectionSampleBytes) {
        SkipAscii(in, n, i);
        const size_t start = i;
        if (i >= n || !codec.Next(in, n, i, c)) {
            break;
        }
        if (i - start == 2) {
            sample.append(content.substr(start, 2));
        }
    }
    return sample;
}

// True when ICU's charset detection is sure of another double-byte encoding than the one
// named (BIG5 text named GB, or the other way round, or EUC-KR/EUC-JP text). Both code
// pages take most such bytes, so only the character statistics tell them apart. Short
// texts give no confident answer and pass.
bool DetectedAsAnotherEncoding(std::string_view sample, std::string_view named) {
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

// What a code page's content must also pass once its bytes are known to decode.
FailureReason CheckPageStatistics(std::string_view content, EncodingId source, bool shareFits) {
    const bool big5 = source == EncBig5;
    if (!shareFits) {
        return NotOfPage(source);
    }
    const std::string sample =
        DoubleByteSample(content, big5 ? CodePage::Big5950 : CodePage::Gbk936);
    if (!sample.empty() && DetectedAsAnotherEncoding(sample, big5 ? "Big5" : "GB18030")) {
        return NotOfPage(source);
    }
    return FailureReason::None;
}

} // namespace

FailureReason CheckContent(std::string_view content, EncodingId source) {
    if (std::memchr(content.data(), '\0', content.size()) != nullptr) {
        return FailureReason::BinaryFile;
    }
    const bool marked = HasUtf8Bom(content);
    if (marked || source == EncUtf8) {
        return ShapeAsUtf8(marked ? content.substr(Utf8Bom.size()) : content).valid
                   ? FailureReason::None
                   : FailureReason::NotUtf8;
    }
    const Utf8Shape shape = ShapeAsUtf8(content);
    if (shape.valid && shape.multiByte) {
        return FailureReason::AlreadyUtf8;
    }
    return CheckPageStatistics(
        content, source,
        FitsCodePage(content, source == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936));
}

FailureReason CheckTranscodedContent(std::string_view content, EncodingId source,
                                     const PageCounts& counts) {
    if (std::memchr(content.data(), '\0', content.size()) != nullptr) {
        return FailureReason::BinaryFile;
    }
    // The pass found every byte part of a character: UTF-8 is valid, a page's bytes decode.
    if (HasUtf8Bom(content) || source == EncUtf8) {
        return FailureReason::None;
    }
    const Utf8Shape shape = ShapeAsUtf8(content);
    if (shape.valid && shape.multiByte) {
        return FailureReason::AlreadyUtf8;
    }
    return CheckPageStatistics(content, source, UserDefinedShareFits(counts));
}

} // namespace veltran
