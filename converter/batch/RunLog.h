#pragma once

#include "ConversionResult.h"
#include "Encoding.h"

#include <string>
#include <string_view>

// The records of the run log. Each line ends in CR LF except the last of a
// closing record, which gets its line end when the log is written.
namespace veltran {

/** "GB", "BIG5" or "UTF-8". */
std::u16string EncodingLogName(EncodingId encoding);

std::u16string StartRecord(std::u16string_view now, EncodingId source, EncodingId target,
                           std::u16string_view mapping = {});
/** The failure line, then a line with the reason, so that the failure line stays as it was. */
std::u16string FailureRecord(std::u16string_view path, FailureReason reason);

/** The reason as the log gives it to the user. */
std::u16string ReasonLogText(FailureReason reason);
std::u16string StopRecord(std::u16string_view path, std::u16string_view now);
std::u16string FinishRecord(std::u16string_view now);

} // namespace veltran
