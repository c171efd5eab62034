#include "CommandLine.h"
#include "PlatformFile.h"

#include <iostream>

int main(int argc, char** argv) {
    veltran::IgnoreFileSizeLimitSignal();
    return veltran::cli::CommandLineMain({argv + 1, argv + argc}, std::cout, std::cerr);
}
