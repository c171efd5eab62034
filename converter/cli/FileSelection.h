#pragma once

#include "Encoding.h"
#include "FileSearch.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltran::cli {

/** Which files the PATHs on the command line stand for. */
struct SelectionOptions {
    bool recursive = false; // a folder stands for its tree, not only its own files
    std::u16string include{DefaultFilePatterns}; // "|"-separated patterns for files in folders
    std::u16string exclude;    // names (of files, or of folders below a PATH) to leave out
    std::u16string containing; // when not empty, only files whose text holds it
    bool ignoreCase = false;   // for containing
    EncodingId source = EncGb; // how a file is read for containing
};

/**
 * The files to convert, in the order of the paths: a path that is a folder gives the files
 * the window's folder search finds in it (breadth-first, its tree with recursive, else its
 * own files), a path that is anything else is taken as named, also when it does not exist,
 * so that its conversion reports why it fails. The content filter applies to every file;
 * a file that cannot be read for it is kept, for the same reason. Duplicates stay. Each
 * folder that cannot be listed, a path's own included, goes to unreadable (if given).
 */
std::vector<std::filesystem::path> SelectFiles(const std::vector<std::filesystem::path>& paths,
                                               const SelectionOptions& options,
                                               std::vector<UnreadableFolder>* unreadable = nullptr);

} // namespace veltran::cli
