#include "TraditionalPage.h"

#include "PageCodec.h"
#include "Utf8Codec.h"

namespace veltran {
void TraditionalPageCheck::Add(std::string_view utf8) {
    if (!traditional_) {
        return;
    }
    const PageCodec& plain = CodePageCodec(CodePage::Big5950, ScriptStep::Unchanged);
    const PageCodec& mapped = CodePageCodec(CodePage::Big5950, step_);
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        if (in[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        char32_t c = 0;
        if (!Utf8Next(in, n, i, c)) {
            i = start + 1;
            continue;
        }
        // Only a character BIG5 lacks asks for the mapping; one the mapping cannot bring
        // into BIG5 becomes "?" either way.
        if (!plain.Holds(c) && mapped.Holds(c)) {
            traditional_ = false;
            return;
        }
    }
}

bool IsTraditionalForBig5(std::string_view utf8, ScriptStep step) {
    TraditionalPageCheck check(step);
    check.Add(utf8);
    return check.Traditional();
}

} // namespace veltran
