#pragma once

#include "ConversionResult.h"
#include "FileConversion.h"
#include "FileStore.h"
#include "ScriptMapping.h"

#include <filesystem>
#include <optional>

// A large file without rules converted slice by slice on its way to the temporary file,
// so that neither its content nor the new content is ever held whole.
namespace veltran {

/**
 * PrepareConversion for a file opened as source with this stamp, read in slices of
 * options.SliceBytes (at least MinimumSliceBytes): each slice is cut between characters,
 * converted with the script step, checked on the way (the verdict the whole content
 * would get) and appended to the temporary file. On a failure the reason, with nothing of
 * the new content left. nullopt when the content holds bytes that form no character of the
 * source (the whole content's way then refuses them or, with Force, substitutes them), or
 * when a character becomes "?" and ReportLoss or Strict asks where (the whole content's
 * way finds it), or a character of the page's user-defined area that they ask about.
 * Unchanged, with nothing of the new content left, when every slice converts to itself.
 */
std::optional<FailureReason> PrepareSlicedConversion(const std::filesystem::path& path,
                                                     SourceFile& source, const FileStamp& stamp,
                                                     const ConversionOptions& options,
                                                     ScriptStep step,
                                                     PreparedReplacement& prepared);

} // namespace veltran
