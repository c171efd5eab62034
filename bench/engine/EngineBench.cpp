// Throughput of the engine's conversions beside iconv on the same bytes, and the peak
// memory of converting one 100 MB file with veltran-cli (and with the iconv program).
//   engine-bench [corpus-megabytes]
#include "ChildProcess.h"
#include "Corpus.h"

#include "FileConversion.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double MB = 1e6;
constexpr int Rounds = 3;

// Best of a few rounds: the machine is shared, the best round is the least disturbed.
double BestSeconds(const std::function<size_t()>& run) {
    double best = 1e30;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = Clock::now();
        if (run() == 0) {
            std::fprintf(stderr, "a conversion produced nothing\n");
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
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
    const double engine = BestSeconds([&] {
        veltran::Bytes input = d.input; // the copy is handed over, as ConvertFile does
        const veltran::ConvertedContent converted =
            veltran::ConvertContent(std::move(input), {.Source = d.source, .Target = d.target});
        if (!converted.Result.Ok()) {
            // A refused corpus would time nothing.
            std::fprintf(stderr, "%s: %s\n", d.name,
                         std::string(veltran::ReasonText(converted.Result.Reason)).c_str());
            std::exit(1);
        }
        return converted.Output.size();
    });
    const double iconv = BestSeconds([&] { return Iconv(d.iconvTo, d.iconvFrom, d.input).size(); });
    const double size = static_cast<double>(d.input.size()) / MB;
    std::printf("%-13s %7.1f MB  engine %7.1f MB/s   iconv %-6s->%-6s %7.1f MB/s   ratio %.2f\n",
                d.name, size, size / engine, d.iconvFrom, d.iconvTo, size / iconv, iconv / engine);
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

    const ChildRun engine =
        launcher.Run({cli.string(), "--from", "gb", "--to", "utf8", file.string()});
    WriteFile(file, large);
    const ChildRun iconv = launcher.Run(
        {"iconv", "-f", "GBK", "-t", "UTF-8", "-o", (folder / "out.htm").string(), file.string()});
    fs::remove_all(folder);

    std::printf("\none %.1f MB GB2312 file to UTF-8, file to file:\n", size);
    std::printf("  veltran-cli  exit %d  %6.2f s  %7.1f MB/s  peak RSS %6.1f MB (%.2f x file)\n",
                engine.status, engine.seconds, size / engine.seconds, engine.maxRssKb / 1e3,
                engine.maxRssKb * 1e3 / static_cast<double>(large.size()));
    std::printf("  iconv        exit %d  %6.2f s  %7.1f MB/s  peak RSS %6.1f MB (%.2f x file)\n",
                iconv.status, iconv.seconds, size / iconv.seconds, iconv.maxRssKb / 1e3,
                iconv.maxRssKb * 1e3 / static_cast<double>(large.size()));
    std::printf("  (veltran-cli reads the whole file, writes the new one to a temporary file,\n"
                "   flushes it to the disk and renames it; iconv streams without flushing)\n");
}

} // namespace

int main(int argc, char** argv) {
    ChildLauncher launcher;
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const auto corpusStart = Clock::now();
    const Corpus corpus = BuildCorpus(megabytes * 1000 * 1000);
    if (corpus.gb2312.empty() || corpus.big5.empty()) {
        std::fprintf(stderr, "cannot build the corpus from OpenCC's phrases\n");
        return 1;
    }
    std::printf("corpus from OpenCC phrases: GB2312 %.1f MB, BIG5 %.1f MB, UTF-8 %.1f MB "
                "(built in %.1f s)\n",
                corpus.gb2312.size() / MB, corpus.big5.size() / MB,
                corpus.utf8Traditional.size() / MB,
                std::chrono::duration<double>(Clock::now() - corpusStart).count());

    // The tables are built on first use; that cost is paid once per process.
    const auto tableStart = Clock::now();
    veltran::ConvertContent("\xB0\xA1", {.Source = veltran::EncGb, .Target = veltran::EncUtf8});
    veltran::ConvertContent("\xA4\xA4", {.Source = veltran::EncBig5, .Target = veltran::EncUtf8});
    veltran::ConvertContent("\xE4\xB8\xAD",
                            {.Source = veltran::EncUtf8, .Target = veltran::EncBig5});
    std::printf("code-page and script tables built on first use in %.3f s\n\n",
                std::chrono::duration<double>(Clock::now() - tableStart).count());

    std::printf("best of %d rounds, in memory; ratio = engine / iconv throughput\n", Rounds);
    CompareThroughput(
        {"GB->UTF-8", corpus.gb2312, veltran::EncGb, veltran::EncUtf8, "GBK", "UTF-8"});
    CompareThroughput(
        {"BIG5->UTF-8", corpus.big5, veltran::EncBig5, veltran::EncUtf8, "BIG5", "UTF-8"});
    CompareThroughput({"UTF-8->BIG5", corpus.utf8Traditional, veltran::EncUtf8, veltran::EncBig5,
                       "UTF-8", "BIG5"});

    ComparePeakMemory(launcher, corpus.gb2312,
                      fs::canonical("/proc/self/exe").parent_path() / "veltran-cli");
    return 0;
}
