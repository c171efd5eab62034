#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarrin::cli {

/** What one run of the command line checks, and what it does with the files it finds. Texts
 *  are UTF-8 as given. */
struct CheckRequest {
    std::string Folder;
    std::string Extensions = "php|asp|txt|js|html";
    bool IncludeSubfolders = false;
    std::optional<std::string> CopyTo;
    bool KeepFolders = false;
    std::optional<std::string> ExportFile;
    bool StripBom = false;
    bool KeepBackup = false;
    bool Overwrite = false;     // copies replace files of the same name
    bool NulTerminated = false; // each listed name ends with NUL instead of a line break
};

struct HelpRequest {};

/** A command line that cannot run; the message says why, in one line. */
struct UsageError {
    std::string Message;
};

using ParsedCommandLine = std::variant<CheckRequest, HelpRequest, UsageError>;

/** Reads the arguments after the program name. Options may come in any order before "--",
 *  with their value as the next argument or after "=". */
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

/** The extension list with one leading "." taken off each entry: "--ext .php|.js" is meant as
 *  "php|js". */
std::string ExtensionsWithoutDots(const std::string& list);

/** The text of --help. */
std::string UsageText();

} // namespace quarrin::cli
