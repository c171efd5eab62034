/*
 * ChildLauncher forks a helper process when it is constructed and talks to it over two pipes. Run
 * packs argv as NUL-terminated strings behind a size_t length. The helper unpacks them, forks and
 * execs the program, waits for it with wait4 and writes back a ChildRun holding the exit status,
 * wall time and peak memory. Each request gets one answer, so Run blocks until the program ends.
 */
#include "ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// A single write or read may move fewer bytes than asked, so these loop. They give false on an
// error or, when reading, on end of file (n == 0).
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The helper: reads a length-prefixed, NUL-separated argv, runs it, answers with a ChildRun.
[[noreturn]] void ServeRuns(int requests, int answers) {
    for (;;) {
        size_t length = 0;
        // End of file here means the launcher closed its end of the request pipe, so the helper
        // exits.
        if (!ReadAll(requests, &length, sizeof length)) {
            _exit(0);
        }
        std::string packed(length, '\0');
        ReadAll(requests, packed.data(), length);
        std::vector<char*> args;
        // Each argument ends with its NUL, so the next one starts one past it. For example,
        // "sh\0-c\0ls\0" gives pointers at offsets 0, 3 and 6.
        for (size_t at = 0; at < packed.size(); at += std::strlen(&packed[at]) + 1) {
            args.push_back(&packed[at]);
        }
        args.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execvp(args[0], args.data());
            // The launcher sees 127 when the program could not be started.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 reports this child's own usage, so ru_maxrss is the program's peak, which Linux
        // gives in kilobytes.
        wait4(pid, &status, 0, &usage);
        const ChildRun run{
            WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            usage.ru_maxrss};
        WriteAll(answers, &run, sizeof run);
    }
}

} // namespace

ChildLauncher::ChildLauncher() {
    int requests[2];
    int answers[2];
    // If a pipe cannot be made, every descriptor stays -1, and each Run then fails and returns
    // status -1.
    if (pipe(requests) != 0 || pipe(answers) != 0) {
        return;
    }
    // In the child, helper_ is 0 and ServeRuns never returns, so only the parent goes on past this
    // block.
    helper_ = fork();
    if (helper_ == 0) {
        close(requests[1]);
        close(answers[0]);
        ServeRuns(requests[0], answers[1]);
    }
    // Each side closes the ends it does not use, so closing toHelper_ in the destructor is what
    // brings end of file to the helper.
    close(requests[0]);
    close(answers[1]);
    toHelper_ = requests[1];
    fromHelper_ = answers[0];
}

ChildLauncher::~ChildLauncher() {
    close(toHelper_);
    close(fromHelper_);
    if (helper_ > 0) {
        waitpid(helper_, nullptr, 0);
    }
}

ChildRun ChildLauncher::Run(const std::vector<std::string>& argv) {
    std::string packed;
    for (const auto& arg : argv) {
        packed += arg;
        packed += '\0';
    }
    const size_t length = packed.size();
    // Run returns status -1 and zero time when the helper does not answer.
    ChildRun run{-1, 0, 0};
    if (!WriteAll(toHelper_, &length, sizeof length) ||
        !WriteAll(toHelper_, packed.data(), length) || !ReadAll(fromHelper_, &run, sizeof run)) {
        std::fprintf(stderr, "the launcher helper is gone\n");
    }
    return run;
}
