#pragma once

// Literal texts the rule editor writes into its text boxes. They are stored into
// a rule like typed text when the user leaves them in place.
namespace veltran {

/** Old text of a rule that inserts or appends: such rules need no old text. */
inline constexpr char16_t NoOldTextPlaceholder[] = u"<插入或追加新内容，这里不需要输入>";

/** Asks for the old text of a replacement. */
inline constexpr char16_t OldTextPlaceholder[] = u"<请在此原输入内容>";

/** Asks for the new text of a replacement. */
inline constexpr char16_t NewTextPlaceholder[] = u"<请在此输入替换内容>";

} // namespace veltran
