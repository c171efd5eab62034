#pragma once

#include "Encoding.h"
#include "RuleTable.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace veltran {

/**
 * The block put at the head of converted files: the ASP code-page and charset
 * declarations for the target encoding, an empty line and a comment naming the
 * moment it was made (already written in the general date format) and the
 * author. Every line ends in CR LF.
 */
std::u16string CharsetHeader(EncodingId target, std::u16string_view generalDateText);

/**
 * Turns slot 1 into the charset header rule, but only while its Kind is Unset:
 * the header is built once, and later calls leave slot 1 alone whatever the
 * target. Returns whether slot 1 was filled.
 */
bool PrepareCharsetHeader(RuleTable& rules, EncodingId target, std::u16string_view generalDateText);

/** True when the rule is a charset header as the program made it, for any target and moment. */
bool IsCharsetHeaderRule(const TextRule& rule);

/**
 * Makes slot 1 the header for this target and moment when it holds one the program made:
 * the header follows the run, not the moment it was first built. A slot the user edited,
 * or one never built, is left alone. Returns whether slot 1 holds the header now.
 */
bool RefreshCharsetHeader(RuleTable& rules, EncodingId target, std::u16string_view generalDateText);

/** Whether the page is an ASP page, by its extension: .asp, .asa or .inc in any case. */
bool IsAspPage(const std::filesystem::path& page);

/**
 * The header rule as it suits one page, given the page's first bytes. A page that is not
 * ASP gets the comment only. An ASP page with its own <%@ … %> directive gets the code
 * page set in that directive (a second one is an error), with the rest of the header after
 * it (nothing when the directive is not plain ASCII or not closed); any other ASP page gets
 * the whole header at its head. With declarationsFixed the rule finds the directive as the
 * fixing of the page's declarations, which comes before the rules, leaves it.
 */
TextRule CharsetHeaderForPage(const TextRule& header, EncodingId target, bool declarationsFixed,
                              const std::filesystem::path& page, std::string_view pageHead);

} // namespace veltran
