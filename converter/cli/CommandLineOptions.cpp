/*
 * Turns the argument list into a conversion request, a help request or a usage error. Each option
 * is a row of a table whose handler writes into one Collected record. ParseCommandLine walks the
 * arguments, finds each row by its long or short name, takes the value from after "=" or from the
 * next argument, and calls the handler; the first error ends the parse. Only after the last
 * argument does it check that --from, --to and a path were given, apply the charset default and
 * copy the encodings into the request.
 */
#include "CommandLineOptions.h"

#include "ContentCodec.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltran::cli {
namespace {

// The names users write for each encoding, in any letter case and with or without "-"
// or "_": GB2312, gbk, CP936, Big-5, cp950, UTF-8, ...
std::optional<EncodingId> EncodingNamed(std::string_view name) {
    // Folds the name by dropping every '-' and '_' and lowering ASCII letters, so "Big-5", "BIG_5"
    // and "big5" all become "big5"; any other character stays, so "utf 8" matches nothing.
    std::string plain;
    for (const char c : name) {
        if (c != '-' && c != '_') {
            plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    struct Spelling {
        std::string_view name;
        EncodingId encoding;
    };
    // Compared with the folded name, so every spelling here must itself be folded (lower case, no
    // '-' or '_') or it can never match.
    static constexpr Spelling Spellings[] = {
        {"gb", EncGb},        {"gb2312", EncGb},     {"gbk", EncGb},          {"cp936", EncGb},
        {"ms936", EncGb},     {"windows936", EncGb}, {"euccn", EncGb},        {"big5", EncBig5},
        {"cp950", EncBig5},   {"ms950", EncBig5},    {"windows950", EncBig5}, {"utf8", EncUtf8},
        {"cp65001", EncUtf8},
    };
    for (const Spelling& spelling : Spellings) {
        if (plain == spelling.name) {
            return spelling.encoding;
        }
    }
    // An unknown name, the empty one included, gives no encoding; SetEncoding turns that into the
    // usage error.
    return std::nullopt;
}

// What the options collect before the request is checked as a whole.
struct Collected {
    // Optional, so that a missing --from can be told from one given twice.
    std::optional<EncodingId> source;
    std::optional<EncodingId> target;
    ConversionRequest request;
    // Left empty until --fix-charset or --keep-charset is seen; ParseCommandLine puts in the
    // page-files default only then, and SetCharsets uses it to detect the two flags mixed.
    std::optional<CharsetFixing> charsets;
    bool help = false;
};

// An option's handler returns an error message, or an empty string when all is well.
using Handler = std::function<std::string(Collected&, const std::string& value)>;

// One row of the option table; FindOption matches either name, and ParseCommandLine decides from
// takesValue and valueAfterEquals where the value comes from before calling handle.
struct Option {
    std::string_view name;
    std::string_view shortName; // empty when there is none
    bool takesValue;
    Handler handle;
    // With takesValue false: "--phrases" alone calls the handler with an empty value,
    // "--phrases=tw" with "tw", and the next argument is never taken as the value.
    bool valueAfterEquals = false; // takes a value only as --name=value, and may go without
};

std::string SetEncoding(std::optional<EncodingId>& slot, std::string_view option,
                        const std::string& value) {
    // A second --from or --to is refused even when it names the same encoding.
    if (slot) {
        return std::string(option) + " is given twice";
    }
    // On an unknown name the slot is left empty; the error returned ends the parse anyway.
    slot = EncodingNamed(value);
    if (!slot) {
        return "unknown encoding '" + value + "' for " + std::string(option) +
               " (use gb, big5 or utf8, or a spelling such as GB2312, GBK, CP936, BIG-5, "
               "CP950, UTF-8)";
    }
    return {};
}

// Arguments arrive as UTF-8; patterns and search texts are held as text.
std::u16string ArgumentText(const std::string& value) {
    return DecodeContent(value, EncUtf8, ScriptStep::Unchanged);
}

std::string SetPatterns(std::u16string& slot, std::string_view option, const std::string& value) {
    // Stored before the check, and a later --include or --exclude replaces an earlier one rather
    // than adding to it.
    slot = ArgumentText(value);
    // Example: "*.htm|[z-a]*" holds a reversed range and is refused with the whole value quoted.
    if (PatternList(slot).IsMalformed()) {
        return "malformed pattern in " + std::string(option) + " '" + value +
               "' (an unclosed [ or a reversed range)";
    }
    return {};
}

// Accepts only a whole decimal number from 1 to 1024: "8" gives 8; "8x" fails the end check; "0",
// "2000", "-3" and a value too big for unsigned (which from_chars reports as out of range) are all
// refused, and jobs keeps its earlier value.
std::string SetJobs(unsigned& jobs, const std::string& value) {
    constexpr unsigned MostJobs = 1024;
    unsigned parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || end != value.data() + value.size() || parsed == 0 ||
        parsed > MostJobs) {
        return "--jobs takes a number from 1 to " + std::to_string(MostJobs) + ", not '" + value +
               "'";
    }
    jobs = parsed;
    return {};
}

std::string SetCharsets(Collected& c, CharsetFixing charsets) {
    // Repeating the same flag is allowed; the two flags together are refused in either order.
    if (c.charsets && *c.charsets != charsets) {
        return "--fix-charset and --keep-charset exclude each other";
    }
    c.charsets = charsets;
    return {};
}

// A flag that sets one member of the request.
Handler Flag(bool ConversionRequest::*member) {
    // The value is ignored: the row of a flag never receives one, as ParseCommandLine refuses "="
    // after it.
    return [member](Collected& c, const std::string&) {
        c.request.*member = true;
        return std::string();
    };
}

// New options are one line each here.
const std::vector<Option> Options{
    {"--from", "", true,
     [](Collected& c, const std::string& v) { return SetEncoding(c.source, "--from", v); }},
    {"--to", "", true,
     [](Collected& c, const std::string& v) { return SetEncoding(c.target, "--to", v); }},
    {"--backup", "", false, Flag(&ConversionRequest::keepBackup)},
    {"--bom", "", false, Flag(&ConversionRequest::writeMark)},
    {"--recursive", "-r", false,
     [](Collected& c, const std::string&) {
         c.request.selection.recursive = true;
         return std::string();
     }},
    {"--include", "", true,
     [](Collected& c, const std::string& v) {
         return SetPatterns(c.request.selection.include, "--include", v);
     }},
    {"--exclude", "", true,
     [](Collected& c, const std::string& v) {
         return SetPatterns(c.request.selection.exclude, "--exclude", v);
     }},
    {"--containing", "", true,
     [](Collected& c, const std::string& v) {
         // The text is stored before the check, but an empty value (from "--containing=" or an
         // empty argument) ends the parse, so an empty search text never reaches the request.
         c.request.selection.containing = ArgumentText(v);
         return v.empty() ? std::string("--containing needs a text") : std::string();
     }},
    {"--ignore-case", "", false,
     [](Collected& c, const std::string&) {
         c.request.selection.ignoreCase = true;
         return std::string();
     }},
    {"--dry-run", "", false, Flag(&ConversionRequest::dryRun)},
    {"--strict", "", false, Flag(&ConversionRequest::strict)},
    {"--phrases", "", false,
     [](Collected& c, const std::string& v) {
         // Each --phrases sets the vocabulary anew: "--phrases=tw --phrases" ends with
         // taiwanVocabulary false.
         c.request.phrases = true;
         c.request.taiwanVocabulary = v == "tw";
         // Any value but "tw" is an error, though the members above are already set; the parse
         // stops there.
         return v.empty() || v == "tw" ? std::string()
                                       : "unknown vocabulary '" + v + "' for --phrases (use tw)";
     },
     true},
    {"--fix-charset", "", false,
     [](Collected& c, const std::string&) { return SetCharsets(c, CharsetFixing::EveryFile); }},
    {"--keep-charset", "", false,
     [](Collected& c, const std::string&) { return SetCharsets(c, CharsetFixing::None); }},
    {"--jobs", "-j", true,
     [](Collected& c, const std::string& v) { return SetJobs(c.request.jobs, v); }},
    {"--quiet", "-q", false, Flag(&ConversionRequest::quiet)},
    {"--log", "", true,
     [](Collected& c, const std::string& v) {
         // As with --containing, the path is set first and "--log=" is then refused.
         c.request.log = std::filesystem::path(v);
         return v.empty() ? std::string("--log needs a file name") : std::string();
     }},
    {"--force", "", false, Flag(&ConversionRequest::force)},
    {"--help", "-h", false,
     [](Collected& c, const std::string&) {
         c.help = true;
         return std::string();
     }},
};

// Linear search over the table by exact name; the short name is compared only when the row has
// one.
const Option* FindOption(std::string_view name) {
    for (const Option& option : Options) {
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

// Parses every argument in order, then checks the request as a whole; the first error met, in an
// option or in the final checks, is the one returned.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Collected collected;
    std::vector<std::filesystem::path> files;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-", any argument not starting with '-', and every argument after "--" (even one
        // such as "--from") is taken as a path.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Both "--from gb" and "--from=gb".
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Option* option = FindOption(name);
        // Short options are not split apart from their values: "-j4" is looked up as a name of its
        // own and is reported as unknown.
        if (!option) {
            return UsageError{"unknown option '" + name + "'"};
        }
        std::string value;
        if (option->takesValue) {
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like: in "--from --to big5" the
                // value of --from is "--to", which fails as an unknown encoding.
                value = args[++i];
            } else {
                return UsageError{name + " needs a value"};
            }
        } else if (equals != std::string::npos && option->valueAfterEquals) {
            value = arg.substr(equals + 1);
        } else if (equals != std::string::npos) {
            // A flag given as "--quiet=yes" is an error rather than a silently dropped value.
            return UsageError{name + " takes no value"};
        }
        // Parsing stops at the first handler error, so any later argument is never looked at.
        if (std::string error = option->handle(collected, value); !error.empty()) {
            return UsageError{error};
        }
    }

    // Checked after every argument has been read, so --help still fails on a bad option but goes
    // without --from, --to or a path.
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
    // Neither --fix-charset nor --keep-charset given: declarations are rewritten in page files
    // only.
    collected.request.charsets = collected.charsets.value_or(CharsetFixing::PageFiles);
    collected.request.source = *collected.source;
    collected.request.target = *collected.target;
    // The selection gets the source encoding too, so that --containing reads each file as --from
    // when it searches.
    collected.request.selection.source = *collected.source;
    collected.request.files = std::move(files);
    // Moved into the ParsedCommandLine result; the Collected record is not used after this.
    return std::move(collected.request);
}

// Written out by hand rather than built from the option table, so a new option needs its own lines
// here as well.
std::string UsageText() {
    return "Usage: veltran-cli --from ENCODING --to ENCODING [OPTION]... PATH...\n"
           "\n"
           "Converts files in place between GB2312, BIG5 and UTF-8. Each PATH is a file,\n"
           "or a folder that stands for its files (with --recursive, for its whole tree).\n"
           "Characters are mapped one by one: GB and UTF-8 output is simplified, BIG5\n"
           "output traditional; but a BIG5 page bound for BIG5 or UTF-8 keeps every\n"
           "character as it is, and a GB page keeps the characters of GB2312 (only the\n"
           "traditional forms GBK adds are simplified), and a UTF-8 page bound for BIG5\n"
           "that holds no simplified-only character (one BIG5 lacks) is traditional\n"
           "already and keeps every character. A file that starts with a UTF-8\n"
           "byte-order mark is read as UTF-8 whatever --from says; from gb or big5 to utf8\n"
           "it is in the target already and is skipped (already UTF-8), its FILE.bak kept.\n"
           "A file whose bytes would not change is left exactly as it is: no rewrite, no\n"
           "backup.\n"
           "\n"
           "Conversion:\n"
           "  --from gb|big5|utf8   encoding of the files\n"
           "  --to gb|big5|utf8     encoding to write; both take the names in any letter\n"
           "                        case and the usual spellings: GB2312, GBK, CP936,\n"
           "                        BIG-5, CP950, UTF-8\n"
           "  --backup              keep the old content as FILE.bak\n"
           "  --bom                 put a byte-order mark in front of UTF-8 output\n"
           "  --phrases             map simplified/traditional by phrase with OpenCC's\n"
           "                        dictionaries (as opencc -c t2s, then s2tw for BIG5\n"
           "                        output), so that 头发 becomes 頭髮 and 乾隆 stays; BIG5\n"
           "                        text bound for BIG5 or UTF-8 keeps its characters\n"
           "  --phrases=tw          the same with Taiwan's words and back (as tw2sp, then\n"
           "                        s2twp for BIG5 output): 软件 and 軟體, 鼠标 and 滑鼠\n"
           "  --keep-charset        leave the charset declarations as they are; by default\n"
           "                        those of page files (.htm .html .shtml .asp .aspx .asa\n"
           "                        .inc .php .jsp .css .xml, web.config, .htaccess) are\n"
           "                        rewritten to the new encoding: <meta charset>, <meta\n"
           "                        http-equiv> content, the XML declaration, CSS @charset,\n"
           "                        <globalization> encodings, ASP/ASP.NET/JSP directives\n"
           "                        (CODEPAGE=, ResponseEncoding=, RequestEncoding=,\n"
           "                        pageEncoding=, contentType=), Response.Charset,\n"
           "                        Response.ContentType, Response.AddHeader\n"
           "                        \"Content-Type\", Response.CodePage, Session.CodePage,\n"
           "                        JSP response.setContentType(), PHP header('Content-Type:\n"
           "                        ...'), AddDefaultCharset, AddCharset, AddType and\n"
           "                        php_value default_charset; none in a comment.\n"
           "                        A full HTML document (with <head>) that declares no\n"
           "                        charset gets <meta charset=\"utf-8\"> when it becomes\n"
           "                        UTF-8 without --bom\n"
           "  --fix-charset         rewrite the declarations of every file named, pages\n"
           "                        or not\n"
           "  --strict              leave a file as it is when a character would become \"?\"\n"
           "                        or when it declares another charset than --from (a\n"
           "                        file of ASCII alone fits every charset)\n"
           "  --dry-run             convert nothing; say per file what a run would do\n"
           "  --force               convert also content that the check judges not to be\n"
           "                        in --from (bytes that form no character of it, text\n"
           "                        of the other code page or of a single-byte one, a\n"
           "                        binary file), which is otherwise skipped. It never\n"
           "                        converts from gb or big5 content already in UTF-8\n"
           "                        (valid UTF-8 beyond ASCII, or a byte-order mark)\n"
           "\n"
           "Selection (for folders; --containing applies to every file):\n"
           "  -r, --recursive       a folder stands for its whole tree\n"
           "  --include PATTERNS    file names to take, patterns separated by |; * any run,\n"
           "                        ? any one character, # a digit, [a-z] and [!a-z] lists;\n"
           "                        letter case does not count (default:\n"
           "                        *.htm|*.html|*.vbs|*.js|*.asp|*.txt)\n"
           "  --exclude PATTERNS    names to leave out: files, and folders below a PATH\n"
           "  --containing TEXT     only files whose text (read as --from) contains TEXT\n"
           "  --ignore-case         --containing ignores letter case\n"
           "\n"
           "Running:\n"
           "  -j, --jobs N          read and convert N files at a time, each on its own\n"
           "                        thread (default: one per core); the converted files\n"
           "                        are put in place by groups, one disk flush per group\n"
           "  -q, --quiet           print only the files that were skipped or failed, the\n"
           "                        characters lost or without a standard character, and\n"
           "                        the other names that keep the old content\n"
           "  --log FILE            write the run log to FILE, as the window writes it\n"
           "  -h, --help            show this text\n"
           "  --                    end of options; what follows are paths\n"
           "\n"
           "Reports, on standard output:\n"
           "  FILE:LINE:COLUMN: U+XXXX 'c' has no GB2312 form   (or BIG5 form) for every\n"
           "      character the target cannot hold, which a conversion writes as \"?\".\n"
           "      LINE counts from 1, lines end at LF; COLUMN counts characters (code\n"
           "      points, not bytes) from 1. Both point at the character in the file as it\n"
           "      is now: the mappings keep every character in its place.\n"
           "  FILE:LINE:COLUMN: bytes 88 62 have no standard character (U+F325)   for\n"
           "      every character of the file that decodes to a private-use code point\n"
           "      (the code page's user-defined area, such as Hong Kong characters in\n"
           "      BIG5) or to U+FFFD (bytes that form no character); the conversion keeps\n"
           "      it in the private-use area (or writes U+FFFD or \"?\"), where other\n"
           "      systems show something else or nothing. --strict counts it as lost.\n"
           "  FILE:LINE: charset OLD -> NEW   for every declaration rewritten in a file\n"
           "      converted (OLD is (none) for one added), and\n"
           "  FILE:LINE: declares charset NAME, but the file is read as ENCODING\n"
           "      for each declaration that disagrees with --from.\n"
           "  FILE: 1 other name keeps the old content   for a converted file that has\n"
           "      other names (hard links): they still hold the old bytes.\n"
           "  After the run, FILE:LINE: still names NAME (not a declaration; check it)\n"
           "      for every other name of GB2312 or BIG5 (936, 950) in a string of a\n"
           "      converted file's server code: upload parsers, iconv(), SET NAMES, mail\n"
           "      components. Nothing is rewritten there; look at each.\n"
           "  With --dry-run, one line per file: would convert, would leave unchanged,\n"
           "  would skip: REASON, would fail: REASON.\n"
           "  At the end, the count of lost characters per file and a summary line:\n"
           "  converted N, unchanged N, skipped N, failed N.\n"
           "A file that is skipped or fails stays exactly as it was; it is printed on\n"
           "standard error as FILE: REASON. Skipped are files that are not in the --from\n"
           "encoding (already UTF-8, binary, other bytes), files refused by --strict, and a\n"
           "second name for a file converted earlier in the run. A progress line (files\n"
           "done, MB/s, time left) goes to standard error when it is a terminal.\n"
           "\n"
           "Exit status: 0 every file converted or left unchanged; 1 some file skipped (a\n"
           "file named twice included) or failed, a converted file holds a \"?\" for a lost\n"
           "character or a character without a standard one, a folder not read, or the log\n"
           "not written; 2 wrong command line. A dry run exits as the run would.\n";
}

} // namespace veltran::cli
