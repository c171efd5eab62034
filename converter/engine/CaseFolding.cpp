#include "CaseFolding.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace veltran {

std::u16string FoldCaseKeepingPositions(std::u16string_view text) {
    std::u16string folded(text);
    // Positions stay size_t: texts beyond 2^31 units are folded as any other.
    const size_t length = text.size();
    size_t i = 0;
    while (i < length) {
        const size_t start = i;
        UChar32 c = 0;
        U16_NEXT(text.data(), i, length, c);
        const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        // A folding that would change the unit count is left out to keep positions.
        if (f != c && static_cast<size_t>(U16_LENGTH(f)) == i - start) {
            size_t at = start;
            UBool unused = false;
            U16_APPEND(folded.data(), at, length, f, unused);
            (void)unused;
        }
    }
    return folded;
}

} // namespace veltran
