#include "CommandLine.h"

#include "CommandLineOptions.h"
#include "FileConversion.h"

#include <ostream>

namespace veltran::cli {
namespace {

int Convert(const ConversionRequest& request, std::ostream& err) {
    int failed = 0;
    for (const auto& file : request.files) {
        const ConversionResult result = ConvertFile(file, {.Source = request.source,
                                                           .Target = request.target,
                                                           .KeepBackup = request.keepBackup,
                                                           .WriteMark = request.writeMark});
        if (!result.Ok()) {
            err << file.string() << ": " << ReasonText(result.Reason) << '\n';
            ++failed;
        }
    }
    return failed == 0 ? ExitAllConverted : ExitSomeFailed;
}

} // namespace

int CommandLineMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        err << "veltran-cli: " << error->message << "\nTry 'veltran-cli --help'.\n";
        return ExitUsageError;
    }
    if (std::holds_alternative<HelpRequest>(parsed)) {
        out << UsageText();
        return ExitAllConverted;
    }
    return Convert(std::get<ConversionRequest>(parsed), err);
}

} // namespace veltran::cli
