#pragma once

#include "ContentCodec.h"
#include "ConversionResult.h"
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
 * None when the content fits the source: no NUL byte (BinaryFile); with the UTF-8 mark,
 * or for the source EncUtf8, valid UTF-8 (NotUtf8); for EncGb and EncBig5 not valid UTF-8
 * with a multi-byte sequence (AlreadyUtf8), every byte part of a character of the code page,
 * not too many characters of its user-defined area, and not taken by ICU's charset
 * detection, with confidence, for another double-byte encoding (NotGb2312, NotBig5).
 */
FailureReason CheckContent(std::string_view content, EncodingId source);

/**
 * CheckContent for content that TranscodeContent took whole from this source, given what
 * it counted: the same answer without walking the content's characters once more.
 */
FailureReason CheckTranscodedContent(std::string_view content, EncodingId source,
                                     const PageCounts& counts);

/**
 * CheckTranscodedContent over content that TranscodeContent took in consecutive pieces: each
 * piece begins where a character of the source begins, the mark (if any) in the first.
 * The verdict is the one the whole content would get.
 */
class TranscodedContentCheck {
  public:
    TranscodedContentCheck(EncodingId source, bool marked) : source_(source), marked_(marked) {}
    void Add(std::string_view piece);
    FailureReason Verdict(const PageCounts& counts) const;

  private:
    void AddToUtf8Shape(std::string_view piece);

    EncodingId source_;
    bool marked_;
    bool binary_ = false;
    bool utf8Valid_ = true;
    bool utf8MultiByte_ = false;
    std::string utf8Carry_; // a UTF-8 sequence cut by the last piece's end
    std::string sample_;    // double-byte characters for the charset detection
};

/**
 * How many of the bytes form whole UTF-8 sequences, cutting before the last sequence when
 * it may continue past the end: where a piece of UTF-8 may end without cutting a character.
 */
size_t Utf8CompletePrefix(std::string_view bytes);

} // namespace veltran
