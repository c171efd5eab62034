// Phrase mapping beside the opencc command on the same text: veltran-cli --phrases against
// `opencc -c t2s` (traditional pages to GB) and against `opencc -c t2s` then `-c s2tw`
// (simplified pages to BIG5, the two steps the target needs), each a whole process on a
// whole file, with the outputs compared byte for byte after encoding and the peak memory
// of each; then MapPhrases alone, in memory. The peers: the opencc command of the release
// whose dictionaries the build takes (its path and configuration folder in OPENCC_PEER and
// OPENCC_PEER_CONFIGS, see scripts/bench.sh), and Debian's opencc (1.1.6) as a second line.
//   phrase-bench [corpus-megabytes]
#include "ChildProcess.h"
#include "Corpus.h"

#include "ContentCodec.h"
#include "PhraseMapping.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using veltran::EncodingId;

namespace {

constexpr double MB = 1e6;
constexpr int Rounds = 2;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Encode(const std::string& utf8, EncodingId target) {
    using veltran::ScriptStep;
    return veltran::EncodeContent(
        veltran::DecodeContent(utf8, veltran::EncUtf8, ScriptStep::Unchanged), target,
        ScriptStep::Unchanged);
}

struct Direction {
    const char* name;
    const std::string& page; // what veltran-cli converts in place
    const std::string& utf8; // the same text for opencc
    const char* from;        // veltran-cli's --from and --to
    const char* to;
    EncodingId target;
    std::vector<const char*> configs; // opencc's steps, one process each
};

// How two UTF-8 texts differ: the count of differing UTF-16 units when their lengths agree,
// and the first place that differs, a few characters either side.
std::string Difference(const std::string& a, const std::string& b) {
    using veltran::ScriptStep;
    const auto x = veltran::DecodeContent(a, veltran::EncUtf8, ScriptStep::Unchanged);
    const auto y = veltran::DecodeContent(b, veltran::EncUtf8, ScriptStep::Unchanged);
    size_t first = 0;
    while (first < x.size() && first < y.size() && x[first] == y[first]) {
        ++first;
    }
    const size_t from = first < 6 ? 0 : first - 6;
    const auto around = [&](const std::u16string& text) {
        return veltran::EncodeContent(std::u16string_view(text).substr(from, 12), veltran::EncUtf8,
                                      ScriptStep::Unchanged);
    };
    std::string count = "lengths differ";
    if (x.size() == y.size()) {
        long differing = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            differing += x[i] != y[i];
        }
        count = std::to_string(differing) + " characters";
    }
    return count + "; first at " + std::to_string(first) + ": opencc " + around(x) +
           " | veltran-cli " + around(y);
}

struct OpenccRun {
    double seconds = 1e30;
    fs::path output;
    long maxRssKb = 0;
};

// One opencc command: its program and where its configurations are ("" for its own).
struct Peer {
    std::string label;
    std::string program;
    std::string configs;
    std::string Config(const char* name) const {
        return configs.empty() ? std::string(name) : configs + "/" + name + ".json";
    }
};

std::vector<Peer> Peers() {
    std::vector<Peer> peers;
    if (const char* peer = std::getenv("OPENCC_PEER")) {
        const char* configs = std::getenv("OPENCC_PEER_CONFIGS");
        peers.push_back({"opencc 1.4.2", peer, configs ? configs : ""});
    }
    peers.push_back({"opencc 1.1.6 (Debian)", "opencc", ""});
    return peers;
}

// opencc's steps one after the other, reading a file (-i) or standard input line by line.
OpenccRun RunOpencc(ChildLauncher& launcher, const Peer& peer, const fs::path& folder,
                    const fs::path& in, const std::vector<const char*>& configs, bool lineByLine,
                    int& status) {
    OpenccRun run{0, in};
    for (size_t step = 0; step < configs.size(); ++step) {
        // Each peer's outputs apart: the best run's output is read after the last round.
        const fs::path output =
            folder / (peer.label + (lineByLine ? " lines" : " file") + std::to_string(step));
        const std::string config = peer.Config(configs[step]);
        const ChildRun opencc =
            lineByLine ? launcher.Run({"sh", "-c",
                                       "'" + peer.program + "' -c '" + config + "' < '" +
                                           run.output.string() + "' > '" + output.string() + "'"})
                       : launcher.Run({peer.program, "-c", config, "-i", run.output.string(), "-o",
                                       output.string()});
        status |= opencc.status;
        run.seconds += opencc.seconds;
        run.maxRssKb = std::max(run.maxRssKb, opencc.maxRssKb);
        run.output = output;
    }
    return run;
}

