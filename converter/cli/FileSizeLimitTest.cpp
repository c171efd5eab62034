// The real program under a file size limit: a write past it must fail that file, not end
// the program. This test does not ignore SIGXFSZ itself; the program has to.
#ifndef _WIN32
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace veltran::cli {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// The outcome of one run: exitStatus stays -1 unless the program exited normally, signal holds the
// terminating signal when it was killed, and err collects all it wrote to standard error.
struct ProgramRun {
    int exitStatus = -1; // -1 when the program did not exit by itself
    int signal = 0;
    std::string err;
};

// Standard error is read to its end before waitpid, so a program that writes much to it cannot
// block on a full pipe. A failed pipe returns a default run.
ProgramRun RunLimited(const std::vector<std::string>& args, rlim_t fileSizeLimit) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // An ignored signal stays ignored across exec, so the default is restored here: the
        // program itself, not this test process, must ignore SIGXFSZ.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> argv{const_cast<char*>(VELTRAN_CLI_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(VELTRAN_CLI_PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ProgramRun run;
    char buffer[4096];
    // The parent closed its write end first, so read returns 0 once the child has closed its end.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.err.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

TEST(FileSizeLimit, FilesPastTheLimitFailAndTheRunGoesOn) {
    TempFolder folder;
    std::string large;
    for (int i = 0; i < 8000; ++i) {
        large += "\xD6\xD0\xCE\xC4"; // 中文: 32,000 bytes in GB, 48,000 in UTF-8
    }
    WriteBytes(folder / "a.html", large);
    WriteBytes(folder / "small.txt", "\xD6\xD0");
    WriteBytes(folder / "b.html", large);
    const std::string a = (folder / "a.html").string();
    const std::string b = (folder / "b.html").string();

    // The limit is 40 * 1024 = 40,960 bytes: each 32,000-byte input fits, but its 48,000-byte
    // output does not, while small.txt grows only from two to three bytes.
    const ProgramRun run = RunLimited(
        {"--from", "gb", "--to", "utf8", a, (folder / "small.txt").string(), b}, 40 * 1024);

    EXPECT_EQ(run.signal, 0) << "ended by a signal";
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, a + ": file too large\n" + b + ": file too large\n");
    EXPECT_EQ(ReadBytes(folder / "a.html"), large);
    EXPECT_EQ(ReadBytes(folder / "small.txt"), "\xE4\xB8\xAD");
    EXPECT_EQ(ReadBytes(folder / "b.html"), large);
    // Only the three inputs remain, so a failed file leaves no other file in the folder.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.html", "b.html", "small.txt"}));
}

} // namespace
} // namespace veltran::cli
#endif
