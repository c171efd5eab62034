#pragma once

#include "PathText.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quarrin {

/** The export's bytes: each entry followed by CR LF, in list order, nothing else; code page
 *  936 on Windows, UTF-8 elsewhere. */
std::string ExportText(const std::vector<PathText>& entries);

struct ExportResult {
    enum What {
        Written,    // the file holds the whole list, flushed to the disk
        ListedFile, // the file is one of the listed files (by identity): left as it is
        Failed,     // it could not be written; Error says why, and the file is as it was
    };
    What Result = Written;
    std::error_code Error;

    bool Ok() const { return Result == Written; }
};

/** Writes the export into the file, replacing it whole with a complete, flushed file, but
 *  never when it is one of the listed files. Before that it removes the temporary files that a
 *  killed export left in the file's folder. */
ExportResult ExportList(const std::vector<PathText>& entries, const std::filesystem::path& file);

} // namespace quarrin
