#pragma once

#include <string>
#include <vector>

// Runs programs and reports their peak memory. A child forked from a large process
// would report that process's memory as its own peak, so children are started by a
// small helper process forked before the benchmark grows.
struct ChildRun {
    int status;     // exit status, -1 when it did not exit normally
    double seconds; // wall time
    long maxRssKb;  // peak resident memory of the program
};

class ChildLauncher {
  public:
    /** Forks the helper; call first thing in main. */
    ChildLauncher();
    ~ChildLauncher();
    ChildLauncher(const ChildLauncher&) = delete;
    ChildLauncher& operator=(const ChildLauncher&) = delete;

    ChildRun Run(const std::vector<std::string>& argv);

  private:
    int toHelper_ = -1;
    int fromHelper_ = -1;
    int helper_ = -1;
};
