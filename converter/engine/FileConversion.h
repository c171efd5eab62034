#pragma once

#include "Encoding.h"
#include "RuleTable.h"

#include <filesystem>

namespace veltran {

/**
 * Converts one file in place from source to target encoding.
 * Returns true when the new content stands complete under the file's own name
 * (and the old content under name + ".bak" when keepBackup is set). On false the
 * file under its own name is exactly as it was. writeMark counts only for EncUtf8.
 * Shows nothing.
 */
bool ConvertFile(const std::filesystem::path& path, EncodingId source, EncodingId target,
                 bool keepBackup, bool applyRules, bool writeMark,
                 const RuleTable& rules = ProgramRuleTable());

} // namespace veltran
