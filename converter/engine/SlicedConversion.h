#pragma once

#include "ConversionResult.h"
#include "FileConversion.h"
#include "FileStore.h"
#include "PhraseMapping.h"
#include "ScriptMapping.h"

#include <filesystem>
#include <optional>
#include <vector>

// A large file without rules converted slice by slice on its way to the temporary file,
// so that neither its content nor the new content is ever held whole.
namespace veltran {

/**
 * How each slice's characters are mapped: by the script step on the way from bytes to bytes;
 * or, when there are phrase conversions, by them in turn on the slice's text, encoded after
 * without a step. No phrase holds a line break, so phrase slices end at line ends: a line
 * longer than a slice is read on until it ends.
 */
struct SliceMapping {
    ScriptStep Step = ScriptStep::Unchanged;
    std::vector<PhraseConversion> Phrases;
};

/**
 * PrepareConversion for a file opened as source with this stamp, read in slices of
 * options.SliceBytes (at least MinimumSliceBytes): each slice is cut between characters
 * (between lines by phrase), converted by the mapping, checked on the way (the verdict the
 * whole content would get) and appended to the temporary file. On a failure the reason,
 * with nothing of the new content left. nullopt when the content holds bytes that form no
 * character of the source (the whole content's way then refuses them or, with Force,
 * substitutes them), or when Strict finds a character that becomes "?" or one of the
 * page's user-defined area (the whole content's way says which), or, character by
 * character, when ReportLoss asks where such a character stands. By phrase the report (if
 * given) gets with ReportLoss the lost and non-standard characters, at their lines and
 * columns in the file, once the content passed the check.
 * Unchanged, with nothing of the new content left, when every slice converts to itself.
 */
std::optional<FailureReason> PrepareSlicedConversion(const std::filesystem::path& path,
                                                     SourceFile& source, const FileStamp& stamp,
                                                     const ConversionOptions& options,
                                                     const SliceMapping& mapping,
                                                     PreparedReplacement& prepared,
                                                     PageReport* report);

} // namespace veltran