// Best of a few rounds of each whole run; the page is written afresh before each.
void Compare(ChildLauncher& launcher, const fs::path& cli, const fs::path& folder,
             const Direction& d) {
    const fs::path page = folder / "page.htm";
    const fs::path in = folder / "in.txt";
    WriteFile(in, d.utf8);
    double veltranSeconds = 1e30;
    long veltranRssKb = 0;
    const std::vector<Peer> peers = Peers();
    std::vector<OpenccRun> best(peers.size() * 2);
    int status = 0;
    for (int round = 0; round < Rounds; ++round) {
        WriteFile(page, d.page);
        // Like opencc, touching no charset declaration: a page whose declarations follow
        // the conversion is converted whole, the text in slices of whole lines.
        const ChildRun veltran =
            launcher.Run({cli.string(), "--from", d.from, "--to", d.to, "--phrases",
                          "--keep-charset", "-q", "--jobs", "1", page.string()});
        status |= veltran.status;
        veltranSeconds = std::min(veltranSeconds, veltran.seconds);
        veltranRssKb = std::max(veltranRssKb, veltran.maxRssKb);
        for (size_t p = 0; p < peers.size(); ++p) {
            for (const bool lineByLine : {false, true}) {
                const OpenccRun run =
                    RunOpencc(launcher, peers[p], folder, in, d.configs, lineByLine, status);
                OpenccRun& kept = best[p * 2 + lineByLine];
                if (run.seconds < kept.seconds) {
                    kept = run;
                }
            }
        }
    }
    const std::string output = ReadFile(page);
    const double size = static_cast<double>(d.utf8.size()) / MB;
    std::printf("%s, %.1f MB as UTF-8%s\n", d.name, size, status ? " (a program failed)" : "");
    std::printf("  %-40s %6.2f s %6.1f MB/s %6.1f MB peak\n",
                "veltran-cli --phrases --keep-charset", veltranSeconds, size / veltranSeconds,
                veltranRssKb / 1024.0);
    for (size_t k = 0; k < best.size(); ++k) {
        const OpenccRun* run = &best[k];
        const std::string name = peers[k / 2].label + (k % 2 ? " < FILE (by line)" : " -i FILE");
        const std::string theirs = ReadFile(run->output);
        const std::string theirsEncoded = Encode(theirs, d.target);
        const bool same = theirsEncoded == output;
        std::printf("  %-40s %6.2f s %6.1f MB/s %6.1f MB peak  ratio %5.2f  output %s",
                    name.c_str(), run->seconds, size / run->seconds, run->maxRssKb / 1024.0,
                    run->seconds / veltranSeconds, same ? "identical after encoding" : "differs");
        if (!same) {
            // Both as the target holds them, back in UTF-8.
            const auto asUtf8 = [&](const std::string& bytes) {
                return veltran::EncodeContent(
                    veltran::DecodeContent(bytes, d.target, veltran::ScriptStep::Unchanged),
                    veltran::EncUtf8, veltran::ScriptStep::Unchanged);
            };
            std::printf(" (%s)", Difference(asUtf8(theirsEncoded), asUtf8(output)).c_str());
        }
        std::printf("\n");
    }
}

void InMemory(const char* name, veltran::PhraseConversion conversion, const std::string& utf8) {
    using veltran::ScriptStep;
    const std::u16string text =
        veltran::DecodeContent(utf8, veltran::EncUtf8, ScriptStep::Unchanged);
    double best = 1e30;
    size_t length = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        length += veltran::MapPhrases(conversion, text).size();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::printf("MapPhrases %-5s in memory: %6.1f MB UTF-8 in %.3f s, %6.1f MB/s%s\n", name,
                static_cast<double>(utf8.size()) / MB, best,
                static_cast<double>(utf8.size()) / MB / best, length ? "" : " (nothing)");
}

} // namespace

int main(int argc, char** argv) {
    ChildLauncher launcher;
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
    const Corpus corpus = BuildPhraseCorpus(megabytes * 1000 * 1000);
    if (corpus.gb2312.empty() || corpus.big5.empty()) {
        std::fprintf(stderr, "cannot build the corpus from OpenCC's phrases\n");
        return 1;
    }
    const std::string utf8Simplified = Iconv("UTF-8", "GB2312", corpus.gb2312);
    const fs::path cli = fs::canonical("/proc/self/exe").parent_path() / "veltran-cli";
    const fs::path folder =
        fs::temp_directory_path() / ("phrase-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);

    std::printf("best of %d rounds, each a new process that loads its dictionaries; ratio =\n"
                "opencc time / veltran-cli time. Both opencc commands cut a file (and 1.4.2 its\n"
                "standard input too) into 1 MiB pieces and so miss a phrase across a cut, which\n"
                "veltran-cli maps: outputs then differ in a few characters per 1 MiB.\n",
                Rounds);
    Compare(launcher, cli, folder,
            {"BIG5 -> GB (t2s)",
             corpus.big5,
             corpus.utf8Traditional,
             "big5",
             "gb",
             veltran::EncGb,
             {"t2s"}});
    Compare(launcher, cli, folder,
            {"GB -> BIG5 (t2s, s2tw)",
             corpus.gb2312,
             utf8Simplified,
             "gb",
             "big5",
             veltran::EncBig5,
             {"t2s", "s2tw"}});
    fs::remove_all(folder);

    InMemory("t2s", veltran::PhraseConversion::ToSimplified, corpus.utf8Traditional);
    InMemory("s2tw", veltran::PhraseConversion::ToTaiwan, utf8Simplified);
    return 0;
}
