#pragma once

#include "Encoding.h"
#include "FileSelection.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veltran::cli {

/** Whose charset declarations follow the conversion. */
enum class CharsetFixing {
    PageFiles, // the default: files that PageKindOf calls pages
    EveryFile, // --fix-charset
    None,      // --keep-charset
};

/** What one run of the command line converts, and how. */
struct ConversionRequest {
    EncodingId source = EncGb;
    EncodingId target = EncUtf8;
    bool keepBackup = false;
    bool writeMark = false;
    bool force = false; // convert content that does not fit the source encoding
    std::vector<std::filesystem::path> files; // the PATHs as given: files and folders
    SelectionOptions selection;
    bool dryRun = false;
    bool strict = false;
    bool phrases = false;
    bool taiwanVocabulary = false; // --phrases=tw
    CharsetFixing charsets = CharsetFixing::PageFiles;
    bool quiet = false;
    unsigned jobs = 0; // 0: one per core
    std::optional<std::filesystem::path> log;
};

struct HelpRequest {};

/** A command line that cannot run; the message says why, in one line. */
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<ConversionRequest, HelpRequest, UsageError>;

/** Reads the arguments after the program name. Options may come in any order before "--". */
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

/** The text of --help. */
std::string UsageText();

} // namespace veltran::cli
