// Kills veltran-cli with SIGKILL at random moments while it converts a few thousand small
// files, and checks after every kill that each file is exactly its old or its new content,
// that its backup is the old content, and that at most the one file in flight left a
// temporary name, which the next run that converts in that folder removes.
#include "FileConversion.h"
#include "PlatformFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace veltran {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int FolderCount = 20;
constexpr int FilesPerFolder = 150;
constexpr int KillCount = 10;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A memory-backed folder where there is one, so that each run takes milliseconds and a
// kill lands among the files rather than among the flushes.
class Scratch {
  public:
    Scratch() {
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path_ = base / ("veltran-fault-" + std::to_string(::getpid()));
        fs::remove_all(path_, error);
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

struct Page {
    fs::path file;
    std::string oldContent;
    std::string newContent;
};

struct ProgramRun {
    bool killed = false;
    Clock::duration took{};
};

constexpr int NoFilterHere = 126;

// From now on every flush to the disk (fsync, fdatasync, syncfs) fails with an I/O error,
// in this process and the programs it starts. False where the system cannot be told so.
bool FailEveryFlush() {
#if defined(__x86_64__)
    constexpr __u32 Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 Architecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_syncfs, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Starts the program on the pages, with more arguments, a limit of open descriptors (soft
// and hard) and flushes that fail, if asked.
pid_t StartProgram(const std::vector<const Page*>& pages, std::vector<std::string> more = {},
                   std::optional<rlim_t> descriptors = std::nullopt, bool failFlushes = false) {
    std::vector<std::string> args{VELTRAN_CLI_PATH, "--from", "gb", "--to", "utf8", "--backup"};
    args.insert(args.end(), more.begin(), more.end());
    for (const Page* page : pages) {
        args.push_back(page->file.string());
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Refusals of pages converted before go to standard error; they are expected.
        std::freopen("/dev/null", "w", stderr);
        if (descriptors) {
            const rlimit limit{*descriptors, *descriptors};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (failFlushes && !FailEveryFlush()) {
            ::_exit(NoFilterHere);
        }
        ::execv(VELTRAN_CLI_PATH, argv.data());
        ::_exit(127);
    }
    return child;
}

// Runs the program on the pages; kills it after the delay unless it ended before.
ProgramRun RunProgram(const std::vector<const Page*>& pages,
                      std::optional<Clock::duration> killAfter) {
    const auto start = Clock::now();
    const pid_t child = StartProgram(pages);
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, Clock::now() - start};
}

class FaultInjection : public testing::Test {
  protected:
    void SetUp() override {
        for (int folder = 0; folder < FolderCount; ++folder) {
            const fs::path path = scratch.Path() / ("site" + std::to_string(folder));
            fs::create_directory(path);
            for (int i = 0; i < FilesPerFolder; ++i) {
                Page page;
                page.file = path / ("page" + std::to_string(i) + ".htm");
                // <p>N 中文测试</p>, different in every file.
                page.oldContent = "<p>" + std::to_string(folder * FilesPerFolder + i) +
                                  " \xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4</p>\r\n";
                page.newContent =
                    ConvertContent(page.oldContent, {.Source = EncGb, .Target = EncUtf8}).Output;
                std::ofstream(page.file, std::ios::binary) << page.oldContent;
                pages.push_back(page);
            }
        }
    }

    // Every name is a page, its backup or a temporary; returns how many temporaries.
    int CheckEveryFile() {
        int converted = 0;
        for (const Page& page : pages) {
            const std::string content = ReadAll(page.file);
            const bool isNew = content == page.newContent;
            EXPECT_TRUE(isNew || content == page.oldContent) << page.file << " is cut or mixed";
            fs::path backup = page.file;
            backup += ".bak";
            if (isNew || fs::exists(backup)) {
                EXPECT_EQ(ReadAll(backup), page.oldContent) << backup;
            }
            converted += isNew;
        }
        convertedNow = converted;
        int temporaries = 0;
        for (const auto& entry : fs::recursive_directory_iterator(scratch.Path())) {
            const std::string name = entry.path().filename().string();
            if (IsTemporaryName(entry.path())) {
                ++temporaries;
            } else {
                EXPECT_TRUE(entry.is_directory() || name.ends_with(".htm") ||
                            name.ends_with(".htm.bak"))
                    << entry.path();
            }
        }
        return temporaries;
    }

    std::vector<const Page*> NotConverted() const {
        std::vector<const Page*> left;
        for (const Page& page : pages) {
            if (ReadAll(page.file) != page.newContent) {
                left.push_back(&page);
            }
        }
        return left;
    }

    void StartOver() {
        for (const Page& page : pages) {
            std::ofstream(page.file, std::ios::binary | std::ios::trunc) << page.oldContent;
            fs::path backup = page.file;
            backup += ".bak";
            fs::remove(backup);
        }
    }

    std::vector<const Page*> All() const {
        std::vector<const Page*> all;
        for (const Page& page : pages) {
            all.push_back(&page);
        }
        return all;
    }

    Scratch scratch;
    std::vector<Page> pages;
    int convertedNow = 0;
};

TEST_F(FaultInjection, EveryFileIsOldOrNewAfterEachKillAndNothingIsLeftBehind) {
    // How long the program takes to start (one page) and to convert them all, on copies.
    const fs::path copies = scratch.Path() / "copies";
    fs::create_directory(copies);
    std::vector<Page> copied;
    for (const Page& page : pages) {
        copied.push_back({copies / ("copy" + std::to_string(copied.size()) + ".htm"), {}, {}});
        std::ofstream(copied.back().file, std::ios::binary) << page.oldContent;
    }
    std::vector<const Page*> allCopies;
    for (const Page& page : copied) {
        allCopies.push_back(&page);
    }
    const Clock::duration startUp = RunProgram({allCopies.front()}, std::nullopt).took;
    const Clock::duration whole = RunProgram(allCopies, std::nullopt).took;
    fs::remove_all(copies);

    std::mt19937 random(std::random_device{}());
    int kills = 0;
    int temporariesSeen = 0;
    for (int attempt = 0; kills < KillCount && attempt < 4 * KillCount; ++attempt) {
        const auto left = NotConverted();
        if (left.empty()) {
            // All converted before the kills ran out: the run over every page must clear
            // what the kills left, then the pages start over.
            RunProgram(All(), std::nullopt);
            EXPECT_EQ(CheckEveryFile(), 0);
            StartOver();
            continue;
        }
        // Anywhere from the middle of the start-up to the end of a run over what is left.
        const Clock::duration expected = startUp + (whole - startUp) *
                                                       static_cast<long long>(left.size()) /
                                                       static_cast<long long>(pages.size());
        std::uniform_int_distribution<long long> spread((startUp / 2).count(), expected.count());
        const ProgramRun run = RunProgram(left, Clock::duration(spread(random)));
        kills += run.killed;
        const int temporaries = CheckEveryFile();
        EXPECT_LE(temporaries, 1) << "only the file in flight may leave a name";
        temporariesSeen += temporaries;
    }
    EXPECT_EQ(kills, KillCount);

    // A run over every page converts the rest, refuses the converted ones ("already
    // UTF-8") and, in each folder, removes what the kills left.
    const ProgramRun last = RunProgram(All(), std::nullopt);
    EXPECT_FALSE(last.killed);
    EXPECT_EQ(CheckEveryFile(), 0);
    EXPECT_EQ(convertedNow, static_cast<int>(pages.size()));
    std::cout << kills << " kills, " << temporariesSeen << " temporary names seen after them\n";
}

TEST_F(FaultInjection, TwoRunsAtOnceNeverLoseAnOriginal) {
    // Two runs over one tree (a scheduled job and a person): each file is converted by
    // one of them or refused by the other as changed or already converted, and its backup
    // is always what was there before either run.
    constexpr int Tries = 3;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        StartOver();
        const pid_t first = StartProgram(All());
        const pid_t second = StartProgram(All());
        for (const pid_t child : {first, second}) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status)) << status;
        }
        int lost = 0;
        for (const Page& page : pages) {
            fs::path backup = page.file;
            backup += ".bak";
            lost += ReadAll(page.file) != page.oldContent && ReadAll(backup) != page.oldContent;
        }
        EXPECT_EQ(lost, 0) << "originals lost in try " << attempt + 1;
        EXPECT_EQ(CheckEveryFile(), 0);
        EXPECT_EQ(convertedNow, static_cast<int>(pages.size()));
    }
}

TEST_F(FaultInjection, NoNameIsReplacedBeforeItsNewContentIsFlushed) {
    // With every flush failing, a run that renamed before its flush would leave new
    // contents (and backups) under the names; a sound one fails every file as it was.
    const std::vector<const Page*> one{&pages.front()};
    for (const auto& run : {All(), one}) { // a group's flushes, and a file's own
        const pid_t child = StartProgram(run, {}, std::nullopt, true);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == NoFilterHere) {
            GTEST_SKIP() << "no system call filters here";
        }
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(CheckEveryFile(), 0);
        EXPECT_EQ(convertedNow, 0);
        for (const Page& page : pages) {
            fs::path backup = page.file;
            backup += ".bak";
            EXPECT_FALSE(fs::exists(backup)) << backup;
        }
    }
}

TEST_F(FaultInjection, RunUnderATightDescriptorLimitConvertsEveryFile) {
    // Far more threads asked for than the limit holds: the run takes fewer, and smaller
    // groups, instead of failing files with "cannot read" or "cannot write".
    const pid_t child = StartProgram(All(), {"--jobs", "64"}, 64);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(CheckEveryFile(), 0);
    EXPECT_EQ(convertedNow, static_cast<int>(pages.size()));
}

} // namespace
} // namespace veltran
