#pragma once

#include "ContentCodec.h"
#include "ConversionResult.h"
#include "DoubleByteSample.h"
#include "Encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

// Whether content is what its source encoding says, before a conversion replaces it: the
// guard against converting a page twice, a page in another encoding, or a binary file.
namespace veltran {

/**
 * Characters of the code pages' user-defined areas may make up at most this share of a
 * GB or BIG5 file's double-byte characters (1 in UserDefinedShareLimit), once there are
 * UserDefinedCountLimit of them: real pages use a few for custom glyphs, while a file in
 * another double-byte encoding read through the table lands there steadily.
 */
inline constexpr std::size_t UserDefinedShareLimit = 50;
inline constexpr std::size_t UserDefinedCountLimit = 3;

/**
 * None when the content fits the source and is not in the target already. A file with the
 * UTF-8 mark bound from EncGb or EncBig5 to EncUtf8 is in the target (AlreadyUtf8). Then:
 * no NUL byte (BinaryFile); with the mark, or for the source EncUtf8, valid UTF-8 (NotUtf8);
 * for EncGb and EncBig5 not valid UTF-8 with a multi-byte sequence (AlreadyUtf8), every
 * byte part of a character of the code page, not too many characters of its user-defined
 * area, and its double-byte characters those of Chinese text in this code page rather than
 * the other, a single-byte code page's letters or another double-byte encoding
 * (DoubleByteSample.h) (NotGb2312, NotBig5).
 */
FailureReason CheckContent(std::string_view content, EncodingId source, EncodingId target);

/**
 * Whether Force converts content the check gave this reason: a judgement of what encoding
 * the bytes are in, yes; content already in UTF-8 (or marked) bound from GB or BIG5, never,
 * for a second conversion would garble a page that is right.
 */
bool ForceOverrides(FailureReason reason);

/**
 * CheckContent for content that TranscodeContent took whole from this source, given what
 * it counted: the same answer without walking the content's characters once more.
 */
FailureReason CheckTranscodedContent(std::string_view content, EncodingId source, EncodingId target,
                                     const PageCounts& counts);

/**
 * CheckTranscodedContent over content that TranscodeContent took in consecutive pieces: each
 * piece begins where a character of the source begins, the mark (if any) in the first.
 * The verdict is the one the whole content would get.
 */
class TranscodedContentCheck {
  public:
    TranscodedContentCheck(EncodingId source, EncodingId target, bool marked)
        : source_(source), target_(target), marked_(marked) {}
    void Add(std::string_view piece);
    FailureReason Verdict(const PageCounts& counts) const;

  private:
    void AddToUtf8Shape(std::string_view piece);

    EncodingId source_;
    EncodingId target_;
    bool marked_;
    bool binary_ = false;
    bool utf8Valid_ = true;
    bool utf8MultiByte_ = false;
    std::string utf8Carry_;   // a UTF-8 sequence cut by the last piece's end
    DoubleByteSample sample_; // double-byte characters for the judges of the code page
    std::string head_;        // the content's start, for ICU's single-byte detection
    static constexpr size_t HeadBytes = 8 * 1024;
};

/**
 * How many of the bytes form whole UTF-8 sequences, cutting before the last sequence when
 * it may continue past the end: where a piece of UTF-8 may end without cutting a character.
 */
size_t Utf8CompletePrefix(std::string_view bytes);

} // namespace veltran
