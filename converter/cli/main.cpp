#include "CommandLine.h"
#include "PlatformFile.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    veltran::IgnoreFileSizeLimitSignal();
    veltran::RaiseOpenFileLimit();
    // The run log writes its times as the user's locale writes dates and times.
    std::setlocale(LC_TIME, "");
    return veltran::cli::CommandLineMain({argv + 1, argv + argc}, std::cout, std::cerr);
}
