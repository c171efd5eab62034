#include "LostCharacters.h"

#include "PageCodec.h"
#include "Utf16.h"

namespace veltran {

std::vector<LostCharacter> FindLostCharacters(std::u16string_view text, EncodingId target) {
    std::vector<LostCharacter> lost;
    if (target == EncUtf8) {
        return lost;
    }
    // The encoder's own table, so that the report names exactly what becomes "?".
    const auto& encoded = CodePageCodec(target == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936,
                                        ScriptStep::Unchanged)
                              .encoded;
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextUtf16(text, i);
        if (c >= encoded.size() || encoded[c] == PageCodec::NoBytes) {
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

} // namespace veltran
