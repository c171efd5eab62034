// A site of web pages in GB2312 converted to UTF-8 in place, by veltran-cli and by the
// window's run (driven without a display), beside copying the same tree plainly (cp -r) and
// durably (cp -r, then sync -f), beside the least a safe in-place rewrite does (a C program
// that rewrites every file unchanged through a temporary and a rename: the file system's own
// cost of replacing files, which copying into a new tree does not pay), and beside the
// per-file iconv loop that users write. Every contender starts from the same tree with
// nothing left to write back; each but the slow iconv loop runs three times, and the median
// is shown.
//   batch-bench [PAGES [PARENT-FOLDER]]      (default 10,000 pages in 100 folders, under /tmp)
#include "ChildProcess.h"
#include "Site.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (const char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct Contender {
    std::string name;
    std::string prepare; // untimed, before the run
    std::string run;     // timed
    int runs = 3;
};

double RunOnce(ChildLauncher& launcher, const Contender& contender) {
    // Whatever earlier contenders left to write back is written before the clock starts.
    const ChildRun prepared = launcher.Run({"sh", "-c", contender.prepare + " && sync"});
    const ChildRun run = launcher.Run({"sh", "-c", contender.run});
    if (prepared.status != 0 || run.status != 0) {
        std::fprintf(stderr, "%s failed (exit %d, %d)\n", contender.name.c_str(), prepared.status,
                     run.status);
        std::exit(1);
    }
    return run.seconds;
}

double Median(ChildLauncher& launcher, const Contender& contender) {
    std::vector<double> seconds;
    for (int i = 0; i < contender.runs; ++i) {
        seconds.push_back(RunOnce(launcher, contender));
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    ChildLauncher launcher;
    const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path parent = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const fs::path root = parent / ("batch-bench-" + std::to_string(getpid()));
    const fs::path site = root / "site";
    const fs::path work = root / "work";
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path cli = bin / "veltran-cli";
    const fs::path windowRun = bin / "window-run-bench";
    const fs::path list = root / "list.txt";

    const SiteSize size = WriteSite(site, pages, 100);
    if (size.files == 0) {
        std::fprintf(stderr, "cannot build the pages from OpenCC's phrases\n");
        return 1;
    }
    std::printf("%zu GB2312 pages in 100 folders, %.1f MB, under %s\n", size.files,
                static_cast<double>(size.bytes) / 1e6, root.c_str());

    const std::string fresh = "rm -rf " + Quoted(work);
    const std::string copied = fresh + " && cp -r " + Quoted(site) + " " + Quoted(work);
    const std::string floor = Quoted(bin / "batch_replace_floor") + " " + Quoted(work);
    const std::string veltran = Quoted(cli) + " --from gb --to utf8 --quiet -r " + Quoted(work);
    const std::vector<Contender> contenders{
        {"cp -r", fresh, "cp -r " + Quoted(site) + " " + Quoted(work)},
        {"cp -r + sync -f", fresh,
         "cp -r " + Quoted(site) + " " + Quoted(work) + " && sync -f " + Quoted(work)},
        {"in-place floor (C)", copied, floor},
        {"in-place floor (C), durable", copied, floor + " durable"},
        {"veltran-cli -r", copied, veltran},
        {"veltran-cli (find | xargs)", copied,
         "find " + Quoted(work) + " -type f -print0 | xargs -0 " + Quoted(cli) +
             " --from gb --to utf8 --quiet"},
        {"veltran-cli -r --force", copied, veltran + " --force"},
        {"window's run (offscreen)",
         copied + " && find " + Quoted(work) + " -type f > " + Quoted(list),
         "QT_QPA_PLATFORM=offscreen " + Quoted(windowRun) + " " + Quoted(list)},
        {"iconv loop", copied,
         "find " + Quoted(work) +
             " -type f | while IFS= read -r f; do iconv -f GBK -t UTF-8 \"$f\" > \"$f.new\" && "
             "mv \"$f.new\" \"$f\" || exit 1; done",
         1},
    };
    std::vector<double> seconds;
    for (const Contender& contender : contenders) {
        seconds.push_back(Median(launcher, contender));
    }
    fs::remove_all(root);

    const double durableCopy = seconds[1];
    const double durableFloor = seconds[3];
    std::printf("median of 3 runs (the iconv loop: 1); time / time of cp -r + sync -f, and / time "
                "of the durable floor\n");
    for (size_t i = 0; i < contenders.size(); ++i) {
        std::printf("  %-28s %7.2f s   %6.2f   %6.2f\n", contenders[i].name.c_str(), seconds[i],
                    seconds[i] / durableCopy, seconds[i] / durableFloor);
    }
    std::printf("(veltran-cli, the window and the durable floor make every file durable before its "
                "name changes;\n the floor without it and the iconv loop flush nothing; the "
                "window's time includes starting\n the program and showing the window; --force "
                "still runs the content check,\n which refuses UTF-8 content whatever it says)\n");
    return 0;
}
