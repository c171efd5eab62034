#pragma once

// The project's own credit lines: the About text, the link label and the
// comment of the charset header all name the same author and home page.
namespace veltran {

inline constexpr char16_t AuthorCredit[] = u"Veltran 项目组";
inline constexpr char16_t HomePageAddress[] = u"https://veltran.example.org/";

} // namespace veltran
