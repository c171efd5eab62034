/*
 * Sorts a file into an encoding class by comparing its first bytes against fixed patterns, in
 * order; the first match wins.
 */
#include "EncodingDetection.h"

namespace quarrin {

std::string_view ClassifyStart(const FileStart& s) {
    // Only two bytes are compared here, so any third byte, zero included, still gives Unicode.
    if (s[0] == 0xFF && s[1] == 0xFE)
        return EncodingClass::Unicode;
    if (s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        return EncodingClass::Utf8Bom;
    if (s[0] == 0xE5 && s[1] == 0xB9 && s[2] == 0xB8)
        return EncodingClass::Utf8;
    if (s[0] == 0xD0 && s[1] == 0xD2 && s[2] == 0xB8)
        return EncodingClass::Gb2312;
    return EncodingClass::Other;
}

std::string_view DetectEncoding(const std::filesystem::path& file) {
    return ClassifyStart(ReadFileStart(file));
}

} // namespace quarrin
