// Throughput of the engine's conversions beside iconv on the same bytes, on two corpora
// (phrases with little markup, and web pages that are mostly markup), and the time and
// peak memory of converting one 100 MB file with veltran-cli and with the iconv program.
//   engine-bench [corpus-megabytes]
#include "ChildProcess.h"
#include "Corpus.h"

#include "FileConversion.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double MB = 1e6;
constexpr int Rounds = 7;
constexpr int FileRounds = 5;

// The processor time of this thread, its page faults included: on a shared machine the
// wall clock also counts the moments other programs held the processor.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One timed call; prepare runs untimed before it.
double Seconds(const std::function<void()>& prepare, const std::function<size_t()>& run) {
    prepare();
    const double start = ThreadSeconds();
    if (run() == 0) {
        std::fprintf(stderr, "a conversion produced nothing\n");
        std::exit(1);
    }
    return ThreadSeconds() - start;
}

struct Direction {
    const char* name;
    const std::string& input;
    veltran::EncodingId source;
    veltran::EncodingId target;
    const char* iconvFrom;
    const char* iconvTo;
};

void CompareThroughput(const Direction& d) {
    // ConvertFile hands its buffer over to the conversion; here a copy made before the
    // clock starts stands in for it.
    veltran::Bytes input;
    double engine = 1e30;
    double iconv = 1e30;
    // Best of a few rounds, taken in turns: the machine is shared, the best round is the
    // least disturbed, and taking turns gives both sides the same moments.
    for (int round = 0; round < Rounds; ++round) {
        const double engineRound = Seconds(
            [&] { input = d.input; },
            [&] {
                const veltran::ConvertedContent converted = veltran::ConvertContent(
                    std::move(input), {.Source = d.source, .Target = d.target});
                if (!converted.Result.Ok()) {
                    // A refused corpus would time nothing.
                    std::fprintf(stderr, "%s: %s\n", d.name,
                                 std::string(veltran::ReasonText(converted.Result.Reason)).c_str());
                    std::exit(1);
                }
                return converted.Output.size();
            });
        const double iconvRound =
            Seconds([] {}, [&] { return Iconv(d.iconvTo, d.iconvFrom, d.input).size(); });
        engine = std::min(engine, engineRound);
        iconv = std::min(iconv, iconvRound);
    }
    const double size = static_cast<double>(d.input.size()) / MB;
    std::printf("  %-13s %6.1f MB  engine %7.1f MB/s   iconv %7.1f MB/s   ratio %.2f\n", d.name,
                size, size / engine, size / iconv, iconv / engine);
}

