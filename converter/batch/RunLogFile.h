#pragma once

#include "ConversionResult.h"

#include <filesystem>
#include <string_view>

namespace veltran {

/**
 * Replaces the file with one holding the log text and one CR LF, in the system's narrow
 * text: code page 936 on Windows, UTF-8 elsewhere. The new log is written whole beside the
 * old one and renamed over it, so that a log that cannot be written (a full disk, say)
 * leaves the old one as it was. False when the file cannot be written, with the reason in
 * reason (if given); throws nothing.
 */
bool WriteRunLog(const std::filesystem::path& file, std::u16string_view logText,
                 FailureReason* reason = nullptr);

} // namespace veltran
