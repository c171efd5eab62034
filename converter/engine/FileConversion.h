#pragma once

#include "Encoding.h"
#include "RuleTable.h"

#include <filesystem>
#include <optional>

namespace veltran {

/**
 * Converts one file in place from source to target encoding.
 * Returns true when the new content stands complete under the file's own name
 * (and the old content under name + ".bak" when keepBackup is set). On false the
 * file under its own name is exactly as it was. writeMark counts only for EncUtf8.
 * A path that is a symbolic link keeps the link: the file it points to is converted
 * and its backup goes beside that file.
 * Shows nothing.
 */
bool ConvertFile(const std::filesystem::path& path, EncodingId source, EncodingId target,
                 bool keepBackup, bool applyRules, bool writeMark,
                 const RuleTable& rules = ProgramRuleTable());

/**
 * The bytes a file with this content holds after the conversion: decoded by the source
 * (a file with the mark as UTF-8), rules applied when asked (they see the text in the
 * simplified script), and encoded for the target in its script: traditional for a BIG5
 * target and for a BIG5 source with a UTF-8 target, else simplified. The page's own
 * characters are left as they are where they already fit: a BIG5 source to a traditional
 * target keeps all of them, a GB source those of GB2312. Characters the target cannot
 * hold become "?". nullopt when the text is empty and the target is EncGb or EncBig5.
 * The content is taken by value so that a caller may hand it over and have it freed
 * early. Content with malformed bytes beyond 2 GiB cannot be decoded: std::length_error.
 */
std::optional<Bytes> ConvertContent(Bytes content, EncodingId source, EncodingId target,
                                    bool applyRules, bool writeMark,
                                    const RuleTable& rules = ProgramRuleTable());

} // namespace veltran
