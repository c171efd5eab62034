#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quarrin::cli {

inline constexpr int ExitAllDone = 0;
inline constexpr int ExitSomeFailed = 1; // a copy, the export, a strip or a folder's listing
inline constexpr int ExitUsageError = 2; // bad arguments or a folder that does not exist

/**
 * Runs the command line (the arguments after the program name): the marked files one per
 * line in scan order on out, failures, usage errors and the count (last) on err. Arguments and
 * output are UTF-8. Returns the exit status.
 */
int CommandLineMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace quarrin::cli
