#pragma once

#include "PathText.h"

#include <cstdint>
#include <string>

namespace quarrin {

namespace CopyCode {
inline constexpr std::int16_t Copied = 0;
inline constexpr std::int16_t SourceMissing = 3;
inline constexpr std::int16_t CopyFailed = 4;
} // namespace CopyCode

/** What became of one copy. Message and Detail are UTF-8 and empty after a copy. */
struct CopyOutcome {
    std::int16_t Code = CopyCode::Copied;
    std::string Message;
    std::string Detail;
};

/**
 * Copies one file, replacing a file of the same name. A destination that ends with a
 * separator is an existing folder, and the copy keeps the source's name there; any other
 * destination is the new file's full path. Never copies a file onto itself.
 */
CopyOutcome CopyOneFile(const PathText& source, const PathText& destination);

/**
 * CopyOneFile, but only when the new file stays inside the folder: it lies below the folder
 * with no link on the way, and is not itself a link or anything but a plain file. Otherwise
 * the copy fails as CopyOneFile's does, and nothing is written.
 */
CopyOutcome CopyOneFileInside(const PathText& source, const PathText& destination,
                              const PathText& folder);

} // namespace quarrin
