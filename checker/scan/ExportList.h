#pragma once

#include "PathText.h"

#include <string>
#include <vector>

namespace quarrin {

/** The export's bytes: each entry followed by CR LF, in list order, nothing else; code page
 *  936 on Windows, UTF-8 elsewhere. */
std::string ExportText(const std::vector<PathText>& entries);

/** Writes the export into the file, replacing it whole. False when it could not be written;
 *  the file is then as it was. */
bool ExportList(const std::vector<PathText>& entries, const std::filesystem::path& file);

} // namespace quarrin
