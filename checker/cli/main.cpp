#include "CommandLine.h"
#include "PlatformFile.h"

#include <iostream>

int main(int argc, char* argv[]) {
    quarrin::platform::KeepRunningPastFileSizeLimit();
    // A list of a hundred thousand lines: the streams need not keep in step with C's stdio.
    std::ios::sync_with_stdio(false);
    return quarrin::cli::CommandLineMain({argv + 1, argv + argc}, std::cout, std::cerr);
}
