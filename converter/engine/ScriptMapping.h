#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

// Simplified/traditional mapping, one character for one, by tables built once
// from OpenCC's character dictionaries.
namespace veltran {

/**
 * Code point to code point over all of Unicode, stored by pages of 256 so that the
 * untouched pages (most of them) cost nothing and mean "unchanged".
 */
class CharacterTable {
  public:
    char32_t Map(char32_t codePoint) const {
        if (codePoint >= CodePointLimit) {
            return codePoint;
        }
        const auto& page = pages_[codePoint >> PageBits];
        return page ? (*page)[codePoint & (PageSize - 1)] : codePoint;
    }

    void Set(char32_t from, char32_t to);

  private:
    static constexpr char32_t CodePointLimit = 0x110000;
    static constexpr unsigned PageBits = 8;
    static constexpr size_t PageSize = size_t{1} << PageBits;
    using Page = std::array<char32_t, PageSize>;
    std::array<std::unique_ptr<Page>, (CodePointLimit >> PageBits)> pages_;
};

enum class ScriptStep {
    Unchanged,
    ToSimplified,
    ToTraditional,
    ToTraditionalViaSimplified, // both mappings in one: to simplified, then to traditional
    // The same two for simplified text: the characters of GB2312 stay as they are (乾隆,
    // 後, 於), only the traditional forms beyond it are mapped (頭髮 to 头发).
    ToSimplifiedOutsideGb2312,
    ToTraditionalViaSimplifiedOutsideGb2312,
};

inline constexpr size_t ScriptStepCount = 6;
static_assert(static_cast<size_t>(ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312) + 1 ==
              ScriptStepCount);

/** The table of one step; built on first use, safe to call from any thread. */
const CharacterTable& ScriptTable(ScriptStep step);

/**
 * The table of one step for text on its way into BIG5: where the step's traditional form
 * is one BIG5 lacks while BIG5 holds another form, that one.
 */
const CharacterTable& Big5OutputTable(ScriptStep step);

/** The text with each character mapped; characters without an entry stay. */
std::u16string MapText(const CharacterTable& table, std::u16string_view text);

/** False when the dictionaries could not be read: the mappings would then change nothing. */
bool ScriptMappingAvailable();

} // namespace veltran
