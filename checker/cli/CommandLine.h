#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quarrin::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1; // a copy or the export could not be written
inline constexpr int ExitUsage = 2;  // bad arguments or a folder that does not exist

/**
 * quarrin-cli [--ext LIST] [--sub] [--copy-to DIR [--keep-folders]] [--export FILE] DIR
 * Prints the marked files of DIR one per line in scan order on out, and their count as the
 * last line on err. Arguments and output are UTF-8.
 */
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace quarrin::cli
