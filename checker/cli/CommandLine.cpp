#include "CommandLine.h"

#include "ExportList.h"
#include "FileCopy.h"
#include "FolderPaths.h"
#include "FolderScan.h"
#include "RelativeFolders.h"

#include <optional>
#include <ostream>

namespace quarrin::cli {

namespace {

constexpr const char* Usage =
    "usage: quarrin-cli [--ext LIST] [--sub] [--copy-to DIR [--keep-folders]] [--export FILE] "
    "DIR\n"
    "  Lists the files of DIR that begin with a UTF-8 byte-order mark, one per line.\n"
    "  --ext LIST       extensions to examine, separated by \"|\" (default php|asp|txt|js|html)\n"
    "  --sub            include all folders below DIR\n"
    "  --copy-to DIR    copy the listed files into this existing folder\n"
    "  --keep-folders   with --copy-to: recreate each file's folders below the target\n"
    "  --export FILE    write the list into FILE, one CR LF line per file\n"
    "Exit status: 0 done, 1 a copy or the export failed, 2 bad arguments or missing folder.\n";

struct Options {
    std::string Extensions = "php|asp|txt|js|html";
    bool IncludeSubfolders = false;
    std::optional<std::string> CopyTo;
    bool KeepFolders = false;
    std::optional<std::string> ExportFile;
    std::optional<std::string> Folder;
};

struct ParseResult {
    std::optional<Options> Parsed;
    std::string Error;
    bool HelpAsked = false;
};

ParseResult Parse(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "-h" || arg == "--help")
            return {std::nullopt, "", true};
        if (arg == "--sub") {
            options.IncludeSubfolders = true;
        } else if (arg == "--keep-folders") {
            options.KeepFolders = true;
        } else if (arg == "--ext" || arg == "--copy-to" || arg == "--export") {
            const auto given = value();
            if (!given)
                return {std::nullopt, arg + " needs a value"};
            if (arg == "--ext")
                options.Extensions = *given;
            else if (arg == "--copy-to")
                options.CopyTo = *given;
            else
                options.ExportFile = *given;
        } else if (arg.starts_with("--")) {
            return {std::nullopt, "unknown option " + arg};
        } else if (options.Folder) {
            return {std::nullopt, "only one folder can be checked, got also " + arg};
        } else {
            options.Folder = arg;
        }
    }
    if (!options.Folder)
        return {std::nullopt, "no folder given"};
    if (options.KeepFolders && !options.CopyTo)
        return {std::nullopt, "--keep-folders needs --copy-to"};
    return {options, ""};
}

bool ExistingFolder(const std::string& text) {
    return !text.empty() && FolderPathExists(PathTextFromUtf8(text));
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseResult parse = Parse(args);
    if (parse.HelpAsked) {
        out << Usage;
        return ExitOk;
    }
    if (!parse.Parsed) {
        err << "quarrin-cli: " << parse.Error << "\n" << Usage;
        return ExitUsage;
    }
    const Options& options = *parse.Parsed;
    if (!ExistingFolder(*options.Folder)) {
        err << "quarrin-cli: folder does not exist: " << *options.Folder << "\n";
        return ExitUsage;
    }
    if (options.CopyTo && !ExistingFolder(*options.CopyTo)) {
        err << "quarrin-cli: copy target folder does not exist: " << *options.CopyTo << "\n";
        return ExitUsage;
    }

    const PathText root = NormaliseFolderText(PathTextFromUtf8(*options.Folder));
    std::vector<PathText> listed;
    for (PathText& file :
         ScanFolder(root, PathTextFromUtf8(options.Extensions), options.IncludeSubfolders))
        listed.push_back(FoldCaseLikeFileSystem(std::move(file)));
    for (const PathText& file : listed)
        out << Utf8FromPathText(file) << "\n";

    int status = ExitOk;
    if (options.CopyTo) {
        const PathText target = NormaliseFolderText(PathTextFromUtf8(*options.CopyTo));
        for (const PathText& entry : listed) {
            if (options.KeepFolders)
                CreateRelativeFolders(entry, root, target);
            const CopyOutcome outcome = CopyOneFileInside(
                entry, CopyDestination(entry, root, target, options.KeepFolders), target);
            if (outcome.Code != CopyCode::Copied) {
                err << "quarrin-cli: " << outcome.Message << " " << outcome.Detail << "\n";
                status = ExitFailed;
            }
        }
    }
    if (options.ExportFile && !ExportList(listed, PathTextFromUtf8(*options.ExportFile))) {
        err << "quarrin-cli: cannot write the export file " << *options.ExportFile << "\n";
        status = ExitFailed;
    }
    // Last, after any failure, so that scripts find the count on the last line.
    err << listed.size() << " file(s) begin with a UTF-8 byte-order mark\n";
    return status;
}

} // namespace quarrin::cli
