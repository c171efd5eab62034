#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltran::cli {

inline constexpr int ExitAllDone = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsageError = 2;

/**
 * Runs the command line (the arguments after the program name): help and results on out,
 * failed files and usage errors on err. Returns the exit status.
 */
int CommandLineMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace veltran::cli
