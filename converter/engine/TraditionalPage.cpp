#include "TraditionalPage.h"

#include "PageCodec.h"
#include "Utf8Codec.h"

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
        if (!Holds(plain, c) && Holds(mapped, c)) {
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
