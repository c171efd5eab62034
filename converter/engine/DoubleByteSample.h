#pragma once

#include "Encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

// The double-byte characters of a GB or BIG5 file, side by side, and the judges of whether
// its text is Chinese text in that code page: how common its characters are read in this
// page and in the other (CharacterCosts.h), which also tells a single-byte code page's
// letters; a screen of the sample's bytes that passes plain Chinese text at once; and ICU's
// charset detection, for other double-byte encodings and single-byte text that only it tells.
namespace veltran {

// ICU's detector decides by the double-byte characters alone: markup and other ASCII give
// it nothing, yet cost as much per byte. So it sees only the characters of two bytes, and
// only as many as make it sure (a few pages' worth of text).
inline constexpr size_t DetectionSampleBytes = 4 * 1024;

/**
 * The double-byte characters of a GB or BIG5 file side by side, up to DetectionSampleBytes,
 * and for each whether it stands against ASCII letters (an ASCII letter before its first
 * byte, or its second byte one): where a single-byte code page's accented letters, read
 * two by two, land.
 */
class DoubleByteSample {
  public:
    /**
     * Takes the content's double-byte characters while there is room. Content that comes
     * in consecutive pieces is added piece by piece, each beginning where a character
     * begins. The content must decode in code page 936 or 950 (whose characters of two
     * bytes are exactly those that begin with a byte 81-FE).
     */
    void Add(std::string_view content);

    bool Full() const { return pairs_.size() >= DetectionSampleBytes; }
    /** The characters' bytes, two by two. */
    std::string_view Pairs() const { return pairs_; }
    std::size_t Size() const { return pairs_.size() / 2; }
    bool BesideLetters(std::size_t pair) const { return besideLetters_[pair] != 0; }

  private:
    std::string pairs_;
    std::string besideLetters_; // one 0 or 1 for each pair
    unsigned char last_ = 0;    // the last byte added, before the next piece's first
    bool endsWithPair_ = false; // the last pair's byte after it is the next piece's first
};

/**
 * True only when the sample's bytes alone show Chinese text in the source's code page
 * (EncGb or EncBig5): enough characters, laid out in the page's rows as Chinese text lays
 * them and as no other double-byte encoding's text does. False says nothing either way.
 */
bool PlainChineseOfPage(std::string_view sample, EncodingId source);

/**
 * True when the sample's characters, each as common as Chinese text has it, are far likelier
 * read in the other code page than in the source's (EncGb or EncBig5): real text uses
 * common characters, while the other page's bytes read in this one give rare ones.
 */
bool OtherCodePageLikelier(const DoubleByteSample& sample, EncodingId source);

/**
 * True when the sample's characters, read in the source's code page, are the letters of a
 * single-byte code page (Latin-1, Windows-1252, 1251, KOI8-R, ISO-8859-7) taken two by two:
 * nearly all rare (or user-defined) and standing against ASCII letters (one such character
 * is enough), or, from three on, rare on average.
 */
bool SingleByteLetters(const DoubleByteSample& sample, EncodingId source);

/**
 * True when the sample may be the letters of a single-byte code page that no rare
 * character gives away (Cyrillic words of even length): its characters not common on
 * average and nearly all of two bytes C0-FF. DetectedAsSingleByte then decides.
 */
bool MaybeSingleByteLetters(const DoubleByteSample& sample, EncodingId source);

/**
 * True when ICU's charset detection is sure that the text (the start of the file) is in a
 * single-byte code page: ISO-8859-*, windows-125*, KOI8-R.
 */
bool DetectedAsSingleByte(std::string_view text);

/**
 * True when the sample's characters, read in the source's code page, are on average as
 * common as in Chinese text, names, addresses and menus included, and more common than
 * any other double-byte encoding's text read in the page gives them. False says nothing
 * either way.
 */
bool CommonChineseOfPage(const DoubleByteSample& sample, EncodingId source);

/**
 * True when ICU's charset detection is sure, over the sample, of another double-byte
 * encoding than the source's code page (GB18030 for EncGb, Big5 for EncBig5).
 */
bool DetectedAsAnotherEncoding(std::string_view sample, EncodingId source);

} // namespace veltran