void CompareCorpus(const char* title, const Corpus& corpus) {
    const auto ascii = std::count_if(corpus.gb2312.begin(), corpus.gb2312.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::printf("%s (%.0f%% of the GB2312 bytes ASCII):\n", title,
                100.0 * static_cast<double>(ascii) / static_cast<double>(corpus.gb2312.size()));
    CompareThroughput(
        {"GB->UTF-8", corpus.gb2312, veltran::EncGb, veltran::EncUtf8, "GBK", "UTF-8"});
    CompareThroughput(
        {"BIG5->UTF-8", corpus.big5, veltran::EncBig5, veltran::EncUtf8, "BIG5", "UTF-8"});
    CompareThroughput({"UTF-8->BIG5", corpus.utf8Traditional, veltran::EncUtf8, veltran::EncBig5,
                       "UTF-8", "BIG5"});
}

// The run of median time, with the highest peak memory of all runs.
ChildRun Median(std::vector<ChildRun> runs) {
    long peak = 0;
    for (const ChildRun& run : runs) {
        peak = std::max(peak, run.maxRssKb);
    }
    std::sort(runs.begin(), runs.end(),
              [](const ChildRun& a, const ChildRun& b) { return a.seconds < b.seconds; });
    ChildRun median = runs[runs.size() / 2];
    median.maxRssKb = peak;
    return median;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

void ComparePeakMemory(ChildLauncher& launcher, const std::string& gb, const fs::path& cli) {
    std::string large;
    while (large.size() < 100 * 1000 * 1000) {
        large += gb;
    }
    large.resize(large.rfind('\n', 100 * 1000 * 1000) + 1);
    const fs::path folder =
        fs::temp_directory_path() / ("engine-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "large.htm";
    WriteFile(file, large);
    const double size = static_cast<double>(large.size()) / MB;

    // Several rounds in turns, each from the same GB2312 file; the median of each side, so
    // that one disturbed round on the shared machine decides nothing.
    std::vector<ChildRun> engineRuns;
    std::vector<ChildRun> iconvRuns;
    for (int round = 0; round < FileRounds; ++round) {
        WriteFile(file, large);
        engineRuns.push_back(
            launcher.Run({cli.string(), "--from", "gb", "--to", "utf8", file.string()}));
        WriteFile(file, large);
        iconvRuns.push_back(launcher.Run({"iconv", "-f", "GBK", "-t", "UTF-8", "-o",
                                          (folder / "out.htm").string(), file.string()}));
    }
    fs::remove_all(folder);
    const ChildRun engine = Median(engineRuns);
    const ChildRun iconv = Median(iconvRuns);

    std::printf("\none %.1f MB GB2312 file to UTF-8, file to file (median of %d rounds, highest "
                "peak):\n",
                size, FileRounds);
    std::printf("  veltran-cli  exit %d  %6.2f s  %7.1f MB/s  peak RSS %6.1f MB (%.2f x file)\n",
                engine.status, engine.seconds, size / engine.seconds, engine.maxRssKb / 1e3,
                engine.maxRssKb * 1e3 / static_cast<double>(large.size()));
    std::printf("  iconv        exit %d  %6.2f s  %7.1f MB/s  peak RSS %6.1f MB (%.2f x file)\n",
                iconv.status, iconv.seconds, size / iconv.seconds, iconv.maxRssKb / 1e3,
                iconv.maxRssKb * 1e3 / static_cast<double>(large.size()));
    std::printf("  ratio = veltran-cli / iconv: speed %.2f, peak memory %.2f\n",
                iconv.seconds / engine.seconds,
                static_cast<double>(engine.maxRssKb) / static_cast<double>(iconv.maxRssKb));
    std::printf(
        "  (veltran-cli reads, checks and converts the file in slices into a temporary\n"
        "   file, flushes it to the disk and renames it; iconv streams without flushing)\n");
}

} // namespace

int main(int argc, char** argv) {
    ChildLauncher launcher;
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const auto corpusStart = Clock::now();
    const Corpus phrases = BuildPhraseCorpus(megabytes * 1000 * 1000);
    const Corpus pages = BuildWebPageCorpus(megabytes * 1000 * 1000);
    if (!CorpusReady(phrases) || !CorpusReady(pages)) {
        std::fprintf(stderr, "cannot build the corpora from OpenCC's phrases\n");
        return 1;
    }
    std::printf("corpora from OpenCC phrases built in %.1f s\n",
                std::chrono::duration<double>(Clock::now() - corpusStart).count());

    // The tables are built on first use; that cost is paid once per process.
    const auto tableStart = Clock::now();
    veltran::ConvertContent("\xB0\xA1", {.Source = veltran::EncGb, .Target = veltran::EncUtf8});
    veltran::ConvertContent("\xA4\xA4", {.Source = veltran::EncBig5, .Target = veltran::EncUtf8});
    veltran::ConvertContent("\xE4\xB8\xAD",
                            {.Source = veltran::EncUtf8, .Target = veltran::EncBig5});
    std::printf("code-page and script tables built on first use in %.3f s\n\n",
                std::chrono::duration<double>(Clock::now() - tableStart).count());

    std::printf("in memory, processor time of the best of %d rounds each; ratio = engine / "
                "iconv throughput (iconv: GBK, BIG5, UTF-8)\n",
                Rounds);
    CompareCorpus("phrases", phrases);
    CompareCorpus("web pages", pages);

    ComparePeakMemory(launcher, phrases.gb2312,
                      fs::canonical("/proc/self/exe").parent_path() / "veltran-cli");
    return 0;
}
