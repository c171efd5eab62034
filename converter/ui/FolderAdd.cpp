#include "FolderAdd.h"

#include "FileLoading.h"
#include "FileSearch.h"

#include <iterator>
#include <utility>

namespace veltran {

namespace {

// The options window's text box gives "\n", but a site's files break lines the way the
// system they were written on does, whichever system converts them: a text of several
// lines is looked for with either line end.
std::vector<std::u16string> ContentForms(const std::u16string& content) {
    std::vector<std::u16string> forms{content};
    if (content.find(u'\n') == std::u16string::npos)
        return forms;
    std::u16string crlf;
    for (char16_t c : content) {
        if (c == u'\n')
            crlf += u'\r';
        crlf += c;
    }
    forms.push_back(std::move(crlf));
    return forms;
}

bool FileContainsAny(const std::filesystem::path& path, const std::vector<std::u16string>& forms,
                     bool matchCase) {
    for (const std::u16string& form : forms)
        if (FileContainsText(path, form, matchCase).value_or(false))
            return true;
    return false;
}

} // namespace

FolderAddEnd AddFolderFiles(const FolderAddRequest& request, FolderAddHost& host,
                            std::vector<UnreadableFolder>* unreadable) {
    // One yield so the window shows its busy state before the search, which does not yield.
    if (!host.Yield(true))
        return FolderAddEnd::Abandoned;

    std::vector<std::filesystem::path> found;
    for (const std::filesystem::path& folder : request.Folders) {
        std::vector<std::filesystem::path> inFolder =
            FindFiles(folder, request.Patterns, true, unreadable);
        found.insert(found.end(), std::make_move_iterator(inFolder.begin()),
                     std::make_move_iterator(inFolder.end()));
    }

    if (request.Content.empty()) {
        for (const std::filesystem::path& path : found)
            host.Add(path);
        return FolderAddEnd::Completed;
    }

    const std::vector<std::u16string> forms = ContentForms(request.Content);
    host.ClearStopRequest();
    for (const std::filesystem::path& path : found) {
        if (!host.Yield(false))
            return FolderAddEnd::Abandoned;
        if (host.StopRequested()) {
            // The current file is not tested once the user confirms.
            if (host.ConfirmStop())
                return FolderAddEnd::Stopped;
            host.ClearStopRequest();
        }
        if (FileContainsAny(path, forms, request.MatchCase))
            host.Add(path);
    }
    return FolderAddEnd::Completed;
}

} // namespace veltran
