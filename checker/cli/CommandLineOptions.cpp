/*
 * Parses the argument list into a CheckRequest, a help request or a one-line usage error. Options
 * live in a table of name, whether a value follows, and a handler that writes into a shared
 * Collected record. The parse loop finds each option by its exact name, takes its value from after
 * "=" or from the next argument, and calls the handler. Plain words, single characters and
 * everything after "--" are kept as folders. After the loop, help is answered first; then the
 * folder count and the options that need another option are checked.
 */
#include "CommandLineOptions.h"

#include <array>
#include <functional>
#include <string_view>

namespace quarrin::cli {

namespace {

// Help is kept apart from the request so that it can win over checks that would otherwise fail,
// such as a missing folder.
struct Collected {
    CheckRequest Request;
    bool Help = false;
};

// An option's handler returns an error message, or an empty text when all is well.
using Handler = std::function<std::string(Collected&, const std::string& value)>;

// Name is the whole option text with its dashes; TakesValue tells the parser to look for a value,
// and Handle gets that value or an empty text.
struct Option {
    std::string_view Name;
    bool TakesValue;
    Handler Handle;
};

// Builds a handler that sets the bool member reached through the member pointer. It never fails,
// so repeating a flag is harmless.
Handler Flag(bool CheckRequest::*flag) {
    return [flag](Collected& c, const std::string&) {
        c.Request.*flag = true;
        return std::string();
    };
}

// Builds a handler for an optional text member. A second occurrence is an error naming the option,
// as with "--copy-to a --copy-to=b". An empty value is still stored and counts as given.
Handler Text(std::optional<std::string> CheckRequest::*text, std::string_view name) {
    return [text, name](Collected& c, const std::string& value) {
        if (c.Request.*text)
            return std::string(name) + " is given twice";
        c.Request.*text = value;
        return std::string();
    };
}

// New options are one line each here.
const std::array<Option, 10> Options{{
    {"--ext", true,
     [](Collected& c, const std::string& v) {
         // Each --ext replaces the list, so the last one wins and there is no "given twice" error.
         c.Request.Extensions = ExtensionsWithoutDots(v);
         return std::string();
     }},
    {"--sub", false, Flag(&CheckRequest::IncludeSubfolders)},
    {"--copy-to", true, Text(&CheckRequest::CopyTo, "--copy-to")},
    {"--keep-folders", false, Flag(&CheckRequest::KeepFolders)},
    {"--export", true, Text(&CheckRequest::ExportFile, "--export")},
    {"--strip-bom", false, Flag(&CheckRequest::StripBom)},
    {"--backup", false, Flag(&CheckRequest::KeepBackup)},
    {"--overwrite", false, Flag(&CheckRequest::Overwrite)},
    {"--null", false, Flag(&CheckRequest::NulTerminated)},
    {"--help", false,
     [](Collected& c, const std::string&) {
         // Only marks help; other options are still collected, but none of the later rules are
         // checked against them.
         c.Help = true;
         return std::string();
     }},
}};

// Linear search with exact matching, so a shortened name such as "--ex" is unknown.
const Option* FindOption(std::string_view name) {
    for (const Option& option : Options) {
        if (option.Name == name)
            return &option;
    }
    return nullptr;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Collected collected;
    std::vector<std::string> folders;
    // Once "--" is seen, every later argument is a folder, even one starting with a dash, as in
    // "-- -site".
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument such as "", "-" or one not starting with "-" is a folder; an empty one then
        // fails the caller's existence check.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            folders.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Short forms match only as whole arguments; "-h0" goes on to the table lookup and is
        // unknown.
        if (arg == "-h") {
            collected.Help = true;
            continue;
        }
        if (arg == "-0") {
            collected.Request.NulTerminated = true;
            continue;
        }
        // Both "--ext php" and "--ext=php".
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Option* option = FindOption(name);
        if (!option)
            return UsageError{"unknown option " + name};
        std::string value;
        // "--ext=" yields an empty value rather than taking the next argument. Without "=", the
        // next argument is consumed even if it starts with a dash, so "--ext --sub" uses "--sub"
        // as the list.
        if (option->TakesValue) {
            if (equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return UsageError{name + " needs a value"};
        } else if (equals != std::string::npos) {
            // Any "=" on a flag is refused, even with nothing after it, as in "--sub=".
            return UsageError{name + " takes no value"};
        }
        // The first handler error ends parsing; later arguments are not looked at.
        if (std::string error = option->Handle(collected, value); !error.empty())
            return UsageError{error};
    }

    // Unknown options and missing values return inside the loop, so they still come before help.
    // Anything checked below does not, so "--help" alone gives the help text.
    if (collected.Help)
        return HelpRequest{};
    CheckRequest& request = collected.Request;
    if (folders.empty())
        return UsageError{"no folder given"};
    // Names the second folder as the first extra one.
    if (folders.size() > 1)
        return UsageError{"only one folder can be checked, got also " + folders[1]};
    if (request.KeepFolders && !request.CopyTo)
        return UsageError{"--keep-folders needs --copy-to"};
    if (request.KeepBackup && !request.StripBom)
        return UsageError{"--backup needs --strip-bom"};
    if (request.Overwrite && !request.CopyTo)
        return UsageError{"--overwrite needs --copy-to"};
    // The folder stays as given in UTF-8; the caller checks that it exists.
    request.Folder = folders.front();
    return request;
}

// Splits at each "|", removes at most one leading dot per entry, and joins the entries again,
// keeping empty ones. For example, ".php||.|..x|js" gives "php", "", "", ".x" and "js", which is
// "php|||.x|js".
std::string ExtensionsWithoutDots(const std::string& list) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = list.find('|', start);
        // When bar is npos, npos as the length takes the rest of the text; otherwise bar - start
        // is the entry's length.
        std::string entry = list.substr(start, bar == std::string::npos ? bar : bar - start);
        if (entry.starts_with('.'))
            entry.erase(0, 1);
        result += entry;
        if (bar == std::string::npos)
            return result;
        result += '|';
        start = bar + 1;
    }
}

