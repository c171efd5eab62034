#pragma once

#include "FileStart.h"
#include "PathText.h"

#include <functional>
#include <string_view>
#include <system_error>

namespace quarrin::platform {

// The folder walk's only contact with the file system. On POSIX systems a folder is an open
// handle and everything below it is reached relative to that handle (openat), so a tree
// deeper than the longest path the system accepts is walked all the same; elsewhere the
// handle carries the folder's path.

using NameView = std::basic_string_view<PathChar>;

/** What a listed entry is, as far as the walk cares. Links to folders are Other: the walk
 *  never follows them. A link to a regular file is File. */
enum class EntryKind { File, Folder, Other };

class FolderHandle {
  public:
    FolderHandle() = default;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    /** Opens the folder the path names (a link to a folder is followed here, at the root). */
    static FolderHandle Open(const PathText& path, std::error_code& error);

    /** Opens the subfolder of this name; a link in its place is not followed. */
    FolderHandle OpenChild(NameView name, std::error_code& error) const;

    /** Calls visit for every entry but "." and "..", in the order the system lists them. False
     *  with the error when the listing could not be read to its end. */
    bool List(const std::function<void(NameView name, EntryKind kind)>& visit,
              std::error_code& error) const;

    /** The first bytes of the file of this name; zeros past its end, all zeros when it cannot be
     *  opened. Opens it without blocking, so a pipe that took its place cannot hang the walk. */
    FileStart ReadStart(NameView name) const;

    bool IsOpen() const;

  private:
#ifdef _WIN32
    explicit FolderHandle(PathText path) : path_(std::move(path)) {}
    PathText path_;
#else
    explicit FolderHandle(void* listing) : listing_(listing) {}
    void* listing_ = nullptr; // the DIR of the open folder
#endif
};

} // namespace quarrin::platform
