// Times ScanFolder over 100,000 small files in 1,000 folders against the syscall floor (a C
// program that only walks the tree and reads three bytes of each listed file, one thread) and
// against a shell pipeline that lists the tree with find(1) and reads each file with head(1).
// The three take turns, so that load from elsewhere on the machine hits them alike. Linux.
//   quarrin_scan_bench [PARENT_DIR]   (the tree is made below PARENT_DIR and removed after)

#include "FolderScan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int GroupCount = 10;
constexpr int FoldersPerGroup = 100;
constexpr int FilesPerFolder = 100;
constexpr int Runs = 5;

const char* const Extensions[] = {"php", "html", "txt", "js", "css"};

// Every fifth file begins with the mark; one extension in five is not on the list.
std::size_t MakeTree(const fs::path& root) {
    std::size_t expectedHits = 0;
    for (int g = 0; g < GroupCount; ++g) {
        for (int f = 0; f < FoldersPerGroup; ++f) {
            const fs::path folder =
                root / ("group" + std::to_string(g)) / ("folder" + std::to_string(f));
            fs::create_directories(folder);
            for (int n = 0; n < FilesPerFolder; ++n) {
                const char* extension = Extensions[n % 5];
                const bool marked = (n / 5) % 5 == 0;
                std::ofstream out(folder / ("page" + std::to_string(n) + "." + extension),
                                  std::ios::binary);
                out << (marked ? "\xEF\xBB\xBF" : "") << "<p>page " << n << "</p>\n";
                if (marked && n % 5 != 4)
                    ++expectedHits;
            }
        }
    }
    return expectedHits;
}

// The floor times its own walk, so its process start is not counted against it.
double FloorSeconds(const std::string& command, long& found) {
    FILE* floor = ::popen(command.c_str(), "r");
    double ms = 1e12;
    found = -1;
    if (floor) {
        if (std::fscanf(floor, "%lf %ld", &ms, &found) != 2)
            found = -1;
        ::pclose(floor);
    }
    return ms / 1e3;
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[]) {
    const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const fs::path root = parent / ("quarrin-bench-" + std::to_string(stamp));
    std::printf("making %d files in %d folders below %s\n",
                GroupCount * FoldersPerGroup * FilesPerFolder, GroupCount * FoldersPerGroup,
                root.c_str());
    const std::size_t expectedHits = MakeTree(root);

    const std::string folder = root.native() + "/";
    const std::string pipeline =
        "find '" + root.native() + "' -type f -print0 | xargs -0 head -qc3 >/dev/null";
    const std::string floorCommand =
        std::string(QUARRIN_SYSCALL_FLOOR) + " '" + root.native() + "'";
    std::size_t hits = 0;
    long floorHits = 0;
    int pipelineStatus = 0;
    const auto scanOnce = [&] {
        hits = quarrin::ScanFolder(folder, "php|asp|txt|js|html", true).Found.size();
    };
    // One untimed pass of each, so all start with the tree in the page cache.
    scanOnce();
    FloorSeconds(floorCommand, floorHits);
    pipelineStatus = std::system(pipeline.c_str());

    double scan = 1e9;
    double floor = 1e9;
    double shell = 1e9;
    std::vector<double> ratios;
    for (int i = 0; i < Runs; ++i) {
        const double thisScan = Seconds(scanOnce);
        const double thisFloor = FloorSeconds(floorCommand, floorHits);
        scan = std::min(scan, thisScan);
        floor = std::min(floor, thisFloor);
        ratios.push_back(thisScan / thisFloor);
        shell = std::min(shell, Seconds([&] { pipelineStatus = std::system(pipeline.c_str()); }));
    }
    std::sort(ratios.begin(), ratios.end());

    std::error_code error;
    fs::remove_all(root, error);

    std::printf("ScanFolder            %8.1f ms  (%zu files listed, best of %d, %u threads)\n",
                scan * 1e3, hits, Runs, std::thread::hardware_concurrency());
    std::printf("syscall floor (C)     %8.1f ms  (one thread, best of %d)\n", floor * 1e3, Runs);
    std::printf("find | xargs head -c3 %8.1f ms  (best of %d)\n", shell * 1e3, Runs);
    std::printf("ratio scan/floor      %8.2f  best-of against best-of (at most 1: the scan is at "
                "or below the floor)\n",
                scan / floor);
    std::printf("ratio scan/floor      %8.2f  median of the %d side-by-side pairs\n",
                ratios[ratios.size() / 2], Runs);
    std::printf("ratio pipeline/scan   %8.2f  (above 1: the scan is faster)\n", shell / scan);
    if (hits != expectedHits || floorHits != static_cast<long>(expectedHits) ||
        pipelineStatus != 0) {
        std::fprintf(stderr,
                     "unexpected: %zu files listed, floor %ld, %zu expected, pipeline status %d\n",
                     hits, floorHits, expectedHits, pipelineStatus);
        return 1;
    }
    return 0;
}
