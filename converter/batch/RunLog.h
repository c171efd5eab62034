#pragma once

#include "ConversionResult.h"
#include "Encoding.h"
#include "FileConversion.h"
#include "LostCharacters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// The records of the run log. Each line ends in CR LF except the last of a
// closing record, which gets its line end when the log is written.
namespace veltran {

/** "GB", "BIG5" or "UTF-8". */
std::u16string EncodingLogName(EncodingId encoding);
/** The number in decimal digits. */
std::u16string DecimalText(std::uintmax_t number);
/** A character as a line can show it: controls, lone surrogates and non-characters as U+FFFD. */
std::u16string PrintableCharacter(char32_t c);

std::u16string StartRecord(std::u16string_view now, EncodingId source, EncodingId target,
                           std::u16string_view mapping = {});
/** The failure line, then a line with the reason, so that the failure line stays as it was. */
std::u16string FailureRecord(std::u16string_view path, FailureReason reason);

/** A file left as it was on purpose, and why, in the same shape as a failure. */
std::u16string SkipRecord(std::u16string_view path, FailureReason reason);
/**
 * One character written as "?", placed as the command line places it:
 * "PATH:LINE:COLUMN: U+XXXX 'c' 没有 BIG5 编码".
 */
std::u16string LostCharacterRecord(std::u16string_view path, const LostCharacter& lost,
                                   EncodingId target);
/** A folder whose files could not all be listed, then a line with the reason. */
std::u16string UnreadableFolderRecord(std::u16string_view folder, std::error_code error);

/** The reason as the log gives it to the user. */
std::u16string ReasonLogText(FailureReason reason);
/** A converted file whose other names (hard links) still hold the old content. */
std::u16string OtherNamesRecord(std::u16string_view path, std::uintmax_t otherNames);
/** How many files kept their bytes, which would not change; it goes before the finish record. */
std::u16string UnchangedRecord(std::size_t count);
/**
 * For a converted file, what became of its charset: "FILE:LINE: charset OLD -> NEW" for
 * each declaration rewritten (OLD "(none)" for one added), then "FILE:LINE: still names
 * NAME (not a declaration; check it)" for each name left in its server code. Empty when
 * there is nothing to say.
 */
std::u16string CharsetRecord(std::u16string_view path, const PageReport& report);

std::u16string StopRecord(std::u16string_view path, std::u16string_view now);
std::u16string FinishRecord(std::u16string_view now);

} // namespace veltran
