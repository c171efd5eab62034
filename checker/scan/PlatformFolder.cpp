/*
 * Implements FolderHandle once per platform, chosen at compile time. On Windows the handle holds
 * the folder's path text, and each call joins a name to it and goes through std::filesystem. On
 * POSIX it holds an open DIR stream, and children, listings and file starts are reached with
 * openat and fstatat relative to that stream's descriptor. A walk opens its root with Open,
 * descends with OpenChild, and uses List and ReadStart on the handle in hand. The handle is
 * move-only, and a moved-from handle reports IsOpen false.
 */
#include "PlatformFolder.h"

#include <utility>

#ifdef _WIN32
#include <filesystem>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quarrin::platform {

// The new object starts closed, so the move assignment has nothing of its own to release first.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept {
    *this = std::move(other);
}

#ifdef _WIN32

namespace fs = std::filesystem;

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    path_ = std::exchange(other.path_, PathText());
    return *this;
}

FolderHandle::~FolderHandle() = default;

bool FolderHandle::IsOpen() const {
    return !path_.empty();
}

FolderHandle FolderHandle::Open(const PathText& path, std::error_code& error) {
    // is_directory follows links, so a root given as a link to a folder is accepted. A non-folder
    // that raised no error is still reported as not_a_directory, so a closed handle always comes
    // with an error.
    if (!fs::is_directory(path, error)) {
        if (!error)
            error = std::make_error_code(std::errc::not_a_directory);
        return {};
    }
    return FolderHandle(fs::path(path).native());
}

FolderHandle FolderHandle::OpenChild(NameView name, std::error_code& error) const {
    const fs::path child = fs::path(path_) / PathText(name);
    // symlink_status does not follow links, so a symbolic link in the child's place has type
    // symlink, not directory, and is refused.
    if (fs::symlink_status(child, error).type() != fs::file_type::directory) {
        if (!error)
            error = std::make_error_code(std::errc::not_a_directory);
        return {};
    }
    return FolderHandle(child.native());
}

bool FolderHandle::List(const std::function<void(NameView, EntryKind)>& visit,
                        std::error_code& error) const {
    // The loop stops at the first error in advancing the listing, and List then returns false with
    // it. A failed status of a single entry only leaves that entry as Other.
    for (fs::directory_iterator entries(path_, error), end; !error && entries != end;
         entries.increment(error)) {
        std::error_code entryError;
        EntryKind kind = EntryKind::Other;
        // A junction is not reported as a link by is_symlink, but it is no plain folder either.
        if (entries->symlink_status(entryError).type() == fs::file_type::directory)
            kind = EntryKind::Folder;
        else if (entries->is_regular_file(entryError))
            kind = EntryKind::File;
        visit(entries->path().filename().native(), kind);
    }
    return !error;
}

FileStart FolderHandle::ReadStart(NameView name) const {
    return ReadFileStart(fs::path(path_) / PathText(name));
}

#else

namespace {

DIR* Listing(void* listing) {
    return static_cast<DIR*>(listing);
}

std::error_code LastError() {
    return {errno, std::system_category()};
}

// Opens a folder relative to another (or the current one) and wraps it for listing.
void* OpenListing(int at, const char* name, int extraFlags, std::error_code& error) {
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // out of child processes. For a child, extraFlags is O_NOFOLLOW, so a link in its place fails
    // to open.
    const int handle = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
    if (handle < 0) {
        error = LastError();
        return nullptr;
    }
    DIR* listing = ::fdopendir(handle);
    // Until fdopendir succeeds the descriptor belongs to no stream, so it is closed here. On
    // success, closedir later closes it with the stream.
    if (!listing) {
        error = LastError();
        ::close(handle);
    }
    return listing;
}

} // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    // Without this guard, self-assignment would close the stream and then keep the closed pointer.
    if (this != &other) {
        if (listing_)
            ::closedir(Listing(listing_));
        listing_ = std::exchange(other.listing_, nullptr);
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    if (listing_)
        ::closedir(Listing(listing_));
}

bool FolderHandle::IsOpen() const {
    return listing_ != nullptr;
}

FolderHandle FolderHandle::Open(const PathText& path, std::error_code& error) {
    // AT_FDCWD resolves a relative path from the current folder. No O_NOFOLLOW is passed, so a
    // link at the root is followed.
    return FolderHandle(OpenListing(AT_FDCWD, path.c_str(), 0, error));
}

FolderHandle FolderHandle::OpenChild(NameView name, std::error_code& error) const {
    const PathText child(name);
    // The call needs an open handle, since dirfd reads the stream this handle holds.
    return FolderHandle(OpenListing(::dirfd(Listing(listing_)), child.c_str(), O_NOFOLLOW, error));
}

bool FolderHandle::List(const std::function<void(NameView, EntryKind)>& visit,
                        std::error_code& error) const {
    DIR* listing = Listing(listing_);
    const int folder = ::dirfd(listing);
    while (true) {
        // readdir returns null both at the end and on error. Only errno, cleared before each call,
        // tells the two apart after the loop.
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned char type = entry->d_type;
        // The listing gives the type on most file systems; only links, and entries of
        // file systems that leave it out, cost a stat.
        if (type == DT_UNKNOWN) {
            struct stat status {};
            // AT_SYMLINK_NOFOLLOW reports a link as a link. If fstatat fails, the type stays
            // unknown and the entry is visited as Other.
            if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISREG(status.st_mode)   ? DT_REG
                       : S_ISDIR(status.st_mode) ? DT_DIR
                       : S_ISLNK(status.st_mode) ? DT_LNK
                                                 : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            // A link counts as the file it leads to, never as a folder to walk into.
            struct stat status {};
            // This stat follows the link: a link to a regular file becomes a file, while a link to
            // a folder or a broken link becomes Other.
            type = ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode) ? DT_REG
                                                                                       : DT_UNKNOWN;
        }
        visit(name, type == DT_REG   ? EntryKind::File
                    : type == DT_DIR ? EntryKind::Folder
                                     : EntryKind::Other);
    }
    if (errno != 0) {
        error = LastError();
        return false;
    }
    return true;
}

FileStart FolderHandle::ReadStart(NameView name) const {
    const PathText file(name);
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands in the file's place.
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    return ReadStartAndClose(::openat(::dirfd(Listing(listing_)), file.c_str(),
                                      O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

#endif

} // namespace quarrin::platform
