/*
 * Runs one check from parsed arguments. Help and usage errors are answered first, then the folder
 * and any copy target must exist before anything is scanned. The folder is scanned, and each
 * marked file is printed on out. The list returned by that step is passed in turn to the copy,
 * export and strip steps. Each of those reports its failures on err and sets the shared status to
 * ExitSomeFailed through a reference. The order matters: copies are made while the files still
 * carry the mark, and the count line is written last.
 */
#include "CommandLine.h"

#include "CommandLineOptions.h"
#include "CopyRun.h"
#include "ExportList.h"
#include "FolderPaths.h"
#include "FolderScan.h"
#include "OutcomeText.h"
#include "StripBom.h"

#include <ostream>

namespace quarrin::cli {

namespace {

// Prefix of each error line the program writes, so a reader can tell its own messages apart.
constexpr const char* Program = "quarrin-cli: ";

// An empty text is rejected before any file system query; otherwise the UTF-8 text is turned into
// the native path form and checked with FolderPathExists.
bool ExistingFolder(const std::string& text) {
    return !text.empty() && FolderPathExists(PathTextFromUtf8(text));
}

// A folder that cannot be read is reported and sets ExitSomeFailed, but the files found elsewhere
// are still listed. Each found path is folded in case like the file system before it is printed
// and kept. That way the printed names and the names later copied, exported or stripped are the
// same texts.
std::vector<PathText> Check(const CheckRequest& request, const PathText& root, std::ostream& out,
                            std::ostream& err, int& status) {
    ScanResult scan =
        ScanFolder(root, PathTextFromUtf8(request.Extensions), request.IncludeSubfolders);
    for (const UnreachedFolder& folder : scan.Unreached) {
        err << Program << "cannot read folder " << Utf8FromPathText(folder.Path) << ": "
            << folder.Error.message() << "\n";
        status = ExitSomeFailed;
    }
    std::vector<PathText> listed;
    listed.reserve(scan.Found.size());
    // With --null each name ends in NUL, so a name holding a line break stays one entry.
    const char end = request.NulTerminated ? '\0' : '\n';
    for (PathText& file : scan.Found) {
        listed.push_back(FoldCaseLikeFileSystem(std::move(file)));
        out << Utf8FromPathText(listed.back()) << end;
    }
    return listed;
}

void Copy(const CheckRequest& request, const PathText& root, const std::vector<PathText>& listed,
          std::ostream& err, int& status) {
    // The target is normalised the same way as root, so RunCopy gets both folder texts in one
    // form; the two flags pass through as given.
    CopyRequest copy{listed, root, NormaliseFolderText(PathTextFromUtf8(*request.CopyTo)),
                     request.KeepFolders, request.Overwrite};
    const CopyRunResult copied = RunCopy(copy);
    for (const CopyOutcome& outcome : copied.Outcomes) {
        // A replacement is reported even for a copy that succeeded, so this line comes before the
        // failure check; an empty text means nothing was replaced.
        if (const std::string replaced = ReplacementText(outcome); !replaced.empty())
            err << Program << replaced << "\n";
        if (outcome.Copied())
            continue;
        err << Program << CopyFailureText(outcome) << "\n";
        status = ExitSomeFailed;
    }
    // The summary is written only when at least one file was replaced.
    if (const std::size_t replaced = copied.ReplacedCount())
        err << replaced << " file(s) replaced in the target\n";
}

void Export(const CheckRequest& request, const std::vector<PathText>& listed, std::ostream& err,
            int& status) {
    const ExportResult written = ExportList(listed, PathTextFromUtf8(*request.ExportFile));
    if (written.Ok())
        return;
    // The ListedFile result gets a fixed reason; every other failed result shows the message of
    // written.Error.
    err << Program << "cannot write the export file " << *request.ExportFile << ": "
        << (written.Result == ExportResult::ListedFile ? "it is one of the listed files"
                                                       : written.Error.message())
        << "\n";
    status = ExitSomeFailed;
}

void Strip(const CheckRequest& request, const std::vector<PathText>& listed, std::ostream& err,
           int& status) {
    // Each failed outcome gets its own line. The stripped count is written on every call, even
    // when it is zero.
    const StripRunResult stripped = RunStripBom(listed, request.KeepBackup);
    for (const StripOutcome& outcome : stripped.Outcomes) {
        if (!outcome.Failed())
            continue;
        err << Program << StripFailureText(outcome) << "\n";
        status = ExitSomeFailed;
    }
    err << stripped.CountOf(StripResult::Stripped) << " file(s) stripped of the mark\n";
}

} // namespace

int CommandLineMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (std::holds_alternative<HelpRequest>(parsed)) {
        out << UsageText();
        return ExitAllDone;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        err << Program << usage->Message << "\nTry 'quarrin-cli --help'.\n";
        return ExitUsageError;
    }
    // Neither help nor a usage error is left, so the variant holds a CheckRequest here.
    const CheckRequest& request = std::get<CheckRequest>(parsed);
    if (!ExistingFolder(request.Folder)) {
        err << Program << "folder does not exist: " << request.Folder << "\n";
        return ExitUsageError;
    }
    // The target is checked before the scan, so a missing target fails with nothing listed on out.
    if (request.CopyTo && !ExistingFolder(*request.CopyTo)) {
        err << Program << "copy target folder does not exist: " << *request.CopyTo << "\n";
        return ExitUsageError;
    }

    // Starts at ExitAllDone; the steps below only ever set it to ExitSomeFailed, never back.
    int status = ExitAllDone;
    // root is normalised once and shared by the scan and the copy, so the copy works from the same
    // folder text the files were found under.
    const PathText root = NormaliseFolderText(PathTextFromUtf8(request.Folder));
    const std::vector<PathText> listed = Check(request, root, out, err, status);
    if (request.CopyTo)
        Copy(request, root, listed, err, status);
    if (request.ExportFile)
        Export(request, listed, err, status);
    // The copies keep the mark; it is removed from the listed files only after them.
    if (request.StripBom)
        Strip(request, listed, err, status);
    // Last, after any failure, so that scripts find the count on the last line.
    err << listed.size() << " file(s) begin with a UTF-8 byte-order mark\n";
    return status;
}

} // namespace quarrin::cli