// The test reads option names from lines that start with two spaces and a dash, up to the next
// double space, and compares them with the man page. So a new option needs a line in this form and
// one in the man page.
std::string UsageText() {
    return "usage: quarrin-cli [--ext LIST] [--sub] [-0]\n"
           "                   [--copy-to DIR [--keep-folders] [--overwrite]]\n"
           "                   [--export FILE] [--strip-bom [--backup]] DIR\n"
           "\n"
           "Lists the files of DIR that begin with a UTF-8 byte-order mark, one per line.\n"
           "\n"
           "  --ext LIST       extensions to examine, separated by \"|\", with or without\n"
           "                   the dot (default php|asp|txt|js|html)\n"
           "  --sub            include all folders below DIR\n"
           "  -0, --null       end each listed name with NUL instead of a line break\n"
           "  --copy-to DIR    copy the listed files into this existing folder\n"
           "  --keep-folders   with --copy-to: recreate each file's folders below the target\n"
           "  --overwrite      with --copy-to: replace files of the same name\n"
           "  --export FILE    write the list into FILE, one CR LF line per file\n"
           "  --strip-bom      remove the mark from each listed file, in place\n"
           "  --backup         with --strip-bom: keep each old file as FILE.bak\n"
           "  -h, --help       show this text\n"
           "  --               end of options; what follows is the folder\n"
           "\n"
           "A copy replaces a file of the same name (one already in the target, or the copy\n"
           "of an earlier listed file) only with --overwrite, and never a listed file. The\n"
           "export never replaces a listed file. A file that cannot be copied or stripped\n"
           "stays as it was; it is named on standard error, as is a folder that could not\n"
           "be read. The count comes last on standard error.\n"
           "\n"
           "Exit status: 0 all done, 1 some file or folder failed or was skipped, 2 wrong\n"
           "command line or missing folder.\n";
}

} // namespace quarrin::cli
