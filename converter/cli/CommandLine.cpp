#include "CommandLine.h"

#include "CommandLineOptions.h"
#include "ConversionRun.h"

#include <ostream>

namespace veltran::cli {
namespace {

int Convert(const ConversionRequest& request, std::ostream& err) {
    int failed = 0;
    ConversionRun run;
    // Results come back in the order of the files, some while later files are converted.
    size_t reported = 0;
    const auto report = [&](const std::vector<ConversionResult>& results) {
        for (const ConversionResult& result : results) {
            const auto& file = request.files[reported++];
            if (!result.Ok()) {
                err << file.string() << ": " << ReasonText(result.Reason) << '\n';
                ++failed;
            }
        }
    };
    for (const auto& file : request.files) {
        run.Add(file, {.Source = request.source,
                       .Target = request.target,
                       .KeepBackup = request.keepBackup,
                       .WriteMark = request.writeMark,
                       .Force = request.force});
        report(run.TakeResults(false));
    }
    report(run.TakeResults(true));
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
