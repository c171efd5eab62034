/*
 * Encodes the whole log into the platform's narrow text, GB on Windows and UTF-8 elsewhere, adds
 * one CR LF and leaves the writing to WriteWholeFile, whose FailureReason becomes the result.
 */
#include "RunLogFile.h"

#include "ContentCodec.h"
#include "FileStore.h"

#include <exception>

namespace veltran {

bool WriteRunLog(const std::filesystem::path& file, std::u16string_view logText,
                 FailureReason* reason) {
    FailureReason written = FailureReason::None;
    try {
#if defined(_WIN32)
        written =
            WriteWholeFile(file, EncodeContent(logText, EncGb, ScriptStep::Unchanged) + "\r\n");
#else
        written =
            WriteWholeFile(file, EncodeContent(logText, EncUtf8, ScriptStep::Unchanged) + "\r\n");
#endif
    } catch (const std::exception&) {
        // Any std::exception thrown while encoding or writing is reported as OutOfMemory.
        written = FailureReason::OutOfMemory;
    }
    if (reason)
        *reason = written;
    return written == FailureReason::None;
}

} // namespace veltran
