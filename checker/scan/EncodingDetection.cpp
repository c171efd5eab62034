#include "EncodingDetection.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace quarrin {

namespace {

using Sample = std::array<std::uint8_t, 3>;

Sample ReadSample(const std::filesystem::path& file) {
    Sample sample{};
    std::ifstream in;
    // Three bytes are all we want: no stream buffer to fill.
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (in)
        in.read(reinterpret_cast<char*>(sample.data()), sample.size());
    return sample;
}

} // namespace

std::string_view DetectEncoding(const std::filesystem::path& file) {
    const Sample s = ReadSample(file);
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

} // namespace quarrin
