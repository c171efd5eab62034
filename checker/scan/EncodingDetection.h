#pragma once

#include "FileStart.h"

#include <filesystem>
#include <string_view>

namespace quarrin {

// The five classes a file can fall into, by its first three bytes.
namespace EncodingClass {
inline constexpr std::string_view Unicode = "unicode"; // FF FE: UTF-16 little-endian mark
inline constexpr std::string_view Utf8Bom = "utf8bom"; // EF BB BF
inline constexpr std::string_view Utf8 = "utf8";       // E5 B9 B8
inline constexpr std::string_view Gb2312 = "gb2312";   // D0 D2 B8
inline constexpr std::string_view Other = "other";
} // namespace EncodingClass

/** The class of a file that begins with these bytes. */
std::string_view ClassifyStart(const FileStart& start);

/** Classifies a file by at most its first three bytes; bytes past a short file's end count
 *  as 0. A file that cannot be opened is "other". Reads only: the file is left as it was. */
std::string_view DetectEncoding(const std::filesystem::path& file);

} // namespace quarrin
