#pragma once

#include <cstdio>

// What the command line asks of the platform beyond the standard library.
namespace veltran::cli {

/** Whether the stream is a terminal (a person watching), not a file or a pipe. */
bool IsTerminal(std::FILE* stream);

} // namespace veltran::cli
