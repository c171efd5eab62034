#pragma once

#include "Encoding.h"
#include "RuleTable.h"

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

} // namespace veltran
