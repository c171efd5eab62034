#include "LostCharacters.h"

#include "PageCodec.h"
#include "Utf16.h"

#include <algorithm>

namespace veltran {

namespace {

// As PageCodec::Put decides between bytes and "?".
bool Holds(const PageCodec& codec, char32_t c) {
    if (c < codec.encoded.size()) {
        return codec.encoded[c] != PageCodec::NoBytes;
    }
    const char32_t mapped = codec.map ? codec.map->Map(c) : c;
    return mapped < 0x10000 && codec.unmappedEncoded &&
           (*codec.unmappedEncoded)[mapped] != PageCodec::NoBytes;
}

} // namespace

std::vector<LostCharacter> FindLostCharacters(std::u16string_view text, EncodingId target,
                                              ScriptStep step) {
    std::vector<LostCharacter> lost;
    if (target == EncUtf8) {
        return lost;
    }
    // The encoder's own table, so that the report names exactly what becomes "?".
    const PageCodec& codec =
        CodePageCodec(target == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936, step);
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextUtf16(text, i);
        if (!Holds(codec, c)) {
            lost.push_back({line, column, c});
        }
        if (c == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return lost;
}

bool LostSomething(std::string_view content, std::string_view output, EncodingId target) {
    return target != EncUtf8 && std::count(output.begin(), output.end(), '?') >
                                    std::count(content.begin(), content.end(), '?');
}

} // namespace veltran
