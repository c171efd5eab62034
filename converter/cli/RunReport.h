#pragma once

#include "ConversionResult.h"
#include "Encoding.h"
#include "FileConversion.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The lines the command line prints about a run.
namespace veltran::cli {

/** FILE:LINE:COLUMN: U+XXXX 'c' has no GB2312 form (BIG5 form for that target). */
std::string LostCharacterLine(const std::string& file, const LostCharacter& lost,
                              EncodingId target);

/** FILE:LINE:COLUMN: bytes 88 62 have no standard character (U+F325) */
std::string NonStandardLine(const std::string& file, const NonStandardCharacter& character);

/** FILE: 1 other name keeps the old content (hard links the conversion left behind). */
std::string OtherNamesLine(const std::string& file, std::uintmax_t otherNames);

/** FILE:LINE: charset OLD -> NEW, OLD "(none)" for a declaration added */
std::string RewriteLine(const std::string& file, const CharsetRewrite& rewrite);

/** FILE:LINE: still names NAME (not a declaration; check it) */
std::string StillNamedLine(const std::string& file, const CharsetMention& mention);

/** FILE:LINE: declares charset NAME, but the file is read as ENCODING */
std::string MismatchLine(const std::string& file, const CharsetMismatch& mismatch);

/**
 * With --dry-run: FILE: would convert / would leave unchanged / would skip: REASON /
 * would fail: REASON
 */
std::string DryRunLine(const std::string& file, FailureReason reason);

struct RunCounts {
    std::size_t converted = 0;
    std::size_t unchanged = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    std::size_t lostCharacters = 0;
    std::size_t filesLosingCharacters = 0;
    std::size_t nonStandardCharacters = 0;
};

/** "N characters without a GB2312 form" (BIG5 form for that target). */
std::string LostCountText(std::size_t count, EncodingId target);

/**
 * "converted N, unchanged N, skipped N, failed N", the lost characters and those without a
 * standard character, if any.
 */
std::string SummaryLine(const RunCounts& counts, EncodingId target, bool dryRun);

/** "GB2312", "BIG5" or "UTF-8", as the reports name an encoding. */
std::string EncodingReportName(EncodingId encoding);

} // namespace veltran::cli
