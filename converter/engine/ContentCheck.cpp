#include "ContentCheck.h"

#include "DoubleByteSample.h"
#include "FileLoading.h"
#include "PageCodec.h"
#include "Transcode.h"
#include "Utf8Codec.h"

#include <cstring>
#include <optional>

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

CodePage PageOf(EncodingId source) {
    return source == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936;
}

// The double-byte and user-defined characters of content that decodes in the page, as the
// conversion's single pass counts them; nullopt when a byte is part of no character.
std::optional<PageCounts> CountPage(std::string_view content, CodePage page) {
    const PageCodec& codec = CodePageCodec(page, ScriptStep::Unchanged);
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    PageCounts counts;
    size_t i = 0;
    char32_t c = 0;
    while (i < n) {
        const size_t start = i;
        if (!codec.Next(in, n, i, c)) {
            return std::nullopt;
        }
        if (i - start == 2) {
            ++counts.doubleByte;
        }
        if (IsUserDefined(c)) {
            ++counts.userDefined;
        }
    }
    return counts;
}

// Whether the sample is not Chinese text in the source's code page. Single-byte letters
// and the other code page's text are told by how common the characters are each way.
// Chinese text in the page is told at once by the layout of its bytes or by its common
// characters (lists of names, which ICU takes for Korean, among them); anything else goes
// to ICU's charset detection, which runs every recognizer it has and costs more than the
// rest of an ordinary page's check.
bool SampleNotOfPage(const DoubleByteSample& sample, std::string_view head, EncodingId source) {
    if (sample.Size() == 0) {
        return false;
    }
    if (SingleByteLetters(sample, source) || OtherCodePageLikelier(sample, source)) {
        return true;
    }
    if (MaybeSingleByteLetters(sample, source) && DetectedAsSingleByte(head)) {
        return true;
    }
    return !PlainChineseOfPage(sample.Pairs(), source) && !CommonChineseOfPage(sample, source) &&
           DetectedAsAnotherEncoding(sample.Pairs(), source);
}

// A file with the mark bound from GB or BIG5 to UTF-8: a run over files already converted.
bool MarkedInTarget(bool marked, EncodingId source, EncodingId target) {
    return marked && source != EncUtf8 && target == EncUtf8;
}

// The length of the UTF-8 sequence its first byte announces; 0 for a byte that starts none.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

} // namespace

FailureReason CheckContent(std::string_view content, EncodingId source, EncodingId target) {
    const bool binary = std::memchr(content.data(), '\0', content.size()) != nullptr;
    const bool marked = HasUtf8Bom(content);
    if (MarkedInTarget(marked, source, target)) {
        return FailureReason::AlreadyUtf8;
    }
    if (marked || source == EncUtf8) {
        if (binary) {
            return FailureReason::BinaryFile;
        }
        return ShapeAsUtf8(marked ? content.substr(Utf8Bom.size()) : content).valid
                   ? FailureReason::None
                   : FailureReason::NotUtf8;
    }
    // Content the page decodes gets the verdict the conversion's pass would give it.
    if (const std::optional<PageCounts> counts = CountPage(content, PageOf(source))) {
        return CheckTranscodedContent(content, source, target, *counts);
    }
    const Utf8Shape shape = ShapeAsUtf8(content);
    if (shape.valid && shape.multiByte) {
        return FailureReason::AlreadyUtf8;
    }
    return binary ? FailureReason::BinaryFile : NotOfPage(source);
}

bool ForceOverrides(FailureReason reason) {
    return reason != FailureReason::AlreadyUtf8;
}

FailureReason CheckTranscodedContent(std::string_view content, EncodingId source, EncodingId target,
                                     const PageCounts& counts) {
    TranscodedContentCheck check(source, target, HasUtf8Bom(content));
    check.Add(content);
    return check.Verdict(counts);
}

size_t Utf8CompletePrefix(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t start = bytes.size();
    // A sequence has at most three bytes after its first.
    while (start > 0 && bytes.size() - start < 4 && (in[start - 1] & 0xC0) == 0x80) {
        --start;
    }
    // The last sequence goes to the next piece, complete or not; bytes that start none
    // are malformed wherever the cut falls.
    return start > 0 && in[start - 1] >= 0xC0 ? start - 1 : bytes.size();
}

void TranscodedContentCheck::Add(std::string_view piece) {
    if (!binary_ && std::memchr(piece.data(), '\0', piece.size()) != nullptr) {
        binary_ = true;
    }
    if (marked_ || source_ == EncUtf8) {
        return;
    }
    sample_.Add(piece);
    if (head_.size() < HeadBytes) {
        head_.append(piece.substr(0, HeadBytes - head_.size()));
    }
    AddToUtf8Shape(piece);
}

void TranscodedContentCheck::AddToUtf8Shape(std::string_view piece) {
    if (!utf8Valid_) {
        return;
    }
    if (!utf8Carry_.empty()) {
        // The sequence cut by the last piece's end, completed from this piece.
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8Carry_[0]));
        const size_t needed = length > utf8Carry_.size() ? length - utf8Carry_.size() : 0;
        if (length != 0 && piece.size() < needed) {
            utf8Carry_.append(piece);
            return;
        }
        utf8Carry_.append(piece.substr(0, needed));
        piece.remove_prefix(needed);
        const Utf8Shape shape = ShapeAsUtf8(utf8Carry_);
        utf8Carry_.clear();
        utf8Valid_ = length != 0 && shape.valid;
        utf8MultiByte_ = utf8MultiByte_ || shape.multiByte;
        if (!utf8Valid_) {
            return;
        }
    }
    const size_t complete = Utf8CompletePrefix(piece);
    const Utf8Shape shape = ShapeAsUtf8(piece.substr(0, complete));
    utf8Valid_ = shape.valid;
    utf8MultiByte_ = utf8MultiByte_ || shape.multiByte;
    utf8Carry_.assign(piece.substr(complete));
}

FailureReason TranscodedContentCheck::Verdict(const PageCounts& counts) const {
    if (MarkedInTarget(marked_, source_, target_)) {
        return FailureReason::AlreadyUtf8;
    }
    // Before the NUL byte: Force overrides that one, never this.
    if (!marked_ && source_ != EncUtf8) {
        // The last sequence waits for a piece that never came: it stands alone.
        const bool lastValid = utf8Carry_.empty() || ShapeAsUtf8(utf8Carry_).valid;
        if (utf8Valid_ && lastValid && (utf8MultiByte_ || !utf8Carry_.empty())) {
            return FailureReason::AlreadyUtf8;
        }
    }
    if (binary_) {
        return FailureReason::BinaryFile;
    }
    // The pass found every byte part of a character: UTF-8 is valid, a page's bytes decode.
    if (marked_ || source_ == EncUtf8) {
        return FailureReason::None;
    }
    if (!UserDefinedShareFits(counts)) {
        return NotOfPage(source_);
    }
    return SampleNotOfPage(sample_, head_, source_) ? NotOfPage(source_) : FailureReason::None;
}

} // namespace veltran
