// A site of web pages in GB2312 converted to UTF-8 in place, by veltran-cli and by the
// window's run (driven without a display), beside copying the same tree plainly (cp -r) and
// durably (cp -r, then sync -f), and beside the per-file iconv loop that users write. Every
// contender starts from the same tree with nothing left to write back.
//   batch-bench [PAGES [PARENT-FOLDER]]      (default 10,000 pages in 100 folders, under /tmp)
#include "ChildProcess.h"
#include "Site.h"

#include <unistd.h>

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
};

double Run(ChildLauncher& launcher, const Contender& contender) {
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
    const std::vector<Contender> contenders{
        {"cp -r", fresh, "cp -r " + Quoted(site) + " " + Quoted(work)},
        {"cp -r + sync -f", fresh,
         "cp -r " + Quoted(site) + " " + Quoted(work) + " && sync -f " + Quoted(work)},
        {"veltran-cli (find | xargs)", copied,
         "find " + Quoted(work) + " -type f -print0 | xargs -0 " + Quoted(cli) +
             " --from gb --to utf8"},
        {"veltran-cli --force", copied,
         "find " + Quoted(work) + " -type f -print0 | xargs -0 " + Quoted(cli) +
             " --from gb --to utf8 --force"},
        {"window's run (offscreen)",
         copied + " && find " + Quoted(work) + " -type f > " + Quoted(list),
         "QT_QPA_PLATFORM=offscreen " + Quoted(windowRun) + " " + Quoted(list)},
        {"iconv loop", copied,
         "find " + Quoted(work) +
             " -type f | while IFS= read -r f; do iconv -f GBK -t UTF-8 \"$f\" > \"$f.new\" && "
             "mv \"$f.new\" \"$f\" || exit 1; done"},
    };
    std::vector<double> seconds;
    for (const Contender& contender : contenders) {
        seconds.push_back(Run(launcher, contender));
    }
    fs::remove_all(root);

    const double durableCopy = seconds[1];
    std::printf("one run each; ratio = time / time of cp -r + sync -f\n");
    for (size_t i = 0; i < contenders.size(); ++i) {
        std::printf("  %-28s %7.2f s   ratio %5.2f\n", contenders[i].name.c_str(), seconds[i],
                    seconds[i] / durableCopy);
    }
    std::printf("(veltran-cli and the window make every file durable before its name changes; "
                "the iconv loop\n flushes nothing; the window's time includes starting the "
                "program and showing the window;\n --force skips the content check)\n");
    return 0;
}
