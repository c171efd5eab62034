#pragma once

#include "Encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

// The double-byte characters of a GB or BIG5 file, side by side, and the two judges of
// whether its text is in that code page rather than another double-byte encoding: a screen
// of the sample's bytes that passes plain Chinese text at once, and ICU's charset detection.
namespace veltran {

// ICU's detector decides by the double-byte characters alone: markup and other ASCII give
// it nothing, yet cost as much per byte. So it sees only the characters of two bytes, and
// only as many as make it sure (a few pages' worth of text).
inline constexpr size_t DetectionSampleBytes = 4 * 1024;

/**
 * Appends the content's double-byte characters, up to DetectionSampleBytes in all. The
 * content must decode in code page 936 or 950 (whose characters of two bytes are exactly
 * those that begin with a byte 81-FE).
 */
void AppendDoubleByteSample(std::string& sample, std::string_view content);

/**
 * True only when the sample's bytes alone show Chinese text in the source's code page
 * (EncGb or EncBig5): enough characters, laid out in the page's rows as Chinese text lays
 * them and as no other double-byte encoding's text does. False says nothing either way.
 */
bool PlainChineseOfPage(std::string_view sample, EncodingId source);

/**
 * True when ICU's charset detection is sure, over the sample, of another double-byte
 * encoding than the source's code page (GB18030 for EncGb, Big5 for EncBig5).
 */
bool DetectedAsAnotherEncoding(std::string_view sample, EncodingId source);

} // namespace veltran
