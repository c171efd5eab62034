#pragma once

#include "Encoding.h"
#include "ScriptMapping.h"

#include <optional>
#include <string>
#include <string_view>

// File content to text and back by encoding, with a script mapping folded into the
// same pass so that large files are walked as few times as possible.
namespace veltran {

/** With the mark UTF-8 (mark dropped); else UTF-8, code page 950 or 936 by the source. */
std::u16string DecodeContent(std::string_view content, EncodingId source, ScriptStep step);

/** UTF-8 without mark, code page 950 or 936 by the target. */
Bytes EncodeContent(std::u16string_view text, EncodingId target, ScriptStep step);

/** What a pass over content in a code page saw, for the content check. */
struct PageCounts {
    size_t doubleByte = 0;  // characters of two bytes
    size_t userDefined = 0; // characters of the page's user-defined area
};

/**
 * Content straight to the target's bytes (no mark), each character mapped on the way:
 * what EncodeContent(DecodeContent(...)) gives, in one pass and without the text in
 * between. nullopt when the content holds bytes that form no character in the source.
 * For a code-page source without the mark, counts (if given) gets what the pass saw.
 */
std::optional<Bytes> TranscodeContent(std::string_view content, EncodingId source,
                                      EncodingId target, ScriptStep step,
                                      PageCounts* counts = nullptr);

/**
 * TranscodeContent for a piece of a longer content, without the mark: read as UTF-8 when
 * the content was marked, else by the source. The piece must begin and end where
 * characters do; counts (if given) adds what the pass saw.
 */
std::optional<Bytes> TranscodePiece(std::string_view piece, EncodingId source, bool marked,
                                    EncodingId target, ScriptStep step,
                                    PageCounts* counts = nullptr);

/**
 * DecodeContent (no step) for a piece of a longer content as TranscodePiece reads it: nullopt
 * when it holds bytes that form no character, where DecodeContent would substitute them.
 * counts (if given) adds what the pass saw.
 */
std::optional<std::u16string> DecodePiece(std::string_view piece, EncodingId source, bool marked,
                                          PageCounts* counts = nullptr);

} // namespace veltran
