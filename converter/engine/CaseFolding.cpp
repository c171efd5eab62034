#include "CaseFolding.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace veltran {

std::u16string FoldCaseKeepingPositions(std::u16string_view text) {
    std::u16string folded(text);
    FoldCaseInPlace(folded.data(), folded.size(), ScriptTable(ScriptStep::Unchanged));
    return folded;
}

void FoldCaseInPlace(char16_t* text, size_t length, const CharacterTable& map) {
    // Positions stay size_t: texts beyond 2^31 units are folded as any other.
    size_t i = 0;
    while (i < length) {
        // Markup is mostly ASCII, whose folding needs no lookup.
        if (const char16_t unit = text[i]; unit < 0x80 && map.Map(unit) == unit) {
            text[i++] = unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
            continue;
        }
        const size_t start = i;
        UChar32 c = 0;
        U16_NEXT(text, i, length, c);
        const auto units = static_cast<int>(i - start);
        UChar32 f = c;
        if (const auto mapped = static_cast<UChar32>(map.Map(static_cast<char32_t>(c)));
            U16_LENGTH(mapped) == units) {
            f = mapped;
        }
        if (const UChar32 folded = u_foldCase(f, U_FOLD_CASE_DEFAULT);
            U16_LENGTH(folded) == units) {
            f = folded;
        }
        if (f != c) {
            size_t at = start;
            UBool unused = false;
            U16_APPEND(text, at, length, f, unused);
            (void)unused;
        }
    }
}

} // namespace veltran
