#include "CommandLineOptions.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace veltran::cli {
namespace {

std::optional<EncodingId> EncodingNamed(std::string_view name) {
    if (name == "gb") {
        return EncGb;
    }
    if (name == "big5") {
        return EncBig5;
    }
    if (name == "utf8") {
        return EncUtf8;
    }
    return std::nullopt;
}

// What the options collect before the request is checked as a whole.
struct Collected {
    std::optional<EncodingId> source;
    std::optional<EncodingId> target;
    bool keepBackup = false;
    bool writeMark = false;
    bool force = false;
    bool help = false;
};

// An option's handler returns an error message, or an empty string when all is well.
using Handler = std::function<std::string(Collected&, const std::string& value)>;

struct Option {
    std::string_view name;
    bool takesValue;
    Handler handle;
};

std::string SetEncoding(std::optional<EncodingId>& slot, std::string_view option,
                        const std::string& value) {
    if (slot) {
        return std::string(option) + " is given twice";
    }
    slot = EncodingNamed(value);
    if (!slot) {
        return "unknown encoding '" + value + "' for " + std::string(option) +
               " (use gb, big5 or utf8)";
    }
    return {};
}

// New options are one line each here.
const std::array<Option, 6> Options{{
    {"--from", true,
     [](Collected& c, const std::string& v) { return SetEncoding(c.source, "--from", v); }},
    {"--to", true,
     [](Collected& c, const std::string& v) { return SetEncoding(c.target, "--to", v); }},
    {"--backup", false,
     [](Collected& c, const std::string&) {
         c.keepBackup = true;
         return std::string();
     }},
    {"--bom", false,
     [](Collected& c, const std::string&) {
         c.writeMark = true;
         return std::string();
     }},
    {"--force", false,
     [](Collected& c, const std::string&) {
         c.force = true;
         return std::string();
     }},
    {"--help", false,
     [](Collected& c, const std::string&) {
         c.help = true;
         return std::string();
     }},
}};

const Option* FindOption(std::string_view name) {
    for (const Option& option : Options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Collected collected;
    std::vector<std::filesystem::path> files;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h") {
            collected.help = true;
            continue;
        }
        // Both "--from gb" and "--from=gb".
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Option* option = FindOption(name);
        if (!option) {
            return UsageError{"unknown option '" + name + "'"};
        }
        std::string value;
        if (option->takesValue) {
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return UsageError{name + " needs a value"};
            }
        } else if (equals != std::string::npos) {
            return UsageError{name + " takes no value"};
        }
        if (std::string error = option->handle(collected, value); !error.empty()) {
            return UsageError{error};
        }
    }

    if (collected.help) {
        return HelpRequest{};
    }
    if (!collected.source) {
        return UsageError{"--from is missing"};
    }
    if (!collected.target) {
        return UsageError{"--to is missing"};
    }
    if (files.empty()) {
        return UsageError{"no file given"};
    }
    return ConversionRequest{*collected.source,   *collected.target, collected.keepBackup,
                             collected.writeMark, collected.force,   std::move(files)};
}

std::string UsageText() {
    return "Usage: veltran-cli --from ENCODING --to ENCODING [--backup] [--bom] [--force] "
           "FILE...\n"
           "\n"
           "Converts each FILE in place between GB2312, BIG5 and UTF-8.\n"
           "Text is brought to the simplified script, and to the traditional script for\n"
           "BIG5 output and for BIG5 sources written as UTF-8. A file that starts with a\n"
           "UTF-8 byte-order mark is read as UTF-8 whatever --from says.\n"
           "\n"
           "  --from gb|big5|utf8   encoding of the files\n"
           "  --to gb|big5|utf8     encoding to write\n"
           "  --backup              keep the old content as FILE.bak\n"
           "  --bom                 put a byte-order mark in front of UTF-8 output\n"
           "  --force               convert also content that does not look like --from\n"
           "  --help, -h            show this text\n"
           "  --                    end of options; what follows are files\n"
           "\n"
           "A file that cannot be converted stays exactly as it was; \"FILE: reason\" is\n"
           "printed on standard error. Content that is not in the encoding --from names\n"
           "(a page already converted, another encoding, a binary file) is refused unless\n"
           "--force is given. A file named by several arguments (a link, another spelling)\n"
           "is converted once; the later arguments fail as the same file.\n"
           "\n"
           "Exit status: 0 all files converted, 1 some file failed, 2 wrong command line.\n";
}

} // namespace veltran::cli
