#pragma once

// The folder add's search and content filter: plain C++, driven through FolderAddHost
// by the window, as the batch run is through BatchHost.
#include "FileSearch.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltran {

/** What the options window confirmed for one folder add. */
struct FolderAddRequest {
    std::vector<std::filesystem::path> Folders; // each searched with its subfolders
    std::u16string Patterns;                    // "|"-separated name patterns
    std::u16string Content;                     // a file must contain it; empty: no filter
    bool MatchCase = false;
};

/** The window the folder add works through. */
class FolderAddHost {
  public:
    virtual ~FolderAddHost() = default;

    /**
     * Lets waiting events run: always when atOnce, otherwise only when it is time to.
     * False when the program is ending: the add then stops at once.
     */
    virtual bool Yield(bool atOnce) = 0;
    virtual bool StopRequested() = 0;
    virtual void ClearStopRequest() = 0;
    /** Asks the user whether to stop the search; true to stop. */
    virtual bool ConfirmStop() = 0;
    /** Takes one found file into the list; the host drops one it holds already. */
    virtual void Add(const std::filesystem::path& path) = 0;
};

enum class FolderAddEnd {
    Completed, // every found file was considered
    Stopped,   // the user confirmed a stop; the files added before it stay
    Abandoned, // the program is ending; nothing more may be touched
};

/**
 * Searches the folders and hands the files that match (and, with a content text, contain
 * it) to the host in the order found. Only a filtered add yields between files and
 * heeds a stop request. A file that cannot be read contains nothing; the add goes on.
 * Each folder that cannot be listed goes to unreadable (if given).
 */
FolderAddEnd AddFolderFiles(const FolderAddRequest& request, FolderAddHost& host,
                            std::vector<UnreadableFolder>* unreadable = nullptr);

} // namespace veltran
