#pragma once

#include "CharsetDeclarations.h"
#include "ConversionResult.h"
#include "Encoding.h"
#include "FileStore.h"
#include "LostCharacters.h"
#include "RuleTable.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace veltran {

/** Files larger than this convert in slices of it when no rules apply (see SliceBytes). */
inline constexpr std::size_t DefaultSliceBytes = std::size_t{4} << 20;
/** The smallest slice: room for the mark and a few characters. */
inline constexpr std::size_t MinimumSliceBytes = 16;

/** How one file is converted. The caller hands over the rules it wants applied. */
struct ConversionOptions {
    EncodingId Source = EncGb;
    EncodingId Target = EncUtf8;
    bool KeepBackup = false; // the old content stays under name + ".bak"
    bool ApplyRules = false; // Rules are applied to the simplified text
    bool WriteMark = false;  // counts only for the target EncUtf8
    bool Force = false;      // converts content that does not look like the source encoding,
                             // but never content in UTF-8 from GB or BIG5 (ForceOverrides)
    RuleTable Rules{};
    // What the command line adds; the window sets FixCharset, Kind, ReportLoss and the phrase
    // mapping of them.
    bool Phrases = false; // map by phrase (PhraseMapping.h) instead of character by character
    bool TaiwanVocabulary = false;  // with Phrases, also Taiwan's words and back (软件, 軟體)
    bool FixCharset = false;        // the page's charset declarations name the target afterwards,
                                    // and a full document without one bound for UTF-8 without the
                                    // mark gets one (see DeclareUtf8)
    PageKind Kind = PageKind::Page; // with FixCharset: which declarations the file can hold
    bool ReportLoss = false;        // list in the report the characters that become "?", and
                                    // those the source gives no standard character for
    bool Strict = false;            // fail content that would lose a character, holds one without
                                    // a standard character, or declares another charset
                                    // (declarations are read only with FixCharset)
    bool DryRun = false;            // everything but the write: the result says what a run would do
    // Without rules, declarations or a dry run, a file larger than this is read, checked,
    // converted and written in slices of this size (by phrase, of whole lines), so that
    // memory stays small whatever the file's size.
    std::size_t SliceBytes = DefaultSliceBytes;
};

/** A declaration that names another charset than the content is read as. */
struct CharsetMismatch {
    size_t Line = 0;
    std::u16string Name;       // as the page writes it
    EncodingId ReadAs = EncGb; // the source, or EncUtf8 for content with the mark
};

/** What a conversion found in the text, for the command line's report. */
struct PageReport {
    std::vector<LostCharacter> Lost;               // with ReportLoss or Strict
    std::vector<NonStandardCharacter> NonStandard; // with ReportLoss or Strict
    std::vector<CharsetRewrite> Rewrites;          // with FixCharset
    std::vector<CharsetMismatch> Mismatches; // with FixCharset; a BOM makes the content UTF-8,
                                             // and a text of ASCII alone disagrees with none
    std::vector<CharsetMention> StillNamed;  // with FixCharset: left for a maintainer to check
    std::uintmax_t OtherNames = 0; // the file's other names (hard links), which a conversion
                                   // leaves with the old content
};

/**
 * Converts one file in place, refusing content that does not fit the source encoding
 * unless Force is set (see ConvertContent). On success the new content stands complete under the
 * file's own name (and the old content under name + ".bak" when KeepBackup is set). On
 * failure the file under its own name is exactly as it was, and the reason says why.
 * A path that is a symbolic link keeps the link: the file it points to is converted
 * and its backup goes beside that file. Shows nothing; throws nothing.
 */
ConversionResult ConvertFile(const std::filesystem::path& path, const ConversionOptions& options,
                             PageReport* report = nullptr) noexcept;

/**
 * ConvertFile up to the new content written beside the file (step 1 of FileStore.h), for
 * a caller that puts many files in place together with PutGroupInPlace. On failure the
 * file is as it was and nothing of the new content remains. Unchanged, with nothing
 * written, when the new content would be the file's bytes as they are. With DryRun
 * nothing is written and prepared stays empty: None says the file would be converted. The
 * report (if given) gets what the conversion found, also when it fails. Throws nothing.
 */
FailureReason PrepareConversion(const std::filesystem::path& path, const ConversionOptions& options,
                                PreparedReplacement& prepared,
                                PageReport* report = nullptr) noexcept;

/** The new content of a conversion, or the reason there is none (Output then empty). */
struct ConvertedContent {
    ConversionResult Result;
    Bytes Output;
    PageReport Report; // also when Result is a failure the report explains
};

/**
 * The bytes a file with this content holds after the conversion. The content must first
 * fit the source encoding and not be in the target already (CheckContent; Force overrides
 * what ForceOverrides says); otherwise the reason says how it does not. Then it is decoded by
 * the source (a file with the mark as UTF-8), rules applied when asked (they see the text in the
 * simplified script), and encoded for the target in its script: traditional for a BIG5 target
 * and for a BIG5 source with a UTF-8 target, else simplified. The page's own characters are left
 * as they are where they already fit: a BIG5 source to a traditional target keeps all of them, a
 * GB source those of GB2312. With Phrases the page's text is mapped by phrase instead. Characters
 * the target cannot hold become "?". Text read as UTF-8 and bound for BIG5 that holds no
 * character only the mapping brings into BIG5 is traditional already: every character is kept.
 * EmptyText when the text is empty and the target is EncGb or EncBig5. KeepBackup and DryRun
 * play no part. Throws nothing.
 */
ConvertedContent ConvertContent(std::string_view content,
                                const ConversionOptions& options) noexcept;

} // namespace veltran
